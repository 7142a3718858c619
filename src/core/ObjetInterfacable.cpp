/*
 * Implements reference counting, interface look-up and destruction for objects that may live
 * inside a container. References on a contained object are counted locally and passed on to the
 * container, whose lifetime then governs. Without a container, the last release destroys the
 * object if FAutoLiberation and FConstruit are set; otherwise the owner calls Liberer. Both ways
 * end in Detruire.
 */
#include "core/ObjetInterfacable.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/rtl/Format.h"

TObjetInterfacable::TObjetInterfacable(bool AAutoLiberation) : FAutoLiberation(AAutoLiberation) {}

TObjetInterfacable::~TObjetInterfacable() {
  // Holders of the Vivant flag can outlive the object, and read false from here on.
  if (FVivant) *FVivant = false;
  FConteneur = nullptr;
}

std::shared_ptr<const bool> TObjetInterfacable::Vivant() {
  // Created on first request; one requested during destruction starts at false.
  if (!FVivant) FVivant = std::make_shared<bool>(!FEnDestruction);
  return FVivant;
}

std::string TObjetInterfacable::ClassName() const {
  int status = 0;
  char* d = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string nom = (status == 0 && d) ? d : typeid(*this).name();
  // The demangled name is allocated with malloc and is the caller's to free; a null pointer is
  // harmless here.
  std::free(d);
  if (auto p = nom.rfind("::"); p != std::string::npos) nom.erase(0, p + 2);
  return nom;
}

bool TObjetInterfacable::ObtenirInterface(const TGUID& AIID, IInterface*& AObjet) {
  AObjet = nullptr;
  if (auto caster = CasterInterface(AIID)) {
    if (IInterface* p = caster(static_cast<IInterface*>(this))) {
      // The reference is taken for the caller, who must release it.
      p->_AddRef();
      AObjet = p;
      return true;
    }
  }
  return false;
}

HRESULT TObjetInterfacable::QueryInterface(const TGUID& AIID, IInterface*& AObjet) {
  // A delegating object lets its container answer; ObtenirInterface answers for this object alone.
  if (FDeleguer && FConteneur) return FConteneur->QueryInterface(AIID, AObjet);
  return ObtenirInterface(AIID, AObjet) ? S_OK : E_NOINTERFACE;
}

int32_t TObjetInterfacable::_AddRef() {
  // The local count is kept even with a container, so SetConteneur knows how many references to
  // move.
  ++FRefCount;
  if (FConteneur) return FConteneur->_AddRef();
  return FRefCount;
}

int32_t TObjetInterfacable::_Release() {
  --FRefCount;
  if (FConteneur) return FConteneur->_Release();
  int32_t r = FRefCount;
  if (r == 0 && FAutoLiberation && FConstruit) Detruire();
  return r;
}

IPtr<IInterface> TObjetInterfacable::GetConteneur() { return IPtr<IInterface>(FConteneur); }

void TObjetInterfacable::SetConteneur(const IPtr<IInterface>& AConteneur, bool ADeleguer) {
  IInterface* nouveau = AConteneur.get();
  if (nouveau != FConteneur) {
    // The references already taken on this object move to the new container.
    if (nouveau)
      for (int32_t i = 0; i < FRefCount; ++i) nouveau->_AddRef();
    // Releasing comes after the new container has its references: with FRefCount at 3, it gains
    // three before the old one loses three.
    if (FConteneur)
      for (int32_t i = 0; i < FRefCount; ++i) FConteneur->_Release();
    FConteneur = nouveau;
  }
  FDeleguer = ADeleguer;
}

void TObjetInterfacable::Detruire() {
  // Set before BeforeDestruction, so that a call to Liberer from there throws instead of deleting
  // twice.
  FEnDestruction = true;
  BeforeDestruction();
  if (FVivant) *FVivant = false;
  FAutoLiberation = false;  // references released during destruction must not free it again
  delete this;
}

void TObjetInterfacable::Liberer() {
  // Tested before the count, so a second destruction is reported as such even if references
  // remain.
  if (FEnDestruction) throw Exception(FormatRes(ObjetInterfacable_RS_DoubleDestruction_S, {ClassName()}));
  if (FRefCount != 0) throw Exception(FormatRes(ObjetInterfacable_RS_ObjetReference_S, {ClassName()}));
  Detruire();
}
