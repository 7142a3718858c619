#pragma once
// The list of the application's settings stores, one per folder level.

#include "core/I_DossierSpecial.h"
#include "core/I_PersistanceParametresApplicatif.h"
#include "platform/rtl/Interface.h"

class IListePersistanceParametresApplicatif : public virtual IInterface {
 public:
  VR_INTERFACE(IListePersistanceParametresApplicatif, "{B2EA519B-0992-4FCB-A983-1B7EDE147D27}");
  // The store of that level, or nothing.
  virtual IPtr<IPersistanceParametresApplicatif> GetPersistance(TypeNiveauDossierSpecial ANiveau) = 0;
  // Files the store under its own level; a second store for a level raises "Doublons non autorisés".
  virtual void AjouterPersistance(const IPtr<IPersistanceParametresApplicatif>& APersistance) = 0;
};
