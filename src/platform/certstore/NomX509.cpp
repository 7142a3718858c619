/*
 * Converts X.509 names between three shapes: DER bytes, OpenSSL's X509_NAME and display text.
 * Towards text, the entries are grouped by RDN, optionally reversed, then written one by one with
 * key, value and quoting chosen from the flags. Towards DER, the text is first parsed into a flat
 * list of attributes, regrouped the same way, and only then built into an X509_NAME and encoded.
 * One key table serves both directions, so a key added there is at once written and understood.
 * Nothing is kept between calls.
 */
#include "platform/certstore/NomX509.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <openssl/asn1.h>
#include <openssl/objects.h>

#include "platform/rtl/Hexadecimal.h"

namespace certstore {
namespace {

// Both fields point at string literals. The lookups scan in order and stop at the first match, so
// a second row for the same OID would be read from text but never written.
struct TCleNom {
  const char* Cle;
  const char* Oid;
};

// The keys of the X.500 form, as the system writes them.
constexpr TCleNom CClesX500[] = {
    {"CN", "2.5.4.3"},
    {"L", "2.5.4.7"},
    {"O", "2.5.4.10"},
    {"OU", "2.5.4.11"},
    {"E", "1.2.840.113549.1.9.1"},
    {"C", "2.5.4.6"},
    {"S", "2.5.4.8"},
    {"STREET", "2.5.4.9"},
    {"T", "2.5.4.12"},
    {"G", "2.5.4.42"},
    {"I", "2.5.4.43"},
    {"SN", "2.5.4.4"},
    {"DC", "0.9.2342.19200300.100.1.25"},
    {"SERIALNUMBER", "2.5.4.5"},
    {"Description", "2.5.4.13"},
    {"PostalCode", "2.5.4.17"},
    {"POBox", "2.5.4.18"},
    {"Phone", "2.5.4.20"},
    {"dnQualifier", "2.5.4.46"},
    {"UnstructuredName", "1.2.840.113549.1.9.2"},
    {"UnstructuredAddress", "1.2.840.113549.1.9.8"},
};

// The last argument 1 asks for dotted digits even when OpenSSL knows a name for the object. The
// return value is the full length needed, not the length written: up to 127 characters fit the
// buffer with its NUL, and anything longer takes a second pass into an exact allocation.
std::string TexteOid(const ASN1_OBJECT* AObjet) {
  char tampon[128];
  int n = OBJ_obj2txt(tampon, sizeof tampon, AObjet, 1);
  if (n <= 0) return {};
  if (static_cast<size_t>(n) < sizeof tampon) return std::string(tampon, static_cast<size_t>(n));
  std::string grand(static_cast<size_t>(n) + 1, '\0');
  OBJ_obj2txt(grand.data(), n + 1, AObjet, 1);
  grand.resize(static_cast<size_t>(n));
  return grand;
}

// An OID outside the table is written with the "OID." prefix, which OidDeCle strips again when
// such a text is parsed.
std::string CleX500(const std::string& AOid) {
  for (const auto& c : CClesX500)
    if (AOid == c.Oid) return c.Cle;
  return "OID." + AOid;
}

bool EstOidPointe(const std::string& ATexte) {
  if (ATexte.empty() || ATexte.front() == '.' || ATexte.back() == '.') return false;
  bool point = false;
  for (char c : ATexte) {
    if (c == '.') {
      point = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return point;
}

// The OID for a key of the text form, or empty when the key is unknown.
std::string OidDeCle(const std::string& ACle) {
  // Letter case is ignored here, so "cn" finds "CN", whereas the OID comparison in CleX500 is
  // exact.
  for (const auto& c : CClesX500)
    if (strcasecmp(ACle.c_str(), c.Cle) == 0) return c.Oid;
  std::string k = ACle;
  if (k.size() > 4 && strncasecmp(k.c_str(), "OID.", 4) == 0) k = k.substr(4);
  if (EstOidPointe(k)) return k;
  return {};
}

bool EstChaine(const ASN1_STRING* AValeur) {
  // An absent value counts as text, in step with TexteValeur, which gives an empty string for it.
  if (!AValeur) return true;
  switch (ASN1_STRING_type(AValeur)) {
    case V_ASN1_UTF8STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_T61STRING:
    case V_ASN1_BMPSTRING:
    case V_ASN1_UNIVERSALSTRING:
    case V_ASN1_VISIBLESTRING:
    case V_ASN1_NUMERICSTRING:
      return true;
    default:
      return false;
  }
}

std::string TexteValeur(const X509_NAME_ENTRY* AEntree) {
  const ASN1_STRING* v = X509_NAME_ENTRY_get_data(AEntree);
  if (!v) return {};
  if (EstChaine(v)) {
    unsigned char* utf8 = nullptr;
    int n = ASN1_STRING_to_UTF8(&utf8, v);
    if (n < 0) return {};
    std::string r(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
    OPENSSL_free(utf8);
    return r;
  }
  // Not a character string: its DER encoding in hexadecimal, as the system shows it.
  ASN1_TYPE* t = ASN1_TYPE_new();
  // ASN1_TYPE_set takes ownership of the value it is given, hence the duplicate: ASN1_TYPE_free
  // below would otherwise free a string still owned by the name.
  ASN1_TYPE_set(t, ASN1_STRING_type(v), ASN1_STRING_dup(v));
  unsigned char* der = nullptr;
  // The encoding includes tag and length: an OCTET STRING holding the single byte 01 becomes the
  // three bytes 04 01 01.
  int n = i2d_ASN1_TYPE(t, &der);
  ASN1_TYPE_free(t);
  if (n <= 0) return "#";
  std::string r = "#" + OctetsEnHexa(der, static_cast<size_t>(n));
  OPENSSL_free(der);
  return r;
}

// An empty value, outer spaces or a character with a meaning in the text form call for quotes;
// without them the parser would trim the spaces or end the value early at a comma or plus.
bool DoitEtreEntreGuillemets(const std::string& AValeur) {
  if (AValeur.empty()) return true;
  if (AValeur.front() == ' ' || AValeur.back() == ' ') return true;
  return AValeur.find_first_of(",+=\"\n<>#;") != std::string::npos;
}

// Inner quotes are doubled, not backslash-escaped: a"b becomes "a""b", which is what the parser
// undoes.
std::string Citer(const std::string& AValeur) {
  std::string s = "\"";
  for (char c : AValeur) {
    if (c == '"') s += '"';
    s += c;
  }
  s += '"';
  return s;
}

}  // namespace

std::string NomVersTexte(const X509_NAME* ANom, uint32_t AForme) {
  if (!ANom) return {};
  // The low byte is the form, the high bits are flags: 0x42000003 gives form 3 (X.500) with
  // semicolons and reversed order. A form other than OID or X.500 writes values without keys.
  const uint32_t forme = AForme & 0xFF;
  const bool sansGuillemets = (AForme & DrapeauNomSansGuillemets) != 0;
  std::string separateurRdn = ", ";
  // The semicolon wins when both separator flags are set. The comma is the default, so its own
  // flag needs no test.
  if (AForme & DrapeauNomPointVirgule) separateurRdn = "; ";
  else if (AForme & DrapeauNomCrLf) separateurRdn = "\r\n";
  const std::string separateurAva = (AForme & DrapeauNomSansPlus) ? " " : " + ";

  // Group the entries by RDN, in encoding order.
  std::vector<std::vector<const X509_NAME_ENTRY*>> rdns;
  int dernierSet = -1;
  for (int i = 0; i < X509_NAME_entry_count(ANom); ++i) {
    const X509_NAME_ENTRY* e = X509_NAME_get_entry(ANom, i);
    int set = X509_NAME_ENTRY_set(e);
    // Entries of one multi-valued RDN carry the same set number, so a change of number starts a
    // new group.
    if (rdns.empty() || set != dernierSet) rdns.emplace_back();
    rdns.back().push_back(e);
    dernierSet = set;
  }
  // Only the RDNs are reversed; attributes inside a multi-valued RDN keep their order.
  if (AForme & DrapeauNomInverse) std::reverse(rdns.begin(), rdns.end());

  std::string texte;
  bool premierRdn = true;
  for (const auto& rdn : rdns) {
    if (!premierRdn) texte += separateurRdn;
    premierRdn = false;
    bool premiereAva = true;
    for (const X509_NAME_ENTRY* e : rdn) {
      if (!premiereAva) texte += separateurAva;
      premiereAva = false;
      std::string oid = TexteOid(X509_NAME_ENTRY_get_object(e));
      std::string valeur = TexteValeur(e);
      bool binaire = !EstChaine(X509_NAME_ENTRY_get_data(e));
      // Hexadecimal values are exempt: their leading "#" would otherwise always force quotes.
      if (!sansGuillemets && !binaire && DoitEtreEntreGuillemets(valeur)) valeur = Citer(valeur);
      if (forme == FormeNomOid) texte += oid + "=";
      else if (forme == FormeNomX500) texte += CleX500(oid) + "=";
      texte += valeur;
    }
  }
  return texte;
}

std::string NomDerVersTexte(const std::vector<uint8_t>& ADer, uint32_t AForme) {
  X509_NAME* nom = NomDepuisDer(ADer);
  if (!nom) return {};
  std::string r = NomVersTexte(nom, AForme);
  X509_NAME_free(nom);
  return r;
}

std::vector<uint8_t> NomVersDer(const X509_NAME* ANom) {
  if (!ANom) return {};
  unsigned char* der = nullptr;
  int n = i2d_X509_NAME(ANom, &der);
  if (n <= 0) return {};
  std::vector<uint8_t> r(der, der + n);
  OPENSSL_free(der);
  return r;
}

X509_NAME* NomDepuisDer(const std::vector<uint8_t>& ADer) {
  const unsigned char* p = ADer.data();
  return d2i_X509_NAME(nullptr, &p, static_cast<long>(ADer.size()));
}

// ADer is written only on success. Blank text is accepted and gives the encoding of an empty name.
bool TexteVersNomDer(const std::string& ATexte, uint32_t AForme, std::vector<uint8_t>& ADer,
                     std::string& AErreur) {
  struct TAva {
    std::string Oid, Valeur;
    bool NouveauRdn;
  };
  std::vector<TAva> avas;
  size_t i = 0;
  const size_t n = ATexte.size();
  auto sauterBlancs = [&] {
    while (i < n && (ATexte[i] == ' ' || ATexte[i] == '\t' || ATexte[i] == '\r' || ATexte[i] == '\n')) ++i;
  };
  bool nouveauRdn = true;
  sauterBlancs();
  while (i < n) {
    size_t debutCle = i;
    while (i < n && ATexte[i] != '=' && ATexte[i] != ',' && ATexte[i] != ';' && ATexte[i] != '+') ++i;
    // An unquoted comma inside a value surfaces here: "CN=a, b" fails with offset 6, where "b" was
    // taken for a key.
    if (i >= n || ATexte[i] != '=') {
      AErreur = std::to_string(debutCle);
      return false;
    }
    std::string cle = ATexte.substr(debutCle, i - debutCle);
    while (!cle.empty() && (cle.back() == ' ' || cle.back() == '\t')) cle.pop_back();
    std::string oid = OidDeCle(cle);
    if (oid.empty()) {
      AErreur = std::to_string(debutCle);
      return false;
    }
    ++i;  // '='
    sauterBlancs();
    std::string valeur;
    if (i < n && ATexte[i] == '"') {
      ++i;
      bool ferme = false;
      while (i < n) {
        if (ATexte[i] == '"') {
          if (i + 1 < n && ATexte[i + 1] == '"') {
            valeur += '"';
            i += 2;
            continue;
          }
          ++i;
          ferme = true;
          break;
        }
        valeur += ATexte[i++];
      }
      if (!ferme) {
        AErreur = std::to_string(i);
        return false;
      }
      sauterBlancs();
    } else {
      size_t debut = i;
      while (i < n && ATexte[i] != ',' && ATexte[i] != ';' && ATexte[i] != '+' && ATexte[i] != '\r' &&
             ATexte[i] != '\n')
        ++i;
      valeur = ATexte.substr(debut, i - debut);
      while (!valeur.empty() && (valeur.back() == ' ' || valeur.back() == '\t')) valeur.pop_back();
    }
    // The flag comes from the separator before the attribute, so "CN=a+OU=b, O=c" yields true,
    // false, true and two RDNs.
    avas.push_back({oid, valeur, nouveauRdn});
    if (i >= n) break;
    char sep = ATexte[i];
    if (sep == '+') {
      nouveauRdn = false;
    } else if (sep == ',' || sep == ';' || sep == '\r' || sep == '\n') {
      nouveauRdn = true;
    } else {
      AErreur = std::to_string(i);
      return false;
    }
    ++i;
    sauterBlancs();
    // A separator must be followed by another attribute: "CN=a," fails with offset 5.
    if (i >= n) {
      AErreur = std::to_string(i);
      return false;
    }
  }

  // Group by RDN, then lay the RDNs out in the order asked.
  std::vector<std::vector<TAva>> rdns;
  for (auto& a : avas) {
    if (a.NouveauRdn || rdns.empty()) rdns.emplace_back();
    rdns.back().push_back(a);
  }
  if (AForme & DrapeauNomInverse) std::reverse(rdns.begin(), rdns.end());

  std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> nom(X509_NAME_new(), X509_NAME_free);
  int set = 0;
  for (const auto& rdn : rdns) {
    bool premier = true;
    for (const auto& a : rdn) {
      ASN1_OBJECT* obj = OBJ_txt2obj(a.Oid.c_str(), 1);
      if (!obj) {
        AErreur = a.Oid;
        return false;
      }
      // Position -1 appends; set 0 opens a new RDN and -1 joins the previous one. OpenSSL may
      // refuse a value here, for instance a country that is not two characters long, and AErreur
      // then holds the OID instead of an offset.
      int ok = X509_NAME_add_entry_by_OBJ(nom.get(), obj, MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char*>(a.Valeur.data()),
                                          static_cast<int>(a.Valeur.size()), -1, premier ? 0 : -1);
      ASN1_OBJECT_free(obj);
      if (!ok) {
        AErreur = a.Oid;
        return false;
      }
      premier = false;
    }
    ++set;
  }
  ADer = NomVersDer(nom.get());
  return true;
}

// If either encoding does not decode the result is false, even for two identical inputs.
bool NomsEgaux(const std::vector<uint8_t>& ANom1, const std::vector<uint8_t>& ANom2) {
  X509_NAME* a = NomDepuisDer(ANom1);
  X509_NAME* b = NomDepuisDer(ANom2);
  bool egaux = a && b && X509_NAME_cmp(a, b) == 0;
  X509_NAME_free(a);
  X509_NAME_free(b);
  return egaux;
}

}  // namespace certstore
