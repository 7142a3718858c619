// The shipped program and the update-service stand-in on the service's pipe: the program speaks the
// service's format, each side imports the other's services and calls them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "CopieInstallee.h"
#include "services/ProcessusServiceMaj.h"
#include "xvfb/ServeurX.h"

namespace {

using namespace copie_installee;

// XDG_RUNTIME_DIR of the test process for the time of a test (the pipe's socket lives below it).
class TDossierExecution {
 public:
  explicit TDossierExecution(const std::string& ADossier) : FDossier(ADossier) {
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) FAncien = v;
    fs::create_directories(ADossier);
    ::chmod(ADossier.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", ADossier.c_str(), 1);
  }
  ~TDossierExecution() {
    if (FAncien) ::setenv("XDG_RUNTIME_DIR", FAncien->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
  }
  TDossierExecution(const TDossierExecution&) = delete;
  TDossierExecution& operator=(const TDossierExecution&) = delete;
  std::string Variable() const { return "XDG_RUNTIME_DIR=" + FDossier; }

 private:
  std::string FDossier;
  std::optional<std::string> FAncien;
};

TEST(ProgrammeServiceMaj, TheProgramAndTheServiceImportEachOthersServicesAndCallThem) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  TCopieInstallee copie(true);
  TDossierExecution execution(fs::path(copie.Programme()).parent_path().parent_path().string() + "/execution");
  TProcessusServiceMaj service({"--derniere", "1.0.0.0"});
  ASSERT_TRUE(service.Lance());
  ASSERT_EQ(service.LireLigne(), "pret");
  const pid_t pid = copie.Lancer(x.Affichage(), {}, {execution.Variable()});
  ASSERT_GT(pid, 0);
  // The service read the program's description through the program's own service (a record).
  const std::string connexion = service.AttendreLigne("connexion", 60000);
  // The program asked the service for the latest version through the service's imported proxy.
  const std::string recherche = service.AttendreLigne("ChercherDerniereVersionEx", 60000);
  Arreter(pid);
  EXPECT_EQ(connexion.rfind("connexion SOLVARDKC", 0), 0u) << connexion << "\n" << copie.Sortie();
  EXPECT_NE(connexion.find(" monoposte FR " + std::to_string(pid) + " "), std::string::npos) << connexion;
  EXPECT_EQ(recherche, "ChercherDerniereVersionEx 0") << copie.Sortie();
}

}  // namespace
