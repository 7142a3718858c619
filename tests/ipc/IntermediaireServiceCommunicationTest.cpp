// The channel object seen from the other end of the socket: the frames a peer writes, and what
// the peer does with the frames it reads.
#include "ipc/IntermediaireServiceCommunication.h"

#include <gtest/gtest.h>

#include <mutex>

#include "AbonneJournal.h"
#include "BoucleTest.h"
#include "core/OptionsLibrairies.h"
#include "ipc/Chiffreur.h"
#include "ipc/InterlocuteurServiceCommunication.h"
#include "ipc/PointDAttacheTubesNommes.h"
#include "ipc/ThreadCommunication.h"
#include "platform/ipc/TubeNomme.h"
#include "platform/thread/Horloge.h"
#include "VerificationsTest.h"

namespace {

// Turns peer events into text entries, in the order they arrive, so a test can wait for one entry
// or compare the whole list. The callbacks with empty bodies leave no entry, so a comparison with
// the complete Journal says nothing about whether they were called.
class TAbonneInterlocuteurJournal : public TObjetInterfacable, public IAbonneInterlocuteur {
 public:
  TAbonneInterlocuteurJournal() : TObjetInterfacable(true) {}
  void SurConnexion(const IPtr<IInterlocuteur>&) override { Journal.push_back("connexion"); }
  void SurDeconnexion(const IPtr<IInterlocuteur>&) override { Journal.push_back("deconnexion"); }
  void SurVerificationContraintesApplicatives(const TGUID&, std::exception_ptr&) override {}
  void SurAjoutIdentifiantImage(const TGUID&) override {}
  void SurSuppressionIdentifiantImage(const TGUID&) override {}
  void SurTrace(const std::string& AMessage) override { Journal.push_back("trace:" + AMessage); }
  // The severity is kept as a prefix, so the same message gives "fatale:X" or "erreur:X". A test
  // that looks for one form does not match the other.
  void SurErreur(const IPtr<IInterlocuteur>&, const std::string& AMessage, bool AFatale) override {
    Journal.push_back(std::string(AFatale ? "fatale:" : "erreur:") + AMessage);
  }
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID&, uint32_t, bool&) override {}
  void SurActivationConnecteur() override { Journal.push_back("activation"); }
  void SurDesactivationConnecteur() override { Journal.push_back("desactivation"); }
  bool Contient(const std::string& AEvenement) const {
    // The comparison covers the whole entry, prefix included; part of a message is not found.
    return std::find(Journal.begin(), Journal.end(), AEvenement) != Journal.end();
  }
  std::vector<std::string> Journal;
};

// Sets up one channel over a pair of connected pipe ends. End a goes through a connector to the
// peer under test; end b goes to a bare TThreadCommunication whose subscriber, FJournalBrut, keeps
// the bytes it receives. A test plays the remote side by writing raw frames and reading back what
// the peer wrote.
class CanalTest : public BoucleTest {
 protected:
  // AVersion is handed to the connector and decides what the peer writes on opening: with 17 a
  // routing frame arrives, with 3 nothing does. A failed ASSERT in here leaves only this function,
  // so the test body goes on with FCanal possibly null.
  void Demarrer(uint32_t AVersion) {
    THandle a, b;
    ASSERT_EQ(CreerPaireTubes(a, b), 0u);
    // Set before the thread starts, so that the journal already has its wait object when the first
    // event arrives.
    FJournalBrut->Reveil = FAttente.get();
    auto pointBrut = CreerInterface<TPointDAttacheExtremiteTube>(b, "brut");
    FBrut = std::make_unique<TThreadCommunication>(nullptr, IPtr<IPointDAttacheCanauxCommunication>(pointBrut.get()),
                                                   IPtr<IAbonneCommunication>(FJournalBrut.get()), true);
    FBrut->Start();
    auto point = CreerInterface<TPointDAttacheExtremiteTube>(a, "client", true);
    auto connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurPointDAttache>(
        Attente(), IPtr<IPointDAttacheCanauxCommunication>(point.get()), nullptr, AVersion);
    FInterlocuteur = TInterlocuteurServiceCommunication::Creer(0, connecteur);
    FJournal = Creer<TAbonneInterlocuteurJournal>();
    // The subscription comes before the activation; otherwise the "activation" entry, and a
    // connection error that follows at once, could be missed.
    FInterlocuteur->GetAbonnes()->Abonner(IPtr<IAbonneInterlocuteur>(FJournal));
    FInterlocuteur->ActiverConnecteur(true);
    ASSERT_TRUE(FJournalBrut->Attendre("ouverture"));
    // The opening seen by the raw end says nothing about the peer's own list, which is filled on
    // its side. This second wait is what makes the call to front() valid.
    ASSERT_TRUE(AttendreQue([&] { return !Canaux().empty(); }));
    FCanal = Canaux().front();
  }
  // Goes from the user of the channel down to what carries it: the reference to the channel, the
  // peer, the raw thread, then the base class, whose wait object the others were given. The null
  // checks serve tests that never call Demarrer, where FBrut is not created, and a start that
  // failed half way.
  void TearDown() override {
    FCanal.reset();
    if (FInterlocuteur) FInterlocuteur->Finaliser();
    FInterlocuteur.reset();
    if (FBrut) FBrut->Proxy().DemanderArret(true);
    FBrut.reset();
    BoucleTest::TearDown();
  }
  const TListeCanauxSansReception& Canaux() {
    return dynamic_cast<TInterlocuteurServiceCommunication*>(FInterlocuteur.get())->CanauxSansReception();
  }
  std::vector<TOctets> TramesRecues() { return FJournalBrut->CopieMessages(); }
  // Succeeds with ANombre frames or more. A test that wants an exact count has to check the size
  // itself afterwards.
  bool AttendreTrames(size_t ANombre) {
    return AttendreQue([&] { return TramesRecues().size() >= ANombre; });
  }
  // The cipher for the initial key is built on first use and kept in FInitial, because the
  // returned structure holds only bare pointers. The second slot, for a negotiated key, stays
  // null; a test that negotiates one fills it itself.
  TypeChiffreursCanal Chiffreurs() {
    if (!FInitial) CreerChiffreurAes(FInitial, CleChiffrementInitialeCanal(), {});
    return {FInitial.get(), nullptr};
  }
  // The caller supplies the entire frame, leading version and lengths included, which is what
  // allows a malformed one to be sent. Demarrer must have seen the opening first, since the
  // channel is taken from the journal.
  void EnvoyerBrut(const TOctets& ATrame) { FBrut->Proxy().DemanderEnvoiDonnees(FJournalBrut->Canal, ATrame, 0); }

  IPtr<TAbonneJournal> FJournalBrut = CreerInterface<TAbonneJournal>();
  std::unique_ptr<TThreadCommunication> FBrut;
  IPtr<IInterlocuteur> FInterlocuteur;
  // Does not own the object. The only reference made in this fixture is the one passed to Abonner,
  // so the pointer is to be used only while the peer keeps its subscriber.
  TAbonneInterlocuteurJournal* FJournal = nullptr;
  IPtr<IIntermediaire> FCanal;
  IPtr<IChiffreur> FInitial;
};

}  // namespace

TEST_F(CanalTest, UnCanalOuvertRecoitLaDeclarationDesRoutesVersLaDestinationFixe) {
  Demarrer(17);
  ASSERT_TRUE(AttendreTrames(1));
  auto messages = LireTrame17(TramesRecues()[0], Chiffreurs());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Options, 0x521u);
  EXPECT_EQ(messages[0].Destination, GuidDestinationRoutage);
  EXPECT_EQ(messages[0].Source, FInterlocuteur->GetIdentifiant());
  EXPECT_EQ(messages[0].IdEchange, 0);
  auto record = LireInfosRoutage(messages[0].Donnees);
  EXPECT_EQ(record.IdInterlocuteurDeclarant, FInterlocuteur->GetIdentifiant());
  // With no other peer attached, the record lists a single connected peer, which is the declaring
  // peer itself.
  ASSERT_EQ(record.InfoConnectes.size(), 1u);
  EXPECT_EQ(record.InfoConnectes[0].Identifiant, FInterlocuteur->GetIdentifiant());
  // The itinerary: this peer, then the channel.
  ASSERT_EQ(record.InfoConnectes[0].InfoItineraire.size(), 2u);
  EXPECT_TRUE(record.InfoConnectes[0].InfoItineraire[0].EstInterlocuteur);
  EXPECT_FALSE(record.InfoConnectes[0].InfoItineraire[1].EstInterlocuteur);
  EXPECT_EQ((*record.InfoConnectes[0].InfoProtection->GetObjetJson())["type"], "endpoint");
}

// The keep-alive delay is three minutes, 3 x 60 x 1000 = 180000 ms. The test stops at 179999,
// where nothing may be sent yet, then adds the last millisecond.
TEST_F(CanalTest, ApresTroisMinutesSansTraficUneTrameDeMaintienDeHuitOctets) {
  THorlogeVirtuelle horloge{1'000'000, 0, false};
  // Installed before the channel exists, so that the idle delay is measured on the virtual clock
  // from its start.
  THorlogeInstallee installee{horloge};
  Demarrer(17);
  ASSERT_TRUE(AttendreTrames(1));
  // The predicate never holds, so this wait just gives pending work a turn and returns; its result
  // is ignored on purpose. Here it lets the work of the first frame finish before time moves.
  AttendreQue([] { return false; }, 0);
  horloge.Avancer(179999);
  // Without this turn, a frame sent too early might not have arrived yet and the count below would
  // pass by mistake.
  AttendreQue([] { return false; }, 0);
  EXPECT_EQ(TramesRecues().size(), 1u);
  horloge.Avancer(1);
  ASSERT_TRUE(AttendreTrames(2));
  EXPECT_EQ(TramesRecues()[1], (TOctets{17, 0, 0, 0, 0, 0, 0, 0}));
}

// The frame sent holds 17, 1 and 0 as four-byte little-endian values, then 0xFF, the byte that no
// length accounts for. Such input costs the sender the whole channel, not just the frame, and the
// subscribers get it as a fatal error.
TEST_F(CanalTest, UneTrameMalFormeeFermeLeCanalAvecLErreurDuFormat) {
  Demarrer(17);
  // Record lengths that leave one byte unused.
  EnvoyerBrut(TOctets{17, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF});
  ASSERT_TRUE(AttendreQue([&] { auto e = FJournalBrut->Copie(); return std::find(e.begin(), e.end(), "fermeture") != e.end(); }));
  // Waited for separately: the raw end seeing the closure does not prove that the peer's
  // subscribers have been told.
  ASSERT_TRUE(AttendreQue([&] { return FJournal->Contient("fatale:Les données reçues ont un format incorrect"); }));
  // Once closed, the channel refuses to send.
  EXPECT_LEVE(Exception, "Le canal de communication a été fermé.",
              FCanal->TransmettreMessage(nullptr, FInterlocuteur->GetIdentifiant(), TGUID::Nouveau(), 0, OptRequete, TOctets(28, 0)));
  // A withdrawal is silently dropped.
  EXPECT_NO_THROW(FCanal->TransmettreMessage(nullptr, {}, {}, 0, OptRetraitRoutes, {}));
}

// The closing option acts only after the frame carrying it has gone out, so the raw end gets the
// frame and then the closure. Subscribers see an ordinary "erreur:" entry, unlike the fatal one
// for a malformed frame.
TEST_F(CanalTest, UneTrameFinaleFermeLeCanalApresSonEcriture) {
  Demarrer(17);
  ASSERT_TRUE(AttendreTrames(1));
  TGUID cible = TGUID::Nouveau();
  FCanal->TransmettreMessage(nullptr, FInterlocuteur->GetIdentifiant(), cible, 0, OptFermetureCanal | OptChiffrementInitial,
                             TOctets(16, 0));
  ASSERT_TRUE(AttendreQue([&] { auto e = FJournalBrut->Copie(); return std::find(e.begin(), e.end(), "fermeture") != e.end(); }));
  ASSERT_TRUE(AttendreQue([&] { return FJournal->Contient("erreur:Fermeture négociée du canal de communication."); }));
  // The closing frame is looked up as the last one received, since the routing declaration came
  // before it.
  auto messages = LireTrame17(TramesRecues().back(), Chiffreurs());
  EXPECT_EQ(messages.back().Options, OptFermetureCanal | OptChiffrementInitial);
}

TEST_F(CanalTest, UnMessageARetournerRevientAuPairAdressesEchangees) {
  Demarrer(17);
  ASSERT_TRUE(AttendreTrames(1));
  // A response to this peer that must come back: it is delivered to the peer, addresses exchanged,
  // and dropped there (no exchange waits for it), without being written.
  FCanal->TransmettreMessage(nullptr, TGUID::Nouveau(), FInterlocuteur->GetIdentifiant(), 7,
                             OptReponse | OptRetourExpediteur, TOctets{0, 0, 0, 0, 0});
  // Nothing is expected, so the wait runs to its limit to give an unwanted frame time to show up.
  // The count must remain 1, the routing declaration already received.
  AttendreQue([] { return false; }, 50);
  EXPECT_EQ(TramesRecues().size(), 1u);
}

// The raw end sends nothing here, yet the peer gains a connected peer: the image is made locally,
// and its original identifier is the one the channel holds for the remote side.
TEST_F(CanalTest, Version3UneDeclarationEstRepondueLocalementParUneImage) {
  Demarrer(3);
  ASSERT_TRUE(AttendreQue([&] { return !FInterlocuteur->GetInterlocuteursConnectes().empty(); }));
  auto image = FInterlocuteur->GetInterlocuteursConnectes().front();
  EXPECT_TRUE(image->EstImage());
  EXPECT_EQ(image->GetIdInterlocuteurOrig(), dynamic_cast<TIntermediaireServiceCommunication*>(FCanal.get())->IdDistant());
  // Nothing was written: version 3 sends no routing records.
  AttendreQue([] { return false; }, 50);
  EXPECT_TRUE(TramesRecues().empty());
}

// Demarrer is not used, as there is no remote end to open. The random number in the pipe name
// keeps it from matching an existing pipe.
TEST_F(CanalTest, ConnexionAUnTubeAbsentSignaleeAuxAbonnesDuPair) {
  auto connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurClientTubeNomme>(
      Attente(), "\\\\.\\pipe\\Tremalin\\Test\\absent" + std::to_string(TGUID::Nouveau().D1), nullptr, 3,
      GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
  FInterlocuteur = TInterlocuteurServiceCommunication::Creer(0, connecteur);
  FJournal = Creer<TAbonneInterlocuteurJournal>();
  FInterlocuteur->GetAbonnes()->Abonner(IPtr<IAbonneInterlocuteur>(FJournal));
  FInterlocuteur->ActiverConnecteur(true);
  // "desactivation" is the last entry expected, so once it is there the whole journal can be
  // compared. That comparison also shows that no "connexion" entry was recorded.
  ASSERT_TRUE(AttendreQue([&] { return FJournal->Contient("desactivation"); }));
  EXPECT_EQ(FJournal->Journal, (std::vector<std::string>{
                                   "activation", "erreur:Erreur de connexion (0x00000002) : No such file or directory",
                                   "desactivation"}));
}

// The peer has already written its own routing frame, so a rejection is judged by what came in,
// not by what went out: the raw end closes without having sent anything.
TEST_F(CanalTest, UnCanalFermeAvantToutEnvoiDistantSignaleUnRejet) {
  Demarrer(17);
  ASSERT_TRUE(AttendreTrames(1));
  FBrut->Proxy().DemanderFermetureCanal(FJournalBrut->Canal, "", gecPonctuelle);
  const std::string rejet =
      "erreur:Le processus distant a rejeté la connexion (le canal de communication a été ouvert et fermé aussitôt).";
  ASSERT_TRUE(AttendreQue([&] { return FJournal->Contient(rejet); }));
  EXPECT_TRUE(Canaux().empty());
  // FCanal still holds the channel after the peer has dropped it from its list, which is why its
  // state can be asked here.
  EXPECT_FALSE(dynamic_cast<TIntermediaireServiceCommunication*>(FCanal.get())->EstConnecte());
}

TEST_F(CanalTest, UneNotificationMarqueeSansCleNegocieeEstAbandonnee) {
  Demarrer(17);
  ASSERT_TRUE(AttendreTrames(1));
  const uint32_t options = OptRequete | OptNotification | OptNotificationSansChiffrementNegocie;
  TGUID destination = TGUID::Nouveau();
  FCanal->TransmettreMessage(nullptr, FInterlocuteur->GetIdentifiant(), destination, 0, options, TOctets(28, 0));
  AttendreQue([] { return false; }, 50);
  EXPECT_EQ(TramesRecues().size(), 1u);
  // Once a key is negotiated it travels, protected by it.
  TOctets cle{'k', 'e', 'y'};
  IPtr<IIntermediaireCommunication> canal;
  ASSERT_TRUE(Supports<IIntermediaireCommunication>(FCanal, canal));
  // The key is set on the same channel object, reached through another of its interfaces, so the
  // next message sent through FCanal already uses it.
  canal->DefinirDonneesChiffrement(cle);
  FCanal->TransmettreMessage(nullptr, FInterlocuteur->GetIdentifiant(), destination, 0, options, TOctets(28, 0));
  ASSERT_TRUE(AttendreTrames(2));
  // The reading side builds its own cipher from the same three bytes and passes it in the second
  // slot, which Chiffreurs() leaves null. The frame is at index 1 because the dropped notification
  // was never written.
  IPtr<IChiffreur> negocie;
  CreerChiffreurDepuisDonnees(negocie, cle);
  auto messages = LireTrame17(TramesRecues()[1], {Chiffreurs().Initial, negocie.get()});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Options, options);
  EXPECT_EQ(messages[0].Destination, destination);
}

namespace {
// Puts the libraries' option back at the end of a test.
class CleInitialeCanal : public ::testing::Test {
 protected:
  // Both settings outlive a test, the option and the key given by the program, so both are put
  // back; otherwise the next test would start with this one's key.
  void TearDown() override {
    OptionsLibrairiesGlobales().Interlocuteur.CleChiffrementInitiale = FAncienne;
    DefinirCleChiffrementInitialeCanal({});
  }
  std::string FAncienne = OptionsLibrairiesGlobales().Interlocuteur.CleChiffrementInitiale;
};
}  // namespace

TEST_F(CleInitialeCanal, TheKeyIsTheLibrariesOptionWithTheProgramsDefault) {
  // Read before the option is touched, so this is the default, 32 bytes long. The later value has
  // 32 hexadecimal digits, hence 16 bytes, and the two lengths tell which source was used.
  const TOctets defaut = CleChiffrementInitialeCanal();
  ASSERT_EQ(defaut.size(), 32u);
  EXPECT_EQ(defaut.front(), 0x5A);
  EXPECT_EQ(defaut.back(), 0xCA);
  OptionsLibrairiesGlobales().Interlocuteur.CleChiffrementInitiale = "000102030405060708090a0b0c0d0e0f";
  EXPECT_EQ(CleChiffrementInitialeCanal(), (TOctets{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // A key given by the program stands in place of the option until an empty one is given.
  DefinirCleChiffrementInitialeCanal(defaut);
  EXPECT_EQ(CleChiffrementInitialeCanal(), defaut);
  DefinirCleChiffrementInitialeCanal({});
  EXPECT_EQ(CleChiffrementInitialeCanal().size(), 16u);
}

// "5A17" is valid hexadecimal but gives 2 bytes, and the last text gives 17, while AES takes 16,
// 24 or 32. The text ending in ZZ fails on its characters. The error comes when the key is asked
// for, not when the option is set, and quotes the text.
TEST_F(CleInitialeCanal, AKeyThatIsNoAesKeyInHexadecimalIsRefusedWithItsText) {
  for (const char* texte : {"", "5A17", "5A17C38E429B06F17D23E84CB5901F6AZZ", "000102030405060708090a0b0c0d0e0f00"}) {
    OptionsLibrairiesGlobales().Interlocuteur.CleChiffrementInitiale = texte;
    EXPECT_LEVE(Exception,
                std::string("La clé de chiffrement initiale des canaux \"") + texte + "\" n'est pas une clé AES écrite en hexadécimal.",
                (void)CleChiffrementInitialeCanal());
  }
}
