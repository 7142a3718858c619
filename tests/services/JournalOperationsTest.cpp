// The operations journal: its file, rotation into archives, the list of archives and extracts.
#include "services/ImplAdminServeur_JournalEvenement.h"

#include "platform/fs/MutexNomme.h"
#include "shell/PersistanceParametresApplicatif.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Drives the operations journal on a temporary folder and checks the XML files it leaves there,
// mostly by searching their raw text. Journal opens a journal object over the fixture's folder, so
// a second call within a test stands for a restart or another copy of the program. Events go in
// through AjouterEvenement and come back either from the files themselves or through
// GetJournalXml, where index 0 is the current journal and higher indices are older archives. One
// test forks two processes to write at once, and the last ones check what happens when a save is
// blocked or impossible.
class TEvenementEssai : public TObjetInterfacable, public IEvenementJournal {
 public:
  TEvenementEssai() : TObjetInterfacable(true) {}
  std::string GetMetaInfo() override { return "TEVENEMENTNOUVELLEVERSION"; }
  void EcrireAttributs(TNoeudXml AElement) override {
    AElement.SetAttribut("produit", "SOLVARDKC");
    AElement.SetAttribut("version", "5.3");
  }
  std::string GetMessageJournal() override { return "SOLVARDKC – La nouvelle version 5.3 est disponible."; }
};

class JournalOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override { FRacine = fs::temp_directory_path() / ("journaux-ops-" + std::to_string(::getpid())); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(FRacine, ec);
  }
  // A file that cannot be opened reads as an empty string, so a search for expected text fails
  // instead of throwing.
  std::string Lire(const fs::path& AChemin) {
    std::ifstream f(AChemin);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The size comes second here but last in the constructor, after the archive limit: Journal(1,
  // 512000, 4) means one event per rotation, 512000 as the size and a limit of 4.
  IPtr<TAdminServeurJournalEvenement> Journal(int32_t AParRotation = 500, int64_t ATaille = 512000, int32_t AMax = 50) {
    return IPtr<TAdminServeurJournalEvenement>(Creer<TAdminServeurJournalEvenement>(FRacine.string(), "", "JournalOperations",
                                                         "JournalOperations_%d.xml", "JournalOperations.xml",
                                                         AParRotation, AMax, ATaille));
  }
  // Matching "<EVENT" finds events with or without attributes, but also the container, which the
  // comparison leaves out. For example, <EVENTS><EVENT></EVENT></EVENTS> counts as 1, since
  // closing tags start with "</".
  size_t NombreEvenements(const std::string& AXml) {
    size_t n = 0;
    for (size_t p = AXml.find("<EVENT"); p != std::string::npos; p = AXml.find("<EVENT", p + 1))
      if (AXml.compare(p, 7, "<EVENTS") != 0) ++n;
    return n;
  }
  fs::path FRacine;
};

}  // namespace

TEST_F(JournalOperationsTest, UnPremierDemarrageCreeLeJournalVide) {
  // No event is added: creating the journal is enough to write the file.
  auto j = IPtr<TAdminServeurJournalEvenement>(Creer<TAdminServeurJournalEvenement>(FRacine.string()));
  EXPECT_EQ(j->GetCheminJournal(), (FRacine / "JournalOperations/JournalOperations.xml").string());
  EXPECT_EQ(Lire(j->GetCheminJournal()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><JOURNAUXPRECEDENTS INDICEMAX=\"0\"/><EVENTS/></ROOT>");
}

TEST_F(JournalOperationsTest, UnEvenementPorteSesCategoriesSonStatutSonMessageEtSaDate) {
  auto j = Journal();
  j->AjouterEvenement({"HIST", "TRACE"}, 1, "Démarrage");
  j->AjouterEvenement({"APPLICATION"}, 0, IPtr<IEvenementJournal>(IPtr<TEvenementEssai>(Creer<TEvenementEssai>()).get()));
  std::string texte = Lire(j->GetCheminJournal());
  EXPECT_NE(texte.find("<EVENT><CATEGORIE>HIST</CATEGORIE><CATEGORIE>TRACE</CATEGORIE><STATUT>1</STATUT>"
                       "<MESSAGE>Démarrage</MESSAGE><DATE>"),
            std::string::npos);
  // The attributes set by the event object follow metainfo, in the order in which EcrireAttributs
  // sets them.
  EXPECT_NE(texte.find("<EVENT metainfo=\"TEVENEMENTNOUVELLEVERSION\" produit=\"SOLVARDKC\" version=\"5.3\">"
                       "<CATEGORIE>APPLICATION</CATEGORIE>"),
            std::string::npos);
  // Local time with milliseconds and the zone.
  std::string date = DateHeureJournal(13'380'000'000'123);
  // Date, time and milliseconds take 23 characters. A zone of one character such as Z makes 24,
  // and an offset such as +01:00 makes 29, so the check holds in any of these time zones.
  EXPECT_EQ(date.size() == 24 || date.size() == 29, true) << date;
  EXPECT_EQ(date.substr(19, 4), ".123");
}

TEST_F(JournalOperationsTest, LaRotationArchiveLesPlusAnciens) {
  // Ten events at five per rotation leave one archive with e0 to e4, while e5 to e9 stay in the
  // current file.
  auto j = Journal(5);
  for (int i = 0; i < 10; ++i) j->AjouterEvenement({"HIST"}, 0, "e" + std::to_string(i));
  std::string archive = Lire(FRacine / "JournalOperations/JournalOperations_1.xml");
  EXPECT_EQ(NombreEvenements(archive), 5u);
  EXPECT_NE(archive.find("e0"), std::string::npos);
  EXPECT_EQ(archive.find("e5"), std::string::npos);
  std::string courant = Lire(j->GetCheminJournal());
  EXPECT_EQ(NombreEvenements(courant), 5u);
  EXPECT_NE(courant.find("<JOURNAUXPRECEDENTS INDICEMAX=\"1\"><JOURNAL>JournalOperations_1.xml</JOURNAL>"),
            std::string::npos);
  // The extract of the current journal says an older one exists; the archive's says a newer one does.
  std::string extrait = j->GetJournalXml({}, 0);
  EXPECT_NE(extrait.find("<JOURNALPRECEDENT>false</JOURNALPRECEDENT><JOURNALSUIVANT>true</JOURNALSUIVANT>"),
            std::string::npos);
  std::string ancien = j->GetJournalXml({}, 1);
  EXPECT_NE(ancien.find("<JOURNALPRECEDENT>true</JOURNALPRECEDENT><JOURNALSUIVANT>false</JOURNALSUIVANT>"),
            std::string::npos);
  EXPECT_EQ(NombreEvenements(ancien), 5u);
  // An index past the oldest archive gives an empty string, not an error.
  EXPECT_EQ(j->GetJournalXml({}, 2), "");
}

TEST_F(JournalOperationsTest, UnGrosFichierArchiveLaMoitie) {
  // Forty events stay far below the 500 per rotation, so it is the size that triggers the archive:
  // the messages alone make 4000 characters against a limit of 2000.
  auto j = Journal(500, 2000);
  for (int i = 0; i < 40; ++i) j->AjouterEvenement({"HIST"}, 0, std::string(100, 'x'));
  EXPECT_TRUE(fs::exists(FRacine / "JournalOperations/JournalOperations_1.xml"));
}

TEST_F(JournalOperationsTest, LaListeDesArchivesEstBornee) {
  // One event per rotation makes a new archive nearly every time. With a limit of 4, three archive
  // files remain at the end, so pruning deletes files and does not just shorten the list.
  auto j = Journal(1, 512000, 4);
  for (int i = 0; i < 20; ++i) j->AjouterEvenement({"HIST"}, 0, "e" + std::to_string(i));
  std::string courant = Lire(j->GetCheminJournal());
  EXPECT_EQ(NombreEvenements(courant.substr(courant.find("<JOURNAUXPRECEDENTS"))), 1u);
  size_t archives = 0;
  for (auto& e : fs::directory_iterator(FRacine / "JournalOperations"))
    if (e.path().filename().string().find('_') != std::string::npos) ++archives;
  EXPECT_EQ(archives, 3u);
}

TEST_F(JournalOperationsTest, LeFiltreParCategorieNeSeLaissePasDetournerNiDoubler) {
  auto j = Journal();
  j->AjouterEvenement({"HIST", "TRACE"}, 0, "deux");
  j->AjouterEvenement({"RlBC"}, 0, "un");
  j->AjouterEvenement({"A.B"}, 0, "point");
  // The first event matches both categories and must still come out once.
  EXPECT_EQ(NombreEvenements(j->GetJournalXml({"HIST", "TRACE"}, 0)), 1u);
  EXPECT_EQ(NombreEvenements(j->GetJournalXml({"RlBC"}, 0)), 1u);
  EXPECT_EQ(NombreEvenements(j->GetJournalXml({}, 0)), 3u);
  // A category holding a dot matches nothing as a filter, although an event with that very
  // category was stored and appears in the unfiltered extract.
  EXPECT_EQ(NombreEvenements(j->GetJournalXml({"A.B"}, 0)), 0u);
  // The quotes must not end the filter's text and add a condition that is true for the three
  // events; the expected result is none.
  EXPECT_EQ(NombreEvenements(j->GetJournalXml({"x\" or \"1\"=\"1"}, 0)), 0u);
  TNoeudXml doc = j->GetJournal({"RlBC"}, 0);
  EXPECT_EQ(doc.ElementRacine().Nom(), "ROOT");
}

TEST_F(JournalOperationsTest, UnJournalIllisibleEstRemplaceEtUnIndiceManquantReconstruit) {
  fs::create_directories(FRacine / "JournalOperations");
  // The temporary stream is closed at the end of this statement, so the content is on disk before
  // the journal opens it.
  std::ofstream(FRacine / "JournalOperations/JournalOperations.xml") << "<pas du xml";
  auto j = Journal();
  EXPECT_NE(Lire(j->GetCheminJournal()).find("INDICEMAX=\"0\""), std::string::npos);
  std::ofstream(FRacine / "JournalOperations/JournalOperations.xml")
      << "<ROOT><JOURNAUXPRECEDENTS><JOURNAL>JournalOperations_12.xml</JOURNAL><JOURNAL>JournalOperations_7.xml"
         "</JOURNAL></JOURNAUXPRECEDENTS><EVENTS/></ROOT>";
  auto k = Journal();
  k->AjouterEvenement({"HIST"}, 0, "x");
  // With INDICEMAX absent, the number is rebuilt from the listed names. The highest one counts,
  // 12, not the last one listed, 7; otherwise a later archive could take a name already in use.
  EXPECT_NE(Lire(k->GetCheminJournal()).find("INDICEMAX=\"12\""), std::string::npos);
}

TEST_F(JournalOperationsTest, ALimitOfOneOrNoneKeepsNoArchiveAndNeverFails) {
  for (int32_t limite : {1, 0, -1}) {
    SCOPED_TRACE(limite);
    // Each limit starts from an empty folder, so archives of the previous pass do not enter the
    // count.
    fs::remove_all(FRacine);
    auto j = Journal(2, 512000, limite);
    for (int i = 0; i < 12; ++i) j->AjouterEvenement({"HIST"}, 0, "e" + std::to_string(i));
    const std::string courant = Lire(j->GetCheminJournal());
    EXPECT_NE(courant.find("e11"), std::string::npos) << courant;
    // The rotation keeps only the archive it has just made.
    EXPECT_EQ(courant.find("<JOURNAL>"), courant.rfind("<JOURNAL>")) << courant;
    size_t archives = 0;
    for (auto& e : fs::directory_iterator(FRacine / "JournalOperations"))
      if (e.path().filename().string().find('_') != std::string::npos) ++archives;
    EXPECT_EQ(archives, 1u);
    // A copy started again with that limit over the journal left behind.
    auto k = Journal(2, 512000, limite);
    k->AjouterEvenement({"HIST"}, 0, "encore");
    EXPECT_NE(Lire(k->GetCheminJournal()).find("encore"), std::string::npos);
  }
}

TEST_F(JournalOperationsTest, PruningRemovesOnlyFilesOfTheJournalsFolder) {
  fs::create_directories(FRacine / "JournalOperations");
  // One witness lies outside the journals folder and one inside it. The list below names them by a
  // relative path and by an absolute path, neither of which is a plain archive name.
  for (const char* nom : {"temoin.xml", "JournalOperations/temoin-absolu.xml"}) std::ofstream(FRacine / nom) << "garder";
  const std::string absolu = (FRacine / "JournalOperations/temoin-absolu.xml").string();
  std::ofstream(FRacine / "JournalOperations/JournalOperations.xml")
      << "<ROOT><JOURNAUXPRECEDENTS INDICEMAX=\"3\"><JOURNAL>JournalOperations_3.xml</JOURNAL><JOURNAL>..</JOURNAL>"
         "<JOURNAL>../temoin.xml</JOURNAL><JOURNAL>"
      << absolu << "</JOURNAL></JOURNAUXPRECEDENTS><EVENTS/></ROOT>";
  std::ofstream(FRacine / "JournalOperations/JournalOperations_3.xml") << "<ROOT><EVENTS/></ROOT>";
  // Four listed names against a limit of 2 make the journal prune as it opens; no event is needed
  // to trigger it.
  auto j = Journal(500, 512000, 2);
  EXPECT_TRUE(fs::exists(FRacine / "temoin.xml"));
  EXPECT_TRUE(fs::exists(absolu));
  EXPECT_TRUE(fs::is_directory(FRacine / "JournalOperations"));
  const std::string courant = Lire(j->GetCheminJournal());
  EXPECT_EQ(courant.find("temoin"), std::string::npos) << courant;
  // The names never read anything outside the folder either.
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(j->GetJournalXml({}, i).find("garder"), std::string::npos);
}

TEST_F(JournalOperationsTest, AMessageWithControlsOrBadBytesLeavesTheJournalReadable) {
  {
    auto j = Journal();
    // The message is joined from two strings because the a of "après" is a hexadecimal digit and
    // would otherwise become part of the \xfe escape.
    j->AjouterEvenement({"HIST", "A\x02"}, 0, std::string("avant\x01\x1b[31m\xff\xfe") + "après\tfin\xef\xbf\xbe");
    TNoeudXml doc;
    ASSERT_NO_THROW(doc = j->GetJournal({}, 0));
    // The control characters, the invalid bytes and U+FFFE are gone while the tab stays. Of the
    // escape sequence just the ESC byte is removed, so "[31m" remains as ordinary text.
    EXPECT_EQ(doc.SelectionnerNoeud("//EVENT/MESSAGE/text()").Valeur(), "avant[31maprès\tfin");
  }
  // The next start reads the same journal back and adds to it: nothing is lost.
  auto k = Journal();
  k->AjouterEvenement({"HIST"}, 0, "suivant");
  const std::string courant = Lire(k->GetCheminJournal());
  EXPECT_NE(courant.find("avant[31maprès"), std::string::npos) << courant;
  EXPECT_NE(courant.find("suivant"), std::string::npos) << courant;
  // A .corrompu file would mean that the restart had found the journal unreadable.
  EXPECT_FALSE(fs::exists(FRacine / "JournalOperations/JournalOperations.corrompu.xml"));
}

TEST_F(JournalOperationsTest, AnUnreadableJournalIsMovedAsideNotReplaced) {
  fs::create_directories(FRacine / "JournalOperations");
  // The reference &#1; names a character that XML 1.0 does not allow, so the file looks complete
  // but does not parse.
  const std::string ancien = "<ROOT><EVENTS><EVENT><MESSAGE>a&#1;b</MESSAGE></EVENT></EVENTS></ROOT>";
  std::ofstream(FRacine / "JournalOperations/JournalOperations.xml") << ancien;
  auto j = Journal();
  EXPECT_EQ(Lire(FRacine / "JournalOperations/JournalOperations.corrompu.xml"), ancien);
  j->AjouterEvenement({"HIST"}, 0, "nouveau");
  EXPECT_NE(Lire(j->GetCheminJournal()).find("nouveau"), std::string::npos);
  // Checked again after a save, as the new journal must leave the copy set aside untouched.
  EXPECT_EQ(Lire(FRacine / "JournalOperations/JournalOperations.corrompu.xml"), ancien);
}

namespace {

struct TCasDeuxCopies {
  const char* Nom;
  int32_t ParRotation;  // events moved into an archive at a time
};

class JournalDeuxCopies : public JournalOperationsTest, public ::testing::WithParamInterface<TCasDeuxCopies> {};

}  // namespace

// Two copies of the program started together on a first run, each writing its events as fast as it
// can: every event of both is kept once, in the journal or its archives, and no temporary file stays.
TEST_P(JournalDeuxCopies, EveryEventOfBothCopiesIsKeptOnce) {
  constexpr int Nombre = 150;
  // The pipe is the starting signal. No byte is written to it: the children wait for its end of
  // file.
  int depart[2];
  ASSERT_EQ(::pipe(depart), 0);
  pid_t fils[2];
  for (int k = 0; k < 2; ++k) {
    fils[k] = ::fork();
    ASSERT_GE(fils[k], 0);
    if (fils[k] == 0) {
      ::close(depart[1]);
      char c;
      // The read returns 0 once no process holds the write end. That is why the child has closed
      // its own copy first; otherwise it would wait for ever.
      while (::read(depart[0], &c, 1) > 0) {
      }  // both start when the test closes its end
      {
        // The journal lives in an inner block so that its destructor runs before _exit, which
        // calls none. Events still unsaved at that point are written by the destructor.
        auto j = Journal(GetParam().ParRotation);
        for (int i = 0; i < Nombre; ++i) j->AjouterEvenement({"HIST"}, 0, "copie" + std::to_string(k) + "-" + std::to_string(i) + ".");
      }
      ::_exit(0);
    }
  }
  ::close(depart[0]);
  ::close(depart[1]);
  for (pid_t f : fils) {
    int statut = 0;
    ASSERT_EQ(::waitpid(f, &statut, 0), f);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
  }
  std::string tout;
  for (const auto& e : fs::directory_iterator(FRacine / "JournalOperations")) {
    const std::string nom = e.path().filename().string();
    // Another name, such as a leftover temporary file, fails here.
    EXPECT_TRUE(nom == "JournalOperations.xml" || nom.rfind("JournalOperations_", 0) == 0) << nom;
    tout += Lire(e.path());
  }
  EXPECT_EQ(NombreEvenements(tout), 2u * Nombre);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < Nombre; ++i) {
      // The full stop and the closing tag end the number, so that copie0-1 is not found inside
      // copie0-10.
      const std::string message = "<MESSAGE>copie" + std::to_string(k) + "-" + std::to_string(i) + ".</MESSAGE>";
      const size_t p = tout.find(message);
      EXPECT_NE(p, std::string::npos) << message;
      if (p != std::string::npos) {
        EXPECT_EQ(tout.find(message, p + 1), std::string::npos) << message;
      }
    }
}

// The two copies write 300 events together, which stays under 500 and makes no archive; at 20 per
// rotation they also compete to archive.
INSTANTIATE_TEST_SUITE_P(Cas, JournalDeuxCopies,
                         ::testing::Values(TCasDeuxCopies{"WithoutRotation", 500}, TCasDeuxCopies{"WithRotation", 20}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// An event added while another copy holds the journal's lock past the wait is not lost: it is
// written when the journal ends, if no later event wrote it before.
TEST_F(JournalOperationsTest, AnEventNotYetSavedIsSavedWhenTheJournalEnds) {
  auto j = Journal();
  const std::string chemin = j->GetCheminJournal();
  {
    // The lock takes its name from the journal's path, the same name the journal uses, so holding
    // it blocks the save as another copy would.
    TMutexNomme autreCopie(TPersistanceParametresApplicatif::NomVerrou(chemin));
    ASSERT_TRUE(autreCopie.Acquerir(0));
    j->AjouterEvenement({"HIST"}, 0, "pendant le verrou");  // its save waits, then gives up
    autreCopie.Liberer();
  }
  // The lock is free again by now, yet the event is not in the file: releasing it does not trigger
  // a save.
  EXPECT_EQ(Lire(chemin).find("pendant le verrou"), std::string::npos);
  // Dropping the journal runs its destructor, which makes the last attempt to save.
  j.reset();
  EXPECT_NE(Lire(chemin).find("<MESSAGE>pendant le verrou</MESSAGE>"), std::string::npos);
}

// A journal that cannot be saved (its folder cannot be made) never stops the program.
TEST_F(JournalOperationsTest, AJournalThatCannotBeSavedRaisesNothing) {
  // A plain file takes the folder's place, so the journal's subfolder cannot be created under it.
  std::ofstream(FRacine.string()) << "un fichier, pas un dossier";
  IPtr<TAdminServeurJournalEvenement> j;
  EXPECT_NO_THROW(j = Journal());
  ASSERT_TRUE(j);
  EXPECT_NO_THROW(j->AjouterEvenement({"HIST"}, 0, "perdu"));
  std::error_code ec;
  fs::remove(FRacine, ec);
}
