#include "core/Encodage.h"

#include <unicode/ucnv.h>

#include <memory>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

RESOURCESTRING(Encodage_RS_ConvertisseurInconnu_S, "Encodage de texte inconnu : %0:s.");

namespace {
struct TFermeur {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
std::unique_ptr<UConverter, TFermeur> Ouvrir(const std::string& ANom) {
  UErrorCode e = U_ZERO_ERROR;
  std::unique_ptr<UConverter, TFermeur> c(ucnv_open(ANom.c_str(), &e));
  if (U_FAILURE(e) || !c) throw EConvertError(FormatRes(Encodage_RS_ConvertisseurInconnu_S, {ANom}));
  return c;
}
}  // namespace

TEncodage::TEncodage(std::string AConvertisseur, std::vector<uint8_t> APreambule)
    : FConvertisseur(std::move(AConvertisseur)), FPreambule(std::move(APreambule)) {}

const TEncodage& TEncodage::UTF8() {
  static const TEncodage e("UTF-8", {0xEF, 0xBB, 0xBF});
  return e;
}
const TEncodage& TEncodage::Unicode() {
  static const TEncodage e("UTF-16LE", {0xFF, 0xFE});
  return e;
}
const TEncodage& TEncodage::BigEndianUnicode() {
  static const TEncodage e("UTF-16BE", {0xFE, 0xFF});
  return e;
}
const TEncodage& TEncodage::ANSI() {
  static const TEncodage e("windows-1252", {});
  return e;
}
const TEncodage& TEncodage::ASCII() {
  static const TEncodage e("US-ASCII", {});
  return e;
}
TEncodage TEncodage::PageDeCode(int APageDeCode) {
  switch (APageDeCode) {
    case 65001: return UTF8();
    case 1200: return Unicode();
    case 1201: return BigEndianUnicode();
    case 20127: return ASCII();
    case 28591: return TEncodage("ISO-8859-1", {});
    case 28605: return TEncodage("ISO-8859-15", {});
    default: return TEncodage("windows-" + std::to_string(APageDeCode), {});
  }
}

std::vector<uint8_t> TEncodage::GetBytes(std::string_view ATexte) const {
  if (ATexte.empty()) return {};
  if (FConvertisseur == "UTF-8") return {ATexte.begin(), ATexte.end()};
  auto c = Ouvrir(FConvertisseur);
  std::u16string u = VersUtf16(ATexte);
  std::vector<uint8_t> r(UCNV_GET_MAX_BYTES_FOR_STRING(u.size(), ucnv_getMaxCharSize(c.get())));
  UErrorCode e = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(c.get(), reinterpret_cast<char*>(r.data()), static_cast<int32_t>(r.size()), u.data(),
                              static_cast<int32_t>(u.size()), &e);
  if (U_FAILURE(e)) throw EConvertError(FormatRes(Encodage_RS_ConvertisseurInconnu_S, {FConvertisseur}));
  r.resize(static_cast<size_t>(n));
  return r;
}

std::string TEncodage::GetString(std::span<const uint8_t> AOctets) const {
  if (AOctets.empty()) return {};
  if (FConvertisseur == "UTF-8") return DepuisUtf16(VersUtf16({reinterpret_cast<const char*>(AOctets.data()), AOctets.size()}));
  auto c = Ouvrir(FConvertisseur);
  std::u16string u(AOctets.size() * 2 + 2, u'\0');
  UErrorCode e = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(c.get(), u.data(), static_cast<int32_t>(u.size()), reinterpret_cast<const char*>(AOctets.data()),
                            static_cast<int32_t>(AOctets.size()), &e);
  if (U_FAILURE(e)) throw EConvertError(FormatRes(Encodage_RS_ConvertisseurInconnu_S, {FConvertisseur}));
  u.resize(static_cast<size_t>(n));
  return DepuisUtf16(u);
}

TEncodage DetecterEncodage(std::span<const uint8_t> AOctets, const TEncodage& ADefaut, size_t& ATaillePreambule) {
  auto commence = [&](const TEncodage& e) {
    const auto& p = e.Preambule();
    return AOctets.size() >= p.size() && std::equal(p.begin(), p.end(), AOctets.begin());
  };
  for (const TEncodage* e : {&TEncodage::UTF8(), &TEncodage::Unicode(), &TEncodage::BigEndianUnicode()})
    if (commence(*e)) {
      ATaillePreambule = e->Preambule().size();
      return *e;
    }
  ATaillePreambule = 0;
  return ADefaut;
}

std::string ConvertirParEncodage(std::string_view ATexte, const TEncodage& AEncodage) {
  auto o = AEncodage.GetBytes(ATexte);
  return AEncodage.GetString(o);
}
