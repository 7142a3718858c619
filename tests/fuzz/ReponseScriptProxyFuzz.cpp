// A proxy auto-configuration script's answer, read before anything keeps it.
#include <cstdint>
#include <string>

#include "platform/http/ScriptProxyAuto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  std::string texte(reinterpret_cast<const char*>(donnees), taille);
  auto r = AnalyserReponseScriptProxy(texte);
  if (r.Entrees.size() > NombreMaxEntreesReponseProxy) __builtin_trap();
  for (const auto& e : r.Entrees) {
    if (e.Genre != TypeEntreeReponseProxy::treDirect && !AdresseProxyValide(e.Adresse)) __builtin_trap();
    // A kept address is printable text whole: no control byte (a NUL would cut it short in C).
    for (char c : e.Adresse)
      if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) __builtin_trap();
  }
  (void)r.ListeProxies();
  (void)r.PremierProxy();
  (void)r.Utilisable();
  return 0;
}
