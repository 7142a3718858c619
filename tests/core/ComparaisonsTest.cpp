/*
 * Pins exact results of the low-level comparers, rounding, checksums, duration units and domain
 * sets. The comparers take raw pointers and answer -1, 0 or 1, so the tests pass addresses of
 * locals. Each test builds its own values and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/AttributsRTTI.h"
#include "core/Comparaisons_TypesCommuns.h"
#include "core/Domaine.h"
#include "core/Duree.h"
#include "core/Mathematique.h"
#include "core/VrDouble.h"

// Expected order, lowest first: negative NaN, minus infinity, ordinary numbers, plus infinity,
// positive NaN. The two zeros count as equal although their bits differ, and a NaN equals its own
// copy, which the == operator would deny.
TEST(VrDouble, TotalOrder) {
  double ninf = -std::numeric_limits<double>::infinity(), pinf = std::numeric_limits<double>::infinity();
  double pnan = ReelDeBits(0x7FF8000000000001ull), nnan = ReelDeBits(0xFFF8000000000001ull);
  double moins1 = -1.0, zero = 0.0, mzero = -0.0;
  EXPECT_EQ(ComparerReelsParBits(&ninf, &moins1), -1);
  EXPECT_EQ(ComparerReelsParBits(&zero, &mzero), 0);
  EXPECT_EQ(ComparerReelsParBits(&pinf, &pnan), -1);
  EXPECT_EQ(ComparerReelsParBits(&nnan, &ninf), -1);
  double pnan2 = pnan;
  EXPECT_TRUE(ReelsEgaux(&pnan, &pnan2));
}

TEST(Comparaisons, BasicComparers) {
  double nan = std::nan(""), un = 1.0;
  // The date comparer ranks NaN equal to 1.0, whereas ComparerReels below puts NaN after it.
  EXPECT_EQ(TBaseComparer::ComparerDate(&nan, &un), 0);
  int32_t r;
  EXPECT_TRUE(ComparerReels(nan, 1.0, r));
  EXPECT_EQ(r, 1);
  std::vector<uint8_t> absent, vide, a{1, 2}, b{1};
  EXPECT_EQ(TBaseComparer::ComparerBlob(&absent, &vide), 0);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&a, &b), 1);
  // Elements decide before length: {1, 2} is a prefix of {1, 2, 0} and comes first, but {3} beats
  // the longer {2, 9} on its first element.
  EXPECT_TRUE(ComparerTableauxCardinaux({1, 2}, {1, 2, 0}, r));
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(ComparerTableauxCardinaux({3}, {2, 9}, r));
  EXPECT_EQ(r, 1);
  int32_t x = -1, y = 1;
  // 0xFFFFFFFF has the same bits as -1, so the signed and unsigned comparers must give opposite
  // answers.
  uint32_t ux = 0xFFFFFFFF, uy = 1;
  EXPECT_EQ(TBaseComparer::ComparerInteger(&x, &y), -1);
  EXPECT_EQ(TBaseComparer::ComparerCardinal(&ux, &uy), 1);
  // A length of 0 compares no byte, hence equality; with length 2 the second byte decides.
  EXPECT_EQ(ComparerOctets("ab", "ac", 0), 0);
  auto c = CreerInterface<IComparateurNonType, TComparateurEnsemble>(2);
  EXPECT_EQ(c->Comparer("ab", "ac"), -1);
}

TEST(Mathematique, DoubleToInteger) {
  struct Cas {
    double Valeur;
    TypeArrondi Arrondi;
    int32_t Attendu;
  } cas[] = {
      {2.9999999999999, TypeArrondi::arInferieur, 3}, {2.5, TypeArrondi::arPlusProche, 3},
      {-2.5, TypeArrondi::arPlusProche, -2},          {-2.7, TypeArrondi::arTronque, -2},
      {1e10, TypeArrondi::arInferieur, 2147483647},   {-1e10, TypeArrondi::arSuperieur, -2147483647},
      {2.1, TypeArrondi::arSuperieur, 3},
  };
  // Values a hair below an integer count as that integer (2.9999999999999 rounded down gives 3),
  // halves go upwards (-2.5 gives -2), and values out of range stop at 2147483647 or -2147483647.
  for (const auto& c : cas) EXPECT_EQ(TMethodesMathematique::DoubleEnEntier(c.Valeur, c.Arrondi), c.Attendu) << c.Valeur;
}

TEST(Mathematique, Crc) {
  EXPECT_EQ(TMethodesMathematique::Crc32("123456789", 9, 0), 0xCBF43926u);
  // With no bytes the result is 0, whatever the starting value.
  EXPECT_EQ(TMethodesMathematique::Crc32(std::vector<uint8_t>{}, 0, 1234), 0u);
  EXPECT_EQ(TMethodesMathematique::Crc32_Old(""), 0xFFFFFFFFu);
  // The register of the standard CRC started at 0 and not complemented.
  std::vector<uint8_t> octets{'a', 0};
  // Seed 0xFFFFFFFF makes the register start at 0, and the outer ~ undoes the final complement.
  // The extra zero byte is part of the equivalence.
  EXPECT_EQ(TMethodesMathematique::Crc32_Old("a"), ~TMethodesMathematique::Crc32(octets, 2, 0xFFFFFFFFu));
  EXPECT_EQ(TMethodesMathematique::Crc32_Old("a"), 0x7CE65AE6u);
}

TEST(Duree, Units) {
  // 1.5 / 24 is an hour and a half in days; at 1440 units a day that makes 90 minutes.
  EXPECT_EQ(ArrondirDureeSaisie(1.5 / 24, 1440), 90);
  TypeDuree d;
  // The divisor comes before the dividend: 720 / 1440 = 0.5.
  DiviserEntierReel(d, 1440, 720);
  EXPECT_DOUBLE_EQ(d, 0.5);
}

TEST(Domaine, TextFormAndOrder) {
  TypeDomaine d;
  EXPECT_EQ(d.ToString(), "[]");
  // Neighbouring values fold into ranges, so 1, 2, 3 prints as 1..3 while the isolated 5 stays
  // alone.
  for (int c : {1, 2, 3, 5, 8, 9, 10}) d.Inclure(c);
  EXPECT_EQ(d.ToString(), "[1..3,5,8..10]");
  TypeDomaine e;
  e.Inclure(208);
  EXPECT_EQ(e.ToString(), "[208]");
  TypeDomaine f;
  f.Valeur[0] = 1;  // extended flag alone: equal to the empty domain
  TypeDomaine vide;
  EXPECT_EQ(TComparerDomaine::GetComparateur()->Comparer(&f, &vide), 0);
  // One value against seven: the number of values does not decide the order.
  EXPECT_EQ(ComparerDomaines(&e, &d), 1);
}
