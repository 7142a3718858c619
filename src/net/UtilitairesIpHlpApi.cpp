/*
 * Collects facts about the machine from uname, the os-release files, the resolver configuration,
 * the host name and the interface list. Parsing is kept apart from reading: InfoOSDepuis and
 * DomainesRechercheDepuisTexte work on text they are given, while GetInfoOS and DomainesRecherche
 * fetch that text. A source that can't be read gives empty strings or lists instead of an error.
 * The system description is computed once, whereas names, domains and addresses are read again on
 * each call.
 */
#include "net/UtilitairesIpHlpApi.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// A missing or unreadable file gives an empty string, which GetInfoOS takes as the signal to try
// its second path.
std::string LireFichier(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  std::ostringstream o;
  if (f) o << f.rdbuf();
  return o.str();
}

std::string ValeurOsRelease(const std::string& ATexte, const std::string& ACle) {
  std::istringstream in(ATexte);
  std::string ligne;
  while (std::getline(in, ligne)) {
    // The "=" is part of the comparison, so that looking for "VERSION" does not stop at a
    // "VERSION_ID=" line.
    if (ligne.compare(0, ACle.size() + 1, ACle + "=") != 0) continue;
    std::string v = ligne.substr(ACle.size() + 1);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    std::string r;
    for (size_t i = 0; i < v.size(); ++i) {
      // A backslash is dropped and the character after it kept, so \" gives a plain quote. Control
      // characters are left out of the result.
      if (v[i] == '\\' && i + 1 < v.size()) ++i;
      if (static_cast<unsigned char>(v[i]) >= 0x20) r += v[i];
    }
    return r.substr(0, 200);
  }
  return {};
}

}  // namespace

TypeInfoOS InfoOSDepuis(const std::string& AOsRelease, const std::string& ARelease, const std::string& AMachine) {
  TypeInfoOS r;
  // Keeps the leading digits and dots: "6.1.0-18-amd64" gives "6.1.0". With nothing else in the
  // string, the search returns npos and the whole release is kept.
  r.Version = ARelease.substr(0, ARelease.find_first_not_of("0123456789."));
  r.ServicePack = ValeurOsRelease(AOsRelease, "PRETTY_NAME");
  r.ProductType = ValeurOsRelease(AOsRelease, "ID");
  std::string version = ValeurOsRelease(AOsRelease, "VERSION_ID");
  // "debian" and "12" give "debian 12". Without an ID the version stands alone, with no leading
  // space.
  if (!version.empty()) r.ProductType += (r.ProductType.empty() ? "" : " ") + version;
  r.ProcesseurArchitecture = AMachine;
  r.Nom = ValeurOsRelease(AOsRelease, "NAME");
  r.VersionAffichee = ValeurOsRelease(AOsRelease, "VERSION");
  return r;
}

TypeInfoOS GetInfoOS() {
  static std::once_flag once;
  // Allocated once and not freed, so it stays readable even while static objects are being
  // destroyed; callers receive copies.
  static TypeInfoOS* info = nullptr;
  std::call_once(once, [] {
    utsname u{};
    std::string release, machine;
    if (uname(&u) == 0) {
      release = u.release;
      machine = u.machine;
    }
    std::string osr = LireFichier("/etc/os-release");
    if (osr.empty()) osr = LireFichier("/usr/lib/os-release");
    info = new TypeInfoOS(InfoOSDepuis(osr, release, machine));
  });
  return *info;
}

void GetNomHoteEtDomaine(std::string& ANomHote, std::string& ADomaine) {
  ANomHote.clear();
  ADomaine.clear();
  char nom[256] = {};
  if (gethostname(nom, sizeof nom - 1) != 0) return;
  std::string complet = nom;
  // Only a name without a dot is looked up, to obtain its canonical form. If the lookup fails, the
  // short name is kept and the domain stays empty.
  if (complet.find('.') == std::string::npos) {
    addrinfo indications{};
    indications.ai_flags = AI_CANONNAME;
    addrinfo* res = nullptr;
    if (getaddrinfo(nom, nullptr, &indications, &res) == 0 && res) {
      if (res->ai_canonname) complet = res->ai_canonname;
      freeaddrinfo(res);
    }
  }
  size_t point = complet.find('.');
  // Without a dot, point is npos and the whole name is the host; "srv.example.org" splits into
  // "srv" and "example.org".
  ANomHote = complet.substr(0, point);
  if (point != std::string::npos) ADomaine = complet.substr(point + 1);
}

std::string NomDnsComplet() {
  std::string hote, domaine;
  GetNomHoteEtDomaine(hote, domaine);
  return domaine.empty() ? hote : hote + "." + domaine;
}

std::vector<std::string> DomainesRechercheDepuisTexte(const std::string& AResolvConf) {
  std::vector<std::string> r;
  std::istringstream in(AResolvConf);
  std::string ligne;
  while (std::getline(in, ligne)) {
    std::istringstream mots(ligne);
    std::string mot;
    if (!(mots >> mot) || (mot != "search" && mot != "domain")) continue;
    while (mots >> mot) {
      if (mot[0] == '#' || mot[0] == ';') break;
      while (!mot.empty() && mot.back() == '.') mot.pop_back();
      std::transform(mot.begin(), mot.end(), mot.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // A lone "." is empty once its trailing dot is gone, and 253 characters is the longest a DNS
      // name can be in text form.
      if (mot.empty() || mot.size() > 253) continue;
      if (std::find(r.begin(), r.end(), mot) == r.end()) r.push_back(mot);
    }
  }
  return r;
}

std::vector<std::string> DomainesRecherche(const std::string& AFichier) {
  auto r = DomainesRechercheDepuisTexte(LireFichier(AFichier));
  std::string hote, domaine;
  GetNomHoteEtDomaine(hote, domaine);
  std::transform(domaine.begin(), domaine.end(), domaine.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The host's own domain goes first when the file did not list it; otherwise it keeps its place.
  // It is lower-cased beforehand because the list is in lower case.
  if (!domaine.empty() && std::find(r.begin(), r.end(), domaine) == r.end()) r.insert(r.begin(), domaine);
  return r;
}

std::vector<std::string> AdressesInterfaces() {
  std::vector<std::string> r;
  ifaddrs* liste = nullptr;
  if (getifaddrs(&liste) != 0) return r;
  for (ifaddrs* i = liste; i; i = i->ifa_next) {
    // An interface may have no address, so the pointer is tested before its family is read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    char tampon[INET6_ADDRSTRLEN] = {};
    if (i->ifa_addr->sa_family == AF_INET)
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, tampon, sizeof tampon);
    else if (i->ifa_addr->sa_family == AF_INET6)
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr, tampon, sizeof tampon);
    else
      continue;
    r.push_back(tampon);
  }
  freeifaddrs(liste);
  return r;
}
