/*
 * Reads and writes the HTTP server's configuration through httpcfg: URL reservations, keyed by
 * prefix with an SDDL text as value, and certificate bindings, keyed by address or host name and
 * port. Constructing TAdminConfigHttp initialises httpcfg and notes which IP versions the machine
 * has. Cle and ParametreLiaison write a binding's key and value, and ListerLiaisonsCertificats
 * parses both back, so these formats must change together. Failing codes from creation, deletion
 * and listing become exceptions through Lever, while a lookup by prefix answers false.
 */
#include "net/AdminConfigHttp.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cstring>

#include "core/DroitsWindows.h"
#include "core/GestionIcu.h"
#include "core/RestrictionsApiWindows.h"
#include "net/TestCertificatServeur.h"
#include "platform/httpcfg/ConfigServeurHttp.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Hexadecimal.h"

namespace {

// Format receives the caller's arguments first, then the numeric code, then its text. The
// placeholders of a resource passed here must follow that order: "_SDS" takes the prefix, the code
// and the text.
[[noreturn]] void Lever(const TResourceString& ARessource, std::initializer_list<TVarRec> AAvant, uint32_t ACode) {
  std::vector<TVarRec> args(AAvant);
  args.emplace_back(ACode);
  std::string texte = httpcfg::TexteCode(ACode);
  args.emplace_back(texte);
  throw Exception(Format(LoadResString(ARessource), std::span<const TVarRec>(args.data(), args.size())));
}

// Works byte by byte, so the length does not change and a position found in the result also holds
// in the original, which Variante relies on.
std::string Minuscules(std::string A) {
  std::transform(A.begin(), A.end(), A.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return A;
}

// The first "http:" (or "https:") of a prefix swapped for the other scheme.
std::string Variante(const std::string& APrefixe, const std::string& ADe, const std::string& AVers) {
  size_t p = Minuscules(APrefixe).find(ADe);
  if (p == std::string::npos) return APrefixe;
  return APrefixe.substr(0, p) + AVers + APrefixe.substr(p + ADe.size());
}

bool AdresseDepuisCle(const std::string& ACle, TAdresseSocket& AAdresse, std::string& AHote) {
  AAdresse = TAdresseSocket{};
  AHote.clear();
  // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:443"
  // gives "[::1]" and 443.
  size_t deuxPoints = ACle.rfind(':');
  if (deuxPoints == std::string::npos) return false;
  std::string hote = ACle.substr(0, deuxPoints);
  uint16_t port = static_cast<uint16_t>(std::strtoul(ACle.c_str() + deuxPoints + 1, nullptr, 10));
  if (hote.size() > 2 && hote.front() == '[' && hote.back() == ']') {
    auto& a = reinterpret_cast<sockaddr_in6&>(AAdresse);
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    return inet_pton(AF_INET6, hote.substr(1, hote.size() - 2).c_str(), &a.sin6_addr) == 1;
  }
  auto& a = reinterpret_cast<sockaddr_in&>(AAdresse);
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, hote.c_str(), &a.sin_addr) != 1) {
    // A host-name binding: its key's address is the wildcard with the port.
    a.sin_addr.s_addr = 0;
    AHote = hote;
  }
  return true;
}

}  // namespace

// Tries the known SIDs, then Unix users and groups, and returns the SID itself when nothing
// matches, so an account that no longer exists can still be shown.
std::string TAdminConfigHttp::NomCompte(const std::string& ASid) {
  for (const auto& [sid, nom] : ComptesConnus())
    if (ASid == sid) return nom;
  // Unix accounts as mapped into SIDs: S-1-22-1-<uid>.
  if (ASid.rfind("S-1-22-1-", 0) == 0) {
    passwd p{}, *r = nullptr;
    char tampon[1024];
    uid_t uid = static_cast<uid_t>(std::strtoul(ASid.c_str() + 9, nullptr, 10));
    // getpwuid_r also returns 0 when there is no such user and then leaves r null, so both are
    // tested. The 9 skipped above is the length of "S-1-22-1-".
    if (getpwuid_r(uid, &p, tampon, sizeof tampon, &r) == 0 && r) return r->pw_name;
  }
  // Unix groups: S-1-22-2-<gid>.
  if (ASid.rfind("S-1-22-2-", 0) == 0) {
    group g{}, *r = nullptr;
    char tampon[4096];
    gid_t gid = static_cast<gid_t>(std::strtoul(ASid.c_str() + 9, nullptr, 10));
    if (getgrgid_r(gid, &g, tampon, sizeof tampon, &r) == 0 && r) return r->gr_name;
  }
  return ASid;
}

const std::vector<std::pair<std::string, std::string>>& TAdminConfigHttp::ComptesConnus() {
  static const std::vector<std::pair<std::string, std::string>> connus = {
      {"S-1-1-0", "Tout le monde"},
      {"S-1-5-18", "AUTORITE NT\\Système"},
      {"S-1-5-19", "AUTORITE NT\\SERVICE LOCAL"},
      {"S-1-5-20", "AUTORITE NT\\SERVICE RÉSEAU"},
      {"S-1-5-11", "AUTORITE NT\\Utilisateurs authentifiés"},
      {"S-1-5-32-544", "BUILTIN\\Administrateurs"},
      {"S-1-5-32-545", "BUILTIN\\Utilisateurs"},
  };
  return connus;
}

TypeReservationUrl TypeReservationUrl::Create(const std::string& APrefixe, const std::string& ASddl) {
  TypeReservationUrl r;
  r.PrefixeUrl = APrefixe;
  r.Sddl = ASddl;
  // A prefix that cannot be decomposed gets default parts, while PrefixeUrl keeps the raw text
  // that deletion uses as its key.
  if (!r.PrefixeUrlDecompose.TrySetUrlComplete(APrefixe)) r.PrefixeUrlDecompose = TypeUrlDecomposee();
  return r;
}

std::string TypeLiaisonCertificat::Cle() const {
  if (!Hote.empty()) return Hote + ":" + std::to_string(MasqueReseau.ss_family == AF_INET6 ? PortAdresseIPv6(MasqueReseau) : PortAdresse(MasqueReseau));
  char tampon[INET6_ADDRSTRLEN] = {};
  if (MasqueReseau.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(MasqueReseau);
    inet_ntop(AF_INET6, &a.sin6_addr, tampon, sizeof tampon);
    return "[" + std::string(tampon) + "]:" + std::to_string(ntohs(a.sin6_port));
  }
  const auto& a = reinterpret_cast<const sockaddr_in&>(VerifierAdresseIPv4(MasqueReseau));
  inet_ntop(AF_INET, &a.sin_addr, tampon, sizeof tampon);
  return std::string(tampon) + ":" + std::to_string(ntohs(a.sin_port));
}

IPtr<ICertificat> TypeLiaisonCertificat::GetObjetCertificat() const {
  auto magasin = OuvrirMagasinCertificats(NomMagasin.empty() ? "MY" : NomMagasin, true);
  return magasin->ChercherParEmpreinte(EmpreinteCertificat);
}

// Call again after a change to the address, host, thumbprint or store, since the display fields
// derive from them. An unreadable address or a certificate that cannot be found gives a
// replacement text, so one bad binding does not stop a listing.
void TypeLiaisonCertificat::MajChampsCalcules() {
  StrPortTcp.clear();
  if (MasqueReseau.ss_family == AF_INET) StrPortTcp = std::to_string(PortAdresse(MasqueReseau));
  if (MasqueReseau.ss_family == AF_INET6) StrPortTcp = std::to_string(PortAdresseIPv6(MasqueReseau));
  StrHote = Hote;
  if (StrHote.empty()) {
    try {
      // The port is zeroed in a copy, so MasqueReseau keeps the one Cle writes into the key.
      TAdresseSocket copie = MasqueReseau;
      if (copie.ss_family == AF_INET) {
        auto& a = reinterpret_cast<sockaddr_in&>(copie);
        FixerPortAdresse(copie, 0);
        StrHote = a.sin_addr.s_addr == 0 ? LoadResString(AdminConfigHttp_RS_HoteDefautV4)
                                         : LoadResString(AdminConfigHttp_RS_MasqueV4) + " " + AdresseEnTexte(copie);
      } else if (copie.ss_family == AF_INET6) {
        auto& a = reinterpret_cast<sockaddr_in6&>(copie);
        FixerPortAdresseIPv6(copie, 0);
        static const in6_addr zero{};
        StrHote = std::memcmp(&a.sin6_addr, &zero, sizeof zero) == 0
                      ? LoadResString(AdminConfigHttp_RS_HoteDefautV6)
                      : LoadResString(AdminConfigHttp_RS_MasqueV6) + " " + AdresseEnTexte(copie);
      } else {
        StrHote = LoadResString(AdminConfigHttp_RS_Masque) + " " + AdresseEnTexte(copie);
      }
    } catch (const std::exception&) {
      StrHote = LoadResString(AdminConfigHttp_RS_MasqueInvalide);
    }
  }
  IPtr<ICertificat> c;
  try {
    c = GetObjetCertificat();
  } catch (const std::exception&) {
  }
  ObjetCertificat = c ? c->GetNomSujet(1)
                      : FormatRes(AdminConfigHttp_RS_CertificatIntrouvable_S, {OctetsEnHexa(EmpreinteCertificat, true)});
}

TAdminConfigHttp::TAdminConfigHttp() : FSupporteSni(!RestrictionsApiWindows().SansSupportSni) {
  // A refused access is remembered in FAccesRefuse and the object is still built; any other
  // failing code throws.
  uint32_t code = httpcfg::Initialiser();
  if (code == httpcfg::AccesRefuse)
    FAccesRefuse = true;
  else if (code != httpcfg::Succes)
    Lever(AdminConfigHttp_RS_EchecInitialisation_DS, {}, code);
  ifaddrs* liste = nullptr;
  if (getifaddrs(&liste) == 0) {
    for (ifaddrs* i = liste; i; i = i->ifa_next) {
      // getifaddrs may return an interface without an address. Loopback counts like the others.
      if (!i->ifa_addr) continue;
      FIpV4Actif = FIpV4Actif || i->ifa_addr->sa_family == AF_INET;
      FIpV6Actif = FIpV6Actif || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(liste);
  }
}

bool TAdminConfigHttp::PrefixeUrlValide(const std::string& APrefixe) {
  // As the system's HTTP server takes them: "http" or "https", "://", a host ("+", "*", a name
  // or an address), an explicit port and a path ending with "/"; no blank, no control character.
  if (APrefixe.empty() || APrefixe.size() > KLongueurMaxPrefixeUrl || APrefixe.back() != '/') return false;
  for (unsigned char c : APrefixe)
    if (c <= ' ' || c == 0x7F) return false;
  const std::string m = Minuscules(APrefixe);
  size_t debut;
  if (m.rfind("http://", 0) == 0) debut = 7;
  else if (m.rfind("https://", 0) == 0) debut = 8;
  else return false;
  const size_t chemin = m.find('/', debut);
  const std::string autorite = m.substr(debut, chemin - debut);
  const size_t deuxPoints = autorite.rfind(':');
  if (deuxPoints == std::string::npos || deuxPoints == 0) return false;
  const std::string hote = autorite.substr(0, deuxPoints);
  if (hote.find_first_of("@?#") != std::string::npos) return false;
  // An IPv6 address without a port is caught here: "[::1]" splits at its last colon into the host
  // "[:", which does not end with "]".
  if (hote.front() == '[' ? hote.back() != ']' : hote.find_first_of("[]") != std::string::npos) return false;
  const std::string port = autorite.substr(deuxPoints + 1);
  // At most five digits reach strtoul, so it cannot overflow; the range test then refuses 0 or
  // 70000.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long n = std::strtoul(port.c_str(), nullptr, 10);
  return n >= 1 && n <= 65535 && m.find_first_of("?#", chemin) == std::string::npos;
}

void TAdminConfigHttp::CreerReservation(const TypeReservationUrl& AReservation) {
  if (!PrefixeUrlValide(AReservation.PrefixeUrl))
    Lever(AdminConfigHttp_RS_EchecCreationReservation_SDS, {AReservation.PrefixeUrl}, httpcfg::ParametreIncorrect);
  uint32_t code = httpcfg::DefinirConfiguration(httpcfg::ConfigUrlAcl, AReservation.PrefixeUrl, AReservation.Sddl);
  // This code does not say what the prefix collides with. The lookups tell an identical prefix
  // from the same one under the other scheme; when neither is found, the general error below
  // applies.
  if (code == httpcfg::ExisteDeja) {
    std::string prefixe = AReservation.PrefixeUrl;
    if (prefixe.empty() || prefixe.back() != '/') prefixe += '/';
    if (PrefixeUrlDejaReserve(prefixe)) throw Exception(FormatRes(AdminConfigHttp_RS_Doublon_S, {prefixe}));
    for (const auto& v : {Variante(prefixe, "http:", "https:"), Variante(prefixe, "https:", "http:")})
      if (v != prefixe && PrefixeUrlDejaReserve(v)) throw Exception(FormatRes(AdminConfigHttp_RS_Conflit_SS, {prefixe, v}));
  }
  if (code != httpcfg::Succes) Lever(AdminConfigHttp_RS_EchecCreationReservation_SDS, {AReservation.PrefixeUrl}, code);
}

void TAdminConfigHttp::SupprimerReservation(const TypeReservationUrl& AReservation) {
  uint32_t code = httpcfg::SupprimerConfiguration(httpcfg::ConfigUrlAcl, AReservation.PrefixeUrl);
  if (code != httpcfg::Succes) Lever(AdminConfigHttp_RS_EchecSuppressionReservation_SDS, {AReservation.PrefixeUrl}, code);
}

std::vector<TypeReservationUrl> TAdminConfigHttp::ListerReservationsUrl() {
  std::vector<TypeReservationUrl> r;
  for (uint32_t jeton = 0;; ++jeton) {
    std::string cle, parametre;
    uint32_t code = httpcfg::ElementConfiguration(httpcfg::ConfigUrlAcl, jeton, cle, parametre);
    // Entries are read by index until this code ends the list. Another failure throws, and the
    // entries read so far never reach the caller.
    if (code == httpcfg::PlusDElements) break;
    if (code != httpcfg::Succes) Lever(AdminConfigHttp_RS_EchecInterrogation_DS, {}, code);
    r.push_back(TypeReservationUrl::Create(cle, parametre));
  }
  return r;
}

namespace {

// The user locale's case-sensitive comparison: < 0, 0 or > 0.
int ComparerTextes(const std::string& A, const std::string& B) { return CompareStringLocale(nullptr, 0, A, B) - 2; }

// Sorting rank: the strong wildcard "+", then names and addresses, then the weak wildcard "*".
int RangHote(const std::string& AHote) { return AHote == "+" ? 0 : AHote == "*" ? 2 : 1; }

// A prefix written without its final "/" stands for the same path with it.
std::string CheminAvecBarre(const std::string& AChemin) {
  return !AChemin.empty() && AChemin.back() == '/' ? AChemin : AChemin + "/";
}

}  // namespace

int TComparateurReservationsUrl::Compare(const TypeReservationUrl& A, const TypeReservationUrl& B) {
  const TypeUrlDecomposee &a = A.PrefixeUrlDecompose, &b = B.PrefixeUrlDecompose;
  if (a.Https != b.Https) return a.Https ? -1 : 1;
  const int rangA = RangHote(a.NomServeur), rangB = RangHote(b.NomServeur);
  if (rangA != rangB) return rangA - rangB;
  if (rangA == 1)
    if (int c = ComparerTextes(a.NomServeur, b.NomServeur)) return c;
  if (a.PortTcp != b.PortTcp) return a.PortTcp < b.PortTcp ? -1 : 1;
  if (int c = ComparerTextes(CheminAvecBarre(a.ParamUrl), CheminAvecBarre(b.ParamUrl))) return c;
  return ComparerTextes(a.ExtraInfo, b.ExtraInfo);
}

void TAdminConfigHttp::TrierListeReservationsUrl(std::vector<TypeReservationUrl>& AListe) {
  // Reservations that compare as equal keep the order they had.
  std::stable_sort(AListe.begin(), AListe.end(), [](const TypeReservationUrl& A, const TypeReservationUrl& B) {
    return TComparateurReservationsUrl::Compare(A, B) < 0;
  });
}

// PrefixeUrl is the one field read on entry. On success the whole object is rebuilt with the SDDL
// found; otherwise it is left unchanged.
bool TAdminConfigHttp::ChercherReservationParPrefixe(TypeReservationUrl& AReservation) {
  std::string sddl;
  uint32_t code = httpcfg::ChercherConfiguration(httpcfg::ConfigUrlAcl, AReservation.PrefixeUrl, sddl);
  if (code != httpcfg::Succes) return false;
  AReservation = TypeReservationUrl::Create(AReservation.PrefixeUrl, sddl);
  return true;
}

bool TAdminConfigHttp::PrefixeUrlDejaReserve(const std::string& APrefixe) {
  TypeReservationUrl r;
  r.PrefixeUrl = APrefixe;
  return ChercherReservationParPrefixe(r);
}

namespace {
// The store name comes last because the listing takes everything after the second ";" as the
// store.
std::string ParametreLiaison(const TypeLiaisonCertificat& L) {
  return OctetsEnHexa(L.EmpreinteCertificat, true) + ";" + L.AppId.ToString() + ";" + L.NomMagasin;
}
}  // namespace

// Taken by value, so the display fields can be computed for the error message without touching the
// caller's object. A host name selects the SNI table, an address the other;
// SupprimerLiaisonCertificat must choose the same way to find the key.
void TAdminConfigHttp::CreerLiaisonCertificat(TypeLiaisonCertificat ALiaison) {
  uint32_t id = ALiaison.Hote.empty() ? httpcfg::ConfigSsl : httpcfg::ConfigSslSni;
  uint32_t code = httpcfg::DefinirConfiguration(id, ALiaison.Cle(), ParametreLiaison(ALiaison));
  if (code != httpcfg::Succes) {
    ALiaison.MajChampsCalcules();
    Lever(AdminConfigHttp_RS_EchecCreationLiaison_SDS, {ALiaison.ObjetCertificat}, code);
  }
}

void TAdminConfigHttp::SupprimerLiaisonCertificat(TypeLiaisonCertificat ALiaison) {
  uint32_t id = ALiaison.Hote.empty() ? httpcfg::ConfigSsl : httpcfg::ConfigSslSni;
  uint32_t code = httpcfg::SupprimerConfiguration(id, ALiaison.Cle());
  if (code != httpcfg::Succes) {
    ALiaison.MajChampsCalcules();
    Lever(AdminConfigHttp_RS_EchecSuppressionLiaison_SDS, {ALiaison.ObjetCertificat}, code);
  }
}

std::vector<TypeLiaisonCertificat> TAdminConfigHttp::ListerLiaisonsCertificats() {
  std::vector<TypeLiaisonCertificat> r;
  for (uint32_t id : {httpcfg::ConfigSslSni, httpcfg::ConfigSsl}) {
    // Host-name bindings only where the system has them.
    if (id == httpcfg::ConfigSslSni && !FSupporteSni) continue;
    for (uint32_t jeton = 0;; ++jeton) {
      std::string cle, parametre;
      uint32_t code = httpcfg::ElementConfiguration(id, jeton, cle, parametre);
      if (code == httpcfg::PlusDElements) break;
      if (code != httpcfg::Succes) Lever(AdminConfigHttp_RS_EchecInterrogation_DS, {}, code);
      TypeLiaisonCertificat l;
      std::string hote;
      AdresseDepuisCle(cle, l.MasqueReseau, hote);
      // AdresseDepuisCle gives no host when the key holds an IP address. The host is then cut from
      // the key, because an empty Hote would make a later deletion use the wrong table.
      if (id == httpcfg::ConfigSslSni) l.Hote = hote.empty() ? cle.substr(0, cle.rfind(':')) : hote;
      // From "A1B2;guid;MY" this takes "A1B2", read below as the bytes A1 and B2, then the GUID
      // text and "MY". Without a second ";" the identifier and store keep their defaults.
      size_t a = parametre.find(';'), b = a == std::string::npos ? a : parametre.find(';', a + 1);
      std::string hexa = parametre.substr(0, a);
      for (size_t i = 0; i + 1 < hexa.size(); i += 2)
        l.EmpreinteCertificat.push_back(static_cast<uint8_t>(std::strtoul(hexa.substr(i, 2).c_str(), nullptr, 16)));
      if (b != std::string::npos) {
        if (auto g = TGUID::TryParse(parametre.substr(a + 1, b - a - 1))) l.AppId = *g;
        l.NomMagasin = parametre.substr(b + 1);
      }
      // Comes last because it reads the address, host, thumbprint and store set above.
      l.MajChampsCalcules();
      r.push_back(std::move(l));
    }
  }
  return r;
}

// Bindings by host name and by address are both examined, and the first one refused ends the
// check. The certificate is fetched inside the try, so a failure to open its store is also
// reported with the host and port.
void TAdminConfigHttp::VerifierLiaisonsCertificatsAveclePort(uint16_t APort) {
  bool trouvee = false;
  for (auto& l : ListerLiaisonsCertificats()) {
    if (l.StrPortTcp != std::to_string(APort)) continue;
    trouvee = true;
    try {
      VerifierCertificatServeur(l.GetObjetCertificat());
    } catch (const std::exception& e) {
      throw Exception(FormatRes(AdminConfigHttp_RS_LiaisonIncorrecte_SSS, {l.StrHote, l.StrPortTcp, std::string(e.what())}));
    }
  }
  if (!trouvee) throw Exception(FormatRes(AdminConfigHttp_RS_LiaisonNonTrouvee_D, {static_cast<int32_t>(APort)}));
}

// An entry of unknown kind or mask empties the whole text, since a partial list would misstate the
// rights. With AAvecSddl the raw SDDL is still added, so the reader has something to go by.
std::string TAdminConfigHttp::SddlEnClair(const std::string& ASddl, bool AAvecSddl) {
  std::string r;
  try {
    auto droits = CreerDroitsWindows(ASddl, false);
    const auto& dacl = droits->DescripteurSecurite()->Dacl;
    if (!dacl.Presente) {
      r = LoadResString(AdminConfigHttp_RS_AucunDroit);
    } else if (dacl.Nulle) {
      r = LoadResString(AdminConfigHttp_RS_DroitsIllimites);
    } else {
      for (const auto& ace : dacl.Aces) {
        bool permis = ace.Genre == 0;
        if (ace.Genre > 1) throw Exception("Type inconnu");
        const char* texte = nullptr;
        // The mask must equal one of these values. A combination such as 0x60000000 is not split
        // into its two rights; it reaches default and so empties the text.
        switch (ace.Masque) {
          case 0x80000000u: texte = permis ? "%s peut lire" : "%s ne peut pas lire"; break;
          case 0x40000000u: texte = permis ? "%s peut déléguer" : "%s ne peut pas déléguer"; break;
          case 0x20000000u: texte = permis ? "%s peut écouter" : "%s ne peut pas écouter"; break;
          case 0x10000000u: texte = permis ? "%s peut écouter et déléguer" : "%s ne peut ni écouter, ni déléguer"; break;
          default: throw Exception("Masque inconnu");
        }
        if (!r.empty()) r += "\r\n";
        r += Format(texte, {NomCompte(ace.Sid)});
      }
    }
  } catch (const std::exception&) {
    r.clear();
  }
  if (AAvecSddl) r += "\r\n\r\nSDDL : " + ASddl;
  return r;
}

// The result holds one text per reservation at the same index, empty ones included, so the two
// lists can be paired.
std::vector<std::string> TAdminConfigHttp::DroitsEnClair(const std::vector<TypeReservationUrl>& AReservations, bool AAvecSddl) {
  std::vector<std::string> r;
  for (const auto& x : AReservations) r.push_back(SddlEnClair(x.Sddl, AAvecSddl));
  return r;
}
