/*
 * Converts between calendar fields and a TDateTime, a double counting days from 1899-12-30 with
 * the time of day as its fraction, and writes it as text from a format. The decoders first bring
 * the value into the range of dates, NaN counting as 0, so they always have a date to split.
 * FormatDateTime instead answers such values with an empty text, and uses the decoders for the
 * rest.
 */
#include "core/DateHeure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/rtl/Calendrier.h"

namespace {
void CivilDepuisJours(int64_t z, int& y, int& m, int& d) {
  int64_t annee;
  unsigned mois, jour;
  ::CivilDepuisJours(z, annee, mois, jour);
  y = static_cast<int>(annee);
  m = static_cast<int>(mois);
  d = static_cast<int>(jour);
}
constexpr int64_t CDecalage1899 = -25569;  // 1899-12-30 from 1970-01-01
std::string Deux(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}
}  // namespace

namespace {
// ADate within the range of dates (NaN: 0).
TDateTime DansLaPlage(TDateTime ADate) { return std::isnan(ADate) ? 0.0 : std::clamp(ADate, DateHeureMin, DateHeureMax); }
}  // namespace

// A NaN fails both comparisons, so it is no date.
bool EstDateHeureValide(TDateTime ADate) { return ADate >= DateHeureMin && ADate <= DateHeureMax; }

// Subtracting the negative offset moves the origin: 1970-01-01, day 0 before it, becomes 25569.
TDateTime EncodeDate(int AAnnee, int AMois, int AJour) {
  return static_cast<double>(JoursDepuisCivil(AAnnee, static_cast<unsigned>(AMois), static_cast<unsigned>(AJour)) - CDecalage1899);
}
// 06:00 gives 21600000 / 86400000 = 0.25. The fields are not checked: 24 hours give 1.0.
TDateTime EncodeTime(int AHeure, int AMinute, int ASeconde, int AMilli) {
  return (AHeure * 3600000.0 + AMinute * 60000.0 + ASeconde * 1000.0 + AMilli) / 86400000.0;
}
void DecodeDate(TDateTime ADate, int& AAnnee, int& AMois, int& AJour) {
  ADate = DansLaPlage(ADate);
  CivilDepuisJours(static_cast<int64_t>(std::floor(ADate)) + CDecalage1899, AAnnee, AMois, AJour);
}
void DecodeTime(TDateTime ADate, int& AHeure, int& AMinute, int& ASeconde, int& AMilli) {
  ADate = DansLaPlage(ADate);
  double f = std::fabs(ADate - std::trunc(ADate));
  int64_t ms = std::llround(f * 86400000.0);
  // A time less than half a millisecond before midnight rounds up to a full day. It is held at
  // 23:59:59.999, since it would otherwise read as hour 24.
  if (ms >= 86400000) ms = 86399999;
  AHeure = static_cast<int>(ms / 3600000);
  AMinute = static_cast<int>(ms / 60000 % 60);
  ASeconde = static_cast<int>(ms / 1000 % 60);
  AMilli = static_cast<int>(ms % 1000);
}
int DayOfWeek(TDateTime ADate) {
  int64_t j = static_cast<int64_t>(std::floor(DansLaPlage(ADate)));
  // 1 is Sunday and 7 Saturday. Adding 7 before the second modulo keeps early days from going
  // negative: day 0 gives -1, then 6, then 7.
  return static_cast<int>(((j - 1) % 7 + 7) % 7) + 1;  // 30/12/1899 was a Saturday
}

std::string FormatDateTime(std::string_view AFormat, TDateTime ADate, const TParametresRegionaux& P) {
  if (!EstDateHeureValide(ADate)) return {};
  int a, mo, j, h, mi, s, ms;
  DecodeDate(ADate, a, mo, j);
  DecodeTime(ADate, h, mi, s, ms);
  std::string r;
  for (size_t i = 0; i < AFormat.size();) {
    char c = AFormat[i];
    // n is the length of a run of one letter in either case, which picks the form: for the 5th,
    // "d" gives 5, "dd" 05 and "ddd" the short day name. Separators and quotes are taken one at a
    // time.
    size_t n = 1;
    while (i + n < AFormat.size() && (AFormat[i + n] | 0x20) == (c | 0x20) && c != '/' && c != ':' && c != '"' && c != '\'') ++n;
    char l = static_cast<char>(c | 0x20);
    // Quoted text is copied without its quotes; with no closing quote it runs to the end of the
    // format.
    if (c == '"' || c == '\'') {
      size_t f = AFormat.find(c, i + 1);
      r += AFormat.substr(i + 1, f == std::string_view::npos ? std::string_view::npos : f - i - 1);
      i = f == std::string_view::npos ? AFormat.size() : f + 1;
      continue;
    }
    if (l == 'd') {
      if (n == 1) r += std::to_string(j);
      else if (n == 2) r += Deux(j);
      else if (n == 3) r += P.ShortDayNames[static_cast<size_t>(DayOfWeek(ADate) - 1)];
      else r += P.LongDayNames[static_cast<size_t>(DayOfWeek(ADate) - 1)];
    } else if (l == 'm') {
      if (n == 1) r += std::to_string(mo);
      else if (n == 2) r += Deux(mo);
      else if (n == 3) r += P.ShortMonthNames[static_cast<size_t>(mo - 1)];
      else r += P.LongMonthNames[static_cast<size_t>(mo - 1)];
    } else if (l == 'y') {
      r += n <= 2 ? Deux(a % 100) : std::to_string(a);
    } else if (l == 'h') {
      r += n == 1 ? std::to_string(h) : Deux(h);
    } else if (l == 'n') {
      r += n == 1 ? std::to_string(mi) : Deux(mi);
    } else if (l == 's') {
      r += n == 1 ? std::to_string(s) : Deux(s);
    } else if (c == '/') {
      r += P.DateSeparator;
    } else if (c == ':') {
      r += P.TimeSeparator;
    } else {
      r.append(AFormat.substr(i, n));
    }
    i += n;
  }
  return r;
}

std::string FormatDateTime(std::string_view AFormat, TDateTime ADate) { return FormatDateTime(AFormat, ADate, ParametresRegionaux()); }
