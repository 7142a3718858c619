/*
 * Aggregates extension objects behind one host: adding an extension checks that it answers the
 * GUID, makes the host its delegating container and files an accessor under that GUID. A look-up
 * tries the host's own interfaces first, then the filed accessors. Destroying an accessor detaches
 * its extension, so emptying the map undoes the aggregation.
 */
#include "core/ObjetInterfacableExtensible.h"

TAccesseurInterfaceDeleguee::TAccesseurInterfaceDeleguee(IInterface* AInterfaceDeleguee, IAvecConteneur* AExtension)
    : TObjetInterfacable(true), FInterfaceDeleguee(AInterfaceDeleguee), FExtension(AExtension) {}

TAccesseurInterfaceDeleguee::~TAccesseurInterfaceDeleguee() {
  // Held for the detachment, so that an extension nobody else references is freed afterwards.
  IPtr<IAvecConteneur> extension(FExtension);
  extension->SetConteneur(nullptr, false);
}

TObjetInterfacableExtensible::~TObjetInterfacableExtensible() {
  // Moving the map out leaves the member null before the accessors are destroyed, so a look-up
  // arriving during the detachment finds no delegated entry.
  auto interfaces = std::move(FInterfacesDeleguees);
  interfaces.reset();
}

bool TObjetInterfacableExtensible::AjouterInterfaceDeleguee(const TGUID& AGuid, const IPtr<IAvecConteneur>& AExtension) {
  if (!AExtension) return false;
  IInterface* brut = nullptr;
  if (AExtension->QueryInterface(AGuid, brut) != S_OK || !brut) return false;
  IPtr<IInterface> delegue = IPtr<IInterface>::Attacher(brut);
  if (!FInterfacesDeleguees) FInterfacesDeleguees = std::make_unique<std::map<TGUID, IPtr<IAccesseurInterfaceDeleguee>>>();
  // Tested before SetConteneur, so a GUID already filed is refused without changing the
  // extension's container.
  if (FInterfacesDeleguees->contains(AGuid)) return false;
  AExtension->SetConteneur(IPtr<IInterface>(static_cast<IInterfaceExtensible*>(this)), true);
  FInterfacesDeleguees->emplace(
      AGuid, CreerInterface<IAccesseurInterfaceDeleguee, TAccesseurInterfaceDeleguee>(delegue.get(), AExtension.get()));
  return true;
}

bool TObjetInterfacableExtensible::ObtenirInterface(const TGUID& AIID, IInterface*& AObjet) {
  if (TObjetInterfacable::ObtenirInterface(AIID, AObjet)) return true;
  if (!FInterfacesDeleguees) return false;
  auto it = FInterfacesDeleguees->find(AIID);
  if (it == FInterfacesDeleguees->end()) return false;
  AObjet = it->second->GetInterfaceDeleguee().Detacher();
  return AObjet != nullptr;
}
