/*
 * Declares the connector interface, its common implementation and two variants that differ in how
 * they obtain their service. Subscribers register through the invokers, and requests go through
 * the connector to whichever service SetService last installed. Since the invokers belong to the
 * connector and not to the service, they can be obtained before a service exists and stay the same
 * when it is replaced.
 */
#pragma once
// What a peer holds of its transport: the multicast invokers subscribers register in, the
// communication service (registered in the application service registry while held) and the
// requests forwarded to it.

#include <cstdint>
#include <string>

#include "core/ObjetInterfacable.h"
#include "ipc/I_Interlocuteur.h"
#include "ipc/ServiceCommunication.h"

// Adds channel requests and subscriber access to IConnecteurInterlocuteur. The virtual base leaves
// a single copy of that interface when a class reaches it by several virtual paths.
class IConnecteurServiceCommunication : public virtual IConnecteurInterlocuteur {
 public:
  VR_INTERFACE(IConnecteurServiceCommunication, "{7C2F0A64-5E93-4B18-A3D7-0E6B9F2C4815}");
  virtual uint32_t GetOptionsCanal() = 0;
  virtual IPtr<IInvocateurMultiple<IAbonneCommunication>> GetInvocateurAbonnes() = 0;
  virtual IPtr<IInvocateurMultiple<IAbonneServiceAvecDemandesDifferees>> GetInvocateurDemandesDifferees() = 0;
  virtual void Demarrer() = 0;
  virtual void DemanderEnvoiDonnees(THandle ACanal, TOctets& ADonnees, int32_t AIdEchange) = 0;
  virtual void DemanderExecutionDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) = 0;
  virtual void DemanderFermetureCanal(THandle ACanal, const std::string& AMessage,
                                      TypeGraviteErreurCommunication AGravite) = 0;
  // Gives up the service, but not the connector itself, which stays usable with another one.
  virtual void Liberer() = 0;
};

class TConnecteurServiceCommunication : public TObjetInterfacable, public IConnecteurServiceCommunication {
 public:
  TConnecteurServiceCommunication(IPtr<IInterface> AFournisseurServices, uint32_t AOptionsCanal);
  ~TConnecteurServiceCommunication() override;

  bool EstActif() override;
  void Activer(bool AActif) override;
  IPtr<IFabriqueInvocateursInterlocuteurs> GetFournisseurServices() override;
  // Kept for whoever asks; the connector itself does not act on these options.
  uint32_t GetOptionsCanal() override { return FOptionsCanal; }
  IPtr<IInvocateurMultiple<IAbonneCommunication>> GetInvocateurAbonnes() override { return FInvocateurAbonnes; }
  IPtr<IInvocateurMultiple<IAbonneServiceAvecDemandesDifferees>> GetInvocateurDemandesDifferees() override {
    return FInvocateurDemandesDifferees;
  }
  void Demarrer() override;
  void DemanderEnvoiDonnees(THandle ACanal, TOctets& ADonnees, int32_t AIdEchange) override;
  void DemanderExecutionDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) override;
  void DemanderFermetureCanal(THandle ACanal, const std::string& AMessage,
                              TypeGraviteErreurCommunication AGravite) override;
  void Liberer() override { SetService(nullptr); }

  // Replaces the current service; null detaches it. The old one is fully stopped and unregistered
  // before the new one is wired.
  void SetService(IPtr<IServiceCommunication> AService);
  const IPtr<IServiceCommunication>& Service() const { return FService; }

 private:
  // Queried for IFabriqueInvocateursInterlocuteurs on each request rather than once at
  // construction.
  IPtr<IInterface> FFournisseurServices;
  uint32_t FOptionsCanal;
  // Shared by both invokers and by the service while it is held.
  TPtrPileInvocations FPileInvocations;
  IPtr<IInvocateurMultiple<IAbonneCommunication>> FInvocateurAbonnes;
  IPtr<IInvocateurMultiple<IAbonneServiceAvecDemandesDifferees>> FInvocateurDemandesDifferees;
  // Null before the first SetService and after Liberer; the forwarding methods test it.
  IPtr<IServiceCommunication> FService;
};

// The connector of a named-pipe client: builds the attach point and the service from the name.
class TConnecteurClientTubeNomme : public TConnecteurServiceCommunication {
 public:
  // With an empty ANomTube no service is created, and the remaining pipe arguments go unused.
  TConnecteurClientTubeNomme(IPtr<IAttente> AAttente, const std::string& ANomTube, IPtr<IInterface> AFournisseurServices,
                             uint32_t AOptionsCanal, uint32_t AAcces, uint32_t AModeTube);
};

// The connector over any attach point (the server end of our development peers, socket pairs).
class TConnecteurPointDAttache : public TConnecteurServiceCommunication {
 public:
  // Takes an attach point already built, so this class needs no knowledge of the transport beneath
  // it.
  TConnecteurPointDAttache(IPtr<IAttente> AAttente, IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                           IPtr<IInterface> AFournisseurServices, uint32_t AOptionsCanal);
};
