#pragma once
// The named objects and interfaces that a formatter carries for the serialisers of its values.

#include <string>

#include "platform/rtl/Interface.h"

class IContexteSerialisation : public virtual IInterface {
 public:
  VR_INTERFACE(IContexteSerialisation, "{665A926C-FCCC-4A68-93AB-744271BB08A1}");
  virtual void* GetObjetNomme(const std::string& ANom) = 0;
  virtual void SetObjetNomme(const std::string& ANom, void* AObjet) = 0;
  virtual IPtr<IInterface> GetInterfaceNommee(const std::string& ANom) = 0;
  virtual void SetInterfaceNommee(const std::string& ANom, const IPtr<IInterface>& AInterface) = 0;
  virtual bool TryGetObjetNomme(const std::string& ANom, void*& AObjet) = 0;
  virtual bool TryGetInterfaceNommee(const std::string& ANom, IPtr<IInterface>& AInterface) = 0;
};
