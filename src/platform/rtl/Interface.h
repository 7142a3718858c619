#pragma once
// Interfaces: abstract classes that derive virtually from IInterface and carry their GUID.
//
//   class IFoo : public virtual IInterface {
//    public:
//     VR_INTERFACE(IFoo, "{01234567-89AB-CDEF-0123-456789ABCDEF}");
//     virtual void Faire() = 0;
//   };
//
// An object answers a query for a GUID when it implements the interface declared with that GUID
// (the standard look-up below); objects may override their look-up to answer further interfaces.
// IPtr<I> is the counted reference: it calls _AddRef and _Release whenever it is copied,
// assigned or destroyed.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/rtl/Guid.h"

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

class IInterface;
using TCasterInterface = IInterface* (*)(IInterface*);

// Files the caster of an interface under its GUID (the first filing stays).
void RecenserInterface(const TGUID& AIID, TCasterInterface ACaster);
// The caster filed under a GUID, or null when no interface of that GUID is known.
TCasterInterface CasterInterface(const TGUID& AIID);

template <class I>
IInterface* CasterVers(IInterface* AObjet) {
  I* p = dynamic_cast<I*>(AObjet);
  return p ? static_cast<IInterface*>(p) : nullptr;
}

template <class I>
const TGUID& IIDDe() {
  static const bool recense = (RecenserInterface(I::IID, &CasterVers<I>), true);
  (void)recense;
  return I::IID;
}

#define VR_INTERFACE(Nom, Guid)                                      \
  static constexpr TGUID IID = TGUID::Litteral(Guid);               \
  static inline const bool IIDRecense_ = (RecenserInterface(IID, &CasterVers<Nom>), true)

class IInterface {
 public:
  VR_INTERFACE(IInterface, "{00000000-0000-0000-C000-000000000046}");
  // On success AObjet receives a counted reference (already added) to the object's face for AIID.
  virtual HRESULT QueryInterface(const TGUID& AIID, IInterface*& AObjet) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  virtual ~IInterface() = default;
};

// A counted interface reference.
template <class I>
class IPtr {
 public:
  IPtr() noexcept = default;
  IPtr(std::nullptr_t) noexcept {}
  IPtr(I* AInterface) noexcept : FPtr(AInterface) {
    if (FPtr) static_cast<IInterface*>(FPtr)->_AddRef();
  }
  IPtr(const IPtr& AAutre) noexcept : IPtr(AAutre.FPtr) {}
  IPtr(IPtr&& AAutre) noexcept : FPtr(std::exchange(AAutre.FPtr, nullptr)) {}
  template <class J>
    requires std::is_convertible_v<J*, I*>
  IPtr(const IPtr<J>& AAutre) noexcept : IPtr(static_cast<I*>(AAutre.get())) {}
  template <class J>
    requires std::is_convertible_v<J*, I*>
  IPtr(IPtr<J>&& AAutre) noexcept : FPtr(static_cast<I*>(AAutre.Detacher())) {}
  ~IPtr() { reset(); }

  IPtr& operator=(IPtr AAutre) noexcept {
    std::swap(FPtr, AAutre.FPtr);
    return *this;
  }
  void reset() noexcept {
    if (I* p = std::exchange(FPtr, nullptr)) static_cast<IInterface*>(p)->_Release();
  }
  // Takes a reference that was already counted for us.
  static IPtr Attacher(I* AInterface) noexcept {
    IPtr r;
    r.FPtr = AInterface;
    return r;
  }
  // Gives up the reference without releasing it.
  I* Detacher() noexcept { return std::exchange(FPtr, nullptr); }

  I* get() const noexcept { return FPtr; }
  I* operator->() const noexcept { return FPtr; }
  I& operator*() const noexcept { return *FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }
  template <class J>
  bool operator==(const IPtr<J>& AAutre) const noexcept {
    return MemeObjet(AAutre.get());
  }
  bool operator==(std::nullptr_t) const noexcept { return FPtr == nullptr; }

 private:
  template <class J>
  bool MemeObjet(J* AAutre) const noexcept {
    if (!FPtr || !AAutre) return static_cast<void*>(FPtr) == static_cast<void*>(AAutre);
    return static_cast<IInterface*>(FPtr) == static_cast<IInterface*>(AAutre);
  }
  I* FPtr = nullptr;
};

// Asks an object for the interface I; true with the counted reference in AResultat on success.
template <class I>
bool Supports(IInterface* AObjet, IPtr<I>& AResultat) {
  AResultat.reset();
  if (!AObjet) return false;
  IInterface* brut = nullptr;
  if (AObjet->QueryInterface(IIDDe<I>(), brut) != S_OK || !brut) return false;
  I* type = dynamic_cast<I*>(brut);
  if (!type) {
    brut->_Release();
    return false;
  }
  AResultat = IPtr<I>::Attacher(type);
  return true;
}
template <class I, class J>
bool Supports(const IPtr<J>& AObjet, IPtr<I>& AResultat) {
  return Supports<I>(static_cast<IInterface*>(AObjet.get()), AResultat);
}
template <class I, class J>
IPtr<I> QueryInterfaceDe(const IPtr<J>& AObjet) {
  IPtr<I> r;
  Supports<I>(static_cast<IInterface*>(AObjet.get()), r);
  return r;
}

// The class library's interfaced object: a thread-safe count, freed at zero. Objects shared
// between threads (wait services, the translation dictionary) derive from it.
class TInterfacedObject : public virtual IInterface {
 public:
  TInterfacedObject() = default;
  TInterfacedObject(const TInterfacedObject&) = delete;
  TInterfacedObject& operator=(const TInterfacedObject&) = delete;
  HRESULT QueryInterface(const TGUID& AIID, IInterface*& AObjet) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  int32_t RefCount() const;

 protected:
  ~TInterfacedObject() override = default;

 private:
  alignas(4) int32_t FRefCount = 0;
};

// The one way to create a counted object. Creer<T>(...) makes it and, for a class that counts only
// once built (TObjetInterfacable's AfterConstruction), marks its construction as finished.
template <class T, class... A>
T* Creer(A&&... AArgs) {
  T* objet = new T(std::forward<A>(AArgs)...);
  if constexpr (requires { objet->AfterConstruction(); }) objet->AfterConstruction();
  return objet;
}
// Creates a T and hands it out as a counted reference through I (the class itself when T is not
// given): CreerInterface<IAttente, TAttenteBloquante>(), CreerInterface<TFin>(this).
template <class I, class T = I, class... A>
IPtr<I> CreerInterface(A&&... AArgs) {
  return IPtr<I>(static_cast<I*>(Creer<T>(std::forward<A>(AArgs)...)));
}
