#pragma once
// The program installed in a folder of its own, as the shipped-program tests start it: with its
// distribution file, its language module (or not) and a home of its own; its output kept.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ChangementDeLangue.h"
#include "platform/registry/Registre.h"
#include "platform/rtl/ModulesRessources.h"

namespace copie_installee {

namespace fs = std::filesystem;

inline const fs::path KConstruction = fs::path(SOLVARD_PROGRAMME).parent_path();

inline std::string Lire(const fs::path& AFichier) {
  std::ifstream f(AFichier, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The number the shipped module gives a key.
inline std::string NumeroCle(const std::string& ACle) {
  const std::string module = Lire(KConstruction / "Solvard.fr.langue");
  const std::string marque = "\" cle=\"" + ACle + "\"";
  const size_t fin = module.find(marque);
  if (fin == std::string::npos) return {};
  const size_t debut = module.rfind('"', fin - 1);
  return module.substr(debut + 1, fin - debut - 1);
}

// The program installed in a folder of its own, with its distribution file and a home of its own.
class TCopieInstallee {
 public:
  explicit TCopieInstallee(bool AAvecModule) {
    char modele[] = "/tmp/programme-langues-XXXXXX";
    FDossier = mkdtemp(modele);
    fs::create_directories(FDossier + "/bin");
    fs::copy_file(SOLVARD_PROGRAMME, Programme());
    std::ofstream(FDossier + "/bin/solvard.distrib") << "PAYSDISTRIBUTION=FRANCE\n";
    if (AAvecModule) {
      fs::copy_file(KConstruction / "Solvard.fr.langue", FDossier + "/bin/Solvard.fr.langue");
      fs::copy_file(KConstruction / "solvard.lng", FDossier + "/bin/solvard.lng");
    }
  }
  ~TCopieInstallee() {
    TRegistre::DefinirFichiersRuches({}, {});
    std::error_code ignore;
    fs::remove_all(FDossier, ignore);
  }
  TCopieInstallee(const TCopieInstallee&) = delete;
  TCopieInstallee& operator=(const TCopieInstallee&) = delete;

  std::string Programme() const { return FDossier + "/bin/solvard"; }
  std::string Sortie() const { return Lire(FDossier + "/sortie.txt"); }

  // A second module: French as shipped and English texts of some keys; its bytes.
  static std::vector<uint8_t> ModuleAnglais(const std::vector<std::pair<std::string, std::string>>& ATextes) {
    std::string chaines = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chaines>\n";
    for (const auto& [cle, texte] : ATextes) chaines += "<chaine cle=\"" + cle + "\">" + texte + "</chaine>\n";
    chaines += "</chaines>\n";
    const std::string francais = Lire(KConstruction / "Solvard.fr.langue");
    std::vector<TRessourceLangue> ressources;
    HMODULE h = ChargerModuleDonneesOctets(francais);
    auto octets = h ? LireRessource(h, "RCDATA", "CHAINES", 1036) : std::nullopt;
    if (h) LibererModule(h);
    if (octets) ressources.push_back({"RCDATA", "CHAINES", 1036, *octets});
    ressources.push_back({"RCDATA", "CHAINES", 2057, std::vector<uint8_t>(chaines.begin(), chaines.end())});
    return ComposerModuleLangue("1.0.0.0", ressources);
  }
  // The language configuration naming the second module, Solvard.deux.langue, brought up to date
  // from ACheminMiseAJour when one is given.
  void ConfigurerModuleDeux(const std::string& ACheminMiseAJour = {}) {
    std::ofstream(FDossier + "/bin/solvard.lng") << "[Configuration]\nCheminMiseAJour=" << ACheminMiseAJour
                                                 << "\n\n[Module_DEUX]\nFichier=Solvard.deux.langue\nLangues=1036,2057\nLangueParDefaut=1036\n";
  }
  std::string ModuleDeux() const { return FDossier + "/bin/Solvard.deux.langue"; }
  // The second module beside the program.
  void AjouterModuleAnglais(const std::vector<std::pair<std::string, std::string>>& ATextes) {
    auto module = ModuleAnglais(ATextes);
    std::ofstream(ModuleDeux(), std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    ConfigurerModuleDeux();
  }
  // The choice the language window stores for this copy, in the user's hive of the program's home.
  void ChoisirLangue(uint16_t ALangue) {
    TRegistre::DefinirFichiersRuches(FDossier + "/etc/registre.json", FDossier + "/config/solvard/registre.json");
    EnregistrerLangue(false, Programme(), ALangue);
    TRegistre::DefinirFichiersRuches({}, {});
  }

  // Starts the program (output to sortie.txt) on AAffichage, or without any display.
  pid_t Lancer(const std::string& AAffichage, std::vector<std::string> AArguments = {},
               const std::vector<std::string>& AEnvironnement = {}) {
    std::vector<std::string> env{"HOME=" + FDossier, "XDG_DATA_HOME=" + FDossier + "/donnees",
                                 "XDG_CONFIG_HOME=" + FDossier + "/config", "XDG_STATE_HOME=" + FDossier + "/etat",
                                 "NO_AT_BRIDGE=1", "LANG=fr_FR.UTF-8", "PATH=/usr/bin:/bin",
                                 "no_proxy=127.0.0.1,localhost", "NO_PROXY=127.0.0.1,localhost"};
    if (!AAffichage.empty()) env.push_back("DISPLAY=" + AAffichage);
    env.insert(env.end(), AEnvironnement.begin(), AEnvironnement.end());
    for (const char* v : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* x = std::getenv(v)) env.push_back(std::string(v) + "=" + x);
    std::vector<std::string> args{Programme()};
    args.insert(args.end(), AArguments.begin(), AArguments.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string sortie = FDossier + "/sortie.txt";
    posix_spawn_file_actions_addopen(&actions, 1, sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  // Runs it to its end without a display: what it said.
  std::string ExecuterSansAffichage(std::vector<std::string> AArguments = {}) {
    const pid_t pid = Lancer({}, std::move(AArguments));
    int statut = 0;
    if (pid > 0) waitpid(pid, &statut, 0);
    return Sortie();
  }
  // Waits (a minute at most) until the program said ATexte.
  bool AttendreSortie(const std::string& ATexte) const {
    for (int i = 0; i < 600; ++i) {
      if (Sortie().find(ATexte) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  std::string FDossier;
};

inline void Arreter(pid_t APid) {
  if (APid <= 0) return;
  kill(APid, SIGKILL);
  int statut = 0;
  waitpid(APid, &statut, 0);
}

}  // namespace copie_installee
