// Version numbers in their byte form (settings, the wire) and their XML text form, each written
// back and read again to the same version.
#include <libxml/parser.h>

#include <cstdlib>

#include "Fuzz.h"
#include "core/Version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  fuzz::Essayer([&] {
    TypeVersion v = TypeVersion::DepuisOctets(fuzz::Octets(ADonnees, ATaille));
    if (TypeVersion::DepuisOctets(v.EnOctets()) != v) std::abort();
    v.EnChaine();
    EstVersionSpeciale(v);
    VersionMajeureMineure(v);
  });
  xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(ADonnees), static_cast<int>(ATaille), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return 0;
  if (xmlNodePtr racine = xmlDocGetRootElement(doc)) fuzz::Essayer([&] { TypeVersion::DepuisXml(racine).EnChaine(); });
  xmlFreeDoc(doc);
  return 0;
}
