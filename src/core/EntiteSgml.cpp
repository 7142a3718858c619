/*
 * Builds entities that know their own text and references, and looks them up by code or by name in
 * a pair of maps filled together. A lookup by name tries the numeric form first when the name
 * starts with '#', and a parsed number then goes through the lookup by code. Codes absent from the
 * table get a fresh nameless entity, so the table itself changes only through AjouterEntite.
 */
#include "core/EntiteSgml.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

namespace {
// The platform's integer conversion: optional sign, decimal, or hexadecimal after x, 0x or $.
bool ConvertirEntier(const std::string& ATexte, int64_t& AValeur) {
  size_t i = 0;
  bool negatif = false;
  if (i < ATexte.size() && (ATexte[i] == '-' || ATexte[i] == '+')) negatif = ATexte[i++] == '-';
  int base = 10;
  if (i < ATexte.size() && ATexte[i] == '$') {
    base = 16;
    ++i;
  } else if (i < ATexte.size() && (ATexte[i] == 'x' || ATexte[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < ATexte.size() && ATexte[i] == '0' && (ATexte[i + 1] == 'x' || ATexte[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digit after it ("-", "$", "0x") fails here, as does an empty text.
  if (i >= ATexte.size()) return false;
  uint64_t v = 0;
  for (; i < ATexte.size(); ++i) {
    char c = ATexte[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // Tested after each digit, so v never exceeds 40 bits before the next multiplication and a
    // very long number fails instead of wrapping around.
    if (v > 0xFFFFFFFFFFull) return false;
  }
  AValeur = negatif ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}
}  // namespace

TEntiteSgml::TEntiteSgml(uint32_t ACaractere, const std::string& ANom)
    : TObjetInterfacable(true), FCaractere(ACaractere) {
  if (ACaractere > 0x10FFFF || (ACaractere >= 0xD800 && ACaractere <= 0xDFFF))
    throw EConvertError(FormatRes(EntiteSgml_RS_CaractereHorsUnicode_D, {ACaractere}));
  AjouterCodePoint(FTexte, ACaractere);
  FReferenceNumerique = "&#" + std::to_string(ACaractere) + ";";
  // Without a name both references are the same: 233 gives "&#233;" twice.
  FReference = ANom.empty() ? FReferenceNumerique : "&" + ANom + ";";
}

TEntitesSgml::TEntitesSgml() {
  AjouterEntite(34, "quot");
  AjouterEntite(38, "amp");
  AjouterEntite(60, "lt");
  AjouterEntite(62, "gt");
}

void TEntitesSgml::AjouterEntite(uint32_t ACaractere, const std::string& ANom) {
  // Both maps are checked before either is written, so a refused duplicate leaves them in step.
  if (FDictParCaractere.count(ACaractere) || FDictParNom.count(ANom))
    throw EListError(LoadResString(Generics_RS_DoublonsNonAutorises));
  IPtr<IEntiteSgml> e = CreerInterface<IEntiteSgml, TEntiteSgml>(ACaractere, ANom);
  FDictParCaractere.emplace(ACaractere, e);
  FDictParNom.emplace(ANom, e);
}

IPtr<IEntiteSgml> TEntitesSgml::ChercherEntiteParCaractere(uint32_t ACaractere) const {
  auto i = FDictParCaractere.find(ACaractere);
  if (i != FDictParCaractere.end()) return i->second;
  return CreerInterface<IEntiteSgml, TEntiteSgml>(ACaractere, std::string());
}

bool TEntitesSgml::TryChercherEntiteParNom(const std::string& ANom, IPtr<IEntiteSgml>& AEntite) const {
  // "#x41" becomes 65 and, with no such code in the table, a nameless entity for "A"; "#38" finds
  // the table's own amp. A '#' text that does not convert is still tried as a name below.
  if (!ANom.empty() && ANom[0] == '#') {
    int64_t v = 0;
    // The range is tested before the cast, which would otherwise silently wrap. A number within it
    // that is no Unicode character, such as #xD800, raises EConvertError from the entity's
    // constructor.
    if (ConvertirEntier(ANom.substr(1), v) && v >= 0 && v <= 4294967295LL) {
      AEntite = ChercherEntiteParCaractere(static_cast<uint32_t>(v));
      return true;
    }
  }
  auto i = FDictParNom.find(ANom);
  if (i == FDictParNom.end()) return false;
  AEntite = i->second;
  return true;
}

IPtr<IEntiteSgml> TEntitesSgml::ChercherEntiteParNom(const std::string& ANom) const {
  IPtr<IEntiteSgml> e;
  if (!TryChercherEntiteParNom(ANom, e)) throw Exception(FormatRes(EntiteSgml_RS_EntiteInconnue_S, {ANom}));
  return e;
}

// The base constructor has already added its four entities when this one runs.
TEntitesXml::TEntitesXml() { AjouterEntite(39, "apos"); }

const TEntitesXml& TEntitesXml::Instance() {
  // Built on the first call, once even with several threads; being const, it cannot receive
  // further entities.
  static const TEntitesXml t;
  return t;
}
