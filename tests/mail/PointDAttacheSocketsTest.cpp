// The attach point of one outgoing TCP connection, on its own and under a communication
// sequencer, against loopback listeners.
#include "mail/PointDAttacheSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "ipc/SequenceurCommunication.h"
#include "platform/ipc/TubeNomme.h"

namespace {

// A loopback listener of the family; Fermer leaves the port with nobody listening.
class TEcouteTcp {
 public:
  // Binds to port 0, left by the zero-initialised FAdresse, so the kernel picks a free port.
  // getsockname then writes the chosen port back into FAdresse, which is why it must run after
  // bind and before a client asks for Adresse().
  explicit TEcouteTcp(int AFamille) {
    FSocket = socket(AFamille, SOCK_STREAM, 0);
    if (AFamille == AF_INET6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&FAdresse);
      a->sin6_family = AF_INET6;
      a->sin6_addr = in6addr_loopback;
      FLongueur = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&FAdresse);
      a->sin_family = AF_INET;
      a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      FLongueur = sizeof *a;
    }
    bind(FSocket, reinterpret_cast<sockaddr*>(&FAdresse), FLongueur);
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&FAdresse), &FLongueur);
    listen(FSocket, 4);
  }
  ~TEcouteTcp() { Fermer(); }
  // May be called more than once: the descriptor becomes -1 after the first close, so the
  // destructor's later call does nothing. FAdresse keeps its value, and a test can still aim at
  // the port once it is closed.
  void Fermer() {
    if (FSocket >= 0) close(FSocket);
    FSocket = -1;
  }
  int Accepter() { return accept(FSocket, nullptr, nullptr); }
  const sockaddr* Adresse() const { return reinterpret_cast<const sockaddr*>(&FAdresse); }
  socklen_t Longueur() const { return FLongueur; }

 private:
  int FSocket = -1;
  sockaddr_storage FAdresse{};
  socklen_t FLongueur = sizeof FAdresse;
};

// Notes what the sequencer reports so that the test can check it after the loop. Received bytes
// are joined in Recus, so a greeting that arrives in several pieces still compares equal as a
// whole.
class TAbonneNote : public TInterfacedObject, public IAbonneCommunication {
 public:
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(THandle, const std::string& ANom) override { Ouvertures.push_back(ANom); }
  void TraiterFermetureCanal(THandle) override { ++Fermetures; }
  void TraiterEnvoiDonnees(THandle, int32_t) override {}
  // Takes the bytes and empties the buffer before calling Repondre, so the answer is asked for
  // once the input has been consumed. With no Repondre set, the data is only recorded.
  void TraiterReceptionDonnees(THandle ACanal, TOctets& ADonnees) override {
    Recus.append(ADonnees.begin(), ADonnees.end());
    ADonnees.clear();
    if (Repondre) Repondre(ACanal);
  }
  void TraiterErreur(THandle, const std::string& AMessage, TypeGraviteErreurCommunication AGravite) override {
    Erreurs.push_back(AMessage);
    Gravites.push_back(AGravite);
  }
  void TraiterTrace(const std::string&) override {}
  std::vector<std::string> Ouvertures, Erreurs;
  std::vector<TypeGraviteErreurCommunication> Gravites;
  std::string Recus;
  int Fermetures = 0;
  std::function<void(THandle)> Repondre;
};

}  // namespace

TEST(PointDAttacheClientSocket, ARefusedConnectionArrivesThroughItsCompletion) {
  TEcouteTcp ecoute(AF_INET);
  ecoute.Fermer();
  std::shared_ptr<TPortCompletion> port;
  ASSERT_EQ(TPortCompletion::Creer(port), 0u);
  IPtr<TPointDAttacheClientSocket> point = CreerInterface<TPointDAttacheClientSocket>(ecoute.Adresse(), ecoute.Longueur());
  ASSERT_EQ(point->Initialiser(*port), 0u);
  TOverlapped ouverture;
  THandle canal = INVALID_HANDLE_VALUE;
  ASSERT_EQ(point->OuvrirCanal(*port, &ouverture, nullptr, canal), ERROR_IO_PENDING);
  ASSERT_NE(canal, INVALID_HANDLE_VALUE);
  // The connection is opened once: a second opening does nothing.
  THandle autre = INVALID_HANDLE_VALUE;
  EXPECT_EQ(point->OuvrirCanal(*port, &ouverture, nullptr, autre), 0u);
  EXPECT_EQ(autre, INVALID_HANDLE_VALUE);
  TOverlapped* recu = nullptr;
  uint32_t octets = 0;
  // The refusal is the result of the wait, not of OuvrirCanal, which only said ERROR_IO_PENDING.
  // The completion must also hand back the very TOverlapped given at the opening.
  EXPECT_EQ(port->Attendre(5000, recu, octets), static_cast<uint32_t>(ECONNREFUSED));
  EXPECT_EQ(recu, &ouverture);
  EXPECT_EQ(point->FermerCanal(canal), 0u);
}

TEST(PointDAttacheClientSocket, AnAbortedOrResetConnectionIsAnOrdinaryEnd) {
  // The temporary listener only supplies an IPv4 address. No channel is opened in this test, so
  // nobody needs to be listening when the errors are classified.
  IPtr<TPointDAttacheClientSocket> point = CreerInterface<TPointDAttacheClientSocket>(TEcouteTcp(AF_INET).Adresse(), sizeof(sockaddr_in));
  EXPECT_FALSE(point->EstErreurFatale(ECONNABORTED));
  EXPECT_FALSE(point->EstErreurFatale(ECONNRESET));
  EXPECT_FALSE(point->EstErreurFatale(ERROR_BROKEN_PIPE));
  EXPECT_TRUE(point->EstErreurFatale(ETIMEDOUT));
  EXPECT_TRUE(point->EstErreurFatale(ECONNREFUSED));
  EXPECT_FALSE(point->EstModeMessage());
  EXPECT_TRUE(point->SignalerActivite());
}

// Under a sequencer on the IPv6 loopback: opened, described, read, then reset by the server,
// which ends the channel without any error.
TEST(PointDAttacheClientSocket, ASequencerTalksThroughItAndAResetEndsTheChannelQuietly) {
  TEcouteTcp ecoute(AF_INET6);
  std::thread serveur([&] {
    int s = ecoute.Accepter();
    // The array ends with a NUL, so one byte less than its size is written: 13 bytes on the wire,
    // the same text as Recus must hold.
    const char bonjour[] = "220 bonjour\r\n";
    (void)!write(s, bonjour, sizeof bonjour - 1);
    char c;
    (void)!read(s, &c, 1);  // the client's answer
    // Lingering switched on with a time of 0 makes close drop the connection with a reset instead
    // of the usual orderly end.
    linger l{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close(s);  // RST
  });
  IPtr<TAbonneNote> abonne = CreerInterface<TAbonneNote>();
  IPtr<IPointDAttacheCanauxCommunication> point = CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientSocket>(ecoute.Adresse(), ecoute.Longueur());
  TSequenceurCommunication sequenceur(point, IPtr<IAbonneCommunication>(abonne.get()), false);
  sequenceur.Initialiser();
  ASSERT_EQ(abonne->Ouvertures.size(), 0u);  // the connection completes inside the loop
  // The answer to the greeting is what releases the server from its one-byte read. Without it the
  // server would never reset the connection, and neither the loop nor the join below would have an
  // end to wait for.
  abonne->Repondre = [&](THandle ACanal) { sequenceur.DemanderEnvoiDonnees(ACanal, TOctets{'E'}, 0); };
  sequenceur.Boucler();
  sequenceur.Finaliser();
  serveur.join();
  ASSERT_EQ(abonne->Ouvertures.size(), 1u);
  // rfind from position 0 is a prefix test. The text stops just before the port, because the
  // client's port differs from run to run.
  EXPECT_EQ(abonne->Ouvertures[0].rfind(R"({"type":"tcp","role":"client","localaddress":"[::1]:)", 0), 0u)
      << abonne->Ouvertures[0];
  EXPECT_NE(abonne->Ouvertures[0].find(R"("remoteaddress":"[::1]:)"), std::string::npos);
  EXPECT_EQ(abonne->Recus, "220 bonjour\r\n");
  EXPECT_EQ(abonne->Fermetures, 1);
  // Errors of a lower gravity are allowed; a reset must only never be reported as fatal.
  for (auto g : abonne->Gravites) EXPECT_NE(g, gecFatale);
}
