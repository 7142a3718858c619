/*
 * Keeps the column chooser's factory in the shared extension dictionary, with the interface's IID
 * as key for both storing and lookup.
 */
#include "list/I_FicheCPColonne.h"

#include "core/SingletonDictionnaireExtensions.h"

void RecenserInstanciateurFicheChoixColonne(const IPtr<IInstanciateurFicheChoixColonne>& AInstanciateur) {
  auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The old entry goes first, so a second registration replaces it and a null one just clears it.
  if (d.Connait(IInstanciateurFicheChoixColonne::IID)) d.SupprimerExtension(IInstanciateurFicheChoixColonne::IID);
  if (AInstanciateur)
    d.AjouterExtension(IInstanciateurFicheChoixColonne::IID,
                       IPtr<IInterface>(static_cast<IInterface*>(AInstanciateur.get())));
}

IPtr<IInstanciateurFicheChoixColonne> InstanciateurFicheChoixColonne() {
  IPtr<IInstanciateurFicheChoixColonne> r;
  (void)TSingletonDictionnaireExtensions::TryGet(r);
  return r;
}
