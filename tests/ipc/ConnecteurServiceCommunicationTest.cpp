/*
 * Runs named-pipe connectors, client and server, on an event loop pumped by the test thread. A
 * journal subscribes to a connector before Activer, because events raised during activation would
 * otherwise go unrecorded. It keeps events as text, and the tests use AttendreQue to pump the loop
 * until the expected entry appears. The last test drives a client attach point directly on a
 * completion port, without a connector or a loop.
 */
#include "ipc/ConnecteurServiceCommunication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "AbonneJournal.h"
#include "BoucleTest.h"
#include "ipc/PointDAttacheTubesNommes.h"
#include "platform/ipc/TubeNomme.h"
#include "VerificationsTest.h"

namespace {

// The process number keeps test programs running at the same time apart, and the counter separates
// the calls made within one process.
std::string NomTubeUnique() {
  static int n = 0;
  return "\\\\.\\pipe\\Tremalin\\Test\\c" + std::to_string(getpid()) + "_" + std::to_string(++n);
}

// Compares whole entries, so "envoi" would not match "envoi:9".
bool Contient(const std::vector<std::string>& AListe, const std::string& AValeur) {
  return std::find(AListe.begin(), AListe.end(), AValeur) != AListe.end();
}

class ConnecteurTest : public BoucleTest {
 protected:
  IPtr<IConnecteurServiceCommunication> Client(const std::string& ANom) {
    return CreerInterface<IConnecteurServiceCommunication, TConnecteurClientTubeNomme>(
        Attente(), ANom, nullptr, 3, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
  }
  // The server side wraps an attach point in the general connector, whereas the client side has a
  // connector class of its own.
  IPtr<IConnecteurServiceCommunication> Serveur(const std::string& ANom) {
    auto point = CreerInterface<TPointDAttacheServeurTubeNomme>(ANom, PIPE_READMODE_MESSAGE);
    return CreerInterface<IConnecteurServiceCommunication, TConnecteurPointDAttache>(
        Attente(), IPtr<IPointDAttacheCanauxCommunication>(point.get()), nullptr, 3);
  }
};

}  // namespace

TEST_F(ConnecteurTest, ConnexionAUnTubeAbsentRendLaMainPuisSignaleLErreurEtLaDesactivation) {
  auto connecteur = Client(NomTubeUnique());
  auto journal = CreerInterface<TAbonneJournal>();
  connecteur->GetInvocateurAbonnes()->Abonner(IPtr<IAbonneCommunication>(journal.get()));
  connecteur->Activer(true);
  // "desactivation" is the last event of a failed attempt, so waiting for it ensures that the copy
  // taken next holds the full sequence.
  ASSERT_TRUE(AttendreQue([&] { return Contient(journal->Copie(), "desactivation"); }));
  auto e = journal->Copie();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], "activation");
  EXPECT_EQ(e[1], "erreur:0:Erreur de connexion (0x00000002) : No such file or directory");
  EXPECT_EQ(e[2], "desactivation");
  EXPECT_FALSE(connecteur->EstActif());
  connecteur->Liberer();
}

TEST_F(ConnecteurTest, SansNomDeTubePasDeServiceEtLesEnvoisNeFontRien) {
  auto connecteur = Client("");
  EXPECT_FALSE(connecteur->EstActif());
  TOctets d{1, 2};
  // With an empty pipe name there is no service behind the connector; a send request must return
  // without throwing, and so must Activer below.
  connecteur->DemanderEnvoiDonnees(0, d, 0);
  connecteur->Activer(true);
  EXPECT_FALSE(connecteur->EstActif());
}

TEST_F(ConnecteurTest, ClientEtServeurEchangentSurLeVraiCheminDuTube) {
  std::string nom = NomTubeUnique();
  auto serveur = Serveur(nom);
  auto journalServeur = CreerInterface<TAbonneJournal>();
  serveur->GetInvocateurAbonnes()->Abonner(IPtr<IAbonneCommunication>(journalServeur.get()));
  serveur->Activer(true);
  auto client = Client(nom);
  auto journalClient = CreerInterface<TAbonneJournal>();
  client->GetInvocateurAbonnes()->Abonner(IPtr<IAbonneCommunication>(journalClient.get()));
  client->Activer(true);
  // Canal and NomCanal are read after this wait, since they describe the channel that the opening
  // reports.
  ASSERT_TRUE(AttendreQue([&] { return Contient(journalClient->Copie(), "ouverture"); }));
  std::string attendu = "{\"type\":\"namedpipe\",\"role\":\"client\",\"name\":\"";
  // The name sits inside a JSON string, so each backslash of the path is expected doubled.
  for (char c : nom) attendu += c == '\\' ? std::string("\\\\") : std::string(1, c);
  attendu += "\",\"id\":\"CN_" + std::to_string(journalClient->Canal) + "\"}";
  EXPECT_EQ(journalClient->NomCanal, attendu);
  EXPECT_EQ(journalClient->NomCanal.substr(0, 44), "{\"type\":\"namedpipe\",\"role\":\"client\",\"name\":\"");

  TOctets donnees{'b', 'o', 'n', 'j', 'o', 'u', 'r'};
  client->DemanderEnvoiDonnees(journalClient->Canal, donnees, 9);
  // The send request leaves the caller's vector empty, so the reception is compared with a fresh
  // literal below. A caller that still needs the bytes must copy them first.
  EXPECT_TRUE(donnees.empty());
  ASSERT_TRUE(AttendreQue([&] { return Contient(journalServeur->Copie(), "reception"); }));
  EXPECT_EQ(journalServeur->CopieMessages()[0], (TOctets{'b', 'o', 'n', 'j', 'o', 'u', 'r'}));
  // The 9 given to the send request comes back in the event, which lets a sender match a
  // completion to its request.
  ASSERT_TRUE(AttendreQue([&] { return Contient(journalClient->Copie(), "envoi:9"); }));

  client->Activer(false);
  EXPECT_FALSE(client->EstActif());
  // Closing the client is what the server must notice by itself; deactivating the server before
  // this wait would hide whether it did.
  ASSERT_TRUE(AttendreQue([&] { return Contient(journalServeur->Copie(), "fermeture"); }));
  serveur->Activer(false);
  EXPECT_FALSE(serveur->EstActif());
  // rfind with position 0 tests the start of the entry: an ordinary close by the other end must
  // not be logged as an error.
  for (auto& e : journalServeur->Copie()) EXPECT_EQ(e.rfind("erreur", 0), std::string::npos) << e;
  client->Liberer();
  serveur->Liberer();
}

TEST_F(ConnecteurTest, LesIdentifiantsDEchangeRepartentA1) {
  auto point = CreerInterface<TPointDAttacheClientTubeNomme>("x", 0, 2);
  auto service = TServiceCommPointDAttache::Creer(IPtr<IPointDAttacheCanauxCommunication>(point.get()), Attente(), true);
  EXPECT_EQ(service->NouvelIdEchange(), 1);
  EXPECT_EQ(service->NouvelIdEchange(), 2);
}

TEST_F(ConnecteurTest, UnPointDAttacheQuiNePeutDemarrerFaitEchouerLActivation) {
  // A pipe name that climbs out of the pipe folder: the listener cannot start.
  auto connecteur = Serveur("\\\\.\\pipe\\Tremalin\\..\\evasion");
  auto journal = CreerInterface<TAbonneJournal>();
  connecteur->GetInvocateurAbonnes()->Abonner(IPtr<IAbonneCommunication>(journal.get()));
  // The listener fails inside Activer, so the error (0x16 is 22, EINVAL) is thrown to the caller.
  // A client whose pipe is absent gets its error later, through the subscriber.
  EXPECT_LEVE(Exception, "Communication impossible (0x00000016) : Invalid argument", connecteur->Activer(true));
  EXPECT_FALSE(connecteur->EstActif());
  EXPECT_FALSE(Contient(journal->Copie(), "activation"));
  connecteur->Liberer();
}

TEST(PointDAttacheClientTubeNomme, UneSeuleOuvertureParActivation) {
  std::shared_ptr<TPortCompletion> port;
  ASSERT_EQ(TPortCompletion::Creer(port), 0u);
  TPointDAttacheClientTubeNomme point(NomTubeUnique(), GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
  EXPECT_TRUE(point.EstModeMessage());
  EXPECT_TRUE(point.EstErreurFatale(6));
  ASSERT_EQ(point.Initialiser(*port), 0u);
  THandle h = INVALID_HANDLE_VALUE;
  EXPECT_EQ(point.OuvrirCanal(*port, nullptr, nullptr, h), 2u);  // the pipe does not exist
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(point.OuvrirCanal(*port, nullptr, nullptr, h), 0u);  // already asked for: nothing
  // Here 0 does not mean that a channel was opened: the caller must also look at the handle, which
  // stays invalid.
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  ASSERT_EQ(point.Finaliser(), 0u);
  // Ending and initialising the attach point again re-arms its one opening, so the missing pipe
  // gives 2 once more instead of 0.
  ASSERT_EQ(point.Initialiser(*port), 0u);
  EXPECT_EQ(point.OuvrirCanal(*port, nullptr, nullptr, h), 2u);
  // The description doubles every backslash of the path; the handle follows "CN_" in decimal.
  std::string description;
  TPointDAttacheClientTubeNomme mise(R"(\\.\pipe\Tremalin\ServiceMiseAJour\v1.0)", GENERIC_READ | GENERIC_WRITE, 2);
  ASSERT_TRUE(mise.DecrireCanal(static_cast<THandle>(1234), description));
  EXPECT_EQ(description,
            R"({"type":"namedpipe","role":"client","name":"\\\\.\\pipe\\Tremalin\\ServiceMiseAJour\\v1.0","id":"CN_1234"})");
}
