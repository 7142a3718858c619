#pragma once
// Instantiators: small factories, attached to a class's meta-information, that create an
// instance of the class when its name is read back from a stream.

#include "core/MetaInfo.h"
#include "core/ObjetInterfacable.h"

class IInstanciateur : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateur, "{5449CB8D-ED4A-4D07-BB78-D8E2E1175E9C}");
  // A new object (its IInterface face, uncounted): it belongs to the caller unless it frees itself.
  virtual IInterface* Instancier() = 0;
  virtual IPtr<IInterface> InstancierInterface() = 0;
};

class TCustomInstanciateur : public TObjetInterfacable, public virtual IInstanciateur {
 public:
  explicit TCustomInstanciateur(TClasse AClasse) : TObjetInterfacable(true), FClasse(AClasse) {}
  IPtr<IInterface> InstancierInterface() override {
    IInterface* o = Instancier();
    return o ? IPtr<IInterface>(o) : nullptr;
  }
  TClasse Classe() const { return FClasse; }

 protected:
  TClasse FClasse;
};
