/*
 * Turns typed values into text tokens and back: each writer builds one string and hands it to
 * EcrireTexte, and each reader parses the whole string that LireTexte returns. The integer readers
 * share two range-checking parsers, LireSigne and LireNonSigne. A token that does not parse to its
 * last character is refused, with EConvertError for scalar values and with the stream read error
 * for Base64 data. Nothing but the stream position decides when the header goes out, so the
 * writers keep no state between calls.
 */
#include "ipc/CustomFormateurTexte.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/VrTickCount.h"
#include "platform/rtl/Base64.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

TCustomFormateurTexte::TCustomFormateurTexte(TypeEncodage AEncodage, TStream* AFlux, bool APossedeFlux,
                                             std::string AEnTete)
    : TCustomFormateur(AEncodage, AFlux, APossedeFlux), FEnTete(std::move(AEnTete)) {}

void TCustomFormateurTexte::EcrireTexte(const std::string& ATexte) {
  // An empty text writes nothing, not even the header, which then waits for the first text that
  // has characters.
  if (ATexte.empty()) return;
  TStream* f = GetFlux();
  // Header and first text go out in one write. The test is on the position, so a stream handed
  // over already advanced gets no header.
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
  // from_chars skips no blanks and takes no leading "+", and it stops at the first character it
  // cannot use. "12a" therefore parses as 12 but leaves fin short of the end, and is refused below
  // as not an integer.
  auto [fin, err] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (err == std::errc::result_out_of_range) throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  if (err != std::errc() || fin != t.data() + t.size() || t.empty())
    throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasEntier_S, {t}));
  // Second range check, for the narrower types: "200" read as an Int8 fits 64 bits but exceeds
  // 127, so it raises the same overflow error as a number too long for 64 bits.
  if (v < AMin || v > AMax) throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  return v;
}

uint64_t TCustomFormateurTexte::LireNonSigne(uint64_t AMax) {
  std::string t = LireTexte();
  uint64_t v = 0;
  // For an unsigned target from_chars does not recognise a minus sign, so "-1" is reported as not
  // an integer rather than as an overflow.
  auto [fin, err] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (err == std::errc::result_out_of_range) throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  if (err != std::errc() || fin != t.data() + t.size() || t.empty())
    throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasEntier_S, {t}));
  if (v > AMax) throw EConvertError(LoadResString(CustomFormateurTexte_RS_DebordementEntier));
  return v;
}

void TCustomFormateurTexte::EcrireDouble(double AValeur) {
  char b[64];
  // At most 15 significant digits, with a point whatever the locale: 1.5 gives "1.5" and 0.1 + 0.2
  // gives "0.3". A double that needs 16 or 17 digits comes back rounded.
  auto [fin, err] = std::to_chars(b, b + sizeof b, AValeur, std::chars_format::general, 15);
  EcrireTexte(std::string(b, err == std::errc() ? fin : b));
}

double TCustomFormateurTexte::LireDouble() {
  std::string t = LireTexte();
  double v = 0;
  auto [fin, err] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Unlike the integer readers, a number out of range gets no message of its own: it is refused as
  // an incorrect float.
  if (err != std::errc() || fin != t.data() + t.size() || t.empty())
    throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasFlottant_S, {t}));
  return v;
}

// Date-times travel as ISO 8601 with milliseconds: "Z" for a UTC value, else the local offset.
void TCustomFormateurTexte::EcrireDateHeure(double AValeur, bool AEstUtc) {
  // A value within 1e-12 of zero travels as the bare token "0", which LireDateHeure tests before
  // any ISO parsing.
  if (std::fabs(AValeur) <= 1e-12) {
    EcrireTexte("0");
    return;
  }
  // The wall-clock fields as they stand in the value, then its zone.
  const int64_t murale = DateHeureVersMillisecondes(AValeur, true);
  std::string t = MillisecondesVersTexteIso(murale);
  if (!AEstUtc) {
    // Same fields read as UTC minus the real instant gives the offset in minutes. For 14:00 local
    // at two hours ahead, 14:00 - 12:00 = 120, written "+02:00"; -330 gives "-05:30", the sign
    // being set apart from the absolute values.
    const int64_t offset = (murale - DateHeureVersMillisecondes(AValeur, false)) / 60000;
    t.pop_back();
    t += Format("%s%.2d:%.2d", {offset < 0 ? "-" : "+", std::abs(offset) / 60, std::abs(offset) % 60});
  }
  EcrireTexte(t);
}

double TCustomFormateurTexte::LireDateHeure(bool AEstUtc) {
  std::string t = LireTexte();
  if (t == "0") return 0;
  // "...Z" as it stands; "...+hh:mm" brought back to UTC.
  int64_t offset = 0;
  std::string base = t;
  // 23 characters of date and time plus six of offset make 29; the sign at 23 and the colon at 26
  // confirm the shape. Any other text goes unchanged to the ISO parser.
  if (t.size() == 29 && (t[23] == '+' || t[23] == '-') && t[26] == ':') {
    int64_t h = 0, m = 0;
    auto [f1, e1] = std::from_chars(t.data() + 24, t.data() + 26, h);
    auto [f2, e2] = std::from_chars(t.data() + 27, t.data() + 29, m);
    if (e1 != std::errc() || e2 != std::errc() || f1 != t.data() + 26 || f2 != t.data() + 29)
      throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasDateHeure_S, {t}));
    offset = (h * 60 + m) * (t[23] == '-' ? -1 : 1);
    base = t.substr(0, 23) + "Z";
  }
  int64_t utc = 0;
  try {
    // The offset is subtracted to get back to UTC: "14:00...+02:00" gives 120 minutes, hence
    // 12:00. The writer's zone thus does not matter to the reader.
    utc = TexteIsoVersMillisecondes(base) - offset * 60000;
  } catch (const Exception&) {
    throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasDateHeure_S, {t}));
  }
  return MillisecondesVersDateHeure(utc, AEstUtc);
}

void TCustomFormateurTexte::EcrireCaractere(char16_t AValeur) { EcrireTexte(DepuisUtf16(std::u16string(1, AValeur))); }

char16_t TCustomFormateurTexte::LireCaractere() {
  std::string t = LireTexte();
  std::u16string u = VersUtf16(t);
  // Counted in UTF-16 units, so an empty token is refused, and so is a character outside the basic
  // plane, which takes two units.
  if (u.size() != 1) throw EConvertError(FormatRes(CustomFormateurTexte_RS_PasLeBonNombreDeCaracteres_S, {t}));
  return u[0];
}

TGUID TCustomFormateurTexte::LireGuid() {
  std::string t = LireTexte();
  auto g = TGUID::TryParse(t);
  // 38 is 32 hexadecimal digits, four hyphens and two braces, so a form without braces is refused
  // even if TryParse accepts it.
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
  // The decoded size must equal the requested count exactly, a negative count being taken as 0.
  // This comes before the copy, so the caller's buffer is neither overrun nor partly filled.
  if (!Base64Decoder(LireTexte(), r) || r.size() != size_t(std::max(ANombre, 0)))
    throw Exception(LoadResString(Classes_RS_SReadError));
  if (!r.empty()) std::memcpy(ATampon, r.data(), r.size());
}
