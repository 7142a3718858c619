/*
 * Converts durations between minutes and hundredths of an hour and formats them as text. The
 * conversions work on the absolute value in 64 bits and put the sign back at the end, so that
 * remainders stay positive and the lowest 32-bit value can be negated.
 */
#include "core/Times.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::string Deux(int64_t v) {
  char b[32];
  std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(v));
  return b;
}
}  // namespace

char TCustomTime::SeparateurDecimal() {
  static const char s = ParametresRegionaux().DecimalSeparator;
  return s;
}

// As hundredths, 133 gives "1,33" with a comma separator. As minutes, 33 * 60 + 50 over 100 gives
// 20, hence "1h20"; 99 gives 59, so rounding does not reach 60.
std::string TCustomTime::HeureEnChaine(int32_t ACentiemes, bool ACentiemesHeure, bool AAvecSeparateur, const std::string& ASeparateur) {
  std::string sep;
  if (AAvecSeparateur) sep = ACentiemesHeure ? std::string(1, SeparateurDecimal()) : (ASeparateur.empty() ? std::string(1, SeparateurHeure) : ASeparateur);
  int64_t a = std::llabs(static_cast<int64_t>(ACentiemes));
  std::string r = std::to_string(a / 100) + sep;
  if (ACentiemesHeure) r += Deux(a % 100);
  else r += Deux((a % 100 * 60 + 50) / 100);
  return ACentiemes < 0 ? "-" + r : r;
}

std::string TCustomTime::MinuteToString(int32_t AMinutes, bool AGrouperMilliers) {
  int64_t a = std::llabs(static_cast<int64_t>(AMinutes));
  std::string heures = AGrouperMilliers ? EntierAvecSeparateurMilliers(a / 60) : std::to_string(a / 60);
  std::string r = heures + SeparateurHeure + Deux(a % 60);
  return AMinutes < 0 ? "-" + r : r;
}

int32_t TCustomTime::MinuteToCentihour(int32_t AMinutes) {
  int64_t a = std::llabs(static_cast<int64_t>(AMinutes));
  // Rounds to the nearest hundredth: 100 minutes give 100 + (4000 + 30) / 60 = 167.
  int64_t r = (a / 60) * 100 + ((a % 60) * 100 + 30) / 60;
  return static_cast<int32_t>(AMinutes < 0 ? -r : r);
}

// With ACompact, useless zeros are dropped: 200 gives "2", 150 "1,5", but 105 keeps "1,05".
std::string TCustomTime::CentihourToString(int32_t ACentiemes, bool ACompact) {
  int64_t a = std::llabs(static_cast<int64_t>(ACentiemes));
  int64_t h = a / 100, r = a % 100;
  std::string t = std::to_string(h);
  if (!ACompact) t += SeparateurDecimal() + Deux(r);
  else if (r != 0) t += SeparateurDecimal() + (r < 10 ? Deux(r) : (r % 10 == 0 ? std::to_string(r / 10) : std::to_string(r)));
  return ACentiemes < 0 ? "-" + t : t;
}

std::string TCustomTime::FormatHeure(TDateTime ADate) {
  TParametresRegionaux p = ParametresRegionaux();
  p.TimeSeparator = SeparateurHeure;
  return FormatDateTime("hh:nn", ADate, p);
}

std::string TCustomTime::EntierAvecSeparateurMilliers(int64_t AValeur) {
  // Negative values are returned without grouping.
  if (AValeur < 0) return std::to_string(AValeur);
  std::string r;
  while (AValeur > 999) {
    char b[8];
    // Padding keeps the inner zeros of a group: 1005 gives "1 005".
    std::snprintf(b, sizeof b, "%03d", static_cast<int>(AValeur % 1000));
    r = std::string(" ") + b + r;
    AValeur /= 1000;
  }
  return std::to_string(AValeur) + r;
}
