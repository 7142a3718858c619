// The installed launcher's cold start to its first painted window on a real X server (Xvfb), and
// its resident memory then, against `zenity --entry` on the same display (goals: ratios <= 1). The
// resident memory is also read at each program's first start on a display of its own ("froid").
// Skipped without Xvfb, xdotool or zenity.

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "xvfb/ServeurX.h"

namespace {

int Attendre(pid_t APid) {
  int statut = 0;
  waitpid(APid, &statut, 0);
  return statut;
}

std::string AffichageX() {
  static TServeurX* serveur = new TServeurX();  // stopped at exit
  static bool arret = (std::atexit([] { delete serveur; }), true);
  (void)arret;
  return serveur->Affichage();
}

// The installed tree in a temporary folder: the program beside its distribution file.
std::string GDossier;

std::string Installer() {
  static std::string programme = [] {
    char modele[] = "/tmp/lanceur-bench-XXXXXX";
    GDossier = mkdtemp(modele);
    const std::string& dossier = GDossier;
    std::filesystem::copy_file(SOLVARD_PROGRAMME, dossier + "/solvard");
    std::ofstream(dossier + "/solvard.distrib") << "PAYSDISTRIBUTION=FRANCE\n";
    setenv("HOME", dossier.c_str(), 1);
    setenv("XDG_DATA_HOME", (dossier + "/donnees").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dossier + "/config").c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(GDossier); });
    return dossier + "/solvard";
  }();
  return programme;
}

long MemoireResidenteKo(pid_t APid) {
  std::ifstream f("/proc/" + std::to_string(APid) + "/status");
  std::string ligne;
  while (std::getline(f, ligne))
    if (ligne.rfind("VmRSS:", 0) == 0) return std::strtol(ligne.c_str() + 6, nullptr, 10);
  return -1;
}

struct TMesure {
  double Ms = -1;
  long Ko = -1;
};

// From the spawn to the window shown, then the resident memory.
TMesure Demarrage(const std::vector<std::string>& AProgramme, const std::string& ATitre) {
  TMesure m;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = LancerProgramme(AProgramme);
  if (pid <= 0) return m;
  const pid_t xdo = LancerProgramme({"xdotool", "search", "--sync", "--onlyvisible", "--name", ATitre});
  Attendre(xdo);
  m.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  m.Ko = MemoireResidenteKo(pid);
  kill(pid, SIGTERM);
  Attendre(pid);
  return m;
}

const std::vector<std::string> KZenity = {"zenity", "--entry", "--title=Zenity demarrage", "--text=Bonjour"};

// The first GTK program of a display pays for what GDK then leaves on the root window for the
// others (its OpenGL visual choice): each program started once on a display of its own.
TMesure DemarrageSurAffichageNeuf(const std::vector<std::string>& AProgramme, const std::string& ATitre) {
  TServeurX serveur;
  if (serveur.Affichage().empty()) return {};
  const std::string ancien = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setenv("DISPLAY", serveur.Affichage().c_str(), 1);
  const TMesure m = Demarrage(AProgramme, ATitre);
  setenv("DISPLAY", ancien.c_str(), 1);
  return m;
}

void BM_DemarrageLanceurContreZenity(benchmark::State& state) {
  const std::string affichage = AffichageX();
  if (affichage.empty()) {
    state.SkipWithError("no X server could start");
    return;
  }
  setenv("DISPLAY", affichage.c_str(), 1);
  const std::string programme = Installer();
  const TMesure froid = DemarrageSurAffichageNeuf({programme}, "Solvard Dravelle");
  const TMesure froidZenity = DemarrageSurAffichageNeuf(KZenity, "Zenity demarrage");
  // The shared display as a desktop session has it: each program once before the measures, so that
  // both meet the same display state and file caches whichever ran first.
  if (Demarrage({programme}, "Solvard Dravelle").Ms < 0 || Demarrage(KZenity, "Zenity demarrage").Ms < 0) {
    state.SkipWithError("a program could not start");
    return;
  }
  double nous = 0, zenity = 0;
  long koNous = 0, koZenity = 0;
  for (auto _ : state) {
    const TMesure a = Demarrage({programme}, "Solvard Dravelle");
    const TMesure b = Demarrage(KZenity, "Zenity demarrage");
    if (a.Ms < 0 || b.Ms < 0) {
      state.SkipWithError("a program could not start");
      return;
    }
    nous += a.Ms;
    zenity += b.Ms;
    koNous = std::max(koNous, a.Ko);
    koZenity = std::max(koZenity, b.Ko);
    state.SetIterationTime(a.Ms / 1000);
  }
  state.counters["zenity_ms"] = zenity / static_cast<double>(state.iterations());
  state.counters["ratio"] = nous / zenity;
  state.counters["rss_ko"] = static_cast<double>(koNous);
  state.counters["rss_zenity_ko"] = static_cast<double>(koZenity);
  state.counters["ratio_rss"] = koZenity > 0 ? static_cast<double>(koNous) / static_cast<double>(koZenity) : 0;
  state.counters["rss_froid_ko"] = static_cast<double>(froid.Ko);
  state.counters["rss_froid_zenity_ko"] = static_cast<double>(froidZenity.Ko);
  state.counters["ratio_rss_froid"] = froidZenity.Ko > 0 ? static_cast<double>(froid.Ko) / static_cast<double>(froidZenity.Ko) : 0;
}
BENCHMARK(BM_DemarrageLanceurContreZenity)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

