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

template <class T>
class TypeEnsemble {
 public:
  using TStockage = std::vector<T>;

  struct TIterateurFwd {
    std::shared_ptr<const TStockage> Elements;
    int32_t Nombre = 0;
    int32_t Courant = 0;
    bool Valide() const { return Courant != Nombre; }
    const T& Suivant() { return (*Elements)[static_cast<size_t>(Courant++)]; }
  };

  // From this many values a set is built from an array by one sort rather than by insertions.
  static constexpr int32_t SeuilTri = std::is_trivially_copyable_v<T> ? 60 : 3000;

  static const TComparateur<T>& Comparateur() { return ComparateurClasse(); }
  static void SetComparateur(TComparateur<T> AComparateur) {
    if (Reaffecte()) generics_detail::ErreurReaffectation();
    ComparateurClasse() = std::move(AComparateur);
    Reaffecte() = true;
  }

  static TypeEnsemble Creer(std::span<const T> AValeurs) {
    TypeEnsemble r;
    int32_t n = static_cast<int32_t>(AValeurs.size());
    if (n < SeuilTri) {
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
  static TypeEnsemble Creer(std::initializer_list<T> AValeurs) {
    return Creer(std::span<const T>(AValeurs.begin(), AValeurs.size()));
  }

  int32_t Nombre() const { return FNombre; }
  int32_t Capacite() const { return FElements ? static_cast<int32_t>(FElements->size()) : 0; }

  bool Ajouter(const T& AValeur) {
    Verifier();
    int32_t position = FNombre;
    if (FNombre > 0 && Comparer(At(FNombre - 1), AValeur) >= 0) {
      if (ChercherPosition(AValeur, position)) return false;
    }
    Inserer(position, AValeur);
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
    APosition = bas;
    return false;
  }
  const T& Lire(int32_t APosition) const { return At(Position(APosition)); }
  T Extraire(int32_t APosition) {
    int32_t p = Position(APosition);
    T r = At(p);
    RendreUnique();
    auto& e = *FElements;
    std::move(e.begin() + p + 1, e.begin() + FNombre, e.begin() + p);
    e[static_cast<size_t>(FNombre - 1)] = T{};
    --FNombre;
    return r;
  }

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

  void FixerCapacite(int32_t ACapacite) {
    if (ACapacite < 0) generics_detail::ErreurArgument();
    if (ACapacite > Capacite()) Redimensionner(ACapacite);
  }
  void Compacter() {
    if (Capacite() != FNombre) Redimensionner(FNombre);
  }
  std::vector<T> EnTableau() {
    Compacter();
    return FElements ? *FElements : std::vector<T>{};
  }
  std::vector<T> EnTableauCopie() const {
    if (!FElements) return {};
    return std::vector<T>(FElements->begin(), FElements->begin() + FNombre);
  }
  TIterateurFwd GetIterateur() const { return {FElements, FNombre, 0}; }
  auto begin() const { return FElements ? FElements->cbegin() : typename TStockage::const_iterator{}; }
  auto end() const { return FElements ? FElements->cbegin() + FNombre : typename TStockage::const_iterator{}; }

 private:
  static TComparateur<T>& ComparateurClasse() {
    static TComparateur<T> c = TComparerObjetsParRefs<T>::Default();
    return c;
  }
  static bool& Reaffecte() {
    static bool r = false;
    return r;
  }
  static int Comparer(const T& a, const T& b) { return ComparateurClasse()(a, b); }

  void Verifier() const {
    if (FNombre != 0 && !FElements) generics_detail::ErreurInitialisation();
  }
  int32_t Position(int32_t APosition) const {
    Verifier();
    if (APosition < 0) APosition += FNombre;
    if (APosition < 0 || APosition >= FNombre) generics_detail::ErreurEtendue();
    return APosition;
  }
  const T& At(int32_t APosition) const { return (*FElements)[static_cast<size_t>(APosition)]; }
  void Redimensionner(int32_t ALongueur) {
    auto nouveau = std::make_shared<TStockage>(static_cast<size_t>(ALongueur));
    if (FElements) std::copy(FElements->begin(), FElements->begin() + std::min(FNombre, ALongueur), nouveau->begin());
    FElements = std::move(nouveau);
  }
  void RendreUnique() {
    if (FElements && FElements.use_count() > 1) FElements = std::make_shared<TStockage>(*FElements);
  }
  void Inserer(int32_t APosition, const T& AValeur) {
    if (APosition < 0 || APosition > FNombre) generics_detail::ErreurEtendue();
    if (FNombre == Capacite()) Redimensionner(generics_detail::Croissance(FNombre));
    else RendreUnique();
    auto& e = *FElements;
    std::move_backward(e.begin() + APosition, e.begin() + FNombre, e.begin() + FNombre + 1);
    e[static_cast<size_t>(APosition)] = AValeur;
    ++FNombre;
  }

  int32_t FNombre = 0;
  std::shared_ptr<TStockage> FElements;
};
