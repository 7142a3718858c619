/*
 * Turns a property set into child elements of one XML node and back. On writing, each value takes
 * its element name from a tag table indexed by its type. Numbers and booleans go into an
 * attribute; strings, sets and blobs go into the element's text. A nested property set makes the
 * same code run again on the new element, so the XML tree mirrors the property tree. Reading finds
 * the type from the tag, converts the text and raises an exception on an unknown tag or a
 * malformed number.
 */
#include "core/SauvegardeurXML.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Hexa.h"
#include "core/XMLUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Nombres.h"
#include "platform/rtl/Texte.h"

namespace {
// Indexed by the value's type on writing and turned back into that type on reading, so the order
// must follow the enumerators of TypeTypeProp. The loop in Lire runs over exactly these ten
// entries.
const char* const CTags[] = {"Integer", "Cardinal", "Int64", "Double", "String", "Boolean", "Proprietes", "Set", "Blob", "TDateTime"};

int ChiffreHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Pairs up to the first that is not hexadecimal.
size_t LireHexa(const std::string& ATexte, uint8_t* AOctets, size_t AMax) {
  size_t n = 0;
  // A last digit without a partner is ignored, and AMax bounds what is written: "0AFF7" gives the
  // two bytes 0A and FF.
  for (size_t i = 0; i + 1 < ATexte.size() && n < AMax; i += 2) {
    int a = ChiffreHexa(ATexte[i]), b = ChiffreHexa(ATexte[i + 1]);
    if (a < 0 || b < 0) break;
    AOctets[n++] = static_cast<uint8_t>(a * 16 + b);
  }
  return n;
}
int64_t Entier64(const std::string& ATexte) {
  int64_t v;
  if (!TryStrToInt64(ATexte, v)) throw EConvertError(FormatRes(SauvegardeurXML_RS_EntierIncorrect_S, {ATexte}));
  return v;
}
}  // namespace

std::string ReelEnTexteXml(double AValeur) {
  std::string r = ReelEnTexte(AValeur, 'G', 15);
  // The exponent loses its "+" and leading zeros.
  size_t e = r.find('E');
  // "1E+020" becomes "1E20" and "1E-005" becomes "1E-5". At least one exponent digit is kept, so
  // an exponent of zero stays "0".
  if (e != std::string::npos) {
    std::string exposant = r.substr(e + 1);
    std::string signe;
    if (!exposant.empty() && (exposant[0] == '+' || exposant[0] == '-')) {
      if (exposant[0] == '-') signe = "-";
      exposant.erase(0, 1);
    }
    while (exposant.size() > 1 && exposant[0] == '0') exposant.erase(0, 1);
    r = r.substr(0, e + 1) + signe + exposant;
  }
  return r;
}

double TexteXmlEnReel(const std::string& ATexte) {
  double v = 0;
  if (!TexteEnReel(ATexte, v)) throw EConvertError(FormatRes(SauvegardeurXML_RS_ReelIncorrect_S, {ATexte}));
  return v;
}

bool TexteEnBooleen(const std::string& ATexte) {
  std::string m = MinusculesAscii(ATexte);
  if (m == "true") return true;
  if (m == "false") return false;
  int64_t v;
  if (TryStrToInt64(ATexte, v)) return v != 0;
  throw EConvertError(FormatRes(SauvegardeurXML_RS_BooleenIncorrect_S, {ATexte}));
}

void TSauvegardeurXML::Ecrire(const TProprietes& AProprietes) {
  for (int i = 0; i < AProprietes.NbProprietes(); ++i) {
    std::string nom;
    TypeValeurProp v;
    AProprietes.GetPropNumero(i, nom, v);
    TNoeudXml e = TXMLUtils::AjouterNoeudFils(FNoeud, CTags[v.TypeProp]);
    // Stays empty for the types whose content lies in the element's text or children; those
    // elements then get no "val" attribute.
    std::string val;
    switch (v.TypeProp) {
      case tvInteger: val = std::to_string(v.VInteger); break;
      case tvCardinal: val = std::to_string(v.VCardinal); break;
      case tvInt64: val = std::to_string(v.VInt64); break;
      case tvDouble:
      // Both types share VDouble, so the tag alone tells a date from a number when the file is
      // read.
      case tvTDateTime: val = ReelEnTexteXml(v.VDouble); break;
      case tvBoolean: val = v.VBoolean ? "-1" : "0"; break;
      case tvString: TXMLUtils::AffecterTexte(e, v.VString); break;
      // The new element becomes the root of the nested set, to any depth.
      case tvProprietes: EcrireXML(e, *v.VProprietes); break;
      case tvSet: TXMLUtils::AffecterTexte(e, EnHexa(v.VSet.data(), v.VSet.size(), true)); break;
      case tvBlob: TXMLUtils::AffecterTexte(e, EnHexa(v.VBlob, true)); break;
    }
    TXMLUtils::AffecterAttribut(e, "nom", nom);
    if (!val.empty()) TXMLUtils::AffecterAttribut(e, "val", val);
  }
}

int TSauvegardeurXML::Lire(TProprietes& AProprietes) {
  // The target is emptied before the first element is read, so an exception midway leaves it with
  // the properties read so far, not its former content.
  AProprietes.Vider();
  int nonLus = 0;
  for (const auto& e : FNoeud.Enfants()) {
    std::string tag = e.Nom();
    int type = -1;
    for (int t = 0; t < 10; ++t)
      if (tag == CTags[t]) type = t;
    // "Extended" is accepted on reading only: such a value becomes a Double and is written back
    // under that tag.
    if (tag == "Extended") type = tvDouble;
    if (type < 0) throw EExceptionSauvegardeurXML(FormatRes(SauvegardeurXML_RS_TagInconnu_S, {tag}));
    std::string val = e.Attribut("val");
    TypeValeurProp v;
    switch (static_cast<TypeTypeProp>(type)) {
      case tvInteger: {
        int32_t i;
        if (!TryStrToInt(val, i)) throw EConvertError(FormatRes(SauvegardeurXML_RS_EntierIncorrect_S, {val}));
        v = TypeValeurProp::DeInteger(i);
        break;
      }
      // Read through 64 bits because the upper half of the unsigned range, up to 4294967295, does
      // not fit a signed 32-bit integer.
      case tvCardinal: v = TypeValeurProp::DeCardinal(static_cast<uint32_t>(Entier64(val))); break;
      case tvInt64: v = TypeValeurProp::DeInt64(Entier64(val)); break;
      case tvDouble: v = TypeValeurProp::DeDouble(TexteXmlEnReel(val)); break;
      case tvTDateTime: {
        // "INF", "NAN": no date a file may hold.
        const double d = TexteXmlEnReel(val);
        if (!std::isfinite(d)) throw EConvertError(FormatRes(SauvegardeurXML_RS_ReelIncorrect_S, {val}));
        v = TypeValeurProp::DeDateTime(d);
        break;
      }
      case tvBoolean: v = TypeValeurProp::DeBoolean(TexteEnBooleen(val)); break;
      case tvString: v = TypeValeurProp::DeString(TXMLUtils::ValeurTexte(e, "", "")); break;
      case tvSet: {
        // Zeroed first: a text with fewer pairs than the set has bytes leaves the remaining bytes
        // at zero.
        TypeByteSet s{};
        LireHexa(TXMLUtils::ValeurTexte(e, "", ""), s.data(), s.size());
        v = TypeValeurProp::DeSet(s.data(), 32);
        break;
      }
      case tvBlob: {
        std::string t = TXMLUtils::ValeurTexte(e, "", "");
        std::vector<uint8_t> o(t.size() / 2);
        // Half the text length is only an upper bound. "0AZZ" reserves two bytes, but reading
        // stops at "Z" and the blob is cut back to one.
        o.resize(LireHexa(t, o.data(), o.size()));
        v = TypeValeurProp::DeBlob(o.data(), static_cast<int32_t>(o.size()));
        break;
      }
      case tvProprietes: {
        auto sous = std::make_shared<TProprietes>();
        LireXML(e, *sous);
        v = TypeValeurProp::DeProprietes(sous);
        break;
      }
    }
    AProprietes.Ajouter(e.Attribut("nom"), v);
  }
  return nonLus;
}

int TSauvegardeurXML::LireXML(const TNoeudXml& ANoeud, TProprietes& AProprietes) {
  TSauvegardeurXML s(ANoeud);
  return s.Lire(AProprietes);
}
void TSauvegardeurXML::EcrireXML(const TNoeudXml& ANoeud, const TProprietes& AProprietes) {
  TSauvegardeurXML s(ANoeud);
  s.Ecrire(AProprietes);
}
