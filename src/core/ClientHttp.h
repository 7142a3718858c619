#pragma once
// The program's HTTP client: sessions, clients bound to one server, and requests.
//
//   TSessionClientsHttp session(info);                    // once, usually for the program's life
//   TClientHttp client(session, "host", 443);
//   TRequeteHttp requete(client, attente, "POST", "/path?q", true, false, "HTTP/1.1");
//   requete.AffecterTimeOuts(...); requete.DesactiverCookies(); requete.AjouterCertificatClient(c);
//   requete.Executer(corps, "Content-Type: text/xml\r\n", true);
//   requete.StatutReponse() == "200"; requete.Reponse();
//   // destroy the request, then the client, then the session
//
// Executer blocks the calling thread in its wait service (IAttente) while the session's I/O thread
// (platform/http) moves the transfer; the I/O thread only queues notifications to the request and
// wakes that thread, which does everything else: supplying body chunks, reading, re-sending.
//
// Proxies: a session hook (ChoisirProxy) decides each request's proxy once: direct, a proxy it
// names, or the session's own configuration. After a 407 from that proxy, the session's hook
// TryGetInfoAuthProxy is asked for credentials (with the schemes the proxy offered); they are sent
// only in a scheme the proxy offered, never in a weaker one than the hook's, and the request is
// sent again at most three times before it ends with the 407. Nothing is sent to a proxy before it
// asks. Server certificates and host names are always verified.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/I_Attente.h"
#include "core/I_Certificat.h"
#include "core/ObjetInterfacable.h"
#include "core/Offuscation.h"
#include "platform/http/MoteurHttp.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ClientHttp_RS_RequeteInterrompue, "La requête HTTP a été interrompue.");
RESOURCESTRING(ClientHttp_RS_SquidSansHttp11_SS,
               "L'authentification Windows a échoué car vous utilisez la version %0:s de Squid qui ne gère pas HTTP "
               "version 1.1\r\nEntêtes HTTP :\r\n%1:s");
RESOURCESTRING(ClientHttp_RS_ProxySansHttp11_S,
               "L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP version 1.1\r\n"
               "Entêtes HTTP :\r\n%s");
RESOURCESTRING(ClientHttp_RS_EnvoiSecBufferTooSmall_DDD,
               "SEC_E_BUFFER_TOO_SMALL - WinHttpSendRequest dwHeadersLength=%0:d, dwOptionalLength=%1:d, "
               "dwTotalLength=%2:d");

// Access types of a session.
inline constexpr uint32_t WINHTTP_ACCESS_TYPE_DEFAULT_PROXY = http::AccesProxyParDefaut;
inline constexpr uint32_t WINHTTP_ACCESS_TYPE_NO_PROXY = http::AccesSansProxy;
inline constexpr uint32_t WINHTTP_ACCESS_TYPE_NAMED_PROXY = http::AccesProxyNomme;
inline constexpr uint32_t WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY = http::AccesProxyAutomatique;
// Authentication schemes.
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_BASIC = http::SchemaBasic;
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_NTLM = http::SchemaNtlm;
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_PASSPORT = http::SchemaPassport;
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_DIGEST = http::SchemaDigest;
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_NEGOTIATE = http::SchemaNegotiate;
// TLS protocol flags.
inline constexpr uint32_t WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 = http::ProtocoleTls1;
inline constexpr uint32_t WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 = http::ProtocoleTls1_1;
inline constexpr uint32_t WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 = http::ProtocoleTls1_2;
inline constexpr uint32_t WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 = http::ProtocoleTls1_3;
// Header information levels.
inline constexpr uint32_t WINHTTP_QUERY_CONTENT_TYPE = 1;
inline constexpr uint32_t WINHTTP_QUERY_LAST_MODIFIED = 11;
inline constexpr uint32_t WINHTTP_QUERY_VERSION = 18;
inline constexpr uint32_t WINHTTP_QUERY_STATUS_CODE = 19;
inline constexpr uint32_t WINHTTP_QUERY_STATUS_TEXT = 20;
inline constexpr uint32_t WINHTTP_QUERY_RAW_HEADERS_CRLF = 22;
inline constexpr uint32_t WINHTTP_QUERY_CONTENT_ENCODING = 29;
inline constexpr uint32_t WINHTTP_QUERY_LOCATION = 33;
inline constexpr uint32_t WINHTTP_QUERY_SET_COOKIE = 43;
inline constexpr uint32_t WINHTTP_QUERY_CONTENT_RANGE = 53;
inline constexpr uint32_t WINHTTP_QUERY_RANGE = 62;

// Default time-outs (ms) of a request whose caller sets none.
inline constexpr int DelaiResolutionParDefaut = 0;
inline constexpr int DelaiConnexionParDefaut = 60000;
inline constexpr int DelaiEnvoiParDefaut = 30000;
inline constexpr int DelaiReceptionParDefaut = 30000;
// Most bytes of answer (header lines and body) a request reads unless its caller sets another limit.
inline constexpr uint64_t TailleReponseMaxParDefaut = 64ull << 20;

// How a request reaches its server: directly, through the proxy named, or as the session's own
// proxy configuration says.
enum class TDecisionProxy : uint8_t { dpDirect, dpProxy, dpDefautSession };

struct TChoixProxy {
  TDecisionProxy Decision = TDecisionProxy::dpDefautSession;
  std::string Proxy;  // "host:port" (an "http://" before it is allowed) for dpProxy
  static TChoixProxy Direct() { return {TDecisionProxy::dpDirect, {}}; }
  static TChoixProxy Par(std::string AProxy) { return {TDecisionProxy::dpProxy, std::move(AProxy)}; }
  static TChoixProxy DefautSession() { return {}; }
  // The proxy named, or direct when none is.
  static TChoixProxy ParOuDirect(std::string AProxy) { return AProxy.empty() ? Direct() : Par(std::move(AProxy)); }
  friend bool operator==(const TChoixProxy&, const TChoixProxy&) = default;
};

struct TypeInfoProxyHttp {
  uint32_t GenreConfig = WINHTTP_ACCESS_TYPE_NO_PROXY;
  std::string ServeurProxy;
  std::string PasDeProxyPour;
  friend bool operator==(const TypeInfoProxyHttp&, const TypeInfoProxyHttp&) = default;
};

// The machine's default proxy configuration (WINHTTP_ACCESS_TYPE_DEFAULT_PROXY); writing it needs
// the administrator. Both raise EExceptionWinhttp naming the call on failure.
TypeInfoProxyHttp GetConfigProxyParDefaut();
void SetConfigProxyParDefaut(const TypeInfoProxyHttp& AInfoProxy);

struct TypeInfoCreationSessionClientsHttp {
  std::string UserAgent;
  TypeInfoProxyHttp InfoProxy;
  bool UtiliserVersionsTLSDuSysteme = false;
  bool SansSupportTls1_3 = false;
  bool AnciennesVersionsTLS = false;
};

struct TypeInfoAuthHttp {
  uint32_t Schema = 0;
  TypeLoginOffusque Identifiant;
  TypeMotDePasseOffusque MotDePasse;
  TypeInfoAuthHttp Dupliquer() const { return *this; }
};

struct TypeNotificationCallbackWinHttp {
  uint32_t Genre = 0;
  std::vector<uint8_t> Parametre;
};

enum TypeFonctionHttpDesactivable : uint8_t { fhdCookies, fhdRedirects, fhdAuthentication, fhdKeepAlive };
using TypeFonctionsHttpDesactivable = uint8_t;  // bit (1 << value) per disabled feature
constexpr TypeFonctionsHttpDesactivable Fonctions(std::initializer_list<TypeFonctionHttpDesactivable> AValeurs) {
  uint8_t r = 0;
  for (auto v : AValeurs) r = static_cast<uint8_t>(r | (1u << v));
  return r;
}

// Supplies the body after the data given with the request: the chunk that starts at that offset
// (offsets count the chunks' bytes only, from 0).
using TGetDonneesAEnvoyer = std::function<std::vector<uint8_t>(uint32_t AOctetsDejaEnvoyes)>;

class TSessionClientsHttp {
 public:
  explicit TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp& AInfoCreation);
  virtual ~TSessionClientsHttp();
  TSessionClientsHttp(const TSessionClientsHttp&) = delete;
  TSessionClientsHttp& operator=(const TSessionClientsHttp&) = delete;

  // New proxy settings and old-TLS flag for the requests created from now on; unchanged values
  // change nothing.
  void Reconfigurer(const TypeInfoProxyHttp& AInfoProxy, bool AAnciennesVersionsTLS);
  const TypeInfoCreationSessionClientsHttp& InfoCreation() const { return FInfoCreation; }
  http::TSessionHttp& Handle() { return *FHandle; }

  // Hooks of derived sessions (proxy management). DebutRequete and FinRequete bracket every request
  // (FinRequete runs when it is destroyed). ChoisirProxy decides the request's proxy.
  // TryGetInfoAuthProxy is asked after each 407 of that proxy: ASchemasSupportes is the mask of
  // the schemes it offered, APremierSchema the first one, ANumeroEssai 0 for the first 407 of the
  // request, then 1 and 2 (a hook gives stored credentials at 0 and asks the user after). It
  // answers credentials in one of the offered schemes (Schema 0: the strongest offered).
  virtual void DebutRequete() {}
  virtual void FinRequete() {}
  virtual TChoixProxy ChoisirProxy(const std::string& ANomServeur, uint16_t APort, bool AHttps,
                                   const IPtr<IAttente>& AAttente) {
    return TChoixProxy::DefautSession();
  }
  virtual bool TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemasSupportes, uint32_t APremierSchema,
                                   uint32_t ANumeroEssai, TypeInfoAuthHttp& AInfoAuth) {
    return false;
  }

 private:
  void AppliquerVersionsTls();
  TypeInfoCreationSessionClientsHttp FInfoCreation;
  std::unique_ptr<http::TSessionHttp> FHandle;
};

class TClientHttp {
 public:
  TClientHttp(TSessionClientsHttp& ASession, const std::string& ANomServeur, uint16_t APortTcp);
  TSessionClientsHttp& Session() const { return FSession; }
  const std::string& NomServeur() const { return FNomServeur; }
  uint16_t PortTcp() const { return FPortTcp; }

 private:
  TSessionClientsHttp& FSession;
  std::string FNomServeur;
  uint16_t FPortTcp;
};

class TRequeteHttp;

// The wait of a request: over when a notification is pending, or (when given the interrupted
// flag) when the request is interrupted or the application stops.
class TConditionFinDAttenteRequeteHttp : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  TConditionFinDAttenteRequeteHttp(const std::atomic<bool>* ANotificationEnAttente, const std::atomic<bool>* AInterrompue);
  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override;

 private:
  const std::atomic<bool>* FNotificationEnAttente;
  const std::atomic<bool>* FInterrompue;
};

class TRequeteHttp {
 public:
  TRequeteHttp(TClientHttp& AClient, const IPtr<IAttente>& AAttente, const std::string& AMethode,
               const std::string& AParamUrl, bool AHttps, bool APragmaNoCache, const std::string& AVersionHttp);
  ~TRequeteHttp();
  TRequeteHttp(const TRequeteHttp&) = delete;
  TRequeteHttp& operator=(const TRequeteHttp&) = delete;

  // Sends the request and reads the whole answer, within the size limit and the whole deadline
  // (see AffecterDelaiTotal, LimiterTailleReponse). ATailleTotale: the whole body length (0: the
  // length of ADonnees); the callback supplies what follows ADonnees. Raises EExceptionWinhttp on
  // failure, EAbort when interrupted or when the application stops.
  void Executer(const std::vector<uint8_t>& ADonnees, const std::string& AEntetesSupplementaires = {},
                bool AVerifierVersionHttp = true, uint32_t ATailleTotale = 0,
                const TGetDonneesAEnvoyer& ADonneesAEnvoyerCallback = nullptr);
  void Executer(const std::string& ADonnees, const std::string& AEntetesSupplementaires = {},
                bool AVerifierVersionHttp = true);

  // Credentials for the proxy, used only after the proxy asks (407) in a scheme it offered.
  void SetInfoAuthProxy(const TypeInfoAuthHttp& AInfoAuthProxy);
  // Idle time-outs of each stage (ms; 0: none).
  void AffecterTimeOuts(int AnResolveTimeout, int AnConnectTimeout, int AnSendTimeout, int AnReceiveTimeout);
  // The deadline of the whole exchange of each Executer (connection, sending, answer, re-sends),
  // counted on the current clock from the call; bytes that keep coming never extend it. 0 or less:
  // the sum of the stage time-outs, a stage without one counting its default (the default). Past
  // it, EExceptionWinhttp ErreurDelaiDepasse.
  void AffecterDelaiTotal(int ADelaiMs) { FDelaiTotalMs = ADelaiMs; }
  // Most bytes of answer read (header lines, then the body as decoded); checked as they come in,
  // past it EExceptionWinhttp ErreurReponseTropGrande. 0: TailleReponseMaxParDefaut.
  void LimiterTailleReponse(uint64_t ATailleMax) { FTailleReponseMax = ATailleMax ? ATailleMax : TailleReponseMaxParDefaut; }
  // The certificate and its private key are presented to servers that ask for one. A certificate
  // without a reachable private key raises EExceptionWinhttp 12185.
  void AjouterCertificatClient(const IPtr<ICertificat>& ACertificat);
  void AjouterCertificatClient(std::shared_ptr<const http::TCertificatClientHttp> ACertificat);
  void DesactiverFonctionsHttp(TypeFonctionsHttpDesactivable AFonctions);
  void DesactiverCookies() { DesactiverFonctionsHttp(Fonctions({fhdCookies})); }
  // Ends Executer with EAbort "La requête HTTP a été interrompue." (from any thread); the transfer
  // in flight is dropped.
  void Interrompre();

  std::string GetEnteteHttpParNom(const std::string& ANom) const;
  std::string GetEnteteHttpParCode(uint32_t ANiveau) const;

  const std::vector<uint8_t>& Reponse() const { return FReponse; }
  std::string ReponseTexte() const { return std::string(FReponse.begin(), FReponse.end()); }
  std::string TypeMimeReponse() const { return GetEnteteHttpParCode(WINHTTP_QUERY_CONTENT_TYPE); }
  std::string LastModified() const { return GetEnteteHttpParCode(WINHTTP_QUERY_LAST_MODIFIED); }
  std::string VersionReponse() const { return GetEnteteHttpParCode(WINHTTP_QUERY_VERSION); }
  std::string StatutReponse() const { return GetEnteteHttpParCode(WINHTTP_QUERY_STATUS_CODE); }
  std::string StrStatutReponse() const { return GetEnteteHttpParCode(WINHTTP_QUERY_STATUS_TEXT); }
  std::string TousLesEntetesReponse() const { return GetEnteteHttpParCode(WINHTTP_QUERY_RAW_HEADERS_CRLF); }
  std::string EncodageContenu() const { return GetEnteteHttpParCode(WINHTTP_QUERY_CONTENT_ENCODING); }
  std::string Location() const { return GetEnteteHttpParCode(WINHTTP_QUERY_LOCATION); }
  std::string SetCookie() const { return GetEnteteHttpParCode(WINHTTP_QUERY_SET_COOKIE); }
  std::string ContentRange() const { return GetEnteteHttpParCode(WINHTTP_QUERY_CONTENT_RANGE); }
  std::string Range() const { return GetEnteteHttpParCode(WINHTTP_QUERY_RANGE); }

  // The proxy of this request ("host:port"), empty when direct.
  const std::string& Proxy() const { return FProxy; }
  // Number of times the request was sent by the last Executer.
  int NombreEnvois() const { return FNombreEnvois; }

 private:
  void Rappel(uint32_t AGenre, const void* AInformation, size_t ATaille);
  std::vector<TypeNotificationCallbackWinHttp> PrendreNotifications();
  void Envoyer();
  void EnvoyerMorceau(const TGetDonneesAEnvoyer& ACallback, uint32_t AOffset);
  bool TraiterReponse407(uint32_t ANumeroEssai);
  void VerifierVersionHttp();

  TClientHttp& FClient;
  std::shared_ptr<http::TTransfertHttp> FRequete;
  IPtr<IAttente> FAttente;
  std::deque<TypeNotificationCallbackWinHttp> FNotifications;
  std::mutex FSectionCritique;
  std::atomic<bool> FNotificationEnAttente{false};
  std::atomic<bool> FInterrompue{false};
  // The caller gives the body in chunks: the ends of the sends wake it (else only the answer's end,
  // a failure and the closing do; body bytes and headers wait in the queue).
  std::atomic<bool> FMorceauxAttendus{false};
  std::string FProxy;
  IPtr<ICertificat> FCertificat;
  std::vector<uint8_t> FReponse;
  bool FCallbackActive = false;
  std::string FVersionHttpAttendue;

  std::string FMethode;
  std::string FParamUrl;
  bool FHttps;
  bool FPragmaNoCache;
  http::TParametresEnvoi FParametres;
  bool FAvecInfoAuthProxy = false;
  TypeInfoAuthHttp FInfoAuthProxy;
  uint32_t FSchemasProposes = 0;
  int FNombreEnvois = 0;
  int FDelaiTotalMs = 0;
  uint64_t FTailleReponseMax = TailleReponseMaxParDefaut;
};
