/*
 * Keeps one persistence object per folder level, in a map keyed by the level each object reports
 * when it is added.
 */
#include "core/ImplListePersistanceParametresApplicatif.h"

#include "core/DictionnaireExtensions.h"

TListePersistanceParametresApplicatif::TListePersistanceParametresApplicatif() : TObjetInterfacable(true) {}

IPtr<IPersistanceParametresApplicatif> TListePersistanceParametresApplicatif::GetPersistance(
    TypeNiveauDossierSpecial ANiveau) {
  auto it = FPersistances.find(ANiveau);
  // A level without an entry gives null, which callers must test.
  return it == FPersistances.end() ? nullptr : it->second;
}

void TListePersistanceParametresApplicatif::AjouterPersistance(
    const IPtr<IPersistanceParametresApplicatif>& APersistance) {
  TypeNiveauDossierSpecial niveau = APersistance->GetNiveauDossierSpecial();
  // Checked first because emplace would silently keep the old entry.
  if (FPersistances.count(niveau)) throw EListError(LoadResString(DictionnaireExtensions_RS_DoublonsNonAutorises));
  FPersistances.emplace(niveau, APersistance);
}
