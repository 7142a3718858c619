/*
 * Holds each value once, in sorted order, so that searches and single insertions find their place
 * by bisection. FNombre counts the values, while FElements may have spare slots after them, so
 * loops must stop at FNombre. Bulk additions go through Fusionner, which merges two sorted sets
 * into a new one that then replaces the old. Bisection and merging both rely on the comparer
 * giving the same order for as long as a set holds values.
 */
#pragma once
// TypeEnsemble<T>: a value set kept strictly increasing under the class comparer, whose storage is
// shared between copies until the first write.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "core/GenericsCommun.h"

// Used as a template argument, it gives sets a comparer class distinct from that of lists of the
// same T.
struct TagEnsemble;

template <class T>
class TypeEnsemble : public TConteneurPartage<T>, public TComparateurClasse<TagEnsemble, T> {
  using Base = TConteneurPartage<T>;
  using Base::At;
  using Base::FElements;
  using Base::FNombre;
  using Base::Position;
  using Base::RendreUnique;
  using Base::Verifier;
  using TComparateurClasse<TagEnsemble, T>::Comparer;

 public:
  using TStockage = typename Base::TStockage;
  // From this many values a set is built from an array by one sort rather than by insertions.
  static constexpr int32_t SeuilTri = std::is_trivially_copyable_v<T> ? 60 : 3000;

  static TypeEnsemble Creer(std::span<const T> AValeurs) {
    TypeEnsemble r;
    int32_t n = static_cast<int32_t>(AValeurs.size());
    if (n < SeuilTri) {
      // Reserves n slots but leaves FNombre at 0: Ajouter counts the values in and drops the
      // duplicates.
      r.FElements = std::make_shared<TStockage>(static_cast<size_t>(n));
      for (const T& v : AValeurs) r.Ajouter(v);
      return r;
    }
    auto trie = std::make_shared<TStockage>(AValeurs.begin(), AValeurs.end());
    std::sort(trie->begin(), trie->end(), [](const T& a, const T& b) { return Comparer(a, b) < 0; });
    std::shared_ptr<TStockage> second;
    int32_t garde = n;
    for (int32_t i = 1; i < n; ++i) {
      const T& v = (*trie)[static_cast<size_t>(i)];
      if (!second) {
        if (Comparer(v, (*trie)[static_cast<size_t>(i - 1)]) != 0) continue;
        // The second buffer is made only at the first duplicate. For sorted 1, 2, 2, 3 that is i =
        // 2: it receives 1, 2 and garde becomes 2, then 3 lands in slot 2 and FNombre ends at 3.
        second = std::make_shared<TStockage>(static_cast<size_t>(n));
        std::copy(trie->begin(), trie->begin() + i, second->begin());
        garde = i;
        continue;
      }
      if (Comparer(v, (*second)[static_cast<size_t>(garde - 1)]) != 0) (*second)[static_cast<size_t>(garde++)] = v;
    }
    r.FElements = second ? second : trie;
    r.FNombre = garde;
    return r;
  }
  static TypeEnsemble Creer(std::initializer_list<T> AValeurs) { return Creer(std::span<const T>(AValeurs.begin(), AValeurs.size())); }

  bool Ajouter(const T& AValeur) {
    Verifier();
    int32_t position = FNombre;
    // A value above the last one is appended without a search. Otherwise the search also sets
    // position: adding 7 to {2, 5, 9} finds nothing and leaves position at 2.
    if (FNombre > 0 && Comparer(At(FNombre - 1), AValeur) >= 0 && ChercherPosition(AValeur, position)) return false;
    Base::InsererBrut(position, AValeur);
    return true;
  }
  void AjouterTableau(std::span<const T> AValeurs) { *this = Fusionner(*this, Creer(AValeurs), true); }
  void AjouterTableau(std::initializer_list<T> AValeurs) { AjouterTableau(std::span<const T>(AValeurs.begin(), AValeurs.size())); }
  int32_t AjouterEnsemble(const TypeEnsemble& AAutre) {
    int32_t avant = FNombre;
    *this = Fusionner(*this, AAutre, true);
    return FNombre - avant;
  }
  bool Contient(const T& AValeur) const {
    int32_t p;
    return ChercherPosition(AValeur, p);
  }
  bool ChercherPosition(const T& AValeur, int32_t& APosition, int32_t APremier = 0) const {
    Verifier();
    int32_t bas = APremier, haut = FNombre - 1;
    while (bas <= haut) {
      int32_t milieu = static_cast<int32_t>(static_cast<uint32_t>(bas + haut) >> 1);
      int c = Comparer(At(milieu), AValeur);
      if (c < 0) bas = milieu + 1;
      else if (c > 0) haut = milieu - 1;
      else {
        APosition = milieu;
        return true;
      }
    }
    // bas is now the place where the value would have to be inserted to keep the order.
    APosition = bas;
    return false;
  }
  T Extraire(int32_t APosition) {
    int32_t p = Position(APosition);
    T r = At(p);
    RendreUnique();
    auto& e = *FElements;
    std::move(e.begin() + p + 1, e.begin() + FNombre, e.begin() + p);
    // The slot left over still holds an old or moved-from value; resetting it lets go of what that
    // value held.
    e[static_cast<size_t>(FNombre - 1)] = T{};
    --FNombre;
    return r;
  }

  // Walks both sets in step. From {1, 3, 5} and {3, 4}, AGarderCommuns true gives the union {1, 3,
  // 4, 5}; false gives the values found in just one of them, {1, 4, 5}.
  static TypeEnsemble Fusionner(const TypeEnsemble& A, const TypeEnsemble& B, bool AGarderCommuns) {
    A.Verifier();
    B.Verifier();
    TypeEnsemble r;
    r.FElements = std::make_shared<TStockage>(static_cast<size_t>(A.FNombre + B.FNombre));
    int32_t i = 0, j = 0;
    auto ajouter = [&](const T& v) { (*r.FElements)[static_cast<size_t>(r.FNombre++)] = v; };
    while (i < A.FNombre && j < B.FNombre) {
      int c = Comparer(A.At(i), B.At(j));
      if (c < 0) ajouter(A.At(i++));
      else if (c > 0) ajouter(B.At(j++));
      else {
        if (AGarderCommuns) ajouter(A.At(i));
        ++i;
        ++j;
      }
    }
    while (i < A.FNombre) ajouter(A.At(i++));
    while (j < B.FNombre) ajouter(B.At(j++));
    return r;
  }
};
