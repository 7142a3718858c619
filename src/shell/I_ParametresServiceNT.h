#pragma once
// The description of one of the maker's services, and the handler its stop request goes to.
#include <string>
#include <vector>
#include "core/Offuscation.h"
#include "platform/rtl/Interface.h"

class IGestionArretApp : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionArretApp, "{1E8FDCDD-E2BF-4A7D-8F96-6420105F3C6B}");
  virtual void DemanderArret() = 0;
};

class IParametresServicesNT : public virtual IInterface {
 public:
  VR_INTERFACE(IParametresServicesNT, "{EEF86A50-6129-4117-A006-BE19E2768419}");
  virtual std::string Identifiant() = 0;
  virtual std::string Titre() = 0;
  virtual std::string Description() = 0;
  virtual std::string Executable() = 0;
  virtual std::string LigneDeCommande() = 0;
  virtual std::vector<std::string> Dependances() = 0;
  virtual TypeLoginOffusque Login() = 0;
  virtual TypeMotDePasseOffusque MotDePasse() = 0;
  // Passed on to the stop handler given at creation, when there is one.
  virtual void DemanderArret() = 0;
};
