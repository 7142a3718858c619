#pragma once
// Small helpers shared by the selection list's units: the row sets and the column lists.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "listext/Type_ListeSelec.h"

namespace OutilsListeSelec {

// Takes a value out of a row set; False when it was not there.
inline bool Retirer(TypeEnsembleRangs& AEnsemble, int32_t AValeur) {
  int32_t p;
  if (!AEnsemble.ChercherPosition(AValeur, p)) return false;
  (void)AEnsemble.Extraire(p);
  return true;
}

inline TypeRangs EnTableau(const TypeEnsembleRangs& AEnsemble) { return AEnsemble.EnTableauCopie(); }

inline bool Contient(const std::vector<int32_t>& AListe, int32_t AValeur) {
  return std::find(AListe.begin(), AListe.end(), AValeur) != AListe.end();
}

}  // namespace OutilsListeSelec
