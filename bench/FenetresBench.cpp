// The window layer's costs, as ratios against a peer in the same run:
//  - cold start to the first painted frame of a form with 50 drawn controls on a real X server
//    (Xvfb), against `zenity --info` on the same display (goal: ratio <= 1);
//  - repaint of a double-buffered host holding 1000 drawn controls (time per frame), and the ratio
//    of a host with ten times as many controls shown through the same window (goal: about 1 —
//    a paint costs only what is visible).
// Run with --benchmark_filter=... as usual; the start-up benchmark is skipped without Xvfb,
// xdotool or zenity. This program also serves as the measured form (--forme-essai).

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/VrDoubleBufferedCtrl.h"
#include "platform/thread/Horloge.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "platform/ws/SystemeFenetresVirtuel.h"
#include "xvfb/ServeurX.h"

namespace {

int Attendre(pid_t APid) {
  int statut = 0;
  waitpid(APid, &statut, 0);
  return statut;
}

// A host of drawn buttons in a grid of AColonnes x ALignes cells of 40 x 20 pixels.
class THoteGrille : public TVrDoubleBufferedCtrl {
 public:
  THoteGrille(TComponent* AOwner, int AColonnes, int ALignes) : TVrDoubleBufferedCtrl(AOwner), FColonnes(AColonnes) {
    SetColor(clWhite);
    for (int i = 0; i < AColonnes * ALignes; ++i) {
      auto* b = TDrawControl::Creer<TDrawButton>(this, &CanvasDessin(), &CanvasFenetre(), false);
      b->FixerCaption(std::to_string(i));
      AjouterControle(b);
    }
    SetBounds(0, 0, AColonnes * 40, ALignes * 20);
  }
  void DessinerTampon(int, int) override {
    int i = 0;
    for (TDrawControl* c : Controles()) {
      c->FixerBornesVisible((i % FColonnes) * 40, (i / FColonnes) * 20, 38, 18);
      ++i;
    }
  }

 private:
  int FColonnes;
};

int FormeEssai() {
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard demarrage");
  f->SetBounds(20, 20, 400, 200);
  auto* h = new THoteGrille(f, 10, 5);
  h->SetParent(f);
  f->Show();
  Application().Run();
  LibererApplication();
  return 0;
}

// Xvfb on a display of its own for the whole run.
std::string AffichageX() {
  static TServeurX* serveur = new TServeurX();  // stopped at exit
  static bool arret = (std::atexit([] { delete serveur; }), true);
  (void)arret;
  return serveur->Affichage();
}

// Milliseconds from the spawn of a program to its window being shown.
double Demarrage(const std::vector<std::string>& AProgramme, const std::string& ATitre) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = LancerProgramme(AProgramme);
  if (pid <= 0) return -1;
  const pid_t xdo = LancerProgramme({"xdotool", "search", "--sync", "--onlyvisible", "--name", ATitre});
  Attendre(xdo);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGTERM);
  Attendre(pid);
  return ms;
}

std::string GProgramme;

void BM_DemarrageFormeContreZenity(benchmark::State& state) {
  const std::string affichage = AffichageX();
  if (affichage.empty()) {
    state.SkipWithError("no X server could start");
    return;
  }
  setenv("DISPLAY", affichage.c_str(), 1);
  double nous = 0, zenity = 0;
  for (auto _ : state) {
    const double a = Demarrage({GProgramme, "--forme-essai"}, "Solvard demarrage");
    const double b = Demarrage({"zenity", "--info", "--title=Zenity demarrage", "--text=Bonjour"}, "Zenity demarrage");
    if (a < 0 || b < 0) {
      state.SkipWithError("a program could not start");
      return;
    }
    nous += a;
    zenity += b;
    state.SetIterationTime(a / 1000);
  }
  state.counters["zenity_ms"] = zenity / static_cast<double>(state.iterations());
  state.counters["ratio"] = nous / zenity;
}
BENCHMARK(BM_DemarrageFormeContreZenity)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Time per repaint of a host of 100 rows of 10 x AEchelle drawn buttons shown in a 400 x 500 window.
double TempsRepeinte(benchmark::State* AState, int AEchelle, int ARepetitions) {
  THorlogeVirtuelle horloge;
  THorlogeInstallee installee(horloge);
  TSystemeFenetresVirtuel s({1280, 1024});
  TForm* f = Application().CreateForm<TForm>();
  f->SetBounds(0, 0, 400, 500);
  auto* h = new THoteGrille(f, 10 * AEchelle, 100);
  h->SetParent(f);
  f->Show();
  TPiloteVirtuel(s).JusquAuRepos();
  const auto t0 = std::chrono::steady_clock::now();
  int n = 0;
  if (AState) {
    for (auto _ : *AState) {
      h->Repaint();
      ++n;
    }
  } else {
    for (; n < ARepetitions; ++n) h->Repaint();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  LibererApplication();
  return ms / std::max(1, n);
}

void BM_RepeinteHoteMilleControles(benchmark::State& state) {
  const double base = TempsRepeinte(&state, 1, 0);
  const double grand = TempsRepeinte(nullptr, 10, 20);
  state.counters["ms_par_image"] = base;
  state.counters["ratio_hote_10x"] = grand / base;
}
BENCHMARK(BM_RepeinteHoteMilleControles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--forme-essai") == 0) return FormeEssai();
  GProgramme = "/proc/self/exe";
  char chemin[4096];
  const ssize_t n = readlink("/proc/self/exe", chemin, sizeof chemin - 1);
  if (n > 0) GProgramme.assign(chemin, static_cast<size_t>(n));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
