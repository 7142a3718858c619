// The file journal of an event source: entries read back whole, processes writing at once, and
// failures that say what went wrong.
#include "platform/eventlog/JournalEvenementsSysteme.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {
// Gives each test a folder named after the process id, so test programs running side by side do
// not share files. The systemd journal is a static setting, switched off during the test and back
// on afterwards.
class JournalEvenementsSystemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TJournalEvenementsSysteme::DefinirJournalSystemd(false);
    FDossier = std::filesystem::temp_directory_path() / ("journaux-" + std::to_string(::getpid()));
    std::filesystem::create_directories(FDossier);
  }
  void TearDown() override {
    TJournalEvenementsSysteme::DefinirJournalSystemd(true);
    std::filesystem::remove_all(FDossier);
  }
  std::filesystem::path FDossier;
};
}  // namespace

TEST_F(JournalEvenementsSystemeTest, UneEntreeSeRelitTelleQuelle) {
  // The folder a/b does not exist yet: the journal has to create it. The file is named after the
  // source, spaces kept.
  TJournalEvenementsSysteme journal("solvard 2025", FichierJournalSource("solvard 2025", (FDossier / "a/b").string()));
  // Line breaks, tabs and backslashes are the characters that the one-line, tab-separated format
  // has to escape.
  journal.Ecrire(TypeEvenementSysteme::tesAvertissement, 10, 0, "Application\r\nligne\tavec \\ tabulation\r\n");
  journal.Ecrire(TypeEvenementSysteme::tesErreur, 1, 3, "");
  auto entrees = LireFichierJournal(journal.Fichier());
  ASSERT_EQ(entrees.size(), 2u);
  EXPECT_EQ(entrees[0].Message, "Application\r\nligne\tavec \\ tabulation\r\n");
  EXPECT_EQ(entrees[0].Type, 2u);
  EXPECT_EQ(entrees[0].Identifiant, 10u);
  EXPECT_EQ(entrees[1].Categorie, 3u);
  EXPECT_EQ(entrees[1].Processus, ::getpid());
  EXPECT_EQ(journal.Fichier(), (FDossier / "a/b/solvard 2025.journal").string());
}

TEST_F(JournalEvenementsSystemeTest, LesLignesQuiNeSontPasDesEntreesSontIgnorees) {
  TEntreeJournalSysteme e{1700000000000, 4, 1, 0, 42, "bon"};
  // One good entry stands among a line without fields, an unknown escape, a letter where a number
  // belongs and an entry cut after twenty characters, as an interrupted write would leave.
  std::string texte = "n'importe quoi\n" + LigneEntreeJournal(e) + "1\t2\t3\t4\t5\tmauvais \\x\n1\tx\t3\t4\t5\tm\n" +
                      LigneEntreeJournal(e).substr(0, 20);
  auto entrees = LireEntreesJournal(texte);
  ASSERT_EQ(entrees.size(), 1u);
  EXPECT_EQ(entrees[0], e);
}

TEST_F(JournalEvenementsSystemeTest, DeuxProcessusQuiEcriventEnMemeTempsNeDechirentAucuneEntree) {
  std::string fichier = (FDossier / "commun.journal").string();
  constexpr int Nombre = 300;
  // Longer than a pipe's atomic write, so that only the lock keeps lines whole.
  const std::string corps(9000, 'x');
  std::vector<pid_t> enfants;
  for (int p = 0; p < 2; ++p) {
    pid_t pid = ::fork();
    // The child leaves through _exit, so it never returns into the test framework, whose TearDown
    // would delete the folder under the other writer.
    if (pid == 0) {
      // Each child opens the file through a journal object of its own, so the lock has to hold
      // between processes.
      TJournalEvenementsSysteme journal("commun", fichier);
      for (int i = 0; i < Nombre; ++i)
        journal.Ecrire(TypeEvenementSysteme::tesInformation, 4, 0, std::to_string(p) + ":" + std::to_string(i) + ":" + corps);
      ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    enfants.push_back(pid);
  }
  for (pid_t pid : enfants) {
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
  }
  auto entrees = LireFichierJournal(fichier);
  ASSERT_EQ(entrees.size(), 2u * Nombre);
  // The next number expected from each writer; operator[] starts a new writer at 0.
  std::map<std::string, int> suivant;
  for (auto& e : entrees) {
    // A message "1:17:xxx" splits into writer "1" and the rest "17:xxx". The two writers may
    // interleave freely, but each one's entries must be whole and in order.
    std::string p = e.Message.substr(0, e.Message.find(':'));
    std::string reste = e.Message.substr(p.size() + 1);
    EXPECT_EQ(reste, std::to_string(suivant[p]++) + ":" + corps);
  }
  EXPECT_EQ(suivant["0"], Nombre);
  EXPECT_EQ(suivant["1"], Nombre);
}

TEST_F(JournalEvenementsSystemeTest, UnDisquePleinDonneUneErreurClaire) {
  // On Linux /dev/full opens normally and fails each write with ENOSPC, error 28, the 0x1C of the
  // message.
  TJournalEvenementsSysteme journal("plein", "/dev/full");
  try {
    journal.Ecrire(TypeEvenementSysteme::tesErreur, 1, 0, "perdu");
    ADD_FAILURE();
  } catch (const EJournalEvenementsSysteme& e) {
    EXPECT_EQ(e.Message(), "Le journal d'événements /dev/full ne peut pas être écrit (write, No space left on device, 0x0000001C)");
  }
}

TEST_F(JournalEvenementsSystemeTest, UnDossierImpossibleACreerDonneUneErreurClaire) {
  // A regular file stands where a folder is needed, so mkdir fails with ENOTDIR, error 20 or 0x14.
  // The journal object is built outside the try block: the error is expected from the write, not
  // from the constructor.
  std::ofstream(FDossier / "fichier") << "x";
  TJournalEvenementsSysteme journal("x", (FDossier / "fichier/journaux/x.journal").string());
  try {
    journal.Ecrire(TypeEvenementSysteme::tesErreur, 1, 0, "perdu");
    ADD_FAILURE();
  } catch (const EJournalEvenementsSysteme& e) {
    EXPECT_NE(e.Message().find("(mkdir, Not a directory, 0x00000014)"), std::string::npos) << e.Message();
  }
}
