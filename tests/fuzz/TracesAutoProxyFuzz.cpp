// Automatic-proxy traces quote what scripts and servers answered: the first line is a stored
// password, the rest the trace. Whatever they hold, the text written for the user never carries
// the password, nor anything after an Authorization header's name on its line.
#include <cstdlib>

#include "Fuzz.h"
#include "net/TraitementAutoProxy.h"
#include "platform/rtl/Texte.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string texte = fuzz::Texte(ADonnees, ATaille);
  const size_t fin = texte.find('\n');
  const std::string secret = fin == std::string::npos ? std::string() : texte.substr(0, fin);
  const std::string traces = fin == std::string::npos ? texte : texte.substr(fin + 1);
  const std::string r = TracesSansIdentifiants(traces, {secret});
  if (!secret.empty() && secret.find('*') == std::string::npos && r.find(secret) != std::string::npos) std::abort();
  // The headers, told apart from what a password's mask could make of them.
  const std::string sansSecret = TracesSansIdentifiants(traces);
  const std::string minuscules = MinusculesAscii(sansSecret);
  for (size_t p = minuscules.find("authorization:"); p != std::string::npos; p = minuscules.find("authorization:", p + 1)) {
    const size_t valeur = p + 14;
    const size_t ligne = sansSecret.find_first_of("\r\n", valeur);
    const std::string reste = sansSecret.substr(valeur, ligne == std::string::npos ? std::string::npos : ligne - valeur);
    if (!reste.empty() && reste != " ********") std::abort();
  }
  return 0;
}
