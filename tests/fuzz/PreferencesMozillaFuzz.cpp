// A Thunderbird prefs.js and the account read from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mail/ImportComptesMessagerie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  auto p = LirePreferencesMozilla(std::string_view(reinterpret_cast<const char*>(AData), ASize));
  (void)ImporterPreferencesThunderbird(p);
  return 0;
}
