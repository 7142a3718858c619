#include "core/ObjetInterfacableExtensible.h"

TAccesseurInterfaceDeleguee::TAccesseurInterfaceDeleguee(IInterface* AInterface, IAvecConteneur* AExtension)
    : TObjetInterfacable(true), FInterface(AInterface), FExtension(AExtension) {}

TAccesseurInterfaceDeleguee::~TAccesseurInterfaceDeleguee() {
  // The extension goes back to living by its own count.
  if (FExtension) {
    IAvecConteneur* e = FExtension;
    FExtension = nullptr;
    e->_AddRef();
    e->SetConteneur(nullptr, false);
    e->_Release();
  }
}

IPtr<IInterface> TAccesseurInterfaceDeleguee::GetInterfaceDeleguee() { return IPtr<IInterface>(FInterface); }

TObjetInterfacableExtensible::~TObjetInterfacableExtensible() { FExtensions.reset(); }

bool TObjetInterfacableExtensible::AjouterInterfaceDeleguee(const TGUID& AGuid,
                                                           const IPtr<IAvecConteneur>& AExtension) {
  if (!AExtension) return false;
  IInterface* brut = nullptr;
  if (AExtension->QueryInterface(AGuid, brut) != S_OK || !brut) return false;
  // The accessor keeps the face uncounted: the extension's life is carried by this object.
  IPtr<IInterface> face = IPtr<IInterface>::Attacher(brut);
  if (!FExtensions) FExtensions = std::make_unique<std::map<TGUID, IPtr<IAccesseurInterfaceDeleguee>>>();
  if (FExtensions->count(AGuid)) return false;
  AExtension->SetConteneur(IPtr<IInterface>(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this))), true);
  IPtr<IAccesseurInterfaceDeleguee> accesseur =
      CreerInterface<IAccesseurInterfaceDeleguee, TAccesseurInterfaceDeleguee>(face.get(), AExtension.get());
  (*FExtensions)[AGuid] = accesseur;
  return true;
}

bool TObjetInterfacableExtensible::ObtenirInterface(const TGUID& AIID, IInterface*& AObjet) {
  if (TObjetInterfacable::ObtenirInterface(AIID, AObjet)) return true;
  if (!FExtensions) return false;
  auto it = FExtensions->find(AIID);
  if (it == FExtensions->end()) return false;
  IPtr<IInterface> i = it->second->GetInterfaceDeleguee();
  if (!i) return false;
  AObjet = i.Detacher();
  return true;
}
