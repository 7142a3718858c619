#pragma once
// Proxy lists as the HTTP client writes them: "http=a:1;https=b:2" or a bare "a:1".

#include <string>
#include <vector>

struct TypeProxyHttp {
  std::string Protocole;  // "http", "https" or empty for every scheme
  std::string Adresse;    // host:port

  static TypeProxyHttp Create(std::string AProtocole, std::string AAdresse) {
    return TypeProxyHttp{std::move(AProtocole), std::move(AAdresse)};
  }
  std::string VersTexte() const;
  static TypeProxyHttp DepuisTexte(const std::string& ATexte);
  friend bool operator==(const TypeProxyHttp&, const TypeProxyHttp&) = default;
};

using TTabProxiesHttp = std::vector<TypeProxyHttp>;

std::string ProxiesVersTexte(const TTabProxiesHttp& AProxies);
TTabProxiesHttp ProxiesDepuisTexte(const std::string& ATexte);
std::string AdresseProxyPourProtocole(const TTabProxiesHttp& AProxies, const std::string& AProtocole);
TTabProxiesHttp ProxiesDepuisAdresses(const std::string& AHttp, const std::string& AHttps);
