#include "core/Duree.h"

#include <cmath>

double MultiplierDuree(TypeDuree ADuree, int32_t AUnitesParJour) { return ADuree * AUnitesParJour; }
int32_t ArrondirDureeSaisie(TypeDuree ADuree, int32_t AUnitesParJour) {
  return static_cast<int32_t>(std::floor(MultiplierDuree(ADuree, AUnitesParJour) + 0.5 + 1e-12));
}
void DiviserReel(TypeDuree& ADuree, int32_t AUnitesParJour, double AUnites) { ADuree = AUnites / AUnitesParJour; }
void DiviserEntierReel(TypeDuree& ADuree, int32_t AUnitesParJour, int64_t AUnites) {
  ADuree = static_cast<double>(AUnites) / AUnitesParJour;
}
