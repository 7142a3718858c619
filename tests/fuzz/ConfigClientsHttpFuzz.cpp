// The HTTP client configuration file's contents: the settings document, then the record read
// from it.
#include <cstdint>
#include <string>

#include "core/XMLUtils.h"
#include "net/ConfigClientsHttp.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  std::string texte(reinterpret_cast<const char*>(donnees), taille);
  TNoeudXml doc;
  try {
    doc = TNoeudXml::ChargerDocument(texte);
  } catch (const EXmlErreur&) {
    return 0;
  }
  auto racine = doc.ElementRacine();
  if (!racine) return 0;
  TypeConfigClientsHttp c;
  try {
    c.LireXml(racine);
  } catch (const EConvertError&) {
    return 0;
  } catch (const EXmlErreur&) {
    return 0;
  }
  // What was read writes back and reads again the same.
  auto autre = TXMLUtils::NouveauDocumentAvecRacine("ROOT");
  c.EcrireXml(autre.ElementRacine());
  TypeConfigClientsHttp d;
  d.LireXml(autre.ElementRacine());
  if (d.FTabProxiesConnus != c.FTabProxiesConnus || d.FGenreConfigProxy != c.FGenreConfigProxy) __builtin_trap();
  return 0;
}
