#pragma once
// Splitting an http/https URL into its parts and joining them back, with the rules the calling
// code knows from the system's URL functions: only the http and https schemes are known; an
// absent port is the scheme's default (80, 443) and a default port (or 0) is left out when joining; the
// path starts at the first "/" after the authority, the extra information at the first "?" or "#".
// Nothing is percent-decoded.

#include <cstdint>
#include <string>

namespace http {

struct TPartiesUrl {
  bool Https = false;
  std::string NomServeur;
  uint16_t Port = 0;
  std::string Identifiant;
  std::string MotDePasse;
  std::string Chemin;
  std::string Extra;
};

// 0 on success, else the error code (ErreurSchemaNonReconnu, ErreurUrlInvalide).
uint32_t DecomposerUrl(const std::string& AUrl, TPartiesUrl& AParties);
// 0 on success, else ErreurUrlInvalide (no host name).
uint32_t ComposerUrl(const TPartiesUrl& AParties, std::string& AUrl);

}  // namespace http
