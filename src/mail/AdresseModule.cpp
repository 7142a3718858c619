#include "mail/AdresseModule.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

std::string FormaterAdresseModule(const void* AAdresse, bool AReplier) {
  std::string r;
  Dl_info info{};
  if (AAdresse && dladdr(AAdresse, &info) != 0 && info.dli_fname && info.dli_fname[0] && info.dli_fbase) {
    std::string nom = info.dli_fname;
    const size_t barre = nom.rfind('/');
    if (barre != std::string::npos) nom.erase(0, barre + 1);
    if (!nom.empty()) {
      char hexa[32];
      std::snprintf(hexa, sizeof hexa, "%llX",
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(AAdresse) - reinterpret_cast<uintptr_t>(info.dli_fbase)));
      r = nom + "+" + hexa;
    }
  }
  if (r.empty() && AReplier) {
    char hexa[32];
    std::snprintf(hexa, sizeof hexa, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(AAdresse)));
    r = hexa;
  }
  return r;
}

std::string AdresseExceptionCourante() { return FormaterAdresseModule(nullptr, true); }
