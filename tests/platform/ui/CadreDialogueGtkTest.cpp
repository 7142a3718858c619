// A dialog window on a real X server (Xvfb started by the test): without a window manager nothing
// would part its edge from the window under it, so it draws a grey line round itself, one pixel of
// the program's scale wide (two at 192 dots per inch, X11's `Xft.dpi`); the main window does not,
// nor does the dialog under openbox, which frames it. Each case alone in a process of its own; the
// screen is kept beside the test program ("cadre_dialogue_gtk_<case>.png"). Skipped, saying why,
// only when no X server starts (or, for its case, openbox is not installed).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "BoucleGtkTest.h"
#include "platform/ws/SystemeFenetresGtk.h"

using namespace testsolvard;

namespace {

struct TCasCadre {
  const char* Nom;
  int Dpi;
  bool Openbox;
};

constexpr const char* KVariableCas = "SOLVARD_TEST_CADRE_DIALOGUE_CAS";

class CadreDialogueGtk : public ::testing::TestWithParam<TCasCadre> {};

constexpr TColor KGris = TColor(0x808080);

}  // namespace

TEST_P(CadreDialogueGtk, ADialogTheDesktopDoesNotFrameDrawsALineRoundItself) {
  const TCasCadre& cas = GetParam();
  if (DansUnProcessusAPart(KVariableCas, cas.Nom)) return;
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  if (cas.Dpi != 96 && !DefinirXftDpi(x.Affichage(), cas.Dpi)) GTEST_SKIP() << "xrdb could not set Xft.dpi";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  if (cas.Openbox) {
    if (!std::filesystem::exists("/usr/bin/openbox")) GTEST_SKIP() << "openbox is not installed";
    ASSERT_GT(LancerProgramme({"openbox", "--sm-disable"}), 0);
    const pid_t attente = LancerProgramme(
        {"timeout", "20", "sh", "-c", "until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; do sleep 0.05; done"});
    int statut = 0;
    if (attente > 0) waitpid(attente, &statut, 0);
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << "openbox did not start";
  }
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  TImage ecran;
  TRect dialogue, principale;
  {
    auto* p = Application().CreateForm<TForm>();
    p->SetCaption("Solvard principale");
    p->SetColor(clWhite);
    p->SetBounds(20, 20, 300, 200);
    p->Show();
    auto* d = new TForm(p, TGenreFenetre::gfDialogue);
    d->SetCaption("Solvard dialogue");
    d->SetColor(clWhite);
    d->SetBounds(60, 60, 160, 100);
    d->Show();
    Pomper(*s, 500);
    ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", "Solvard dialogue"}));
    Pomper(*s, 300);
    ecran = CapturerEcran(*s, x.Affichage());
    dialogue = d->BoundsRect();
    principale = p->BoundsRect();
    const TPoint o = d->ClientOrigin();
    dialogue = RectTaille(o.X, o.Y, d->ClientRect().Width(), d->ClientRect().Height());
    const TPoint op = p->ClientOrigin();
    principale = RectTaille(op.X, op.Y, p->ClientRect().Width(), p->ClientRect().Height());
  }
  LibererApplication();
  s.reset();
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  ecran.EnregistrerPng(std::string("cadre_dialogue_gtk_") + cas.Nom + ".png");
  const int k = cas.Dpi / 96;
  const TPoint milieu{(dialogue.Left + dialogue.Right) / 2, (dialogue.Top + dialogue.Bottom) / 2};
  if (cas.Openbox) {
    // The window manager frames it: the program draws no second line inside.
    EXPECT_EQ(ecran.Couleur(dialogue.Left, milieu.Y), clWhite);
    EXPECT_EQ(ecran.Couleur(dialogue.Right - 1, milieu.Y), clWhite);
  } else {
    for (int i = 0; i < k; ++i) {
      EXPECT_EQ(ecran.Couleur(dialogue.Left + i, milieu.Y), KGris) << i;
      EXPECT_EQ(ecran.Couleur(dialogue.Right - 1 - i, milieu.Y), KGris) << i;
      EXPECT_EQ(ecran.Couleur(milieu.X, dialogue.Top + i), KGris) << i;
      EXPECT_EQ(ecran.Couleur(milieu.X, dialogue.Bottom - 1 - i), KGris) << i;
    }
    EXPECT_EQ(ecran.Couleur(dialogue.Left + k, milieu.Y), clWhite);
    EXPECT_EQ(ecran.Couleur(dialogue.Right - 1 - k, milieu.Y), clWhite);
  }
  // The main window keeps its edge as it is drawn.
  EXPECT_EQ(ecran.Couleur(principale.Left, principale.Bottom - 5), clWhite);
}

INSTANTIATE_TEST_SUITE_P(Bureaux, CadreDialogueGtk,
                         ::testing::Values(TCasCadre{"Dpi96", 96, false}, TCasCadre{"Dpi192", 192, false},
                                           TCasCadre{"Openbox", 96, true}),
                         [](const ::testing::TestParamInfo<TCasCadre>& AInfo) { return std::string(AInfo.param.Nom); });
