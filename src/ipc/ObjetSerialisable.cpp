/*
 * Files a class's instantiators in its meta-information the first time the class is declared.
 */
#include "ipc/ObjetSerialisable.h"

IPtr<IMetaInfoClasse> DeclarerMetaInfoClasseDe(TClasse AClasse, void (*ADeclarer)(IMetaInfoClasse*)) {
  // Held across both the check and the declaration, so concurrent callers cannot both declare.
  TVerrouMetaInfo verrou;
  IPtr<IMetaInfoClasse> m = TSingletonMetaInfo::GetMetaInfoClasse(AClasse);
  IPtr<IInstanciateur> existant;
  // An IInstanciateur already present marks the class as declared.
  if (m && !Supports<IInstanciateur>(m, existant)) ADeclarer(m.get());
  return m;
}

void TObjetSerialisable::DeclarerInstanciateurs(IMetaInfoClasse* AMetaInfo) {
  TClasse c = AMetaInfo->GetClasse();
  AjouterInstanciateur<IInstanciateur>(
      AMetaInfo, CreerInterface<IAvecConteneur, TInstanciateurObjetSerialisable>(c));
  AjouterInstanciateur<IInstanciateurObjetSerialisable>(
      AMetaInfo, CreerInterface<IAvecConteneur, TInstanciateurObjetSerialisable>(c));
}
