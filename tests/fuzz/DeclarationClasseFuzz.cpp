// The headers the unit source locator reads to find the unit that declares a class.
#include <cstddef>
#include <cstdint>
#include <string>

#include "diagnostics/RechercheSourcesUnites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const std::string texte(reinterpret_cast<const char*>(AData), ATaille);
  (void)DeclareClasse(texte, "TFiche");
  // The first line as the class name, the rest as the header.
  const size_t fin = texte.find('\n');
  if (fin != std::string::npos) (void)DeclareClasse(texte.substr(fin + 1), texte.substr(0, fin));
  return 0;
}
