/*
 * Names an exception by its ClassName, or by its demangled C++ type when it is not an Exception.
 */
#include "platform/rtl/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

const char* NomClasseException(const std::exception& E) noexcept {
  if (auto* e = dynamic_cast<const Exception*>(&E)) return e->ClassName();
  // Overwritten by this thread's next such call.
  thread_local std::string nom;
  int status = 0;
  char* d = abi::__cxa_demangle(typeid(E).name(), nullptr, nullptr, &status);
  nom = (status == 0 && d) ? d : typeid(E).name();
  std::free(d);
  return nom.c_str();
}
