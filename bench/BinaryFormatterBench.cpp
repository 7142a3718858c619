// 1M small records (two integers and a short string) written and read back with the binary
// formatter, beside the same records through cereal's binary archive. The comparison benchmark
// reports the ratio of the two processor times (formatter / cereal) as its "ratio" counter.

#include <benchmark/benchmark.h>
#include <time.h>

#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "ipc/BinaryFormatter.h"

namespace {

struct TEnregistrement {
  int32_t Id;
  int32_t Quantite;
  std::string Nom;
  template <class A>
  void serialize(A& AArchive) {
    AArchive(Id, Quantite, Nom);
  }
};

constexpr size_t CNombre = 1000000;

const std::vector<TEnregistrement>& Donnees() {
  static const std::vector<TEnregistrement> d = [] {
    std::vector<TEnregistrement> r(CNombre);
    for (size_t i = 0; i < CNombre; ++i)
      r[i] = {static_cast<int32_t>(i), static_cast<int32_t>(i * 7 % 1000), "article-" + std::to_string(i % 1000)};
    return r;
  }();
  return d;
}

size_t AllerRetourFormateur(const std::vector<TEnregistrement>& ADonnees) {
  TMemoryStream flux;
  {
    TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
    for (const auto& e : ADonnees) {
      f.EcrireEntier(e.Id);
      f.EcrireEntier(e.Quantite);
      f.EcrireChaine(e.Nom);
    }
  }
  flux.SetPosition(0);
  TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
  size_t total = 0;
  for (size_t i = 0; i < ADonnees.size(); ++i) {
    TEnregistrement e;
    e.Id = f.LireEntier();
    e.Quantite = f.LireEntier();
    e.Nom = f.LireChaine();
    total += e.Nom.size() + static_cast<size_t>(e.Id & 1);
  }
  return total;
}

size_t AllerRetourCereal(const std::vector<TEnregistrement>& ADonnees) {
  std::stringstream flux;
  {
    cereal::BinaryOutputArchive a(flux);
    for (const auto& e : ADonnees) a(const_cast<TEnregistrement&>(e));
  }
  cereal::BinaryInputArchive a(flux);
  size_t total = 0;
  for (size_t i = 0; i < ADonnees.size(); ++i) {
    TEnregistrement e;
    a(e);
    total += e.Nom.size() + static_cast<size_t>(e.Id & 1);
  }
  return total;
}

void BM_FormateurBinaire(benchmark::State& AEtat) {
  const auto& d = Donnees();
  for (auto _ : AEtat) benchmark::DoNotOptimize(AllerRetourFormateur(d));
  AEtat.SetItemsProcessed(static_cast<int64_t>(AEtat.iterations() * CNombre));
}
BENCHMARK(BM_FormateurBinaire)->Unit(benchmark::kMillisecond);

void BM_Cereal(benchmark::State& AEtat) {
  const auto& d = Donnees();
  for (auto _ : AEtat) benchmark::DoNotOptimize(AllerRetourCereal(d));
  AEtat.SetItemsProcessed(static_cast<int64_t>(AEtat.iterations() * CNombre));
}
BENCHMARK(BM_Cereal)->Unit(benchmark::kMillisecond);

// This thread's processor time: on a loaded machine the wall time of a round trip mostly says
// how long other processes held the processor.
double SecondesProcesseurThread() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_RapportFormateurSurCereal(benchmark::State& AEtat) {
  const auto& d = Donnees();
  double formateur = 0, cereal = 0;
  for (auto _ : AEtat) {
    const double t0 = SecondesProcesseurThread();
    benchmark::DoNotOptimize(AllerRetourFormateur(d));
    const double t1 = SecondesProcesseurThread();
    benchmark::DoNotOptimize(AllerRetourCereal(d));
    const double t2 = SecondesProcesseurThread();
    formateur += t1 - t0;
    cereal += t2 - t1;
  }
  AEtat.counters["ratio"] = cereal > 0 ? formateur / cereal : 0;
}
BENCHMARK(BM_RapportFormateurSurCereal)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
