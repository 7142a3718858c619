// The custom-colour lines handed to the colour picker ("ColorA=00FFFFFF", one a line): any text is
// read; a value that is not hexadecimal raises EConvertError, nothing else may escape, and what is
// read is written back as sixteen lines.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "charts/VrColorDialog.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille > 16 * 1024) return 0;
  std::istringstream flux(std::string(reinterpret_cast<const char*>(donnees), taille));
  std::vector<std::string> lignes;
  for (std::string l; std::getline(flux, l);) lignes.push_back(l);
  TModeleCouleur m;
  try {
    m.LireCouleursPerso(lignes);
  } catch (const EConvertError&) {
  }
  if (m.EcrireCouleursPerso().size() != TModeleCouleur::KNombreCases) __builtin_trap();
  for (int i = 0; i < TModeleCouleur::KNombreCases; ++i) std::ignore = m.ChoisirCase(i);
  return 0;
}
