#pragma once
// Automatic proxy evaluation: the proxy of one URL through a configuration script at a known
// address or found by WPAD, with a readable trace of each step; and WPAD discovery by DHCP (the
// address NetworkManager got from the DHCP server) and by DNS over the resolver's search domains
// ("wpad.<domain>", devolving label by label down to two labels).
//
// A script is downloaded directly (never through a proxy, never with credentials: a discovered
// script could come from anyone on the network) and evaluated in the sandbox of
// platform/http/ScriptProxyAuto; its answer is checked before it is used. Compiled scripts are
// kept per address, so repeated evaluations cost one call into the sandbox.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/ScriptProxyAuto.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(TraitementAutoProxy_RS_AutoProxyUrl_S,
               "Appel au service AutoProxy en utilisant l'adresse de configuration automatique %s");
RESOURCESTRING(TraitementAutoProxy_RS_AutoProxyWpad, "Appel au service AutoProxy en mode automatique");
RESOURCESTRING(TraitementAutoProxy_RS_UrlEvaluee_S, "Adresse évaluée : %s");
RESOURCESTRING(TraitementAutoProxy_RS_ProxiesObtenus_S, "Serveurs proxy obtenus : %s");
RESOURCESTRING(TraitementAutoProxy_RS_WpadIntrouvable,
               "Aucun script de configuration automatique n'a été trouvé sur le réseau (WPAD).");
RESOURCESTRING(TraitementAutoProxy_RS_ScriptIllisible_SS,
               "Impossible d'obtenir le script de configuration automatique %0:s : %1:s");
RESOURCESTRING(TraitementAutoProxy_RS_ReponseRejetee_S, "Réponse du script ignorée : %s");
RESOURCESTRING(TraitementAutoProxy_RS_ReponseInutilisable_S,
               "Le script n'a répondu aucun proxy HTTP utilisable ni DIRECT : %s");

// What the evaluation reaches of the outside world; tests replace each part.
struct TEnvironnementAutoProxy {
  TResolveurNoms Resolveur;                      // null: the system's resolver
  std::vector<std::string> DomainesRecherche;    // empty: the resolver's (resolv.conf)
  uint16_t PortWpad = 80;
  // The address the DHCP server gave (null: NetworkManager's, on the system bus).
  std::function<std::string()> WpadDhcp;
  TLimitesScriptProxy Limites;
  std::string AdresseLocale;                     // myIpAddress(); empty: the machine's
  int64_t DelaiTelechargementMs = 10000;
  size_t TailleMaxScript = 1024 * 1024;
  // Downloads a script (null: an HTTP GET, direct and without credentials).
  std::function<std::string(const std::string& AUrl)> Telecharger;
};

struct TResultatAutoProxy {
  bool Succes = false;
  std::string UrlScript;     // the script evaluated (found by WPAD when none was given)
  std::string Proxies;       // the checked proxy list "a:1;b:2"; empty for a direct connection
  std::string PremierProxy;  // trimmed
  std::string Traces;        // lines, each followed by CR LF
};

// The discovery means, as flags: DHCP first, then DNS.
constexpr uint32_t DetectionWpadDhcp = 1;
constexpr uint32_t DetectionWpadDns = 2;

// The names WPAD asks for, in order.
std::vector<std::string> CandidatsWpad(const std::vector<std::string>& ADomaines);

class TEvaluateurAutoProxy {
 public:
  explicit TEvaluateurAutoProxy(TEnvironnementAutoProxy AEnvironnement = {});
  ~TEvaluateurAutoProxy();

  // The script address WPAD finds by the means asked (DetectionWpad* flags), or empty.
  [[nodiscard]] std::string DecouvrirWpad(uint32_t AGenres = DetectionWpadDhcp | DetectionWpadDns);
  // Never raises: every failure becomes a trace line and a false success.
  [[nodiscard]] TResultatAutoProxy Evaluer(const std::string& AUrlScript, const std::string& AUrl);
  // Forgets the compiled scripts (a new configuration, or a script that changed).
  void Oublier();

  // The HTTP GET used when no downloader is given: the address's host resolved by AResolveur
  // when one is given (sent as the Host header).
  static std::string TelechargerScript(const std::string& AUrl, const TResolveurNoms& AResolveur, int64_t ADelaiMs,
                                       size_t ATailleMax);

 private:
  TScriptProxyAuto& Script(const std::string& AUrlScript);
  TEnvironnementAutoProxy FEnvironnement;
  std::map<std::string, std::unique_ptr<TScriptProxyAuto>> FScripts;
};

// The trace without its secrets: the credentials written into URLs ("scheme://user:password@host"),
// the values of Authorization and Proxy-Authorization headers, and every text of ASecrets (the
// stored proxy passwords) are left out.
std::string TracesSansIdentifiants(const std::string& ATraces, const std::vector<std::string>& ASecrets = {});
// Writes a trace for the user to open: "TracesAutoProxy.log" in the user's private temporary
// folder, in UTF-8 with a byte-order mark, replaced whole (an atomic write, never through a link
// planted at that name), readable by its owner only, secrets left out. Answers the path.
std::string EcrireFichierTracesAutoProxy(const std::string& ATraces, const std::vector<std::string>& ASecrets = {});
