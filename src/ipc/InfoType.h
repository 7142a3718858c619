#pragma once
// Run-time type descriptions: what the formatters' generic Write and Read, the parameter
// serialisers and the automatic service descriptions need to know of a C++ type.
//
// InfoType<T>() answers the description of a static type. Built in: the integer types, bool,
// char16_t, float, double, std::string (UTF-8), TGUID, std::array<T, N> (static arrays),
// std::vector<T> (dynamic arrays), TEnsemble<E> (sets), IPtr<I> (interfaces), T* of a class
// declared with VR_CLASSE (objects). Enumerations and records are declared once with
//
//   VR_ENUMERATION(TypeCouleur, uint8_t, coRouge, coVert, coBleu);
//   VR_ENREGISTREMENT(TypePoint, (int32_t, X), (int32_t, Y), (std::string, Nom));
//
// which define the C++ type and its description together (at namespace scope).
//
// Sizes and alignments given here (Taille, Alignement) are the wire's, the ones the peers and
// the frame layout carry (a string or an interface takes 8 bytes, an Integer 4); the C++ object's
// own size only serves to hold values in memory (TailleCpp).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/MetaInfo.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Interface.h"

enum class TypeGenre {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkWChar,
  tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray, tkUString,
  tkClassRef, tkPointer, tkProcedure
};
const char* NomGenre(TypeGenre AGenre);

enum class TypeOrdinal { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum class TypeFlottant { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TInfoType;

struct TInfoChamp {
  std::string Nom;
  const TInfoType* Type;
  size_t OffsetCpp;  // where the field lies in the C++ object
};

struct TInfoType {
  TypeGenre Genre = TypeGenre::tkUnknown;
  std::string Nom;
  // The C++ object that holds a value of this type, and its life.
  size_t TailleCpp = 0;
  size_t AlignementCpp = 1;
  void (*Construire)(void*) = nullptr;
  void (*Detruire)(void*) = nullptr;
  void (*Copier)(void* ADestination, const void* ASource) = nullptr;
  // Detruire does nothing (a trivially destructible type): a holder of many values may skip it.
  bool DestructionTriviale = false;

  // Ordinals (integers, characters, enumerations).
  TypeOrdinal Ordinal = TypeOrdinal::otSLong;
  int32_t Min = 0;
  int32_t Max = 0;
  std::vector<std::string> Noms;  // enumerations: the names of the values from Min
  // 64-bit integers: a lowest value of 0 marks the unsigned kind.
  int64_t Min64 = 0;
  TypeFlottant Flottant = TypeFlottant::ftDouble;
  // Sets: the element enumeration. Arrays: the element type. May be null when unknown.
  const TInfoType* Element = nullptr;
  // Static arrays: the number of elements.
  int32_t NombreElements = 0;
  // The declared size of a static array or record (the wire's, not the C++ one).
  int32_t TailleDeclaree = 0;
  // Dynamic arrays (std::vector): length, resizing and the first element.
  size_t (*Longueur)(const void*) = nullptr;
  void (*Redimensionner)(void*, size_t) = nullptr;
  void* (*Donnees)(void*) = nullptr;
  // Records.
  std::vector<TInfoChamp> Champs;
  bool Compacte = false;
  // Interfaces: the GUID and the conversions between the held reference and IInterface*.
  TGUID Guid{};
  IInterface* (*VersInterface)(const void*) = nullptr;       // uncounted
  void (*DepuisInterface)(void*, IInterface*) = nullptr;      // takes its own reference (nil when the
                                                              // object does not offer the interface)
  // Objects: the declared class.
  TClasse Classe = nullptr;
  // Static arrays indexed by an enumeration (TTableauParEnum): the enumeration; null for arrays
  // indexed from 0.
  const TInfoType* Index = nullptr;
  // The text the type declares for its values (VR_DEFAULT_STRING_REPR), null when it declares
  // none: lists and debug views show a value of the type with it.
  std::string (*DefaultStringRepr)(const void* AValeur) = nullptr;

  // Ordinal width in bytes.
  int LargeurOrdinal() const {
    switch (Ordinal) {
      case TypeOrdinal::otSByte: case TypeOrdinal::otUByte: return 1;
      case TypeOrdinal::otSWord: case TypeOrdinal::otUWord: return 2;
      default: return 4;
    }
  }
};

// ---- Sets --------------------------------------------------------------------------------------

// The wire's set range of an element enumeration running from AMin to AMax.
struct TypeIntervalleEnsemble {
  int32_t Min, Max, Base, Octets;
  uint8_t MasqueBas, MasqueHaut;
  int32_t TailleStockage;  // bytes in memory
  static constexpr TypeIntervalleEnsemble De(int32_t AMin, int32_t AMax) {
    TypeIntervalleEnsemble r{};
    r.Min = AMin;
    r.Max = AMax;
    r.Base = AMin - AMin % 8;
    r.Octets = (AMax - r.Base) / 8 + 1;
    r.MasqueBas = static_cast<uint8_t>((1u << (AMin % 8)) - 1);
    r.MasqueHaut = static_cast<uint8_t>(~((1u << (AMax % 8 + 1)) - 1));
    r.TailleStockage = r.Octets >= 8 ? r.Octets : r.Octets <= 1 ? 1 : r.Octets <= 2 ? 2 : r.Octets <= 4 ? 4 : 8;
    return r;
  }
  bool BitsParasites(const uint8_t* AOctets) const {
    return (AOctets[0] & MasqueBas) != 0 || (AOctets[Octets - 1] & MasqueHaut) != 0;
  }
  void EffacerBitsParasites(uint8_t* AOctets) const {
    AOctets[0] &= static_cast<uint8_t>(~MasqueBas);
    AOctets[Octets - 1] &= static_cast<uint8_t>(~MasqueHaut);
  }
};

// The bounds of a declared enumeration, found by argument-dependent look-up of
// VrBornesEnumeration (declared by VR_ENUMERATION beside the enumeration).
struct TypeBornesEnumeration {
  int32_t Min, Max;
};

// A set of values of an enumeration, stored as the wire carries it (one bit per value from the
// enumeration's lowest value rounded down to a multiple of 8).
template <class E>
class TEnsemble {
 public:
  static constexpr TypeIntervalleEnsemble Intervalle =
      TypeIntervalleEnsemble::De(VrBornesEnumeration(static_cast<E*>(nullptr)).Min,
                                 VrBornesEnumeration(static_cast<E*>(nullptr)).Max);
  TEnsemble() = default;
  TEnsemble(std::initializer_list<E> AValeurs) {
    for (E v : AValeurs) Inclure(v);
  }
  void Inclure(E v) { FOctets[Bit(v) / 8] |= uint8_t(1u << (Bit(v) % 8)); }
  void Exclure(E v) { FOctets[Bit(v) / 8] &= uint8_t(~(1u << (Bit(v) % 8))); }
  bool Contient(E v) const { return (FOctets[Bit(v) / 8] >> (Bit(v) % 8)) & 1; }
  bool operator==(const TEnsemble&) const = default;
  uint8_t* Octets() { return FOctets.data(); }
  const uint8_t* Octets() const { return FOctets.data(); }

 private:
  static int Bit(E v) { return static_cast<int>(v) - Intervalle.Base; }
  std::array<uint8_t, Intervalle.TailleStockage> FOctets{};
};

// A static array with one element per value of a declared enumeration E, indexed by E.
template <class E, class T>
struct TTableauParEnum : std::array<T, size_t(VrBornesEnumeration(static_cast<E*>(nullptr)).Max -
                                             VrBornesEnumeration(static_cast<E*>(nullptr)).Min + 1)> {
  using Base = std::array<T, size_t(VrBornesEnumeration(static_cast<E*>(nullptr)).Max -
                                    VrBornesEnumeration(static_cast<E*>(nullptr)).Min + 1)>;
  static constexpr int32_t kMin = VrBornesEnumeration(static_cast<E*>(nullptr)).Min;
  using Base::operator[];
  T& operator[](E AIndex) { return Base::operator[](size_t(static_cast<int32_t>(AIndex) - kMin)); }
  const T& operator[](E AIndex) const { return Base::operator[](size_t(static_cast<int32_t>(AIndex) - kMin)); }
  bool operator==(const TTableauParEnum&) const = default;
};

// ---- The description of a static type ----------------------------------------------------------

template <class T>
const TInfoType* InfoType();

namespace detail_infotype {

template <class T>
void RemplirVie(TInfoType& i) {
  i.TailleCpp = sizeof(T);
  i.AlignementCpp = alignof(T);
  i.Construire = [](void* p) { new (p) T(); };
  i.Detruire = [](void* p) { static_cast<T*>(p)->~T(); };
  i.Copier = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
  i.DestructionTriviale = std::is_trivially_destructible_v<T>;
}

template <class T>
TInfoType Ordinal(const char* ANom, TypeGenre AGenre) {
  TInfoType i;
  RemplirVie<T>(i);
  i.Genre = AGenre;
  i.Nom = ANom;
  constexpr bool s = std::is_signed_v<T>;
  i.Ordinal = sizeof(T) == 1 ? (s ? TypeOrdinal::otSByte : TypeOrdinal::otUByte)
              : sizeof(T) == 2 ? (s ? TypeOrdinal::otSWord : TypeOrdinal::otUWord)
                               : (s ? TypeOrdinal::otSLong : TypeOrdinal::otULong);
  if constexpr (sizeof(T) <= 4) {
    i.Min = static_cast<int32_t>(std::numeric_limits<T>::min());
    i.Max = static_cast<int32_t>(std::numeric_limits<T>::max());
  }
  return i;
}

template <class T>
struct EstVector : std::false_type {};
template <class T, class A>
struct EstVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct EstArray : std::false_type {};
template <class T, size_t N>
struct EstArray<std::array<T, N>> : std::true_type {
  using Element = T;
  static constexpr size_t Nombre = N;
};
template <class T>
struct EstEnsemble : std::false_type {};
template <class E>
struct EstEnsemble<TEnsemble<E>> : std::true_type {
  using Element = E;
};
template <class T>
struct EstIPtr : std::false_type {};
template <class I>
struct EstIPtr<IPtr<I>> : std::true_type {
  using Interface = I;
};

template <class T>
struct EstTableauParEnum : std::false_type {};
template <class E, class T>
struct EstTableauParEnum<TTableauParEnum<E, T>> : std::true_type {
  using Index = E;
  using Element = T;
};

template <class T>
concept AvecInfoDeclaree = requires { VrInfoType(static_cast<T*>(nullptr)); };
template <class T>
concept AvecStringReprDeclaree = requires { VrDefaultStringRepr(static_cast<T*>(nullptr)); };
template <class T>
concept ClasseDeclaree = requires { T::Classe(); };

// Splits the stringised list of a declaration ("a, b, c") into its names.
std::vector<std::string> DecouperNoms(std::string_view AListe);

// The wire's size and alignment of a type (8 for strings, interfaces, objects and arrays).
int32_t TailleConception(const TInfoType* AType);
int32_t AlignementConception(const TInfoType* AType);

TInfoType Construire64(bool ASigne);
TInfoType ConstruireFlottant(TypeFlottant AFlottant, const char* ANom);
void AchieverEnregistrement(TInfoType& AType);

// The description of record type T from its name and fields (offsets within T).
template <class T>
TInfoType Enregistrement(const char* ANom, std::vector<TInfoChamp> AChamps, bool ACompacte = false) {
  TInfoType i;
  i.Genre = TypeGenre::tkRecord;
  i.Nom = ANom;
  RemplirVie<T>(i);
  i.Compacte = ACompacte;
  i.Champs = std::move(AChamps);
  AchieverEnregistrement(i);
  return i;
}

}  // namespace detail_infotype

template <class T>
const TInfoType* InfoType() {
  using namespace detail_infotype;
  static const TInfoType info = [] {
    TInfoType i;
    if constexpr (AvecInfoDeclaree<T>) {
      i = *VrInfoType(static_cast<T*>(nullptr));
      if constexpr (AvecStringReprDeclaree<T>) i.DefaultStringRepr = VrDefaultStringRepr(static_cast<T*>(nullptr));
      return i;
    } else if constexpr (EstTableauParEnum<T>::value) {
      using E = typename EstTableauParEnum<T>::Element;
      using I = typename EstTableauParEnum<T>::Index;
      i.Genre = TypeGenre::tkArray;
      i.Nom = "array[" + InfoType<I>()->Nom + "] of " + InfoType<E>()->Nom;
      RemplirVie<T>(i);
      i.Element = InfoType<E>();
      i.Index = InfoType<I>();
      i.NombreElements = static_cast<int32_t>(std::tuple_size_v<typename T::Base>);
      i.TailleDeclaree = i.NombreElements * TailleConception(i.Element);
    } else if constexpr (std::is_same_v<T, bool>) {
      i = Ordinal<uint8_t>("Boolean", TypeGenre::tkEnumeration);
      RemplirVie<bool>(i);
      i.Min = 0;
      i.Max = 1;
      i.Noms = {"False", "True"};
    } else if constexpr (std::is_same_v<T, char16_t>) {
      i = Ordinal<uint16_t>("Char", TypeGenre::tkWChar);
      RemplirVie<char16_t>(i);
    } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>) {
      i = Construire64(std::is_same_v<T, int64_t>);
      RemplirVie<T>(i);
    } else if constexpr (std::is_integral_v<T>) {
      i = Ordinal<T>(std::is_signed_v<T> ? (sizeof(T) == 1 ? "ShortInt" : sizeof(T) == 2 ? "SmallInt" : "Integer")
                                         : (sizeof(T) == 1 ? "Byte" : sizeof(T) == 2 ? "Word" : "Cardinal"),
                     TypeGenre::tkInteger);
    } else if constexpr (std::is_same_v<T, float>) {
      i = ConstruireFlottant(TypeFlottant::ftSingle, "Single");
      RemplirVie<T>(i);
    } else if constexpr (std::is_same_v<T, double>) {
      i = ConstruireFlottant(TypeFlottant::ftDouble, "Double");
      RemplirVie<T>(i);
    } else if constexpr (std::is_same_v<T, std::string>) {
      i.Genre = TypeGenre::tkUString;
      i.Nom = "string";
      RemplirVie<T>(i);
    } else if constexpr (std::is_same_v<T, TGUID>) {
      i = Enregistrement<T>("TGUID", {{"D1", InfoType<uint32_t>(), offsetof(TGUID, D1)},
                                      {"D2", InfoType<uint16_t>(), offsetof(TGUID, D2)},
                                      {"D3", InfoType<uint16_t>(), offsetof(TGUID, D3)},
                                      {"D4", InfoType<std::array<uint8_t, 8>>(), offsetof(TGUID, D4)}});
    } else if constexpr (EstEnsemble<T>::value) {
      using E = typename EstEnsemble<T>::Element;
      i.Genre = TypeGenre::tkSet;
      i.Nom = "set of " + InfoType<E>()->Nom;
      RemplirVie<T>(i);
      i.Element = InfoType<E>();
    } else if constexpr (EstVector<T>::value) {
      using E = typename EstVector<T>::Element;
      static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no element storage");
      i.Genre = TypeGenre::tkDynArray;
      i.Nom = "TArray<" + InfoType<E>()->Nom + ">";
      RemplirVie<T>(i);
      i.Element = InfoType<E>();
      i.Longueur = [](const void* p) { return static_cast<const T*>(p)->size(); };
      i.Redimensionner = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
      i.Donnees = [](void* p) -> void* { return static_cast<T*>(p)->data(); };
    } else if constexpr (EstArray<T>::value) {
      using E = typename EstArray<T>::Element;
      i.Genre = TypeGenre::tkArray;
      i.Nom = "array[0.." + std::to_string(EstArray<T>::Nombre - 1) + "] of " + InfoType<E>()->Nom;
      RemplirVie<T>(i);
      i.Element = InfoType<E>();
      i.NombreElements = static_cast<int32_t>(EstArray<T>::Nombre);
      i.TailleDeclaree = i.NombreElements * TailleConception(i.Element);
    } else if constexpr (EstIPtr<T>::value) {
      using I = typename EstIPtr<T>::Interface;
      i.Genre = TypeGenre::tkInterface;
      i.Nom = "interface";
      RemplirVie<T>(i);
      i.Guid = IIDDe<I>();
      i.VersInterface = [](const void* p) -> IInterface* {
        return static_cast<IInterface*>(static_cast<const T*>(p)->get());
      };
      i.DepuisInterface = [](void* p, IInterface* o) {
        T r;
        Supports<I>(o, r);
        *static_cast<T*>(p) = r;
      };
    } else if constexpr (std::is_same_v<T, TClasse>) {
      i.Genre = TypeGenre::tkClassRef;
      i.Nom = "TClass";
      RemplirVie<T>(i);
    } else if constexpr (std::is_pointer_v<T> && ClasseDeclaree<std::remove_pointer_t<T>>) {
      using C = std::remove_pointer_t<T>;
      i.Genre = TypeGenre::tkClass;
      i.Nom = C::Classe()->Nom;
      RemplirVie<T>(i);
      i.Classe = C::Classe();
      i.VersInterface = [](const void* p) -> IInterface* {
        C* o = *static_cast<C* const*>(p);
        return o ? static_cast<IInterface*>(o) : nullptr;
      };
      i.DepuisInterface = [](void* p, IInterface* o) { *static_cast<C**>(p) = dynamic_cast<C*>(o); };
    } else {
      static_assert(sizeof(T) == 0, "type without a run-time description");
    }
    return i;
  }();
  return &info;
}

// ---- Declarations ------------------------------------------------------------------------------

#define VR_ENUMERATION(Nom, Sous, ...)                                                        \
  enum Nom : Sous { __VA_ARGS__ };                                                            \
  [[maybe_unused]] constexpr TypeBornesEnumeration VrBornesEnumeration(Nom*) {                 \
    return {0, static_cast<int32_t>(std::initializer_list<Nom>{__VA_ARGS__}.size()) - 1};     \
  }                                                                                           \
  inline const TInfoType* VrInfoType(Nom*) {                                                  \
    static const TInfoType info = [] {                                                        \
      TInfoType i = detail_infotype::Ordinal<Sous>(#Nom, TypeGenre::tkEnumeration);          \
      detail_infotype::RemplirVie<Nom>(i);                                                    \
      i.Noms = detail_infotype::DecouperNoms(#__VA_ARGS__);                                   \
      i.Min = 0;                                                                              \
      i.Max = static_cast<int32_t>(i.Noms.size()) - 1;                                        \
      return i;                                                                               \
    }();                                                                                      \
    return &info;                                                                             \
  }                                                                                           \
  static_assert(true)

// VR_DEFAULT_STRING_REPR(NomType, Fonction): the declared enumeration or record NomType shows its
// values with Fonction (std::string (*)(const void*), given the value's address). Right after the
// type's declaration, before any use of its description.
#define VR_DEFAULT_STRING_REPR(NomType, Fonction)                              \
  [[maybe_unused]] inline auto VrDefaultStringRepr(NomType*) {                  \
    return static_cast<std::string (*)(const void*)>(Fonction);                 \
  }                                                                            \
  static_assert(true)

// Preprocessor iteration over up to 16 arguments.
#define VR_PP_CAT_(a, b) a##b
#define VR_PP_CAT(a, b) VR_PP_CAT_(a, b)
#define VR_PP_NARG(...) VR_PP_NARG_(__VA_ARGS__ __VA_OPT__(,) 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define VR_PP_NARG_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, N, ...) N
#define VR_PP_EACH_0(M, C, S)
#define VR_PP_EACH_1(M, C, S, a) M(C, 0, a)
#define VR_PP_EACH_2(M, C, S, a, ...) M(C, 1, a) S() VR_PP_EACH_1(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_3(M, C, S, a, ...) M(C, 2, a) S() VR_PP_EACH_2(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_4(M, C, S, a, ...) M(C, 3, a) S() VR_PP_EACH_3(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_5(M, C, S, a, ...) M(C, 4, a) S() VR_PP_EACH_4(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_6(M, C, S, a, ...) M(C, 5, a) S() VR_PP_EACH_5(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_7(M, C, S, a, ...) M(C, 6, a) S() VR_PP_EACH_6(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_8(M, C, S, a, ...) M(C, 7, a) S() VR_PP_EACH_7(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_9(M, C, S, a, ...) M(C, 8, a) S() VR_PP_EACH_8(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_10(M, C, S, a, ...) M(C, 9, a) S() VR_PP_EACH_9(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_11(M, C, S, a, ...) M(C, 10, a) S() VR_PP_EACH_10(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_12(M, C, S, a, ...) M(C, 11, a) S() VR_PP_EACH_11(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_13(M, C, S, a, ...) M(C, 12, a) S() VR_PP_EACH_12(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_14(M, C, S, a, ...) M(C, 13, a) S() VR_PP_EACH_13(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_15(M, C, S, a, ...) M(C, 14, a) S() VR_PP_EACH_14(M, C, S, __VA_ARGS__)
#define VR_PP_EACH_16(M, C, S, a, ...) M(C, 15, a) S() VR_PP_EACH_15(M, C, S, __VA_ARGS__)
// M(C, i, x) for each argument x; i counts down from the number of arguments minus one. S() (a
// function-like macro: VR_PP_COMMA or VR_PP_NOTHING) separates them.
#define VR_PP_EACH(M, C, S, ...) VR_PP_CAT(VR_PP_EACH_, VR_PP_NARG(__VA_ARGS__))(M, C, S __VA_OPT__(,) __VA_ARGS__)
#define VR_PP_COMMA() ,
#define VR_PP_NOTHING()
#define VR_PP_UNPAREN(...) __VA_ARGS__
#define VR_PP_FIRST(a, ...) a
#define VR_PP_SECOND(a, b, ...) b
#define VR_PP_STR_(x) #x
#define VR_PP_STR(x) VR_PP_STR_(x)

#define VR_DETAIL_CHAMP_DECL(C, i, champ) VR_PP_FIRST champ VR_PP_SECOND champ;
#define VR_DETAIL_CHAMP_INFO(C, i, champ) \
  {VR_PP_STR(VR_PP_SECOND champ), InfoType<VR_PP_FIRST champ>(), offsetof(C, VR_PP_SECOND champ)}

// VR_ENREGISTREMENT(Nom, (type, champ), ...): a record and its description (natural layout).
#define VR_ENREGISTREMENT(NomType, ...) VR_DETAIL_ENREGISTREMENT(NomType, false, __VA_ARGS__)
// The same for a record laid out without padding.
#define VR_ENREGISTREMENT_COMPACTE(NomType, ...) VR_DETAIL_ENREGISTREMENT(NomType, true, __VA_ARGS__)
#define VR_DETAIL_ENREGISTREMENT(NomType, ACompacte, ...)                                              \
  struct NomType {                                                                                     \
    VR_PP_EACH(VR_DETAIL_CHAMP_DECL, NomType, VR_PP_NOTHING, __VA_ARGS__)                              \
    bool operator==(const NomType&) const = default;                                                   \
  };                                                                                               \
  inline const TInfoType* VrInfoType(NomType*) {                                                   \
    static const TInfoType info = detail_infotype::Enregistrement<NomType>(                        \
        #NomType, {VR_PP_EACH(VR_DETAIL_CHAMP_INFO, NomType, VR_PP_COMMA, __VA_ARGS__)},           \
        ACompacte);                                                                                \
    return &info;                                                                                  \
  }                                                                                                \
  static_assert(true)
