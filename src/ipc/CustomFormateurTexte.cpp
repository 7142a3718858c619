#include "ipc/CustomFormateurTexte.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/rtl/Base64.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

TCustomFormateurTexte::TCustomFormateurTexte(TypeEncodage AEncodage, TStream* AFlux, bool APossedeFlux,
                                             std::string AEnTete)
    : TCustomFormateur(AEncodage, AFlux, APossedeFlux), FEnTete(std::move(AEnTete)) {}

void TCustomFormateurTexte::EcrireTexte(const std::string& ATexte) {
  if (ATexte.empty()) return;
  TStream* f = GetFlux();
  std::string t = f->Position() == 0 ? FEnTete + ATexte : ATexte;
  if (f->Write(t.data(), static_cast<int64_t>(t.size())) != static_cast<int64_t>(t.size()))
    throw Exception(LoadResString(Classes_RS_SWriteError));
}

void TCustomFormateurTexte::EcrireBooleen(bool AValeur) { EcrireTexte(AValeur ? "true" : "false"); }

bool TCustomFormateurTexte::LireBooleen() {
  std::string t = LireTexte();
  if (t == "true") return true;
  if (t == "false") return false;
  throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasBooleen_S, {t}));
}

int64_t TCustomFormateurTexte::LireSigne(int64_t AMin, int64_t AMax) {
  std::string t = LireTexte();
  int64_t v = 0;
  auto [fin, err] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (err == std::errc::result_out_of_range) throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  if (err != std::errc() || fin != t.data() + t.size() || t.empty())
    throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasEntier_S, {t}));
  if (v < AMin || v > AMax) throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  return v;
}

uint64_t TCustomFormateurTexte::LireNonSigne(uint64_t AMax) {
  std::string t = LireTexte();
  uint64_t v = 0;
  auto [fin, err] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (err == std::errc::result_out_of_range) throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  if (err != std::errc() || fin != t.data() + t.size() || t.empty())
    throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasEntier_S, {t}));
  if (v > AMax) throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  return v;
}

void TCustomFormateurTexte::EcrireDouble(double AValeur) {
  char b[64];
  auto [fin, err] = std::to_chars(b, b + sizeof b, AValeur, std::chars_format::general, 15);
  EcrireTexte(std::string(b, err == std::errc() ? fin : b));
}

double TCustomFormateurTexte::LireDouble() {
  std::string t = LireTexte();
  double v = 0;
  auto [fin, err] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (err != std::errc() || fin != t.data() + t.size() || t.empty())
    throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasFlottant_S, {t}));
  return v;
}

namespace {

constexpr int64_t CMsParJour = 86400000;
// Days from 1970-01-01 of a civil date, and back.
int64_t JoursDepuisCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilDepuisJours(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}
// A date-time counts days from 1899-12-30, which is day -25569 of 1970.
int64_t VersMs(double ADateHeure) { return static_cast<int64_t>(std::llround(ADateHeure * CMsParJour)) - 25569 * CMsParJour; }
double DepuisMs(int64_t AMs) { return static_cast<double>(AMs + 25569 * CMsParJour) / CMsParJour; }
// The local offset, in minutes east of UTC, at the given UTC milliseconds.
int OffsetLocal(int64_t AMsUtc) {
  time_t s = static_cast<time_t>(AMsUtc >= 0 ? AMsUtc / 1000 : (AMsUtc - 999) / 1000);
  struct tm l {};
  localtime_r(&s, &l);
  return static_cast<int>(l.tm_gmtoff / 60);
}

}  // namespace

void TCustomFormateurTexte::EcrireDateHeure(double AValeur, bool AEstUtc) {
  if (std::fabs(AValeur) <= 1e-12) {
    EcrireTexte("0");
    return;
  }
  int64_t ms = VersMs(AValeur);  // in the value's own time
  int offset = 0;
  if (!AEstUtc) {
    // The offset in force at that local time (searched from the UTC guess).
    offset = OffsetLocal(ms);
    offset = OffsetLocal(ms - int64_t(offset) * 60000);
  }
  int64_t jour = ms >= 0 ? ms / CMsParJour : (ms - CMsParJour + 1) / CMsParJour;
  int64_t reste = ms - jour * CMsParJour;
  int64_t y;
  unsigned mo, d;
  CivilDepuisJours(jour, y, mo, d);
  char b[64];
  int n = std::snprintf(b, sizeof b, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lld", static_cast<long long>(y), mo, d,
                        static_cast<long long>(reste / 3600000), static_cast<long long>(reste / 60000 % 60),
                        static_cast<long long>(reste / 1000 % 60), static_cast<long long>(reste % 1000));
  std::string t(b, size_t(n));
  if (AEstUtc) {
    t += "Z";
  } else {
    std::snprintf(b, sizeof b, "%c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
    t += b;
  }
  EcrireTexte(t);
}

double TCustomFormateurTexte::LireDateHeure(bool AEstUtc) {
  std::string t = LireTexte();
  if (t == "0") return 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, lu = 0;
  if (std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &lu) != 6 || lu != 19)
    throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasDateHeure_S, {t}));
  size_t p = 19;
  if (p < t.size() && t[p] == '.') {
    size_t debut = ++p;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) ++p;
    std::string f = t.substr(debut, std::min<size_t>(p - debut, 3));
    while (f.size() < 3) f += '0';
    ms = std::atoi(f.c_str());
  }
  int offset = 0;
  bool avecZone = false;
  if (p < t.size() && (t[p] == 'Z' || t[p] == 'z')) {
    avecZone = true;
    ++p;
  } else if (p < t.size() && (t[p] == '+' || t[p] == '-')) {
    int oh = 0, om = 0;
    if (std::sscanf(t.c_str() + p + 1, "%2d:%2d", &oh, &om) != 2) throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasDateHeure_S, {t}));
    offset = (oh * 60 + om) * (t[p] == '-' ? -1 : 1);
    avecZone = true;
    p += 6;
  }
  if (p != t.size() || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
    throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasDateHeure_S, {t}));
  int64_t local = JoursDepuisCivil(y, unsigned(mo), unsigned(d)) * CMsParJour + ((h * 60 + mi) * 60 + s) * 1000LL + ms;
  int64_t utc = avecZone ? local - int64_t(offset) * 60000 : local - int64_t(OffsetLocal(local)) * 60000;
  return DepuisMs(AEstUtc ? utc : utc + int64_t(OffsetLocal(utc)) * 60000);
}

void TCustomFormateurTexte::EcrireCaractere(char16_t AValeur) { EcrireTexte(DepuisUtf16(std::u16string(1, AValeur))); }

char16_t TCustomFormateurTexte::LireCaractere() {
  std::string t = LireTexte();
  std::u16string u = VersUtf16(t);
  if (u.size() != 1) throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasLeBonNombreDeCaracteres_S, {t}));
  return u[0];
}

TGUID TCustomFormateurTexte::LireGuid() {
  std::string t = LireTexte();
  auto g = TGUID::TryParse(t);
  if (!g || t.size() != 38) throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasGuid_S, {t}));
  return *g;
}

void TCustomFormateurTexte::EcrireOctets(const std::vector<uint8_t>& AValeur) { EcrireTexte(Base64Encoder(AValeur, 76)); }

std::vector<uint8_t> TCustomFormateurTexte::LireOctets() {
  std::vector<uint8_t> r;
  if (!Base64Decoder(LireTexte(), r)) throw Exception(LoadResString(Classes_RS_SReadError));
  return r;
}

void TCustomFormateurTexte::EcrireTampon(const void* ATampon, int32_t ANombre) {
  EcrireTexte(Base64Encoder(std::string_view(static_cast<const char*>(ATampon), size_t(std::max(ANombre, 0))), 76));
}

void TCustomFormateurTexte::LireTampon(void* ATampon, int32_t ANombre) {
  std::vector<uint8_t> r;
  if (!Base64Decoder(LireTexte(), r) || r.size() != size_t(std::max(ANombre, 0)))
    throw Exception(LoadResString(Classes_RS_SReadError));
  if (!r.empty()) std::memcpy(ATampon, r.data(), r.size());
}
