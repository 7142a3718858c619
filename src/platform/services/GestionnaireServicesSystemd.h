#pragma once
// The service manager over systemd's D-Bus interface (libsystemd's sd-bus): units of the user's
// manager (or the system's), whose unit files this layer writes in the manager's unit folder.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/GestionnaireServices.h"

struct sd_bus;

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
  // The manager's answer to an operation is awaited this long at most (of the process clock); the
  // operation then gives ETIMEDOUT, and so do the next ones while it still waits for the manager.
  static constexpr int64_t DelaiReponseMs = 10000;
  // The unit file text of a definition; empty when a field holds a line break (it would add lines).
  static std::string TexteUnite(const TDefinitionServiceSysteme& ADefinition);

 private:
  struct TBus;
  // Runs AOperation over the bus on a thread of its own, which fills its own copy of AResultat;
  // the copy comes back only when the operation ends in time.
  template <class R>
  int32_t Borner(R& AResultat, std::function<int32_t(sd_bus*, R&)> AOperation);
  std::shared_ptr<TBus> FBus;
  bool FUtilisateur;
  std::string FDossierUnites;
};
