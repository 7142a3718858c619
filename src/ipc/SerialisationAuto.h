#pragma once
// Invocable interfaces: one declaration gives the C++ interface, its service description (as the
// wire carries it), a proxy class that implements it at run time by handing every call, as a
// frame, to a receiver, and the invoker that runs a frame on a real implementation.
//
//   #define IServiceExemple_METHODES(M)
//     M(int32_t, Ajouter, (in, int32_t, A), (in, int32_t, B))
//     M(void, Nommer, (const, std::string, ANom), (out, std::string, ARetour))
//     M(void, Arreter)
//   VR_INTERFACE_INVOCABLE(IServiceExemple, IInterface, "{...}", IServiceExemple_METHODES);
//
// (the list's lines end with a backslash, as any multi-line macro).
//
// Each method is M(result type or void, name, parameters...); each parameter is (mode, type,
// name) with the modes in (by value), const (const T&), var (T&) and out (T&, output only). An
// object parameter (T* of a class declared with VR_CLASSE) given "in" is sent and read back into
// the same object. The parent is IInterface or another invocable interface, whose methods come
// first. Types with commas need an alias. Method names are not overloaded.
//
// Methods 0 to 2 of a description are QueryInterface, _AddRef and _Release (always served
// locally); the first declared method has number 3 (after the parent's).
//
// Frames: a proxy method builds a frame of TailleTrame() bytes, stores in each parameter's slot
// the address of the caller's argument (TInfoParametreServiceInvocable::SetAdresseValeur), the
// result's address in the result's slot, the proxy's IInterface at OffsetInterface, and calls
// IRecepteurAppels::Invoquer(number, frame). TDescriptionInterface::Invoquer(target, number,
// frame) calls the target's method with the values whose addresses the frame holds and stores
// the result at the result's address.

#include <cstdint>
#include <mutex>
#include <type_traits>
#include <vector>

#include "ipc/SerialisateursParametres.h"
#include "ipc/SerialisationGenerique.h"
#include "platform/rtl/Assertion.h"

RESOURCESTRING(SerialisationAuto_RS_InterfaceSansRTTI_S, "L'interface %s n'a pas de RTTI.");
RESOURCESTRING(SerialisationAuto_RS_ParametreSansRTTI_SSS, "Le paramètre %s de la méthode %s de l'interface %s n'a pas de RTTI");
RESOURCESTRING(SerialisationAuto_RS_MethodeInconnue_D, "Méthode %d inconnue");

VR_DECLARE_EXCEPTION(EInterfaceRTTIException, Exception);

// Parameter flags of a declared parameter.
using TypeDrapeauxParametre = uint8_t;
enum : uint8_t { pfVar = 1, pfConst = 2, pfArray = 4, pfAddress = 8, pfReference = 16, pfOut = 32 };

struct TDescriptionParametre {
  const char* Nom;
  const TInfoType* (*Type)();
  TypeDrapeauxParametre Drapeaux;
};

struct TDescriptionMethode {
  const char* Nom;
  const TInfoType* (*TypeResultat)();  // null for a procedure
  std::vector<TDescriptionParametre> Parametres;
};

class IRecepteurAppels;
class TInterfaceGeneree;

// Found by argument-dependent look-up: each declaration adds VrInvocable(INom*), whose return
// type is the declaration's record. This one only makes the name known.
void VrInvocable(...);

// What one declaration gives at run time.
struct TDescriptionInterface {
  TGUID Guid;
  const char* Nom;
  const TDescriptionInterface* Parent;  // null under IInterface
  std::vector<TDescriptionMethode> Methodes;  // the interface's own, in order
  // A new implementation of the interface whose calls go to ARecepteur (see TInterfaceGeneree).
  TInterfaceGeneree* (*CreerImplementation)(IRecepteurAppels* ARecepteur, bool AAutoLiberation);
  // Runs method ARang of the frame on ACible (an object implementing the interface).
  void (*Invoquer)(IInterface* ACible, int32_t ARang, void* ATrame);

  // The declared methods of the parents and of the interface, parents first.
  std::vector<const TDescriptionMethode*> ToutesLesMethodes() const;
  // The service description shared by the generated proxies and invokers (built once).
  IPtr<IInfoServiceInvocable> Info() const;
};

// The description declared for a GUID, or null.
const TDescriptionInterface* DescriptionInterface(const TGUID& AGuid);
void RecenserDescriptionInterface(const TDescriptionInterface* ADescription);

// Builds a service description from a declared interface.
class TInfoServiceInvocableAuto : public TInfoServiceInvocable {
 public:
  TInfoServiceInvocableAuto(const TDescriptionInterface& AInterface, uint32_t AAutorisationsSpeciales);
  static IPtr<IInfoServiceInvocable> Creer(const TDescriptionInterface& AInterface, uint32_t AAutorisationsSpeciales);
  template <class I>
  static IPtr<IInfoServiceInvocable> Creer(uint32_t AAutorisationsSpeciales = 0) {
    return Creer(DescriptionDe<I>(), AAutorisationsSpeciales);
  }
  // Fills one parameter description: serialiser and a-priori modes from the flags.
  static void DecrireParametre(TInfoParametreServiceInvocable* AParametre, const std::string& ANom,
                               TypeDrapeauxParametre ADrapeaux, const TInfoType* AType,
                               const std::string& AMethode, const std::string& AInterface);

  template <class I>
  static const TDescriptionInterface& DescriptionDe() {
    return decltype(VrInvocable(static_cast<I*>(nullptr)))::Description();
  }
};

// Receives the calls made on a generated implementation.
class IRecepteurAppels {
 public:
  virtual ~IRecepteurAppels() = default;
  virtual void Invoquer(int32_t ARang, void* ATrame) = 0;
};

// The base of the generated implementations: builds the frame of each call and hands it over.
class TInterfaceGeneree : public TObjetInterfacable {
 public:
  TInterfaceGeneree(IRecepteurAppels* ARecepteur, const TDescriptionInterface* ADescription, bool AAutoLiberation)
      : TObjetInterfacable(AAutoLiberation), FRecepteur(ARecepteur), FDescription(ADescription),
        FInfo(ADescription->Info()) {}
  const TDescriptionInterface& Description() const { return *FDescription; }
  const IPtr<IInfoServiceInvocable>& Info() const { return FInfo; }
  void SetRecepteur(IRecepteurAppels* ARecepteur) { FRecepteur = ARecepteur; }

  // Used by the generated methods.
  template <class R, class F>
  R AppelerGenere(int32_t ARang, F APoser) {
    TInfoMethodeServiceInvocable* m = FInfo->GetMethode(ARang);
    std::vector<void*> trame(static_cast<size_t>(m->TailleTrame()) / sizeof(void*) + 1, nullptr);
    void* t = trame.data();
    *reinterpret_cast<IInterface**>(static_cast<uint8_t*>(t) + m->OffsetInterface) = static_cast<IInterface*>(this);
    APoser(t, m);
    if constexpr (std::is_void_v<R>) {
      FRecepteur->Invoquer(ARang, t);
    } else {
      R resultat{};
      m->GetParametre(0)->SetAdresseValeur(t, &resultat);
      FRecepteur->Invoquer(ARang, t);
      return resultat;
    }
  }

 private:
  IRecepteurAppels* FRecepteur;
  const TDescriptionInterface* FDescription;
  IPtr<IInfoServiceInvocable> FInfo;
};

namespace detail_invocable {

template <class Parent, class B>
struct ProxyParent {
  using Type = typename decltype(VrInvocable(static_cast<Parent*>(nullptr)))::template TProxy<B>;
};
template <class B>
struct ProxyParent<IInterface, B> {
  using Type = B;
};
template <class Parent>
constexpr int32_t Premier() {
  if constexpr (std::is_same_v<Parent, IInterface>)
    return 3;
  else
    return decltype(VrInvocable(static_cast<Parent*>(nullptr)))::Suivant;
}
template <class Parent>
const TDescriptionInterface* DescriptionParent() {
  if constexpr (std::is_same_v<Parent, IInterface>)
    return nullptr;
  else
    return &decltype(VrInvocable(static_cast<Parent*>(nullptr)))::Description();
}
template <class Parent>
void InvoquerParent(IInterface* ACible, int32_t ARang, void* ATrame) {
  if constexpr (!std::is_same_v<Parent, IInterface>)
    decltype(VrInvocable(static_cast<Parent*>(nullptr)))::Invoquer(ACible, ARang, ATrame);
}
template <class T>
constexpr TypeDrapeauxParametre DrapeauxEntree() {
  if constexpr (std::is_pointer_v<T> && detail_infotype::ClasseDeclaree<std::remove_pointer_t<T>>)
    return pfAddress;  // objects travel there and back
  else
    return 0;
}
template <class T>
const TInfoType* (*TypeResultat())() {
  if constexpr (std::is_void_v<T>)
    return nullptr;
  else
    return &InfoType<T>;
}
template <class R, class F>
void Executer(TInfoMethodeServiceInvocable* m, void* ATrame, F AAppel) {
  if constexpr (std::is_void_v<R>)
    AAppel();
  else
    *static_cast<R*>(m->GetParametre(0)->AdresseValeur(ATrame)) = AAppel();
}
[[noreturn]] void MethodeInconnue(int32_t ARang);

}  // namespace detail_invocable

#define VR_DETAIL_PT_in(T) T
#define VR_DETAIL_PT_const(T) const T&
#define VR_DETAIL_PT_var(T) T&
#define VR_DETAIL_PT_out(T) T&
#define VR_DETAIL_DRAP_in(T) detail_invocable::DrapeauxEntree<T>()
#define VR_DETAIL_DRAP_const(T) pfConst
#define VR_DETAIL_DRAP_var(T) pfVar
#define VR_DETAIL_DRAP_out(T) pfOut

#define VR_DETAIL_PDECL_(mode, T, nom) VR_DETAIL_PT_##mode(T) nom
#define VR_DETAIL_PDECL(C, i, p) VR_DETAIL_PDECL_ p
#define VR_DETAIL_PDESC_(mode, T, nom) TDescriptionParametre{#nom, &InfoType<T>, VR_DETAIL_DRAP_##mode(T)}
#define VR_DETAIL_PDESC(C, i, p) VR_DETAIL_PDESC_ p
#define VR_DETAIL_POSER_(i, mode, T, nom) \
  VrMethode->GetParametre(VrBase + VrN - 1 - i)->SetAdresseValeur(VrTrame, const_cast<void*>(static_cast<const void*>(&nom)));
#define VR_DETAIL_APPLIQUER(M, args) M args
#define VR_DETAIL_POSER(C, i, p) VR_DETAIL_APPLIQUER(VR_DETAIL_POSER_, (i, VR_PP_UNPAREN p))
#define VR_DETAIL_ARG_(i, mode, T, nom) *static_cast<T*>(VrMethode->GetParametre(VrBase + VrN - 1 - i)->AdresseValeur(VrTrame))
#define VR_DETAIL_ARG(C, i, p) VR_DETAIL_APPLIQUER(VR_DETAIL_ARG_, (i, VR_PP_UNPAREN p))

#define VR_DETAIL_MDECL(R, Nom, ...) \
  virtual R Nom(VR_PP_EACH(VR_DETAIL_PDECL, ~, VR_PP_COMMA __VA_OPT__(, ) __VA_ARGS__)) = 0;
#define VR_DETAIL_RANG(R, Nom, ...) VrRang_##Nom,
#define VR_DETAIL_MDESC(R, Nom, ...)                                                           \
  TDescriptionMethode{#Nom, detail_invocable::TypeResultat<R>(),                               \
                      {VR_PP_EACH(VR_DETAIL_PDESC, ~, VR_PP_COMMA __VA_OPT__(, ) __VA_ARGS__)}},
#define VR_DETAIL_MPROXY(R, Nom, ...)                                                                   \
  R Nom(VR_PP_EACH(VR_DETAIL_PDECL, ~, VR_PP_COMMA __VA_OPT__(, ) __VA_ARGS__)) override {               \
    return this->template AppelerGenere<R>(                                                             \
        Premier + VrRang_##Nom, [&]([[maybe_unused]] void* VrTrame, [[maybe_unused]] TInfoMethodeServiceInvocable* VrMethode) { \
          [[maybe_unused]] constexpr int32_t VrN = VR_PP_NARG(__VA_ARGS__);                             \
          [[maybe_unused]] constexpr int32_t VrBase = std::is_void_v<R> ? 0 : 1;                        \
          VR_PP_EACH(VR_DETAIL_POSER, ~, VR_PP_NOTHING __VA_OPT__(, ) __VA_ARGS__)                      \
        });                                                                                             \
  }
#define VR_DETAIL_MINVOQUER(R, Nom, ...)                                                          \
  case VrRang_##Nom: {                                                                            \
    [[maybe_unused]] constexpr int32_t VrN = VR_PP_NARG(__VA_ARGS__);                             \
    [[maybe_unused]] constexpr int32_t VrBase = std::is_void_v<R> ? 0 : 1;                        \
    detail_invocable::Executer<R>(VrMethode, VrTrame, [&]() -> R {                                \
      return VrCible->Nom(VR_PP_EACH(VR_DETAIL_ARG, ~, VR_PP_COMMA __VA_OPT__(, ) __VA_ARGS__));        \
    });                                                                                           \
    return;                                                                                       \
  }

#define VR_INTERFACE_INVOCABLE(INom, IParent, Guid, METHODES)                                         \
  class INom : public virtual IParent {                                                               \
   public:                                                                                            \
    VR_INTERFACE(INom, Guid);                                                                         \
    METHODES(VR_DETAIL_MDECL)                                                                         \
  };                                                                                                  \
  struct INom##_Invocable {                                                                           \
    using Interface = INom;                                                                           \
    enum : int32_t { METHODES(VR_DETAIL_RANG) VrNombrePropres };                                      \
    static constexpr int32_t Premier = detail_invocable::Premier<IParent>();                          \
    [[maybe_unused]] static constexpr int32_t Suivant = Premier + VrNombrePropres;                    \
    template <class VrBaseProxy>                                                                      \
    class TProxy : public detail_invocable::ProxyParent<IParent, VrBaseProxy>::Type, public virtual INom { \
      using Base = typename detail_invocable::ProxyParent<IParent, VrBaseProxy>::Type;                \
                                                                                                      \
     public:                                                                                          \
      using Base::Base;                                                                               \
      METHODES(VR_DETAIL_MPROXY)                                                                      \
    };                                                                                                \
    static void Invoquer(IInterface* VrCibleBrute, int32_t VrRang, void* VrTrame) {                  \
      if (VrRang < Premier) return detail_invocable::InvoquerParent<IParent>(VrCibleBrute, VrRang, VrTrame); \
      INom* VrCible = dynamic_cast<INom*>(VrCibleBrute);                                              \
      VR_ASSERT_MSG(VrCible != nullptr, "the invoked object does not implement " #INom);             \
      TInfoMethodeServiceInvocable* VrMethode = Description().Info()->GetMethode(VrRang);             \
      switch (VrRang - Premier) {                                                                     \
        METHODES(VR_DETAIL_MINVOQUER)                                                                 \
        default: break;                                                                               \
      }                                                                                               \
      detail_invocable::MethodeInconnue(VrRang);                                                      \
    }                                                                                                 \
    static TInterfaceGeneree* CreerImplementation(IRecepteurAppels* ARecepteur, bool AAutoLiberation) { \
      return Creer<TProxy<TInterfaceGeneree>>(ARecepteur, &Description(), AAutoLiberation);           \
    }                                                                                                 \
    static const TDescriptionInterface& Description() {                                               \
      static const TDescriptionInterface d{IIDDe<INom>(),                                               \
                                           #INom,                                                     \
                                           detail_invocable::DescriptionParent<IParent>(),            \
                                           {METHODES(VR_DETAIL_MDESC)},                               \
                                           &CreerImplementation,                                      \
                                           &Invoquer};                                                \
      return d;                                                                                       \
    }                                                                                                 \
    static inline const bool VrRecense = (RecenserDescriptionInterface(&Description()), true);        \
  };                                                                                                  \
  [[maybe_unused]] inline INom##_Invocable VrInvocable(INom*) { return {}; }                          \
  static_assert(true)

// ---- The bytes of a call ------------------------------------------------------------------------
// Request: the input values in declaration order. Response: the output values in reverse order,
// the result (parameter 0) last. Each value as its serialiser writes it with the binary
// formatter, no name, tag or separator.

// The request bytes of a call captured in AFrame (a frame of a generated implementation).
std::vector<uint8_t> SerialiserEntreesAppel(TInfoMethodeServiceInvocable* AMethode, void* ATrame,
                                            const IPtr<IContexteSerialisation>& AContexte,
                                            TypeClasseFormatSerialisation AFormat);
// Reads the response bytes into the caller's variables whose addresses AFrame holds.
void DeserialiserSortiesAppel(TInfoMethodeServiceInvocable* AMethode, void* ATrame, const std::vector<uint8_t>& AReponse,
                              const IPtr<IContexteSerialisation>& AContexte, TypeClasseFormatSerialisation AFormat);
// The serving side: reads the request, runs it on ACible through the declaration's invoker and
// answers the response bytes. What the call produced is released afterwards.
std::vector<uint8_t> ExecuterAppel(const TDescriptionInterface& ADescription, IInterface* ACible, int32_t ARang,
                                   const std::vector<uint8_t>& ARequete, const IPtr<IContexteSerialisation>& AContexte,
                                   TypeClasseFormatSerialisation AFormat);
