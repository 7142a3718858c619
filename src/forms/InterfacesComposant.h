#pragma once
// Interfaces answered by a control: its owner frees it, so references never count, and a query
// answers every interface the control's class implements (the standard look-up from APrincipale).

#include "platform/rtl/Interface.h"

inline HRESULT QueryInterfaceComposant(IInterface* APrincipale, const TGUID& AIID, IInterface*& AObjet) {
  AObjet = nullptr;
  if (auto caster = CasterInterface(AIID))
    if (IInterface* p = caster(APrincipale)) {
      AObjet = p;
      return S_OK;
    }
  return E_NOINTERFACE;
}

// In a control's class body; AInterface: one of the interfaces it implements.
#define VR_INTERFACES_COMPOSANT(AInterface)                                                            \
  HRESULT QueryInterface(const TGUID& AIID, IInterface*& AObjet) override {                          \
    return QueryInterfaceComposant(static_cast<IInterface*>(static_cast<AInterface*>(this)), AIID, AObjet); \
  }                                                                                                  \
  int32_t _AddRef() override { return -1; }                                                          \
  int32_t _Release() override { return -1; }
