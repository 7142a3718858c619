// The installed launcher started as the first GTK program of a fresh X server (Xvfb): its window
// comes without the GL driver in the process (GDK would otherwise load it to choose its visuals,
// Mesa's software driver bringing LLVM), so its resident memory at start stays that of its own work.
// Skipped, saying why, when no X server can start or xdotool is missing.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "xvfb/ServeurX.h"

namespace fs = std::filesystem;

namespace {

// The program beside its distribution file, with a home of its own.
class TArbreInstalle {
 public:
  TArbreInstalle() {
    char modele[] = "/tmp/demarrage-sans-gl-XXXXXX";
    FDossier = mkdtemp(modele);
    fs::copy_file(SOLVARD_PROGRAMME, FDossier + "/solvard");
    // Its language module, without which it stops at the installation message.
    const fs::path construction = fs::path(SOLVARD_PROGRAMME).parent_path();
    for (const char* f : {"Solvard.fr.langue", "solvard.lng"}) fs::copy_file(construction / f, FDossier + "/" + f);
    std::ofstream(FDossier + "/solvard.distrib") << "PAYSDISTRIBUTION=FRANCE\n";
  }
  ~TArbreInstalle() {
    std::error_code ignore;
    fs::remove_all(FDossier, ignore);
  }
  TArbreInstalle(const TArbreInstalle&) = delete;
  TArbreInstalle& operator=(const TArbreInstalle&) = delete;
  // The command that starts it on AAffichage.
  std::vector<std::string> Commande(const std::string& AAffichage) const {
    return {"env", "DISPLAY=" + AAffichage, "HOME=" + FDossier, "XDG_DATA_HOME=" + FDossier + "/donnees",
            "XDG_CONFIG_HOME=" + FDossier + "/config", FDossier + "/solvard"};
  }

 private:
  std::string FDossier;
};

int Attendre(pid_t APid) {
  int statut = 0;
  waitpid(APid, &statut, 0);
  return statut;
}

std::vector<std::string> BibliothequesGl(pid_t APid) {
  std::ifstream f("/proc/" + std::to_string(APid) + "/maps");
  std::vector<std::string> trouvees;
  std::string ligne;
  while (std::getline(f, ligne))
    for (const char* nom : {"/dri/", "libGLX_mesa", "libLLVM"})
      if (ligne.find(nom) != std::string::npos) trouvees.push_back(ligne.substr(ligne.find('/')));
  return trouvees;
}

TEST(DemarrageLanceur, TheFirstWindowOfAFreshDisplayComesWithoutTheGlDriver) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  TArbreInstalle arbre;
  const pid_t pid = LancerProgramme(arbre.Commande(x.Affichage()));
  ASSERT_GT(pid, 0);
  const pid_t xdo = LancerProgramme({"env", "DISPLAY=" + x.Affichage(), "timeout", "120", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                     std::to_string(pid)});
  const int statut = xdo > 0 ? Attendre(xdo) : -1;
  std::vector<std::string> gl;
  if (statut == 0) gl = BibliothequesGl(pid);
  kill(pid, SIGTERM);
  const int fin = Attendre(pid);
  if (xdo <= 0 || (WIFEXITED(statut) && WEXITSTATUS(statut) == 127)) GTEST_SKIP() << "xdotool is missing";
  ASSERT_EQ(statut, 0) << "the launcher's window did not show";
  EXPECT_TRUE(gl.empty()) << "mapped: " << gl.front();
  EXPECT_TRUE(WIFEXITED(fin) && WEXITSTATUS(fin) == 0) << "the launcher did not end cleanly on the stop request";
}

}  // namespace
