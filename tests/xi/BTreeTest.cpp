#include "xi/BTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

#include "xi/AllocateurObjets.h"

using namespace xi;

namespace {

int32_t Decroissant(void*, uint32_t a, uint32_t b) { return a > b ? -1 : (a < b ? 1 : 0); }

void ComparerAuModele(const BTreeSet& s, const std::set<uint32_t>& modele) {
  ASSERT_TRUE(s.Verifier());
  ASSERT_EQ(size_t(s.Len()), modele.size());
  std::vector<uint32_t> attendu(modele.begin(), modele.end());
  ASSERT_EQ(s.GetItems(), attendu);
}

}  // namespace

TEST(AllocateurParBloc, TailleArrondieEtSlotProprietaire) {
  TAllocateurParBloc a(20, 3);
  EXPECT_EQ(a.TailleElement(), 24);
  a.ReserverOwner();
  EXPECT_EQ(a.OffsetOwner(), 24);
  EXPECT_EQ(a.TailleElement(), 32);
}

TEST(AllocateurParBloc, BlocsCroissantsEtRecyclageDernierLibere) {
  TAllocateurParBloc a(8, 3);
  void* e[4];
  for (auto& p : e) p = a.Allouer();
  EXPECT_EQ(a.DernierBloc()->NbElems, 5);
  EXPECT_EQ(a.NbElementsProchaineAlloc(), 8);
  a.Liberer(e[1]);
  a.Liberer(e[2]);
  EXPECT_EQ(a.Allouer(), e[2]);
  EXPECT_EQ(a.NbElemsAlloues(), 3);
  a.Clear();
  EXPECT_EQ(a.NbElementsProchaineAlloc(), 3);
  (void)a.Allouer();
  EXPECT_EQ(a.DernierBloc()->NbElems, 3);
}

TEST(AllocateurParBloc, ElementsSurLaFrontiereDemandee) {
  for (int32_t alignement : {16, 64}) {
    TAllocateurParBloc a(24, 3, alignement);
    a.ReserverOwner();
    EXPECT_EQ(a.OffsetOwner() % alignement, 0);
    EXPECT_EQ(a.TailleElement() % alignement, 0);
    std::vector<void*> e;
    for (int i = 0; i < 40; ++i) {
      e.push_back(a.Allouer());
      EXPECT_EQ(reinterpret_cast<uintptr_t>(e.back()) % uintptr_t(alignement), 0u) << alignement << " " << i;
    }
    for (void* p : e) a.Liberer(p);
  }
  // A block of several megabytes (on a huge page's boundary): every element inside it, usable.
  TAllocateurParBloc grand(64, 1 << 16, 64);
  for (int i = 0; i < (1 << 16); ++i) {
    void* p = grand.Allouer();
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    std::memset(p, 0xA5, 64);
  }
  EXPECT_EQ(grand.DernierBloc()->NbElems, 1 << 16);
  grand.Clear();
  EXPECT_EQ(grand.NbElementsProchaineAlloc(), 1 << 16);
}

TEST(AllocateurRawObjects, DetruireTousVisiteSeulementLesVivants) {
  int detruits = 0;
  TAllocateurRawObjects a(16, 4, [](void*, void* ctx) { ++*static_cast<int*>(ctx); }, &detruits);
  void* o[6];
  for (auto& p : o) p = a.AllouerObjet();
  a.DetruireObjet(o[2]);
  EXPECT_EQ(detruits, 1);
  a.Clear();  // newest block only partly carved: 6 of 4 + 7
  EXPECT_EQ(detruits, 6);
  EXPECT_EQ(a.NbElemsAlloues(), 0);
}

TEST(AllocateurRawObjects, SansDestructeurNiSlot) {
  TAllocateurRawObjects a(16, 4, nullptr, nullptr);
  EXPECT_EQ(a.OffsetOwner(), 0);
  (void)a.AllouerObjet();
  a.Clear();
  EXPECT_EQ(a.NbElemsAlloues(), 0);
}

// A node's count of values below the sought one reads its places past n without counting them:
// stale values there (here all below or all above) change nothing, whatever block the place is in.
// Of the usual degree's 64 places, which a set with keys keeps at 0xFFFFFFFF past n, the count
// compares every block whatever n.
TEST(BTreeSet, NombreInferieursNoeudIgnoreLesPlacesLibres) {
  for (int32_t capacite : {6, 8, 64}) {
    for (uint32_t perime : {0u, 0xFFFFFFFFu}) {
      std::vector<uint32_t> valeurs(size_t(capacite), perime);
      for (int32_t n = 0; n < capacite; ++n) {
        for (int32_t i = 0; i < n; ++i) valeurs[size_t(i)] = uint32_t(10 * i + 10);
        for (int32_t i = n; i < capacite; ++i) valeurs[size_t(i)] = perime;
        for (uint32_t cherche : {0u, 5u, 10u, 75u, 80u, 85u, uint32_t(10 * n), uint32_t(10 * n + 5), 0xFFFFFFFFu}) {
          const int32_t attendu =
              int32_t(std::lower_bound(valeurs.begin(), valeurs.begin() + n, cherche) - valeurs.begin());
          ASSERT_EQ(NombreInferieursNoeud(valeurs.data(), n, capacite, cherche), attendu)
              << "capacity " << capacite << ", " << n << " values, sought " << cherche << ", stale " << perime;
          if (capacite == 64 && perime == 0xFFFFFFFFu) {
            ASSERT_EQ(NombreInferieursNoeud<64>(valeurs.data(), n, capacite, cherche), attendu)
                << "constant capacity, " << n << " values, sought " << cherche;
          }
        }
      }
    }
  }
}

TEST(BTreeSet, PremiereScissionDegre32) {
  BTreeSet s(32);
  for (uint32_t i = 1; i <= 63; ++i) ASSERT_TRUE(s.Add(i * 10));
  EXPECT_TRUE(s.Verifier());
  ASSERT_TRUE(s.Add(640));
  EXPECT_TRUE(s.Verifier());
  LeafNodeRef premier = s.FindNThElementNodeRef(1);
  LeafNodeRef dernier = s.FindNThElementNodeRef(64);
  EXPECT_EQ(premier.node->keysCount, 32);
  EXPECT_EQ(dernier.node->keysCount, 32);
  EXPECT_EQ(premier.node->pParent->keysCount, 1);
  EXPECT_EQ(premier.node->pParent->Keys()[0], 330u);
}

TEST(BTreeSet, BornesDeRang) {
  BTreeSet s(4);
  for (uint32_t i = 1; i <= 100; ++i) (void)s.Add(i);
  EXPECT_EQ(s.FindNThElement(0), 0u);
  EXPECT_EQ(s.FindNThElement(101), 0u);
  EXPECT_EQ(s.FindNThElement(100), 100u);
  LeafNodeRef fin = s.FindNThElementNodeRef(101);
  EXPECT_TRUE(RefAtEnd(fin));
  s.AddAtRef(1000, fin);
  EXPECT_EQ(s.FindNThElement(101), 1000u);
  EXPECT_TRUE(s.Verifier());
}

TEST(BTreeSet, ComparateurFourni) {
  BTreeSet s(2, NodeComparer{Decroissant, nullptr});
  for (uint32_t v : {5u, 1u, 9u, 3u, 7u}) (void)s.Add(v);
  EXPECT_EQ(s.GetItems(), (std::vector<uint32_t>{9, 7, 5, 3, 1}));
}

// A coarse key in the values' order: runs of seven values share one.
static uint32_t CleGrossiere(void*, uint32_t v) { return v / 7; }

// Random operation sequences against std::set: insert, delete, find, rank, nth and range walks,
// with sizes crossing node boundaries for several degrees, with and without keys in the nodes, with
// and without the leaf of each value kept (values from 1 above a base).
class BTreeAleatoire : public ::testing::TestWithParam<std::tuple<int32_t, bool, bool>> {};

TEST_P(BTreeAleatoire, CommeStdSet) {
  const int32_t degre = std::get<0>(GetParam());
  const bool avecCles = std::get<1>(GetParam());
  const bool feuilles = std::get<2>(GetParam());
  const uint32_t base = feuilles ? 1000 : 0;
  std::mt19937 rng(20261217u + uint32_t(degre));
  BTreeSet s(degre, {}, avecCles ? NodeCle{CleGrossiere, nullptr} : NodeCle{});
  if (feuilles) s.GarderFeuilles(base);
  ASSERT_EQ(s.AvecCles(), avecCles);
  ASSERT_EQ(s.GardeFeuilles(), feuilles);
  std::set<uint32_t> modele;
  const uint32_t plage = uint32_t(degre) * 40;
  for (int tour = 0; tour < 20000; ++tour) {
    uint32_t v = base + rng() % plage + 1;
    switch (rng() % 7) {
      case 0:
      case 1:
      case 2:
        ASSERT_EQ(s.Add(v), modele.insert(v).second);
        break;
      case 3:
      case 4:
        ASSERT_EQ(s.Remove(v), modele.erase(v) == 1);
        break;
      case 5: {
        ASSERT_EQ(s.Contains(v), modele.count(v) == 1);
        LeafNodeRef r = s.FindNodeRef(v);
        auto it = modele.lower_bound(v);
        ASSERT_EQ(s.RankOfRef(r), int32_t(std::distance(modele.begin(), it)) + 1);
        // The search by key finds the same place, asking the probe only on equal keys.
        LeafNodeRef rc = s.FindRefCle(v / 7, [&](uint32_t k) {
          EXPECT_TRUE(!avecCles || k / 7 == v / 7);
          return k < v ? -1 : (k > v ? 1 : 0);
        });
        ASSERT_EQ(s.RankOfRef(rc), s.RankOfRef(r));
        ASSERT_EQ(rc.found, r.found);
        // The kept leaf gives the same element without a search; a value outside the set, none.
        if (feuilles) {
          LeafNodeRef rf = s.RefDeValeur(v);
          ASSERT_EQ(rf.found, r.found);
          if (rf.found) {
            ASSERT_EQ(RefValue(rf), v);
            ASSERT_EQ(s.RankOfRef(rf), s.RankOfRef(r));
          }
          ASSERT_FALSE(s.RefDeValeur(base).found);
          ASSERT_FALSE(s.RefDeValeur(base + plage + 1).found);
        }
        if (rc.found && avecCles) {
          ASSERT_EQ(rc.node->cles[rc.index], v / 7);
        }
        break;
      }
      default: {
        if (modele.empty()) break;
        int32_t n = int32_t(rng() % modele.size()) + 1;
        auto it = std::next(modele.begin(), n - 1);
        ASSERT_EQ(s.FindNThElement(n), *it);
        // Range walk of a few elements from the n-th.
        LeafNodeRef r = s.FindNThElementNodeRef(n);
        for (int k = 0; k < 5 && it != modele.end(); ++k, ++it) {
          ASSERT_EQ(RefValue(r), *it);
          ASSERT_EQ(NextRef(r), std::next(it) != modele.end());
        }
      }
    }
    if (tour % 997 == 0) ComparerAuModele(s, modele);
    if (tour % 5000 == 4999) {
      // Empty down to a few elements, around the root's boundaries.
      while (modele.size() > size_t(degre)) {
        uint32_t x = *std::next(modele.begin(), rng() % modele.size());
        ASSERT_TRUE(s.Remove(x));
        modele.erase(x);
      }
      ComparerAuModele(s, modele);
    }
  }
  ComparerAuModele(s, modele);
}

INSTANTIATE_TEST_SUITE_P(Degres, BTreeAleatoire,
                         ::testing::Combine(::testing::Values(2, 3, 4, 32, 40), ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return "Degre" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "AvecCles" : "") +
                                  (std::get<2>(info.param) ? "EtFeuilles" : "");
                         });

// Keys at both ends of their range (0, and 0xFFFFFFFF as the free places hold): a search by key
// finds each value's place as a plain search does, through splits and merges, at the usual degree
// (its search counts the free places too) and another.
static uint32_t CleAuxBornes(void*, uint32_t v) { return v <= 100 ? 0u : (v > 900 ? 0xFFFFFFFFu : v / 3); }

TEST(BTreeSet, RechercheParCleAuxBornes) {
  for (int32_t degre : {32, 40}) {
    SCOPED_TRACE(degre);
    BTreeSet s(degre, {}, NodeCle{CleAuxBornes, nullptr});
    std::vector<uint32_t> valeurs(1000);
    std::iota(valeurs.begin(), valeurs.end(), 1u);
    std::shuffle(valeurs.begin(), valeurs.end(), std::mt19937(5));
    auto verifier = [&] {
      ASSERT_TRUE(s.Verifier());
      for (uint32_t v = 1; v <= 1001; ++v) {
        const LeafNodeRef r = s.FindNodeRef(v);
        const LeafNodeRef rc = s.FindRefCle(CleAuxBornes(nullptr, v), [&](uint32_t k) { return k < v ? -1 : (k > v ? 1 : 0); });
        ASSERT_EQ(rc.found, r.found) << v;
        ASSERT_EQ(s.RankOfRef(rc), s.RankOfRef(r)) << v;
      }
    };
    for (uint32_t v : valeurs) ASSERT_TRUE(s.Add(v));
    verifier();
    for (size_t i = 0; i < valeurs.size(); i += 2) ASSERT_TRUE(s.Remove(valeurs[i]));
    verifier();
  }
}

// The leading elements that pass a test of value and rank, counted in one descent, as a scan of
// the elements counts them: over an empty set, a tree of several levels and after deletions.
TEST(BTreeSet, NombreEnTete) {
  for (int32_t degre : {3, 32}) {
    SCOPED_TRACE(degre);
    BTreeSet s(degre);
    std::mt19937 rng(11);
    auto verifier = [&] {
      const std::vector<uint32_t> v = s.GetItems();
      for (int32_t r : {0, 1, 2, 50, 777, 3000, 9000}) {
        auto passe = [r](uint32_t AValeur, int32_t i) { return int32_t(AValeur) - i - 1 < r; };
        int32_t attendu = 0;
        while (attendu < int32_t(v.size()) && passe(v[size_t(attendu)], attendu)) ++attendu;
        ASSERT_EQ(s.NombreEnTete(passe), attendu) << "rank " << r << ", " << v.size() << " elements";
      }
    };
    verifier();
    for (int32_t i = 0; i < 3000; ++i) (void)s.Add(rng() % 9000 + 1);
    verifier();
    for (int32_t i = 0; i < 3000; ++i) (void)s.Remove(rng() % 9000 + 1);
    verifier();
  }
}

TEST(BTreeSet, TransactionAvecClear) {
  BTreeSet s(3);
  for (uint32_t i = 1; i <= 50; ++i) (void)s.Add(i * 2);
  auto avant = s.GetItems();
  s.InitTrans();
  (void)s.Add(5);
  (void)s.Remove(4);
  s.Clear();
  (void)s.Add(7);
  s.Rollback();
  EXPECT_FALSE(s.EnTransaction());
  EXPECT_EQ(s.GetItems(), avant);
  EXPECT_TRUE(s.Verifier());
}

// Nested transactions with random operations compared with copies, keys in the nodes, with and
// without the leaf of each value kept (a rolled-back Clear gives back a whole tree).
TEST(BTreeSet, TransactionsImbriqueesAleatoires) {
  for (bool feuilles : {false, true}) {
    SCOPED_TRACE(feuilles ? "leaves kept" : "no leaves kept");
    std::mt19937 rng(7);
    BTreeSet s(3, {}, NodeCle{CleGrossiere, nullptr});
    if (feuilles) s.GarderFeuilles(0);
    std::set<uint32_t> modele;
    std::vector<std::set<uint32_t>> copies;
    for (int tour = 0; tour < 3000; ++tour) {
      unsigned op = rng() % 20;
      if (op == 0 && copies.size() < 5) {
        s.InitTrans();
        copies.push_back(modele);
      } else if (op == 1 && !copies.empty()) {
        s.Commit();
        copies.pop_back();
      } else if (op == 2 && !copies.empty()) {
        s.Rollback();
        modele = copies.back();
        copies.pop_back();
        ComparerAuModele(s, modele);
      } else if (op == 3 && rng() % 10 == 0) {
        s.Clear();
        modele.clear();
      } else {
        uint32_t v = rng() % 300 + 1;
        if (op % 2)
          ASSERT_EQ(s.Add(v), modele.insert(v).second);
        else
          ASSERT_EQ(s.Remove(v), modele.erase(v) == 1);
      }
      ASSERT_EQ(s.NbTransactions(), int32_t(copies.size()));
    }
    while (!copies.empty()) {
      s.Rollback();
      modele = copies.back();
      copies.pop_back();
    }
    ComparerAuModele(s, modele);
  }
}

TEST(BTreeSet, ValeurSousLaBaseArreteLesFeuillesGardees) {
  BTreeSet s(2);
  s.GarderFeuilles(10);
  for (uint32_t v = 11; v <= 30; ++v) (void)s.Add(v);
  EXPECT_EQ(RefValue(s.RefDeValeur(17)), 17u);
  (void)s.Add(4);
  EXPECT_FALSE(s.GardeFeuilles());
  EXPECT_FALSE(s.RefDeValeur(17).found);
  EXPECT_EQ(s.RankOfRef(s.FindNodeRef(17)), 8);
  EXPECT_TRUE(s.Verifier());
}

TEST(BTreeSet, DestructionAvecTransactionsOuvertesLibereLesSauvegardes) {
  auto* s = new BTreeSet(2);
  for (uint32_t i = 1; i <= 20; ++i) (void)s->Add(i);
  s->InitTrans();
  s->Clear();
  s->InitTrans();
  (void)s->Add(3);
  s->Clear();
  delete s;  // sanitizers report any leaked saved tree
}
