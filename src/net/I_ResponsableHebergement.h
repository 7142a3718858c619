#pragma once
// The hosting responsible: identified by the hosting number and the hosting password (this
// edition asks no e-mail address: the service calls carry an empty one).

#include <string>

#include "core/Offuscation.h"
#include "net/UtilisateurSolvard.h"

class IResponsableHebergement : public virtual IUtilisateurSolvard {
 public:
  VR_INTERFACE(IResponsableHebergement, "{C85954AB-8C4C-41F9-8132-99933000E826}");
  virtual TypeLoginOffusque GetAdresseEmail() = 0;
  virtual TypeMotDePasseOffusque GetMotDePasse() = 0;
  virtual std::string GetNumeroFacture() = 0;
  virtual void SetNumeroFacture(const std::string& ANumeroFacture) = 0;
};
