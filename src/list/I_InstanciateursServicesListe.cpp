/*
 * Holds one program-wide registry slot, set by assigning through the returned reference.
 */
#include "list/I_InstanciateursServicesListe.h"

IPtr<IInstanciateursServicesListe>& InstanciateursServicesListe() {
  static IPtr<IInstanciateursServicesListe> registre;
  return registre;
}

bool FabriqueStatistiquesRecensee() {
  const IPtr<IInstanciateursServicesListe>& r = InstanciateursServicesListe();
  // The null test must come before the call.
  return r && r->AvecFenetreStatistiques();
}
