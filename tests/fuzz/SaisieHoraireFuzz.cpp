// The reading of typed durations and times of day ("8h30", "0830", "1,5"), with every option set.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "inputs/SaisieHoraire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille == 0) return 0;
  const auto options = static_cast<TypeOptionsSaisieDuree>(AData[0] & 0x1F);
  const std::string texte(reinterpret_cast<const char*>(AData + 1), ATaille - 1);
  double valeur = 0;
  const auto erreur = TSaisieHoraire::ValiderSaisie(texte, options, -20000, 20000, 1.0 / 24, valeur);
  // An accepted value lies in its range; a refused one leaves 0.
  if (erreur == TSaisieHoraire::esAucune && !(valeur >= -20000 && valeur < 20000)) __builtin_trap();
  if (erreur != TSaisieHoraire::esAucune && valeur != 0) __builtin_trap();
  (void)TSaisieHoraire::MessageErreur(erreur, options, -20000, 20000, 1.0 / 24);
  return 0;
}
