/*
 * Converts moments back and forth between tick counts, milliseconds since 1601, ISO texts, system
 * times and day-number dates, and checks that the results agree. Conversions that involve a tick
 * count depend on two clocks, so those tests first install a virtual clock with chosen readings.
 */
#include "core/VrTickCount.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"
#include "platform/thread/Horloge.h"
#include "VerificationsTest.h"

TEST(VrTickCount, DelaiAttenteWin32) {
  // Zero and negative delays both mean waiting without limit; a positive one is cut to its low 32
  // bits, so 0x100000005 gives 5.
  EXPECT_EQ(DelaiAttenteWin32(0), INFINITE);
  EXPECT_EQ(DelaiAttenteWin32(-5), INFINITE);
  EXPECT_EQ(DelaiAttenteWin32(1), 1u);
  EXPECT_EQ(DelaiAttenteWin32(0x1'0000'0005LL), 5u);
}

TEST(VrTickCount, LesConversionsEntreHorlogesLisentLesDeuxHorloges) {
  THorlogeVirtuelle h(1000, 50'000);
  THorlogeInstallee installee(h);
  // Tick 1000 and system time 50'000 are the same moment, so tick 1500, 500 ms later, is 50'500.
  EXPECT_EQ(TickCountVersHeureSysteme(1500), 50'500);
  EXPECT_EQ(HeureSystemeVersTickCount(50'500), 1500);
}

TEST(VrTickCount, TexteIso) {
  struct Cas {
    int64_t Ms;
    const char* Texte;
  } cas[] = {
      {0, "1601-01-01T00:00:00.000Z"},
      {DateHeureVersMillisecondes(25569.0, true), "1970-01-01T00:00:00.000Z"},
      {SystemTimeVersMillisecondes({2024, 2, 0, 29, 23, 59, 58, 7}), "2024-02-29T23:59:58.007Z"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(MillisecondesVersTexteIso(c.Ms), c.Texte);
    EXPECT_EQ(TexteIsoVersMillisecondes(c.Texte), c.Ms);
  }
}

TEST(VrTickCount, TickCountAllerRetourParLeTexteIso) {
  THorlogeVirtuelle h(123'456, 13'300'000'000'123LL);
  THorlogeInstallee installee(h);
  EXPECT_EQ(TexteIsoVersTickCount(TickCountVersTexteIso(123'999)), 123'999);
}

TEST(VrTickCount, UnTexteMalFormeEchoueAuTestDeForme) {
  // The space in place of the T is reported, not the impossible 30 February.
  EXPECT_LEVE(Exception, "'2024-02-30 10:00:00.000Z' ne correspond pas à une date et une heure correctes",
              TexteIsoVersMillisecondes("2024-02-30 10:00:00.000Z"));
  EXPECT_THROW(TexteIsoVersMillisecondes("2024-02-01T10:00:00.000"), Exception);
}

TEST(VrTickCount, UneDateImpossibleEchoueALaConversion) {
  EXPECT_LEVE(Exception, ::testing::HasSubstr("(SystemTimeToFileTime, 0x00000016)"),
              TexteIsoVersMillisecondes("2024-02-30T10:00:00.000Z"));
  EXPECT_THROW(TexteIsoVersMillisecondes("2024-0x-01T10:00:00.000Z"), EConvertError);
}

TEST(VrTickCount, SystemTime) {
  // The 0 given as third field is not taken as the weekday: 4 is worked out from the date.
  TSystemTime st = MillisecondesVersSystemTime(SystemTimeVersMillisecondes({2026, 12, 0, 17, 11, 3, 15, 250}));
  EXPECT_EQ(st.wYear, 2026);
  EXPECT_EQ(st.wMonth, 12);
  EXPECT_EQ(st.wDay, 17);
  EXPECT_EQ(st.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(st.wHour, 11);
  EXPECT_EQ(st.wMilliseconds, 250);
  EXPECT_THROW(MillisecondesVersSystemTime(-1), Exception);
}

TEST(VrTickCount, DateHeureUtc) {
  EXPECT_DOUBLE_EQ(MillisecondesVersDateHeure(0, true), DateHeure1601);
  EXPECT_EQ(DateHeureVersMillisecondes(DateHeure1601, true), 0);
  // FILETIME counts units of 100 ns: 129'999 / 10'000 is 12.9999, cut to 12 rather than rounded to
  // 13.
  EXPECT_EQ(FileTimeVersMillisecondes(129'999), 12);
}

TEST(VrTickCount, DateHeureLocaleAllerRetour) {
  const int64_t m = SystemTimeVersMillisecondes({2026, 7, 0, 1, 12, 0, 0, 0});
  EXPECT_EQ(DateHeureVersMillisecondes(MillisecondesVersDateHeure(m, false), false), m);
}
