#pragma once
// Milliseconds of the monotonic tick counter and of the wall clock, and their conversions.
// Tick milliseconds keep their meaning only on this machine until it restarts; system milliseconds
// count from 1601-01-01 00:00:00 UTC; a date-time counts days from 1899-12-30.
// Both clocks are read from the current clock of platform/thread/Horloge.h (virtual in tests).

#include <cstdint>
#include <string>

struct TSystemTime {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;  // 0 = Sunday
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};

using TDateTime = double;

// The date-time of 1601-01-01.
inline constexpr double DateHeure1601 = -109205.0;
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

int64_t TickCountMs();
int64_t HeureSystemeMs();
int64_t TickCountVersHeureSysteme(int64_t ATick);
int64_t HeureSystemeVersTickCount(int64_t AHeureSysteme);

TDateTime MillisecondesVersDateHeure(int64_t AMillisecondes, bool AUtc);
// Rounds to the nearest millisecond, halves to even.
int64_t DateHeureVersMillisecondes(TDateTime ADateHeure, bool AUtc);
// 100-ns units since 1601 -> milliseconds (truncated).
int64_t FileTimeVersMillisecondes(uint64_t AFileTime);
// Raise the system error naming "FileTimeToSystemTime" / "SystemTimeToFileTime" when the value or
// the record is outside what the system converts (before 1601, after 30827, impossible dates).
TSystemTime MillisecondesVersSystemTime(int64_t AMillisecondes);
int64_t SystemTimeVersMillisecondes(const TSystemTime& ASystemTime);

// "yyyy-mm-ddThh:nn:ss.zzzZ", always UTC.
std::string MillisecondesVersTexteIso(int64_t AMillisecondes);
// Raises Exception "'%s' ne correspond pas à une date et une heure correctes" for a text of the
// wrong shape, EConvertError for a non-number, the "SystemTimeToFileTime" error for an impossible date.
int64_t TexteIsoVersMillisecondes(const std::string& ATexte);

int64_t DateHeureVersTickCount(TDateTime ADateHeure, bool AUtc);
std::string TickCountVersTexteIso(int64_t ATick);
int64_t TexteIsoVersTickCount(const std::string& ATexte);

// The time-out of a system wait: INFINITE for ADelai < 1, else its low 32 bits.
uint32_t DelaiAttenteWin32(int64_t ADelai);
