/*
 * Stores and finds named entries, with a local map first and the parent chain after it. The Get
 * methods rest on the TryGet ones and turn a miss into an exception, while the Set methods touch
 * only this context.
 */
#include "ipc/ContexteSerialisation.h"

void* TContexteSerialisation::GetObjetNomme(const std::string& ANom) {
  void* r = nullptr;
  if (!TryGetObjetNomme(ANom, r)) throw EListeElementIntrouvable(LoadResString(ContexteSerialisation_RS_ElementIntrouvable));
  return r;
}

void TContexteSerialisation::SetObjetNomme(const std::string& ANom, void* AObjet) {
  // Null removes the local entry; an entry of the same name in a parent then becomes visible
  // again.
  if (AObjet)
    FObjets[ANom] = AObjet;
  else
    FObjets.erase(ANom);
}

IPtr<IInterface> TContexteSerialisation::GetInterfaceNommee(const std::string& ANom) {
  IPtr<IInterface> r;
  if (!TryGetInterfaceNommee(ANom, r))
    throw EListeElementIntrouvable(LoadResString(ContexteSerialisation_RS_ElementIntrouvable));
  return r;
}

void TContexteSerialisation::SetInterfaceNommee(const std::string& ANom, const IPtr<IInterface>& AInterface) {
  if (AInterface)
    FInterfaces[ANom] = AInterface;
  else
    FInterfaces.erase(ANom);
}

bool TContexteSerialisation::TryGetObjetNomme(const std::string& ANom, void*& AObjet) {
  if (auto it = FObjets.find(ANom); it != FObjets.end()) {
    AObjet = it->second;
    return true;
  }
  // On a miss through the whole chain, AObjet keeps the caller's value.
  return FParent && FParent->TryGetObjetNomme(ANom, AObjet);
}

bool TContexteSerialisation::TryGetInterfaceNommee(const std::string& ANom, IPtr<IInterface>& AInterface) {
  if (auto it = FInterfaces.find(ANom); it != FInterfaces.end()) {
    AInterface = it->second;
    return true;
  }
  return FParent && FParent->TryGetInterfaceNommee(ANom, AInterface);
}
