// Statistics of one column (minimum, maximum, sum, average and count as typed cells) over 10^5 and
// 10^6 number lines, in the same run: the time per line must not grow with the column (ratio of the
// per-line times near 1.0, "ratio_par_ligne_1e6_sur_1e5"). The table is filled outside the timing;
// its filling time per line is given too ("remplissage_*").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include "list/StatistiquesListe.h"

namespace {
using THorlogeReelle = std::chrono::steady_clock;
double Secondes(THorlogeReelle::duration D) { return std::chrono::duration<double>(D).count(); }

// Seconds per line to fill the table, and to compute the statistics of its column (best of AEssais).
void Mesurer(int ALignes, int AEssais, double& ARemplissage, double& ACalcul) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> valeur(-1e6, 1e6);
  TXiStatsData stats;
  TypeInfosCell c;
  const auto t0 = THorlogeReelle::now();
  for (int i = 0; i < ALignes; ++i) {
    c.CreateNombre(i % 17 == 0 ? std::nan("") : valeur(gen), 2, azDefaut, false);
    c.FCellPos = {1 + i % 3, i};
    c.Level = i % 2;
    (void)stats.AjouterCellule(c);
  }
  ARemplissage = Secondes(THorlogeReelle::now() - t0) / ALignes;
  ACalcul = 1e9;
  for (int e = 0; e < AEssais; ++e) {
    TFuncResult r;
    const auto t = THorlogeReelle::now();
    benchmark::DoNotOptimize(CalculerStatsColonne(stats, dwNombre, 2, -1, r));
    ACalcul = std::min(ACalcul, Secondes(THorlogeReelle::now() - t) / ALignes);
  }
}

void BM_StatistiquesColonne1e6ContreColonne1e5(benchmark::State& AEtat) {
  double remplissage[2] = {0, 0}, calcul[2] = {0, 0};
  for (auto _ : AEtat) {
    Mesurer(100000, 5, remplissage[0], calcul[0]);
    Mesurer(1000000, 3, remplissage[1], calcul[1]);
  }
  AEtat.counters["calcul_par_ligne_ns_1e5"] = calcul[0] * 1e9;
  AEtat.counters["calcul_par_ligne_ns_1e6"] = calcul[1] * 1e9;
  AEtat.counters["remplissage_par_ligne_ns_1e5"] = remplissage[0] * 1e9;
  AEtat.counters["remplissage_par_ligne_ns_1e6"] = remplissage[1] * 1e9;
  AEtat.counters["ratio_par_ligne_1e6_sur_1e5"] = calcul[1] / calcul[0];
}
BENCHMARK(BM_StatistiquesColonne1e6ContreColonne1e5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
