/*
 * Picks a shade of a colour set by flag; CouleurSombre has no flag.
 */
#include "graphics/TypeJeuCouleur.h"

TColor TJeuxCouleurs::GetCouleur(TypeEnumFlagCouleurs AFlag) const {
  switch (AFlag) {
    case fcClaire: return CouleurClaire;
    case fcMoyen: return CouleurMoyen;
    case fcFoncee: return CouleurFoncee;
  }
  // Reached only by a value outside the enumeration.
  return CouleurClaire;
}
