// The launcher's "Configuration" menu on a real X server (Xvfb started by the test, no window
// manager, and under openbox), used with the real mouse (xdotool) as a user would: the menu opens under its caption; a
// click elsewhere in the window closes it without choosing anything, and is taken by the menu
// (the window under it does not act on it, as on the headless screen); a click on the caption again
// closes it and does not open it again. At the fonts' resolution of 96 and of 192 (X11's
// `Xft.dpi`), each case alone in a process of its own. The open menu's picture is kept beside the
// test program ("menu_lanceur_gtk_<case>.png", the whole screen). Skipped, saying why, only when no X server starts.

#include <gtest/gtest.h>

#include <string>

#include "core/ImplInformationApplication.h"
#include "forms/EcranGtk.h"
#include "forms/VrPopupMenu.h"
#include "platform/ui/ToolBar.h"
#include "platform/ws/Timer.h"
#include "shell/FicheLanceurSolvard.h"
#include "shell/InformationApplicationLanceur.h"

using namespace testsolvard;

namespace {

constexpr const char* KVariableCas = "SOLVARD_TEST_MENU_LANCEUR_CAS";

class MenuLanceurGtk : public ::testing::TestWithParam<TCasBureau> {};

}  // namespace

TEST_P(MenuLanceurGtk, AClickElsewhereOrOnTheCaptionClosesTheMenuWithoutChoosing) {
  const TCasBureau& cas = GetParam();
  if (DansUnProcessusAPart(KVariableCas, cas.Nom)) return;
  TEcranGtk e(cas.Bureau);
  if (!e.Pret()) return;  // the desktop has said why
  TSystemeFenetres* s = e.S.get();
  auto info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
  auto* f = Application().CreateForm<TFicheLanceurSolvard>(info);
  f->SetBounds(40, 40, f->Width(), f->Height());
  f->Show();
  Pomper(*s, 500);
  ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", MotifNomFenetre(f->Caption()), "windowactivate", "--sync", "%1"}));
  EXPECT_EQ(f->PixelsPerInch, cas.Bureau.Dpi);

  // Never hangs: a menu left open is closed after a while (and the test fails).
  bool garde = false;
  TVrPopupMenu* ouvert = nullptr;
  auto minuterie = std::make_unique<TTimer>();
  minuterie->SetInterval(20000);
  minuterie->OnTimer = [&] {
    if (ouvert) {
      garde = true;
      ouvert->CloseMenu();
    }
  };
  minuterie->SetEnabled(true);

  TToolButton* bouton = f->BoutonDe(f->CmdConfiguration);
  ASSERT_NE(bouton, nullptr);
  const TPoint legende = bouton->ClientToScreen({bouton->Width() / 2, bouton->Height() / 2});
  // Elsewhere in the window: on the title band, away from the menu.
  const TPoint ailleurs = f->ClientToScreen({f->ClientRect().Width() - f->ClientRect().Width() / 8, f->ClientRect().Height() / 2});
  int ouvertures = 0, fermetures = 0;
  TRect rectMenu;
  TImage image;
  // The click made while the menu is up, by a program of its own (the menu's loop runs meanwhile).
  TPoint clicPendant;
  pid_t clic = 0;
  bool choisi = false;
  f->SurMenuOuvert = [&](TVrPopupMenu& AMenu) {
    ++ouvertures;
    ouvert = &AMenu;
    for (int i = 0; i < AMenu.Items()->Count(); ++i) {
      TMenuItem* item = AMenu.Items()->Items(i);
      item->OnClick = [&choisi](TComponent*) { choisi = true; };
    }
    AMenu.OnPopupClosed = [&](TComponent*) {
      ++fermetures;
      ouvert = nullptr;
    };
    AMenu.OnNiveauOuvert = [&](TMenuItem*) {
      s->Poster([&] {
        Pomper(*s, 300);
        if (ouvert && !ouvert->FenetresOuvertes().empty()) {
          rectMenu = ouvert->FenetresOuvertes().front()->BoundsRect();
          if (image.Empty()) {
            image = CapturerEcran(*s, e.Affichage());  // the whole screen: the window manager's frame too
          }
        }
        clic = LancerProgramme({"xdotool", "mousemove", "--sync", std::to_string(clicPendant.X), std::to_string(clicPendant.Y), "sleep", "0.2", "click", "1"});
      });
    };
  };

  // Opened with the mouse, closed by a click elsewhere in the window.
  clicPendant = ailleurs;
  CliquerEcran(*s, legende);
  PomperJusqua(*s, [&] { return fermetures == 1; });
  AttendreProgramme(*s, clic);
  Pomper(*s, 300);
  const int ouverturesApresAilleurs = ouvertures, fermeturesApresAilleurs = fermetures;
  const TRect menuOuvert = rectMenu;
  const TPoint sousLegende = bouton->ClientToScreen({0, bouton->Height()});
  if (!image.Empty()) image.EnregistrerPng(std::string("menu_lanceur_gtk_") + cas.Nom + ".png");

  // Opened again, closed by a click on its caption, which does not open it again.
  clicPendant = legende;
  Xdotool(*s, {"mousemove", "--sync", std::to_string(legende.X + 2), std::to_string(legende.Y), "click", "1"}, 200);
  PomperJusqua(*s, [&] { return fermetures == 2; });
  AttendreProgramme(*s, clic);
  Pomper(*s, 800);
  const int ouverturesApresLegende = ouvertures, fermeturesApresLegende = fermetures;
  const bool encoreOuvert = ouvert != nullptr;
  if (ouvert) ouvert->CloseMenu();
  Pomper(*s, 200);

  minuterie.reset();
  e.Fermer();

  EXPECT_FALSE(garde) << "the menu stayed open until the test closed it";
  EXPECT_EQ(ouverturesApresAilleurs, 1);
  EXPECT_EQ(fermeturesApresAilleurs, 1);
  EXPECT_EQ(menuOuvert.TopLeft(), sousLegende) << "the menu opens under its caption";
  EXPECT_EQ(ouverturesApresLegende, 2);
  EXPECT_EQ(fermeturesApresLegende, 2);
  EXPECT_FALSE(encoreOuvert);
  EXPECT_FALSE(choisi);
  EXPECT_FALSE(image.Empty()) << "no picture of the open menu";
}

INSTANTIATE_TEST_SUITE_P(Ecran, MenuLanceurGtk,
                         ::testing::Values(TCasBureau{"Dpi96", {.Dpi = 96}}, TCasBureau{"XftDpi192", {.Dpi = 192}},
                                           TCasBureau{"Openbox96", {.Dpi = 96, .Openbox = true}},
                                           TCasBureau{"Openbox192", {.Dpi = 192, .Openbox = true}}),
                         NomCasBureau);
