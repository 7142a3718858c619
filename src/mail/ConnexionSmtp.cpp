#include "mail/ConnexionSmtp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/rtl/Format.h"

std::string TAdresseSocket::EnTexte() const {
  char hote[INET6_ADDRSTRLEN] = {};
  uint16_t port = 0;
  if (Adresse.ss_family == AF_INET) {
    auto* a = reinterpret_cast<const sockaddr_in*>(&Adresse);
    inet_ntop(AF_INET, &a->sin_addr, hote, sizeof hote);
    port = ntohs(a->sin_port);
    return std::string(hote) + ":" + std::to_string(port);
  }
  auto* a = reinterpret_cast<const sockaddr_in6*>(&Adresse);
  inet_ntop(AF_INET6, &a->sin6_addr, hote, sizeof hote);
  port = ntohs(a->sin6_port);
  return "[" + std::string(hote) + "]:" + std::to_string(port);
}

namespace {

// The resolver's result, shared with its thread: a resolution that outlives the deadline finishes
// on its own and frees what it used.
struct TResolution {
  std::mutex Verrou;
  std::condition_variable Condition;
  bool Finie = false;
  int Code = 0;
  std::vector<TAdresseSocket> Adresses;
};

}  // namespace

std::vector<TAdresseSocket> ResoudreAdresse(const std::string& AHote, uint16_t APort, int64_t ADelaiMs) {
  auto r = std::make_shared<TResolution>();
  std::thread([r, hote = AHote, port = std::to_string(APort)] {
    addrinfo indices{};
    indices.ai_family = AF_UNSPEC;
    indices.ai_socktype = SOCK_STREAM;
    addrinfo* liste = nullptr;
    int code = getaddrinfo(hote.c_str(), port.c_str(), &indices, &liste);
    std::vector<TAdresseSocket> adresses;
    for (addrinfo* a = liste; code == 0 && a; a = a->ai_next) {
      if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
      TAdresseSocket s;
      std::memcpy(&s.Adresse, a->ai_addr, a->ai_addrlen);
      s.Longueur = a->ai_addrlen;
      adresses.push_back(s);
    }
    if (liste) freeaddrinfo(liste);
    std::stable_partition(adresses.begin(), adresses.end(), [](const TAdresseSocket& s) { return s.Adresse.ss_family == AF_INET; });
    std::lock_guard<std::mutex> v(r->Verrou);
    r->Code = code;
    r->Adresses = std::move(adresses);
    r->Finie = true;
    r->Condition.notify_all();
  }).detach();
  std::unique_lock<std::mutex> v(r->Verrou);
  if (!r->Condition.wait_for(v, std::chrono::milliseconds(ADelaiMs), [&] { return r->Finie; }))
    throw EEMail(FormatRes(ConnexionSmtp_RS_NomNonResolu_SS, {AHote, std::string("délai dépassé")}));
  if (r->Code != 0 || r->Adresses.empty())
    throw EEMail(FormatRes(ConnexionSmtp_RS_NomNonResolu_SS, {AHote, std::string(r->Code ? gai_strerror(r->Code) : "aucune adresse")}));
  return r->Adresses;
}

TConnexionTcpSmtp::~TConnexionTcpSmtp() {
  if (FSocket >= 0) close(FSocket);
}

void TConnexionTcpSmtp::Ecrire(const std::string& AOctets) {
  FSortie += AOctets;
  (void)EcrireEnAttente();
}

bool TConnexionTcpSmtp::EcrireEnAttente() {
  while (!FSortie.empty() && FSocket >= 0) {
    ssize_t n = send(FSocket, FSortie.data(), FSortie.size(), MSG_NOSIGNAL);
    if (n > 0) {
      FSortie.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
  return true;
}

void TConnexionTcpSmtp::Fermer() { FFermetureDemandee = true; }

void TConnexionTcpSmtp::Executer(TClientSmtp& AClient) {
  AClient.SetTransport(this);
  FSocket = socket(FAdresse.Adresse.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (FSocket < 0) {
    AClient.SurErreur(FormatRes(ConnexionSmtp_RS_EchecConnexion_SS, {FAdresse.EnTexte(), std::string(strerror(errno))}));
    return;
  }
  int un = 1;
  setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
  AClient.SurActivation();
  bool connecte = connect(FSocket, reinterpret_cast<const sockaddr*>(&FAdresse.Adresse), FAdresse.Longueur) == 0;
  if (!connecte && errno != EINPROGRESS) {
    AClient.SurErreur(FormatRes(ConnexionSmtp_RS_EchecConnexion_SS, {FAdresse.EnTexte(), std::string(strerror(errno))}));
    return;
  }
  while (!connecte && !AClient.EstTermine()) {
    pollfd p{FSocket, POLLOUT, 0};
    int n = poll(&p, 1, FPeriodeMs);
    if (n == 0) {
      AClient.VerifierDelai();
      continue;
    }
    int erreur = 0;
    socklen_t l = sizeof erreur;
    getsockopt(FSocket, SOL_SOCKET, SO_ERROR, &erreur, &l);
    if (erreur != 0) {
      AClient.SurErreur(FormatRes(ConnexionSmtp_RS_EchecConnexion_SS, {FAdresse.EnTexte(), std::string(strerror(erreur))}));
      return;
    }
    connecte = true;
  }
  if (AClient.EstTermine()) return;
  sockaddr_storage locale{};
  socklen_t l = sizeof locale;
  getsockname(FSocket, reinterpret_cast<sockaddr*>(&locale), &l);
  TAdresseSocket s{locale, l};
  FDescription = Format(R"({"type":"tcp","role":"client","localaddress":"%0:s","remoteaddress":"%1:s","id":"CN_%2:d"})",
                        {s.EnTexte(), FAdresse.EnTexte(), FSocket});
  AClient.SurOuverture();
  char tampon[65536];
  while (!AClient.EstTermine() || !FSortie.empty()) {
    if (FFermetureDemandee && FSortie.empty()) break;
    pollfd p{FSocket, static_cast<short>(POLLIN | (FSortie.empty() ? 0 : POLLOUT)), 0};
    int n = poll(&p, 1, FPeriodeMs);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      AClient.VerifierDelai();
      continue;
    }
    if (p.revents & POLLOUT) {
      if (!EcrireEnAttente()) {
        AClient.SurErreur(FormatRes(ConnexionSmtp_RS_EchecConnexion_SS, {FAdresse.EnTexte(), std::string(strerror(errno))}));
        break;
      }
    }
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t lus = recv(FSocket, tampon, sizeof tampon, 0);
      if (lus > 0) {
        AClient.SurReception(std::string(tampon, static_cast<size_t>(lus)));
      } else if (lus == 0 || (errno != EAGAIN && errno != EINTR)) {
        if (lus < 0 && errno != ECONNRESET)
          AClient.SurErreur(FormatRes(ConnexionSmtp_RS_EchecConnexion_SS, {FAdresse.EnTexte(), std::string(strerror(errno))}));
        else
          AClient.SurFermeture();
        break;
      }
    }
  }
  close(FSocket);
  FSocket = -1;
}
