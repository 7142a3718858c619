/*
 * Exercises a registry kept in two JSON files, a machine hive and a user hive: typed values,
 * deletion, access rights, concurrent writers and damaged files. The fixture points both hives
 * into a fresh temporary directory, so a test starts with neither file present. A key has to be
 * opened on a TRegistre before values are read or written through it. Several tests then open a
 * second object on the same hive to see what the first one stored.
 */
#include "platform/registry/Registre.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class Registre : public ::testing::Test {
 protected:
  void SetUp() override {
    char modele[] = "/tmp/registre-test-XXXXXX";
    FDossier = ::mkdtemp(modele);
    TRegistre::DefinirFichiersRuches(FDossier + "/etc/registre.json", FDossier + "/config/registre.json");
    // Creates the machine hive's directory alone; "config" is left to the first write, or to the
    // tests that plant a file by hand.
    std::filesystem::create_directories(FDossier + "/etc");
  }
  void TearDown() override {
    // These settings are static and would carry over to the next test. TearDown undoes them even
    // when an ASSERT has left the test early.
    TRegistreTestApi::ForcerUtilisateurOrdinaire(false);
    TRegistre::DefinirFichiersRuches("", "");
    std::filesystem::remove_all(FDossier);
  }
  std::string FDossier;
};

TEST_F(Registre, WritesAndReadsTheThreeValueKindsUnderBackslashPaths) {
  TRegistre r(rrUtilisateur);
  // Without the creation flag an absent key is refused; with it, the whole path is built at once.
  ASSERT_FALSE(r.OuvrirCle("\\Software\\Tremalin\\Locales", false));
  ASSERT_TRUE(r.OuvrirCle("\\Software\\Tremalin\\Locales", true));
  r.EcrireChaine("Langue", "fr-FR é");
  r.EcrireEntier("Compteur", -42);
  r.EcrireBinaire("Blob", {0, 1, 0xFE});
  // The empty name is a value of its own, which brings the count checked below to four.
  r.EcrireChaine("", "valeur par défaut");

  TRegistre l(rrUtilisateur);
  // The leading backslash is optional and case is ignored, yet the spelling used at creation is
  // kept: NomsSousCles still gives "Tremalin".
  ASSERT_TRUE(l.OuvrirCleLectureSeule("SOFTWARE\\tremalin\\LOCALES"));
  EXPECT_EQ(l.LireChaine("langue"), "fr-FR é");
  EXPECT_EQ(l.LireEntier("Compteur"), -42);
  EXPECT_EQ(l.LireBinaire("Blob"), (std::vector<uint8_t>{0, 1, 0xFE}));
  EXPECT_EQ(l.LireChaine(""), "valeur par défaut");
  EXPECT_EQ(l.TypeValeur("Compteur"), tvrEntier);
  // An absent string reads as empty, whereas an absent integer throws, as does reading a string as
  // an integer.
  EXPECT_EQ(l.LireChaine("Absente"), "");
  EXPECT_THROW(l.LireEntier("Absente"), ERegistre);
  EXPECT_THROW(l.LireEntier("Langue"), ERegistre);
  EXPECT_THROW(l.EcrireChaine("x", "y"), ERegistre);  // read-only
  EXPECT_EQ(l.NomsValeurs().size(), 4u);

  TRegistre p(rrUtilisateur);
  ASSERT_TRUE(p.OuvrirCleLectureSeule("Software"));
  EXPECT_EQ(p.NomsSousCles(), (std::vector<std::string>{"Tremalin"}));
  // The user hive must not be readable by other accounts.
  EXPECT_EQ(std::filesystem::status(FDossier + "/config/registre.json").permissions() &
                std::filesystem::perms::others_read,
            std::filesystem::perms::none);
}

TEST_F(Registre, DeletesValuesAndOnlyEmptyKeys) {
  TRegistre r(rrUtilisateur);
  ASSERT_TRUE(r.OuvrirCle("A\\B", true));
  r.EcrireEntier("v", 1);
  EXPECT_FALSE(r.SupprimerCle("A\\B"));  // has a value
  EXPECT_FALSE(r.SupprimerCle("A"));     // has a sub-key
  // Value names ignore case too, so "V" removes "v" and the second call finds nothing left.
  EXPECT_TRUE(r.SupprimerValeur("V"));
  EXPECT_FALSE(r.SupprimerValeur("v"));
  EXPECT_TRUE(r.SupprimerCle("A\\B"));
  EXPECT_FALSE(r.CleExiste("A\\B"));
  EXPECT_TRUE(r.CleExiste("A"));
  EXPECT_FALSE(r.SupprimerCle("Z"));
}

TEST_F(Registre, MachineHiveIsReadOnlyForOrdinaryUsers) {
  TRegistre m(rrMachine);
  // The key is filled before the switch to an ordinary user, who could no longer write it.
  ASSERT_TRUE(m.OuvrirCle("SOFTWARE\\Tremalin\\SurchargeRepertoiresWindows", true));
  m.EcrireChaine("CSIDL_COMMON_APPDATA", "/srv/donnees");
  TRegistreTestApi::ForcerUtilisateurOrdinaire(true);
  TRegistre o(rrMachine);
  // OuvrirCle asks for write access even when it creates nothing, so it fails on a key that
  // exists; the read-only opening below succeeds.
  EXPECT_FALSE(o.OuvrirCle("SOFTWARE\\Tremalin\\SurchargeRepertoiresWindows", false));
  EXPECT_FALSE(o.SupprimerCle("SOFTWARE\\Tremalin\\SurchargeRepertoiresWindows"));
  ASSERT_TRUE(o.OuvrirCleLectureSeule("SOFTWARE\\Tremalin\\SurchargeRepertoiresWindows"));
  EXPECT_EQ(o.LireChaine("CSIDL_COMMON_APPDATA"), "/srv/donnees");
}

TEST_F(Registre, ConcurrentWritersLoseNothingAndLeaveNoTemporaryFile) {
  {
    TRegistre r(rrUtilisateur);
    // Created before the forks, so the children can open the key without the creation flag.
    ASSERT_TRUE(r.OuvrirCle("Compteurs", true));
  }
  std::vector<pid_t> enfants;
  for (int p = 0; p < 4; ++p) {
    // Processes rather than threads: the exclusion between writers has to hold across processes,
    // where a mutex in memory would not reach.
    pid_t pid = ::fork();
    if (pid == 0) {
      TRegistre r(rrUtilisateur);
      // _exit keeps the child from running the rest of the test and the exit handlers inherited
      // from the parent; status 1 reports the failed opening.
      if (!r.OuvrirCle("Compteurs", false)) ::_exit(1);
      // Names run from p0_0 to p3_14, 4 × 15 = 60 distinct values. A writer that saved a stale
      // copy of the file would erase another's values and lower the count.
      for (int i = 0; i < 15; ++i) r.EcrireEntier("p" + std::to_string(p) + "_" + std::to_string(i), i);
      ::_exit(0);
    }
    enfants.push_back(pid);
  }
  for (pid_t pid : enfants) {
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
  }
  TRegistre r(rrUtilisateur);
  ASSERT_TRUE(r.OuvrirCleLectureSeule("Compteurs"));
  EXPECT_EQ(r.NomsValeurs().size(), 60u);
  for (const auto& e : std::filesystem::directory_iterator(FDossier + "/config")) {
    std::string nom = e.path().filename();
    // The lock file may stay behind; any other name is a leftover temporary file.
    EXPECT_TRUE(nom == "registre.json" || nom == "registre.json.lock") << nom;
  }
}

TEST_F(Registre, ACorruptHiveIsReportedNotOverwrittenOnRead) {
  std::filesystem::create_directories(FDossier + "/config");
  { std::ofstream(FDossier + "/config/registre.json") << "{ pas du json"; }
  TRegistre r(rrUtilisateur);
  EXPECT_FALSE(r.OuvrirCleLectureSeule("A"));
  // Opening for creation would end in a write over the damaged content, so it throws where the
  // read-only opening returned false.
  EXPECT_THROW(r.OuvrirCle("A", true), ERegistre);
  std::ifstream f(FDossier + "/config/registre.json");
  std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contenu, "{ pas du json");
}

TEST_F(Registre, AValueWithoutItsDataIsRefusedAndTheRestStaysReadable) {
  // Written by hand: "Sans" has a type but no data, "Vide" is not even an object.
  std::filesystem::create_directories(FDossier + "/config");
  {
    std::ofstream(FDossier + "/config/registre.json")
        << R"({"valeurs": {}, "cles": {"A": {"valeurs": {"Sans": {"type": "entier"},
                                                        "Chaine": {"type": "chaine"},
                                                        "Blob": {"type": "binaire"},
                                                        "Vide": 3,
                                                        "Bonne": {"type": "entier", "donnee": 7}},
                                             "cles": {}}}})";
  }
  TRegistre r(rrUtilisateur);
  ASSERT_TRUE(r.OuvrirCleLectureSeule("A"));
  int64_t n = 0;
  // The Try form returns false for the same value that makes LireEntier throw.
  EXPECT_FALSE(r.TryLireEntier("Sans", n));
  EXPECT_THROW(r.LireEntier("Sans"), ERegistre);
  EXPECT_THROW(r.LireChaine("Chaine"), ERegistre);
  EXPECT_THROW(r.LireBinaire("Blob"), ERegistre);
  EXPECT_EQ(r.TypeValeur("Vide"), tvrAucune);
  // Damaged neighbours do not make the key or its sound values unreadable.
  EXPECT_EQ(r.LireEntier("Bonne"), 7);

  // Cut short: a clear error, and the file is left as it was.
  { std::ofstream(FDossier + "/config/registre.json") << R"({"valeurs": {}, "cles": {"A": {"valeurs": {"Bonne": {"ty)"; }
  // r opened the key while the file was whole, so this error shows that a read goes back to the
  // file.
  EXPECT_THROW(r.LireEntier("Bonne"), ERegistre);
}

TEST_F(Registre, AHiveNestedTooDeepIsRefusedNotWrittenBack) {
  std::filesystem::create_directories(FDossier + "/config");
  // The brackets balance and the text is well-formed JSON, so depth alone is the reason for
  // refusal. A recursive reader could exhaust its stack on 100000 levels.
  const std::string profond = R"({"valeurs": {"x": )" + std::string(100000, '[') + std::string(100000, ']') + "}}";
  { std::ofstream(FDossier + "/config/registre.json") << profond; }
  TRegistre r(rrUtilisateur);
  EXPECT_THROW(r.OuvrirCle("A", true), ERegistre);
  std::ifstream f(FDossier + "/config/registre.json");
  std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contenu, profond);
}

}  // namespace
