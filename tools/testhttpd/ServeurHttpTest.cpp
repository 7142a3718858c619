/*
 * Runs a scripted HTTP/1.1 peer on loopback: one thread accepts connections, and each connection
 * gets its own thread, which does the optional TLS handshake and then reads and answers requests
 * until one of them ends the connection. A request is parsed, recorded under the lock and handed
 * to a copy of the current handler; the action left in the reply then decides between answering,
 * stalling, closing, tunnelling and relaying. The proxy is the same server with a handler that
 * checks credentials first. One mutex guards the handler, the recorded requests, the open sockets,
 * the thread list and the stop flag, and one condition variable wakes those who wait for requests,
 * handshakes or the stop. Stopping also writes to a pipe that is never read, so it stays readable
 * for every poll that watches it.
 */
#include "testhttpd/ServeurHttpTest.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace testhttpd {

namespace {

// The sizes are compared first because std::equal with three iterators reads as many characters of
// B as A has.
bool EgalSansCasse(std::string_view A, std::string_view B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Trims spaces and tabs at both ends and carriage returns at the tail only; a blank text gives "",
// since the second loop stops where the first one ended.
std::string Rogner(std::string_view S) {
  size_t d = 0, f = S.size();
  while (d < f && (S[d] == ' ' || S[d] == '\t')) ++d;
  while (f > d && (S[f - 1] == ' ' || S[f - 1] == '\t' || S[f - 1] == '\r')) --f;
  return std::string(S.substr(d, f - d));
}

// Returns "" when OpenSSL rejects the text. The output buffer is as long as the input, which is
// enough because four characters give three bytes.
std::string Base64Decoder(std::string_view ATexte) {
  std::string sortie(ATexte.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(sortie.data()),
                          reinterpret_cast<const unsigned char*>(ATexte.data()), static_cast<int>(ATexte.size()));
  if (n < 0) return {};
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here: "dTpwcA=="
  // gives n = 6 and pad = 2, leaving the four bytes "u:pp".
  size_t pad = 0;
  if (!ATexte.empty() && ATexte.back() == '=') ++pad;
  if (ATexte.size() > 1 && ATexte[ATexte.size() - 2] == '=') ++pad;
  sortie.resize(static_cast<size_t>(n) - pad);
  return sortie;
}

// Connects to a "host:port" text and returns a socket the caller must close, or -1. No name is
// resolved: the two accepted host names both lead to the loopback address, so a proxied request
// cannot leave the machine.
int ConnecterLocal(const std::string& AHotePort) {
  size_t dp = AHotePort.rfind(':');
  if (dp == std::string::npos) return -1;
  std::string hote = AHotePort.substr(0, dp);
  int port = std::atoi(AHotePort.c_str() + dp + 1);
  if (hote != "127.0.0.1" && hote != "localhost") return -1;  // loopback only
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  // Small writes go out at once instead of waiting for earlier data to be acknowledged.
  int un = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
  return s;
}

// Loops because send may take only part of the data; false means that the peer is gone or the
// socket failed, possibly after some bytes went out.
bool EcrireTout(int AFd, std::string_view ADonnees) {
  while (!ADonnees.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
    ssize_t n = ::send(AFd, ADonnees.data(), ADonnees.size(), MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    ADonnees.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string TRequeteRecue::Entete(std::string_view ANom) const {
  for (const auto& [n, v] : Entetes)
    if (EgalSansCasse(n, ANom)) return v;
  return {};
}

// Tells a header sent with an empty value from an absent one, which Entete cannot do since both
// give "".
bool TRequeteRecue::AEntete(std::string_view ANom) const { return NombreEntetes(ANom) > 0; }

int TRequeteRecue::NombreEntetes(std::string_view ANom) const {
  int n = 0;
  for (const auto& e : Entetes)
    if (EgalSansCasse(e.first, ANom)) ++n;
  return n;
}

// One accepted connection, plain or TLS, with its read buffer.
struct TServeurHttpTest::TConnexion {
  int Fd = -1;
  // Null on a plain connection; Lire and Ecrire choose between TLS and the bare socket by it.
  SSL* Ssl = nullptr;
  // Bytes received but not yet consumed. They carry over from the headers to the body, and from
  // one request to the next when a client sends several without waiting.
  std::string Tampon;
  bool Tls = false;
  std::string SujetClient;
  int Numero = 0;

  // Appends one block of up to 16384 bytes to the buffer. End of stream and errors both give
  // false, so callers treat them alike as the end of the connection.
  bool Lire() {
    char bloc[16384];
    for (;;) {
      int n;
      if (Ssl) {
        n = SSL_read(Ssl, bloc, sizeof bloc);
        if (n <= 0) return false;
      } else {
        ssize_t m = ::recv(Fd, bloc, sizeof bloc, 0);
        if (m < 0 && errno == EINTR) continue;
        if (m <= 0) return false;
        n = static_cast<int>(m);
      }
      Tampon.append(bloc, static_cast<size_t>(n));
      return true;
    }
  }
  bool Ecrire(std::string_view ADonnees) {
    if (!Ssl) return EcrireTout(Fd, ADonnees);
    while (!ADonnees.empty()) {
      int n = SSL_write(Ssl, ADonnees.data(), static_cast<int>(ADonnees.size()));
      if (n <= 0) return false;
      ADonnees.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // Takes one line out of the buffer without its CRLF, reading more as needed. A lone LF does not
  // end a line.
  bool LireLigne(std::string& ALigne) {
    for (;;) {
      size_t p = Tampon.find("\r\n");
      if (p != std::string::npos) {
        ALigne = Tampon.substr(0, p);
        Tampon.erase(0, p + 2);
        return true;
      }
      // Gives up once more than 1048576 bytes are buffered without a line end, so an endless line
      // cannot grow the buffer without bound.
      if (Tampon.size() > 1 << 20 || !Lire()) return false;
    }
  }
  // Appends to ASortie rather than replacing it, which is how the chunks of a body get joined. On
  // false, the bytes already read stay in the buffer and ASortie is unchanged.
  bool LireOctets(size_t ANombre, std::string& ASortie) {
    while (Tampon.size() < ANombre)
      if (!Lire()) return false;
    ASortie.append(Tampon, 0, ANombre);
    Tampon.erase(0, ANombre);
    return true;
  }
};

// Called by OpenSSL for the certificates of the chain a client sent; counts the calls at the
// client certificate's own level and keeps OpenSSL's verdict.
int TServeurHttpTest::VerifierCertificatClient(int AValide, X509_STORE_CTX* AContexte) {
  // Depth 0 is the client's own certificate; greater depths are the authorities above it and are
  // not counted.
  if (X509_STORE_CTX_get_error_depth(AContexte) == 0) {
    // OpenSSL passes only the store context, so the server is found through the SSL attached to it
    // and then the application data the constructor put on the SSL_CTX. This runs on connection
    // threads, hence the atomic counter.
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(AContexte, SSL_get_ex_data_X509_STORE_CTX_idx()));
    if (auto* serveur = ssl ? static_cast<TServeurHttpTest*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl))) : nullptr)
      ++serveur->FNombreCertificatsClientRecus;
  }
  return AValide;
}

TServeurHttpTest::TServeurHttpTest(TGestionnaire AGestionnaire, TOptionsServeur AOptions)
    : FOptions(std::move(AOptions)), FGestionnaire(std::move(AGestionnaire)) {
  // TLS writes go through write(2): a peer that hung up must not kill the test process.
  ::signal(SIGPIPE, SIG_IGN);
  if (FOptions.Tls) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // With the certificate set first, OpenSSL also refuses a private key that does not match it.
    if (SSL_CTX_use_certificate(ctx, FOptions.Tls->Certificat.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, FOptions.Tls->Cle.get()) != 1)
      throw std::runtime_error("testhttpd: server identity refused");
    for (const testpki::TX509& c : FOptions.Tls->Chaine) {
      // SSL_CTX_add_extra_chain_cert takes over the caller's reference, so one is added for it;
      // otherwise the certificate would be freed twice.
      X509_up_ref(c.get());
      SSL_CTX_add_extra_chain_cert(ctx, c.get());
    }
    if (!FOptions.AutoritesClients.empty()) {
      X509_STORE* magasin = SSL_CTX_get_cert_store(ctx);
      STACK_OF(X509_NAME)* noms = sk_X509_NAME_new_null();
      for (const testpki::TX509& c : FOptions.AutoritesClients) {
        // Unlike the chain call above, X509_STORE_add_cert takes its own reference, so none is
        // added here.
        X509_STORE_add_cert(magasin, c.get());
        sk_X509_NAME_push(noms, X509_NAME_dup(X509_get_subject_name(c.get())));
      }
      // The context takes ownership of the name list. The names are sent to the client to help it
      // choose a certificate; verification itself uses the store.
      SSL_CTX_set_client_CA_list(ctx, noms);
      SSL_CTX_set_app_data(ctx, this);
      // Without the FAIL_IF_NO_PEER_CERT flag, a client that sends no certificate is still
      // accepted, but one whose certificate does not verify fails the handshake in both cases.
      SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | (FOptions.ExigerCertificatClient ? SSL_VERIFY_FAIL_IF_NO_PEER_CERT : 0),
                         &TServeurHttpTest::VerifierCertificatClient);
    }
    FContexteTls = ctx;
  }
  FSocketEcoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int un = 1;
  ::setsockopt(FSocketEcoute, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(FOptions.Port);
  if (::bind(FSocketEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FSocketEcoute, 64) != 0)
    throw std::runtime_error("testhttpd: cannot listen on 127.0.0.1:" + std::to_string(FOptions.Port) + ": " + std::strerror(errno));
  // With port 0 the system picks the port during bind, so the real number has to be read back
  // before Url and Adresse can give it.
  socklen_t l = sizeof a;
  ::getsockname(FSocketEcoute, reinterpret_cast<sockaddr*>(&a), &l);
  FPort = ntohs(a.sin_port);
  if (::pipe2(FTubeArret, O_CLOEXEC) != 0) throw std::runtime_error("testhttpd: pipe");
  // Started last, because the loop uses the TLS context, the listening socket and the pipe as soon
  // as it runs.
  FThreadAcceptation = std::thread([this] { BoucleAcceptation(); });
}

TServeurHttpTest::~TServeurHttpTest() {
  // Joins the connection threads first, since they create their SSL objects from the context freed
  // next.
  Arreter();
  if (FContexteTls) SSL_CTX_free(static_cast<SSL_CTX*>(FContexteTls));
}

std::string TServeurHttpTest::Url(const std::string& AChemin, const std::string& AHote) const {
  return std::string(EstTls() ? "https://" : "http://") + AHote + ":" + std::to_string(FPort) + AChemin;
}

std::string TServeurHttpTest::Adresse() const { return "127.0.0.1:" + std::to_string(FPort); }

std::vector<TRequeteRecue> TServeurHttpTest::Requetes() const {
  // Returns a copy, so the caller can go through it while connection threads keep recording.
  std::lock_guard<std::mutex> v(FVerrou);
  return FRequetes;
}

size_t TServeurHttpTest::NombreRequetes() const {
  std::lock_guard<std::mutex> v(FVerrou);
  return FRequetes.size();
}

bool TServeurHttpTest::AttendreRequetes(size_t ANombre, int ADelaiMs) const {
  std::unique_lock<std::mutex> v(FVerrou);
  // Returns true at once if enough requests are already recorded. The count covers the server's
  // whole life, so a test that waits for one more must add to the current number.
  return FCondition.wait_for(v, std::chrono::milliseconds(ADelaiMs), [&] { return FRequetes.size() >= ANombre; });
}

bool TServeurHttpTest::AttendrePoigneesDeMain(int ANombre, int ADelaiMs) const {
  std::unique_lock<std::mutex> v(FVerrou);
  return FCondition.wait_for(v, std::chrono::milliseconds(ADelaiMs), [&] { return FNombrePoigneesDeMain >= ANombre; });
}

void TServeurHttpTest::DefinirGestionnaire(TGestionnaire AGestionnaire) {
  // Requests that have already copied the old handler finish with it; later ones get the new one.
  std::lock_guard<std::mutex> v(FVerrou);
  FGestionnaire = std::move(AGestionnaire);
}

// Stops the server and waits for its threads; a second call returns at once. It must not be called
// from a handler, which would join its own thread, and it waits for any handler that is still
// running.
void TServeurHttpTest::Arreter() {
  {
    std::lock_guard<std::mutex> v(FVerrou);
    if (FArrete) return;
    FArrete = true;
    // Shutdown wakes threads blocked on these sockets but leaves the descriptors open; each
    // connection thread closes its own.
    for (int s : FSockets) ::shutdown(s, SHUT_RDWR);
  }
  FCondition.notify_all();
  char c = 1;
  (void)!::write(FTubeArret[1], &c, 1);
  // Joined before the thread list is taken, so no connection thread can be added afterwards.
  if (FThreadAcceptation.joinable()) FThreadAcceptation.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> v(FVerrou);
    // The list is moved out so that joining happens without the lock, which each connection thread
    // needs in order to finish.
    threads.swap(FThreads);
  }
  for (std::thread& t : threads) t.join();
  ::close(FSocketEcoute);
  ::close(FTubeArret[0]);
  ::close(FTubeArret[1]);
}

void TServeurHttpTest::AttendreArret() {
  std::unique_lock<std::mutex> v(FVerrou);
  // Has no time limit: only Arreter ends it. The flag is tested first, so a call made after the
  // stop returns at once.
  FCondition.wait(v, [&] { return FArrete; });
}

void TServeurHttpTest::BoucleAcceptation() {
  for (;;) {
    pollfd p[2] = {{FSocketEcoute, POLLIN, 0}, {FTubeArret[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tested before accepting, so a stop wins over a connection that is waiting.
    if (p[1].revents) return;
    int s = ::accept4(FSocketEcoute, nullptr, nullptr, SOCK_CLOEXEC);
    // The client may have gone between poll and accept; the loop simply waits for the next one.
    if (s < 0) continue;
    int un = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
    std::lock_guard<std::mutex> v(FVerrou);
    // Arreter may have run since the poll. A socket registered now would miss its shutdown, so it
    // is closed here instead.
    if (FArrete) {
      ::close(s);
      return;
    }
    // The socket and its thread are added under one lock, so Arreter sees both or neither.
    // Finished threads stay in the list until Arreter joins them.
    FSockets.push_back(s);
    int numero = ++FNombreConnexions;
    FThreads.emplace_back([this, s, numero] { Servir(s, numero); });
  }
}

// Carries one connection from handshake to close on its own thread, and owns the socket and the
// SSL object throughout.
void TServeurHttpTest::Servir(int ASocket, int ANumero) {
  TConnexion c;
  c.Fd = ASocket;
  c.Numero = ANumero;
  if (FContexteTls) {
    c.Tls = true;
    c.Ssl = SSL_new(static_cast<SSL_CTX*>(FContexteTls));
    SSL_set_fd(c.Ssl, ASocket);
    const bool accepte = SSL_accept(c.Ssl) == 1;
    {
      // A failure is counted before the handshake is, so whoever waits for the handshake reads it.
      std::lock_guard<std::mutex> v(FVerrou);
      if (!accepte) ++FNombreEchecsTls;
      ++FNombrePoigneesDeMain;
    }
    FCondition.notify_all();
    if (!accepte) {
      // OpenSSL keeps errors in a per-thread queue; the failure has been counted and its details
      // are not needed.
      ERR_clear_error();
    } else if (X509* pair = SSL_get1_peer_certificate(c.Ssl)) {
      if (SSL_get_verify_result(c.Ssl) == X509_V_OK) {
        char sujet[512] = {};
        X509_NAME_oneline(X509_get_subject_name(pair), sujet, sizeof sujet);
        c.SujetClient = sujet;
      }
      // SSL_get1_peer_certificate hands over a reference, which is released whether or not the
      // chain verified.
      X509_free(pair);
    }
  }
  if (!c.Tls || SSL_is_init_finished(c.Ssl)) {
    for (;;) {
      // A fresh object for each turn, so headers and body of one request never leak into the next.
      TRequeteRecue requete;
      if (!TraiterRequete(c, requete)) break;
    }
  }
  if (c.Ssl) {
    // Sends the TLS closing alert, so the client can tell a body ended by closing from a truncated
    // one.
    SSL_shutdown(c.Ssl);
    SSL_free(c.Ssl);
  }
  // Closing and unregistering happen under one lock. Otherwise the system could reuse the number
  // while it is still listed, and Arreter would shut down an unrelated descriptor.
  std::lock_guard<std::mutex> v(FVerrou);
  ::shutdown(ASocket, SHUT_RDWR);
  ::close(ASocket);
  FSockets.erase(std::remove(FSockets.begin(), FSockets.end(), ASocket), FSockets.end());
}

// Reads one request, answers it; false when the connection must end.
bool TServeurHttpTest::TraiterRequete(TConnexion& C, TRequeteRecue& R) {
  std::string ligne;
  do {
    // Skips blank lines ahead of the request line, such as a stray CRLF after the previous body.
    if (!C.LireLigne(ligne)) return false;
  } while (ligne.empty());
  // Splits at the first and last space, so a target containing spaces stays whole: "GET /a b
  // HTTP/1.1" gives the target "/a b". A line with fewer than two spaces ends the connection.
  size_t e1 = ligne.find(' '), e2 = ligne.rfind(' ');
  if (e1 == std::string::npos || e2 == e1) return false;
  R.Methode = ligne.substr(0, e1);
  R.Cible = ligne.substr(e1 + 1, e2 - e1 - 1);
  R.Version = ligne.substr(e2 + 1);
  R.Tls = C.Tls;
  R.SujetCertificatClient = C.SujetClient;
  R.NumeroConnexion = C.Numero;
  for (;;) {
    if (!C.LireLigne(ligne)) return false;
    if (ligne.empty()) break;
    size_t dp = ligne.find(':');
    if (dp == std::string::npos) continue;
    R.Entetes.emplace_back(ligne.substr(0, dp), Rogner(std::string_view(ligne).substr(dp + 1)));
  }
  // Chunked encoding takes precedence over Content-Length. With neither header the body is empty
  // and the next bytes belong to the next request.
  if (EgalSansCasse(R.Entete("Transfer-Encoding"), "chunked")) {
    R.CorpsChunked = true;
    for (;;) {
      if (!C.LireLigne(ligne)) return false;
      // The size is hexadecimal and parsing stops at the first other character, so an extension is
      // ignored: "1a;x=1" gives 26.
      size_t taille = std::strtoul(ligne.c_str(), nullptr, 16);
      if (taille == 0) {
        // Trailer lines after the last chunk are read and dropped, up to the blank line, so that
        // they are not taken for the next request.
        do {
          if (!C.LireLigne(ligne)) return false;
        } while (!ligne.empty());
        break;
      }
      // The extra line read consumes the CRLF that follows the data of each chunk.
      if (!C.LireOctets(taille, R.Corps) || !C.LireLigne(ligne)) return false;
    }
  } else if (R.AEntete("Content-Length")) {
    if (!C.LireOctets(std::strtoul(R.Entete("Content-Length").c_str(), nullptr, 10), R.Corps)) return false;
  }

  TGestionnaire gestionnaire;
  {
    std::lock_guard<std::mutex> v(FVerrou);
    FRequetes.push_back(R);
    // The handler is copied and called outside the lock, so one that blocks does not hold up other
    // connections or a stop.
    gestionnaire = FGestionnaire;
  }
  FCondition.notify_all();

  TReponse rep;
  // With no handler, the default reply goes out: 200 with an empty body.
  if (gestionnaire) gestionnaire(R, rep);
  switch (rep.Action) {
    case TypeActionReponse::tarBloquer:
      AttendreArret();
      return false;
    case TypeActionReponse::tarFermer:
      return false;
    case TypeActionReponse::tarTunnel:
      Tunnel(C, rep.Cible.empty() ? R.Cible : rep.Cible);
      return false;
    case TypeActionReponse::tarRelayer:
      Relayer(C, R);
      return false;
    case TypeActionReponse::tarRepondre:
      break;
  }

  // An answer without a length can only end by closing. HTTP/1.0 clients are closed on unless they
  // ask for keep-alive, while other versions stay open unless they ask for close.
  bool fermer = rep.FermerApres || rep.SansLongueur || EgalSansCasse(R.Entete("Connection"), "close") ||
                (R.Version == "HTTP/1.0" && !EgalSansCasse(R.Entete("Connection"), "keep-alive"));
  std::string sortie = rep.Version + " " + std::to_string(rep.Statut) + " " + rep.Raison + "\r\n";
  bool aLongueur = false;
  for (const auto& [n, v] : rep.Entetes) {
    // A Content-Length set by the handler is sent as given, even if it differs from the body, and
    // none is added.
    if (EgalSansCasse(n, "Content-Length")) aLongueur = true;
    sortie += n + ": " + v + "\r\n";
  }
  // These statuses carry no body in HTTP; sending one would be read as the start of the next
  // answer.
  bool sansCorps = rep.Statut == 204 || rep.Statut == 304 || (rep.Statut >= 100 && rep.Statut < 200);
  if (rep.Chunked)
    sortie += "Transfer-Encoding: chunked\r\n";
  else if (!aLongueur && !rep.SansLongueur && !sansCorps)
    sortie += "Content-Length: " + std::to_string(rep.Corps.size()) + "\r\n";
  if (fermer) sortie += "Connection: close\r\n";
  sortie += "\r\n";
  // HEAD gets the same headers as GET, including the length of the body that is left out.
  if (R.Methode != "HEAD" && !sansCorps) {
    if (rep.Chunked) {
      // A body of 2500 bytes goes out as chunks of 1000, 1000 and 500, with sizes written "3e8",
      // "3e8" and "1f4"; the zero chunk then ends it.
      for (size_t p = 0; p < rep.Corps.size(); p += 1000) {
        size_t n = std::min<size_t>(1000, rep.Corps.size() - p);
        char taille[32];
        std::snprintf(taille, sizeof taille, "%zx\r\n", n);
        sortie += taille;
        sortie.append(rep.Corps, p, n);
        sortie += "\r\n";
      }
      sortie += "0\r\n\r\n";
    } else {
      sortie += rep.Corps;
    }
  }
  if (!C.Ecrire(sortie)) return false;
  return !fermer;
}

// Copies bytes both ways between the client and a loopback target until either side ends or the
// server stops. It reads and writes C.Fd directly, so the client connection itself must be plain.
void TServeurHttpTest::Tunnel(TConnexion& C, const std::string& ACible) {
  int amont = ConnecterLocal(ACible);
  if (amont < 0) {
    C.Ecrire("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  // The client may have sent data right behind its CONNECT. Those bytes are already in the buffer
  // and must reach the target before anything read from the socket.
  if (!C.Ecrire("HTTP/1.1 200 Connection established\r\n\r\n") || !EcrireTout(amont, C.Tampon)) {
    ::close(amont);
    return;
  }
  C.Tampon.clear();
  char bloc[16384];
  for (;;) {
    // The pipe is watched because the upstream socket is not in FSockets, so Arreter does not shut
    // it down.
    pollfd p[3] = {{C.Fd, POLLIN, 0}, {amont, POLLIN, 0}, {FTubeArret[0], POLLIN, 0}};
    // After an interrupted poll the revents are still zero, so the turn does nothing and the loop
    // waits again.
    if (::poll(p, 3, -1) < 0 && errno != EINTR) break;
    if (p[2].revents) break;
    if (p[0].revents) {
      ssize_t n = ::recv(C.Fd, bloc, sizeof bloc, 0);
      // An end of stream on one side closes both directions; there is no half-closed state.
      if (n <= 0 || !EcrireTout(amont, std::string_view(bloc, static_cast<size_t>(n)))) break;
    }
    if (p[1].revents) {
      ssize_t n = ::recv(amont, bloc, sizeof bloc, 0);
      if (n <= 0 || !EcrireTout(C.Fd, std::string_view(bloc, static_cast<size_t>(n)))) break;
    }
  }
  ::close(amont);
}

void TServeurHttpTest::Relayer(TConnexion& C, const TRequeteRecue& R) {
  // "http://host:port/path" -> connect to host:port, send the request in origin form.
  std::string cible = R.Cible;
  size_t debut = cible.find("://");
  std::string reste = debut == std::string::npos ? cible : cible.substr(debut + 3);
  size_t barre = reste.find('/');
  std::string hotePort = reste.substr(0, barre);
  std::string chemin = barre == std::string::npos ? "/" : reste.substr(barre);
  if (hotePort.find(':') == std::string::npos) hotePort += ":80";
  int amont = ConnecterLocal(hotePort);
  if (amont < 0) {
    C.Ecrire("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  std::string sortie = R.Methode + " " + chemin + " HTTP/1.1\r\n";
  for (const auto& [n, v] : R.Entetes) {
    // These headers concern only the hop between client and proxy, or the framing of a body that
    // has already been decoded, so they are dropped and written anew below.
    if (EgalSansCasse(n, "Proxy-Authorization") || EgalSansCasse(n, "Proxy-Connection") ||
        EgalSansCasse(n, "Connection") || EgalSansCasse(n, "Keep-Alive") || EgalSansCasse(n, "Transfer-Encoding") ||
        EgalSansCasse(n, "Content-Length"))
      continue;
    sortie += n + ": " + v + "\r\n";
  }
  // An empty body still gets "Content-Length: 0" if the client announced one, so the origin sees
  // that a body was declared.
  if (!R.Corps.empty() || R.AEntete("Content-Length") || R.CorpsChunked)
    sortie += "Content-Length: " + std::to_string(R.Corps.size()) + "\r\n";
  // Asking the origin to close lets the loop below copy its answer up to the end of the stream
  // without parsing it.
  sortie += "Connection: close\r\n\r\n" + R.Corps;
  if (EcrireTout(amont, sortie)) {
    char bloc[16384];
    for (;;) {
      ssize_t n = ::recv(amont, bloc, sizeof bloc, 0);
      if (n <= 0 || !C.Ecrire(std::string_view(bloc, static_cast<size_t>(n)))) break;
    }
  }
  ::close(amont);
}

// Gives 32 lowercase digits, the high half of each byte first. Digest hashes this text again and
// compares it as text, so the case matters.
std::string Md5Hexa(std::string_view ATexte) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(ATexte.data(), ATexte.size(), md, &n, EVP_md5(), nullptr);
  static const char* hexa = "0123456789abcdef";
  std::string r;
  for (unsigned int i = 0; i < n; ++i) {
    r += hexa[md[i] >> 4];
    r += hexa[md[i] & 15];
  }
  return r;
}

// Reads names up to '=' and values either quoted or up to the next comma, so 'qop="a,b", nc=1'
// gives qop as "a,b" and nc as "1". Names keep their case and duplicates are kept; text after the
// last pair that has no '=' is dropped.
std::vector<std::pair<std::string, std::string>> ParametresAuth(std::string_view T) {
  std::vector<std::pair<std::string, std::string>> r;
  size_t i = 0;
  while (i < T.size()) {
    while (i < T.size() && (T[i] == ' ' || T[i] == ',' || T[i] == '\t')) ++i;
    size_t eg = T.find('=', i);
    if (eg == std::string_view::npos) break;
    std::string nom = Rogner(T.substr(i, eg - i));
    i = eg + 1;
    std::string valeur;
    if (i < T.size() && T[i] == '"') {
      ++i;
      while (i < T.size() && T[i] != '"') {
        // A backslash inside quotes makes the next character literal, so an escaped quote does not
        // end the value.
        if (T[i] == '\\' && i + 1 < T.size()) ++i;
        valeur += T[i++];
      }
      // Steps over the closing quote. If it is absent, i goes past the end and the outer loop
      // stops.
      ++i;
    } else {
      size_t v = T.find(',', i);
      if (v == std::string_view::npos) v = T.size();
      valeur = Rogner(T.substr(i, v - i));
      i = v;
    }
    r.emplace_back(nom, valeur);
  }
  return r;
}

namespace {

std::string Parametre(const std::vector<std::pair<std::string, std::string>>& AParams, std::string_view ANom) {
  for (const auto& [n, v] : AParams)
    if (EgalSansCasse(n, ANom)) return v;
  return {};
}

// Builds the handler of a proxy. The nonce is drawn once and captured, so it stays the same for
// every request and one Digest challenge can serve several of them.
TGestionnaire GestionnaireProxy(TOptionsProxy O, std::shared_ptr<std::atomic<int>> ANombre407) {
  unsigned char alea[16];
  RAND_bytes(alea, sizeof alea);
  std::string nonce = Md5Hexa(std::string_view(reinterpret_cast<char*>(alea), sizeof alea));
  return [O, ANombre407, nonce](const TRequeteRecue& R, TReponse& Rep) {
    std::string auth = R.Entete("Proxy-Authorization");
    bool valide = false;
    if (O.Basic && auth.rfind("Basic ", 0) == 0) {
      // The decoded text is compared whole, so a password may contain colons. A failed decoding
      // gives "", which never matches because the expected text has at least the colon.
      valide = Base64Decoder(Rogner(std::string_view(auth).substr(6))) == O.Identifiant + ":" + O.MotDePasse;
    } else if (O.Digest && auth.rfind("Digest ", 0) == 0) {
      auto p = ParametresAuth(std::string_view(auth).substr(7));
      // Digest proves knowledge of the password without sending it: the expected response is
      // recomputed from the proxy's own credentials, realm and nonce, and from the method, uri, nc
      // and cnonce of the request.
      std::string ha1 = Md5Hexa(O.Identifiant + ":" + O.Royaume + ":" + O.MotDePasse);
      std::string ha2 = Md5Hexa(R.Methode + ":" + Parametre(p, "uri"));
      std::string qop = Parametre(p, "qop");
      std::string attendu =
          qop.empty() ? Md5Hexa(ha1 + ":" + nonce + ":" + ha2)
                      : Md5Hexa(ha1 + ":" + nonce + ":" + Parametre(p, "nc") + ":" + Parametre(p, "cnonce") + ":" +
                                qop + ":" + ha2);
      valide = Parametre(p, "username") == O.Identifiant && Parametre(p, "nonce") == nonce &&
               Parametre(p, "response") == attendu;
    }
    // With neither scheme offered, the proxy is open and every request passes.
    if (!O.Basic && !O.Digest) valide = true;
    if (!valide) {
      ++*ANombre407;
      Rep.Statut = 407;
      Rep.Raison = "Proxy Authentication Required";
      if (O.Digest)
        Rep.AjouterEntete("Proxy-Authenticate", "Digest realm=\"" + O.Royaume + "\", nonce=\"" + nonce +
                                                    "\", qop=\"auth\", algorithm=MD5");
      if (O.Basic) Rep.AjouterEntete("Proxy-Authenticate", "Basic realm=\"" + O.Royaume + "\"");
      Rep.AjouterEntete("Content-Type", "text/html");
      Rep.Corps = "<html><body>407 proxy authentication required</body></html>";
      return;
    }
    // A custom handler replaces the choice below entirely; unless it sets an action, its reply is
    // sent as an ordinary answer.
    if (O.Gestionnaire) {
      O.Gestionnaire(R, Rep);
      return;
    }
    Rep.Action = R.Methode == "CONNECT" ? TypeActionReponse::tarTunnel : TypeActionReponse::tarRelayer;
  };
}

}  // namespace

TProxyTest::TProxyTest(TOptionsProxy AOptions)
    : TServeurHttpTest(nullptr), FNombre407(std::make_shared<std::atomic<int>>(0)) {
  // Installed here because the base class is built before FNombre407 exists. The handler shares
  // ownership of the counter: this class's members are destroyed before the base destructor joins
  // the connection threads, and a request still running may count a 407 until then.
  DefinirGestionnaire(GestionnaireProxy(std::move(AOptions), FNombre407));
}

}  // namespace testhttpd
