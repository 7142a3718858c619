#pragma once
// An interfaced object extended by aggregated objects: each delegated GUID is answered by an
// extension whose container (with delegation) is this object, so the references taken on the
// extension count on this object and both faces answer the same set of interfaces.

#include <map>
#include <memory>

#include "core/InterfaceExtensible.h"
#include "core/ObjetInterfacable.h"

class IAccesseurInterfaceDeleguee : public virtual IInterface {
 public:
  VR_INTERFACE(IAccesseurInterfaceDeleguee, "{2C8AF4CB-1AD6-4584-BD02-679AFE2DB6FF}");
  virtual IPtr<IInterface> GetInterfaceDeleguee() = 0;
};

// Holds the delegated interface and its extension, uncounted; detaches the extension when freed,
// after which the extension's own references decide its life.
class TAccesseurInterfaceDeleguee : public TObjetInterfacable, public IAccesseurInterfaceDeleguee {
 public:
  TAccesseurInterfaceDeleguee(IInterface* AInterfaceDeleguee, IAvecConteneur* AExtension);
  ~TAccesseurInterfaceDeleguee() override;
  IPtr<IInterface> GetInterfaceDeleguee() override { return IPtr<IInterface>(FInterfaceDeleguee); }

 private:
  IInterface* FInterfaceDeleguee;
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
  std::unique_ptr<std::map<TGUID, IPtr<IAccesseurInterfaceDeleguee>>> FInterfacesDeleguees;
};
