/*
 * Exercises message pipes whose reads, writes and accepts complete through a completion port. An
 * operation starts on a handle with a TOverlapped, and its outcome is then taken from the port and
 * matched by that structure's address. The fixture joins two connected ends, FA and FB, to one
 * port, so packets from both sides share a queue. Buffers and TOverlapped objects have to stay
 * alive until their packet is taken. The tests without the fixture cover names, a missing pipe and
 * the user check on a listener.
 */
#include "platform/ipc/TubeNomme.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>
#include "VerificationsTest.h"

namespace {

// The pid separates test programs running at once and the counter separates calls within one, as
// in p1234_1 then p1234_2.
std::string NomTubeUnique() {
  static int n = 0;
  return "\\\\.\\pipe\\Tremalin\\Test\\p" + std::to_string(getpid()) + "_" + std::to_string(++n);
}

struct TPaquet {
  TOverlapped* Overlapped;
  uint32_t Code;
  uint32_t NbOctets;
};

TPaquet Prendre(TPortCompletion& APort) {
  TPaquet p{};
  p.Code = APort.Attendre(5000, p.Overlapped, p.NbOctets);
  return p;
}

class TubeNommeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TPortCompletion::Creer(FPort), 0u);
    ASSERT_EQ(CreerPaireTubes(FA, FB), 0u);
    for (THandle h : {FA, FB}) {
      // Done before any read or write, so that every completion of the test reaches FPort.
      ASSERT_EQ(AssocierPortCompletion(h, *FPort), 0u);
      ASSERT_EQ(DefinirModeTube(h, PIPE_READMODE_MESSAGE), 0u);
    }
  }
  // A test that closes an end itself must set it back to INVALID_HANDLE_VALUE, or it would be
  // closed twice here.
  void TearDown() override {
    FermerHandleTube(FA);
    FermerHandleTube(FB);
  }
  std::shared_ptr<TPortCompletion> FPort;
  THandle FA = INVALID_HANDLE_VALUE;
  THandle FB = INVALID_HANDLE_VALUE;
};

}  // namespace

TEST(CheminSocketTube, LeNomDuTubeDevientUnCheminSousLeDossierDExecution) {
  std::string c = CheminSocketTube("\\\\.\\pipe\\Tremalin\\ServiceMiseAJour\\v1.0");
  ASSERT_FALSE(c.empty());
  // The expected tail is 36 characters long; the folder before it depends on the machine and is
  // not compared.
  EXPECT_EQ(c.substr(c.size() - 36), "/pipe/Tremalin/ServiceMiseAJour/v1.0");
  // A ".." component or an empty name gives an empty path instead of one outside the pipe folder.
  EXPECT_EQ(CheminSocketTube("\\\\.\\pipe\\..\\etc"), "");
  EXPECT_EQ(CheminSocketTube("\\\\.\\pipe\\"), "");
}

TEST_F(TubeNommeTest, UnMessageLongArriveEnTroisLecturesDontDeuxAvecPlusDeDonnees) {
  std::vector<uint8_t> message(40000);
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 7);
  TOverlapped ecriture;
  uint32_t e = EcrireTube(FA, message.data(), 40000, &ecriture);
  EXPECT_TRUE(e == 0 || e == ERROR_IO_PENDING);
  std::vector<uint8_t> recu;
  std::vector<uint32_t> codes;
  bool ecrit = false;
  for (;;) {
    // 40000 bytes through a 16384-byte buffer come as 16384, 16384 and 7232.
    std::vector<uint8_t> tampon(16384);
    TOverlapped lecture;
    uint32_t d = LireTube(FB, tampon.data(), 16384, &lecture);
    // Even a read that returns at once posts a packet, so the result is taken from the port and
    // not from d.
    ASSERT_TRUE(d == 0 || d == ERROR_MORE_DATA || d == ERROR_IO_PENDING) << d;
    TPaquet p;
    // The write's packet may turn up before that of any read, so it is noted and the wait goes on
    // until this read's own packet.
    do {
      p = Prendre(*FPort);
      if (p.Overlapped == &ecriture) {
        EXPECT_EQ(p.Code, 0u);
        EXPECT_EQ(p.NbOctets, 40000u);
        ecrit = true;
      }
    } while (p.Overlapped != &lecture);
    codes.push_back(p.Code);
    recu.insert(recu.end(), tampon.begin(), tampon.begin() + p.NbOctets);
    if (p.Code == 0) break;
  }
  EXPECT_EQ(codes, (std::vector<uint32_t>{ERROR_MORE_DATA, ERROR_MORE_DATA, 0}));
  EXPECT_EQ(recu, message);
  // If the reads finished first, the write's packet is still queued and is taken while ecriture is
  // in scope.
  if (!ecrit) {
    EXPECT_EQ(Prendre(*FPort).Overlapped, &ecriture);
  }
}

TEST_F(TubeNommeTest, UnMessageAuDelaDuPlafondEstRefuse) {
  // The current cap is captured before the next line changes it, so the guard's function can put
  // it back.
  testsolvard::TGardeReglage garde([ancien = TailleMaxMessageTube()] { DefinirTailleMaxMessageTube(ancien); });
  DefinirTailleMaxMessageTube(100);
  std::vector<uint8_t> message(101);
  TOverlapped o;
  EXPECT_EQ(EcrireTube(FA, message.data(), 101, &o), static_cast<uint32_t>(EMSGSIZE));
  // A length announced beyond the cap by the other end fails the read, nothing is buffered for it.
  DefinirModeTube(FA, PIPE_READMODE_BYTE);
  // In byte mode these four bytes go out without framing, and FB, still in message mode, takes
  // them as a length: 0x7FFFFFFF in little-endian order, against a cap of 100.
  uint8_t entete[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  ASSERT_EQ(EcrireTube(FA, entete, 4, &o), 0u);
  EXPECT_EQ(Prendre(*FPort).Overlapped, &o);
  std::vector<uint8_t> tampon(16);
  TOverlapped l;
  uint32_t d = LireTube(FB, tampon.data(), 16, &l);
  // The failure may come straight from the call or later in a packet; both are accepted.
  if (d == ERROR_IO_PENDING) d = Prendre(*FPort).Code;
  EXPECT_EQ(d, static_cast<uint32_t>(EMSGSIZE));
}

TEST_F(TubeNommeTest, LaFermetureDeLAutreBoutTermineLaLectureEnAttente) {
  std::vector<uint8_t> tampon(16);
  TOverlapped l;
  // Nothing was written, so the read has to stay pending for the close to have something to end.
  ASSERT_EQ(LireTube(FB, tampon.data(), 16, &l), ERROR_IO_PENDING);
  FermerHandleTube(FA);
  FA = INVALID_HANDLE_VALUE;
  TPaquet p = Prendre(*FPort);
  EXPECT_EQ(p.Overlapped, &l);
  EXPECT_EQ(p.Code, ERROR_BROKEN_PIPE);
}

TEST_F(TubeNommeTest, AnnulerEnvoieUnPaquetAnnulePourChaqueOperation) {
  std::vector<uint8_t> tampon(16);
  TOverlapped l;
  ASSERT_EQ(LireTube(FB, tampon.data(), 16, &l), ERROR_IO_PENDING);
  ASSERT_EQ(AnnulerEntreesSorties(FB), 0u);
  TPaquet p = Prendre(*FPort);
  EXPECT_EQ(p.Overlapped, &l);
  EXPECT_EQ(p.Code, ERROR_OPERATION_ABORTED);
}

TEST(TubeNomme, ConnexionAUnTubeAbsentEchoueAvecLeCode2) {
  THandle h;
  EXPECT_EQ(OuvrirTubeClient(NomTubeUnique(), h), 2u);
  // The handle starts uninitialised, so this shows that a failed open still writes it.
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
}

TEST(TubeNomme, LeClientEtLeServeurVerifientLUtilisateurDeLAutreBout) {
  std::shared_ptr<TPortCompletion> port;
  ASSERT_EQ(TPortCompletion::Creer(port), 0u);
  std::string nom = NomTubeUnique();
  THandle ecouteur;
  ASSERT_EQ(CreerEcouteurTube(nom, ecouteur), 0u);
  ASSERT_EQ(AssocierPortCompletion(ecouteur, *port), 0u);

  // Accepted: same user.
  THandle client;
  // The client connects before any accept is started; the connection waits on the listener.
  ASSERT_EQ(OuvrirTubeClient(nom, client), 0u);
  uint8_t tampon[16];
  TOverlapped o;
  uint32_t a = AccepterTube(ecouteur, tampon, sizeof tampon, &o);
  ASSERT_TRUE(a == 0 || a == ERROR_IO_PENDING);
  TPaquet p = Prendre(*port);
  ASSERT_EQ(p.Overlapped, &o);
  ASSERT_EQ(p.NbOctets, 8u);
  // The accepted handle is delivered in the buffer, which is meaningful only once the accept's
  // packet has arrived.
  THandle serveur = HandleAccepte(tampon);
  EXPECT_NE(serveur, INVALID_HANDLE_VALUE);
  FermerHandleTube(serveur);
  FermerHandleTube(client);

  // Refused: the other end's uid is not among the accepted ones.
  {
    testsolvard::TGardeReglage garde([uids = UidsAutorisesTube()] { DefinirUidsAutorisesTube(uids); });
    DefinirUidsAutorisesTube({0xFFFFFFF0u});
    // The client's own check refuses here, as no accept is running on the listener.
    EXPECT_EQ(OuvrirTubeClient(nom, client), static_cast<uint32_t>(EACCES));
  }
  FermerHandleTube(ecouteur);
}
