// Date-time intervals and the order of arrays of them.
#include <gtest/gtest.h>

#include "inputs/Type_IntervalDateTime.h"

namespace {

// Checks containment and ordering of date-time intervals, then the ordering of arrays of them. The
// helper takes each bound as day, month, year and reorders it for EncodeDate. The interval tests
// build on it directly, and the array tests feed its results to a comparer object whose result of
// -1, 0 or 1 gives the order.
TypeIntervalDateTime I(int AJ1, int AM1, int AA1, int AJ2, int AM2, int AA2) {
  TypeIntervalDateTime r;
  r.Definir(EncodeDate(AA1, AM1, AJ1), EncodeDate(AA2, AM2, AJ2));
  return r;
}

TEST(IntervalDateTime, ContenanceDatesEtIntervalles) {
  TypeIntervalDateTime janvier = I(1, 1, 2024, 31, 1, 2024);
  EXPECT_TRUE(janvier.Contient(I(10, 1, 2024, 31, 1, 2024)));
  EXPECT_FALSE(janvier.Contient(I(31, 12, 2023, 10, 1, 2024)));
  EXPECT_TRUE(janvier.ContientDate(EncodeDate(2024, 1, 31)));
  // The end bound is midnight at the start of the 31st, so noon that day, half a day later, is
  // already outside.
  EXPECT_FALSE(janvier.ContientDate(EncodeDate(2024, 1, 31) + 0.5));
  // Bounds within the same millisecond.
  TypeIntervalDateTime proche = janvier;
  proche.DateDebut += 0.0001 / 86'400'000.0;
  EXPECT_TRUE(janvier.Contient(proche));
  EXPECT_TRUE(proche.Contient(janvier));
}

TEST(IntervalDateTime, OrdreParDebutPuisFin) {
  EXPECT_EQ(I(1, 1, 2024, 2, 1, 2024).Comparer(I(1, 1, 2024, 2, 1, 2024)), 0);
  EXPECT_EQ(I(1, 1, 2024, 2, 1, 2024).Comparer(I(1, 1, 2024, 3, 1, 2024)), -1);
  EXPECT_EQ(I(2, 1, 2024, 2, 1, 2024).Comparer(I(1, 1, 2024, 3, 1, 2024)), 1);
  EXPECT_TRUE(I(1, 1, 2024, 2, 1, 2024).EstAvant(I(1, 1, 2024, 3, 1, 2024)));
}

TEST(IntervalDateTime, TableauxVidesEnDernierEtLongueurCommune) {
  TCompareIntervalDateTimeDynArray c;
  TIntervalDatetimeDynArray un{I(1, 1, 2024, 2, 1, 2024)};
  TIntervalDatetimeDynArray deux{I(5, 1, 2024, 6, 1, 2024), I(1, 1, 2024, 2, 1, 2024)};
  // The empty array ranks as the greater one on either side, and two empty ones tie.
  EXPECT_EQ(c.Compare({}, un), 1);
  EXPECT_EQ(c.Compare(un, {}), -1);
  EXPECT_EQ(c.Compare({}, {}), 0);
  // Once sorted, deux starts with 1 to 2 January, equal to the single element of un.
  EXPECT_EQ(c.Compare(un, deux), 0);  // the reordered copies agree on the shorter length
  EXPECT_EQ(deux.front().DateDebut, EncodeDate(2024, 1, 5));  // the arrays passed in are not changed
  TIntervalDatetimeDynArray tard{I(3, 1, 2024, 4, 1, 2024)};
  EXPECT_EQ(c.Compare(un, tard), -1);
  // The constructor's true reverses the order, so the -1 above becomes 1.
  EXPECT_EQ(TCompareIntervalDateTimeDynArray(true).Compare(un, tard), 1);
  EXPECT_EQ(TComparerObjetsParRefs<TIntervalDatetimeDynArray>::Default()(tard, un), 1);
}

}  // namespace
