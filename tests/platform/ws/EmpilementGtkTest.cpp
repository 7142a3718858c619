// The stacking order of the program's windows on a real X server started by the test: under a
// window manager (openbox) the manager's own stacking list, so that a window raised without taking
// the keyboard is on top; without one, the order the windows were shown in or took the keyboard.
// Each case alone in a process of its own. Skipped, saying why, only when no X server starts (or
// openbox is not installed, for its case).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BureauGtkTest.h"
#include "platform/ui/Formes.h"

using namespace testsolvard;

namespace {

constexpr const char* KVariableCas = "SOLVARD_TEST_EMPILEMENT_CAS";

class EmpilementGtk : public ::testing::TestWithParam<TCasBureau> {};

TEST_P(EmpilementGtk, TheWindowBroughtForwardIsOnTopOfTheStackingOrder) {
  const TCasBureau& cas = GetParam();
  if (DansUnProcessusAPart(KVariableCas, cas.Nom)) return;
  TBureauGtk bureau(cas.Bureau);
  if (!bureau.Pret()) return;  // the desktop has said why
  TSystemeFenetres* s = bureau.S.get();
  auto fenetre = [](const char* ATitre, int AX) {
    TForm* f = Application().CreateForm<TForm>();
    f->SetCaption(ATitre);
    f->SetBounds(AX, 60, 260, 160);
    return f;
  };
  TForm* a = fenetre("Empilement A", 40);
  TForm* b = fenetre("Empilement B", 160);
  a->Show();
  Pomper(*s, 300);
  ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", "Empilement A", "windowactivate", "--sync", "%1"}));
  b->Show();
  Pomper(*s, 300);
  ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", "Empilement B", "windowactivate", "--sync", "%1"}));
  const std::vector<uint32_t> ab{a->Fenetre().Id(), b->Fenetre().Id()}, ba{b->Fenetre().Id(), a->Fenetre().Id()};
  PomperJusqua(*s, [&] { return s->OrdreEmpilement() == ab; });
  EXPECT_EQ(s->OrdreEmpilement(), ab) << "the window shown last is on top";

  if (cas.Bureau.Openbox) {
    // Raised by the manager, the keyboard staying where it is: only the manager's list knows.
    ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", "Empilement A", "windowraise", "%1"}, 300));
    EXPECT_EQ(s->FenetreActive(), b->Fenetre().Id());
  } else {
    // No manager raises anything: the window that takes the keyboard is the one in front.
    ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", "Empilement A", "windowfocus", "--sync", "%1"}, 300));
  }
  PomperJusqua(*s, [&] { return s->OrdreEmpilement() == ba; });
  EXPECT_EQ(s->OrdreEmpilement(), ba);
  b->Hide();
  Pomper(*s, 200);
  EXPECT_EQ(s->OrdreEmpilement(), std::vector<uint32_t>{a->Fenetre().Id()}) << "a hidden window is not in the order";
  delete b;
  delete a;
}

INSTANTIATE_TEST_SUITE_P(Bureaux, EmpilementGtk,
                         ::testing::Values(TCasBureau{"SansGestionnaire", {}}, TCasBureau{"Openbox", {.Openbox = true}}),
                         NomCasBureau);

}  // namespace
