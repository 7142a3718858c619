// The clients' list in real GTK windows at twice the scale, on an X server started by the test:
// once with the fonts' resolution at 192 (X11's `Xft.dpi`), once with GTK's scale factor of 2
// (`GDK_SCALE`). One list is built on its form before the form shows (the form scales it as it
// shows), another is made on a form already shown. Both have their bars, rows, columns and texts
// at twice the size of the same list at 96 dpi, and a real click (xdotool) on the third client's
// row selects that client. The screen is set before GTK opens its display, so each case runs alone
// in a process of its own. Pictures are kept beside the test program ("liste_echelle_gtk_*.png").
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BoucleGtkTest.h"
#include "VerificationsTest.h"
#include "forms/EcranGtk.h"
#include "list/EcranClientsTest.h"

using namespace testsolvard;

namespace {

constexpr const char* KVariableCas = "SOLVARD_TEST_ECHELLE_LISTE_CAS";

struct TTailles {
  int BarreV = 0, BarreH = 0, Ligne = 0, Titre = 0, HauteurTexte = 0;
  std::vector<int> Colonnes;
};

TTailles Mesurer(TVrSkinListe& L) {
  TTailles t;
  t.BarreV = L.AscenseurV().Width();
  t.BarreH = L.AscenseurH().Height();
  TTremalinListe& g = L.Liste();
  t.Ligne = g.DefaultRowHeight();
  t.Titre = g.HauteurTitreTri;
  for (int c = 0; c < g.ColCount(); ++c) t.Colonnes.push_back(g.GetColWidths(c));
  TImage image(1, 1);
  TCanvasImage canvas(image);
  g.PreparerPolice(canvas);
  t.HauteurTexte = canvas.TextHeight("Bernard");
  return t;
}

class EchelleListeGtk : public ::testing::TestWithParam<TCasEchelle> {};

}  // namespace

TEST_P(EchelleListeGtk, BuiltBeforeOrAfterTheFormShowsAListIsTwiceItsSizeOnce) {
  const TCasEchelle& cas = GetParam();
  if (DoubleEchelleDansUnProcessusAPart(KVariableCas, cas)) return;
  TEcranGtk e({.Dpi = cas.XftDpi ? 192 : 96});
  if (!e.Pret()) return;  // the desktop has said why
  auto& s = *e.S;
  TTableClients table;
  for (const char* nom : {"Bernard", "Durand", "Leroy", "Martin", "Petit"}) (void)table.Ajouter(Client(nom, 100, "Lyon"));
  table.Reinitialiser();
  // The same list on a form that never shows: laid out at 96 dpi.
  const TFormeClients reference = FormeEcranClients("Solvard liste 96", table);
  const TTailles a96 = Mesurer(*reference.Liste);

  // Built, then shown.
  const TFormeClients avant = FormeEcranClients("Solvard liste avant", table);
  e.Afficher(*avant.Forme);
  Pomper(s, 200);
  // Shown, then made.
  TForm* apres = Application().CreateForm<TVrSkinForm>(0);
  apres->SetCaption("Solvard liste apres");
  // Beside the first one (its size at 96 dpi: it doubles as it shows).
  apres->SetBounds(980, 20, 300, 280);
  e.Afficher(*apres);
  auto* l = new TVrSkinListe(apres);
  l->SetParent(apres);
  l->SetBounds(20, 20, 560, 500);
  MonterEcranClients(*l, table);
  Pomper(s, 300);
  const int ppp = apres->PixelsPerInch;

  std::vector<std::string> choisis;
  TTailles mesures[2];
  TVrSkinListe* listes[2] = {avant.Liste, l};
  TForm* formes[2] = {avant.Forme, apres};
  const char* noms[2] = {"avant", "apres"};
  for (int i = 0; i < 2; ++i) {
    TVrSkinListe& li = *listes[i];
    mesures[i] = Mesurer(li);
    Xdotool(s, {"search", "--sync", "--name", MotifNomFenetre(formes[i]->Caption()), "windowactivate", "--sync", "%1"});
    Pomper(s, 150);
    // The third client's row (the names sort the rows), a little right of its left edge.
    TTremalinListe& g = li.Liste();
    const TRect r = g.CellRect(0, g.FixedRows() + 2);
    CliquerEcran(s, g.ClientToScreen({r.Left + 10, (r.Top + r.Bottom) / 2}));
    PomperJusqua(s, [&] { return g.NombreLignesSelectionnees() == 1; });
    choisis.push_back(g.NombreLignesSelectionnees() == 1 ? table.Lire(g.NumeroArticle(g.CelluleCourante().Y)).Nom : "");
    Pomper(s, 150);
    formes[i]->Fenetre().Tampon().EnregistrerPng(std::string("liste_echelle_gtk_") + cas.Nom + "_" + noms[i] + ".png");
  }
  e.Fermer();

  EXPECT_EQ(ppp, 192);
  for (int i = 0; i < 2; ++i) {
    const TTailles& t = mesures[i];
    SCOPED_TRACE(noms[i]);
    EXPECT_EQ(t.BarreV, 2 * (a96.BarreV - 2) + 2) << "as thick as a scroll bar at 192 dpi";
    EXPECT_EQ(t.BarreH, 2 * (a96.BarreH - 2) + 2);
    EXPECT_EQ(t.Ligne, 2 * a96.Ligne);
    EXPECT_EQ(t.Titre, 2 * a96.Titre);
    ASSERT_EQ(t.Colonnes.size(), a96.Colonnes.size());
    for (size_t c = 0; c < t.Colonnes.size(); ++c) EXPECT_NEAR(t.Colonnes[c], 2 * a96.Colonnes[c], 2) << "column " << c;
    EXPECT_NEAR(t.HauteurTexte, 2 * a96.HauteurTexte, 2);
  }
  EXPECT_EQ(choisis, (std::vector<std::string>{"Leroy", "Leroy"})) << "the click selects the row drawn under the pointer";
}

INSTANTIATE_TEST_SUITE_P(Ecran, EchelleListeGtk,
                         ::testing::Values(TCasEchelle{"XftDpi192", true}, TCasEchelle{"GdkScale2", false}), NomDuCas());
