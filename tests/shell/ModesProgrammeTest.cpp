#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "VerificationsTest.h"
#include "core/ImplInformationApplication.h"
#include "core/LigneDeCommande.h"
#include "core/Version.h"
#include "shell/ApplicationInstallation.h"
#include "shell/CreerApplication.h"
#include "shell/InformationApplicationLanceur.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "core/XMLUtils.h"

namespace fs = std::filesystem;

namespace {

struct TCasMode {
  const char* Nom;
  const char* Mot;
  TModeProgramme Mode;
};

class ModesProgramme : public ::testing::TestWithParam<TCasMode> {};

TEST_P(ModesProgramme, TheFirstWordChoosesTheMode) { EXPECT_EQ(ModeDepuisPremierMot(GetParam().Mot), GetParam().Mode); }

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

class Installation : public ::testing::Test {
 protected:
  Installation() {
    char modele[] = "/tmp/installation-XXXXXX";
    Dossier = mkdtemp(modele);
    Emplacements = {Dossier + "/donnees/Tremalin", Dossier + "/applications", Dossier + "/icones", Dossier + "/journal",
                    Dossier + "/config"};
    Info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
  }
  ~Installation() override {
    TLigneDeCommande::DefinirArguments({});
    fs::remove_all(Dossier);
  }
  int Executer(std::vector<std::string> AArguments) {
    AArguments.insert(AArguments.begin(), Dossier + "/bin/solvard");
    TLigneDeCommande::DefinirArguments(AArguments);
    CodeSortieProcessus() = 0;
    TApplicationInstallationSolvard app(Info, Dossier + "/bin/solvard", Emplacements);
    app.Execute();
    return CodeSortieProcessus();
  }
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
  const std::string crc = regle.substr(regle.find('(') + 1, regle.size() - regle.find('(') - 2);
  EXPECT_EQ(Fichiers(), (std::vector<std::string>{"applications/solvard-" + crc + ".desktop", "config/config.xcfg",
                                                  "donnees/Tremalin/install.txt", "icones/scalable/apps/solvard.svg",
                                                  "journal/solvard 2026.source"}));
  std::ifstream entree(Dossier + "/applications/solvard-" + crc + ".desktop");
  std::string texte((std::istreambuf_iterator<char>(entree)), std::istreambuf_iterator<char>());
  EXPECT_NE(texte.find("Exec=\"" + Dossier + "/bin/solvard\"\n"), std::string::npos) << texte;
  EXPECT_NE(texte.find("Name=Solvard Dravelle\n"), std::string::npos);
  ASSERT_EQ(Executer({"install"}), 0);  // twice: the same files
  ASSERT_EQ(Executer({"uninstall"}), 0);
  EXPECT_EQ(Fichiers(), (std::vector<std::string>{"config/config.xcfg", "donnees/Tremalin/install.txt"}));
}

TEST_F(Installation, TheRecordGoesIntoTheSettingsFileAndReplacesTheOldOne) {
  fs::create_directories(Dossier + "/config");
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
  config = IPtr<TPersistanceParametresApplicatif>(Creer<TPersistanceParametresApplicatif>(Dossier + "/config/config.xcfg", "1"));
  ASSERT_TRUE(config->AtteindreNoeud("INSTALLATION", section, version));
  EXPECT_EQ(TXMLUtils::ValeurAttribut(section, "CheminCompletExe"), "");
}

// Fault mended: a line break in the program's path reached the desktop entry as a line of its own.
TEST_F(Installation, AControlCharacterInTheProgramsPathWritesNothing) {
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
  EXPECT_EQ(Executer({"install", "-lang", "abc"}), 64);
  EXPECT_TRUE(Fichiers().empty());  // nothing written
  fs::create_directories(Dossier + "/donnees");
  std::ofstream(Dossier + "/donnees/Tremalin") << "un fichier";  // the data folder cannot be made
  EXPECT_EQ(Executer({"install"}), 70);
  EXPECT_FALSE(fs::exists(Dossier + "/applications"));  // the installation stopped there
  fs::remove(Dossier + "/donnees/Tremalin");
  EXPECT_EQ(Executer({"install", "-service"}), 70);
  EXPECT_EQ(Executer({"uninstall"}), 0);
  EXPECT_EQ(Executer({"uninstall"}), 0);  // nothing left to remove
}

TEST_F(Installation, ServerInstallationWritesNoMarker) {
  ASSERT_EQ(Executer({"install", "-serveur"}), 0);
  EXPECT_FALSE(fs::exists(Dossier + "/donnees/Tremalin/install.txt"));
}

TEST(ReglePareFeu, TwoFoldersGiveTwoNames) {
  EXPECT_NE(TApplicationInstallation::NomRegleParefeu("/opt/a/solvard", GAT_Monoposte),
            TApplicationInstallation::NomRegleParefeu("/opt/b/solvard", GAT_Monoposte));
  EXPECT_EQ(TApplicationInstallation::NomRegleParefeu("/opt/a/solvard", GAT_ServeurHttp), "solvard (http.sys)");
}

}  // namespace
