// The real-window tests' desktop when it cannot open in the process under way: a case whose
// process's GTK took another display (a Wayland test's) runs alone in a process of its own, and the
// whole run shows its result with one reason. Skipped, saying why, only when no X server starts.

#include <gtest/gtest.h>

#include <string>

#include "BureauGtkTest.h"
#include "VerificationsTest.h"

using namespace testsolvard;

namespace {

// How many times ATexte holds AMotif.
size_t Occurrences(const std::string& ATexte, const std::string& AMotif) {
  size_t n = 0;
  for (size_t i = ATexte.find(AMotif); i != std::string::npos; i = ATexte.find(AMotif, i + AMotif.size())) ++n;
  return n;
}

}  // namespace

// Run only by the case below: a real-window case written as every caller of the desktop is, in a
// process whose GTK display is another one.
TEST(BureauGtkAutreAffichage, DISABLED_ACaseOfAProcessWithAnotherDisplay) {
  (void)EstAffichageDuProcessus("wayland:/run/solvard-essai");
  TBureauGtk bureau;
  if (!bureau.Pret()) return;  // the desktop has said why
  EXPECT_FALSE(bureau.S->ZonesTravailMoniteurs().empty()) << "alone, the case opens its desktop";
}

TEST(BureauGtk, ACaseRunAloneInAProcessOfItsOwnIsSkippedWithItsOneReason) {
  if (TServeurX().Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  const TGardeEnvironnement desactives("GTEST_ALSO_RUN_DISABLED_TESTS", "1");
  std::string sortie;
  ASSERT_TRUE(ExecuterDansUnAutreProcessus("BureauGtkAutreAffichage.*", sortie)) << sortie;
  EXPECT_EQ(Occurrences(sortie, ": Skipped\n"), 1u) << sortie;
  EXPECT_EQ(Occurrences(sortie, "passed alone in a process of its own"), 1u) << sortie;
  EXPECT_EQ(sortie.find("no X server could start here"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("[  SKIPPED ] BureauGtkAutreAffichage.DISABLED_ACaseOfAProcessWithAnotherDisplay"), std::string::npos)
      << sortie;
}

// The reason a skipped run of one case gave, as its caller shows it.
TEST(BureauGtk, TheSkipReasonOfARunIsItsOwnTextAlone) {
  const std::string sortie =
      "[ RUN      ] A.B\n"
      "tests/x/ATest.cpp:12: Skipped\n"
      "no X server could start here (Xvfb missing or refused to run)\n"
      "\n"
      "[  SKIPPED ] A.B (3 ms)\n"
      "[==========] 1 test from 1 test suite ran. (3 ms total)\n"
      "[  SKIPPED ] 1 test, listed below:\n"
      "[  SKIPPED ] A.B\n";
  EXPECT_EQ(RaisonSautee(sortie), "no X server could start here (Xvfb missing or refused to run)");
  EXPECT_EQ(RaisonSautee("nothing skipped"), "nothing skipped");
}
