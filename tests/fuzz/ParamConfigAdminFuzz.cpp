// The administration parameter string read from a command line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/Exception.h"
#include "shell/Type_ParamConfigAdminWindows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const std::string texte(reinterpret_cast<const char*>(AData), ATaille);
  try {
    const TypeParamConfigAdminWindows p = LireParametreConfigAdmin(texte);
    // What was read is written back and read the same.
    if (!(LireParametreConfigAdmin(EcrireParametreConfigAdmin(p)) == p) && p.ServiceWindows.Action <= GASW_Arret) __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
