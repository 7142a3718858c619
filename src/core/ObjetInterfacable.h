#pragma once
// The reference-counted base of every object handed around as an interface.
//
// Lifetime: an object created with AutoLiberation frees itself when its count drops to 0, but
// never while its constructor runs: create such objects with Creer<T>(...), which marks the end
// of construction. An object created without AutoLiberation belongs to its owner, who frees it
// with Liberer(): that is where the double-destruction and still-referenced errors are raised
// (a destructor cannot raise them), and a refused Liberer leaves the object in place.
// Counts are not atomic: an object is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ObjetInterfacable_RS_DoubleDestruction_S,
               "Erreur interne : double destruction d'un objet de classe %s.");
RESOURCESTRING(ObjetInterfacable_RS_ObjetReference_S,
               "Erreur interne : tentative de destruction d'un objet de classe %s référencé comme interface.");

class IAvecConteneur : public virtual IInterface {
 public:
  VR_INTERFACE(IAvecConteneur, "{9F05F894-1D75-4419-9290-49726A62FAA8}");
  virtual IPtr<IInterface> GetConteneur() = 0;
  virtual void SetConteneur(const IPtr<IInterface>& AConteneur, bool ADeleguer) = 0;
};

class TObjetInterfacable : public virtual IInterface, public virtual IAvecConteneur {
 public:
  explicit TObjetInterfacable(bool AAutoLiberation);
  TObjetInterfacable(const TObjetInterfacable&) = delete;
  TObjetInterfacable& operator=(const TObjetInterfacable&) = delete;
  ~TObjetInterfacable() override;

  HRESULT QueryInterface(const TGUID& AIID, IInterface*& AObjet) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  IPtr<IInterface> GetConteneur() override;
  void SetConteneur(const IPtr<IInterface>& AConteneur, bool ADeleguer) override;

  // Marks the end of construction: from now on a count that drops to 0 frees an AutoLiberation
  // object. Creer<T> calls it.
  void AfterConstruction() { FConstruit = true; }
  // Frees an object owned explicitly (Free). Raises, and frees nothing, when the object is already
  // being destroyed or is still referenced as an interface.
  void Liberer();

  // What weak references observe: true while the object lives, false once its destruction began.
  std::shared_ptr<const bool> Vivant();

  // The object's class name, as shown in internal errors.
  std::string ClassName() const;
  int32_t RefCount() const { return FRefCount; }
  bool AutoLiberation() const { return FAutoLiberation; }
  bool EnDestruction() const { return FEnDestruction; }

 protected:
  // The standard look-up: answers every interface the object's class implements. Descendants
  // override it to answer further interfaces and call the inherited one.
  virtual bool ObtenirInterface(const TGUID& AIID, IInterface*& AObjet);
  // Runs when the object is freed, while it still stands whole (before any destructor): the place
  // for the steps of destruction that must reach a descendant's overrides.
  virtual void BeforeDestruction() {}

 private:
  void Detruire();

  int32_t FRefCount = 0;
  IInterface* FConteneur = nullptr;
  bool FDeleguer = false;
  bool FAutoLiberation;
  bool FConstruit = false;
  bool FEnDestruction = false;
  std::shared_ptr<bool> FVivant;
};

// A weak reference, for a back-pointer to an owner: it does not keep the object alive, and
// Verrouiller() answers a counted reference while the object lives, nil once it is going or gone.
template <class I>
class TReferenceFaible {
 public:
  TReferenceFaible() = default;
  explicit TReferenceFaible(const IPtr<I>& AObjet) : FObjet(AObjet.get()) {
    if (auto* o = dynamic_cast<TObjetInterfacable*>(AObjet.get())) FVivant = o->Vivant();
  }
  IPtr<I> Verrouiller() const { return FVivant && *FVivant ? IPtr<I>(FObjet) : IPtr<I>(); }

 private:
  I* FObjet = nullptr;
  std::shared_ptr<const bool> FVivant;
};

