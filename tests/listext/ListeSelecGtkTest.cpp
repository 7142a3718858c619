// A selection list in a real GTK window on an X server started by the test, driven with xdotool
// as a user would: three rows checked by clicking their boxes, a row created by clicking the
// new-row line, a column of a selection-list frame moved by dragging its title, then a value
// picked in the pop-up selection window (a click, then Enter).
// Screenshots are kept beside the test program ("liste_selection_gtk_*.png"). One X server per
// test program: everything runs in one test.
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "BoucleGtkTest.h"
#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "list/VrSkinListe.h"
#include "listext/ContenuSelecTest.h"
#include "listext/VrListeSelec.h"
#include "listext/VrSelec.h"

using namespace testsolvard;
using namespace testlistext;

namespace {

// Cities with their postcode and country, one column each, under their titles.
class TContenuLieux : public TContenuTest {
 public:
  TContenuLieux() : TContenuTest({"Lyon", "Nantes", "Paris"}) {}
  std::string GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ARang) override {
    static const char* const KLieux[3][3] = {{"Lyon", "69000", "France"}, {"Nantes", "44000", "France"},
                                             {"Paris", "75000", "France"}};
    if (ARang < 0 || ARang > 2 || AColonne < 0 || AColonne > 2) return {};
    return KLieux[ARang][AColonne];
  }
  std::string GetLibelleTitre(TListeSelec*, int32_t AColonne, TypeLigneTitre) override {
    static const char* const KTitres[3] = {"Ville", "Code", "Pays"};
    return AColonne >= 0 && AColonne <= 2 ? KTitres[AColonne] : "";
  }
};

}  // namespace

TEST(ListeSelecGtk, UnUtilisateurCocheCreeEtChoisitDansLaFenetreDeSelection) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TContenuTest contenu({"Lyon", "Nantes", "Paris", "Lille", "Brest"});
  contenu.NouveauTexte = "Metz";
  TListeSelec selec;
  selec.NombreLignesFixes = 1;
  selec.Initialiser({0}, {200});
  selec.DefinirColonnesEditables({0}, {0});
  ASSERT_TRUE(selec.DefinirContenu(&contenu, {cSelecAvecCheck, cSelecAvecLigneNouveau, cSelecEditableDoubleClic}));
  TForm* f = Application().CreateForm<TVrSkinForm>(0);
  f->SetCaption("Solvard selection");
  f->SetBounds(20, 20, 320, 300);
  auto* l = new TVrSkinListe(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 290, 250);
  selec.AttacherListeChoix(l);
  ecran.Afficher(*f);
  auto& g = l->Liste();
  auto ecranCellule = [&](int ACol, int ARow) {
    const TRect r = g.CellRect(ACol, ARow);
    return g.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  auto ecranCelluleDe = [](TTremalinListe& AGrille, int ACol, int ARow) {
    const TRect r = AGrille.CellRect(ACol, ARow);
    return AGrille.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  auto capture = [&](const char* ANom) {
    f->Fenetre().Tampon().EnregistrerPng(std::string("liste_selection_gtk_") + ANom + ".png");
  };

  // Three boxes of the check column, far enough apart in time not to make a double click.
  for (int rang : {0, 2, 3}) {
    CliquerEcran(*s, ecranCellule(0, rang + g.FixedRows()));
    Pomper(*s, 600);
  }
  PomperJusqua(*s, [&] { return selec.GetRangsSelectionnes().size() == 3; });
  const TypeRangs coches = selec.GetRangsSelectionnes();
  const std::string libelle = l->AscenseurH().LabelSelection().Caption();
  capture("coches");

  // The new-row line, in the content column.
  CliquerEcran(*s, ecranCellule(1, g.FixedRows() - 1));
  PomperJusqua(*s, [&] { return selec.NombreLignes() == 6; });
  const int lignes = l->RowCount() - l->FixedRows();
  capture("creation");

  selec.DetacherListeChoix();

  // A selection-list frame with columns moved by hand: the "Pays" title dragged onto "Ville".
  TContenuLieux lieux;
  auto* cadre = new TListeSelec(nullptr, f);
  cadre->SetParent(f);
  cadre->SetBounds(10, 10, 290, 250);
  cadre->Initialiser({0, 1, 2}, {100, 100, 100}, {}, {"Ville", "Code", "Pays"});
  cadre->NombreLignesFixes = 1;
  cadre->ListeInterne().SetAvecBouton(bCle, true);
  ASSERT_TRUE(cadre->DefinirContenu(&lieux, {cSelecAvecColonnesManuelles}));
  cadre->AttacherListeChoix();
  l->SetVisible(false);
  Pomper(*s, 300);
  capture("colonnes_avant");
  auto& gc = cadre->ListeInterne().Liste();
  const TPoint de = ecranCelluleDe(gc, 2, 0), vers = ecranCelluleDe(gc, 0, 0);
  auto texte = [](int A) { return std::to_string(A); };
  Xdotool(*s, {"mousemove", "--sync", texte(de.X), texte(de.Y), "mousedown", "1", "sleep", "0.2", "mousemove", "--sync",
               texte(de.X - 12), texte(de.Y), "sleep", "0.2", "mousemove", "--sync", texte((de.X + vers.X) / 2),
               texte(vers.Y), "sleep", "0.2", "mousemove", "--sync", texte(vers.X), texte(vers.Y), "sleep", "0.2",
               "mouseup", "1"},
          300);
  PomperJusqua(*s, [&] { return cadre->ColonnesVisibles().front() == 2; });
  const std::vector<int32_t> ordre = cadre->ColonnesVisibles();
  capture("colonnes_apres");
  cadre->DetacherListeChoix();

  // The pop-up window beside a point of the main window: while it waits, a click on "Paris",
  // then Enter.
  TContenuTest villes({"Lyon", "Nantes", "Paris", "Lille", "Brest"});
  TVrSelec& fenetre = *new TVrSelec("Villes", {60, 60, 160, 80});  // freed below, before the forms go
  pid_t xdotool = 0;
  s->Poster([&] {
    TTremalinListe& gf = fenetre.ListeChoix().Liste();
    const TRect r = gf.CellRect(0, 2 + gf.FixedRows());
    const TPoint p = gf.ClientToScreen({r.Left + 10, (r.Top + r.Bottom) / 2});
    fenetre.Fenetre().Tampon().EnregistrerPng("liste_selection_gtk_fenetre.png");
    xdotool = LancerProgramme({"xdotool", "mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1",
                               "sleep", "0.5", "key", "Return"});
  });
  const int resultat = fenetre.Executer(&villes, OptionSelec(cSelecModale), {});
  AttendreProgramme(*s, xdotool);
  fenetre.Fenetre().Tampon().EnregistrerPng("liste_selection_gtk_choix.png");
  const TypeRangs valides = villes.ValideS;
  delete &fenetre;
  ecran.Fermer();
  EXPECT_EQ(resultat, rsValide);
  EXPECT_EQ(valides, (TypeRangs{2}));
  EXPECT_EQ(coches, (TypeRangs{0, 2, 3}));
  EXPECT_EQ(libelle, "3");
  EXPECT_EQ(lignes, 6);
  EXPECT_EQ(contenu.Textes.back(), "Metz");
  EXPECT_EQ(ordre, (std::vector<int32_t>{2, 0, 1}));
}
