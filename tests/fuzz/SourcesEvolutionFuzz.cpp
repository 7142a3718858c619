// An Evolution source (a GLib key file) and the account read from it, as identity and transport.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mail/ImportComptesMessagerie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const TypeFichierCles f = LireFichierCles(std::string_view(reinterpret_cast<const char*>(AData), ASize));
  std::map<std::string, TypeFichierCles> sources{{"a", f}};
  sources[f.count("Mail Submission") && f.at("Mail Submission").count("TransportUid")
              ? f.at("Mail Submission").at("TransportUid")
              : std::string("b")] = f;
  (void)ImporterSourcesEvolution(sources);
  return 0;
}
