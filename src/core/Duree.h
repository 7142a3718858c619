#pragma once
// Durations held as a double number of days, and their whole units.

#include <cstdint>

using TypeDuree = double;

double MultiplierDuree(TypeDuree ADuree, int32_t AUnitesParJour);
int32_t ArrondirDureeSaisie(TypeDuree ADuree, int32_t AUnitesParJour);
void DiviserReel(TypeDuree& ADuree, int32_t AUnitesParJour, double AUnites);
void DiviserEntierReel(TypeDuree& ADuree, int32_t AUnitesParJour, int64_t AUnites);
