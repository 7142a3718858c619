#pragma once
// A colour set: four shades from light to darkest and its name.

#include <string>

#include "platform/canvas/Couleur.h"

enum TypeEnumFlagCouleurs : uint8_t { fcClaire, fcMoyen, fcFoncee };

struct TJeuxCouleurs {
  TColor CouleurClaire = 0;
  TColor CouleurMoyen = 0;
  TColor CouleurFoncee = 0;
  TColor CouleurSombre = 0;
  std::string Nom;

  TColor GetCouleur(TypeEnumFlagCouleurs AFlag) const;
};
