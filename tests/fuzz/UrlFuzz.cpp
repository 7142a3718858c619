// URLs from settings, answers and the command line: split into their parts and joined back.
#include "Fuzz.h"
#include "core/UrlDecomposee.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  TypeUrlDecomposee u;
  if (!u.TrySetUrlComplete(fuzz::Texte(ADonnees, ATaille))) return 0;
  std::string texte;
  if (u.TryGetUrlComplete(texte)) {
    TypeUrlDecomposee relue;
    relue.TrySetUrlComplete(texte);
  }
  fuzz::Essayer([&] { u.AuthentificationBasique(); });
  return 0;
}
