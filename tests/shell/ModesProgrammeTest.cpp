/*
 * Checks how the first command-line word picks the program's mode, what an install or uninstall
 * run leaves on disk and returns, and how an application's steps run when one of them fails. The
 * install tests run the real installer against a temporary folder, then compare the files found
 * there and the exit code. They share process-wide state, namely the command-line arguments, the
 * exit code and, in the language test, the registry files, so each run sets what it needs first.
 * The failure tests use an application that throws at a chosen step and writes a journal, whose
 * order is the thing checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <filesystem>
#include <fstream>

#include "VerificationsTest.h"
#include "core/ChangementDeLangue.h"
#include "core/ImplInformationApplication.h"
#include "core/LigneDeCommande.h"
#include "core/Version.h"
#include "shell/ApplicationInstallation.h"
#include "shell/CreerApplication.h"
#include "shell/InformationApplicationLanceur.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "core/XMLUtils.h"
#include "platform/registry/Registre.h"

namespace fs = std::filesystem;

namespace {

struct TCasMode {
  const char* Nom;
  const char* Mot;
  TModeProgramme Mode;
};

class ModesProgramme : public ::testing::TestWithParam<TCasMode> {};

TEST_P(ModesProgramme, TheFirstWordChoosesTheMode) { EXPECT_EQ(ModeDepuisPremierMot(GetParam().Mot), GetParam().Mode); }

// The install and uninstall words match in any case but only as whole words: "INSTALL" installs,
// "installer" opens the launcher. The other two words match only in capitals. An empty or unknown
// word falls back to the launcher.
INSTANTIATE_TEST_SUITE_P(
    Mots, ModesProgramme,
    ::testing::Values(TCasMode{"Nothing", "", TModeProgramme::Lanceur}, TCasMode{"Install", "install", TModeProgramme::Installation},
                      TCasMode{"UninstallMixedCase", "UnInstall", TModeProgramme::Installation},
                      TCasMode{"InstallCapitals", "INSTALL", TModeProgramme::Installation},
                      TCasMode{"LongerWord", "installer", TModeProgramme::Lanceur},
                      TCasMode{"Administration", "CONFIG_ADMIN_WINDOWS", TModeProgramme::AdministrationWindows},
                      TCasMode{"AdministrationLowerCase", "config_admin_windows", TModeProgramme::Lanceur},
                      TCasMode{"Siblings", "FERMETUREAPPSOEURS", TModeProgramme::FermetureApplicationsSoeurs},
                      TCasMode{"SiblingsMixedCase", "FermetureAppSoeurs", TModeProgramme::Lanceur},
                      TCasMode{"Other", "-env", TModeProgramme::Lanceur}),
    testsolvard::NomDuCas());

// Gives each test its own temporary folder and points every place the installer writes to inside
// it, so nothing reaches the real desktop or settings.
class Installation : public ::testing::Test {
 protected:
  Installation() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char modele[] = "/tmp/installation-XXXXXX";
    Dossier = mkdtemp(modele);
    Emplacements = {Dossier + "/donnees/Tremalin", Dossier + "/applications", Dossier + "/icones", Dossier + "/journal",
                    Dossier + "/config"};
    Info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
  }
  ~Installation() override {
    // The arguments outlive the fixture, so they are emptied for the tests that follow in the same
    // process.
    TLigneDeCommande::DefinirArguments({});
    fs::remove_all(Dossier);
  }
  // Runs one install or uninstall as the program would: the path goes in as argument 0, so
  // AArguments starts at the first word. Returns the exit code the run left.
  int Executer(std::vector<std::string> AArguments) {
    AArguments.insert(AArguments.begin(), Dossier + "/bin/solvard");
    TLigneDeCommande::DefinirArguments(AArguments);
    // The code is shared by the whole process; without this reset a failure from an earlier run
    // would be read as this run's result.
    CodeSortieProcessus() = 0;
    TApplicationInstallationSolvard app(Info, Dossier + "/bin/solvard", Emplacements);
    app.Execute();
    return CodeSortieProcessus();
  }
  // Lists regular files only, relative to the temporary folder, so an empty directory left behind
  // does not show. Sorted because directory iteration has no fixed order, and the expected lists
  // are written in sorted order.
  std::vector<std::string> Fichiers() {
    std::vector<std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(Dossier))
      if (e.is_regular_file()) r.push_back(fs::relative(e.path(), Dossier).string());
    std::sort(r.begin(), r.end());
    return r;
  }
  std::string Dossier;
  TypeEmplacementsInstallation Emplacements;
  IPtr<IInformationApplication> Info;
};

TEST_F(Installation, InstallWritesTheDesktopEntryAndUninstallRemovesIt) {
  ASSERT_EQ(Executer({"install"}), 0);
  const std::string regle = TApplicationInstallation::NomRegleParefeu(Dossier + "/bin/solvard", GAT_Monoposte);
  // Takes what stands between the opening parenthesis and the last character. For a name like
  // "solvard (1A2B)", the parenthesis is at 8 and the size is 14, so 14 - 8 - 2 = 4 characters are
  // taken from position 9.
  const std::string crc = regle.substr(regle.find('(') + 1, regle.size() - regle.find('(') - 2);
  EXPECT_EQ(Fichiers(), (std::vector<std::string>{"applications/solvard-" + crc + ".desktop", "config/config.xcfg",
                                                  "donnees/Tremalin/install.txt", "icones/scalable/apps/solvard.svg",
                                                  "journal/solvard 2026.source"}));
  std::ifstream entree(Dossier + "/applications/solvard-" + crc + ".desktop");
  std::string texte((std::istreambuf_iterator<char>(entree)), std::istreambuf_iterator<char>());
  EXPECT_NE(texte.find("Exec=\"" + Dossier + "/bin/solvard\"\n"), std::string::npos) << texte;
  EXPECT_NE(texte.find("Name=Solvard Dravelle\n"), std::string::npos);
  // The windows' class of the installed copy, by which the desktop groups them under this entry.
  EXPECT_NE(texte.find("StartupWMClass=" + TApplicationTremalin::ClasseFenetresIdentite(Dossier + "/bin/solvard") + "\n"),
            std::string::npos)
      << texte;
  ASSERT_EQ(Executer({"install"}), 0);  // twice: the same files
  ASSERT_EQ(Executer({"uninstall"}), 0);
  // Uninstalling takes away the desktop entry, icon and journal, but the settings file and
  // install.txt stay.
  EXPECT_EQ(Fichiers(), (std::vector<std::string>{"config/config.xcfg", "donnees/Tremalin/install.txt"}));
}

TEST_F(Installation, TheRecordGoesIntoTheSettingsFileAndReplacesTheOldOne) {
  fs::create_directories(Dossier + "/config");
  // An older record naming another program path; the installation must delete this file and keep
  // only its own path in config.xcfg.
  std::ofstream(Dossier + "/config/installation.ini") << "[INSTALLATION]\nCheminCompletExe=/ancien/solvard\n";
  ASSERT_EQ(Executer({"install"}), 0);
  EXPECT_FALSE(fs::exists(Dossier + "/config/installation.ini"));
  auto config = IPtr<TPersistanceParametresApplicatif>(Creer<TPersistanceParametresApplicatif>(Dossier + "/config/config.xcfg", "1"));
  TNoeudXml section;
  int32_t version = 0;
  ASSERT_TRUE(config->AtteindreNoeud("INSTALLATION", section, version));
  EXPECT_EQ(version, 1);
  EXPECT_EQ(TXMLUtils::ValeurAttribut(section, "CheminCompletExe"), Dossier + "/bin/solvard");
  ASSERT_EQ(Executer({"uninstall"}), 0);
  // A new object is made after the uninstall so that the check does not rest on what the first one
  // had loaded.
  config = IPtr<TPersistanceParametresApplicatif>(Creer<TPersistanceParametresApplicatif>(Dossier + "/config/config.xcfg", "1"));
  ASSERT_TRUE(config->AtteindreNoeud("INSTALLATION", section, version));
  // The section itself is still found after an uninstall; only the path in it reads as empty.
  EXPECT_EQ(TXMLUtils::ValeurAttribut(section, "CheminCompletExe"), "");
}

// Fault mended: a line break in the program's path reached the desktop entry as a line of its own.
TEST_F(Installation, AControlCharacterInTheProgramsPathWritesNothing) {
  // Line feed, carriage return and tab are each tried. Executer cannot serve here, since it always
  // uses the plain program path.
  for (const char* nom : {"sol\nExec=/bin/evil", "sol\rvard", "sol\tvard"}) {
    TLigneDeCommande::DefinirArguments({Dossier + "/bin/" + nom, "install"});
    CodeSortieProcessus() = 0;
    TApplicationInstallationSolvard app(Info, Dossier + "/bin/" + nom, Emplacements);
    app.Execute();
    EXPECT_EQ(CodeSortieProcessus(), 70) << nom;
    EXPECT_TRUE(Fichiers().empty()) << nom;
  }
}

TEST_F(Installation, ExitCodes) {
  // A language that is not a number ends with 64, before any file is written.
  EXPECT_EQ(Executer({"install", "-lang", "abc"}), 64);
  EXPECT_TRUE(Fichiers().empty());  // nothing written
  fs::create_directories(Dossier + "/donnees");
  std::ofstream(Dossier + "/donnees/Tremalin") << "un fichier";  // the data folder cannot be made
  EXPECT_EQ(Executer({"install"}), 70);
  EXPECT_FALSE(fs::exists(Dossier + "/applications"));  // the installation stopped there
  // Removes the obstacle, so that the next 70 cannot come from the data folder.
  fs::remove(Dossier + "/donnees/Tremalin");
  EXPECT_EQ(Executer({"install", "-service"}), 70);
  EXPECT_EQ(Executer({"uninstall"}), 0);
  EXPECT_EQ(Executer({"uninstall"}), 0);  // nothing left to remove
}

TEST_F(Installation, ServerInstallationWritesNoMarker) {
  ASSERT_EQ(Executer({"install", "-serveur"}), 0);
  EXPECT_FALSE(fs::exists(Dossier + "/donnees/Tremalin/install.txt"));
}

// The single-user rule name depends on the program's folder, so two copies get separate rules; the
// HTTP server name carries no trace of the path.
TEST(ReglePareFeu, TwoFoldersGiveTwoNames) {
  EXPECT_NE(TApplicationInstallation::NomRegleParefeu("/opt/a/solvard", GAT_Monoposte),
            TApplicationInstallation::NomRegleParefeu("/opt/b/solvard", GAT_Monoposte));
  EXPECT_EQ(TApplicationInstallation::NomRegleParefeu("/opt/a/solvard", GAT_ServeurHttp), "solvard (http.sys)");
}

// An application whose steps fail the way the standard library fails, and which notes what ran.
class TApplicationEchecs : public TApplicationTremalin {
 public:
  // The journal belongs to the test and must outlive this object, because the destructor still
  // writes to it.
  TApplicationEchecs(std::vector<std::string>& AJournal, int AEtapeEnEchec, bool ACrochetLeve)
      : TApplicationTremalin(nullptr, nullptr), FJournal(AJournal), FEtape(AEtapeEnEchec), FCrochetLeve(ACrochetLeve) {}
  ~TApplicationEchecs() override { FJournal.push_back("détruite"); }

 protected:
  // Throws only when AEtape is the chosen step, with a different exception type for each: 1
  // initialise, 2 execute, 3 finish. Step 2 relies on the path not existing, which makes file_size
  // throw.
  void Echouer(int AEtape) {
    if (AEtape != FEtape) return;
    if (AEtape == 1) throw std::bad_alloc();
    if (AEtape == 2) (void)fs::file_size("/chemin/absent/de/ce/test");  // std::filesystem::filesystem_error
    throw std::runtime_error("fin");
  }
  void Initialiser() override {
    FJournal.push_back("initialiser");
    Echouer(1);
  }
  void Executer() override {
    FJournal.push_back("executer");
    Echouer(2);
  }
  void Finaliser() override {
    FJournal.push_back("finaliser");
    Echouer(3);
  }
  void Crochet(const char* AEtape, const std::string& AClasse) {
    // Noted before throwing, so the journal shows the hook ran even when it fails.
    FJournal.push_back(std::string(AEtape) + " " + AClasse);
    if (FCrochetLeve) throw std::logic_error("crochet");
  }
  void TraiterErreurInitialisation(const std::string& AClasse, const std::string&) override { Crochet("erreur initialisation", AClasse); }
  void TraiterErreurExecution(const std::string& AClasse, const std::string&) override { Crochet("erreur execution", AClasse); }
  void TraiterErreurFinalisation(const std::string& AClasse, const std::string&) override { Crochet("erreur finalisation", AClasse); }

 private:
  std::vector<std::string>& FJournal;
  int FEtape;
  bool FCrochetLeve;
};

TEST(ExecutionApplication, AStandardFailureOfAStepGoesToItsHookAndTheFinishStepStillRuns) {
  struct TCas {
    int Etape;
    std::vector<std::string> Attendu;
  };
  // A failed initialisation skips the execute step but not the finish step. The second class name
  // is spelled as libstdc++ spells it, inner namespace included.
  const TCas cas[] = {
      {1, {"initialiser", "erreur initialisation std::bad_alloc", "finaliser", "détruite"}},
      {2, {"initialiser", "executer", "erreur execution std::filesystem::__cxx11::filesystem_error", "finaliser", "détruite"}},
      {3, {"initialiser", "executer", "finaliser", "erreur finalisation std::runtime_error", "détruite"}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Etape);
    std::vector<std::string> journal;
    // The result is 0 even though a step failed, because the hook returned normally.
    EXPECT_EQ(ExecuterApplication(std::make_unique<TApplicationEchecs>(journal, c.Etape, false)), 0);
    EXPECT_EQ(journal, c.Attendu);
  }
}

TEST(ExecutionApplication, AFailureLeavingAHookDestroysTheApplicationAndEndsWith217) {
  std::vector<std::string> journal;
  EXPECT_EQ(ExecuterApplication(std::make_unique<TApplicationEchecs>(journal, 1, true)), CodeSortieExceptionNonTraitee);
  EXPECT_EQ(CodeSortieExceptionNonTraitee, 217);
  // No "finaliser" here: once a hook throws, the finish step is skipped, yet the application is
  // still destroyed.
  EXPECT_EQ(journal, (std::vector<std::string>{"initialiser", "erreur initialisation std::bad_alloc", "détruite"}));
}

}  // namespace

namespace {
TEST_F(Installation, TheInstallersLanguageIsTheStartUpLanguageOfTheInstalledCopy) {
  const std::string programme = Dossier + "/bin/solvard";
  fs::create_directories(Dossier + "/bin");
  std::ofstream(Dossier + "/bin/Solvard.fr.langue") << "";
  std::ofstream(Dossier + "/bin/solvard.lng") << "[Module_FR]\nFichier=Solvard.fr.langue\nLangues=1036,2057\nLangueParDefaut=1036\n";
  // Sends registry reads and writes to files in the temporary folder; set before the first
  // language is stored.
  TRegistre::DefinirFichiersRuches(Dossier + "/etc/registre.json", Dossier + "/utilisateur/registre.json");
  EnregistrerLangue(false, programme, 1036);  // a choice of this user's, which the installation replaces
  ASSERT_EQ(Executer({"install", "-lang", "2057"}), 0);
  uint16_t langue = 0;
  EXPECT_TRUE(LireLangue(true, programme, langue));
  EXPECT_EQ(langue, 2057);
  // The user's own entry must be gone, not just outranked, after the installation.
  EXPECT_FALSE(LireLangue(false, programme, langue));
  {
    // Starts as the installed copy would, with no language argument, so 2057 can only come from
    // what was stored: the .lng file's default is 1036.
    TLigneDeCommande::DefinirArguments({programme});
    TChangementDeLangue demarrage(programme);
    EXPECT_EQ(demarrage.LangueDemarrage(), 2057);
    DefinirLanguesPreferees({});
  }
  ASSERT_EQ(Executer({"uninstall"}), 0);
  EXPECT_FALSE(LireLangue(true, programme, langue));
  // The redirection is process-wide and names files in a folder about to be deleted, so it is
  // undone here.
  TRegistre::DefinirFichiersRuches({}, {});
}
}  // namespace
