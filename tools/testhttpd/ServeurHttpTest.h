#pragma once
// Loopback HTTP/HTTPS peers for tests: an origin server whose answers a test scripts, and a forward
// proxy that can ask for Basic or Digest credentials (407) before relaying or tunnelling.
//
// Origin server:
//   testpki::TAutoriteTest ca;
//   testhttpd::TOptionsServeur o;
//   o.Tls = ca.EmettreServeur();                 // HTTPS; leave empty for plain HTTP
//   o.AutoritesClients = {ca.Identite().Certificat};
//   o.ExigerCertificatClient = true;             // handshake fails without a client certificate
//   testhttpd::TServeurHttpTest srv([](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
//     r.Corps = "hello " + q.Cible;              // 200 OK, Content-Length set for you
//   }, o);
//   srv.Port(); srv.Url("/a?b=1");               // 127.0.0.1, port chosen by the system
//   srv.Requetes();                              // every request received, in order
//
// The handler runs on the connection's own thread (one thread per connection), once per request;
// it may block (it is given the request only, the server keeps its own state). It sets
// TReponse::Action to answer, stall (keep the connection open and silent until the server stops),
// close the connection without answering, or (proxies) tunnel or relay. Requests are recorded
// before the handler runs, so a stalled request is visible to the test.
//
// Proxy:
//   testhttpd::TOptionsProxy p; p.Basic = true; p.Digest = true; p.Identifiant = "u"; p.MotDePasse = "p";
//   testhttpd::TProxyTest proxy(p);              // "127.0.0.1:<port>"
//   proxy.Adresse();
// Requests without valid Proxy-Authorization get 407 with one Proxy-Authenticate header per offered
// scheme (Digest first when both). Valid ones are relayed (absolute-form) or tunnelled (CONNECT).
// TProxyTest::Requetes() records every request the proxy received, 407s included.
//
// Every socket listens on 127.0.0.1 only. The destructor stops the server and joins every thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <openssl/x509.h>

#include "testpki/TestPki.h"

namespace testhttpd {

using TEntetes = std::vector<std::pair<std::string, std::string>>;

struct TRequeteRecue {
  std::string Methode;
  std::string Cible;     // as sent: origin-form "/a?b", absolute-form "http://h:p/a" or "h:p" (CONNECT)
  std::string Version;   // "HTTP/1.1"
  TEntetes Entetes;      // in order, names as sent
  std::string Corps;     // decoded (chunked bodies are joined)
  bool CorpsChunked = false;
  bool Tls = false;
  std::string SujetCertificatClient;   // one-line subject of the verified client certificate, or ""
  int NumeroConnexion = 0;             // 1 for the first connection the server accepted, ...

  // First header of that name (case-insensitive), "" when absent.
  std::string Entete(std::string_view ANom) const;
  bool AEntete(std::string_view ANom) const;
  int NombreEntetes(std::string_view ANom) const;
};

enum class TypeActionReponse {
  tarRepondre,   // write the answer
  tarBloquer,    // say nothing, keep the connection open until the server stops
  tarFermer,     // close the connection without answering
  tarTunnel,     // (CONNECT) answer 200 and relay bytes both ways to Cible
  tarRelayer,    // (absolute-form) forward to the origin named in the request, relay its answer back
};

struct TReponse {
  int Statut = 200;
  std::string Raison = "OK";
  std::string Version = "HTTP/1.1";
  TEntetes Entetes;
  std::string Corps;
  TypeActionReponse Action = TypeActionReponse::tarRepondre;
  bool FermerApres = false;      // send "Connection: close" and close after the answer
  bool SansLongueur = false;     // no Content-Length: the body ends when the connection closes
  bool Chunked = false;          // send the body with chunked transfer encoding (chunks of 1000 bytes)
  std::string Cible;             // tunnel target "host:port" (tarTunnel)

  void AjouterEntete(std::string ANom, std::string AValeur) { Entetes.emplace_back(std::move(ANom), std::move(AValeur)); }
};

using TGestionnaire = std::function<void(const TRequeteRecue&, TReponse&)>;

struct TOptionsServeur {
  std::optional<testpki::TIdentiteTest> Tls;          // HTTPS with this identity (its chain is sent too)
  std::vector<testpki::TX509> AutoritesClients;       // client certificates are asked for and verified
  bool ExigerCertificatClient = false;                // refuse the handshake without one
  uint16_t Port = 0;                                  // 0: a port chosen by the system
};

class TServeurHttpTest {
 public:
  TServeurHttpTest(TGestionnaire AGestionnaire, TOptionsServeur AOptions = {});
  virtual ~TServeurHttpTest();
  TServeurHttpTest(const TServeurHttpTest&) = delete;
  TServeurHttpTest& operator=(const TServeurHttpTest&) = delete;

  uint16_t Port() const { return FPort; }
  bool EstTls() const { return FOptions.Tls.has_value(); }
  // "https://127.0.0.1:port/chemin" (or http, or with another host name such as "localhost").
  std::string Url(const std::string& AChemin = "/", const std::string& AHote = "127.0.0.1") const;
  // "127.0.0.1:port"
  std::string Adresse() const;

  std::vector<TRequeteRecue> Requetes() const;
  size_t NombreRequetes() const;
  int NombreConnexions() const { return FNombreConnexions.load(); }
  int NombreEchecsTls() const { return FNombreEchecsTls.load(); }
  // Client certificates that reached the server in its handshakes (each arrival counts at least
  // once, verified or not): a client that refused the server before sending its own adds none.
  int NombreCertificatsClientRecus() const { return FNombreCertificatsClientRecus.load(); }
  // Waits (real time, at most ADelaiMs) until ANombre requests have been recorded.
  bool AttendreRequetes(size_t ANombre, int ADelaiMs = 5000) const;
  // Waits (real time, at most ADelaiMs) until the server has ended ANombre TLS handshakes, accepted
  // or failed.
  bool AttendrePoigneesDeMain(int ANombre, int ADelaiMs = 5000) const;
  // Replaces the handler (between tests of one server).
  void DefinirGestionnaire(TGestionnaire AGestionnaire);

  void Arreter();

 private:
  struct TConnexion;
  void BoucleAcceptation();
  void Servir(int ASocket, int ANumero);
  bool TraiterRequete(TConnexion& C, TRequeteRecue& ARequete);
  void Tunnel(TConnexion& C, const std::string& ACible);
  void Relayer(TConnexion& C, const TRequeteRecue& ARequete);
  void AttendreArret();

  TOptionsServeur FOptions;
  TGestionnaire FGestionnaire;
  void* FContexteTls = nullptr;  // SSL_CTX*
  int FSocketEcoute = -1;
  int FTubeArret[2] = {-1, -1};
  uint16_t FPort = 0;
  std::thread FThreadAcceptation;
  mutable std::mutex FVerrou;
  mutable std::condition_variable FCondition;
  std::vector<std::thread> FThreads;
  std::vector<int> FSockets;
  std::vector<TRequeteRecue> FRequetes;
  std::atomic<int> FNombreConnexions{0};
  std::atomic<int> FNombreEchecsTls{0};
  std::atomic<int> FNombreCertificatsClientRecus{0};
  static int VerifierCertificatClient(int AValide, X509_STORE_CTX* AContexte);
  bool FArrete = false;
  int FNombrePoigneesDeMain = 0;
};

struct TOptionsProxy {
  bool Basic = false;            // offer Basic
  bool Digest = false;           // offer Digest (MD5, qop=auth)
  std::string Identifiant;
  std::string MotDePasse;
  std::string Royaume = "Solvard test proxy";
  // When set, called for authenticated requests instead of relaying/tunnelling (e.g. to answer
  // "HTTP/1.0 407 ... squid/3.1" or an error page).
  TGestionnaire Gestionnaire;
};

class TProxyTest : public TServeurHttpTest {
 public:
  explicit TProxyTest(TOptionsProxy AOptions);
  // Number of 407 answers given.
  int Nombre407() const { return FNombre407->load(); }

 private:
  std::shared_ptr<std::atomic<int>> FNombre407;
};

// Digest helpers shared by the proxy and by tests that build headers by hand.
std::string Md5Hexa(std::string_view ATexte);
// Parses 'a="x", b=y' parameter lists (Digest/Basic challenge and credential syntax).
std::vector<std::pair<std::string, std::string>> ParametresAuth(std::string_view ATexte);

}  // namespace testhttpd
