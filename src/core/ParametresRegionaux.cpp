/*
 * Builds regional settings from ICU for a locale and keeps one current set, created at first use
 * under GVerrou from the environment's locale. ParametresRegionauxDe does the building without
 * touching that shared state; DefinirLocaleRegionale swaps in a new set, and
 * DefinirFormatDateCourt changes one field of the current one. The number formats copy their
 * separators from the current set, through an initialiser registered at static initialisation, and
 * again after each locale change.
 */
#include "core/ParametresRegionaux.h"

#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <memory>
#include <mutex>

#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

namespace {
std::mutex GVerrou;
std::unique_ptr<TParametresRegionaux> GCourant;

// Empty when ICU fails, which includes a name too long for the 64-unit buffer.
std::string Symbole(UDateFormat* f, UDateFormatSymbolType t, int32_t i) {
  UErrorCode e = U_ZERO_ERROR;
  char16_t tampon[64];
  int32_t n = udat_getSymbols(f, t, i, reinterpret_cast<UChar*>(tampon), 64, &e);
  if (U_FAILURE(e) || n <= 0) return {};
  return DepuisUtf16(std::u16string_view(tampon, static_cast<size_t>(std::min(n, 63))));
}
}  // namespace

std::string LocaleEnvironnement() {
  // The first variable that is set and not empty decides: "fr_FR.UTF-8" gives "fr-FR", while
  // "C.UTF-8" is cut to "C" and leaves the loop for "en-US" without trying the next ones.
  for (const char* v : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* s = std::getenv(v);
    if (!s || !*s) continue;
    std::string l(s);
    l = l.substr(0, l.find('.'));
    l = l.substr(0, l.find('@'));
    if (l == "C" || l == "POSIX") break;
    for (char& c : l)
      if (c == '_') c = '-';
    return l;
  }
  return "en-US";
}

TParametresRegionaux ParametresRegionauxDe(const std::string& ALocale) {
  TParametresRegionaux p;
  p.Locale = ALocale;
  char icu[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode e = U_ZERO_ERROR;
  uloc_forLanguageTag(ALocale.c_str(), icu, sizeof icu, nullptr, &e);
  // p.Locale keeps the tag that was asked for, even when the names and formats come from en_US.
  if (U_FAILURE(e)) std::snprintf(icu, sizeof icu, "%s", "en_US");

  e = U_ZERO_ERROR;
  UDateFormat* f = udat_open(UDAT_NONE, UDAT_SHORT, icu, nullptr, 0, nullptr, 0, &e);
  std::string motif = "dd/MM/y";
  if (U_SUCCESS(e) && f) {
    char16_t tampon[64];
    UErrorCode e2 = U_ZERO_ERROR;
    int32_t n = udat_toPattern(f, false, reinterpret_cast<UChar*>(tampon), 64, &e2);
    if (U_SUCCESS(e2)) motif = DepuisUtf16(std::u16string_view(tampon, static_cast<size_t>(std::min(n, 63))));
    for (int i = 0; i < 7; ++i) {
      // ICU numbers weekdays from 1 (Sunday) but months from 0, hence i + 1 here and i below.
      p.ShortDayNames[static_cast<size_t>(i)] = Symbole(f, UDAT_SHORT_WEEKDAYS, i + 1);
      p.LongDayNames[static_cast<size_t>(i)] = Symbole(f, UDAT_WEEKDAYS, i + 1);
    }
    for (int i = 0; i < 12; ++i) {
      p.ShortMonthNames[static_cast<size_t>(i)] = Symbole(f, UDAT_SHORT_MONTHS, i);
      p.LongMonthNames[static_cast<size_t>(i)] = Symbole(f, UDAT_MONTHS, i);
    }
  }
  if (f) udat_close(f);
  // The short date pattern in the date-format letters: day, month and a four-digit year.
  std::string format;
  // Works on runs of the same letter: "M/d/yy" becomes "m/d/yyyy", and "dd.MM.yy" becomes
  // "dd.mm.yyyy".
  for (size_t i = 0; i < motif.size();) {
    char c = motif[i];
    size_t j = i;
    while (j < motif.size() && motif[j] == c) ++j;
    size_t n = j - i;
    if (c == 'd') format += n >= 2 ? "dd" : "d";
    else if (c == 'M' || c == 'L') format += n >= 2 ? "mm" : "m";
    else if (c == 'y') format += "yyyy";
    else if (c != '\'') {
      // The first separator other than '/' found after a field is kept; once changed,
      // DateSeparator no longer equals '/' and stays as it is.
      if (p.DateSeparator == '/' && format.size() && !std::isalpha(static_cast<unsigned char>(c))) p.DateSeparator = c;
      format.append(n, c);
    }
    i = j;
  }
  p.ShortDateFormat = format;

  e = U_ZERO_ERROR;
  UNumberFormat* nf = unum_open(UNUM_DECIMAL, nullptr, 0, icu, nullptr, &e);
  if (U_SUCCESS(e) && nf) {
    char16_t t[8];
    UErrorCode e2 = U_ZERO_ERROR;
    int32_t n = unum_getSymbol(nf, UNUM_DECIMAL_SEPARATOR_SYMBOL, reinterpret_cast<UChar*>(t), 8, &e2);
    // The field is a single char, so a separator outside ASCII or longer than one unit leaves the
    // default '.'.
    if (U_SUCCESS(e2) && n == 1 && t[0] < 128) p.DecimalSeparator = static_cast<char>(t[0]);
    e2 = U_ZERO_ERROR;
    n = unum_getSymbol(nf, UNUM_GROUPING_SEPARATOR_SYMBOL, reinterpret_cast<UChar*>(t), 8, &e2);
    // Kept as written (French: U+202F, a narrow no-break space), not cut to one byte.
    p.ThousandSeparator = U_SUCCESS(e2) && n >= 1 && n < 8 ? DepuisUtf16(std::u16string_view(t, static_cast<size_t>(n))) : " ";
  }
  if (nf) unum_close(nf);
  return p;
}

namespace {
TFormatSettings SeparateursFormats(const TParametresRegionaux& P) {
  TFormatSettings f;
  f.DecimalSeparator = P.DecimalSeparator;
  f.ThousandSeparator = P.ThousandSeparator;
  return f;
}
// The number formats take the user's separators when they are first used.
const bool GFormatsRegionaux =
    (DefinirInitialiseurFormatSettings([] { return SeparateursFormats(ParametresRegionaux()); }), true);
}  // namespace

void DefinirFormatDateCourt(const std::string& AFormat) {
  // Creates the settings if needed, before the lock: GVerrou is not recursive, and
  // ParametresRegionaux takes it too.
  ParametresRegionaux();
  std::lock_guard l(GVerrou);
  GCourant->ShortDateFormat = AFormat;
}

const TParametresRegionaux& ParametresRegionaux() {
  std::lock_guard l(GVerrou);
  if (!GCourant) GCourant = std::make_unique<TParametresRegionaux>(ParametresRegionauxDe(LocaleEnvironnement()));
  return *GCourant;
}

void DefinirLocaleRegionale(const std::string& ALocale) {
  auto p = std::make_unique<TParametresRegionaux>(ParametresRegionauxDe(ALocale.empty() ? LocaleEnvironnement() : ALocale));
  // Taken before p is moved into GCourant, after which p is null.
  const TFormatSettings formats = SeparateursFormats(*p);
  {
    std::lock_guard l(GVerrou);
    // The former settings stay alive: a caller may still hold a reference to them.
    static std::vector<std::unique_ptr<TParametresRegionaux>> anciens;
    if (GCourant) anciens.push_back(std::move(GCourant));
    GCourant = std::move(p);
  }
  // Outside the lock: the formats' first use reads the user's settings.
  FormatSettings() = formats;
}
