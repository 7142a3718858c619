// A token endpoint's answer, read as the OAuth token refresh reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mail/ActualisationJetonsOAuthSmtp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::string corps(reinterpret_cast<const char*>(AData), ASize);
  TypeReponseJetonOAuth r;
  if (TActualisationJetonsOAuthSmtp::LireReponseJeton("200", "application/json", corps, r))
    if (r.DureeValiditeMs < 0 || r.DureeValiditeMs > DUREE_VALIDITE_MAX_MS) __builtin_trap();
  return 0;
}
