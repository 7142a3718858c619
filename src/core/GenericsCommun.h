#pragma once
// What the program's own containers share: their errors and the default ordering of an element
// type (objects by address, strings by UTF-16 code units, numbers numerically).

#include <compare>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Generics_RS_ErreurNonReaffectable, "Réaffectation double non autorisée");
RESOURCESTRING(Generics_RS_ErreurInitialisation, "Initialisation manquante");
RESOURCESTRING(Generics_RS_ErreurEtendue, "Erreur de vérification d'étendue");
RESOURCESTRING(Generics_RS_DoublonsNonAutorises, "Doublons non autorisés");
RESOURCESTRING(Generics_RS_ArgumentNonValide, "Argument non valide");
RESOURCESTRING(Generics_RS_SuppressionHorsLimites_DDD,
               "Suppression hors limites : %0:d élément(s) à partir de la position %1:d sur %2:d.");

VR_DECLARE_EXCEPTION(ENotSupportedException, Exception);

// An ordering: negative, zero or positive.
template <class T>
using TComparateur = std::function<int(const T&, const T&)>;

// Order of two UTF-8 texts by their UTF-16 code units (the platform's ordinal string order).
int ComparerChainesOrdinal(std::string_view A, std::string_view B);

template <class T>
class TComparerObjetsParRefs {
 public:
  static TComparateur<T> Default() {
    if constexpr (std::is_pointer_v<T>) {
      return [](const T& a, const T& b) {
        auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
      };
    } else if constexpr (std::is_same_v<T, std::string>) {
      return [](const T& a, const T& b) { return ComparerChainesOrdinal(a, b); };
    } else if constexpr (std::three_way_comparable<T>) {
      return [](const T& a, const T& b) {
        auto c = a <=> b;
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      };
    } else {
      return [](const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); };
    }
  }
};

namespace generics_detail {
[[noreturn]] void ErreurEtendue();
[[noreturn]] void ErreurArgument();
[[noreturn]] void ErreurInitialisation();
[[noreturn]] void ErreurReaffectation();
[[noreturn]] void ErreurSuppression(int32_t AQuantite, int32_t APosition, int32_t ANombre);
inline int32_t Croissance(int32_t ANombre) { return ANombre < 8 ? 8 : ANombre + ANombre / 2; }
}  // namespace generics_detail

// The class comparer of one container instantiation (ATag tells the set's from the list's).
template <class ATag, class T>
class TComparateurClasse {
 public:
  static const TComparateur<T>& Comparateur() { return Instance(); }
  static void SetComparateur(TComparateur<T> AComparateur) {
    if (Reaffecte()) generics_detail::ErreurReaffectation();
    Instance() = std::move(AComparateur);
    Reaffecte() = true;
  }
  static int Comparer(const T& A, const T& B) { return Instance()(A, B); }

 private:
  static TComparateur<T>& Instance() {
    static TComparateur<T> c = TComparerObjetsParRefs<T>::Default();
    return c;
  }
  static bool& Reaffecte() {
    static bool r = false;
    return r;
  }
};

// The storage both containers share between copies until the first write, and what they do alike.
template <class T>
class TConteneurPartage {
 public:
  using TStockage = std::vector<T>;

  struct TIterateurFwd {
    std::shared_ptr<const TStockage> Elements;
    int32_t Nombre = 0;
    int32_t Courant = 0;
    bool Valide() const { return Courant != Nombre; }
    const T& Suivant() { return (*Elements)[static_cast<size_t>(Courant++)]; }
  };

  int32_t Nombre() const { return FNombre; }
  int32_t Capacite() const { return FElements ? static_cast<int32_t>(FElements->size()) : 0; }
  const T& Lire(int32_t APosition) const { return At(Position(APosition)); }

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
  // Whether two containers share one storage (copy-on-write not yet done).
  bool PartageStockage(const TConteneurPartage& AAutre) const { return FElements && FElements == AAutre.FElements; }

 protected:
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
  // Room for one more item: growth when full, else a private storage.
  void PreparerAjout() {
    Verifier();
    if (FNombre == Capacite()) Redimensionner(generics_detail::Croissance(FNombre));
    else RendreUnique();
  }
  // Opens a gap of one slot at APosition (0 to Nombre) and stores the value there.
  void InsererBrut(int32_t APosition, const T& AValeur) {
    PreparerAjout();
    auto& e = *FElements;
    std::move_backward(e.begin() + APosition, e.begin() + FNombre, e.begin() + FNombre + 1);
    e[static_cast<size_t>(APosition)] = AValeur;
    ++FNombre;
  }

  int32_t FNombre = 0;
  std::shared_ptr<TStockage> FElements;
};
