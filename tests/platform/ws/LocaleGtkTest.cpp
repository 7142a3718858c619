// GTK sets the whole C locale from the environment when the window system opens. On a French
// desktop the program keeps the French texts of the C library (LC_CTYPE, LC_MESSAGES...) but its
// numbers stay in the "C" notation: printf writes "0.5" and strtod reads it, in our code as in the
// libraries we call. Skipped, saying why, when no X server can start or fr_FR.UTF-8 is missing.
// GTK sets the locale when it first starts in a process: the test runs alone in a process of its
// own, where it does.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BoucleGtkTest.h"
#include "VerificationsTest.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "xvfb/ServeurX.h"

namespace {

TEST(LocaleGtk, LesNombresDeLaBibliothequeCRestentEnNotationCQuandGtkDemarreEnFrancais) {
  if (testsolvard::DansUnProcessusAPart("SOLVARD_TEST_LOCALE_GTK", "seul")) return;
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) GTEST_SKIP() << "fr_FR.UTF-8 is not generated here";
  std::setlocale(LC_ALL, "C");
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  // As on the users' desktop: the language from LANG, nothing pinned by LC_ALL.
  const testsolvard::TGardeEnvironnement tout("LC_ALL", nullptr);
  const testsolvard::TGardeEnvironnement nombres("LC_NUMERIC", nullptr);
  const testsolvard::TGardeEnvironnement langue("LANG", "fr_FR.UTF-8");
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  const std::string numerique = std::setlocale(LC_NUMERIC, nullptr);
  const std::string caracteres = std::setlocale(LC_CTYPE, nullptr);
  char ecrit[16];
  std::snprintf(ecrit, sizeof ecrit, "%.2f", 1234.5);
  char* fin = nullptr;
  const double lu = std::strtod("0.5", &fin);
  s.reset();
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(numerique, "C");
  EXPECT_EQ(caracteres, "fr_FR.UTF-8") << "GTK still takes the user's language and character set";
  EXPECT_STREQ(ecrit, "1234.50");
  EXPECT_EQ(lu, 0.5);
  EXPECT_STREQ(fin, "");
}

}  // namespace
