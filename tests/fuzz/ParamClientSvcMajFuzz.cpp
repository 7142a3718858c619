// The update client's element of a settings file, as a user or another program may have left it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/ErreursSvcMaj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::string texte(reinterpret_cast<const char*>(AData), ASize);
  try {
    TNoeudXml doc = TNoeudXml::ChargerDocument(texte);
    TypeParamClientSvcMajV1 p;
    if (TNoeudXml racine = doc.ElementRacine()) (void)LireParamClientSvcMaj(p, racine);
  } catch (const EXmlErreur&) {
  } catch (const EConvertError&) {
  }
  return 0;
}
