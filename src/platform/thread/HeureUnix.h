#pragma once
// The two epochs of the program's dates: the process clock's HeureSystemeMs counts milliseconds
// from 1601-01-01 (UTC), the C library's time_t (localtime_r, gmtime_r, timegm) and the wire's
// Unix times from 1970-01-01. Every conversion between the two goes through these functions.

#include <cstdint>
#include <ctime>

#include "platform/thread/Horloge.h"

// Milliseconds from 1601-01-01 to 1970-01-01.
inline constexpr int64_t Ecart1601A1970Ms = 11'644'473'600'000;

// Milliseconds since 1970 of a time in milliseconds since 1601, and back.
[[nodiscard]] constexpr int64_t Ms1601VersUnix(int64_t AMs1601) { return AMs1601 - Ecart1601A1970Ms; }
[[nodiscard]] constexpr int64_t UnixVersMs1601(int64_t AMsUnix) { return AMsUnix + Ecart1601A1970Ms; }

// The time_t (seconds since 1970) of a time in milliseconds since 1601: the second it falls in,
// rounded down before 1970 too.
[[nodiscard]] constexpr std::time_t Ms1601VersTimeT(int64_t AMs1601) {
  const int64_t unix = Ms1601VersUnix(AMs1601);
  return static_cast<std::time_t>(unix >= 0 ? unix / 1000 : (unix - 999) / 1000);
}
// Milliseconds since 1601 of a time_t.
[[nodiscard]] constexpr int64_t TimeTVersMs1601(std::time_t ASecondes) {
  return UnixVersMs1601(static_cast<int64_t>(ASecondes) * 1000);
}

// The current clock's wall-clock time in milliseconds since 1970-01-01 00:00:00 UTC.
[[nodiscard]] inline int64_t HeureUnixMs() { return Ms1601VersUnix(HorlogeCourante().HeureSystemeMs()); }
