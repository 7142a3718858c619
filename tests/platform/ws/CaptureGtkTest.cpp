// On a real X server (no window manager), with the real mouse (xdotool): a button whose click
// opens a modal dialog leaves its window saying it holds the mouse (the dialog's loop runs inside
// that click); the window, disabled behind the dialog, takes no input, and a pop-up of the dialog
// that does not hold the mouse itself gets the click made on it (on X11 every pointer event comes
// to the pop-up's grab and is sent on from there). At the fonts' resolution of 96 and of 192,
// each case alone in a process of its own. Skipped, saying why, only when no X server starts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BureauGtkTest.h"
#include "platform/ui/Formes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ws/Timer.h"

using namespace testsolvard;

namespace {

constexpr const char* KVariableCas = "SOLVARD_TEST_CAPTURE_GTK_CAS";

class CaptureGtk : public ::testing::TestWithParam<TCasBureau> {};

TEST_P(CaptureGtk, APopupOfADialogGetsItsClickThoughTheWindowBehindSaysItHoldsTheMouse) {
  const TCasBureau& cas = GetParam();
  if (DansUnProcessusAPart(KVariableCas, cas.Nom)) return;
  TBureauGtk bureau(cas.Bureau);
  if (!bureau.Pret()) return;  // the desktop has said why
  TSystemeFenetres& s = *bureau.S;
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard capture");
  f->SetBounds(20, 20, 300, 200);
  auto* ouvrir = new TButton(f);
  ouvrir->SetParent(f);
  ouvrir->SetCaption("Ouvrir");
  ouvrir->SetBounds(20, 20, 100, 28);
  TForm* d = Application().CreateForm<TForm>(TGenreFenetre::gfDialogue);
  d->SetCaption("Solvard dialogue");
  d->SetBounds(380, 40, 300, 200);
  auto* p = new TForm(d, TGenreFenetre::gfPopup);
  p->BorderStyle = TFormBorderStyle::bsNone;
  p->SetBounds(400, 120, 160, 60);
  auto* choix = new TButton(p);
  choix->SetParent(p);
  choix->SetCaption("Choisir");
  choix->SetBounds(10, 10, 120, 30);

  bool captureeDerriere = false, garde = false;
  int choisi = 0;
  choix->OnClick = [&](TControl*) {
    ++choisi;
    p->Hide();
    d->SetModalResult(mrOk);
  };
  // Never hangs: a dialog left open is closed after a while (and the test fails).
  auto minuterie = std::make_unique<TTimer>();
  minuterie->SetInterval(20000);
  minuterie->OnTimer = [&] {
    garde = true;
    p->Hide();
    d->SetModalResult(mrCancel);
  };
  ouvrir->OnClick = [&](TControl*) {
    s.Poster([&] {
      captureeDerriere = f->Fenetre().SourisCapturee() && !f->Enabled();
      p->Show();
      Pomper(s, 300);
      const TPoint c = choix->ClientToScreen({choix->Width() / 2, choix->Height() / 2});
      (void)LancerProgramme({"xdotool", "mousemove", "--sync", std::to_string(c.X), std::to_string(c.Y), "click", "1"});
    });
    minuterie->SetEnabled(true);
    (void)d->ShowModal();
  };
  f->Show();
  Pomper(s, 300);
  ASSERT_TRUE(Xdotool(s, {"search", "--sync", "--name", "Solvard capture", "windowactivate", "--sync", "%1"}));
  CliquerControle(s, *ouvrir, ouvrir->Width() / 2);
  PomperJusqua(s, [&] { return choisi > 0 || garde; });
  minuterie.reset();
  EXPECT_TRUE(captureeDerriere) << "the case this test is for: the window behind still says it holds the mouse";
  EXPECT_EQ(choisi, 1) << "the click on the pop-up's button did not reach it";
  EXPECT_FALSE(garde);
}

INSTANTIATE_TEST_SUITE_P(Echelles, CaptureGtk,
                         ::testing::Values(TCasBureau{"Dpi96", {.Dpi = 96}}, TCasBureau{"Dpi192", {.Dpi = 192}}), NomCasBureau);

}  // namespace
