// The reader of the user's custom-dictionary files (default.dic), which anyone may have edited.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "inputs/I_SpellTremalin.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  std::string_view octets(reinterpret_cast<const char*>(AData), ATaille);
  try {
    TContenuDictionnaire contenu = LireContenuDictionnaire(octets);
    // What was read is written back and read again to the same lines.
    std::string ecrit = EcrireContenuDictionnaire(contenu.Lignes, contenu.Encodage);
    TContenuDictionnaire relu = LireContenuDictionnaire(ecrit);
    if (relu.Lignes.size() != contenu.Lignes.size()) __builtin_trap();
  } catch (const EConvertError&) {
  }
  return 0;
}
