#pragma once
// The service manager over systemd's D-Bus interface (libsystemd's sd-bus): units of the user's
// manager (or the system's), whose unit files this layer writes in the manager's unit folder.

#include <memory>
#include <string>

#include "platform/services/GestionnaireServices.h"

class TGestionnaireServicesSystemd : public TInterfacedObject, public virtual IGestionnaireServices {
 public:
  // AUtilisateur: the user's manager (units in $XDG_CONFIG_HOME/systemd/user), else the system's
  // (/etc/systemd/system).
  explicit TGestionnaireServicesSystemd(bool AUtilisateur);
  ~TGestionnaireServicesSystemd() override;
  // Whether a manager answers on that bus (false, with the reason, when there is none).
  static bool Disponible(bool AUtilisateur, std::string& ARaison);

  int32_t Creer(const TDefinitionServiceSysteme& ADefinition) override;
  int32_t Supprimer(const std::string& ANom) override;
  int32_t Lire(const std::string& ANom, TInfosServiceSysteme& AInfos) override;
  std::vector<std::string> Lister() override;
  int32_t Demarrer(const std::string& ANom) override;
  int32_t Arreter(const std::string& ANom) override;
  int32_t LireEtat(const std::string& ANom, TEtatServiceSysteme& AEtat) override;

  std::string DossierUnites() const { return FDossierUnites; }
  // The unit file text of a definition; empty when a field holds a line break (it would add lines).
  static std::string TexteUnite(const TDefinitionServiceSysteme& ADefinition);

 private:
  struct TBus;
  std::unique_ptr<TBus> FBus;
  bool FUtilisateur;
  std::string FDossierUnites;
};
