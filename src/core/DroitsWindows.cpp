#include "core/DroitsWindows.h"

#include <cerrno>
#include <cctype>
#include <cstring>
#include <map>
#include <string_view>

#include "core/ExceptionSysteme.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Hexadecimal.h"

namespace {

// The account abbreviations of a computer outside any domain (domain accounts do not map here).
const std::map<std::string_view, const char*>& Comptes() {
  static const std::map<std::string_view, const char*> m = {
      {"AA", "S-1-5-32-579"}, {"AC", "S-1-15-2-1"},   {"AN", "S-1-5-7"},      {"AO", "S-1-5-32-548"},
      {"AU", "S-1-5-11"},     {"BA", "S-1-5-32-544"}, {"BG", "S-1-5-32-546"}, {"BO", "S-1-5-32-551"},
      {"BU", "S-1-5-32-545"}, {"CG", "S-1-3-1"},      {"CO", "S-1-3-0"},      {"ED", "S-1-5-9"},
      {"ER", "S-1-5-32-573"}, {"HI", "S-1-16-12288"}, {"IU", "S-1-5-4"},      {"LS", "S-1-5-19"},
      {"LW", "S-1-16-4096"},  {"ME", "S-1-16-8192"},  {"NO", "S-1-5-32-556"}, {"NS", "S-1-5-20"},
      {"NU", "S-1-5-2"},      {"OW", "S-1-3-4"},      {"PS", "S-1-5-10"},     {"PU", "S-1-5-32-547"},
      {"RC", "S-1-5-12"},     {"RD", "S-1-5-32-555"}, {"RE", "S-1-5-32-552"}, {"RU", "S-1-5-32-554"},
      {"SI", "S-1-16-16384"}, {"SO", "S-1-5-32-549"}, {"SU", "S-1-5-6"},      {"SY", "S-1-5-18"},
      {"WD", "S-1-1-0"},      {"WR", "S-1-5-33"},
  };
  return m;
}

const std::map<std::string_view, uint32_t>& Droits() {
  static const std::map<std::string_view, uint32_t> m = {
      {"GA", 0x10000000}, {"GR", 0x80000000}, {"GW", 0x40000000}, {"GX", 0x20000000}, {"RC", 0x00020000},
      {"SD", 0x00010000}, {"WD", 0x00040000}, {"WO", 0x00080000}, {"RP", 0x00000010}, {"WP", 0x00000020},
      {"CC", 0x00000001}, {"DC", 0x00000002}, {"LC", 0x00000004}, {"SW", 0x00000008}, {"LO", 0x00000080},
      {"DT", 0x00000040}, {"CR", 0x00000100}, {"FA", 0x001F01FF}, {"FR", 0x00120089}, {"FW", 0x00120116},
      {"FX", 0x001200A0}, {"KA", 0x000F003F}, {"KR", 0x00020019}, {"KW", 0x00020006}, {"KX", 0x00020019},
      {"NR", 0x00000001}, {"NW", 0x00000002}, {"NX", 0x00000004},
  };
  return m;
}

struct EInvalide {};

bool Decimal(std::string_view S, uint64_t AMax, uint64_t& AValeur) {
  if (S.empty() || S.size() > 20) return false;
  uint64_t v = 0;
  for (char c : S) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > AMax) return false;
  }
  AValeur = v;
  return true;
}

// "S-1-5-32-544": the canonical string, and its binary length.
std::string SidLu(std::string_view S, uint32_t& ALongueur) {
  auto it = Comptes().find(S);
  if (it != Comptes().end()) S = it->second;
  if (S.size() < 4 || (S[0] != 'S' && S[0] != 's') || S[1] != '-') throw EInvalide();
  std::vector<std::string_view> parties;
  for (size_t debut = 2;;) {
    size_t fin = S.find('-', debut);
    parties.push_back(S.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut));
    if (fin == std::string_view::npos) break;
    debut = fin + 1;
  }
  uint64_t v;
  // Revision 1, a 48-bit authority, 1 to 15 sub-authorities of 32 bits.
  if (parties.size() < 3 || parties.size() > 17 || !Decimal(parties[0], 1, v) || v != 1 ||
      !Decimal(parties[1], 0xFFFFFFFFFFFFull, v))
    throw EInvalide();
  std::string r = "S-1-" + std::to_string(v);
  for (size_t i = 2; i < parties.size(); ++i) {
    if (!Decimal(parties[i], 0xFFFFFFFFull, v)) throw EInvalide();
    r += "-" + std::to_string(v);
  }
  ALongueur = 8 + 4 * static_cast<uint32_t>(parties.size() - 2);
  return r;
}

std::string GuidLu(std::string_view S) {
  static const char modele[] = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  if (S.empty()) return {};
  if (S.size() != sizeof modele - 1) throw EInvalide();
  std::string r;
  for (size_t i = 0; i < S.size(); ++i) {
    if (modele[i] == '-' ? S[i] != '-' : !std::isxdigit(static_cast<unsigned char>(S[i]))) throw EInvalide();
    r += MinusculeAscii(S[i]);
  }
  return r;
}

uint32_t MasqueLu(std::string_view S) {
  if (S.size() > 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X')) {
    if (S.size() > 10) throw EInvalide();
    uint32_t v = 0;
    for (char c : S.substr(2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) throw EInvalide();
      v = v * 16 + static_cast<uint32_t>(ValeurChiffreHexa(c));
    }
    return v;
  }
  if (S.empty() || S.size() % 2) throw EInvalide();
  uint32_t v = 0;
  for (size_t i = 0; i < S.size(); i += 2) {
    auto it = Droits().find(S.substr(i, 2));
    if (it == Droits().end()) throw EInvalide();
    v |= it->second;
  }
  return v;
}

uint8_t DrapeauxAce(std::string_view S) {
  static const std::map<std::string_view, uint8_t> m = {{"OI", 0x01}, {"CI", 0x02}, {"NP", 0x04}, {"IO", 0x08},
                                                        {"ID", 0x10}, {"SA", 0x40}, {"FA", 0x80}};
  if (S.size() % 2) throw EInvalide();
  uint8_t r = 0;
  for (size_t i = 0; i < S.size(); i += 2) {
    auto it = m.find(S.substr(i, 2));
    if (it == m.end()) throw EInvalide();
    r = static_cast<uint8_t>(r | it->second);
  }
  return r;
}

// One "(type;flags;rights;object;inherited object;account)"; returns its binary length.
uint32_t AceLue(std::string_view S, bool ADacl, TypeAceSecurite& A) {
  std::vector<std::string_view> champs;
  for (size_t debut = 0;;) {
    size_t fin = S.find(';', debut);
    champs.push_back(S.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut));
    if (fin == std::string_view::npos) break;
    debut = fin + 1;
  }
  if (champs.size() != 6) throw EInvalide();
  static const std::map<std::string_view, uint8_t> genres = {
      {"A", ACCESS_ALLOWED_ACE_TYPE},        {"D", ACCESS_DENIED_ACE_TYPE},
      {"AU", SYSTEM_AUDIT_ACE_TYPE},         {"AL", SYSTEM_ALARM_ACE_TYPE},
      {"OA", ACCESS_ALLOWED_OBJECT_ACE_TYPE}, {"OD", ACCESS_DENIED_OBJECT_ACE_TYPE},
      {"OU", SYSTEM_AUDIT_OBJECT_ACE_TYPE},  {"ML", SYSTEM_MANDATORY_LABEL_ACE_TYPE}};
  auto g = genres.find(champs[0]);
  if (g == genres.end()) throw EInvalide();
  A.Genre = g->second;
  bool dacl = A.Genre == ACCESS_ALLOWED_ACE_TYPE || A.Genre == ACCESS_DENIED_ACE_TYPE ||
              A.Genre == ACCESS_ALLOWED_OBJECT_ACE_TYPE || A.Genre == ACCESS_DENIED_OBJECT_ACE_TYPE;
  if (dacl != ADacl) throw EInvalide();
  A.Drapeaux = DrapeauxAce(champs[1]);
  A.Masque = MasqueLu(champs[2]);
  bool objet = A.Genre == ACCESS_ALLOWED_OBJECT_ACE_TYPE || A.Genre == ACCESS_DENIED_OBJECT_ACE_TYPE ||
               A.Genre == SYSTEM_AUDIT_OBJECT_ACE_TYPE;
  A.ObjetGuid = GuidLu(champs[3]);
  A.HeriteGuid = GuidLu(champs[4]);
  if (!objet && (!A.ObjetGuid.empty() || !A.HeriteGuid.empty())) throw EInvalide();
  uint32_t sid = 0;
  A.Sid = SidLu(champs[5], sid);
  uint32_t taille = 8 + sid;
  if (objet) taille += 4 + (A.ObjetGuid.empty() ? 0 : 16) + (A.HeriteGuid.empty() ? 0 : 16);
  return taille;
}

// "P", "AI", "AR" then the entries, or "NO_ACCESS_CONTROL"; returns the list's binary length.
uint32_t ListeLue(std::string_view S, bool ADacl, TypeListeAcces& L, uint16_t& AControle) {
  L.Presente = true;
  size_t i = 0;
  while (i < S.size() && S[i] != '(') {
    std::string_view reste = S.substr(i);
    if (reste.rfind("NO_ACCESS_CONTROL", 0) == 0) {
      L.Nulle = true;
      i += 17;
    } else if (reste.rfind("AI", 0) == 0) {
      AControle |= ADacl ? SE_DACL_AUTO_INHERITED : SE_SACL_AUTO_INHERITED;
      i += 2;
    } else if (reste.rfind("AR", 0) == 0) {
      AControle |= ADacl ? SE_DACL_AUTO_INHERIT_REQ : SE_SACL_AUTO_INHERIT_REQ;
      i += 2;
    } else if (reste[0] == 'P') {
      AControle |= ADacl ? SE_DACL_PROTECTED : SE_SACL_PROTECTED;
      i += 1;
    } else {
      throw EInvalide();
    }
  }
  if (L.Nulle) {
    if (i != S.size()) throw EInvalide();
    return 0;
  }
  uint32_t taille = 8;
  while (i < S.size()) {
    if (S[i] != '(') throw EInvalide();
    size_t fin = S.find(')', i);
    if (fin == std::string_view::npos) throw EInvalide();
    TypeAceSecurite a;
    taille += AceLue(S.substr(i + 1, fin - i - 1), ADacl, a);
    L.Aces.push_back(std::move(a));
    i = fin + 1;
  }
  return taille;
}

// The self-relative descriptor's length: header, owner, group, SACL, DACL.
uint32_t DescripteurLu(std::string_view S, TypeDescripteurSecurite& D) {
  uint32_t taille = 20;
  bool vus[4] = {};
  size_t i = 0;
  while (i < S.size()) {
    if (i + 1 >= S.size() || S[i + 1] != ':') throw EInvalide();
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(S[i])));
    int n = c == 'O' ? 0 : c == 'G' ? 1 : c == 'D' ? 2 : c == 'S' ? 3 : -1;
    if (n < 0 || vus[n]) throw EInvalide();
    vus[n] = true;
    // The part runs to the next "X:" that starts a component outside parentheses.
    size_t debut = i + 2, fin = debut;
    int profondeur = 0;
    for (; fin < S.size(); ++fin) {
      if (S[fin] == '(') ++profondeur;
      else if (S[fin] == ')') --profondeur;
      else if (profondeur == 0 && fin + 1 < S.size() && S[fin + 1] == ':' && std::strchr("OGDSogds", S[fin]) &&
               (n >= 2 || fin > debut))
        break;
    }
    std::string_view partie = S.substr(debut, fin - debut);
    uint32_t sid = 0;
    switch (n) {
      case 0: D.Proprietaire = SidLu(partie, sid), taille += sid; break;
      case 1: D.Groupe = SidLu(partie, sid), taille += sid; break;
      case 2: taille += ListeLue(partie, true, D.Dacl, D.Controle); break;
      case 3: taille += ListeLue(partie, false, D.Sacl, D.Controle); break;
    }
    i = fin;
  }
  if (!vus[0] && !vus[1] && !vus[2] && !vus[3]) throw EInvalide();
  return taille;
}

}  // namespace

TDroitsWindows::TDroitsWindows(TypeDescripteurSecurite ADescripteur, uint32_t ATaille, bool AHeritable)
    : TObjetInterfacable(true), FTaille(ATaille), FDescripteur(std::move(ADescripteur)) {
  FAttributs.Descripteur = &FDescripteur;
  FAttributs.Heritable = AHeritable;
}

IPtr<IDroitsWindows> CreerDroitsWindows(const std::string& ASddl, bool AHeritable) {
  TypeDescripteurSecurite d;
  uint32_t taille;
  if (ASddl == "D:NO_ACCESS_CONTROL") {
    // The fixed-size descriptor with a present, null access list.
    d.Dacl.Presente = true;
    d.Dacl.Nulle = true;
    taille = 40;
  } else {
    try {
      taille = DescripteurLu(ASddl, d);
    } catch (const EInvalide&) {
      throw CreerExceptionSystemeRes(DroitsWindows_RS_DescripteurImpossible_DS, EINVAL,
                                     "ConvertStringSecurityDescriptorToSecurityDescriptorW");
    }
  }
  return CreerInterface<IDroitsWindows, TDroitsWindows>(std::move(d), taille, AHeritable);
}
