#pragma once
// Process-wide registries that give, for a described type (InfoType<T>) and its size, the
// comparer, the serialiser and the string form of its values. Each answers from its table (a few
// defaults registered at start and every answer already given, nil included); for a type not yet
// there, a rule by type kind decides.

#include <cstdint>
#include <map>
#include <string>

#include "core/AttributsRTTI.h"
#include "ipc/InfoType.h"
#include "platform/rtl/Stream.h"

namespace xi {

// Reads (ALire) or writes one value at AValeur on the stream.
using TSerialiseur_ = void (*)(bool ALire, void* AValeur, TStream& AFlux);
// Writes the text of the value found at AValeur.
using TClassStringReprDecl = std::string (*)(const void* AValeur);

template <class T, class Regle>
class TSingletonInfosGlobales {
 public:
  static T Obtenir(const TInfoType* ATypeInfo, int32_t ATaille) {
    if (!ATypeInfo) return T{};
    auto& d = Dictionnaire();
    auto it = d.find(ATypeInfo);
    if (it != d.end()) return it->second;
    T r = Regle::CreerParDefaut(ATypeInfo, ATaille);
    d.emplace(ATypeInfo, r);
    return r;
  }
  // A second registration of the same type is a programming error.
  static void Enregistrer(const TInfoType* ATypeInfo, T AValeur);
  static size_t NombreConnus() { return Dictionnaire().size(); }

 private:
  static std::map<const TInfoType*, T>& Dictionnaire();
};

struct TRegleComparateurs {
  static IPtr<IComparateurNonType> CreerParDefaut(const TInfoType* ATypeInfo, int32_t ATaille);
};
struct TRegleSerialiseurs {
  static TSerialiseur_ CreerParDefaut(const TInfoType* ATypeInfo, int32_t ATaille);
};
// Only the type's own declaration gives a string form: there is none by kind.
struct TRegleStringRepr {
  static TClassStringReprDecl CreerParDefaut(const TInfoType* ATypeInfo, int32_t) {
    return ATypeInfo->DefaultStringRepr;
  }
};

using TInfosGlobalesComparateurs = TSingletonInfosGlobales<IPtr<IComparateurNonType>, TRegleComparateurs>;
using TInfosGlobalesSerialiseurs = TSingletonInfosGlobales<TSerialiseur_, TRegleSerialiseurs>;
using TInfosGlobalesStringRepr = TSingletonInfosGlobales<TClassStringReprDecl, TRegleStringRepr>;

// Comparisons the core does not offer: signed small integers and single-precision floats.
int32_t ComparerShortInt(const void* A, const void* B);
int32_t ComparerSmallInt(const void* A, const void* B);
int32_t ComparerSingle(const void* A, const void* B);

class TBaseSerialiseur {
 public:
  TBaseSerialiseur() = delete;
  static void SerialiserBool(bool ALire, void* AValeur, TStream& AFlux);
  static void SerialiserChar(bool ALire, void* AValeur, TStream& AFlux);
  static void SerialiserInteger(bool ALire, void* AValeur, TStream& AFlux);
  static void SerialiserWord(bool ALire, void* AValeur, TStream& AFlux);
  static void SerialiserCardinal(bool ALire, void* AValeur, TStream& AFlux);
  static void SerialiserDouble(bool ALire, void* AValeur, TStream& AFlux);
  static void SerialiserTDateTime(bool ALire, void* AValeur, TStream& AFlux);
  static void SerialiserString(bool ALire, void* AValeur, TStream& AFlux);
};

// The standard text of a described value ("True", an enumeration name, a number, a string, "[a,b]"
// for arrays, "(a; b)" for records).
std::string TexteValeur(const TInfoType* AType, const void* AValeur);

}  // namespace xi
