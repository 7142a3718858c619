// The launcher's internal menu on a real X server (Xvfb started by the test), opened from its
// caption with the real mouse (xdotool): the running environment's entry carries the check mark
// drawn by the skinned menu. At the fonts' resolution of 96 and of 192 (X11's `Xft.dpi`), each case
// alone in a process of its own. The open menu's picture is kept beside the test program
// ("menu_tremalin_gtk_<case>.png"). Skipped, saying why, only when no X server starts.

#include <gtest/gtest.h>

#include <string>

#include "VerificationsTest.h"
#include "core/ImplInformationApplication.h"
#include "diagnostics/MenuTremalin.h"
#include "forms/EcranGtk.h"
#include "forms/VrPopupMenu.h"
#include "platform/ui/ToolBar.h"
#include "platform/ws/Timer.h"
#include "shell/FicheLanceurSolvard.h"

using namespace testsolvard;

namespace {

class MenuTremalinLanceurGtk : public ::testing::TestWithParam<TCasBureau> {};

// Pixels of the item's row, left of its caption, that differ from the row's own background.
int EncreGouttiere(const TImage& AImage, const TRect& ARangee, int AGouttiere) {
  const TColor fond = AImage.Couleur(ARangee.Left + 1, ARangee.Top + 1);
  int n = 0;
  for (int y = ARangee.Top + 1; y < ARangee.Bottom - 1; ++y)
    for (int x = ARangee.Left + 1; x < ARangee.Left + AGouttiere - 1; ++x) n += AImage.Couleur(x, y) != fond;
  return n;
}

}  // namespace

// The internal menu as the maker's staff open it from its caption: the running environment's
// entry, and only it, carries the check mark in the menu's gutter.
TEST_P(MenuTremalinLanceurGtk, TheRunningEnvironmentShowsItsMark) {
  const TCasBureau& cas = GetParam();
  if (DansUnProcessusAPart("SOLVARD_TEST_MENU_TREMALIN_CAS", cas.Nom)) return;
  TEcranGtk e(cas.Bureau);
  if (!e.Pret()) return;  // the desktop has said why
  TSystemeFenetres* s = e.S.get();
  TGardeReglage garde([] {
    TFicheLanceurSolvard::ConfigurateurMenuTremalin() = nullptr;
    VerifRegistreMenuTremalin() = true;
  });
  VerifRegistreMenuTremalin() = false;
  InstallerMenuTremalinLanceur();
  auto info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                              TypeVersion{26, 1}, 2, FRANCE,
                                                                              SEN_VariableEnvironnement);
  auto* f = Application().CreateForm<TFicheLanceurSolvard>(info);
  f->SetBounds(40, 40, f->Width(), f->Height());
  f->Show();
  Pomper(*s, 500);
  ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", MotifNomFenetre(f->Caption()), "windowactivate", "--sync", "%1"}));
  ASSERT_TRUE(f->CmdMenuTremalin->Visible());
  TToolButton* bouton = f->BoutonDe(f->CmdMenuTremalin);
  ASSERT_NE(bouton, nullptr);

  TVrPopupMenu* ouvert = nullptr;
  auto minuterie = std::make_unique<TTimer>();
  minuterie->SetInterval(20000);
  minuterie->OnTimer = [&] { if (ouvert) ouvert->CloseMenu(); };
  minuterie->SetEnabled(true);
  TImage image;
  std::vector<TRect> rangees;
  int gouttiere = 0;
  bool ferme = false;
  f->SurMenuOuvert = [&](TVrPopupMenu& AMenu) {
    ouvert = &AMenu;
    AMenu.OnPopupClosed = [&](TComponent*) {
      ferme = true;
      ouvert = nullptr;
    };
    AMenu.OnNiveauOuvert = [&](TMenuItem*) {
      s->Poster([&] {
        Pomper(*s, 300);
        if (!ouvert || ouvert->FenetresOuvertes().empty()) return;
        TForm* fenetre = ouvert->FenetresOuvertes().front();
        image = fenetre->Fenetre().Tampon();
        const TPoint o = fenetre->BoundsRect().TopLeft();
        for (int i = 0; i < 3; ++i) {
          TRect r = RectItemMenuOuvert(ouvert->Items()->Items(i));
          r.Offset(-o.X, -o.Y);
          rangees.push_back(r);
          gouttiere = ouvert->LargeurGouttiere(r.Height());
        }
        ouvert->CloseMenu();
      });
    };
  };
  CliquerEcran(*s, bouton->ClientToScreen({bouton->Width() / 2, bouton->Height() / 2}));
  PomperJusqua(*s, [&] { return ferme; });
  Pomper(*s, 200);
  if (!image.Empty()) image.EnregistrerPng(std::string("menu_tremalin_gtk_") + cas.Nom + ".png");
  minuterie.reset();
  e.Fermer();

  ASSERT_EQ(rangees.size(), 3u) << "the menu did not open";
  // From the top: development, pre-production, production (the running one).
  EXPECT_EQ(EncreGouttiere(image, rangees[0], gouttiere), 0);
  EXPECT_EQ(EncreGouttiere(image, rangees[1], gouttiere), 0);
  EXPECT_GT(EncreGouttiere(image, rangees[2], gouttiere), 0);
}

INSTANTIATE_TEST_SUITE_P(Ecran, MenuTremalinLanceurGtk,
                         ::testing::Values(TCasBureau{"Dpi96", {.Dpi = 96}}, TCasBureau{"XftDpi192", {.Dpi = 192}}),
                         NomCasBureau);
