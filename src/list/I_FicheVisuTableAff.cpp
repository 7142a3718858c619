/*
 * Puts the table viewer's factory in the shared extension registry and fetches it back by its
 * interface.
 */
#include "list/I_FicheVisuTableAff.h"

#include "core/SingletonDictionnaireExtensions.h"

void RecenserInstanciateurFicheVisuTableAff(const IPtr<IInstanciateurFicheVisuTableAff>& AInstanciateur) {
  auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  if (d.Connait(IInstanciateurFicheVisuTableAff::IID))
    d.SupprimerExtension(IInstanciateurFicheVisuTableAff::IID);
  if (AInstanciateur)
    d.AjouterExtension(IInstanciateurFicheVisuTableAff::IID,
                       IPtr<IInterface>(static_cast<IInterface*>(AInstanciateur.get())));
}

IPtr<IInstanciateurFicheVisuTableAff> InstanciateurFicheVisuTableAff() {
  // Starts nil, and the result of TryGet is ignored, so callers must test the pointer before
  // calling CreerFiche.
  IPtr<IInstanciateurFicheVisuTableAff> r;
  (void)TSingletonDictionnaireExtensions::TryGet(r);
  return r;
}
