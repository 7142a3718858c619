/*
 * Ties a communication service to the two multicast invokers through which its subscribers are
 * called. The invokers and their shared invocation stack are created once in the constructor, so
 * subscriptions outlast a change of service. SetService does the wiring: it stops and detaches the
 * old service, then equips the new one and registers it with the application. The other requests
 * are forwarded to the current service and do nothing without one. The two derived connectors only
 * build a service and pass it to SetService.
 */
#include "ipc/ConnecteurServiceCommunication.h"

#include "ipc/PointDAttacheTubesNommes.h"

TConnecteurServiceCommunication::TConnecteurServiceCommunication(IPtr<IInterface> AFournisseurServices,
                                                                 uint32_t AOptionsCanal)
    : TObjetInterfacable(true),
      FFournisseurServices(std::move(AFournisseurServices)),
      FOptionsCanal(AOptionsCanal),
      FPileInvocations(std::make_shared<TPileInvocationsMultiples>()) {
  // Both invokers get the same stack, the one SetService also gives to the service.
  FInvocateurAbonnes = TInvocateurMultiple::CreerPourType<IAbonneCommunication>(geiAbandonner, FPileInvocations);
  FInvocateurDemandesDifferees =
      TInvocateurMultiple::CreerPourType<IAbonneServiceAvecDemandesDifferees>(geiAbandonner, FPileInvocations);
}

TConnecteurServiceCommunication::~TConnecteurServiceCommunication() {
  // An exception leaving a destructor would end the program, so a failure while detaching is
  // swallowed.
  try {
    SetService(nullptr);
  } catch (...) {
  }
}

bool TConnecteurServiceCommunication::EstActif() { return FService && FService->GetActif(); }

void TConnecteurServiceCommunication::Activer(bool AActif) {
  if (FService) FService->SetActif(AActif);
}

IPtr<IFabriqueInvocateursInterlocuteurs> TConnecteurServiceCommunication::GetFournisseurServices() {
  return QueryInterfaceDe<IFabriqueInvocateursInterlocuteurs>(FFournisseurServices);
}

void TConnecteurServiceCommunication::Demarrer() {
  if (FService) FService->Demarrer();
}

void TConnecteurServiceCommunication::DemanderEnvoiDonnees(THandle ACanal, TOctets& ADonnees, int32_t AIdEchange) {
  if (FService) FService->DemanderEnvoiDonnees(ACanal, ADonnees, AIdEchange);
}

void TConnecteurServiceCommunication::DemanderExecutionDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) {
  if (FService) FService->DemanderExecutionDemandesDifferees(AOption);
}

void TConnecteurServiceCommunication::DemanderFermetureCanal(THandle ACanal, const std::string& AMessage,
                                                             TypeGraviteErreurCommunication AGravite) {
  if (FService) FService->DemanderFermetureCanal(ACanal, AMessage, AGravite);
}

void TConnecteurServiceCommunication::SetService(IPtr<IServiceCommunication> AService) {
  // Setting the same service again must not stop it and register it anew.
  if (AService == FService) return;
  // The local reference keeps the old service alive through its teardown. It is deactivated
  // repeatedly until it reports itself inactive, and only then leaves the registry and loses its
  // stack and invokers.
  if (IPtr<IServiceCommunication> ancien = std::move(FService)) {
    while (ancien->EstActif()) ancien->Activer(false);
    TServicesApplication::Enlever(IPtr<IServiceTremalin>(ancien.get()));
    ancien->SetPileInvocations(nullptr);
    ancien->SetInvocateurAbonnes(nullptr);
    ancien->SetInvocateurDemandesDifferees(nullptr);
  }
  FService = std::move(AService);
  // The stack and invokers are in place before registration, so the registry receives a service
  // that can already reach its subscribers.
  if (FService) {
    FService->SetPileInvocations(FPileInvocations);
    FService->SetInvocateurAbonnes(FInvocateurAbonnes);
    FService->SetInvocateurDemandesDifferees(FInvocateurDemandesDifferees);
    TServicesApplication::Ajouter(IPtr<IServiceTremalin>(FService.get()), dsiIdle, psiIndifferent, false);
  }
}

TConnecteurClientTubeNomme::TConnecteurClientTubeNomme(IPtr<IAttente> AAttente, const std::string& ANomTube,
                                                       IPtr<IInterface> AFournisseurServices, uint32_t AOptionsCanal,
                                                       uint32_t AAcces, uint32_t AModeTube)
    : TConnecteurServiceCommunication(std::move(AFournisseurServices), AOptionsCanal) {
  // An empty name leaves the connector without a service: EstActif answers false and requests have
  // no effect until SetService is called.
  if (ANomTube.empty()) return;
  auto point = CreerInterface<TPointDAttacheClientTubeNomme>(ANomTube, AAcces, AModeTube);
  SetService(TServiceCommPointDAttache::Creer(IPtr<IPointDAttacheCanauxCommunication>(point.get()),
                                              std::move(AAttente), true));
}

TConnecteurPointDAttache::TConnecteurPointDAttache(IPtr<IAttente> AAttente,
                                                   IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                   IPtr<IInterface> AFournisseurServices, uint32_t AOptionsCanal)
    : TConnecteurServiceCommunication(std::move(AFournisseurServices), AOptionsCanal) {
  // Called from the body, once the base constructor has made the invokers that SetService hands
  // over.
  SetService(TServiceCommPointDAttache::Creer(std::move(APointDAttache), std::move(AAttente), true));
}
