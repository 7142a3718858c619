// Theme files: any bytes either give a theme or the theme reader's clear error.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/Theme.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  try {
    const TTheme t = TTheme::DepuisTexte(std::string_view(reinterpret_cast<const char*>(AData), ATaille));
    (void)t.Sombre();
  } catch (const Exception&) {
  }
  return 0;
}
