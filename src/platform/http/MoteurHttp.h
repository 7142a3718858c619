#pragma once
// The HTTP engine under the program's HTTP client, on libcurl's multi interface.
//
// A TSessionHttp owns one curl multi handle (its connection cache gives keep-alive between the
// requests of the session), a cookie store shared by its requests, and one I/O thread that drives
// every transfer of the session. A TTransfertHttp is one request; the thread that uses it (the
// requesting thread) never blocks inside this layer: it starts a send, and the I/O thread reports
// progress through the transfer's notification callback, in the codes the calling code knows from
// the system's asynchronous HTTP client:
//
//   NotifEnvoiTermine    the request and its first data are sent; more body may be supplied
//   NotifEcritureTerminee a supplied chunk is sent (information: its length, 4 bytes)
//   NotifEntetesDisponibles the final answer's headers are in
//   NotifLectureTerminee  body bytes (information: the bytes); no bytes: end of the answer
//   NotifErreur           the request failed (information: stage id, 8 bytes, then code, 4 bytes)
//   NotifFermeture        the transfer let go (after Fermer): no notification follows
//
// The callback runs on the I/O thread (or on the caller's thread: NotifFermeture of a transfer never
// started, inside Fermer; NotifErreur of a send refused before anything went out, inside Envoyer);
// it must only queue and wake. Everything else (headers, chunks, re-sends) is done by the
// requesting thread.
//
// Headers: every header line goes out as given or the send is refused (ErreurEnteteInvalide):
// a value holding a control character (a CR or an LF would add a header of its own) never goes
// out. Values from outside are made safe with ValeurEnteteSure first.
//
// No request is sent twice behind its caller's back: when a kept-alive connection dies after a
// request went out and before any answer came, libcurl would send it again on a new connection;
// the engine lets it do so only for GET and HEAD (Repetable). Any other send (POST, PUT...) ends
// with ErreurConnexionInterrompue: the server may have acted on it, and only its caller may
// decide to send it again.
//
// Speed: a body given whole with the request is written by libcurl with the request line and
// headers (one write for a small body); after a request goes out or a transfer ends, the I/O thread
// looks at its sockets and its queue a bounded number of times before it sleeps (Guetter), since
// waking a sleeping thread costs more than a loopback or LAN answer; the requesting thread looks
// for its notification the same way before it sleeps in its wait service.
//
// TLS: the peer's certificate and host name are always verified, against the system's bundle plus
// the user's and the machine's "ROOT" stores (certstore::RacinesApprouvees); nothing turns it off.
// Time-outs run on the current clock (platform/thread/Horloge.h), so tests can move time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace http {

// Notification codes (the values of the system's asynchronous client).
inline constexpr uint32_t NotifFermeture = 0x800;
inline constexpr uint32_t NotifEntetesDisponibles = 0x20000;
inline constexpr uint32_t NotifLectureTerminee = 0x80000;
inline constexpr uint32_t NotifEcritureTerminee = 0x100000;
inline constexpr uint32_t NotifErreur = 0x200000;
inline constexpr uint32_t NotifEnvoiTermine = 0x400000;

// Stages named in NotifErreur.
inline constexpr uint64_t EtapeReceptionReponse = 1;
inline constexpr uint64_t EtapeDonneesDisponibles = 2;
inline constexpr uint64_t EtapeLecture = 3;
inline constexpr uint64_t EtapeEcriture = 4;
inline constexpr uint64_t EtapeEnvoi = 5;

// Authentication schemes (the system's values).
inline constexpr uint32_t SchemaBasic = 1;
inline constexpr uint32_t SchemaNtlm = 2;
inline constexpr uint32_t SchemaPassport = 4;
inline constexpr uint32_t SchemaDigest = 8;
inline constexpr uint32_t SchemaNegotiate = 16;

// TLS protocol flags of a session.
inline constexpr uint32_t ProtocoleTls1 = 0x80;
inline constexpr uint32_t ProtocoleTls1_1 = 0x200;
inline constexpr uint32_t ProtocoleTls1_2 = 0x800;
inline constexpr uint32_t ProtocoleTls1_3 = 0x2000;

// How a session reaches servers.
inline constexpr uint32_t AccesProxyParDefaut = 0;
inline constexpr uint32_t AccesSansProxy = 1;
inline constexpr uint32_t AccesProxyNomme = 3;
inline constexpr uint32_t AccesProxyAutomatique = 4;

struct TConfigProxy {
  uint32_t Genre = AccesSansProxy;
  std::string Serveurs;   // "host:port" or "http=host:port;https=host:port" (";" or " " separated)
  std::string Exceptions; // "<local>;*.example.org;10.*" (";" or " " separated)
};

// The machine-wide default proxy configuration (AccesProxyParDefaut), kept in the machine hive of
// the registry under CleProxyParDefaut; without one, direct access. Writing it needs root: the
// registry's ERegistre is raised otherwise.
inline constexpr const char* CleProxyParDefaut = "SOFTWARE\\Tremalin\\WinHttp\\ProxyParDefaut";
TConfigProxy ConfigProxyParDefaut();
void DefinirConfigProxyParDefaut(const TConfigProxy& AConfig);

// The methods the engine sends again when their connection died before any answer (safe ones).
[[nodiscard]] bool Repetable(std::string_view AMethode);
// A header value without control characters (HTAB allowed).
[[nodiscard]] bool ValeurEnteteValide(std::string_view AValeur);
// AValeur with each byte AEncoder picks written as "%" and two upper-case hexadecimal digits.
[[nodiscard]] std::string EncoderPourcent(std::string_view AValeur, bool (*AEncoder)(unsigned char));
// The value with every control character (CR, LF, HTAB, DEL...) written as "%" and two
// hexadecimal digits; the rest, "%" included, as it is.
[[nodiscard]] std::string ValeurEnteteSure(std::string_view AValeur);
// The header lines of a block ("Name: value" lines separated by CR LF, the last one's CR LF
// optional, empty lines skipped), trimmed; false (and a partial list) when a line is not one a
// request can carry: a bare CR or LF, another control character, a name that is not a token.
[[nodiscard]] bool DecouperEntetes(std::string_view ABloc, std::vector<std::string>& ALignes);

// The wildcard rule: '*' stands for any run of characters, '?' for one; no regard to ASCII case.
[[nodiscard]] bool CorrespondMotifJoker(const std::string& AMotif, const std::string& ATexte);
// The bypass rule of a proxy exception: "<local>" takes the names without a dot, any other
// exception is a wildcard pattern of the server's name.
[[nodiscard]] bool ExceptionProxyCorrespond(const std::string& AException, const std::string& AServeur);

// The proxy ("host:port") that a session configuration gives for a server, or "" for direct
// (AccesProxyParDefaut reads the machine's default configuration).
std::string ProxyPour(const TConfigProxy& AConfig, const std::string& AServeur, bool AHttps);

// Looks a thread takes at an event it expects soon before it sleeps, each look yielding the
// processor (about half a microsecond when nothing else waits for it): a hundred microseconds at
// most, longer than a loopback answer takes, and a few times what waking a sleeping thread costs on
// an idle machine. Bounded by a count, not by a clock.
inline constexpr int ToursGuet = 200;

// Looks at AArrive() up to ToursGuet times, yielding the processor after each look that finds
// nothing: true as soon as it holds, false once the looks are spent (the caller then sleeps).
template <class TArrive>
[[nodiscard]] bool Guetter(TArrive&& AArrive) {
  for (int i = 0; i < ToursGuet; ++i) {
    if (AArrive()) return true;
    std::this_thread::yield();
  }
  return false;
}

// What a socket's looked-for receive read: N bytes (0: the peer closed), or N == -1 with Erreur
// its errno; EAGAIN when nothing came within the looks (the caller then sleeps in a blocking read).
struct TReceptionGuettee {
  ssize_t N = -1;
  int Erreur = EAGAIN;
};

// Receives from ASocket without blocking, looking through Guetter until something or a real error
// comes, or AAbandon() holds (interruptions are looked through).
template <class TAbandon>
[[nodiscard]] TReceptionGuettee RecevoirGuette(int ASocket, char* ATampon, size_t ATaille, TAbandon&& AAbandon) {
  TReceptionGuettee r;
  (void)Guetter([&] {
    r.N = ::recv(ASocket, ATampon, ATaille, MSG_DONTWAIT);
    r.Erreur = r.N < 0 ? errno : 0;
    return !(r.N < 0 && (r.Erreur == EAGAIN || r.Erreur == EWOULDBLOCK || r.Erreur == EINTR)) || AAbandon();
  });
  return r;
}

using TRappelNotification = std::function<void(uint32_t AGenre, const void* AInformation, size_t ATaille)>;

class TTransfertHttp;

// The states of one send, from the hand-over to the I/O thread to its end. A transfer moves only
// through its one transition function, which arms the state's idle deadline and traces.
enum class EtatTransfert : uint8_t {
  etPret,            // nothing in flight: never sent, or the last send is over (answer or failure)
  etConnexion,       // handed to the I/O thread: resolving, connecting, TLS handshake
  etEnvoiDonnees,    // the request and the data given with it are going out
  etAttenteMorceau,  // those data (or a chunk) are sent; the caller's next chunk is awaited
  etEnPause,         // libcurl asked for body there is not yet: paused until the chunk comes
  etEnvoiMorceau,    // a chunk given by the caller is going out
  etAttenteReponse,  // the body is sent (or an answer began early): waiting for the final headers
  etLectureCorps,    // the final headers are notified; body bytes come in
  etFerme,           // Fermer was called: nothing follows but NotifFermeture
};
const char* NomEtatTransfert(EtatTransfert AEtat);
using TTraceTransferts = std::function<void(const TTransfertHttp* ATransfert, EtatTransfert ADe, EtatTransfert AVers)>;
// Traces every state change of every transfer (an empty function: none). The trace runs on the
// thread making the change, under the transfer's lock: it must only record.
void DefinirTraceTransferts(TTraceTransferts ATrace);
struct TAccesTransfert;

class TSessionHttp {
 public:
  explicit TSessionHttp(std::string AUserAgent);
  ~TSessionHttp();
  TSessionHttp(const TSessionHttp&) = delete;
  TSessionHttp& operator=(const TSessionHttp&) = delete;

  const std::string& UserAgent() const { return FUserAgent; }
  // 0: the library's defaults; else a mask of ProtocoleTls* (the lowest and highest set are used).
  void DefinirProtocolesTls(uint32_t AMasque) { FProtocolesTls = AMasque; }
  uint32_t ProtocolesTls() const { return FProtocolesTls.load(); }
  void DefinirProxy(const TConfigProxy& AConfig);
  TConfigProxy Proxy() const;
  // Number of settings changes applied (to see that an unchanged setting changes nothing).
  int NombreModifications() const { return FNombreModifications.load(); }
  void CompterModification() { ++FNombreModifications; }

  // Wakes the I/O thread so that it checks the time-outs against the current clock again (tests
  // that move a virtual clock).
  void Reveiller();
  // Wakes the I/O thread and returns once a whole pass of its loop began after this call: the
  // time-outs were checked against the clock as it is now.
  void ReveillerEtAttendreTour();

 private:
  friend class TTransfertHttp;
  struct TCommande {
    enum { cAjouter, cReprendre, cRetirer } Genre;
    std::shared_ptr<TTransfertHttp> Transfert;
  };
  void Poster(TCommande ACommande);
  void BoucleIo();

  std::string FUserAgent;
  std::atomic<uint32_t> FProtocolesTls{0};
  mutable std::mutex FVerrouConfig;
  TConfigProxy FProxy;
  std::atomic<int> FNombreModifications{0};

  void* FMulti = nullptr;    // CURLM*
  void* FPartage = nullptr;  // CURLSH* (cookies)
  std::mutex FVerrou;
  std::condition_variable FTourFini;
  std::deque<TCommande> FCommandes;
  // Set by Poster once a command is queued (read by the I/O thread while it watches for one).
  std::atomic<bool> FCommandesPostees{false};
  // The I/O thread watches the queue without sleeping: Poster need not wake it (under FVerrou).
  bool FGuetCommandes = false;
  bool FArret = false;
  uint64_t FTours = 0;  // passes of the I/O loop completed (under FVerrou)
  std::thread FThread;
};

struct TCertificatClientHttp {
  std::shared_ptr<X509> Certificat;
  std::shared_ptr<EVP_PKEY> Cle;
  std::vector<std::shared_ptr<X509>> Chaine;
};

// Most bytes of header lines one send reads, whatever its answer size limit.
inline constexpr uint64_t TailleEntetesMax = 64 * 1024;

// What one send is made of.
struct TParametresEnvoi {
  std::string Methode;
  std::string Url;              // absolute http(s) URL
  bool Http10 = false;
  bool PragmaNoCache = false;
  std::string Proxy;            // "host:port", "" for direct
  bool Cookies = true;
  bool Redirections = true;
  bool KeepAlive = true;
  // Time-outs in ms; 0 or less: none.
  int ResolutionMs = 0, ConnexionMs = 60000, EnvoiMs = 30000, ReceptionMs = 30000;
  // The moment (ms of the current clock) the whole exchange must be over by, whatever comes in;
  // 0: none. Past it the send ends with ErreurDelaiDepasse.
  uint64_t EcheanceTotale = 0;
  // Most bytes of answer read (header lines of every block, then the decoded body); 0: none. The
  // header lines alone never pass TailleEntetesMax. Over either, the send ends with
  // ErreurReponseTropGrande as soon as the bytes come in.
  uint64_t TailleReponseMax = 0;
  std::string EntetesSupplementaires;  // lines ended by CR LF
  std::vector<uint8_t> Donnees;        // sent with the request
  uint64_t TailleTotale = 0;           // whole body length (>= Donnees.size())
  std::shared_ptr<const TCertificatClientHttp> CertificatClient;
  // Proxy credentials (sent only in this scheme; SchemaDigest and the like wait for the challenge).
  uint32_t SchemaProxy = 0;
  std::string IdentifiantProxy;
  std::string MotDePasseProxy;
};

// The answer's status line and headers (the last header block received: after a redirect, a
// tunnel or an interim answer, the final one).
struct TEntetesReponse {
  std::string Version;   // "HTTP/1.1"
  int Statut = 0;
  std::string Raison;
  std::vector<std::pair<std::string, std::string>> Entetes;
  std::string Brut;      // status line and headers, each ended by CR LF, then an empty line

  // First header of that name (case-insensitive), whole value; false when absent.
  bool Chercher(const std::string& ANom, std::string& AValeur) const;
};

// Adds one header line of an answer to R: a status line starts a new block, "Name: value" adds a
// header, anything else is skipped; true for the empty line that ends the block.
[[nodiscard]] bool LireLigneEntete(TEntetesReponse& R, std::string_view ALigne);

class TTransfertHttp : public std::enable_shared_from_this<TTransfertHttp> {
 public:
  static std::shared_ptr<TTransfertHttp> Creer(TSessionHttp& ASession, TRappelNotification ARappel);
  ~TTransfertHttp();

  // Starts (or starts again) the request. The previous send must be over (its last notification
  // taken): a transfer in flight or closed raises EInvalidOperation. Clears the answer.
  void Envoyer(TParametresEnvoi AParametres);
  // The next chunk of the body, after NotifEnvoiTermine or NotifEcritureTerminee.
  void FournirDonnees(std::vector<uint8_t> AMorceau);
  // Lets go of the request; NotifFermeture follows (at once when nothing is in flight).
  void Fermer();

  TEntetesReponse Entetes() const;
  // Schemes offered by the answer's Proxy-Authenticate headers (mask) and the first one offered.
  uint32_t SchemasProxyProposes(uint32_t& APremier) const;
  // libcurl's own text for the last failure it met (empty when the engine stopped the transfer for
  // a reason of its own).
  std::string DetailDerniereErreur() const;

 private:
  friend class TSessionHttp;
  friend struct TAccesTransfert;
  struct TEtat;
  TTransfertHttp(TSessionHttp& ASession, TRappelNotification ARappel);
  void Notifier(uint32_t AGenre, const void* AInformation, size_t ATaille);
  void NotifierErreur(uint64_t AEtape, uint32_t ACode);

  TSessionHttp& FSession;
  TRappelNotification FRappel;
  std::unique_ptr<TEtat> FEtat;
};

}  // namespace http
