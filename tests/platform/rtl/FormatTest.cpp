/*
 * Checks a formatter driven by percent specifiers and typed arguments. A parameterised table
 * covers the accepted forms, and separate tests cover mismatched, absent and oversized arguments,
 * which raise EConvertError. Separators come from the shared FormatSettings, not from the C
 * library's locale, which the last test proves by running under a French one.
 */
#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include "LocaleCFrancaise.h"
#include "platform/rtl/Exception.h"
#include "VerificationsTest.h"

namespace {

struct CasFormat {
  const char* Nom;
  const char* Format;
  // The row owns its arguments; the test passes Format a mere span over them.
  std::vector<TVarRec> Args;
  const char* Attendu;
};

class FormatTest : public ::testing::TestWithParam<CasFormat> {};

TEST_P(FormatTest, FormatsPositionalArgumentsWithTheirSpecifiers) {
  const auto& c = GetParam();
  EXPECT_EQ(Format(c.Format, std::span<const TVarRec>(c.Args)), c.Attendu);
}

// Indexes count from 0 and move the cursor: in IndexThenNext "%1:s" takes "b", so the next "%s"
// takes "c". String precision counts characters, not bytes. Hexadecimal width follows the
// argument's type, so -1 gives 8 digits as an int and 16 as an int64_t. A star takes its width
// from the argument before the value: 4 then 7 gives three spaces and "7".
INSTANTIATE_TEST_SUITE_P(
    Cas, FormatTest,
    ::testing::Values(
        CasFormat{"ErreurSysteme", "Erreur interne (%2:s, 0x%0:.8x) : %1:s", {5u, "Accès refusé", "ReadFile"},
                  "Erreur interne (ReadFile, 0x00000005) : Accès refusé"},
        CasFormat{"IndexReused", "%0:s-%1:d-%0:s", {"a", 7}, "a-7-a"}, CasFormat{"TwoDigitPrecision", "%.2d:%.2d", {3, 45}, "03:45"},
        CasFormat{"NegativeInteger", "%d", {-42}, "-42"}, CasFormat{"HexOfNegativeInteger", "%x", {-1}, "FFFFFFFF"},
        CasFormat{"HexOfNegativeInt64", "%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"}, CasFormat{"WidthAndLeftAlignment", "%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
        CasFormat{"PrecisionCutsCharacters", "%.3s", {"éèàù"}, "éèà"}, CasFormat{"WidthFromArgument", "%*d", {4, 7}, "   7"}, CasFormat{"EscapedPercent", "100%%", {}, "100%"},
        CasFormat{"FixedTwoDecimals", "%.2f", {3.14159}, "3.14"}, CasFormat{"NumberWithThousands", "%n", {1234567.891}, "1,234,567.89"},
        CasFormat{"ScientificNotation", "%e", {1234.5}, "1.23450000000000E+003"}, CasFormat{"GeneralNotation", "%g", {0.5}, "0.5"},
        CasFormat{"UnsignedOfNegative", "%u", {-1}, "4294967295"}, CasFormat{"IndexThenNext", "%1:s %s", {"a", "b", "c"}, "b c"}), testsolvard::NomDuCas{});

TEST(FormatErreurs, MismatchAndMissingArgumentsRaiseConvertError) {
  EXPECT_THROW(Format("%d", {"texte"}), EConvertError);
  // No implicit conversion: an integer suits neither "%s" nor "%f".
  EXPECT_THROW(Format("%s", {12}), EConvertError);
  EXPECT_THROW(Format("%f", {12}), EConvertError);
  EXPECT_THROW(Format("%s %s", {"un"}), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
  EXPECT_TRUE(testsolvard::LeveEt<EConvertError>([] { Format("%d", {"x"}); }, [](const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format '%d' invalide ou incompatible avec l'argument");
    EXPECT_STREQ(e.ClassName(), "EConvertError");
  }));
}

TEST(FormatErreurs, StarWidthAndPrecisionAreCappedLikeWrittenOnes) {
  // The star consumes an argument first: 3 is the width of 7, then 2 is the precision of 5, which
  // pads it to "05".
  EXPECT_EQ(Format("%*d|%.*d", {3, 7, 2, 5}), "  7|05");
  // A negative star width adds no padding; it does not switch to left alignment as in C.
  EXPECT_EQ(Format("%*d", {-4, 7}), "7");
  // A written number above 100000 is refused; one given by "*" must not ask for gigabytes instead.
  EXPECT_THROW(Format("%200000d", {1}), EConvertError);
  EXPECT_THROW(Format("%*d", {2000000000, 1}), EConvertError);
  // The limit has to be tested before any narrowing: cut to 32 bits, 1 << 40 would become 0 and
  // pass.
  EXPECT_THROW(Format("%.*s", {int64_t(1) << 40, "x"}), EConvertError);
  EXPECT_THROW(Format("%*s", {uint64_t(-1), "x"}), EConvertError);
}

// The regional separators alone decide: under the French C locale (decimal comma) the number
// formats give neither "1 234 ,50" nor a lost decimal part.
TEST(FormatNombres, LesSeparateursRegionauxSeulsComptentSousLaLocaleCFrancaise) {
  TLocaleCFrancaise fr;
  SAUTER_SANS_LOCALE_FRANCAISE(fr);
  TFormatSettings& fs = FormatSettings();
  // A copy, because fs refers to the shared settings themselves.
  const TFormatSettings avant = fs;
  fs.DecimalSeparator = ',';
  // A narrow no-break space takes three bytes in UTF-8, so the separator is a string and not a
  // char.
  fs.ThousandSeparator = "\u202F";
  const std::string n = Format("%.2n", {1234.5}), f = Format("%.3f", {-0.5}), e = Format("%.3e", {1234.5}),
                    g = Format("%g", {0.25}), m = Format("%m", {9876543.21});
  // Restored before the checks, so the last one sees the default separators again.
  fs = avant;
  EXPECT_EQ(n, "1\u202F234,50");
  EXPECT_EQ(f, "-0,500");
  // Here precision counts all significant digits, not decimals: 3 gives "1,23".
  EXPECT_EQ(e, "1,23E+003");
  EXPECT_EQ(g, "0,25");
  EXPECT_EQ(m, "9\u202F876\u202F543,21");
  EXPECT_EQ(Format("%.2n", {1234.5}), "1,234.50");
}

}  // namespace

