/*
 * Checks the modifier keys reported as held, which come from the installed backend and are 0
 * without one, and the test for Shift and Ctrl held with no other key or mouse button.
 */
#include "platform/ui/EtatClavier.h"

#include <gtest/gtest.h>

#include "platform/ui/EcranVirtuel.h"

namespace {

TEST(EtatClavier, AnswersTheBackendsHeldKeysAndNothingWithoutOne) {
  // Asked before the virtual screen exists, so this covers the case with no backend.
  EXPECT_EQ(ModificateursEnfonces(), 0);
  TEcranVirtuel e;
  EXPECT_EQ(ModificateursEnfonces(), 0);
  e.Systeme.SetModificateursEnfonces(ssShift | ssCtrl);
  EXPECT_EQ(ModificateursEnfonces(), ssShift | ssCtrl);
}

TEST(EtatClavier, ShiftAndCtrlAloneAreExactlyThoseTwo) {
  struct Cas {
    const char* nom;
    TShiftState etat;
    bool attendu;
  };
  // The double click flag is the one extra bit that is tolerated; Alt or a mouse button makes the
  // answer false.
  const Cas cas[] = {
      {"both", ssShift | ssCtrl, true},
      {"both, double click flag", ssShift | ssCtrl | ssDouble, true},
      {"shift only", ssShift, false},
      {"ctrl only", ssCtrl, false},
      {"with alt", ssShift | ssCtrl | ssAlt, false},
      {"with left button", ssShift | ssCtrl | ssLeft, false},
      {"with right button", ssShift | ssCtrl | ssRight, false},
      {"nothing", 0, false},
  };
  for (const auto& c : cas) EXPECT_EQ(SeulsShiftEtCtrl(c.etat), c.attendu) << c.nom;
}

}  // namespace
