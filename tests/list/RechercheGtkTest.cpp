// The smart search of a list driven under a real GTK window (Xvfb) with xdotool, as a user would:
// Ctrl+F opens it, the typed words filter the rows, Escape closes the drop-down and then the
// search, and every row comes back. Screenshots are kept beside the test program
// ("recherche_gtk_*.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "list/EcranClientsTest.h"

namespace {
using namespace testsolvard;

TEST(RechercheGtk, AUserOpensTheSearchTypesSeesTheRowsFilteredAndClosesIt) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TTableClients table;
  const char* villes[] = {"Lyon", "Nantes", "Paris", "Lille", "Brest", "Nice"};
  char nom[32];
  for (int i = 0; i < 30; ++i) {
    std::snprintf(nom, sizeof nom, "Client %02d", i);
    (void)table.Ajouter(Client(nom, i * 37 % 1000, villes[i % 6]));
  }
  table.Reinitialiser();
  const TFormeClients fc = FormeEcranClients("Solvard recherche", table);
  TForm* f = fc.Forme;
  TVrSkinListe* l = fc.Liste;
  l->SetAvecBouton(bRecherche, true);  // the list offers its search
  ecran.Afficher(*f);
  auto& g = l->Liste();
  auto capture = [&](const char* ANom) {
    Pomper(*s, 200);  // the repaint that follows the change
    f->Fenetre().Tampon().EnregistrerPng(std::string("recherche_gtk_") + ANom + ".png");
  };
  auto visibles = [&] {
    int n = 0;
    for (int y = g.FixedRows(); y < g.RowCount(); ++y)
      if (g.GetRowHeights(y) > 0) ++n;
    return n;
  };
  // A row is clicked, then Ctrl+F.
  const TRect r = g.CellRect(1, g.FixedRows() + 2);
  CliquerEcran(*s, g.ClientToScreen({r.Left + 8, (r.Top + r.Bottom) / 2}));
  PomperJusqua(*s, [&] { return g.NombreLignesSelectionnees() == 1; });
  const uint32_t selectionAvant = g.LignesSelectionnees().Lire(0);
  Xdotool(*s, {"key", "ctrl+f"});
  PomperJusqua(*s, [&] { return l->RechercheVisible(); });
  const bool ouverte = l->RechercheVisible();
  capture("ouverte");

  Xdotool(*s, {"type", "--delay", "40", "lyon"});
  PomperJusqua(*s, [&] { return visibles() == 5; });
  const int filtrees = visibles();
  const std::string texte = l->Recherche().Edit()->Text();
  capture("filtree");

  Xdotool(*s, {"key", "Escape"}, 50);  // the drop-down
  Pomper(*s, 100);
  Xdotool(*s, {"key", "Escape"}, 50);  // the search
  PomperJusqua(*s, [&] { return !l->RechercheVisible(); });
  const bool fermee = !l->RechercheVisible();
  const int toutes = visibles();
  const uint32_t selectionApres = g.NombreLignesSelectionnees() == 1 ? g.LignesSelectionnees().Lire(0) : 0;
  capture("fermee");

  ecran.Fermer();
  EXPECT_TRUE(ouverte);
  EXPECT_EQ(texte, "lyon");
  EXPECT_EQ(filtrees, 5);  // Client 00, 06, 12, 18, 24
  EXPECT_TRUE(fermee);
  EXPECT_EQ(toutes, 30);
  EXPECT_EQ(selectionApres, selectionAvant);  // the search emptied it; closing put it back
}

}  // namespace
