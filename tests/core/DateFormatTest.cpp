/*
 * Checks the conversions between numbers and French text for dates, times, hours and durations,
 * then the calendar arithmetic beneath them. A date is a count of days from 30/12/1899 whose
 * fraction is the time of day, which is why the tests add EncodeDate and EncodeTime. Text depends
 * on regional settings shared by the whole program, so those tests run under a fixture that
 * selects French first. The last test feeds every conversion with values outside the range of
 * dates.
 */
#include "core/DateFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Times.h"

namespace {
class DatesFr : public ::testing::Test {
 protected:
  void SetUp() override { DefinirLocaleRegionale("fr-FR"); }
  // Drops the French setting after each test so that it does not leak into tests that expect no
  // particular locale.
  void TearDown() override { DefinirLocaleRegionale(""); }
};
}  // namespace

TEST_F(DatesFr, RegionalSettings) {
  const auto& p = ParametresRegionaux();
  EXPECT_EQ(p.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(p.DateSeparator, '/');
  EXPECT_EQ(p.DecimalSeparator, ',');
}

TEST_F(DatesFr, HoursAndCentihours) {
  struct Cas {
    int32_t Valeur;
    bool Centiemes, Separateur;
    const char* Attendu;
  } cas[] = {{150, false, true, "1h30"}, {150, true, true, "1,50"}, {150, false, false, "130"}, {-25, false, true, "-0h15"},
             {0, false, true, "0h00"},   {99, false, true, "0h59"},  {100, false, true, "1h00"}};
  // Values are hundredths of an hour: 150 is 1.5 hours, so 1h30. Minutes are cut, not rounded (99
  // is 59.4 minutes and gives 0h59), and the sign survives a zero hour, as in -0h15.
  for (const auto& c : cas) EXPECT_EQ(TCustomTime::HeureEnChaine(c.Valeur, c.Centiemes, c.Separateur), c.Attendu) << c.Valeur;
  EXPECT_EQ(TCustomTime::CentihourToString(100), "1,00");
  // The flag drops trailing zeros of the decimals, and the comma too when nothing follows it.
  EXPECT_EQ(TCustomTime::CentihourToString(100, true), "1");
  EXPECT_EQ(TCustomTime::CentihourToString(5, true), "0,05");
  EXPECT_EQ(TCustomTime::CentihourToString(150, true), "1,5");
  EXPECT_EQ(TCustomTime::CentihourToString(125, true), "1,25");
  EXPECT_EQ(TCustomTime::MinuteToString(90), "1h30");
  EXPECT_EQ(TCustomTime::MinuteToString(-5), "-0h05");
  EXPECT_EQ(TCustomTime::MinuteToString(-60), "-1h00");
  // 6000000 / 60 = 100000 hours; the flag groups the thousands.
  EXPECT_EQ(TCustomTime::MinuteToString(6000000, true), "100 000h00");
  // Rounds to the nearest hundredth, alike on both sides of zero: 1 minute is 1.67 and gives 2, 59
  // minutes are 98.33 and give 98.
  for (auto [m, c] : {std::pair{90, 150}, {1, 2}, {-1, -2}, {59, 98}}) EXPECT_EQ(TCustomTime::MinuteToCentihour(m), c);
  EXPECT_EQ(TCustomTime::EntierAvecSeparateurMilliers(1000), "1 000");
  // The group after the separator keeps its zeros; without padding, 1005 would read as 1 5.
  EXPECT_EQ(TCustomTime::EntierAvecSeparateurMilliers(1005), "1 005");
  EXPECT_EQ(TCustomTime::EntierAvecSeparateurMilliers(999), "999");
  EXPECT_EQ(TCustomTime::FormatHeure(EncodeTime(9, 5, 0)), "09h05");
}

TEST_F(DatesFr, TypedDates) {
  uint16_t a, m, j;
  ASSERT_TRUE(ChaineVersDate("12/5", a, m, j));
  EXPECT_EQ(j, 12);
  EXPECT_EQ(m, 5);
  // Year 0 tells the caller that no year was typed.
  EXPECT_EQ(a, 0);
  // A day of 0 is refused, but a day or month that is too large is brought down to the maximum:
  // 45/13 becomes 31/12.
  EXPECT_FALSE(ChaineVersDate("0/5/2024", a, m, j));
  ASSERT_TRUE(ChaineVersDate("45/13/2024", a, m, j));
  EXPECT_EQ(j, 31);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(a, 2024);
}

TEST_F(DatesFr, MasksAndTexts) {
  std::string f, masque, vide;
  CalculerMasquesDate(f, masque, vide);
  EXPECT_EQ(f, "dd/mm/yyyy");
  EXPECT_EQ(masque, "!90\\/90\\/0000;1;0");
  EXPECT_EQ(vide, "00/00/0000");
  TDateTime d = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9);
  // Without options neither the year nor the time appears, though d holds both.
  EXPECT_EQ(FormaterDateHeure(d, 0), "05/03");
  EXPECT_EQ(FormaterDateHeure(d, dfAnnee2Digits), "05/03/24");
  EXPECT_EQ(FormaterDateHeure(d, dfAnnee4Digits | dfPrefixeNomJourLong), "mardi 05/03/2024");
  EXPECT_EQ(FormaterDateHeure(d, dfAnnee4Digits | dfAvecSecondes), "05/03/2024 à 14:07:09");
  TDateTime fin = EncodeDate(2024, 3, 5) + EncodeTime(16, 30, 0);
  EXPECT_EQ(FormaterIntervalleDates(d, fin, dfAnnee4Digits | dfAvecHeures), "05/03/2024 de 14:07 à 16:30");
  // Adding 1 moves the end to the next day, so both dates are written; on a single day, as above,
  // the date is given once.
  EXPECT_EQ(FormaterIntervalleDates(d, fin + 1, dfAnnee4Digits), "du 05/03/2024 au 06/03/2024");
  // Days are folded into hours: 1.5 days give 36h, and one day plus 2:05:07 gives 26h.
  EXPECT_EQ(DureeEnChaine(1.5, 0), "36h00");
  EXPECT_EQ(DureeEnChaine(1 + EncodeTime(2, 5, 7), dfAvecSecondes), "26h05mn07s");
}

TEST(DateHeure, CalendarArithmetic) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(2001, 11, 5), 37200.0);
  int a, m, j;
  DecodeDate(37200.75, a, m, j);
  // Packs the three parts into one number, so a single comparison checks them all. The .75 (18:00)
  // must not shift the day.
  EXPECT_EQ(a * 10000 + m * 100 + j, 20011105);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);  // a Tuesday
}

// A value that is no date (a settings file, a list cell or a peer may hold one) never overflows a
// conversion: it shows nothing, and decodes as the nearest end of the range of dates.
TEST_F(DatesFr, ValuesThatAreNoDateShowNothing) {
  const double infini = std::numeric_limits<double>::infinity();
  for (double v : {std::nan(""), infini, -infini, 1e300, -1e300, DateHeureMax + 1, DateHeureMin - 1}) {
    EXPECT_FALSE(EstDateHeureValide(v)) << v;
    EXPECT_EQ(FormatDateTime("dddd dd/mm/yyyy hh:nn:ss", v), "") << v;
    EXPECT_EQ(FormaterDateHeure(v, dfAvecHeures | dfPrefixeNomJour), "") << v;
    EXPECT_EQ(FormaterHeure(v, dfAvecSecondes), "") << v;
    EXPECT_EQ(FormaterIntervalleDates(v, v, dfAvecHeures), "") << v;
    // An interval whose end is no date falls back to its start alone.
    EXPECT_EQ(FormaterIntervalleDates(37200.5, v, 0), FormaterDateHeure(37200.5, 0)) << v;
    // Written as a negation so that NaN enters too, since any comparison with NaN is false. The
    // two values just beyond the limits are skipped: they are no dates but still usable durations.
    if (!(std::fabs(v) < 1e100)) {
      EXPECT_EQ(DureeEnChaine(v, dfAvecSecondes), "") << v;
    }
    // The starting values lie outside the accepted ranges (except the year, which is not checked),
    // so an output left unwritten fails the test.
    int a = 0, m = 0, j = 0, h = -1, mi = -1, s = -1, ms = -1;
    DecodeDate(v, a, m, j);
    DecodeTime(v, h, mi, s, ms);
    EXPECT_TRUE(m >= 1 && m <= 12 && j >= 1 && j <= 31) << v;
    EXPECT_TRUE(h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000) << v;
    const int jour = DayOfWeek(v);
    EXPECT_TRUE(jour >= 1 && jour <= 7) << v;
  }
  int a, m, j;
  DecodeDate(1e300, a, m, j);
  // 31/12/9999 is the upper end; 10101 below is 1 January of year 1, the lower end.
  EXPECT_EQ(a * 10000 + m * 100 + j, 99991231);
  DecodeDate(-infini, a, m, j);
  EXPECT_EQ(a * 10000 + m * 100 + j, 10101);
  EXPECT_TRUE(EstDateHeureValide(DateHeureMax));
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", DateHeureMax), "31/12/9999");
}
