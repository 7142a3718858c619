// The grid in a real GTK window on an X server started by the test, driven with xdotool as a user
// would: a selection widened with Shift and an arrow, after which the pointer resting on a cut name
// shows its hint at once; then the smart search opened with Ctrl+F and left empty, which a click
// in the list closes without changing the selection.
// Screenshots are kept beside the test program ("grille_gtk_*.png"). Skipped, saying why, only
// when no X server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "html/VrHTMLUtils.h"
#include "list/EcranClientsTest.h"

namespace {
using namespace testsolvard;

TEST(GrilleGtk, AUserWidensASelectionWithShiftThenRestsOnANameAndClosesAnEmptySearchByAClick) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TTableClients table;
  char nom[48];
  for (int i = 0; i < 30; ++i) {
    std::snprintf(nom, sizeof nom, "Client au nom assez long %02d", i);
    (void)table.Ajouter(Client(nom, i * 37 % 1000, "Lyon"));
  }
  table.Reinitialiser();
  const TFormeClients fc = FormeEcranClients("Solvard grille", table);
  TForm* f = fc.Forme;
  TVrSkinListe* l = fc.Liste;
  l->SetAvecBouton(bRecherche, true);  // the list offers its search
  ecran.Afficher(*f);
  auto& g = l->Liste();
  auto capture = [&](const char* ANom) {
    Pomper(*s, 200);
    f->Fenetre().Tampon().EnregistrerPng(std::string("grille_gtk_") + ANom + ".png");
  };
  auto deplacer = [&](TPoint AClient) {
    const TPoint e = g.ClientToScreen(AClient);
    Xdotool(*s, {"mousemove", "--sync", std::to_string(e.X), std::to_string(e.Y)});
  };
  g.SetColWidths(0, 60);
  Pomper(*s, 200);

  // A row is clicked, then Shift+Down twice.
  const int ligne = g.FixedRows() + 1;
  const TRect r = g.CellRect(1, ligne);
  CliquerEcran(*s, g.ClientToScreen({r.Left + 8, (r.Top + r.Bottom) / 2}));
  PomperJusqua(*s, [&] { return g.NombreLignesSelectionnees() == 1; });
  Xdotool(*s, {"key", "shift+Down"}, 50);
  Xdotool(*s, {"key", "shift+Down"}, 50);
  PomperJusqua(*s, [&] { return g.NombreLignesSelectionnees() == 3; });
  const int selectionnees = g.NombreLignesSelectionnees();
  const TEtatGrille etat = g.EtatGrille();
  capture("selection_shift");

  // The pointer leaves the list, then rests on a cut name: its hint shows.
  const TRect n = g.CellRect(0, ligne + 4);
  deplacer({g.Width() + 60, (n.Top + n.Bottom) / 2});
  Pomper(*s, 300);
  deplacer({n.Left + 20, (n.Top + n.Bottom) / 2});
  PomperJusqua(*s, [&] { return Application().HintVisible(); });
  const bool hint = Application().HintVisible();
  const std::string hintNom = Application().HintCourant();
  const std::string texteNom = table.Lire(g.NumeroArticle(ligne + 4)).Nom;
  capture("hint_apres_shift");

  // Ctrl+F opens the search; nothing typed, a click in the list closes it and selects nothing.
  deplacer({g.Width() + 60, (n.Top + n.Bottom) / 2});
  Xdotool(*s, {"key", "ctrl+f"});
  PomperJusqua(*s, [&] { return l->RechercheVisible(); });
  const bool ouverte = l->RechercheVisible();
  capture("recherche_ouverte");
  const TRect autre = g.CellRect(1, ligne + 6);
  CliquerEcran(*s, g.ClientToScreen({autre.Left + 8, (autre.Top + autre.Bottom) / 2}));
  PomperJusqua(*s, [&] { return !l->RechercheVisible(); });
  const bool fermee = !l->RechercheVisible();
  const int apresClic = g.NombreLignesSelectionnees();
  capture("recherche_fermee");

  ecran.Fermer();
  EXPECT_EQ(selectionnees, 3);
  EXPECT_EQ(etat, egNormal);
  EXPECT_TRUE(hint);
  EXPECT_TRUE(EstContenuHtml(hintNom)) << hintNom;
  EXPECT_NE(hintNom.find(texteNom), std::string::npos) << hintNom << " / " << texteNom;
  EXPECT_TRUE(ouverte);
  EXPECT_TRUE(fermee);
  EXPECT_EQ(apresClic, 3);
}

}  // namespace
