#pragma once
// The user's regional settings (locale name, date order and separators, decimal separator, day
// names), taken from the environment (LC_ALL, LC_TIME, LANG) through ICU at first use. Tests and
// the program's language choice may pin another locale.

#include <array>
#include <string>

struct TParametresRegionaux {
  std::string Locale;            // language tag, "fr-FR"
  std::string ShortDateFormat;   // in date-format letters: "dd/mm/yyyy"
  char DateSeparator = '/';
  char DecimalSeparator = '.';
  std::string ThousandSeparator = " ";  // UTF-8: one character, U+202F (3 bytes) in French
  char TimeSeparator = ':';
  std::array<std::string, 7> ShortDayNames;  // Sunday first
  std::array<std::string, 7> LongDayNames;
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
};

const TParametresRegionaux& ParametresRegionaux();
// Rebuilds the settings for a locale ("fr-FR", "en-US"); the empty text goes back to the environment.
void DefinirLocaleRegionale(const std::string& ALocale);
// Replaces the short date format of the user's settings (the window-system application applies the
// regional order there at start and when the system's settings change).
void DefinirFormatDateCourt(const std::string& AFormat);
// The settings of any locale, without changing the user's. The user's decimal and thousands separators
// are also those of the number formats (FormatSettings), from the first formatted number on and
// again after each DefinirLocaleRegionale.
TParametresRegionaux ParametresRegionauxDe(const std::string& ALocale);
// The user's locale from the environment, as a language tag ("fr-FR"); "en-US" for C/POSIX.
std::string LocaleEnvironnement();
