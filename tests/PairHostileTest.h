#pragma once
// A raw HTTP peer on 127.0.0.1 for answers no well-behaved server makes (endless, trickled).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

// A peer that takes one connection, reads the request's head, then runs its script on the socket.
// The script's sends fail (and it stops) once the client has dropped the connection.
class TPairHostile {
 public:
  using TScript = std::function<void(TPairHostile&)>;
  explicit TPairHostile(TScript AScript) : FScript(std::move(AScript)) {
    FEcoute = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t l = sizeof a;
    if (bind(FEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FEcoute, 1) != 0 ||
        getsockname(FEcoute, reinterpret_cast<sockaddr*>(&a), &l) != 0)
      throw std::runtime_error("écoute impossible");
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this] { Servir(); });
  }
  ~TPairHostile() {
    shutdown(FEcoute, SHUT_RDWR);
    FThread.join();
    close(FEcoute);
  }
  uint16_t Port() const { return FPort; }

  // False once the client is gone.
  bool Envoyer(const std::string& ATexte) {
    size_t fait = 0;
    while (fait < ATexte.size()) {
      ssize_t n = send(FClient, ATexte.data() + fait, ATexte.size() - fait, MSG_NOSIGNAL);
      if (n <= 0) return false;
      fait += static_cast<size_t>(n);
      Envoyes += static_cast<uint64_t>(n);
    }
    return true;
  }
  std::atomic<uint64_t> Envoyes{0};

 private:
  void Servir() {
    FClient = accept(FEcoute, nullptr, nullptr);
    if (FClient < 0) return;
    std::string requete;
    char tampon[4096];
    while (requete.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(FClient, tampon, sizeof tampon, 0);
      if (n <= 0) break;
      requete.append(tampon, static_cast<size_t>(n));
    }
    FScript(*this);
    close(FClient);
  }

  TScript FScript;
  int FEcoute = -1, FClient = -1;
  uint16_t FPort = 0;
  std::thread FThread;
};
