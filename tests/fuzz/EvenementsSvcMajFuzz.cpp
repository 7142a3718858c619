// Journals of the update service as it returns them over the pipe: every event read and shown.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/EvenementsSvcMaj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  try {
    TNoeudXml doc = TNoeudXml::ChargerDocument(std::string(reinterpret_cast<const char*>(AData), ASize));
    for (const TNoeudXml& e : doc.SelectionnerNoeuds("//EVENT")) {
      try {
        if (IPtr<TEvenementSvcMaj> ev = TEvenementSvcMaj::Lire(e)) (void)ev->GetMessageJournal();
      } catch (const EConvertError&) {
      }
    }
  } catch (const EXmlErreur&) {
  }
  return 0;
}
