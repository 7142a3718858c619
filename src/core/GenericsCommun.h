#pragma once
// What the program's own containers share: their errors and the default ordering of an element
// type (objects by address, strings by UTF-16 code units, numbers numerically).

#include <compare>
#include <cstdint>
#include <functional>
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
