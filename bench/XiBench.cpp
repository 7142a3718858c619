// In-memory tables against the standard and Abseil ordered containers, in one run:
// - 10^6 insertions into a table with one unique integer index, std::map and absl::btree_map;
// - the B-tree set alone against absl::btree_set;
// - rank and N-th queries at 10^4 and 10^6 elements, on the set and on a table's rows, together
//   and each alone (their ratio shows the logarithmic cost), and the same pair on GCC's
//   order-statistics tree, a peer that does the same job;
// - 10^5 insertions into a table whose rows were all deleted but the last, against an empty one;
// - the rollback of 10^5 and 2 x 10^5 changes (linear in the changes).

#include <absl/container/btree_map.h>
#include <absl/container/btree_set.h>
#include <benchmark/benchmark.h>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "xi/BTree.h"
#include "xi/XiObj.h"

namespace benchxi {
VR_ENREGISTREMENT(TypeCle, (int32_t, Cle), (int32_t, Valeur));
}
using benchxi::TypeCle;
using namespace xi;

namespace {

std::vector<int32_t> ClesMelangees(int32_t n) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1);
  std::shuffle(v.begin(), v.end(), std::mt19937(42));
  return v;
}

void BM_TableIndexUnique(benchmark::State& state) {
  auto cles = ClesMelangees(int32_t(state.range(0)));
  for (auto _ : state) {
    TXiTable<TypeCle> t;
    (void)t.CreerIndex(true, {"Cle"});
    for (int32_t c : cles) benchmark::DoNotOptimize(t.Ajouter({c, c}));
  }
}
BENCHMARK(BM_TableIndexUnique)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StdMap(benchmark::State& state) {
  auto cles = ClesMelangees(int32_t(state.range(0)));
  for (auto _ : state) {
    std::map<int32_t, TypeCle> m;
    for (int32_t c : cles) benchmark::DoNotOptimize(m.emplace(c, TypeCle{c, c}));
  }
}
BENCHMARK(BM_StdMap)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AbslBtreeMap(benchmark::State& state) {
  auto cles = ClesMelangees(int32_t(state.range(0)));
  for (auto _ : state) {
    absl::btree_map<int32_t, TypeCle> m;
    for (int32_t c : cles) benchmark::DoNotOptimize(m.emplace(c, TypeCle{c, c}));
  }
}
BENCHMARK(BM_AbslBtreeMap)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_BTreeSet(benchmark::State& state) {
  auto cles = ClesMelangees(int32_t(state.range(0)));
  for (auto _ : state) {
    BTreeSet s(32);
    for (int32_t c : cles) benchmark::DoNotOptimize(s.Add(uint32_t(c)));
  }
}
BENCHMARK(BM_BTreeSet)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AbslBtreeSet(benchmark::State& state) {
  auto cles = ClesMelangees(int32_t(state.range(0)));
  for (auto _ : state) {
    absl::btree_set<uint32_t> s;
    for (int32_t c : cles) benchmark::DoNotOptimize(s.insert(uint32_t(c)));
  }
}
BENCHMARK(BM_AbslBtreeSet)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RangEtNieme(benchmark::State& state) {
  int32_t n = int32_t(state.range(0));
  BTreeSet s(32);
  for (int32_t c : ClesMelangees(n)) (void)s.Add(uint32_t(c));
  std::mt19937 rng(7);
  for (auto _ : state) {
    int32_t r = int32_t(rng() % uint32_t(n)) + 1;
    uint32_t v = s.FindNThElement(r);
    benchmark::DoNotOptimize(s.RankOfRef(s.FindNodeRef(v)));
  }
}
BENCHMARK(BM_RangEtNieme)->Arg(10000)->Arg(1000000);

// The same two queries on the order-statistics tree of GCC's policy-based data structures.
void BM_RangEtNiemePbds(benchmark::State& state) {
  using TArbre = __gnu_pbds::tree<uint32_t, __gnu_pbds::null_type, std::less<uint32_t>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
  int32_t n = int32_t(state.range(0));
  TArbre s;
  for (int32_t c : ClesMelangees(n)) s.insert(uint32_t(c));
  std::mt19937 rng(7);
  for (auto _ : state) {
    int32_t r = int32_t(rng() % uint32_t(n)) + 1;
    uint32_t v = *s.find_by_order(size_t(r - 1));
    benchmark::DoNotOptimize(s.order_of_key(v) + 1);
  }
}
BENCHMARK(BM_RangEtNiemePbds)->Arg(10000)->Arg(1000000);

// The n rows of a table inserted in shuffled key order, and its unique index.
TIndexComparaison_* RemplirTable(TXiTable<TypeCle>& t, int32_t n) {
  TIndexComparaison_* index = t.CreerIndex(true, {"Cle"});
  for (int32_t c : ClesMelangees(n)) (void)t.Ajouter({c, c});
  return index;
}

// The same queries on the rows of a table, through its unique index: the article number at one
// random rank and the rank of another random article (from the leaf the index keeps for it).
void BM_RangEtNiemeIndex(benchmark::State& state) {
  int32_t n = int32_t(state.range(0));
  TXiTable<TypeCle> t;
  TIndexComparaison_* index = RemplirTable(t, n);
  std::mt19937 rng(7);
  for (auto _ : state) {
    int32_t r = int32_t(rng() % uint32_t(n)) + 1;
    benchmark::DoNotOptimize(index->NumeroParRang(r));
    benchmark::DoNotOptimize(index->RangDeNumero(rng() % uint32_t(n) + 1));
  }
}
BENCHMARK(BM_RangEtNiemeIndex)->Arg(10000)->Arg(1000000);

// Each query alone, on the same rows.
void BM_NiemeIndex(benchmark::State& state) {
  int32_t n = int32_t(state.range(0));
  TXiTable<TypeCle> t;
  TIndexComparaison_* index = RemplirTable(t, n);
  std::mt19937 rng(7);
  for (auto _ : state) benchmark::DoNotOptimize(index->NumeroParRang(int32_t(rng() % uint32_t(n)) + 1));
}
BENCHMARK(BM_NiemeIndex)->Arg(10000)->Arg(1000000);

void BM_RangIndex(benchmark::State& state) {
  int32_t n = int32_t(state.range(0));
  TXiTable<TypeCle> t;
  TIndexComparaison_* index = RemplirTable(t, n);
  std::mt19937 rng(7);
  for (auto _ : state) benchmark::DoNotOptimize(index->RangDeNumero(rng() % uint32_t(n) + 1));
}
BENCHMARK(BM_RangIndex)->Arg(10000)->Arg(1000000);

// n insertions into a table whose n - 1 first rows were deleted in random order (each takes the
// lowest free number), against n insertions into an empty table. Only the insertions are timed:
// APreparer readies the table with its unique index.
template <class F>
void MesurerRemplissage(benchmark::State& state, F&& APreparer) {
  auto cles = ClesMelangees(int32_t(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    {
      TXiTable<TypeCle> t;
      (void)t.CreerIndex(true, {"Cle"});
      APreparer(t, cles);
      std::vector<int32_t> autres(cles.size());
      for (size_t i = 0; i < cles.size(); ++i) autres[i] = cles[i] + int32_t(cles.size());
      state.ResumeTiming();
      for (int32_t c : autres) benchmark::DoNotOptimize(t.Ajouter({c, c}));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
void BM_RemplissageTableVide(benchmark::State& state) {
  MesurerRemplissage(state, [](TXiTable<TypeCle>&, const std::vector<int32_t>&) {});
}
BENCHMARK(BM_RemplissageTableVide)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RemplissageApresSuppressions(benchmark::State& state) {
  MesurerRemplissage(state, [](TXiTable<TypeCle>& t, const std::vector<int32_t>& cles) {
    for (int32_t c : cles) (void)t.Ajouter({c, c});
    std::vector<uint32_t> numeros(cles.size() - 1);
    std::iota(numeros.begin(), numeros.end(), 1u);
    std::shuffle(numeros.begin(), numeros.end(), std::mt19937(3));
    for (uint32_t n : numeros) (void)t.Supprimer({n});
  });
}
BENCHMARK(BM_RemplissageApresSuppressions)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Annulation(benchmark::State& state) {
  int32_t n = int32_t(state.range(0));
  auto cles = ClesMelangees(n);
  for (auto _ : state) {
    state.PauseTiming();
    TXiTable<TypeCle> t;
    (void)t.CreerIndex(true, {"Cle"});
    t.DebuterTransaction();
    for (int32_t c : cles) (void)t.Ajouter({c, c});
    state.ResumeTiming();
    t.AnnulerTransaction();
  }
}
BENCHMARK(BM_Annulation)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
