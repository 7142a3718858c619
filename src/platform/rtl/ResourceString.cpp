/*
 * Holds one atomic pointer to a loader function; LoadResString calls it when set and otherwise
 * returns the text carried by the resource.
 */
#include "platform/rtl/ResourceString.h"

#include <atomic>

namespace {
std::atomic<TChargeurChaineRessource> GChargeur{nullptr};
}

void DefinirChargeurChaineRessource(TChargeurChaineRessource AChargeur) { GChargeur.store(AChargeur); }
TChargeurChaineRessource ChargeurChaineRessource() { return GChargeur.load(); }

std::string LoadResString(const TResourceString& ARessource) {
  if (auto c = GChargeur.load()) return c(ARessource);
  return ARessource.Texte;
}
