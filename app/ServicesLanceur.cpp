#include "ServicesLanceur.h"

#include "ServicesNoyau.h"
#include "charts/FicheCP_SkinListeStats.h"
#include "core/AttenteBloquante.h"
#include "core/I_Attente.h"
#include "core/I_DossierSpecial.h"
#include "core/I_InformationApplication.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "diagnostics/Debug_IntercepteurAssert.h"
#include "diagnostics/EspionStructureF11.h"
#include "diagnostics/InstanciateurHtmlDebug.h"
#include "diagnostics/MenuTremalin.h"
#include "diagnostics/VrFicParametrageTremalin.h"
#include "diagnostics/VrXiOverview.h"
#include "listext/InstanciateurIFicheCPChoixColonne.h"
#include "mail/CourrierAssistance.h"
#include "mail/EnvoiJournalAssistance.h"
#include "mail/GestionRapportErreurAppGraphique.h"
#include "mail/StockageParametresInternet.h"
#include "services/ActionMiseAJour.h"
#include "xi/DbgXi.h"
#include "services/ActionsConfigAdminWindows.h"
#include "services/FicheConfigAdminWindows.h"
#include "net/TestCertificatServeur.h"
#include "shell/FicheLanceurSolvard.h"
#include "services/ImplAdminServeur_JournalEvenement.h"
#include "services/ImplClientSvcMaj.h"
#include "services/JournalEvenements.h"
#include "shell/ControlesDemarrage.h"
#include "shell/AffichageConfigAdminWindows.h"
#include "shell/ApplicationConfigAdminWindows.h"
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

// A change of the proxy settings is passed on to the update service, which takes them again.
class TAbonneChangementConfigHttpClientSvcMaj : public TObjetInterfacable, public IAbonneChangementConfigClientsHttp {
 public:
  explicit TAbonneChangementConfigHttpClientSvcMaj(TClientBasNiveauSvcMaj* AClient) : TObjetInterfacable(true), FClient(AClient) {}
  void SurChangementConfig() override {
    if (FClient) FClient->SurChangementConfigurationHttp();
  }
  void Detacher() { FClient = nullptr; }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

}  // namespace

void TServicesLanceurSolvard::Initialiser(const IPtr<ISessionsClientsHttp>& ASessions, const IPtr<IPersistanceParametresApplicatif>& AConfig) {
  // Failed assertions follow the libraries' options (standard, debugger, or the breakpoint dialog).
  InstallerIntercepteurAssert();
  // Every list's column button opens the column chooser.
  RecenserInstanciateurFicheCPColonne();
  // Every list's statistics command opens the statistics window.
  RecenserInstanciateurStatistiquesListe();
  // The HTML viewers' context menu opens the layout debugger and the source editor.
  RecenserInstanciateursHtmlDebug();
  // Every list's table-viewer button opens the content of its table.
  RecenserInstanciateurVisualisateurTableAffXi();
  // "Options debug" of the internal menu opens the launcher's options list.
  RecenserAfficheurOptionsDebug();
  auto& d = Dictionnaire();
  auto attente = d.Get<IAttente>();
  // A token refresh is awaited through the main thread's wait, which keeps the windows alive.
  FStockage = CreerStockageParametresInternetLanceur(attente);
  d.AjouterExtension(IStockageParametresInternet::IID, IPtr<IInterface>(static_cast<IInterface*>(FStockage.get())));
  auto info = d.Get<IInformationApplication>();
  // Assistance requests of the launcher go through the contact API.
  DefinirStrategieMethodeEnvoiCA(IPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA>(
      Creer<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_ForcerEnvoiHttp)));
  // Every exception that reaches the message loop goes to the error-report manager from now on.
  FRapportErreur = IPtr<IGestionRapportErreur>(Creer<TGestionRapportErreurAppGraphique>(info, ASessions));
  d.AjouterExtension(IGestionRapportErreur::IID, IPtr<IInterface>(static_cast<IInterface*>(FRapportErreur.get())));
  // The journal viewer sends its journal to the assistance through the request window.
  d.AjouterExtension(IEnvoiJournalAssistance::IID, CreerInterface<IInterface, TEnvoiJournalAssistance>());
  IPtr<IStockageParametresXml> stockage(Creer<TStockageSvcMajDansConfig>(AConfig));
  auto* basNiveau = Creer<TClientBasNiveauSvcMajGraphique>(info, attente, stockage, ParametresSvcMajParDefaut(),
                                                           CreerPatienceAppelsDistants());
  IPtr<IClientBasNiveauSvcMaj> bas(basNiveau);
  if (ASessions) {
    auto* abonne = Creer<TAbonneChangementConfigHttpClientSvcMaj>(basNiveau);
    FAbonneConfigHttp = IPtr<IAbonneChangementConfigClientsHttp>(abonne);
    FDetacherAbonne = [abonne] { abonne->Detacher(); };
    FSessions = ASessions;
    FSessions->Sessions().Abonner(FAbonneConfigHttp);
  }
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
  if (FAbonneConfigHttp) {
    FSessions->Sessions().Desabonner(FAbonneConfigHttp);
    FDetacherAbonne();
    FAbonneConfigHttp.reset();
    FSessions.reset();
  }
  DefinirStrategieMethodeEnvoiCA(nullptr);
  d.SupprimerExtension(IEnvoiJournalAssistance::IID);
  if (FRapportErreur) {
    d.SupprimerExtension(IGestionRapportErreur::IID);
    FRapportErreur.reset();
  }
  if (FClient) {
    d.SupprimerExtension(IClientSvcMaj::IID);
    d.SupprimerExtension(IClientSvcMajPrincipal::IID);
    FClient.reset();
  }
  if (FStockage) {
    d.SupprimerExtension(IStockageParametresInternet::IID);
    FStockage.reset();
  }
  RecenserInstanciateurFicheChoixColonne({});
  RecenserInstanciateursHtmlDebug(false);
  RetirerInstanciateurVisualisateurTableAffXi();
  RetirerAfficheurOptionsDebug();
  RestaurerIntercepteurAssert();
  // The tables' views for the debugger answer 0 for no table: called here so that the program
  // keeps them, for a developer to call on a table from the debugger.
  (void)xi::TDbgXi::EvaluerChamps(nullptr);
  (void)xi::TDbgXi::EvaluerArticles(nullptr, nullptr, 0, 0);
}

void InstallerServicesLanceur() {
  // The operations journal (in the data folder's "Journaux") and the event log of the program's source.
  TJournauxApplication::Enregistrer() = [](TApplicationTremalin& AApplication) {
    auto dossiers = AApplication.GetExtension<IDossierSpecial>();
    auto info = AApplication.GetExtension<IInformationApplication>();
    AApplication.AjouterExtension(IAdminJournalEvenement::IID,
                                  IPtr<IInterface>(static_cast<IInterface*>(static_cast<IAdminJournalEvenement*>(
                                      Creer<TAdminServeurJournalEvenement>(dossiers->DossierDonnees() + "/Journaux")))));
    AApplication.AjouterExtension(IJournalEvenements::IID,
                                  IPtr<IInterface>(static_cast<IInterface*>(static_cast<IJournalEvenements*>(
                                      Creer<TJournalEvenementsWindows>(info)))));
  };
  TJournauxApplication::Retirer() = [](TApplicationTremalin& AApplication) {
    AApplication.SupprimerExtension(IJournalEvenements::IID);
    AApplication.SupprimerExtension(IAdminJournalEvenement::IID);
  };
  // The administration mode's work: the data folder and the maker's services.
  TApplicationConfigAdminWindows::Executeur() = [](const TypeParamConfigAdminWindows& AParam, std::vector<std::string>& AMessages) {
    IPtr<IAttente> attente(new TAttenteBloquante());
    TResultatConfigAdmin r = AppliquerRequeteConfigAdmin(AParam, attente);
    AMessages = std::move(r.Messages);
    return r.Reussi;
  };
  TApplicationConfigAdminWindows::Ecran() = [](const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>& AAttente,
                                                std::function<void()> ASurEchec) {
    return OuvrirEcranConfigAdminWindows(AParam, AAttente, EstMembreAdministrateurs(), std::move(ASurEchec));
  };
  // The administration copy's update client: its settings in memory only (the copy runs as root),
  // registered as IClientSvcMaj alone.
  TApplicationConfigAdminWindows::ClientSvcMajPresent() = [] { return TSingletonDictionnaireExtensions::Connait(IClientSvcMaj::IID); };
  auto& copie = TApplicationConfigAdminWindows::ClientSvcMaj();
  copie.Creer = [](TApplicationTremalin& AApplication) {
    IPtr<IClientBasNiveauSvcMaj> bas(Creer<TClientBasNiveauSvcMajGraphique>(
        AApplication.GetExtension<IInformationApplication>(), AApplication.GetExtension<IAttente>(),
        IPtr<IStockageParametresXml>(), TypeParamClientSvcMajV1{}, CreerPatienceAppelsDistants()));
    AApplication.AjouterExtension(IClientSvcMaj::IID,
                                  IPtr<IInterface>(static_cast<IInterface*>(static_cast<IClientSvcMaj*>(Creer<TClientSvcMajGraphique>(bas)))));
  };
  copie.Demarrer = [](TApplicationTremalin& AApplication) { AApplication.GetExtension<IClientSvcMaj>()->Demarrer(); };
  copie.Arreter = [](TApplicationTremalin& AApplication) { AApplication.GetExtension<IClientSvcMaj>()->Arreter(); };
  copie.Retirer = [](TApplicationTremalin& AApplication) { AApplication.SupprimerExtension(IClientSvcMaj::IID); };
  // In an administrator's process, or after a refused elevation, the request opens in a dialog.
  FicheConfigAdminDansLeProcessus() = AfficherFicheConfigAdminWindowsSkinnee;
  InstallerMenuTremalinLanceur();
  InstallerEspionF11();
  // "Mise à jour ..." shows the update settings.
  TFicheLanceurSolvard::FabriqueActionMiseAJour() = [](TComponent* AOwner) { return new TAction_MiseAJour(AOwner); };
  TServicesLanceur::Fabrique() = [] { return std::unique_ptr<TServicesLanceur>(new TServicesLanceurSolvard()); };
}
