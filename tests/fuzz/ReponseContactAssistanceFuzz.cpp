// The contact API's answers and the error report's text filter on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mail/JSONUtilitaire.h"
#include "mail/ServiceRapportErreur.h"
#include "platform/rtl/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string t(reinterpret_cast<const char*>(AData), ASize);
  // Text that does not parse skips only this block; the filter below still gets the same bytes.
  if (auto j = TJSONUtilitaire::Parse(t)) {
    std::string s;
    int32_t n = 0;
    for (const char* chemin : {"Statut", "UploadStatus", "NomFichier", "IdentifiantFichier", "NomInfection", "a.b.c"}) {
      (void)TJSONUtilitaire::GetInteger(&*j, chemin, n);
      if (TJSONUtilitaire::GetString(&*j, chemin, s, -1) && LongueurUtf16(s) > 20000) __builtin_trap();
    }
    (void)TJSONUtilitaire::ToStr(&*j);
  }
  // The filter takes the raw input, valid UTF-8 or not. Its result must be valid UTF-8 and take no
  // more bytes than it was given.
  const std::string x = TexteXmlAdmis(t);
  if (!EstUtf8Valide(x) || x.size() > t.size()) __builtin_trap();
  return 0;
}
