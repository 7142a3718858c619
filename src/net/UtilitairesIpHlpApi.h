#pragma once
// What the program tells of the machine: the operating system (for the user agent), the host's
// DNS name, the resolver's search domains (for proxy discovery) and the interfaces' addresses.

#include <string>
#include <vector>

struct TypeInfoOS {
  std::string Version;                     // kernel release, e.g. "6.1.0"
  std::string ServicePack;                 // the distribution's pretty name (os-release)
  std::string ProductType;                 // the distribution's id and version id
  std::string ProcesseurArchitecture;      // machine, e.g. "x86_64"
  std::string InformationsComplementaires; // empty
  std::string Nom;                         // the distribution's name (os-release NAME), e.g. "Debian GNU/Linux"
  std::string VersionAffichee;             // the version it shows (os-release VERSION), e.g. "12 (bookworm)"; may be empty
};

// Computed once per process.
TypeInfoOS GetInfoOS();
// From an os-release file's text and a uname; for tests.
TypeInfoOS InfoOSDepuis(const std::string& AOsRelease, const std::string& ARelease, const std::string& AMachine);

void GetNomHoteEtDomaine(std::string& ANomHote, std::string& ADomaine);
std::string NomDnsComplet();

// The "search" and "domain" lines of a resolver configuration text, in order, without duplicates.
std::vector<std::string> DomainesRechercheDepuisTexte(const std::string& AResolvConf);
// The same from /etc/resolv.conf (or the given file), plus the host's own domain when it has one.
std::vector<std::string> DomainesRecherche(const std::string& AFichier = "/etc/resolv.conf");

// The IPv4 and IPv6 addresses of the interfaces that are up, loopback excluded.
std::vector<std::string> AdressesInterfaces();
