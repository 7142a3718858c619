// The compile database the unit source locator reads.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "diagnostics/RechercheSourcesUnites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  std::map<std::string, std::string> unites;
  (void)LireBaseCompilation(std::string(reinterpret_cast<const char*>(AData), ATaille), unites);
  return 0;
}
