#pragma once
// The two epochs of the program's dates: the process clock's HeureSystemeMs counts milliseconds
// from 1601-01-01 (UTC), the C library's time_t (localtime_r, gmtime_r, timegm) and the wire's
// Unix times from 1970-01-01.

#include <cstdint>

#include "platform/thread/Horloge.h"

// Milliseconds from 1601-01-01 to 1970-01-01.
inline constexpr int64_t Ecart1601A1970Ms = 11'644'473'600'000;

// The current clock's wall-clock time in milliseconds since 1970-01-01 00:00:00 UTC.
[[nodiscard]] inline int64_t HeureUnixMs() { return HorlogeCourante().HeureSystemeMs() - Ecart1601A1970Ms; }
