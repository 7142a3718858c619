/*
 * Files the statistics window factory in the shared extension registry under its interface id,
 * where the getter finds it again.
 */
#include "list/I_FicheStatistiquesListe.h"

#include "core/SingletonDictionnaireExtensions.h"

void RecenserInstanciateurFicheStatistiquesListe(const IPtr<IInstanciateurFicheStatistiquesListe>& AInstanciateur) {
  auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The old entry goes first, so registering again replaces the factory, and a nil argument only
  // removes it.
  if (d.Connait(IInstanciateurFicheStatistiquesListe::IID))
    d.SupprimerExtension(IInstanciateurFicheStatistiquesListe::IID);
  if (AInstanciateur)
    d.AjouterExtension(IInstanciateurFicheStatistiquesListe::IID,
                       IPtr<IInterface>(static_cast<IInterface*>(AInstanciateur.get())));
}

IPtr<IInstanciateurFicheStatistiquesListe> InstanciateurFicheStatistiquesListe() {
  IPtr<IInstanciateurFicheStatistiquesListe> r;
  (void)TSingletonDictionnaireExtensions::TryGet(r);
  return r;
}
