#pragma once
// The one exception of the hosting-service road that carries a title of its own (and the service's
// error code).

#include <string>

#include "platform/rtl/Exception.h"

class TExceptionAvecTitre : public Exception {
 public:
  TExceptionAvecTitre(std::string ATitre, std::string AMessage, std::string ACodeErreur)
      : Exception(std::move(AMessage)), FTitre(std::move(ATitre)), FCodeErreur(std::move(ACodeErreur)) {}
  const char* ClassName() const noexcept override { return "TExceptionAvecTitre"; }
  const std::string& Titre() const { return FTitre; }
  const std::string& CodeErreur() const { return FCodeErreur; }

  std::string FTitre;
  std::string FCodeErreur;
};

// The user's own cancellation of a request ("Interrompre", Escape): told as information, not as a
// failure.
class EAnnulationUtilisateur : public TExceptionAvecTitre {
 public:
  explicit EAnnulationUtilisateur(std::string AMessage) : TExceptionAvecTitre({}, std::move(AMessage), {}) {}
  const char* ClassName() const noexcept override { return "EAnnulationUtilisateur"; }
};
