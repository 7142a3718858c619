#pragma once
// The launcher's services from the libraries above the shell: the Internet-settings store with its
// mail-sending manager, the error-report manager, and the update-service client with its start-up check.
#include "shell/LanceurSolvard.h"

#include <functional>

class IClientSvcMajPrincipal;
class IGestionRapportErreur;
class IStockageParametresInternet;

class TServicesLanceurSolvard : public TServicesLanceur {
 public:
  void Initialiser(const IPtr<ISessionsClientsHttp>& ASessions, const IPtr<IPersistanceParametresApplicatif>& AConfig) override;
  [[nodiscard]] bool ChercherMiseAJourAuDemarrage() override;
  void ApresBouclePrincipale() override;
  void Finaliser() override;

 private:
  IPtr<IStockageParametresInternet> FStockage;
  IPtr<IClientSvcMajPrincipal> FClient;
  IPtr<IGestionRapportErreur> FRapportErreur;
  bool FClientDemarre = false;
  IPtr<ISessionsClientsHttp> FSessions;
  IPtr<IAbonneChangementConfigClientsHttp> FAbonneConfigHttp;
  std::function<void()> FDetacherAbonne;
};

// Makes the launcher create these services (the program's entry calls it once).
void InstallerServicesLanceur();
