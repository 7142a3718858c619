/*
 * Converts between tick counts, milliseconds since 1601 and dates, the latter as TDateTime,
 * calendar fields or ISO text. The milliseconds since 1601, in UTC, are the hub through which the
 * other forms reach each other. Tick counts are tied to them by the present gap between two
 * clocks, so one tick can give another date once the system clock has been changed. Local time
 * enters only in the TDateTime conversions, when AUtc is false; the ISO and calendar forms are
 * UTC.
 */
#include "core/VrTickCount.h"

#include <cerrno>
#include <cmath>
#include <ctime>

#include "core/ExceptionSysteme.h"
#include "platform/rtl/Calendrier.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/Utf16.h"
#include "platform/thread/Horloge.h"
#include "platform/thread/HeureUnix.h"

namespace {

constexpr int64_t MsParJour = 86'400'000;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t JoursDe1601A1970 = 134'774;
constexpr int64_t MsDe1601A1970 = Ecart1601A1970Ms;
// Ties the day count to the shared constant, so that neither can be changed alone.
static_assert(JoursDe1601A1970 * MsParJour == Ecart1601A1970Ms);
// The largest file time, in milliseconds (year 30828).
constexpr int64_t MsMax = INT64_MAX / 10'000;

// Rounds down where C++ rounds toward zero: -1 by 1000 gives -1, not 0. Instants before 1970 need
// this to keep their remainders from going negative.
int64_t DivPlancher(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Offset of local time from UTC, in seconds, at the given UTC instant (seconds since 1970).
int64_t DecalageLocal(int64_t ASecondesUnix) {
  time_t t = static_cast<time_t>(ASecondesUnix);
  tm local{};
  // tm_gmtoff is in seconds, positive east of UTC; a failed conversion counts as no offset.
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

// UTC milliseconds (since 1601) of a local wall-clock time given in milliseconds since 1601.
int64_t LocalVersUtc(int64_t ALocalMs) {
  int64_t unixLocal = ALocalMs - MsDe1601A1970;
  int64_t secondes = DivPlancher(unixLocal, 1000);
  // mktime works in whole seconds, so the milliseconds are set aside and added back at the end.
  // For -1 ms, secondes is -1 and reste is 999.
  int64_t reste = unixLocal - secondes * 1000;
  int64_t jours = DivPlancher(secondes, 86400);
  int64_t dansJour = secondes - jours * 86400;
  int64_t y;
  unsigned m, d;
  CivilDepuisJours(jours, y, m, d);
  tm t{};
  t.tm_year = static_cast<int>(y - 1900);
  t.tm_mon = static_cast<int>(m) - 1;
  t.tm_mday = static_cast<int>(d);
  t.tm_hour = static_cast<int>(dansJour / 3600);
  t.tm_min = static_cast<int>(dansJour / 60 % 60);
  t.tm_sec = static_cast<int>(dansJour % 60);
  // A negative value lets mktime decide whether summer time applies at that moment.
  t.tm_isdst = -1;
  time_t utc = mktime(&t);
  // mktime returns -1 on failure, but also for the last second before 1970. Both cases come here,
  // where the offset is looked up as if the local seconds were UTC.
  if (utc == static_cast<time_t>(-1)) return ALocalMs - DecalageLocal(secondes) * 1000;
  return static_cast<int64_t>(utc) * 1000 + reste + MsDe1601A1970;
}

// Accepts one leading sign, then digits only; an empty field or a sign alone raises EConvertError.
int LireEntier(const std::u16string& ATexte, size_t ADebut, size_t ALongueur) {
  std::u16string partie = ATexte.substr(ADebut, ALongueur);
  size_t i = 0;
  bool negatif = false;
  if (i < partie.size() && (partie[i] == u'-' || partie[i] == u'+')) negatif = partie[i++] == u'-';
  if (i == partie.size()) throw EConvertError(FormatRes(SysConst_RS_SInvalidInteger, {DepuisUtf16(partie)}));
  int valeur = 0;
  for (; i < partie.size(); ++i) {
    if (partie[i] < u'0' || partie[i] > u'9')
      throw EConvertError(FormatRes(SysConst_RS_SInvalidInteger, {DepuisUtf16(partie)}));
    // The fields read here have at most four characters, so valeur stays far below the limit of an
    // int.
    valeur = valeur * 10 + (partie[i] - u'0');
  }
  return negatif ? -valeur : valeur;
}

}  // namespace

int64_t TickCountMs() { return HorlogeCourante().TickCountMs(); }

int64_t HeureSystemeMs() { return HorlogeCourante().HeureSystemeMs(); }

// The gap between the two clocks is the system time at tick 0. When the counter stands at 5000,
// tick 4000 gives the instant one second ago.
int64_t TickCountVersHeureSysteme(int64_t ATick) { return ATick + HeureSystemeMs() - TickCountMs(); }

int64_t HeureSystemeVersTickCount(int64_t AHeureSysteme) { return AHeureSysteme - HeureSystemeMs() + TickCountMs(); }

TDateTime MillisecondesVersDateHeure(int64_t AMillisecondes, bool AUtc) {
  int64_t m = AMillisecondes;
  // The offset is the one in force at the instant converted, not today's, so a summer date gets
  // the summer offset even in winter.
  if (!AUtc) m += DecalageLocal(DivPlancher(m - MsDe1601A1970, 1000)) * 1000;
  // DateHeure1601 moves the origin to that of TDateTime, which counts in days: 43,200,000 ms add
  // 0.5.
  return static_cast<double>(m) / static_cast<double>(MsParJour) + DateHeure1601;
}

int64_t DateHeureVersMillisecondes(TDateTime ADateHeure, bool AUtc) {
  // A fraction of a day is seldom exact in a double, so rounding to the nearest millisecond avoids
  // losing one by truncation.
  int64_t m = static_cast<int64_t>(std::nearbyint((ADateHeure - DateHeure1601) * static_cast<double>(MsParJour)));
  if (!AUtc) m = LocalVersUtc(m);
  return m;
}

// File times count units of 100 ns, 10,000 to the millisecond; the remainder is dropped.
int64_t FileTimeVersMillisecondes(uint64_t AFileTime) { return static_cast<int64_t>(AFileTime / 10'000); }

TSystemTime MillisecondesVersSystemTime(int64_t AMillisecondes) {
  // Refusing negative values also keeps the division and remainder below from giving negative
  // parts.
  if (AMillisecondes < 0 || AMillisecondes > MsMax)
    throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, EINVAL, "FileTimeToSystemTime");
  int64_t jours = AMillisecondes / MsParJour;
  int64_t dansJour = AMillisecondes % MsParJour;
  int64_t y;
  unsigned m, d;
  // CivilDepuisJours counts from 1970, so the days since 1601 are shifted first.
  CivilDepuisJours(jours - JoursDe1601A1970, y, m, d);
  TSystemTime st;
  st.wYear = static_cast<uint16_t>(y);
  st.wMonth = static_cast<uint16_t>(m);
  st.wDay = static_cast<uint16_t>(d);
  // 1601-01-01 was a Monday.
  st.wDayOfWeek = static_cast<uint16_t>((jours + 1) % 7);
  st.wHour = static_cast<uint16_t>(dansJour / 3'600'000);
  st.wMinute = static_cast<uint16_t>(dansJour / 60'000 % 60);
  st.wSecond = static_cast<uint16_t>(dansJour / 1000 % 60);
  st.wMilliseconds = static_cast<uint16_t>(dansJour % 1000);
  return st;
}

int64_t SystemTimeVersMillisecondes(const TSystemTime& ASystemTime) {
  const TSystemTime& s = ASystemTime;
  // The month is tested before the day, because JoursDuMois must receive a valid one. wDayOfWeek
  // takes no part in the conversion.
  if (s.wYear < 1601 || s.wYear > 30827 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 ||
      s.wDay > JoursDuMois(s.wYear, s.wMonth) || s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59 ||
      s.wMilliseconds > 999)
    throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, EINVAL, "SystemTimeToFileTime");
  int64_t jours = JoursDepuisCivil(s.wYear, s.wMonth, s.wDay) + JoursDe1601A1970;
  return jours * MsParJour + s.wHour * 3'600'000LL + s.wMinute * 60'000LL + s.wSecond * 1000LL + s.wMilliseconds;
}

std::string MillisecondesVersTexteIso(int64_t AMillisecondes) {
  TSystemTime s = MillisecondesVersSystemTime(AMillisecondes);
  return Format("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ",
                {s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute, s.wSecond, s.wMilliseconds});
}

int64_t TexteIsoVersMillisecondes(const std::string& ATexte) {
  const std::u16string s = VersUtf16(ATexte);
  // The length is tested first, so that the fixed positions can then be read.
  // "1601-01-01T00:00:00.000Z" fits and gives 0.
  if (s.size() != 24 || s[4] != u'-' || s[7] != u'-' || s[10] != u'T' || s[13] != u':' || s[16] != u':' ||
      s[19] != u'.' || s[23] != u'Z')
    throw Exception(FormatRes(SysConst_RS_SInvalidDateTime, {ATexte}));
  auto champ = [&](size_t ADebut, size_t ALongueur) {
    // A negative field wraps to a large value, -5 to 65531, which the range checks of
    // SystemTimeVersMillisecondes then refuse.
    return static_cast<uint16_t>(LireEntier(s, ADebut, ALongueur));
  };
  TSystemTime st;
  st.wYear = champ(0, 4);
  st.wMonth = champ(5, 2);
  st.wDay = champ(8, 2);
  st.wHour = champ(11, 2);
  st.wMinute = champ(14, 2);
  st.wSecond = champ(17, 2);
  st.wMilliseconds = champ(20, 3);
  return SystemTimeVersMillisecondes(st);
}

int64_t DateHeureVersTickCount(TDateTime ADateHeure, bool AUtc) {
  return HeureSystemeVersTickCount(DateHeureVersMillisecondes(ADateHeure, AUtc));
}

std::string TickCountVersTexteIso(int64_t ATick) { return MillisecondesVersTexteIso(TickCountVersHeureSysteme(ATick)); }

// The text gives a UTC instant, which is then placed on the tick scale by the clocks as they stand
// now; an instant before tick 0 gives a negative count.
int64_t TexteIsoVersTickCount(const std::string& ATexte) {
  return HeureSystemeVersTickCount(TexteIsoVersMillisecondes(ATexte));
}

uint32_t DelaiAttenteWin32(int64_t ADelai) {
  // Zero or less means a wait without end, unlike a Win32 wait, where 0 returns at once.
  if (ADelai < 1) return INFINITE;
  return static_cast<uint32_t>(ADelai & 0xFFFFFFFF);
}
