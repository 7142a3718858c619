#pragma once
// The day the calendar tests see: Friday 15 March 2024 at noon, in UTC, with French regional
// settings; everything is put back at the end.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/DateHeure.h"
#include "RegionFrancaise.h"
#include "platform/thread/Horloge.h"

inline TDateTime D(int AJour, int AMois, int AAnnee) { return EncodeDate(AAnnee, AMois, AJour); }

struct TJourFixe {
  // Milliseconds since 1601.
  static constexpr int64_t MidiLe15Mars2024 = (1'710'504'000LL + 11'644'473'600LL) * 1000;

  explicit TJourFixe(int64_t ATick = 1'000'000) : Horloge(ATick, MidiLe15Mars2024) {
    if (const char* tz = std::getenv("TZ")) Tz = tz;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~TJourFixe() {
    if (Tz) setenv("TZ", Tz->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  TJourFixe(const TJourFixe&) = delete;
  TJourFixe& operator=(const TJourFixe&) = delete;

  std::optional<std::string> Tz;
  TRegionFrancaise Region;
  THorlogeVirtuelle Horloge;
  THorlogeInstallee Installee{Horloge};
};
