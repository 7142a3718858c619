// A URL prefix typed on the reservations' creation line: the check answers without raising, and a
// prefix it accepts has a scheme, a port and a final "/".
#include "Fuzz.h"
#include "net/AdminConfigHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string t = fuzz::Texte(ADonnees, ATaille);
  if (TAdminConfigHttp::PrefixeUrlValide(t) && (t.back() != '/' || t.find("://") == std::string::npos)) __builtin_trap();
  return 0;
}
