// The table viewer in a real GTK window on an X server started by the test, driven with xdotool as
// a developer would: the list's table-viewer button opens "Contenu de la table xi", a click on a
// row of the viewer selects that article, the viewer's pop-up menu finds it back in the list.
// Screenshots are kept beside the test program ("visu_table_xi_gtk_*.png"). Skipped, saying why,
// only when no X server can start.

#include <gtest/gtest.h>

#include <memory>

#include "VerificationsTest.h"
#include "core/OptionsLibrairies.h"
#include "diagnostics/VrXiOverview.h"
#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "platform/ws/Timer.h"
#include "list/EcranClientsTest.h"
#include "list/TremalinListe.h"
#include "xi/BTree.h"

namespace {
using namespace testsolvard;

std::string Texte(int A) { return std::to_string(A); }

// The screen point of a data row of a list, near its left.
TPoint Ligne(TVrSkinListe& L, int ARang) {
  L.Liste().CalculerInfosDessin();
  const TRect r = L.Liste().CellRect(1, L.FixedRows() + ARang - 1);
  return L.Liste().ClientToScreen({r.Left + 12, (r.Top + r.Bottom) / 2});
}

}  // namespace

TEST(VisuTableXiGtk, ADeveloperOpensTheViewerAndFindsAnArticleBackInTheList) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  const bool espion = OptionsLibrairiesGlobales().EspionStructureTremalin;
  TGardeReglage garde([espion] { OptionsLibrairiesGlobales().EspionStructureTremalin = espion; });
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;  // the viewer button shows
  RecenserInstanciateurVisualisateurTableAffXi();
  TXiOverview::DernierDecalage() = {-65535, -65535};
  TTableClients table;
  std::vector<uint32_t> numeros;
  TForm* f = Application().CreateForm<TVrSkinForm>(0);
  f->SetCaption("Solvard clients");
  f->SetBounds(20, 20, 420, 330);
  TVrSkinListe* l = PoserEcranClients(f, 390, table,
                                      {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"),
                                       Client("Martin", 4500, "Paris"), Client("Petit", 80, "Lille")},
                                      &numeros);
  f->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard clients", "windowactivate", "--sync", "%1"});
  f->Fenetre().Tampon().EnregistrerPng("visu_table_xi_gtk_liste.png");

  // The list's viewer button.
  ASSERT_TRUE(l->GetBouton(bVisuTableAff).Visible());
  CliquerControle(*s, l->GetBouton(bVisuTableAff), l->GetBouton(bVisuTableAff).Width() / 2);
  PomperJusqua(*s, [&] { return l->VisuTableAff().Fiche() != nullptr; });
  ASSERT_NE(l->VisuTableAff().Fiche(), nullptr) << "the viewer button opened nothing";
  auto* v = dynamic_cast<TXiOverview*>(l->VisuTableAff().Fiche()->Fenetre());
  ASSERT_NE(v, nullptr);
  v->SetBounds(460, 20, 560, 300);
  Pomper(*s, 500);
  v->Fenetre().Tampon().EnregistrerPng("visu_table_xi_gtk_ouvert.png");
  const int lignes = v->Table().Liste()->Nombre();

  // A click on the viewer's third row (sorted by number: Martin).
  CliquerEcran(*s, Ligne(v->Liste(), 3));
  PomperJusqua(*s, [&] { return v->ArticleDeLaSelection() != 0; });
  const uint32_t choisi = v->ArticleDeLaSelection();
  Pomper(*s, 600);  // the next press is not a double click
  // Its pop-up menu (a loop of its own: the script runs there once it shows), then the search
  // command, the menu's only entry. A menu left open is closed after a while, so that the test
  // never hangs.
  auto gardeMenu = std::make_unique<TTimer>();
  gardeMenu->SetInterval(30000);
  gardeMenu->OnTimer = [v] {
    if (v->MenuListe->EnCours()) v->MenuListe->CloseMenu();
  };
  gardeMenu->SetEnabled(true);
  bool menu = false;
  auto sonde = std::make_unique<TTimer>();
  sonde->SetInterval(100);
  sonde->OnTimer = [&] {
    if (menu || !v->MenuListe->EnCours()) return;
    menu = true;
    Pomper(*s, 300);
    v->Fenetre().Tampon().EnregistrerPng("visu_table_xi_gtk_menu.png");
    // The screen, where the list's context menu stands over the viewer.
    if (const TImage tout = CapturerEcran(*s, ecran.X.Affichage()); !tout.Empty())
      tout.EnregistrerPng("visu_table_xi_gtk_menu_ecran.png");
    Xdotool(*s, {"key", "Down", "Return"}, 300);
  };
  sonde->SetEnabled(true);
  const TPoint p = Ligne(v->Liste(), 3);
  // The pointer is already on the row (a move there with --sync would wait for a motion).
  Xdotool(*s, {"mousemove", Texte(p.X), Texte(p.Y), "click", "3"}, 500);
  PomperJusqua(*s, [&] { return menu && !v->MenuListe->EnCours(); });
  sonde.reset();  // the timers go before their loop
  gardeMenu.reset();
  PomperJusqua(*s, [&] { return l->GetNombreSelectionnees() == 1; });
  uint32_t trouve = 0;
  if (l->GetNombreSelectionnees() == 1)
    trouve = table.Liste()->NumeroParRang(static_cast<int>(l->GetLignesSelectionnees().Lire(0)));
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("visu_table_xi_gtk_trouve.png");
  RetirerInstanciateurVisualisateurTableAffXi();
  ecran.Fermer();

  EXPECT_EQ(lignes, 4);
  EXPECT_EQ(choisi, numeros[2]);
  EXPECT_TRUE(menu) << "the viewer's pop-up menu did not show";
  EXPECT_EQ(trouve, numeros[2]);
}
