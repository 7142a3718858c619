#include "mail/AdresseModule.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <typeinfo>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLVARD_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOLVARD_ASAN 1
#endif
#ifdef SOLVARD_ASAN
extern "C" void __asan_handle_no_return();
#endif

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

namespace {

// The last exceptions raised by the program's threads: the thrown object and the code that raised
// it. They are shared, so that an exception raised on a worker and raised again on the main thread
// (the same object, carried by its exception pointer) keeps the address it was raised at; enough are
// kept that exceptions raised and caught meanwhile, here or on other threads, do not hide it.
struct TLevee {
  const void* Objet = nullptr;
  const void* Adresse = nullptr;
};
constexpr unsigned KNombreLevees = 256;
TLevee GLevees[KNombreLevees];
unsigned GProchaineLevee = 0;
constinit std::mutex GVerrouLevees;

// The thrown object of an exception pointer (the C++ runtime's exception pointer is that object's
// address and nothing else).
const void* ObjetDe(const std::exception_ptr& AException) {
  static_assert(sizeof(std::exception_ptr) == sizeof(void*));
  const void* objet = nullptr;
  __builtin_memcpy(&objet, &AException, sizeof objet);
  return objet;
}

}  // namespace

// Every throw of the program passes here before the runtime's own: the address it came from is
// kept for the error report.
extern "C" [[noreturn]] void __cxa_throw(void* AObjet, std::type_info* AType, void (*ADestructeur)(void*)) {
  // The call is the raising function's last instruction: one byte back stays inside it.
  {
    std::lock_guard<std::mutex> verrou(GVerrouLevees);
    GLevees[GProchaineLevee++ % KNombreLevees] = {AObjet, static_cast<const char*>(__builtin_return_address(0)) - 1};
  }
#ifdef SOLVARD_ASAN
  __asan_handle_no_return();
#endif
  using TLancer = void (*)(void*, std::type_info*, void (*)(void*));
  static const TLancer lancer = reinterpret_cast<TLancer>(dlsym(RTLD_NEXT, "__cxa_throw"));
  lancer(AObjet, AType, ADestructeur);
  __builtin_unreachable();
}

const void* AdresseLevee(const std::exception_ptr& AException) {
  if (!AException) return nullptr;
  const void* objet = ObjetDe(AException);
  std::lock_guard<std::mutex> verrou(GVerrouLevees);
  for (unsigned i = 1; i <= KNombreLevees; ++i) {
    const TLevee& l = GLevees[(GProchaineLevee - i) % KNombreLevees];
    if (l.Objet == objet) return l.Adresse;
  }
  return nullptr;
}

std::string AdresseExceptionCourante() { return FormaterAdresseModule(AdresseLevee(std::current_exception()), true); }
