// The assistance service's list of temporary accesses on any bytes: a list within its bounds, or
// the service's failure, never anything else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mail/GestionAccesTemporairesAssistance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string t(reinterpret_cast<const char*>(AData), ASize);
  try {
    const auto acces = LireReponseAccesTemporaires("200", t);
    if (acces.size() > TGestionAccesTemporairesAssistance::NombreAccesMax) __builtin_trap();
    for (const auto& [id, a] : acces)
      if (id.empty() || id.find('/') != std::string::npos || a.Nom.size() > TGestionAccesTemporairesAssistance::LongueurTexteMax)
        __builtin_trap();
  } catch (const EContactAssistance&) {
  }
  return 0;
}
