/*
 * Converts between civil dates and day numbers using years that start on 1 March, which puts the
 * leap day last, and 400-year eras of 146097 days.
 */
#include "platform/rtl/Calendrier.h"

int64_t JoursDepuisCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero; the offset turns it into a floor, so year -1 falls in era -1.
  const int64_t ere = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - ere * 400);
  // For 1 May, (153 * 2 + 2) / 5 = 61 days after 1 March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return ere * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilDepuisJours(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t ere = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - ere * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + ere * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool Bissextile(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned JoursDuMois(int64_t y, unsigned m) {
  static const unsigned jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Bissextile(y) ? 29 : jours[m - 1];
}
