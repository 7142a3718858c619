// Browsers' preference files and the resolver's configuration, as read for proxy detection.
#include <cstdint>
#include <string>

#include "net/ParametresProxyNavigateurs.h"
#include "net/UtilitairesIpHlpApi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  std::string texte(reinterpret_cast<const char*>(donnees), taille);
  auto p = LirePrefsFirefox(texte);
  for (const auto& a : p.Proxies)
    if (a.empty()) __builtin_trap();
  (void)AdresseDepuisUrlProxy(texte);
  for (const auto& d : DomainesRechercheDepuisTexte(texte))
    if (d.empty() || d.size() > 253) __builtin_trap();
  (void)InfoOSDepuis(texte, texte, texte);
  return 0;
}
