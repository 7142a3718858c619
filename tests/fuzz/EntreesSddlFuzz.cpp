// The rights of a URL reservation as the HTTP server configuration file holds them, read by the
// permission editor: they read into accounts and rights (written back the same way) or raise a
// clear error.
#include "Fuzz.h"
#include "services/EditeurSddl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  fuzz::Essayer([&] {
    const std::vector<TypeEntreeSddl> e = TEditeurSddl::LireEntrees(fuzz::Texte(ADonnees, ATaille));
    if (TEditeurSddl::LireEntrees(TEditeurSddl::EcrireSddl(e)).size() > e.size()) __builtin_trap();
  });
  return 0;
}
