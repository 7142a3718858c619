/*
 * Pins down the contracts of the generic list and of the sorted set without duplicates. Lists
 * accept negative positions, remember whether their items are out of order and share storage
 * between copies until one is written. Sets place each item by a comparer that belongs to the
 * whole set type, so replacing it affects every later use of that type in the process.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GenericsEnsemble.h"
#include "core/GenericsListe.h"

TEST(TypeListe, NegativePositionsAndSearchResults) {
  TypeListe<int32_t> l;
  l.Initialiser();
  EXPECT_EQ(l.Chercher(1), -1);
  l.AjouterTableau({1, 2, 3});
  EXPECT_EQ(l.Lire(-1), 3);
  EXPECT_THROW(l.Lire(-4), ERangeError);
  l.AjouterTableau({4, 5});
  // A failed search returns the complement of the insertion point: position 5 gives -5 - 1 = -6,
  // and position 0 gives the -1 seen above.
  EXPECT_EQ(l.Chercher(9), -6);
}

TEST(TypeListe, OrderFlagAndBisection) {
  TypeListe<int32_t> l;
  l.Initialiser();
  for (int v : {10, 20, 20, 30, 40, 50, 60, 70}) l.Ajouter(v);
  EXPECT_FALSE(l.Desordonne());
  // With duplicates, the first of the equal items must be found.
  EXPECT_EQ(l.Chercher(20), 1);
  // Adding 5 after 70 breaks the ascending order, yet the search must still find it at position 8.
  l.Ajouter(5);
  EXPECT_TRUE(l.Desordonne());
  EXPECT_EQ(l.Chercher(5), 8);
  l.Trier();
  EXPECT_FALSE(l.Desordonne());
  EXPECT_EQ(l.Lire(0), 5);
  l.Trier([](const int32_t& a, const int32_t& b) { return b - a; });
  // A sort by another comparer leaves the list descending, so it still counts as out of order.
  EXPECT_TRUE(l.Desordonne());
  EXPECT_EQ(l.Lire(0), 70);
}

TEST(TypeListe, MoveInsertExtract) {
  TypeListe<std::string> l;
  l.Initialiser();
  l.AjouterTableau({"A", "B", "C", "D"});
  l.Deplacer(0, 2);
  EXPECT_EQ(l.EnTableauCopie(), (std::vector<std::string>{"B", "C", "A", "D"}));
  l.Inserer(0, "Z");
  EXPECT_EQ(l.Extraire(-1), "D");
  // The result is the position the item had: after the insertion and the extraction the list is Z,
  // B, C, A.
  EXPECT_EQ(l.Retirer("C"), 2);
  EXPECT_EQ(l.EnTableauCopie(), (std::vector<std::string>{"Z", "B", "A"}));
}

TEST(TypeListe, RemovalRangeCheckedWholeBeforeAnythingMoves) {
  TypeListe<int32_t> l;
  l.Initialiser();
  l.AjouterTableau({1, 2, 3});
  // Positions 1 to 3 would be removed but the last is 2; the count checked below shows that
  // nothing was removed before the exception.
  EXPECT_THROW(l.Supprimer(1, 3), ERangeError);
  EXPECT_THROW(l.Supprimer(3, 1), ERangeError);
  EXPECT_THROW(l.Supprimer(0, 0), EArgumentException);
  EXPECT_EQ(l.Nombre(), 3);
  l.Supprimer(1, 2);
  EXPECT_EQ(l.EnTableauCopie(), std::vector<int32_t>{1});
}

TEST(TypeListe, CopiesShareUntilWriteAndIteratorsKeepTheirItems) {
  TypeListe<int32_t> a;
  a.Initialiser();
  a.AjouterTableau({1, 2});
  TypeListe<int32_t> b = a;
  EXPECT_TRUE(a.PartageStockage(b));
  auto it = a.GetIterateur();
  // Writing detaches this list from the shared storage, so the copy and the iterator taken earlier
  // still see 1.
  a.Ecrire(0, 9);
  EXPECT_FALSE(a.PartageStockage(b));
  EXPECT_EQ(b.Lire(0), 1);
  std::vector<int32_t> vus;
  while (it.Valide()) vus.push_back(it.Suivant());
  EXPECT_EQ(vus, (std::vector<int32_t>{1, 2}));
}

TEST(TypeListe, GrowthRule) {
  TypeListe<int32_t> l;
  l.Initialiser();
  l.Ajouter(1);
  EXPECT_EQ(l.Capacite(), 8);
  for (int i = 0; i < 8; ++i) l.Ajouter(i);
  // The ninth item does not fit in 8 places, and the capacity grows by half to 12.
  EXPECT_EQ(l.Capacite(), 12);
  l.Compacter();
  EXPECT_EQ(l.Capacite(), 9);
}

TEST(TypeEnsemble, BuildAddMerge) {
  auto e = TypeEnsemble<int32_t>::Creer({3, 1, 3, 2});
  EXPECT_EQ(e.EnTableauCopie(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_FALSE(e.Ajouter(2));
  EXPECT_EQ(e.Nombre(), 3);
  auto u = TypeEnsemble<int32_t>::Fusionner(TypeEnsemble<int32_t>::Creer({1, 3}), TypeEnsemble<int32_t>::Creer({2, 3}), true);
  EXPECT_EQ(u.EnTableauCopie(), (std::vector<int32_t>{1, 2, 3}));
  // The capacity is the sum of both sizes, 2 + 2, although the duplicate 3 leaves only three
  // items.
  EXPECT_EQ(u.Capacite(), 4);
  auto v = TypeEnsemble<int32_t>::Creer({5});
  EXPECT_EQ(v.AjouterEnsemble(u), 3);
  int32_t p;
  EXPECT_FALSE(v.ChercherPosition(4, p));
  // A missing value yields its insertion position: 4 would go before 5 in 1, 2, 3, 5.
  EXPECT_EQ(p, 3);
}

TEST(TypeEnsemble, BothBuildingWaysAgree) {
  for (int n : {59, 60, 200}) {
    std::vector<int32_t> valeurs;
    // 37 and 50 share no factor, so the first 50 values are all different and later ones repeat
    // them.
    for (int i = 0; i < n; ++i) valeurs.push_back((i * 37) % 50);
    auto e = TypeEnsemble<int32_t>::Creer(std::span<const int32_t>(valeurs));
    ASSERT_EQ(e.Nombre(), std::min(n, 50)) << n;
    for (int i = 1; i < e.Nombre(); ++i) EXPECT_LT(e.Lire(i - 1), e.Lire(i));
  }
}

namespace {
struct TypeEssai {
  int V;
  auto operator<=>(const TypeEssai&) const = default;
};
}  // namespace

TEST(TypeEnsemble, ComparerReplaceableOnce) {
  TypeEnsemble<TypeEssai>::SetComparateur([](const TypeEssai& a, const TypeEssai& b) { return b.V - a.V; });
  EXPECT_THROW(TypeEnsemble<TypeEssai>::SetComparateur(nullptr), ENotSupportedException);
  auto e = TypeEnsemble<TypeEssai>::Creer({{1}, {3}, {2}});
  EXPECT_EQ(e.Lire(0).V, 3);
}

TEST(TypeEnsemble, StringsByUtf16CodeUnitsByDefault) {
  auto e = TypeEnsemble<std::string>::Creer({"\xF0\x9F\x98\x80", "\xEF\xBC\xA1", "a", "B"});
  // The order is 0x42, 0x61, 0xD83D, 0xFF21; comparing UTF-8 bytes would swap the last two.
  EXPECT_EQ(e.Lire(0), "B");
  EXPECT_EQ(e.Lire(2), "\xF0\x9F\x98\x80");  // a surrogate pair sorts before U+FF21
}
