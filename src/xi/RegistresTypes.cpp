/*
 * Supplies the comparers, serialisers and text forms that the type registries hand out. A lookup
 * reads a map created on first use; when the type is absent, the registry's rule picks a function
 * from the type's kind and byte size, and that answer joins the map. Comparers come out as
 * functions wrapped in an interface, while serialisers are plain functions that move bytes between
 * memory and a stream, in the direction a flag chooses. TexteValeur stands apart from the maps: it
 * follows the type description and recurses into array elements and record fields.
 */
#include "xi/RegistresTypes.h"

#include <cassert>
#include <cstring>
#include <stdexcept>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Nombres.h"

namespace xi {

namespace {

// Three-way order of two values read from raw addresses. The copies make unaligned addresses
// usable, and testing < both ways avoids the overflow a subtraction could meet. With float, a NaN
// on either side fails both tests and gives 0, as if equal.
template <class V>
int32_t Ordre(const void* A, const void* B) {
  V a, b;
  std::memcpy(&a, A, sizeof(V));
  std::memcpy(&b, B, sizeof(V));
  return a < b ? -1 : (b < a ? 1 : 0);
}

IPtr<IComparateurNonType> Fonction(TFonctionComparaison AFonction) {
  return CreerInterface<IComparateurNonType, TComparateurNonTypeFoncComparaison>(AFonction);
}

bool EstSigne(const TInfoType* t) {
  return t->Ordinal == TypeOrdinal::otSByte || t->Ordinal == TypeOrdinal::otSWord || t->Ordinal == TypeOrdinal::otSLong;
}

// A short read counts as a failure: 3 bytes obtained out of 4 raise, so the caller goes on with a
// complete value or not at all.
void Lire(TStream& AFlux, void* AValeur, int64_t ATaille) {
  if (AFlux.Read(AValeur, ATaille) != ATaille) throw EInOutError(LoadResString(Classes_RS_SReadError));
}
void Ecrire(TStream& AFlux, const void* AValeur, int64_t ATaille) {
  if (AFlux.Write(AValeur, ATaille) != ATaille) throw EInOutError(LoadResString(Classes_RS_SWriteError));
}
// Moves sizeof(V) bytes as they lie in memory, in the machine's own byte order, so V fixes the
// stored width and has to match the value at AValeur.
template <class V>
void Brut(bool ALire, void* AValeur, TStream& AFlux) {
  if (ALire)
    Lire(AFlux, AValeur, sizeof(V));
  else
    Ecrire(AFlux, AValeur, sizeof(V));
}

}  // namespace

template <class T, class Regle>
std::map<const TInfoType*, T>& TSingletonInfosGlobales<T, Regle>::Dictionnaire() {
  // Kept for the whole run; filled on first use with the registered defaults.
  static auto* d = [] {
    // Allocated and not freed, so the map outlives the destruction of other statics. The branches
    // below fill the comparer and serialiser maps; the string-form map starts empty.
    auto* m = new std::map<const TInfoType*, T>();
    if constexpr (std::is_same_v<Regle, TRegleComparateurs>) {
      (*m)[InfoType<uint32_t>()] = Fonction(TBaseComparer::ComparerCardinal);
      (*m)[InfoType<bool>()] = Fonction(TBaseComparer::ComparerBoolean);
      (*m)[InfoType<int32_t>()] = Fonction(TBaseComparer::ComparerInteger);
      (*m)[InfoType<double>()] = Fonction(TBaseComparer::ComparerDouble);
      (*m)[InfoType<uint16_t>()] = Fonction(TBaseComparer::ComparerWord);
      (*m)[InfoType<char16_t>()] = Fonction(TBaseComparer::ComparerChar);
      (*m)[InfoType<int64_t>()] = Fonction(TBaseComparer::ComparerInt64);
      (*m)[InfoType<TGUID>()] = Fonction(TBaseComparer::ComparerTGUID);
    } else if constexpr (std::is_same_v<Regle, TRegleSerialiseurs>) {
      (*m)[InfoType<uint32_t>()] = TBaseSerialiseur::SerialiserCardinal;
      (*m)[InfoType<bool>()] = TBaseSerialiseur::SerialiserBool;
      (*m)[InfoType<int32_t>()] = TBaseSerialiseur::SerialiserInteger;
      (*m)[InfoType<double>()] = TBaseSerialiseur::SerialiserDouble;
      (*m)[InfoType<uint16_t>()] = TBaseSerialiseur::SerialiserWord;
      (*m)[InfoType<char16_t>()] = TBaseSerialiseur::SerialiserChar;
      (*m)[InfoType<std::string>()] = TBaseSerialiseur::SerialiserString;
    }
    return m;
  }();
  return *d;
}

template <class T, class Regle>
void TSingletonInfosGlobales<T, Regle>::Enregistrer(const TInfoType* ATypeInfo, T AValeur) {
  // emplace leaves an existing entry alone and reports it. A default set by Dictionnaire or an
  // answer cached by Obtenir is an entry too, so a registration has to come before the type's
  // first lookup.
  if (!Dictionnaire().emplace(ATypeInfo, AValeur).second)
    throw std::logic_error("type registered twice: " + ATypeInfo->Nom);
}

// The member bodies live here and not in the header, so other units link against these
// instantiations; a new registry needs its own line.
template class TSingletonInfosGlobales<IPtr<IComparateurNonType>, TRegleComparateurs>;
template class TSingletonInfosGlobales<TSerialiseur_, TRegleSerialiseurs>;
template class TSingletonInfosGlobales<TClassStringReprDecl, TRegleStringRepr>;

int32_t ComparerShortInt(const void* A, const void* B) { return Ordre<int8_t>(A, B); }
int32_t ComparerSmallInt(const void* A, const void* B) { return Ordre<int16_t>(A, B); }
int32_t ComparerSingle(const void* A, const void* B) { return Ordre<float>(A, B); }

// Kind first, then byte size; nullptr means there is no comparer. 64-bit integers have no case
// here, so int64_t is compared through the entry Dictionnaire puts in the table.
IPtr<IComparateurNonType> TRegleComparateurs::CreerParDefaut(const TInfoType* t, int32_t ATaille) {
  switch (t->Genre) {
    case TypeGenre::tkInteger:
      // Signed small integers keep their sign: -1 sorts before 1.
      if (ATaille == 4) return Fonction(EstSigne(t) ? TBaseComparer::ComparerInteger : TBaseComparer::ComparerCardinal);
      if (ATaille == 2) return Fonction(EstSigne(t) ? ComparerSmallInt : TBaseComparer::ComparerWord);
      if (ATaille == 1) return Fonction(EstSigne(t) ? ComparerShortInt : TBaseComparer::ComparerByte);
      return nullptr;
    case TypeGenre::tkChar:
    case TypeGenre::tkWChar:
      return Fonction(TBaseComparer::ComparerChar);
    case TypeGenre::tkEnumeration:
      if (ATaille == 1) return Fonction(TBaseComparer::ComparerByte);
      if (ATaille == 2) return Fonction(TBaseComparer::ComparerWord);
      return nullptr;
    case TypeGenre::tkFloat:
      if (t->Flottant == TypeFlottant::ftSingle) return Fonction(ComparerSingle);
      return Fonction(TBaseComparer::ComparerDouble);
    case TypeGenre::tkSet:
      switch (ATaille) {
        case 1: return Fonction(TBaseComparer::ComparerByte);
        case 2: return Fonction(TBaseComparer::ComparerEnsembleDeuxOctets);
        case 4: return Fonction(TBaseComparer::ComparerEnsembleQuatreOctets);
        case 5: return Fonction(TBaseComparer::ComparerEnsembleCinqOctets);
        case 6: return Fonction(TBaseComparer::ComparerEnsembleSixOctets);
        case 7: return Fonction(TBaseComparer::ComparerEnsembleSeptOctets);
        case 8: return Fonction(TBaseComparer::ComparerEnsembleHuitOctets);
        case 9: return Fonction(TBaseComparer::ComparerEnsembleNeufOctets);
        // Sizes without a fixed function, such as 3 or 32 bytes, get an object that carries the
        // size, since a bare function has no place to hold it.
        default: return CreerInterface<IComparateurNonType, TComparateurEnsemble>(ATaille);
      }
    case TypeGenre::tkClass:
      return Fonction(TBaseComparer::ComparerTObject);
    case TypeGenre::tkUString:
      return Fonction(TBaseComparer::ComparerTexte);
    default:
      return nullptr;
  }
}

TSerialiseur_ TRegleSerialiseurs::CreerParDefaut(const TInfoType* t, int32_t ATaille) {
  switch (t->Genre) {
    case TypeGenre::tkInteger:
      // Signedness does not matter for raw copies: an unsigned 4-byte value keeps the same bits
      // through the int32_t path. The comparer rule has to tell the two apart, this one does not.
      if (ATaille == 4) return TBaseSerialiseur::SerialiserInteger;
      if (ATaille == 2) return Brut<int16_t>;
      if (ATaille == 1) return Brut<int8_t>;
      return nullptr;
    case TypeGenre::tkChar:
    case TypeGenre::tkWChar:
      return TBaseSerialiseur::SerialiserChar;
    case TypeGenre::tkFloat:
      return t->Flottant == TypeFlottant::ftSingle ? Brut<float> : TBaseSerialiseur::SerialiserDouble;
    case TypeGenre::tkUString:
      return TBaseSerialiseur::SerialiserString;
    // Enumerations, sets, classes, arrays and records have no serialiser by kind; such a type
    // needs an entry in the table.
    default:
      return nullptr;
  }
}

void TBaseSerialiseur::SerialiserBool(bool ALire, void* AValeur, TStream& AFlux) { Brut<uint8_t>(ALire, AValeur, AFlux); }
void TBaseSerialiseur::SerialiserChar(bool ALire, void* AValeur, TStream& AFlux) { Brut<char16_t>(ALire, AValeur, AFlux); }
void TBaseSerialiseur::SerialiserInteger(bool ALire, void* AValeur, TStream& AFlux) { Brut<int32_t>(ALire, AValeur, AFlux); }
void TBaseSerialiseur::SerialiserWord(bool ALire, void* AValeur, TStream& AFlux) { Brut<uint16_t>(ALire, AValeur, AFlux); }
void TBaseSerialiseur::SerialiserCardinal(bool ALire, void* AValeur, TStream& AFlux) { Brut<uint32_t>(ALire, AValeur, AFlux); }
void TBaseSerialiseur::SerialiserDouble(bool ALire, void* AValeur, TStream& AFlux) { Brut<double>(ALire, AValeur, AFlux); }
void TBaseSerialiseur::SerialiserTDateTime(bool ALire, void* AValeur, TStream& AFlux) { Brut<double>(ALire, AValeur, AFlux); }
// Layout on the stream: a 4-byte length counted in bytes, then the bytes without a terminator.
// "abc" takes 7 bytes, an empty string 4.
void TBaseSerialiseur::SerialiserString(bool ALire, void* AValeur, TStream& AFlux) {
  auto& s = *static_cast<std::string*>(AValeur);
  int32_t n = static_cast<int32_t>(s.size());
  if (!ALire) {
    Ecrire(AFlux, &n, 4);
    Ecrire(AFlux, s.data(), n);
    return;
  }
  Lire(AFlux, &n, 4);
  // Once the length is read, the size less the current position is what the stream still holds.
  // With 10 bytes left, a length of 12 raises here, before s is resized; so does a negative one.
  if (n < 0 || n > AFlux.Size() - AFlux.Seek(0, TypeOrigineFlux::soCourant))
    throw EInOutError(LoadResString(Classes_RS_SReadError));
  s.resize(size_t(n));
  Lire(AFlux, s.data(), n);
}

std::string TexteValeur(const TInfoType* t, const void* v) {
  if (!t || !v) return "";
  // Reads as many bytes as the ordinal type has and widens them with its sign: byte FF gives -1 as
  // otSByte and 255 as otUByte.
  auto entier = [&]() -> int64_t {
    switch (t->Ordinal) {
      case TypeOrdinal::otSByte: { int8_t x; std::memcpy(&x, v, 1); return x; }
      case TypeOrdinal::otUByte: { uint8_t x; std::memcpy(&x, v, 1); return x; }
      case TypeOrdinal::otSWord: { int16_t x; std::memcpy(&x, v, 2); return x; }
      case TypeOrdinal::otUWord: { uint16_t x; std::memcpy(&x, v, 2); return x; }
      case TypeOrdinal::otSLong: { int32_t x; std::memcpy(&x, v, 4); return x; }
      default: { uint32_t x; std::memcpy(&x, v, 4); return x; }
    }
  };
  switch (t->Genre) {
    case TypeGenre::tkInteger:
      return std::to_string(entier());
    case TypeGenre::tkEnumeration: {
      int64_t x = entier();
      // Noms starts at Min, not at 0: with Min 1, value 3 is Noms[2]. A value outside the bounds
      // or beyond the names comes out as its number.
      if (x >= t->Min && x <= t->Max && size_t(x - t->Min) < t->Noms.size()) return t->Noms[size_t(x - t->Min)];
      return std::to_string(x);
    }
    case TypeGenre::tkInt64: {
      int64_t x;
      std::memcpy(&x, v, 8);
      // A lower bound of 0 marks an unsigned type: with the 64 bits set, the text is
      // 18446744073709551615 and not -1.
      return t->Min64 == 0 ? std::to_string(uint64_t(x)) : std::to_string(x);
    }
    case TypeGenre::tkFloat: {
      double d;
      if (t->Flottant == TypeFlottant::ftSingle) {
        float f;
        std::memcpy(&f, v, 4);
        d = f;
      } else {
        std::memcpy(&d, v, 8);
      }
      return ReelEnTexte(d, 'g', 15);
    }
    case TypeGenre::tkUString:
      return *static_cast<const std::string*>(v);
    case TypeGenre::tkArray:
    case TypeGenre::tkDynArray: {
      // A static array holds its elements in place and its count in the type; a dynamic one is
      // asked for both through v. Elements then lie TailleCpp bytes apart: with 4-byte elements,
      // the third is at base + 8.
      size_t n = t->Genre == TypeGenre::tkArray ? size_t(t->NombreElements) : t->Longueur(v);
      const char* base = t->Genre == TypeGenre::tkArray ? static_cast<const char*>(v)
                                                         : static_cast<const char*>(t->Donnees(const_cast<void*>(v)));
      std::string r = "[";
      for (size_t i = 0; i < n; ++i) {
        if (i) r += ",";
        r += TexteValeur(t->Element, base + i * t->Element->TailleCpp);
      }
      return r + "]";
    }
    case TypeGenre::tkRecord: {
      std::string r = "(";
      for (size_t i = 0; i < t->Champs.size(); ++i) {
        if (i) r += "; ";
        // The offset comes from the type, so padding between fields is skipped. Nested types go
        // through the same recursion, as in "(1; [2,3])".
        r += TexteValeur(t->Champs[i].Type, static_cast<const char*>(v) + t->Champs[i].OffsetCpp);
      }
      return r + ")";
    }
    default:
      return "(" + std::string(NomGenre(t->Genre)) + ")";
  }
}

}  // namespace xi
