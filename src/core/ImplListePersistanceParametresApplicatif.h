/*
 * Declares the registry of persistence objects, looked up by folder level.
 */
#pragma once

#include <map>

#include "core/I_ListePersistanceParametresApplicatif.h"
#include "core/ObjetInterfacable.h"

class TListePersistanceParametresApplicatif : public TObjetInterfacable,
                                              public virtual IListePersistanceParametresApplicatif {
 public:
  TListePersistanceParametresApplicatif();
  IPtr<IPersistanceParametresApplicatif> GetPersistance(TypeNiveauDossierSpecial ANiveau) override;
  void AjouterPersistance(const IPtr<IPersistanceParametresApplicatif>& APersistance) override;

 private:
  /* At most one entry per level; the shared pointers keep the objects referenced as long as the
     list holds them. */
  std::map<TypeNiveauDossierSpecial, IPtr<IPersistanceParametresApplicatif>> FPersistances;
};
