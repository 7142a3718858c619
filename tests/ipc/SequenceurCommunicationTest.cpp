/*
 * Runs two communication threads joined by a pair of tubes, then checks the message framing on
 * plain buffers and the life of a thread that has no channel or is never started. Requests go in
 * through Proxy(), and what happens comes back as text entries in a TAbonneJournal. As those
 * entries are written while the test goes on, a test waits for the entry it needs before it reads
 * the journal or the channel number.
 */
#include "ipc/SequenceurCommunication.h"

#include <gtest/gtest.h>

#include "AbonneJournal.h"
#include "ipc/PointDAttacheTubesNommes.h"
#include "ipc/ThreadCommunication.h"
#include "platform/ipc/TubeNomme.h"

namespace {

// One end of the link. The journal is declared before the thread so that it is destroyed after it,
// as members go in reverse order.
struct TExtremite {
  IPtr<TAbonneJournal> Journal = CreerInterface<TAbonneJournal>();
  std::unique_ptr<TThreadCommunication> Thread;
};

class SequenceurCommunicationTest : public ::testing::Test {
 protected:
  // Waits for both openings, because the tests use Journal->Canal straight away.
  void SetUp() override {
    THandle a, b;
    ASSERT_EQ(CreerPaireTubes(a, b), 0u);
    Demarrer(FA, a, "A");
    Demarrer(FB, b, "B");
    ASSERT_TRUE(FA.Journal->Attendre("ouverture"));
    ASSERT_TRUE(FB.Journal->Attendre("ouverture"));
  }
  // Asks both ends to stop before destroying either thread. A test may already have destroyed one,
  // hence the null check.
  void TearDown() override {
    for (TExtremite* e : {&FA, &FB})
      if (e->Thread) e->Thread->Proxy().DemanderArret(true);
    FA.Thread.reset();
    FB.Thread.reset();
  }
  void Demarrer(TExtremite& AExtremite, THandle AHandle, const std::string& ANom) {
    auto point = CreerInterface<TPointDAttacheExtremiteTube>(AHandle, ANom);
    AExtremite.Thread = std::make_unique<TThreadCommunication>(
        nullptr, IPtr<IPointDAttacheCanauxCommunication>(point.get()), IPtr<IAbonneCommunication>(AExtremite.Journal.get()),
        true);
    // Creating the thread does not run it; the loop needs this call.
    AExtremite.Thread->Start();
  }
  TExtremite FA, FB;
};

}  // namespace

TEST_F(SequenceurCommunicationTest, UnMessageLongArriveEntierEtLEnvoiEstSignale) {
  TOctets message(40000);
  // The pattern repeats every 256 bytes, so byte 300 holds 44. Comparing the contents then reveals
  // a lost or misplaced byte that a constant fill would hide.
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i);
  // 42 identifies the exchange and comes back in the sender's entry envoi:42.
  FA.Thread->Proxy().DemanderEnvoiDonnees(FA.Journal->Canal, message, 42);
  ASSERT_TRUE(FB.Journal->Attendre("reception"));
  ASSERT_TRUE(FA.Journal->Attendre("envoi:42"));
  auto recus = FB.Journal->CopieMessages();
  // The 40000 bytes must arrive as one message, however the tube splits them.
  ASSERT_EQ(recus.size(), 1u);
  EXPECT_EQ(recus[0], message);
  EXPECT_EQ(FA.Journal->Copie().front(), "activation");
}

TEST_F(SequenceurCommunicationTest, LaFermetureDUnBoutFermeLAutreEtTermineLesThreads) {
  // The request goes to B alone, so A can learn of it only through the tube.
  FB.Thread->Proxy().DemanderFermetureCanal(FB.Journal->Canal, "", gecPonctuelle);
  ASSERT_TRUE(FA.Journal->Attendre("fermeture"));
  ASSERT_TRUE(FA.Journal->Attendre("desactivation"));
  ASSERT_TRUE(FB.Journal->Attendre("desactivation"));
  // Destroying the thread first means no entry can be added any more, so the whole list can be
  // compared.
  FA.Thread.reset();
  auto e = FA.Journal->Copie();
  EXPECT_EQ(e, (std::vector<std::string>{"activation", "ouverture", "fermeture", "desactivation"}));
}

TEST_F(SequenceurCommunicationTest, EnvoiSurUnCanalFermeRefuse) {
  // No open channel has this number. The refusal arrives as a journal entry and is not thrown by
  // the request itself.
  FA.Thread->Proxy().DemanderEnvoiDonnees(FA.Journal->Canal + 1000, TOctets{1}, 0);
  ASSERT_TRUE(FA.Journal->Attendre("erreur:0:Impossible d'accéder à un canal de communication fermé."));
}

TEST(SequenceurCommunicationFlux, DeuxMessagesDansUneLecturePuisUnEnTeteCoupe) {
  TOctets donnees = TSequenceurCommunication::Encapsuler(TOctets{1, 2, 3});
  TOctets second = TSequenceurCommunication::Encapsuler(TOctets(5, 9));
  donnees.insert(donnees.end(), second.begin(), second.end());
  TOctets troisieme = TSequenceurCommunication::Encapsuler(TOctets(20000, 7));
  // The buffer now holds two whole frames and the first 10 bytes of a third.
  donnees.insert(donnees.end(), troisieme.begin(), troisieme.begin() + 10);
  TOctets message;
  bool incorrect;
  uint32_t taille = 0;
  // A successful call takes one message from the front and removes its frame, so repeated calls
  // empty the buffer.
  ASSERT_TRUE(TSequenceurCommunication::Desencapsuler(donnees, taille, message, incorrect));
  EXPECT_EQ(message, (TOctets{1, 2, 3}));
  ASSERT_TRUE(TSequenceurCommunication::Desencapsuler(donnees, taille, message, incorrect));
  EXPECT_EQ(message, TOctets(5, 9));
  EXPECT_FALSE(TSequenceurCommunication::Desencapsuler(donnees, taille, message, incorrect));
  // A cut header means waiting for more data; the 10 bytes stay in the buffer so that the next
  // read can complete them.
  EXPECT_FALSE(incorrect);
  EXPECT_EQ(donnees.size(), 10u);
  donnees.insert(donnees.end(), troisieme.begin() + 10, troisieme.begin() + 100);
  EXPECT_FALSE(TSequenceurCommunication::Desencapsuler(donnees, taille, message, incorrect));
  // With 100 bytes the header is readable, so the size is known although the call still returns
  // false.
  EXPECT_EQ(taille, 32768u);
}

TEST(SequenceurCommunicationFlux, EnTetesIncorrects) {
  TOctets bon = TSequenceurCommunication::Encapsuler(TOctets(4, 1));
  TOctets mauvaisMarqueur = bon;
  mauvaisMarqueur[0] ^= 1;
  TOctets pasUnMultiple = bon;
  pasUnMultiple[8] ^= 1;
  // Loops over copies, since Desencapsuler works on the buffer it is given.
  for (TOctets d : {mauvaisMarqueur, pasUnMultiple}) {
    TOctets m;
    // Starts false so that the true expected below must come from the call; false there would mean
    // an incomplete frame.
    bool incorrect = false;
    uint32_t t;
    EXPECT_FALSE(TSequenceurCommunication::Desencapsuler(d, t, m, incorrect));
    EXPECT_TRUE(incorrect);
  }
}

TEST(ThreadCommunication, SansCanalLaBoucleFinitEtLesEnvoisEnAttenteSontAnnules) {
  auto journal = CreerInterface<TAbonneJournal>();
  // An invalid handle makes an attach point with no channel to offer.
  auto point = CreerInterface<TPointDAttacheExtremiteTube>(INVALID_HANDLE_VALUE, "vide");
  auto thread = std::make_unique<TThreadCommunication>(nullptr, IPtr<IPointDAttacheCanauxCommunication>(point.get()),
                                                       IPtr<IAbonneCommunication>(journal.get()), true);
  thread->Start();
  // No channel to offer: the loop returns at once after the start.
  ASSERT_TRUE(journal->Attendre("desactivation"));
  // The deactivation entry alone does not prove that the thread has ended; after this wait, the
  // requests below surely find no loop to take them.
  thread->WaitFor();
  EXPECT_EQ(journal->Copie(), (std::vector<std::string>{"activation", "desactivation"}));
  // Requests queued after the end: a send with an exchange id is answered when the thread goes.
  thread->Proxy().DemanderEnvoiDonnees(7, TOctets{1}, 5);
  // An exchange id of 0 asks for no answer, which is why two cancelled sends leave a single error
  // entry.
  thread->Proxy().DemanderEnvoiDonnees(7, TOctets{2}, 0);
  thread.reset();
  EXPECT_EQ(journal->Copie(), (std::vector<std::string>{"activation", "desactivation",
                                                        "erreur:0:La communication a dû être interrompue."}));
}

TEST(ThreadCommunication, ANeverStartedThreadDoesNotRunItsLoopWhenDestroyed) {
  THandle a, b;
  ASSERT_EQ(CreerPaireTubes(a, b), 0u);
  auto journal = CreerInterface<TAbonneJournal>();
  auto point = CreerInterface<TPointDAttacheExtremiteTube>(a, "jamais");
  {
    TThreadCommunication t(nullptr, IPtr<IPointDAttacheCanauxCommunication>(point.get()),
                           IPtr<IAbonneCommunication>(journal.get()), true);
  }
  EXPECT_TRUE(journal->Copie().empty());  // no activation, no channel opened
  // The other handle went to the attach point; this one was given to nobody, so the test closes
  // it.
  FermerHandleTube(b);
}
