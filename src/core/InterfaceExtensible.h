#pragma once
// An object to which extension objects can be attached, each answering further interfaces.

#include "core/ObjetInterfacable.h"

class IInterfaceExtensible : public virtual IInterface {
 public:
  VR_INTERFACE(IInterfaceExtensible, "{E9500582-8844-43F5-AF12-3923B0E5892D}");
  // Attaches AExtension as the implementation of AGuid; false when it does not implement it or
  // when AGuid already has one (the first stays).
  virtual bool AjouterInterfaceDeleguee(const TGUID& AGuid, const IPtr<IAvecConteneur>& AExtension) = 0;
};
