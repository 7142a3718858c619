#pragma once
// An interfaced object that aggregates extension objects: each extension, once attached under a
// GUID, lives inside this object (its container, with delegation), so both faces answer the same
// set of interfaces and the counts land on this object.

#include <map>
#include <memory>

#include "core/InterfaceExtensible.h"
#include "core/ObjetInterfacable.h"

class IAccesseurInterfaceDeleguee : public virtual IInterface {
 public:
  VR_INTERFACE(IAccesseurInterfaceDeleguee, "{2C8AF4CB-1AD6-4584-BD02-679AFE2DB6FF}");
  virtual IPtr<IInterface> GetInterfaceDeleguee() = 0;
};

class TAccesseurInterfaceDeleguee : public TObjetInterfacable, public virtual IAccesseurInterfaceDeleguee {
 public:
  TAccesseurInterfaceDeleguee(IInterface* AInterface, IAvecConteneur* AExtension);
  ~TAccesseurInterfaceDeleguee() override;
  IPtr<IInterface> GetInterfaceDeleguee() override;

 private:
  IInterface* FInterface;
  IAvecConteneur* FExtension;
};

class TObjetInterfacableExtensible : public TObjetInterfacable, public virtual IInterfaceExtensible {
 public:
  explicit TObjetInterfacableExtensible(bool AAutoLiberation) : TObjetInterfacable(AAutoLiberation) {}
  ~TObjetInterfacableExtensible() override;
  bool AjouterInterfaceDeleguee(const TGUID& AGuid, const IPtr<IAvecConteneur>& AExtension) override;

 protected:
  bool ObtenirInterface(const TGUID& AIID, IInterface*& AObjet) override;

 private:
  std::unique_ptr<std::map<TGUID, IPtr<IAccesseurInterfaceDeleguee>>> FExtensions;
};
