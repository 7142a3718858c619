// The list panel in a real GTK window on an X server started by the test, driven with xdotool as a
// user would: the button of a fixed bottom row is hot under the pointer and runs when clicked, the
// owner hearing of the click; the link of an HTML cell opens its address once the owner agreed;
// in the statistics mode, Shift with the arrows stretches a selection that reaches the statistics.
// Screenshots are kept beside the test program ("liste_panneau_gtk_*.png"). Skipped, saying why,
// only when no X server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "html/VrDrawHTML.h"
#include "list/EcranClientsTest.h"
#include "list/ModeStatistiquesListe.h"

namespace {
using namespace testsolvard;

// "Fiche": the HTML document for the third client, "-" for the others; its bottom cell holds a
// drawn button.
class TColonneFiche : public TInfoColonne {
 public:
  TColonneFiche(TTableClients& ATable, THtmlDocument& ADoc) : FTable(ATable), FDoc(ADoc) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) override {
    if (FTable.Lire(ANumero).Nom == "Client 2")
      ACell.CreateHtmlCache(&FDoc);
    else
      ACell.CreateStd("-", taLeftJustify, "");
    return true;
  }
  bool GetFixedInfosCell(uint32_t, TypeFixedCellKind AGenre, int32_t, TListOruDrawState&, TypeInfosCell& ACell) override {
    if (AGenre != fckFixedBottomRow || !Bouton) return false;
    ACell.CreateDrawControl(Bouton, taCenter, taVerticalCenter);
    return true;
  }
  TDrawControl* Bouton = nullptr;

 private:
  TTableClients& FTable;
  THtmlDocument& FDoc;
};

class TFenetreStatistiques : public TObjetInterfacable, public virtual IFenetreStatistiquesListe {
 public:
  TFenetreStatistiques() : TObjetInterfacable(true) {}
  void Recommencer() override {}
  void Rafraichir() override {}
};

class TRegistre : public TObjetInterfacable, public virtual IInstanciateursServicesListe {
 public:
  TRegistre() : TObjetInterfacable(true) {}
  bool AvecFenetreStatistiques() override { return true; }
  IPtr<IFenetreStatistiquesListe> CreerFenetreStatistiques(TVrCustomSkinListe&, IInterface*) override {
    return IPtr<IFenetreStatistiquesListe>(Creer<TFenetreStatistiques>());
  }
};

}  // namespace

TEST(PanneauListeGtk, AUserClicksTheBottomRowsButtonAndTheLinkOfACell) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TTableClients table;
  for (int i = 0; i < 6; ++i) (void)table.Ajouter(Client("Client " + std::to_string(i), 100 * (i + 1), "Ville"));
  table.Reinitialiser();
  const TFormeClients fc = FormeEcranClients("Solvard panneau", table);
  TForm* f = fc.Forme;
  TVrSkinListe* l = fc.Liste;
  THtmlDocument doc;
  doc.SetHTMLString("Voir <a href=\"https://exemple.fr/fiche?id=2\">la fiche</a>");
  auto colonne = std::make_unique<TColonneFiche>(table, doc);
  colonne->Create("Fiche", "Fiche", "Fiche", 130, "", false, nullptr);
  TColonneFiche* fiche = colonne.get();
  (void)l->AjouterInfoColonne(colonne.release());
  int clicsBouton = 0;
  TCellButton* bouton = l->Liste().Controles().CreerBoutonGlyphe(
      "detail", 0xF013, "Détail", [&](TDrawControl*) { ++clicsBouton; }, 0, 18, dckFixedBottomCells);
  fiche->Bouton = bouton;
  l->SetNombreFixedBottomRows(1);
  std::vector<TypeDrawCtrlKind> zones;
  l->OnDrawControlClick = [&](TDrawControl*, uint32_t, TAbstractInfoColonne*, TypeDrawCtrlKind K) { zones.push_back(K); };
  std::vector<std::string> demandes, ouvertes;
  l->OnHtmlBeforeBrowse = [&](TVrCustomSkinListe*, int, int, THtmlInLine* A, bool&) { demandes.push_back(A->URL()); };
  l->Liste().OuvrirAdresse = [&](const std::string& A) { ouvertes.push_back(A); };
  ecran.Afficher(*f);
  Pomper(*s, 200);
  auto capture = [&](const char* ANom) {
    Pomper(*s, 150);
    f->Fenetre().Tampon().EnregistrerPng(std::string("liste_panneau_gtk_") + ANom + ".png");
  };
  auto ecranBouton = [&] {
    const TRect b = bouton->Bornes();
    const TPoint o = l->ZonesFixes()->OrigineZone(dckFixedBottomCells);
    return l->ClientToScreen({o.X + (b.Left + b.Right) / 2, o.Y + (b.Top + b.Bottom) / 2});
  };
  const bool visible = bouton->Visible();
  capture("ouvert");

  // The pointer on the bottom row's button: it turns hot.
  const TPoint pb = ecranBouton();
  Xdotool(*s, {"mousemove", "--sync", std::to_string(pb.X), std::to_string(pb.Y)});
  PomperJusqua(*s, [&] { return l->ControleZoneFixeSurvole() == bouton; });
  const bool chaud = l->ControleZoneFixeSurvole() == bouton && (bouton->Etat() & EtatSurvol);
  capture("bouton_survole");
  Xdotool(*s, {"click", "1"});
  PomperJusqua(*s, [&] { return clicsBouton == 1; });

  // The link in the third client's cell.
  TPoint lien{-1, -1};
  for (THtmlContent* n : doc.FlatChildNodes())
    if (!n->EstBlock() && doc.GetAHrefParent(n) && !n->ZoneRect().IsEmpty()) {
      const TRect z = n->ZoneRect();
      lien = l->Liste().ClientToScreen({(z.Left + z.Right) / 2, (z.Top + z.Bottom) / 2});
      break;
    }
  Xdotool(*s, {"mousemove", "--sync", std::to_string(lien.X), std::to_string(lien.Y)});
  Pomper(*s, 100);
  const bool main = l->Liste().Cursor == crHandPoint;
  capture("lien_survole");
  Xdotool(*s, {"click", "1"});
  PomperJusqua(*s, [&] { return !ouvertes.empty(); });
  capture("lien_clique");

  // Ctrl with the keypad's plus zooms the list: the bottom row's button grows with it.
  const int hauteurAvant = bouton->Hauteur();
  Xdotool(*s, {"key", "ctrl+KP_Add"});
  PomperJusqua(*s, [&] { return l->Liste().Zoom() > 1.0; });
  const double zoom = l->Liste().Zoom();
  const int hauteurApres = bouton->Hauteur();
  capture("zoom");
  ecran.Fermer();
  EXPECT_GT(zoom, 1.0);
  EXPECT_EQ(hauteurApres, static_cast<int>(hauteurAvant * zoom)) << hauteurAvant << " at " << zoom;
  EXPECT_TRUE(visible) << "the bottom row shows its button";
  EXPECT_TRUE(chaud) << "the button is hot under the pointer";
  EXPECT_EQ(clicsBouton, 1);
  EXPECT_EQ(zones, (std::vector<TypeDrawCtrlKind>{dckFixedBottomCells}));
  ASSERT_NE(lien.X, -1) << "the link was painted";
  EXPECT_TRUE(main) << "the hand cursor over the link";
  EXPECT_EQ(demandes, (std::vector<std::string>{"https://exemple.fr/fiche?id=2"}));
  EXPECT_EQ(ouvertes, (std::vector<std::string>{"https://exemple.fr/fiche?id=2"}));
}

TEST(PanneauListeGtk, ShiftWithTheArrowsSelectsCellsForTheStatistics) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  IPtr<TRegistre> registre(Creer<TRegistre>());
  InstanciateursServicesListe() = IPtr<IInstanciateursServicesListe>(registre.get());
  TTableClients table;
  for (int i = 0; i < 8; ++i) (void)table.Ajouter(Client("Client " + std::to_string(i), 100 * (i + 1), "Ville"));
  table.Reinitialiser();
  const TFormeClients fc = FormeEcranClients("Solvard statistiques clavier", table);
  TForm* f = fc.Forme;
  TVrSkinListe* l = fc.Liste;
  ecran.Afficher(*f);
  l->Statistiques().Basculer();
  Pomper(*s, 200);
  auto& g = l->Liste();
  const TRect r = g.CellRect(1, g.FixedRows() + 1);
  const TPoint p = g.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"});
  PomperJusqua(*s, [&] { return g.CellsSelection().Nombre() == 1; });
  Xdotool(*s, {"key", "shift+Down", "shift+Down"});
  PomperJusqua(*s, [&] { return l->Statistiques().Source() && l->Statistiques().Source()->GetCellules().size() == 3; });
  const size_t cellules = l->Statistiques().Source() ? l->Statistiques().Source()->GetCellules().size() : 0;
  const bool normal = g.EtatGrille() == egNormal;
  Pomper(*s, 100);
  f->Fenetre().Tampon().EnregistrerPng("liste_panneau_gtk_statistiques_clavier.png");
  l->Statistiques().FermerFenetreStatistiques();
  Pomper(*s, 100);
  ecran.Fermer();
  InstanciateursServicesListe() = nullptr;
  EXPECT_EQ(cellules, 3u) << "the three cells stretched with Shift reach the statistics";
  EXPECT_TRUE(normal) << "the grid leaves its selection state once the keys are up";
}
