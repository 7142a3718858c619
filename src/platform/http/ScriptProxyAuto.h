#pragma once
// Proxy auto-configuration scripts (PAC): FindProxyForURL run by duktape in a sandbox.
//
// A script comes from the network, so it never runs in the program's own process: the script is
// compiled and evaluated by the helper program "solvard-scriptproxy" (platform/http/
// BacASableScriptProxy), started with posix_spawn so that it inherits nothing of our threads and
// locks: it holds nothing but the script, a duktape heap whose allocations are capped, and one
// socket to us. It has no I/O function (duktape has none and we add none but the PAC helpers),
// no other descriptor, it ends when the socket closes, and its processor time is capped. One
// sandbox lives as long as its script object and answers all its calls over the one socket.
// Each call (the script's load included) has a wall-clock limit that further bytes do not
// extend: past it the sandbox is killed and the call fails with a clear error; the next call
// starts a fresh sandbox. Only a text is an answer: a script that returns anything else
// (undefined, null, a number, a Boolean, an object) has failed.
//
// The helpers are the standard ones (isPlainHostName, dnsDomainIs, localHostOrDomainIs,
// isResolvable, isInNet, dnsResolve, convert_addr, myIpAddress, dnsDomainLevels, shExpMatch,
// weekdayRange, dateRange, timeRange, alert). Time-dependent helpers read the time the caller
// passes (the process clock), so tests run them at chosen instants.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ScriptProxyAuto_RS_DelaiDepasse_D,
               "Le script de configuration automatique du proxy n'a pas répondu dans le délai de %0:d ms.");
RESOURCESTRING(ScriptProxyAuto_RS_Erreur_S, "Erreur du script de configuration automatique du proxy : %0:s");
RESOURCESTRING(ScriptProxyAuto_RS_ArretAnormal,
               "Le script de configuration automatique du proxy a été arrêté (mémoire épuisée ou erreur fatale).");
RESOURCESTRING(ScriptProxyAuto_RS_PasUnTexte_S,
               "Le script de configuration automatique du proxy n'a pas répondu par un texte (%0:s).");
RESOURCESTRING(ScriptProxyAuto_RS_Lancement_S,
               "Impossible de lancer l'évaluation du script de configuration automatique du proxy : %0:s");

VR_DECLARE_EXCEPTION(EScriptProxyAuto, Exception);

struct TLimitesScriptProxy {
  int64_t DelaiMs = 3000;                 // per call, the script's load included
  size_t MemoireMax = 32u * 1024 * 1024;  // bytes the script's heap may hold
  size_t LongueurReponseMax = 64 * 1024;  // a longer answer is an error
  unsigned SecondesProcesseur = 300;      // processor time of the whole sandbox
};

// The sandbox program's file name, and where it is looked for: the path given here (the build
// tree's programs), else beside the running program (it is installed there).
inline constexpr const char* NomProgrammeBacASableScriptProxy = "solvard-scriptproxy";
void DefinirCheminBacASableScriptProxy(const std::string& AChemin);
std::string CheminBacASableScriptProxy();

// Host name → its first IPv4 address as text, or empty when it does not resolve.
using TResolveurNoms = std::function<std::string(const std::string& AHote)>;
std::string ResoudreNomIpv4(const std::string& AHote);
// The address myIpAddress() answers: the first IPv4 address of an interface that is up and not
// the loopback, else "127.0.0.1".
std::string AdresseIpv4Locale();

class TScriptProxyAuto {
 public:
  // The script is compiled at the first call; ALocale is what myIpAddress() answers (empty: the
  // machine's own), AResolveur answers dnsResolve() (null: the system's resolver).
  explicit TScriptProxyAuto(std::string AScript, TLimitesScriptProxy ALimites = {}, std::string ALocale = {},
                            TResolveurNoms AResolveur = nullptr);
  ~TScriptProxyAuto();
  TScriptProxyAuto(const TScriptProxyAuto&) = delete;
  TScriptProxyAuto& operator=(const TScriptProxyAuto&) = delete;

  // FindProxyForURL(url, host) with the helpers' "now" at AHeureMs (milliseconds since 1970 UTC;
  // 0: the process clock's current time). The script's answer as it gave it; EScriptProxyAuto on
  // any failure of the script, its limits or the sandbox.
  [[nodiscard]] std::string TrouverProxy(const std::string& AUrl, const std::string& AHote, int64_t AHeureMs = 0);

  // The sandbox's process while one runs, else 0.
  [[nodiscard]] int PidBacASable() const { return FPid > 0 ? FPid : 0; }

  // The host part of an URL, as browsers pass it to FindProxyForURL.
  static std::string HotePourUrl(const std::string& AUrl);

 private:
  void Demarrer();
  void Arreter();
  [[nodiscard]] std::string Echanger(const std::string& AMessage, bool AChargement);

  std::string FScript;
  TLimitesScriptProxy FLimites;
  std::string FLocale;
  TResolveurNoms FResolveur;
  int FSocket = -1;
  int FPid = -1;
  int64_t FDelaiReceptionMs = 0;  // the socket's receive time-out (0: none yet)
};

// One entry of a script's answer.
enum class TypeEntreeReponseProxy { treDirect, treProxy, treSocks };
struct TEntreeReponseProxy {
  TypeEntreeReponseProxy Genre = TypeEntreeReponseProxy::treDirect;
  std::string Adresse;  // host:port, empty for DIRECT
};

// A script's answer checked before anything keeps it: entries trimmed, each proxy a host:port
// (host name, IPv4 or [IPv6], port 1..65535) of reasonable length, at most a few entries. Entries
// that fail are listed in Rejets, never kept.
struct TReponseScriptProxy {
  std::vector<TEntreeReponseProxy> Entrees;
  std::vector<std::string> Rejets;
  // The HTTP proxies in order (PROXY / HTTP / HTTPS entries up to the first DIRECT), as the
  // session's proxy list: "a:1;b:2"; empty for a direct connection.
  std::string ListeProxies() const;
  std::string PremierProxy() const;
  // False when the answer holds entries but none we can use (only SOCKS entries, or words that
  // are no entry): the evaluation failed, it is no direct connection. An empty answer is one.
  [[nodiscard]] bool Utilisable() const;
};
inline constexpr size_t NombreMaxEntreesReponseProxy = 8;
inline constexpr size_t LongueurMaxAdresseProxy = 262;
[[nodiscard]] TReponseScriptProxy AnalyserReponseScriptProxy(const std::string& AReponse);
// host:port with a host name, an IPv4 address or a bracketed IPv6 address and a port 1..65535.
[[nodiscard]] bool AdresseProxyValide(const std::string& AAdresse);
