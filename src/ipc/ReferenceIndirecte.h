#pragma once
// An indirect reference: a counted holder of one plain object reference, handed to delegates
// instead of the object itself and cut when the object goes, so that a late event finds nothing.

#include "core/ObjetInterfacable.h"

template <class T>
class TReferenceIndirecte : public TObjetInterfacable {
 public:
  explicit TReferenceIndirecte(T* AObjet) : TObjetInterfacable(true), FObjet(AObjet) {}
  T* Get() const { return FObjet; }
  void Set(T* AObjet) { FObjet = AObjet; }

 private:
  T* FObjet;
};
