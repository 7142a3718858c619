#pragma once
// The failure of an HTTP client call: the error code and the failed call (or the stage of the
// request) as its complement.
//   "Échec de la requête http"                                   (code 0, no complement)
//   "Échec de la requête http (WinHttpSendRequest)"              (code 0)
//   "Échec de la requête http (API_SEND_REQUEST - 0x00002EFD)\r\n<text of the code>"

#include <cstdint>
#include <string>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ExceptionWinhttp_RS_EchecRequete, "Échec de la requête http");
RESOURCESTRING(ExceptionWinhttp_RS_EnteteInvalide, "Entête HTTP invalide.");
RESOURCESTRING(ExceptionWinhttp_RS_AucunProxy, "Auncun proxy n'a pu être localisé pour l'URL spécifiée.");
RESOURCESTRING(ExceptionWinhttp_RS_CertificatSansCle,
               "Le contexte pour le certificat SSL client ne dispose pas d'une clé privée associée.");
RESOURCESTRING(ExceptionWinhttp_RS_CleInaccessible,
               "L'application n'a pas les privilèges requis pour accéder à la clé privée associée au certificat client.");
RESOURCESTRING(ExceptionWinhttp_RS_ErreurNonPrecisee, "Erreur non précisée.");

class EExceptionWinhttp : public Exception {
 public:
  // ACause: what the transport met, in its own words (libcurl's text), when it said; shown to
  // the user in place of the code and the call, which name nothing they can act on here.
  EExceptionWinhttp(uint32_t ACode, const std::string& AComplInfo, std::string ACause = {});
  const char* ClassName() const noexcept override { return "EExceptionWinhttp"; }
  uint32_t Code() const { return FCode; }
  const std::string& Cause() const { return FCause; }

  static std::string ConstruireMessage(uint32_t ACode, const std::string& AComplInfo);

 private:
  uint32_t FCode;
  std::string FCause;
};
