/*
 * Stores items in the order given, duplicates included, and tracks through FDesordonne whether
 * that order is still the comparer's. Adding, inserting and writing compare the new item with its
 * neighbours and raise the flag on a break, while removal cannot break an order and leaves it
 * alone. Chercher reads the flag to choose between bisection and a scan, and Trier reads it to
 * skip needless work. It is lowered by Initialiser, or by Trier when it sorts with the class
 * comparer.
 */
#pragma once
// TypeListe<T>: a value list whose storage is shared between copies until the first write, which
// remembers whether its items are still in the class comparer's order so that it can search them
// by bisection. Negative positions count from the end (-1 is the last item).

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "core/GenericsCommun.h"

struct TagListe;

template <class T>
class TypeListe : public TConteneurPartage<T>, public TComparateurClasse<TagListe, T> {
  using Base = TConteneurPartage<T>;
  using Classe = TComparateurClasse<TagListe, T>;
  using Base::At;
  using Base::FElements;
  using Base::FNombre;
  using Base::Position;
  using Base::RendreUnique;
  using Base::Verifier;
  using Classe::Comparer;

 public:
  void Initialiser() {
    FNombre = 0;
    FDesordonne = false;
  }
  bool Desordonne() const { return FDesordonne; }

  void Ajouter(const T& AValeur) {
    Base::InsererBrut(FNombre, AValeur);
    if (!FDesordonne && FNombre > 1 && Comparer(At(FNombre - 1), At(FNombre - 2)) < 0) FDesordonne = true;
  }
  void AjouterTableau(std::span<const T> AValeurs) {
    Verifier();
    int32_t n = static_cast<int32_t>(AValeurs.size());
    // Grows once for the whole array, so that the additions below need not enlarge the storage one
    // by one.
    if (Base::Capacite() < FNombre + n) Base::Redimensionner(generics_detail::Croissance(FNombre + n));
    for (const T& v : AValeurs) Ajouter(v);
  }
  void AjouterTableau(std::initializer_list<T> AValeurs) { AjouterTableau(std::span<const T>(AValeurs.begin(), AValeurs.size())); }

  void Inserer(int32_t APosition, const T& AValeur) {
    Verifier();
    if (APosition < 0) APosition += FNombre;
    // APosition equal to FNombre is allowed and appends. A negative one inserts before the item it
    // names: -1 in a list of 3 becomes 2.
    if (APosition < 0 || APosition > FNombre) generics_detail::ErreurEtendue();
    Base::InsererBrut(APosition, AValeur);
    // The value is already in place; writing it again runs Ecrire's neighbour checks, which keep
    // FDesordonne right.
    Ecrire(APosition, AValeur);
  }

  void Ecrire(int32_t APosition, const T& AValeur) {
    int32_t p = Position(APosition);
    RendreUnique();
    (*FElements)[static_cast<size_t>(p)] = AValeur;
    if (FDesordonne) return;
    // The other items were in order, so the two neighbours suffice: in {1, 3, 5}, writing 4 at
    // position 1 keeps the order, writing 6 there breaks it.
    if (p > 0 && Comparer(AValeur, At(p - 1)) < 0) FDesordonne = true;
    else if (p + 1 < FNombre && Comparer(AValeur, At(p + 1)) > 0) FDesordonne = true;
  }

  int32_t Chercher(const T& AValeur) const {
    Verifier();
    if (!FDesordonne && FNombre >= 8) {
      auto debut = FElements->begin(), fin = debut + FNombre;
      // Bisection gives the first of several equal items, as the scan below does.
      auto i = std::lower_bound(debut, fin, AValeur, [](const T& a, const T& b) { return Comparer(a, b) < 0; });
      if (i != fin && Comparer(*i, AValeur) == 0) return static_cast<int32_t>(i - debut);
      return -1 - FNombre;
    }
    for (int32_t i = 0; i < FNombre; ++i)
      if (Comparer(At(i), AValeur) == 0) return i;
    // One below the lowest negative position, so it cannot be taken for an item: with 5 items, -5
    // is the first and -6 means not found.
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
    // Each entry removes at most one occurrence; a value listed twice removes two, and absent ones
    // are passed over.
    for (const T& v : AValeurs) Retirer(v, ADepuisFin);
  }
  T Extraire(int32_t APosition) {
    int32_t p = Position(APosition);
    T r = At(p);
    Supprimer(p, 1);
    return r;
  }
  // The whole range must hold items: it is checked before anything moves.
  void Supprimer(int32_t APosition, int32_t AQuantite) {
    Verifier();
    if (AQuantite < 1) generics_detail::ErreurArgument();
    if (APosition < 0 || APosition >= FNombre) generics_detail::ErreurEtendue();
    // Added in 64 bits, so a huge AQuantite cannot overflow and slip past the test.
    if (static_cast<int64_t>(APosition) + AQuantite > FNombre) generics_detail::ErreurSuppression(AQuantite, APosition, FNombre);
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
    // Shifts the items between the two places by one: moving 1 to 3 turns A, B, C, D into A, C, D,
    // B.
    if (a < b) std::rotate(e.begin() + a, e.begin() + a + 1, e.begin() + b + 1);
    else std::rotate(e.begin() + b, e.begin() + a, e.begin() + a + 1);
    FDesordonne = true;
  }
  void Trier(std::optional<TComparateur<T>> AComparateur = std::nullopt) {
    Verifier();
    if (FNombre < 2) return;
    if (!FDesordonne && !AComparateur) return;
    // The sort runs to the end of the storage, so spare slots must go first or their default
    // values would be sorted in among the items.
    if (Base::Capacite() != FNombre) Base::Redimensionner(FNombre);
    else RendreUnique();
    const TComparateur<T>& c = AComparateur ? *AComparateur : Classe::Comparateur();
    std::sort(FElements->begin(), FElements->end(), [&](const T& a, const T& b) { return c(a, b) < 0; });
    // After a sort by another comparer the flag stays up, because Chercher bisects with the class
    // comparer.
    FDesordonne = AComparateur.has_value();
  }

 private:
  // False promises that the items are in the class comparer's order; true only withdraws that
  // promise.
  bool FDesordonne = false;
};
