// The TCP side against a scripted server on the IPv6 loopback, including the TLS handshake after
// STARTTLS.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "mail/ConnexionSmtp.h"
#include "net/Certificat.h"
#include "net/MagasinsTemporaires.h"
#include "platform/thread/Horloge.h"
#include "platform/tls/SessionTls.h"

namespace {

class TCallBackTrace : public TObjetInterfacable, public ICallBackClientSmtp {
 public:
  TCallBackTrace() : TObjetInterfacable(true) {}
  void DemanderApprovisionement(TypeCourriersSmtp&) override {}
  void TraiterTrace(const std::string& ATrace) override { Traces += ATrace + "\n"; }
  void TraiterErreur(const std::string& AMessage) override { Erreurs.push_back(AMessage); }
  void TraiterEchecCourrierEnvoye(const std::string&, const TypeCourrierSmtp&) override {}
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override {}
  std::string Traces;
  std::vector<std::string> Erreurs;
};

// Also tells another thread how many reply lines the client has read, and whether it has given up:
// a server that waits for each line to be read before it moves the clock never runs ahead of the
// client, however late the client's thread gets the processor.
class TCallBackLignesLues : public TCallBackTrace {
 public:
  void TraiterTrace(const std::string& ATrace) override {
    TCallBackTrace::TraiterTrace(ATrace);
    if (ATrace.rfind("<< ", 0) != 0) return;
    std::lock_guard<std::mutex> v(FVerrou);
    ++FLignesLues;
    FChangement.notify_all();
  }
  void TraiterErreur(const std::string& AMessage) override {
    TCallBackTrace::TraiterErreur(AMessage);
    std::lock_guard<std::mutex> v(FVerrou);
    FAbandon = true;
    FChangement.notify_all();
  }
  // Blocks until ALignes lines have been read (true) or the client gave up (false); a client that
  // does neither within a minute fails the test instead of hanging it.
  bool AttendreLignesLues(int ALignes) {
    std::unique_lock<std::mutex> v(FVerrou);
    const bool fini = FChangement.wait_for(v, std::chrono::minutes(1), [&] { return FLignesLues >= ALignes || FAbandon; });
    EXPECT_TRUE(fini) << "the client neither read line " << ALignes << " nor gave up";
    return fini && !FAbandon;
  }

 private:
  std::mutex FVerrou;
  std::condition_variable FChangement;
  int FLignesLues = 0;
  bool FAbandon = false;
};

// Reads one line (clear or through the TLS session).
class TServeurScripte {
 public:
  explicit TServeurScripte(const testpki::TIdentiteTest& AIdentite) : FIdentite(AIdentite) {
    FEcoute = socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    bind(FEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    getsockname(FEcoute, reinterpret_cast<sockaddr*>(&a), &l);
    FPort = ntohs(a.sin6_port);
    listen(FEcoute, 1);
  }
  ~TServeurScripte() {
    if (FThread.joinable()) FThread.join();
    close(FEcoute);
  }
  uint16_t Port() const { return FPort; }
  void Attendre() {
    if (FThread.joinable()) FThread.join();
  }
  std::vector<std::string> Recus;

  void Demarrer() {
    FThread = std::thread([this] {
      int s = accept(FEcoute, nullptr, nullptr);
      Ecrire(s, "220 smtp ESMTP\r\n");
      Recus.push_back(Ligne(s));
      Ecrire(s, "250-smtp\r\n250 STARTTLS\r\n");
      Recus.push_back(Ligne(s));
      Ecrire(s, "220 go\r\n250-INJECTE\r\n250 AUTH PLAIN\r\n");
      tls::TParametresTls p;
      p.Client = false;
      p.Certificat = FIdentite.Certificat.get();
      p.Cle = FIdentite.Cle.get();
      FTls = std::make_unique<tls::TSessionTls>(p);
      FTls->Demarrer();
      Recus.push_back(Ligne(s));  // second EHLO, through TLS
      Ecrire(s, "250 smtp\r\n");
      Recus.push_back(Ligne(s));
      Ecrire(s, "221 bye\r\n");
      char t[4096];
      while (recv(s, t, sizeof t, 0) > 0) {
      }
      close(s);
    });
  }

 private:
  void Ecrire(int S, const std::string& ATexte) {
    std::string o = ATexte;
    if (FTls) {
      FTls->Chiffrer(reinterpret_cast<const uint8_t*>(o.data()), o.size());
      o = FTls->ExtraireAEnvoyer();
    }
    send(S, o.data(), o.size(), MSG_NOSIGNAL);
  }
  std::string Ligne(int S) {
    for (;;) {
      size_t p = FClair.find("\r\n");
      if (p != std::string::npos) {
        std::string l = FClair.substr(0, p);
        FClair.erase(0, p + 2);
        return l;
      }
      pollfd f{S, POLLIN, 0};
      if (poll(&f, 1, 5000) <= 0) return "(rien)";
      char t[4096];
      ssize_t n = recv(S, t, sizeof t, 0);
      if (n <= 0) return "(fin)";
      if (!FTls) {
        FClair.append(t, static_cast<size_t>(n));
        continue;
      }
      (void)FTls->Recevoir(reinterpret_cast<const uint8_t*>(t), static_cast<size_t>(n));
      std::string r = FTls->ExtraireAEnvoyer();
      if (!r.empty()) send(S, r.data(), r.size(), MSG_NOSIGNAL);
      FClair += FTls->ExtraireDechiffre();
    }
  }

  testpki::TIdentiteTest FIdentite;
  int FEcoute = -1;
  uint16_t FPort = 0;
  std::thread FThread;
  std::unique_ptr<tls::TSessionTls> FTls;
  std::string FClair;
};

TEST(ConnexionTcpSmtpTest, Ipv6StartTlsForgetsWhatCameInClear) {
  TMagasinsTemporaires magasins;
  testpki::TAutoriteTest autorite("Solvard IPv6 Test CA");
  X509_up_ref(autorite.Certificat());
  certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(autorite.Certificat()));
  TServeurScripte serveur(autorite.EmettreServeur({"localhost", "::1"}));
  serveur.Demarrer();
  TypeConfigSmtp c;
  c.Initialiser();
  c.NomServeur = "::1";
  c.PortTcpServeur = serveur.Port();
  c.Confirmes = true;
  auto callback = CreerInterface<TCallBackTrace, TCallBackTrace>();
  TClientSmtp client(c, callback, "poste");
  auto adresses = ResoudreAdresse("::1", serveur.Port(), 5000);
  ASSERT_EQ(adresses[0].Adresse.ss_family, AF_INET6);
  TConnexionTcpSmtp connexion(adresses[0]);
  connexion.Executer(client);
  EXPECT_TRUE(client.EstTermine());
  EXPECT_TRUE(callback->Erreurs.empty()) << callback->Traces;
  EXPECT_EQ(callback->Traces.find("INJECTE"), std::string::npos) << callback->Traces;
  EXPECT_NE(connexion.Description().find(R"("remoteaddress":"[::1]:)"), std::string::npos) << connexion.Description();
  serveur.Attendre();
  EXPECT_EQ(serveur.Recus, (std::vector<std::string>{"EHLO poste", "STARTTLS", "EHLO poste", "QUIT"}));
}

// A server on the IPv4 loopback that runs its script on the one connection it accepts.
class TServeurBrut {
 public:
  explicit TServeurBrut(std::function<void(int)> AScript) {
    FEcoute = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    getsockname(FEcoute, reinterpret_cast<sockaddr*>(&a), &l);
    FPort = ntohs(a.sin_port);
    listen(FEcoute, 1);
    FThread = std::thread([this, AScript] {
      int s = accept(FEcoute, nullptr, nullptr);
      AScript(s);
      close(s);
    });
  }
  ~TServeurBrut() {
    if (FThread.joinable()) FThread.join();
    close(FEcoute);
  }
  uint16_t Port() const { return FPort; }

 private:
  int FEcoute = -1;
  uint16_t FPort = 0;
  std::thread FThread;
};

// Reads up to the end of one line (or the end of the connection, or 5 s of silence).
void LireLigne(int S) {
  char c;
  pollfd f{S, POLLIN, 0};
  while (poll(&f, 1, 5000) > 0 && recv(S, &c, 1, 0) == 1)
    if (c == '\n') return;
}

// Sends AMotif again and again until the peer has gone (or 64 MiB); answers the bytes sent.
size_t EnvoyerSansFin(int S, const std::string& AMotif, const std::function<void()>& AAvantChaqueEnvoi = {}) {
  size_t total = 0;
  while (total < (64u << 20)) {
    if (AAvantChaqueEnvoi) AAvantChaqueEnvoi();
    ssize_t n = send(S, AMotif.data(), AMotif.size(), MSG_NOSIGNAL);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  return total;
}

class ConnexionTcpSmtpServeurSansFin : public ::testing::Test {
 protected:
  // Runs a conversation without encryption against the server; answers the errors reported.
  std::vector<std::string> Converser(TServeurBrut& AServeur, IPtr<TCallBackTrace> ACallBack = nullptr) {
    TypeConfigSmtp c;
    c.Initialiser();
    c.NomServeur = "127.0.0.1";
    c.PortTcpServeur = AServeur.Port();
    c.Confirmes = true;
    c.SansChiffrement = true;
    c.TimeOut = 10000;
    IPtr<TCallBackTrace> callback = ACallBack ? ACallBack : CreerInterface<TCallBackTrace, TCallBackTrace>();
    TClientSmtp client(c, callback, "poste");
    TConnexionTcpSmtp connexion(ResoudreAdresse("127.0.0.1", AServeur.Port(), 5000)[0]);
    connexion.Executer(client);
    EXPECT_TRUE(client.EstTermine());
    return callback->Erreurs;
  }
  const std::vector<std::string> FTropLongue{"La réponse du serveur de messagerie est trop longue : l'échange est abandonné."};
};

TEST_F(ConnexionTcpSmtpServeurSansFin, EndlessContinuationLinesAreGivenUp) {
  std::string ligne = "250-" + std::string(60, 'x') + "\r\n";
  size_t envoye = 0;
  {
    TServeurBrut serveur([&](int S) {
      send(S, "220 smtp ESMTP\r\n", 16, MSG_NOSIGNAL);
      LireLigne(S);
      envoye = EnvoyerSansFin(S, ligne);
    });
    EXPECT_EQ(Converser(serveur), FTropLongue);
  }
  EXPECT_LT(envoye, 64u << 20) << "the client closed the connection";
}

TEST_F(ConnexionTcpSmtpServeurSansFin, EndlessBytesWithoutALineEndAreGivenUp) {
  size_t envoye = 0;
  {
    TServeurBrut serveur([&](int S) { envoye = EnvoyerSansFin(S, "220" + std::string(8192, 'a')); });
    EXPECT_EQ(Converser(serveur), FTropLongue);
  }
  EXPECT_LT(envoye, 64u << 20) << "the client closed the connection";
}

TEST_F(ConnexionTcpSmtpServeurSansFin, ASlowEndlessGreetingEndsAtTheDeadlineOnTheVirtualClock) {
  THorlogeVirtuelle horloge(1'000'000, 0, false);
  THorlogeInstallee installee(horloge);
  auto callback = CreerInterface<TCallBackLignesLues, TCallBackLignesLues>();
  int envoyees = 0;
  std::vector<std::string> erreurs;
  {
    TServeurBrut serveur([&](int S) {
      // One line of a greeting that never ends every virtual second: each line once the client has
      // read the one before, so that the clock moves with what the client has seen, never ahead.
      for (int lignes = 1; lignes <= 1000; ++lignes) {
        if (send(S, "220-patience\r\n", 14, MSG_NOSIGNAL) <= 0) break;
        envoyees = lignes;
        if (!callback->AttendreLignesLues(lignes)) break;
        horloge.Avancer(1000);
      }
    });
    erreurs = Converser(serveur, callback);
  }
  EXPECT_EQ(erreurs, std::vector<std::string>{"Délai d'attente dépassé, le serveur SMTP n'a pas répondu."});
  EXPECT_LE(envoyees, 12) << "the deadline of 10 s ends the greeting in its eleventh second";
}

TEST(ConnexionTcpSmtpTest, RefusedConnectionIsReportedAsAnError) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  uint16_t port = ntohs(a.sin_port);
  // Bound but not listening: a connection there is refused, and no other program can take the
  // port until the socket is closed at the end.
  struct TFermeture {
    int S;
    ~TFermeture() { close(S); }
  } fermeture{s};
  TypeConfigSmtp c;
  c.Initialiser();
  c.NomServeur = "127.0.0.1";
  c.PortTcpServeur = port;
  c.Confirmes = true;
  c.SansChiffrement = true;
  auto callback = CreerInterface<TCallBackTrace, TCallBackTrace>();
  TClientSmtp client(c, callback, "poste");
  TConnexionTcpSmtp connexion(ResoudreAdresse("127.0.0.1", port, 5000)[0]);
  connexion.Executer(client);
  EXPECT_TRUE(client.EstTermine());
  ASSERT_EQ(callback->Erreurs.size(), 1u);
  EXPECT_NE(callback->Erreurs[0].find("Connection refused"), std::string::npos) << callback->Erreurs[0];
}

}  // namespace
