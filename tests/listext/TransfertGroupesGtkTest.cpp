// A transfer panel and a selection list with groups in real GTK windows on an X server started by
// the test, driven with xdotool as a user would: the search of the panel's destination is opened
// by its button and a text typed in it, which disables "< Aucun" and hides the other rows; a group
// of the selection list is folded by its arrow, then unfolded. Screenshots are kept beside the test
// program ("transfert_gtk_*.png", "liste_groupes_gtk_*.png"). Skipped, saying why, only when no X
// server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "list/VrSkinListe.h"
#include "listext/ContenuGroupesTest.h"
#include "listext/VrSkinTransfert.h"

using namespace testsolvard;

namespace {

// A column that writes each row's town.
class TColonneVille : public TInfoColonne {
 public:
  TColonneVille(TVrSkinTransfert& AT, bool ADestination) : FT(AT), FDestination(ADestination) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOruDrawState AState) override {
    static const char* const KVilles[] = {"", "Lyon", "Nantes", "Paris", "Lille", "Brest", "Metz"};
    const auto e = FDestination ? FT.GetElementsDestination() : FT.GetElementsOrigine();
    Grille()->Peintre()->FillStdCell(ARect, AState);
    if (ARow >= 1 && ARow <= static_cast<int32_t>(e.size()))
      (void)Grille()->Peintre()->DrawStdCell(ARect, KVilles[e[static_cast<size_t>(ARow - 1)]], AState, taLeftJustify, 0,
                                              clNone, TBrushStyle::bsClear, taVerticalCenter);
  }

 private:
  TVrSkinTransfert& FT;
  bool FDestination;
};

}  // namespace

TEST(TransfertGroupesGtk, AUserSearchesTheDestinationThenFoldsAGroup) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;

  // ---- The transfer panel: Lyon and Lille hidden, Nantes, Paris and Brest shown ----
  TForm* f = Application().CreateForm<TVrSkinForm>(0);
  f->SetCaption("Solvard transfert");
  f->SetBounds(20, 20, 440, 300);
  auto* t = new TVrSkinTransfert(f);
  t->SetParent(f);
  t->SetBounds(10, 10, 410, 250);
  for (bool d : {false, true}) {
    auto* c = new TColonneVille(*t, d);
    c->Create("Ville", d ? "Villes montrées" : "Villes cachées", "", 100, "", false, nullptr);
    t->AjouterColonne(d, c);
  }
  for (uint32_t e : {1u, 4u}) t->AjouterOrigine(e);
  for (uint32_t e : {2u, 3u, 5u}) t->AjouterDestination(e);
  t->MettreAJour();
  ecran.Afficher(*f);
  f->Fenetre().Tampon().EnregistrerPng("transfert_gtk_avant.png");
  TVrSkinListe& d = *t->SkinListeDestination;
  const bool aucunAvant = t->BoutonToutVersOrig->Enabled();
  CliquerControle(*s, d.GetBouton(bRecherche), d.GetBouton(bRecherche).Width() / 2);
  PomperJusqua(*s, [&] { return d.RechercheVisible(); });
  const bool aucunOuverte = t->BoutonToutVersOrig->Enabled();
  Xdotool(*s, {"type", "--delay", "80", "Pa"}, 300);
  PomperJusqua(*s, [&] { return d.Liste().GetRowHeights(1) == 0 && d.Liste().GetRowHeights(2) > 0; });
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("transfert_gtk_recherche.png");
  const bool nantesCachee = d.Liste().GetRowHeights(1) == 0, brestCachee = d.Liste().GetRowHeights(3) == 0;
  CliquerControle(*s, *t->BoutonToutVersOrig, t->BoutonToutVersOrig->Width() / 2);
  Pomper(*s, 300);
  const auto destination = t->GetElementsDestination();
  f->Hide();

  // ---- A selection list with groups: Europe folded by its arrow, then unfolded ----
  testlistext::TContenuGroupes contenu;
  TListeSelec selec;
  selec.NombreLignesFixes = 1;
  selec.Initialiser({0}, {200});
  ASSERT_TRUE(selec.DefinirContenu(&contenu, {}));
  TForm* g = Application().CreateForm<TVrSkinForm>(0);
  g->SetCaption("Solvard groupes");
  g->SetBounds(40, 40, 320, 260);
  auto* l = new TVrSkinListe(g);
  l->SetParent(g);
  l->SetBounds(10, 10, 290, 210);
  selec.AttacherListeChoix(l);
  ecran.Afficher(*g);
  Pomper(*s, 300);
  g->Fenetre().Tampon().EnregistrerPng("liste_groupes_gtk_deployee.png");
  auto fleche = [&](uint32_t ANumero) {
    TTremalinListe& grille = l->Liste();
    const int32_t y = grille.FixedRows() + contenu.Table.Fournisseur()->GetIndexTri()->RangDeNumero(ANumero) - 1;
    xi::TypeInfoCumul cumul;
    (void)grille.InfosCumulLigne(y, cumul);
    const TRect r = grille.CellRect(0, y);
    return grille.ClientToScreen({grille.Peintre()->LargeurPrefixeCumul(cumul) - 2, (r.Top + r.Bottom) / 2});
  };
  const int lignesAvant = l->RowCount();
  CliquerEcran(*s, fleche(contenu.G1));
  PomperJusqua(*s, [&] { return l->RowCount() == lignesAvant - 2; });
  Pomper(*s, 300);
  g->Fenetre().Tampon().EnregistrerPng("liste_groupes_gtk_repliee.png");
  const int lignesRepliee = l->RowCount();
  const std::vector<std::string> journal = contenu.Journal;
  Pomper(*s, 600);  // the next press is no double click
  CliquerEcran(*s, fleche(contenu.G1));
  PomperJusqua(*s, [&] { return l->RowCount() == lignesAvant; });
  const int lignesApres = l->RowCount();
  selec.DetacherListeChoix();
  ecran.Fermer();

  EXPECT_TRUE(aucunAvant);
  EXPECT_FALSE(aucunOuverte) << "\"< Aucun\" waits while the destination's search is open";
  EXPECT_TRUE(nantesCachee);
  EXPECT_TRUE(brestCachee);
  EXPECT_EQ(destination, (std::vector<uint32_t>{2, 3, 5})) << "nothing moved";
  EXPECT_EQ(lignesAvant, 1 + 5);
  EXPECT_EQ(lignesRepliee, 1 + 3);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "SurDeploiement replier"), journal.end());
  EXPECT_EQ(lignesApres, 1 + 5);
}
