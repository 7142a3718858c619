/*
 * Opens settings files through a process-wide factory, which must be installed before the first
 * opening.
 */
#include "core/I_PersistanceParametresApplicatif.h"

#include <atomic>

#include "platform/rtl/Exception.h"

namespace {
std::atomic<TFabriquePersistanceParametres> GFabrique{nullptr};
}

void DefinirFabriquePersistanceParametres(TFabriquePersistanceParametres AFabrique) { GFabrique = AFabrique; }

IPtr<IPersistanceParametresApplicatif> OuvrirPersistanceParametres(const std::string& AFichier,
                                                                   const std::string& AVersion) {
  // Loaded once, so that the null test and the call use the same pointer.
  auto f = GFabrique.load();
  if (!f) throw EInvalidOperation("Aucune fabrique de fichiers de paramètres n'est installée.");
  return f(AFichier, AVersion);
}
