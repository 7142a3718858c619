#include "net/Type_ProxiesHttp.h"

#include "core/GestionIcu.h"

std::string TypeProxyHttp::VersTexte() const { return Protocole.empty() ? Adresse : Protocole + "=" + Adresse; }

TypeProxyHttp TypeProxyHttp::DepuisTexte(const std::string& ATexte) {
  size_t egal = ATexte.find('=');
  if (egal == std::string::npos) return {{}, ATexte};
  return {ATexte.substr(0, egal), ATexte.substr(egal + 1)};
}

std::string ProxiesVersTexte(const TTabProxiesHttp& AProxies) {
  std::string r;
  for (size_t i = 0; i < AProxies.size(); ++i) {
    if (i) r += ';';
    r += AProxies[i].VersTexte();
  }
  return r;
}

TTabProxiesHttp ProxiesDepuisTexte(const std::string& ATexte) {
  TTabProxiesHttp r;
  size_t i = 0;
  while (i < ATexte.size()) {
    while (i < ATexte.size() && (ATexte[i] == ' ' || ATexte[i] == ';')) ++i;
    size_t debut = i;
    while (i < ATexte.size() && ATexte[i] != ' ' && ATexte[i] != ';') ++i;
    if (i > debut) r.push_back(TypeProxyHttp::DepuisTexte(ATexte.substr(debut, i - debut)));
  }
  return r;
}

std::string AdresseProxyPourProtocole(const TTabProxiesHttp& AProxies, const std::string& AProtocole) {
  for (const auto& p : AProxies)
    if (p.Protocole.empty() || CompareStringLocale(nullptr, NORM_IGNORECASE, p.Protocole, AProtocole) == 2)
      return p.Adresse;
  return {};
}

TTabProxiesHttp ProxiesDepuisAdresses(const std::string& AHttp, const std::string& AHttps) {
  if (AHttp.empty() && AHttps.empty()) return {};
  if (AHttps.empty()) return {TypeProxyHttp::Create("http", AHttp)};
  if (AHttp.empty()) return {TypeProxyHttp::Create("https", AHttps)};
  if (AHttp == AHttps) return {TypeProxyHttp::Create({}, AHttp)};
  return {TypeProxyHttp::Create("http", AHttp), TypeProxyHttp::Create("https", AHttps)};
}
