#include "ServicesLanceur.h"

#include "core/I_Attente.h"
#include "core/I_InformationApplication.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "diagnostics/Debug_IntercepteurAssert.h"
#include "diagnostics/MenuTremalin.h"
#include "mail/StockageParametresInternet.h"
#include "services/ImplClientSvcMaj.h"
#include "services/StockageParametresXml.h"

namespace {

TDictionnaireExtensions& Dictionnaire() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }

// The update client keeps its section in the launcher's settings file.
class TStockageSvcMajDansConfig : public TObjetInterfacable, public IStockageParametresXml {
 public:
  explicit TStockageSvcMajDansConfig(IPtr<IPersistanceParametresApplicatif> AConfig)
      : TObjetInterfacable(true), FConfig(std::move(AConfig)) {}
  TNoeudXml GetNodeRoot() override { return FConfig->GetNodeRoot(); }
  void EcrireFichier() override { (void)FConfig->EcrireFichier(); }

 private:
  IPtr<IPersistanceParametresApplicatif> FConfig;
};

TypeParamClientSvcMajV1 ParametresSvcMajParDefaut() {
  TypeParamClientSvcMajV1 p;
  p.Options = {osmMajAutomatique, osmDerniereVersion};
  p.MajDemarrage = true;
  return p;
}

}  // namespace

void TServicesLanceurSolvard::Initialiser(const IPtr<ISessionsClientsHttp>&, const IPtr<IPersistanceParametresApplicatif>& AConfig) {
  // Failed assertions follow the libraries' options (standard, debugger, or the breakpoint dialog).
  InstallerIntercepteurAssert();
  auto& d = Dictionnaire();
  FStockage = CreerStockageParametresInternetLanceur();
  d.AjouterExtension(IStockageParametresInternet::IID, IPtr<IInterface>(static_cast<IInterface*>(FStockage.get())));
  auto info = d.Get<IInformationApplication>();
  auto attente = d.Get<IAttente>();
  IPtr<IStockageParametresXml> stockage(Creer<TStockageSvcMajDansConfig>(AConfig));
  IPtr<IClientBasNiveauSvcMaj> bas(Creer<TClientBasNiveauSvcMajGraphique>(info, attente, stockage, ParametresSvcMajParDefaut()));
  auto* client = Creer<TClientSvcMajGraphiquePrincipal>(bas);
  FClient = IPtr<IClientSvcMajPrincipal>(static_cast<IClientSvcMajPrincipal*>(client));
  d.AjouterExtension(IClientSvcMaj::IID, IPtr<IInterface>(static_cast<IInterface*>(static_cast<IClientSvcMaj*>(client))));
  d.AjouterExtension(IClientSvcMajPrincipal::IID, IPtr<IInterface>(static_cast<IInterface*>(FClient.get())));
}

bool TServicesLanceurSolvard::ChercherMiseAJourAuDemarrage() {
  auto client = Dictionnaire().Get<IClientSvcMaj>();
  // Without the service the connection fails at once and the check answers false.
  client->Demarrer();
  FClientDemarre = true;
  return FClient->ChercherMiseAJour(true);
}

void TServicesLanceurSolvard::ApresBouclePrincipale() {
  if (FClientDemarre) Dictionnaire().Get<IClientSvcMaj>()->Arreter();
  FClientDemarre = false;
}

void TServicesLanceurSolvard::Finaliser() {
  auto& d = Dictionnaire();
  if (FClient) {
    d.SupprimerExtension(IClientSvcMaj::IID);
    d.SupprimerExtension(IClientSvcMajPrincipal::IID);
    FClient.reset();
  }
  if (FStockage) {
    d.SupprimerExtension(IStockageParametresInternet::IID);
    FStockage.reset();
  }
  RestaurerIntercepteurAssert();
}

void InstallerServicesLanceur() {
  InstallerMenuTremalinLanceur();
  TServicesLanceur::Fabrique() = [] { return std::unique_ptr<TServicesLanceur>(new TServicesLanceurSolvard()); };
}
