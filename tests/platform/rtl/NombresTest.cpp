/*
 * Checks that reals are written and read in the C locale's notation whatever locale the C library
 * is using. Two tables hold the expected results, and the tests run them under the default locale
 * and again under a French one. A final round trip compares written and reread values exactly.
 */
#include "platform/rtl/Nombres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "LocaleCFrancaise.h"

namespace {

struct CasEcriture {
  const char* Nom;
  double Valeur;
  char Type;
  int Precision;
  const char* Attendu;
};

// Exact ties go to the even digit: 2.5 without decimals gives "2", and 1234.5 with 'e' and 3 gives
// "1.234e+03". A capital type letter also puts the exponent mark and "INF" in capitals.
const CasEcriture KEcritures[] = {
    {"FixeDeuxDecimales", 1234.5, 'f', 2, "1234.50"},
    {"FixeSansDecimale", 2.5, 'f', 0, "2"},
    {"FixeNegatif", -0.125, 'f', 3, "-0.125"},
    {"FixeImmense", 1e20, 'f', 1, "100000000000000000000.0"},
    {"Scientifique", 1234.5, 'e', 3, "1.234e+03"},
    {"ScientifiqueMajuscules", 0.00012, 'E', 1, "1.2E-04"},
    {"General", 0.5, 'g', 15, "0.5"},
    {"GeneralMajusculesExposant", 1e-20, 'G', 15, "1E-20"},
    {"GeneralQuinzeChiffres", 1.0 / 3, 'g', 15, "0.333333333333333"},
    {"InfiniMajuscules", std::numeric_limits<double>::infinity(), 'G', 15, "INF"},
    {"InfiniNegatifFixe", -std::numeric_limits<double>::infinity(), 'f', 2, "-inf"},
};

TEST(ReelEnTexte, EcritCommePrintfDansLaLocaleC) {
  for (const CasEcriture& k : KEcritures) EXPECT_EQ(ReelEnTexte(k.Valeur, k.Type, k.Precision), k.Attendu) << k.Nom;
}

TEST(ReelEnTexte, LaLocaleFrancaiseDeLaBibliothequeCNyChangeRien) {
  TLocaleCFrancaise fr;
  SAUTER_SANS_LOCALE_FRANCAISE(fr);
  // What the C library would write here: the reason the helper exists.
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", 1234.5);
  // Proves that the French locale is in force; otherwise the loop below would show nothing new.
  EXPECT_STREQ(b, "1234,50");
  for (const CasEcriture& k : KEcritures) EXPECT_EQ(ReelEnTexte(k.Valeur, k.Type, k.Precision), k.Attendu) << k.Nom;
}

struct CasLecture {
  const char* Nom;
  const char* Texte;
  // Counts the characters consumed, sign included, so a caller can go on from there: "1.5e3px"
  // gives 5 and leaves "px".
  size_t Lus;  // 0: no number
  double Valeur;
};

// Reading stops at the first character that cannot continue the number. Leading blanks, a doubled
// sign and an overflow such as 1e400 count as no number.
const CasLecture KLectures[] = {
    {"Decimal", "0.5", 3, 0.5},
    {"PlusDevant", "+2.25", 5, 2.25},
    {"MoinsDevant", "-3", 2, -3},
    {"PointDevant", ".5", 2, 0.5},
    {"Exposant", "1.5e3px", 5, 1500},
    {"SuiteNonNumerique", "50%", 2, 50},
    {"VirguleArreteLeNombre", "0,5", 1, 0},
    {"DeuxSignes", "+-1", 0, 0},
    {"PlusSeul", "+", 0, 0},
    {"Vide", "", 0, 0},
    {"Blanc", " 1", 0, 0},
    {"Mot", "abc", 0, 0},
    {"HorsLimites", "1e400", 0, 0},
};

void VerifierLectures() {
  for (const CasLecture& k : KLectures) {
    // No accepted row expects -1, so a value still at -1 was not touched.
    double v = -1;
    EXPECT_EQ(LireReel(k.Texte, v), k.Lus) << k.Nom;
    if (k.Lus > 0) EXPECT_EQ(v, k.Valeur) << k.Nom;
    else EXPECT_EQ(v, -1) << k.Nom << ": the value is left as it was";
  }
  double v = 0;
  EXPECT_TRUE(TexteEnReel("-12.75", v));
  EXPECT_EQ(v, -12.75);
  EXPECT_TRUE(TexteEnReel("INF", v));
  EXPECT_TRUE(std::isinf(v));
  // Unlike LireReel, TexteEnReel needs the whole text to be the number, so a trailing space is
  // enough to refuse it.
  EXPECT_FALSE(TexteEnReel("0.5 ", v));
  EXPECT_FALSE(TexteEnReel("0,5", v));
  EXPECT_FALSE(TexteEnReel("", v));
}

TEST(LireReel, LitLaNotationDesFormatsMachine) { VerifierLectures(); }

TEST(LireReel, LaLocaleFrancaiseDeLaBibliothequeCNyChangeRien) {
  TLocaleCFrancaise fr;
  SAUTER_SANS_LOCALE_FRANCAISE(fr);
  VerifierLectures();
}

TEST(ReelEnTexte, CeQuiEstEcritSeRelitALIdentique) {
  TLocaleCFrancaise fr;
  for (double v : {0.1, 1234.5, -1e-300, 6.02214076e23, 1.0 / 7}) {
    double relu = 0;
    // 17 significant digits identify any double, which is why exact equality can be asked for. No
    // skip is needed, since the round trip must hold in either locale.
    ASSERT_TRUE(TexteEnReel(ReelEnTexte(v, 'g', 17), relu)) << v;
    EXPECT_EQ(relu, v);
  }
}

}  // namespace
