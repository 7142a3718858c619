#pragma once
// The HTTP client configuration: user agent, TLS versions, the proxy configuration in force, the
// proxies, exceptions, script addresses and test addresses met so far, and the proxy credentials
// (scrambled in memory and in the file). A plain value: copies travel between threads; every
// effective change counts one revision, which is how owners see that a copy is out of date.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ClientHttp.h"
#include "platform/xml/DocumentXml.h"

enum TypeGenreConfigProxyClientsHttp : uint8_t {
  gcpConfigSysteme = 0,
  gcpConfigTremalin = 1,
  gcpUrlConfig = 2,
  gcpWpad = 3,
};

struct TypePropositionModifConfigClientsHttp {
  TypeGenreConfigProxyClientsHttp GenreConfigProxy = gcpConfigSysteme;
  std::string ProxyHttpTremalin;
  std::string ProxyHttpsTremalin;
  std::vector<std::string> TabExceptionsProxiesTremalin;
  std::string UrlConfigProxies;
};

inline constexpr uint32_t SchemaAuthBasic = 1;
inline constexpr uint32_t SchemaAuthDigest = 8;
// The built-in test page (a setting, so tests and other deployments can point elsewhere).
inline std::string UrlTestBuiltIn = "https://www.tremalin.com/trs.html";
// Proxies a script may add to the known list, so a hostile script cannot grow the saved file.
inline constexpr size_t NombreMaxProxiesConnusDepuisScript = 64;

class TypeConfigClientsHttp {
 public:
  int32_t FRevision = 0;
  std::string FUserAgent;
  bool FUtiliserVersionsTLSDuSysteme = false;
  bool FSansSupportTls1_3 = false;
  bool FAnciennesVersionsTLS = false;
  TypeGenreConfigProxyClientsHttp FGenreConfigProxy = gcpConfigSysteme;
  std::string FProxyHttpSysteme;
  std::string FProxyHttpsSysteme;
  std::vector<std::string> FTabExceptionsProxiesSysteme;
  std::string FProxyHttpTremalin;
  std::string FProxyHttpsTremalin;
  std::vector<std::string> FTabExceptionsProxiesTremalin;
  std::string FUrlConfigProxies;
  std::vector<std::string> FTabProxiesConnus;
  std::vector<std::string> FTabExceptionsProxiesConnues;
  std::vector<std::string> FTabUrlConfigProxiesConnues;
  std::vector<std::string> FTabUrlTest;
  std::vector<std::string> FTabProxiesAvecInfoAuth;
  std::vector<TypeInfoAuthHttp> FTabInfoAuth;

  void SetUserAgent(const std::string& AValeur);
  void SetUtiliserVersionsTLSDuSysteme(bool AValeur);
  void SetSansSupportTls1_3(bool AValeur);
  void SetAnciennesVersionsTLS(bool AValeur);
  void SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur);
  void SetProxyHttpSysteme(const std::string& AValeur);
  void SetProxyHttpsSysteme(const std::string& AValeur);
  void SetTabExceptionsProxiesSysteme(const std::vector<std::string>& AValeur);
  void SetProxyHttpTremalin(const std::string& AValeur);
  void SetProxyHttpsTremalin(const std::string& AValeur);
  void SetTabExceptionsProxiesTremalin(const std::vector<std::string>& AValeur);
  void SetUrlConfigProxies(const std::string& AValeur);
  void SetTabProxiesConnus(const std::vector<std::string>& AValeur);
  void SetTabExceptionsProxiesConnues(const std::vector<std::string>& AValeur);
  void SetTabUrlConfigProxiesConnues(const std::vector<std::string>& AValeur);
  void SetTabUrlTest(const std::vector<std::string>& AValeur);

  void AjouterProxyConnu(const std::string& AProxy);
  // A script's answer: only well-formed proxies, and no more than the cap, become known.
  void AjouterProxiesReponseScript(const std::string& AReponse);
  [[nodiscard]] bool ProxyConnuModifiable(const std::string& AProxy) const;
  void SupprimerProxyConnu(const std::string& AProxy);
  // A known proxy under a new name: its credentials and its place as our own HTTP or HTTPS proxy
  // go with it. A system proxy is not renamed: the new name is only added.
  void RenommerProxyConnu(const std::string& AAncien, const std::string& ANouveau);
  void AjouterExceptionProxiesConnue(const std::string& AException);
  [[nodiscard]] bool ExceptionProxiesConnueModifiable(const std::string& AException) const;
  void SupprimerExceptionProxiesConnue(const std::string& AException);
  // The new name stays among our own exceptions when the old one was.
  void RenommerExceptionProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle);
  void AjouterUrlConfigProxiesConnue(const std::string& AUrl);
  void SupprimerUrlConfigProxiesConnue(const std::string& AUrl);
  // The new address stays the script in force when the old one was.
  void RenommerUrlConfigProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle);
  void AjouterUrlTest(const std::string& AUrl);
  [[nodiscard]] bool UrlTestModifiable(const std::string& AUrl) const;
  void SupprimerUrlTest(const std::string& AUrl);
  void RenommerUrlTest(const std::string& AAncienne, const std::string& ANouvelle);

  // The scheme this configuration answers a proxy's demand with (0: none it handles).
  [[nodiscard]] static uint32_t SchemaRetenu(uint32_t ASchemasProposes, uint32_t APremierSchema);
  [[nodiscard]] bool TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                                         uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth);
  void SetInfoAuthProxy(const std::string& AProxy, const TypeInfoAuthHttp& AInfoAuth);
  std::vector<std::string> GetTabProxiesAvecInfoAuth() const { return FTabProxiesAvecInfoAuth; }
  void SupprimerInfoAuthDeProxy(const std::string& AProxy);

  [[nodiscard]] TypeConfigClientsHttp Dupliquer() const;
  void LireXml(const TNoeudXml& ARacine);
  void EcrireXml(TNoeudXml ARacine) const;

  [[nodiscard]] TypeInfoProxyHttp ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenre) const;
  [[nodiscard]] TypeInfoProxyHttp ConstruireInfoProxy() const { return ConstruireInfoProxyDeGenre(FGenreConfigProxy); }
  [[nodiscard]] TypeInfoCreationSessionClientsHttp ConstruireInfoCreation(bool AAnciennesVersionsTLS) const;
  void AffecterInfoProxySysteme(const TypeInfoProxyHttp& AInfo);
  void AppliquerPropositionModif(const TypePropositionModifConfigClientsHttp& AProposition);
  // The proxy the configuration gives a server by itself (the system's or our own proxies and
  // their exceptions); none when a script decides: AUrlScript then names it (empty: the script
  // that automatic discovery finds).
  [[nodiscard]] std::optional<TChoixProxy> ChoixProxySansScript(const std::string& AServeur, bool AHttps,
                                                                std::string& AUrlScript) const;
  [[nodiscard]] std::string GetProxyEffectifConfigSysteme(const std::string& AServeur, bool AHttps) const;
  [[nodiscard]] std::vector<std::string> GetTabUrlTestPlusBuiltIn() const;

  // Sorted, case-insensitive lists (no revision counted).
  static void InsererDansTabExceptions(const std::string& AException, std::vector<std::string>& ATab);

 private:
  bool InsererTrie(std::vector<std::string>& ATab, const std::string& ATexte);
  bool SupprimerTrie(std::vector<std::string>& ATab, const std::string& ATexte);
  void RemplacerTrie(std::vector<std::string>& ATab, const std::vector<std::string>& ANouveau);
  bool AffecterTexte(std::string& AChamp, const std::string& AValeur);
};

const char* NomGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre);
// Equal texts without regard to case, in the user's locale (how every list here compares).
bool EgauxSansCasse(const std::string& A, const std::string& B);
// Searches a sorted list: true with the position when found, else false with the insertion place.
bool ChercherDansTabTrie(const std::vector<std::string>& ATab, const std::string& ATexte, size_t& APosition);
// The proxy of a server by a protocol's proxy and the exceptions (the bypass rule of requests:
// "<local>" and wildcard patterns); "" for direct.
std::string ProxyEffectifPourServeur(const std::string& AServeur, bool AHttps, const std::string& AProxyHttp,
                                     const std::string& AProxyHttps, const std::vector<std::string>& AExceptions);
TypeInfoProxyHttp ConstruireInfoProxyHttp(const std::string& AProxyHttp, const std::string& AProxyHttps,
                                          const std::vector<std::string>& AExceptions);
