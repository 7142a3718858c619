#pragma once
// An object that can aggregate extension objects answering further interfaces on its behalf.

#include "core/ObjetInterfacable.h"
#include "platform/rtl/Interface.h"

class IInterfaceExtensible : public virtual IInterface {
 public:
  VR_INTERFACE(IInterfaceExtensible, "{E9500582-8844-43F5-AF12-3923B0E5892D}");
  // Makes AExtension answer AGuid for this object; false when it does not implement AGuid or the
  // GUID is already delegated (the first registration stays).
  virtual bool AjouterInterfaceDeleguee(const TGUID& AGuid, const IPtr<IAvecConteneur>& AExtension) = 0;
};
