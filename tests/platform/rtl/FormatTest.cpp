#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"

namespace {

struct CasFormat {
  const char* Format;
  std::vector<TVarRec> Args;
  const char* Attendu;
};

class FormatTest : public ::testing::TestWithParam<CasFormat> {};

TEST_P(FormatTest, FormatsAsTheDesignWrites) {
  const auto& c = GetParam();
  EXPECT_EQ(Format(c.Format, std::span<const TVarRec>(c.Args)), c.Attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FormatTest,
    ::testing::Values(
        CasFormat{"Erreur interne (%2:s, 0x%0:.8x) : %1:s", {5u, "Accès refusé", "ReadFile"},
                  "Erreur interne (ReadFile, 0x00000005) : Accès refusé"},
        CasFormat{"%0:s-%1:d-%0:s", {"a", 7}, "a-7-a"}, CasFormat{"%.2d:%.2d", {3, 45}, "03:45"},
        CasFormat{"%d", {-42}, "-42"}, CasFormat{"%x", {-1}, "FFFFFFFF"},
        CasFormat{"%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"}, CasFormat{"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
        CasFormat{"%.3s", {"éèàù"}, "éèà"}, CasFormat{"%*d", {4, 7}, "   7"}, CasFormat{"100%%", {}, "100%"},
        CasFormat{"%.2f", {3.14159}, "3.14"}, CasFormat{"%n", {1234567.891}, "1,234,567.89"},
        CasFormat{"%e", {1234.5}, "1.23450000000000E+003"}, CasFormat{"%g", {0.5}, "0.5"},
        CasFormat{"%u", {-1}, "4294967295"}, CasFormat{"%1:s %s", {"a", "b", "c"}, "b c"}));

TEST(FormatErreurs, MismatchAndMissingArgumentsRaiseConvertError) {
  EXPECT_THROW(Format("%d", {"texte"}), EConvertError);
  EXPECT_THROW(Format("%s", {12}), EConvertError);
  EXPECT_THROW(Format("%f", {12}), EConvertError);
  EXPECT_THROW(Format("%s %s", {"un"}), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
  try {
    Format("%d", {"x"});
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format '%d' invalide ou incompatible avec l'argument");
    EXPECT_STREQ(e.ClassName(), "EConvertError");
  }
}

TEST(FormatErreurs, StarWidthAndPrecisionAreCappedLikeWrittenOnes) {
  EXPECT_EQ(Format("%*d|%.*d", {3, 7, 2, 5}), "  7|05");
  EXPECT_EQ(Format("%*d", {-4, 7}), "7");
  // A written number above 100000 is refused; one given by "*" must not ask for gigabytes instead.
  EXPECT_THROW(Format("%200000d", {1}), EConvertError);
  EXPECT_THROW(Format("%*d", {2000000000, 1}), EConvertError);
  EXPECT_THROW(Format("%.*s", {int64_t(1) << 40, "x"}), EConvertError);
  EXPECT_THROW(Format("%*s", {uint64_t(-1), "x"}), EConvertError);
}

}  // namespace
