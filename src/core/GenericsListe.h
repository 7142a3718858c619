#pragma once
// TypeListe<T>: a value list whose storage is shared between copies until the first write, which
// remembers whether its items are still in the class comparer's order so that it can search them
// by bisection. Negative positions count from the end (-1 is the last item).

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/GenericsCommun.h"

template <class T>
class TypeListe {
 public:
  using TStockage = std::vector<T>;

  struct TIterateurFwd {
    std::shared_ptr<const TStockage> Elements;
    int32_t Nombre = 0;
    int32_t Courant = 0;
    bool Valide() const { return Courant != Nombre; }
    const T& Suivant() { return (*Elements)[static_cast<size_t>(Courant++)]; }
  };

  // The class comparer, replaceable once per element type.
  static const TComparateur<T>& Comparateur() { return ComparateurClasse(); }
  static void SetComparateur(TComparateur<T> AComparateur) {
    if (Reaffecte()) generics_detail::ErreurReaffectation();
    ComparateurClasse() = std::move(AComparateur);
    Reaffecte() = true;
  }

  void Initialiser() {
    FNombre = 0;
    FDesordonne = false;
  }
  int32_t Nombre() const { return FNombre; }
  bool Desordonne() const { return FDesordonne; }
  int32_t Capacite() const { return FElements ? static_cast<int32_t>(FElements->size()) : 0; }

  void Ajouter(const T& AValeur) {
    PreparerAjout(1);
    (*FElements)[static_cast<size_t>(FNombre)] = AValeur;
    ++FNombre;
    if (!FDesordonne && FNombre > 1 && Comparer(At(FNombre - 1), At(FNombre - 2)) < 0) FDesordonne = true;
  }
  void AjouterTableau(std::span<const T> AValeurs) {
    Verifier();
    int32_t n = static_cast<int32_t>(AValeurs.size());
    if (Capacite() < FNombre + n) Redimensionner(generics_detail::Croissance(FNombre + n));
    for (const T& v : AValeurs) Ajouter(v);
  }
  void AjouterTableau(std::initializer_list<T> AValeurs) { AjouterTableau(std::span<const T>(AValeurs.begin(), AValeurs.size())); }

  void Inserer(int32_t APosition, const T& AValeur) {
    Verifier();
    if (APosition < 0) APosition += FNombre;
    if (APosition < 0 || APosition > FNombre) generics_detail::ErreurEtendue();
    PreparerAjout(1);
    auto& e = *FElements;
    std::move_backward(e.begin() + APosition, e.begin() + FNombre, e.begin() + FNombre + 1);
    ++FNombre;
    Ecrire(APosition, AValeur);
  }

  const T& Lire(int32_t APosition) const { return At(Position(APosition)); }
  void Ecrire(int32_t APosition, const T& AValeur) {
    int32_t p = Position(APosition);
    RendreUnique();
    (*FElements)[static_cast<size_t>(p)] = AValeur;
    if (FDesordonne) return;
    if (p > 0 && Comparer(AValeur, At(p - 1)) < 0) FDesordonne = true;
    else if (p + 1 < FNombre && Comparer(AValeur, At(p + 1)) > 0) FDesordonne = true;
  }

  int32_t Chercher(const T& AValeur) const {
    Verifier();
    if (!FDesordonne && FNombre >= 8) {
      auto debut = FElements->begin(), fin = debut + FNombre;
      auto i = std::lower_bound(debut, fin, AValeur, [](const T& a, const T& b) { return Comparer(a, b) < 0; });
      if (i != fin && Comparer(*i, AValeur) == 0) return static_cast<int32_t>(i - debut);
      return -1 - FNombre;
    }
    for (int32_t i = 0; i < FNombre; ++i)
      if (Comparer(At(i), AValeur) == 0) return i;
    return -1 - FNombre;
  }
  int32_t ChercherDepuisFin(const T& AValeur) const {
    Verifier();
    for (int32_t i = FNombre - 1; i >= 0; --i)
      if (Comparer(At(i), AValeur) == 0) return i;
    return -1 - FNombre;
  }
  int32_t Retirer(const T& AValeur, bool ADepuisFin = false) {
    int32_t p = ADepuisFin ? ChercherDepuisFin(AValeur) : Chercher(AValeur);
    if (p >= 0) Supprimer(p, 1);
    return p;
  }
  void RetirerTableau(std::span<const T> AValeurs, bool ADepuisFin = false) {
    for (const T& v : AValeurs) Retirer(v, ADepuisFin);
  }
  T Extraire(int32_t APosition) {
    int32_t p = Position(APosition);
    T r = At(p);
    Supprimer(p, 1);
    return r;
  }
  // Every position of the range must hold an item: the whole range is checked before anything moves.
  void Supprimer(int32_t APosition, int32_t AQuantite) {
    Verifier();
    if (AQuantite < 1) generics_detail::ErreurArgument();
    if (APosition < 0 || APosition >= FNombre) generics_detail::ErreurEtendue();
    if (static_cast<int64_t>(APosition) + AQuantite > FNombre)
      generics_detail::ErreurSuppression(AQuantite, APosition, FNombre);
    RendreUnique();
    auto& e = *FElements;
    std::move(e.begin() + APosition + AQuantite, e.begin() + FNombre, e.begin() + APosition);
    std::fill(e.begin() + FNombre - AQuantite, e.begin() + FNombre, T{});
    FNombre -= AQuantite;
  }
  void Deplacer(int32_t ADe, int32_t AVers) {
    if (ADe == AVers) return;
    int32_t a = Position(ADe), b = Position(AVers);
    RendreUnique();
    auto& e = *FElements;
    if (a < b) std::rotate(e.begin() + a, e.begin() + a + 1, e.begin() + b + 1);
    else std::rotate(e.begin() + b, e.begin() + a, e.begin() + a + 1);
    FDesordonne = true;
  }
  void Trier(std::optional<TComparateur<T>> AComparateur = std::nullopt) {
    Verifier();
    if (FNombre < 2) return;
    if (!FDesordonne && !AComparateur) return;
    if (Capacite() != FNombre) Redimensionner(FNombre);
    else RendreUnique();
    const TComparateur<T>& c = AComparateur ? *AComparateur : Comparateur();
    std::sort(FElements->begin(), FElements->end(), [&](const T& a, const T& b) { return c(a, b) < 0; });
    FDesordonne = AComparateur.has_value();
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

  // Range-for over the items as they stand.
  auto begin() const { return FElements ? FElements->cbegin() : typename TStockage::const_iterator{}; }
  auto end() const { return FElements ? FElements->cbegin() + FNombre : typename TStockage::const_iterator{}; }

  // Whether two lists share one storage (copy-on-write not yet done).
  bool PartageStockage(const TypeListe& AAutre) const { return FElements && FElements == AAutre.FElements; }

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
  void PreparerAjout(int32_t AQuantite) {
    Verifier();
    if (FNombre + AQuantite > Capacite()) Redimensionner(generics_detail::Croissance(FNombre));
    else RendreUnique();
  }

  int32_t FNombre = 0;
  bool FDesordonne = false;
  std::shared_ptr<TStockage> FElements;
};
