/*
 * Checks the data side of the charts without a window: axis graduations, plane geometry, and the
 * values and series that hold the plotted numbers. The graduation cases run from a table through
 * one parameterised test, which feeds the data into a series and compares the bounds and steps
 * that come back. The series tests fix who owns what: an owning series numbers its values and
 * points them back to itself, while a non-owning one leaves them untouched.
 */
#include "charts/VrGraphObjects.h"

#include <gtest/gtest.h>

#include <limits>

#include "VerificationsTest.h"
#include "platform/rtl/Format.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// One row of the graduation table: the data, the bounds passed in, then the expected result. When
// Resultat is false, Valeurs is empty and the expected bounds repeat the ones passed in.
struct TCasGraduation {
  const char* Nom;
  std::vector<double> Donnees;
  double Min, Max;
  int NbMin;
  bool Ajuster;
  bool Resultat;
  std::vector<double> Valeurs;
  double MinAttendu, MaxAttendu;
};

// Lets googletest print the case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& O, const TCasGraduation& C) { return O << C.Nom; }

class Graduations : public ::testing::TestWithParam<TCasGraduation> {};

TEST_P(Graduations, PasEtValeurs) {
  const auto& c = GetParam();
  TSeries series(true);
  auto* s = new TSerie(true);
  series.Add(s);
  for (double v : c.Donnees) s->AddValue("", v);
  double mn = c.Min, mx = c.Max;
  // Starts with a stray 99, so a refused case passes only if the function empties the vector
  // rather than leaving it alone.
  std::vector<double> valeurs{99};
  ASSERT_EQ(CalculerGraduations(&series, mn, mx, valeurs, c.NbMin, c.Ajuster), c.Resultat);
  ASSERT_EQ(valeurs.size(), c.Valeurs.size());
  // Exact equality comes first because Inf - Inf is NaN and would fail a difference test. After it
  // the tolerance is relative, but never tighter than 1E-9, which is still a thousandth of the
  // 1e-6 step in the smallest case.
  auto proche = [](double a, double b) { return a == b || std::fabs(a - b) <= 1E-9 * std::max({1.0, std::fabs(a), std::fabs(b)}) ||
                                                std::fabs(a - b) <= 1E-18; };
  for (size_t i = 0; i < valeurs.size(); ++i)
    EXPECT_TRUE(proche(valeurs[i], c.Valeurs[i])) << i << ": " << valeurs[i] << " != " << c.Valeurs[i];
  // NaN compares unequal to everything, itself included, so proche could not accept it; for such a
  // case the lower bound alone is checked.
  if (std::isnan(c.MinAttendu)) {
    EXPECT_TRUE(std::isnan(mn));
  } else {
    EXPECT_TRUE(proche(mn, c.MinAttendu)) << mn;
    EXPECT_TRUE(proche(mx, c.MaxAttendu)) << mx;
  }
}

// With adjusting on, the bounds move out to whole steps: -7..13 with a step of 5 becomes -10..15.
// Whole-number data never get a fractional step, so 1..3 yields three graduations although five
// are asked for. Refused ranges are empty, reversed, not finite, or unusable in double arithmetic:
// 1.7e308 minus -1.7e308 overflows to infinity, and near 1e20 neighbouring doubles lie 16384
// apart, so no value fits between the two bounds of the last case.
INSTANTIATE_TEST_SUITE_P(
    Plages, Graduations,
    ::testing::Values(
        TCasGraduation{"EntiersAjustes", {3, 7, 12}, 3, 12, 5, true, true, {2, 4, 6, 8, 10, 12}, 2, 12},
        TCasGraduation{"UnitFractionnaireSansAjuster", {0.5}, 0, 1, 5, false, true, {0, 0.25, 0.5, 0.75, 1}, 0, 1},
        TCasGraduation{"Minuscule", {1.5e-6}, 1e-6, 5e-6, 5, true, true, {1e-6, 2e-6, 3e-6, 4e-6, 5e-6}, 1e-6, 5e-6},
        TCasGraduation{"Enorme", {0, 3e9}, 0, 3e9, 5, true, true, {0, 5e8, 1e9, 1.5e9, 2e9, 2.5e9, 3e9}, 0, 3e9},
        TCasGraduation{"Negatifs", {-50, -10}, -50, -10, 5, true, true, {-50, -40, -30, -20, -10}, -50, -10},
        TCasGraduation{"SignesMelanges", {-7, 13}, -7, 13, 5, true, true, {-10, -5, 0, 5, 10, 15}, -10, 15},
        TCasGraduation{"ToutesEgalesElargies", {5, 5, 5}, 4.5, 5.5, 5, true, true, {4, 5, 6}, 4, 6},
        TCasGraduation{"EntiersPasFractionnaireDevientUn", {1, 3}, 1, 3, 5, true, true, {1, 2, 3}, 1, 3},
        TCasGraduation{"ValeurUnique", {4}, 4, 4, 5, true, false, {}, 4, 4},
        TCasGraduation{"PlageInversee", {}, 5, 1, 5, true, false, {}, 5, 1},
        TCasGraduation{"MinNaN", {}, NaN, 1, 5, true, false, {}, NaN, NaN},
        TCasGraduation{"MaxInfini", {}, 0, Inf, 5, true, false, {}, 0, Inf},
        TCasGraduation{"MinMoinsInfini", {}, -Inf, 0, 5, true, false, {}, -Inf, 0},
        TCasGraduation{"EtendueDebordante", {}, -1.7e308, 1.7e308, 5, true, false, {}, -1.7e308, 1.7e308},
        TCasGraduation{"TropEtroitePourSaGrandeur", {0.5}, 1e20, 1e20 + 16384, 5, true, false, {}, 1e20, 1e20 + 16384}),
    testsolvard::NomDuCas());

TEST(Geometrie2D, EquationEtAbscisseDUneDroite) {
  TDroite2D d;
  d.ConstructFrom2Point(TPoint2D(0, 0), TPoint2D(2, 4));
  double a = 0, b = 0, c = 0, x = 0;
  ASSERT_TRUE(d.GetEquationForme(a, b, c));
  // The form is a*x + b*y + c = 0, with a = 4 from the rise and b = -2 from the negated run. At y
  // = 2 that gives 4x = 4, so x = 1.
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 0);
  ASSERT_TRUE(d.CalcXFromY(2, x));
  EXPECT_EQ(x, 1);
  TDroite2D horizontale;
  horizontale.ConstructFrom2Point(TPoint2D(0, 1), TPoint2D(5, 1));
  // On a horizontal line a is 0: no single x answers to y, so the call reports failure.
  EXPECT_FALSE(horizontale.CalcXFromY(1, x));
  TDroite2D nulle;
  EXPECT_FALSE(nulle.GetEquationForme(a, b, c));
}

TEST(PointDansPolygone, PairImpairAvecSommetsEtPolygonesDegeneres) {
  const std::vector<TPoint> carre{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(PointDansPolygone(5, 5, carre));
  EXPECT_FALSE(PointDansPolygone(15, 5, carre));
  EXPECT_FALSE(PointDansPolygone(5, 5, {}));
  const std::vector<TPoint> segment{{0, 0}, {10, 10}};
  // Two points enclose no area, so nothing is inside, not even a point level with the middle of
  // the segment.
  EXPECT_FALSE(PointDansPolygone(2, 5, segment));
  // A vertex at the point's ordinate and right of it counts once for each of its two edges.
  const std::vector<TPoint> losange{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
  EXPECT_TRUE(PointDansPolygone(5, 4, losange));
  EXPECT_FALSE(PointDansPolygone(5, 5, losange));
  EXPECT_FALSE(PointDansPolygone(12, 4, losange));
}

TEST(GraphValue, TexteDeLaValeur) {
  TGraphValue v;
  v.ValDouble = 3;
  EXPECT_EQ(v.ValDoubleToString(), "3");
  v.ValDouble = 2.5;
  // The expected text goes through Format as well, so the test does not fix the decimal separator
  // itself.
  EXPECT_EQ(v.ValDoubleToString(), Format("%.2f", {2.5}));
  v.ValDouble = NaN;
  EXPECT_EQ(v.ValDoubleToString(), "");
  v.ValDouble = 3;
  v.ValDoubleBackup = 7;
  // A backup value takes the place of the current one in the text, except when the current one is
  // 0, as the next check shows with the backup still at 7.
  EXPECT_EQ(v.ValDoubleToString(), "7");
  v.ValDouble = 0;
  EXPECT_EQ(v.ValDoubleToString(), "0");
}

TEST(GraphValue, UneBarrePlateGranditDeLaHauteurDuDoubleClicDuCoteOppose) {
  TGraphValue v;
  v.ValRect = Rect(10, 100, 20, 102);
  v.ValDouble = 5;
  // The bar is 2 pixels high, too thin to hit. A positive value grows upwards and a negative one
  // downwards, the other edge staying put; at 50 pixels the rectangle is returned as it is.
  EXPECT_EQ(v.ValRectMin(), Rect(10, 100 - KHauteurDoubleClic, 20, 102));
  v.ValDouble = -5;
  EXPECT_EQ(v.ValRectMin(), Rect(10, 100, 20, 102 + KHauteurDoubleClic));
  v.ValRect = Rect(10, 100, 20, 150);
  EXPECT_EQ(v.ValRectMin(), v.ValRect);
}

TEST(GraphValue, AssignCopieCeQuiSeCopieEtLaisseLeReste) {
  TGraphValue a, b;
  a.ValName = "x";
  a.ValDouble = 4;
  a.ValRect = Rect(1, 2, 3, 4);
  a.ValPerCent = 12;
  a.AssignValuesVector(3, 4);
  b.Assign(a);
  EXPECT_EQ(b.ValName, "x");
  EXPECT_EQ(b.ValDouble, 4);
  EXPECT_EQ(b.VecCenter.X(), 3);
  // The rectangle and the percentage are results of drawing and totalling, so the copy keeps its
  // defaults until it gets its own.
  EXPECT_EQ(b.ValRect, TRect{});
  EXPECT_EQ(b.ValPerCent, 0);
  EXPECT_EQ(b.ValColor, clNone);
}

TEST(Series, ComparateurTolerantPuisNomSansCasseEtNaNCommeZero) {
  TSerie s(true, TValueComparer::Compare);
  s.AddValue("b", 1.0 + 1E-14);
  s.AddValue("A", 1.0);
  s.AddValue("z", NaN);
  s.AddValue("m", -1);
  s.Sort();
  ASSERT_TRUE(s.Sorted());
  EXPECT_EQ(s[0]->ValName, "m");
  // NaN sorts as zero, between -1 and the two values near 1.
  EXPECT_EQ(s[1]->ValName, "z");
  EXPECT_EQ(s[2]->ValName, "A");
  EXPECT_EQ(s[3]->ValName, "b");
  s.AddValue("n", 0);
  // Adding a value drops the sorted state, so a caller has to sort again before relying on the
  // order.
  EXPECT_FALSE(s.Sorted());
}

TEST(Series, UneSerieProprietaireNumeroteSesValeursUneAutreNon) {
  TSerie proprietaire(true);
  TGraphValue* v = proprietaire.AddValue("a", 1);
  EXPECT_EQ(v->ValId, 0);
  EXPECT_EQ(v->ValSerie, &proprietaire);
  TSerie vue(false);
  vue.Add(v);
  EXPECT_EQ(v->ValSerie, &proprietaire);
  auto* libre = new TGraphValue;
  TSerie vue2(false);
  vue2.Add(libre);
  EXPECT_EQ(libre->ValId, -1);
  EXPECT_EQ(libre->ValSerie, nullptr);
  // Neither view owns its values, so this one is freed by hand.
  delete libre;
}

TEST(Series, AssignCopieLesValeursQuiAppartiennentALaCopie) {
  TSeries source(true);
  auto* s = new TSerie(true);
  s->SerieName = "S";
  s->AddValue("a", 1);
  s->AddValue("b", 2);
  source.Add(s);
  source.Add(new TSerie(true));
  TSeries copie(false);
  copie.Assign(source);
  ASSERT_EQ(copie.Count(), 2);
  EXPECT_EQ(copie[1]->SerieId, 1);
  ASSERT_EQ(copie[0]->Count(), 2);
  EXPECT_EQ(copie[0]->SerieName, "S");
  EXPECT_EQ((*copie[0])[1]->ValSerie, copie[0]);
  EXPECT_EQ((*copie[0])[1]->ValId, 1);
  EXPECT_NE((*copie[0])[1], (*s)[1]);
  // Assign made new series, but copie was built as non-owning and will not free them.
  for (TSerie* c : copie) delete c;
}

}  // namespace
