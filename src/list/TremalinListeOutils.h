#pragma once
// What the units of the grid model share and nobody else sees.

#include <cstdint>

namespace tremalin_liste {

// The work an update deferred with DebuterMiseAJour does once it ends.
inline constexpr uint8_t KMajLargeurs = 1;
inline constexpr uint8_t KMajHauteurs = 2;
inline constexpr uint8_t KMajColonnes = 4;

}  // namespace tremalin_liste
