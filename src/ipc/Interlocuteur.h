/*
 * Declares a peer that keeps its routes by GUID and moves messages between neighbours. A
 * neighbour, such as a channel object, calls TransmettreMessage with itself as the sender, while
 * the Traiter methods take requests, replies and cipher data already split into fields. Neighbours
 * exchange route sets through ObtenirInfosConnectes, AjouterInfosConnectes and
 * SupprimerInfosConnectes. FTable holds the routing entries, and its being empty or not also
 * decides whether the peer is active. A derived class adds a transport by extending Finaliser and
 * calling DeclarerInfosConnectes when a channel opens.
 */
#pragma once
// A peer: an addressable end point of the inter-process communication, with its routing table,
// the services it offers, its multicast notifications, its response manager and its subscribers.
// Messages travel hop by hop by destination GUID through intermediaries (a channel object, or
// another peer of this process). The routing part (declarations, withdrawals, probes, images of
// remote peers, itineraries) is at the end of Interlocuteur.cpp.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "ipc/I_Interlocuteur.h"
#include "ipc/InvocateurMultipleCS.h"
#include "ipc/ProxyServiceInvocable.h"

// TickcountMax is a point on the tick counter, whereas BloquerInterlocuteur receives a duration in
// minutes: the two values are not interchangeable.
struct TypeBlocageInterlocuteur {
  TGUID IdSource;
  int64_t TickcountMax;
  std::string Raison;
};

// Carries what DistribuerNotification needs, since that method takes this record alone. A
// notification can therefore wait in FNotificationsEnAttente and be delivered later without the
// message it came from.
struct TypeNotificationCSEnAttente {
  TGUID GuidService;
  int32_t IndiceMethode;
  TOctets Parametres;
  TOctets DonneesAnnexes;
  uint32_t Autorisations;
};

// IInterlocuteur is a virtual base, so a static_cast from it down to this class does not compile,
// and the most derived class is the one that constructs it.
class TInterlocuteur : public TObjetInterfacable, public virtual IInterlocuteur {
 public:
  // The GUIDs come by pointer so that a caller can leave them out: the peer bound to a
  // communication connector passes false for AImage and null for the last two.
  TInterlocuteur(int32_t ARoles, const IPtr<IInterface>& AConnecteur, const IPtr<IRefJsonObject>& AInfoProtection,
                 bool AIsolation, const TGUID* AIdIsolation, TypeClasseFormatSerialisation AFormat, bool AImage,
                 const TGUID* AIdOrig, const TGUID* AIdDeclarant);
  ~TInterlocuteur() override;
  // Creates an ordinary peer (activated).
  static IPtr<IInterlocuteur> Creer(int32_t ARoles, const IPtr<IInterface>& AConnecteur = nullptr,
                                    const IPtr<IRefJsonObject>& AInfoProtection = nullptr, bool AIsolation = false,
                                    const TGUID* AIdIsolation = nullptr, TypeClasseFormatSerialisation AFormat = nullptr);

  // IIntermediaire
  IPtr<IRefJsonObject> GetInfoProtection() override { return FInfoProtection; }
  // AExpediteur is the neighbour that hands the message over, not its author: ASource names the
  // author, and the two differ as soon as a message has passed through an intermediary.
  void TransmettreMessage(const IPtr<IIntermediaire>& AExpediteur, const TGUID& ASource, const TGUID& ADestination,
                          int32_t AIdEchange, uint32_t AOptions, const TOctets& ADonnees) override;

  // IInterlocuteur
  int32_t GetRoles() override { return FRoles; }
  // Dereferences without a test, as does the next getter, so both objects must exist for as long
  // as callers can reach the peer.
  TListeProxiesServicesInvocables& GetListeProxies() override { return *FListeProxies; }
  TGestionnaireInvocateursMultiplesCS& GetGestionnaireInvocateursCS() override { return *FGestionnaireCS; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return FGestionDonneesAnnexes; }
  void SetGestionDonneesAnnexes(const IPtr<IGestionDonneesAnnexes>& AGestion) override { FGestionDonneesAnnexes = AGestion; }
  IPtr<IContexteSerialisation> GetContexteParent() override { return FContexteParent; }
  void SetContexteParent(const IPtr<IContexteSerialisation>& AContexte) override;
  IPtr<IContexteSerialisation> GetContexteSerialisation() override;
  // There is no separate flag: an empty routing table is the inactive state. Code that removes the
  // last entry of FTable therefore also deactivates the peer, and a channel that opens afterwards
  // gets no channel object.
  bool EstActif() override { return !FTable.empty(); }
  void SetActif(bool AActif) override;
  // Hides the connector of an image, whereas ConnecteurActif looks at the field whatever FImage
  // says. A non-null result here therefore cannot be deduced from ConnecteurActif.
  IPtr<IConnecteurInterlocuteur> GetConnecteur() override { return FImage ? nullptr : FConnecteur; }
  bool ConnecteurActif() override { return FConnecteur && FConnecteur->EstActif(); }
  void ActiverConnecteur(bool AActif) override;
  IPtr<IFabriqueInvocateursInterlocuteurs> GetFournisseurServices() override;
  bool EstImage() override { return FImage; }
  TGUID GetIdentifiant() override { return FIdentifiant; }
  TGUID GetIdInterlocuteurOrig() override { return FIdOrig; }
  TGUID GetIdInterlocuteurDeclarant() override { return FIdDeclarant; }
  TGUID GetIdAppelant() override { return FIdAppelant; }
  int32_t GetIdEchangeEnCours() override { return FIdEchangeEnCours; }
  TGUID GetIdCibleNotifications() override { return FIdCibleNotifications; }
  void SetIdCibleNotifications(const TGUID& AId) override { FIdCibleNotifications = AId; }
  // Returns a copy of the list, so a caller can walk it while FConnectes changes, but does not see
  // those changes.
  std::vector<IPtr<IInterlocuteur>> GetInterlocuteursConnectes() override { return FConnectes; }
  std::set<TGUID> GetIdentifiantsImages() override { return FImages; }
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return FReponses; }
  IPtr<IInvocateurMultiple<IAbonneInterlocuteur>> GetAbonnes() override { return FAbonnes; }
  // ARoutes is filled by the call and AVoisin may be null. A channel that disconnects passes null
  // and false, then gives the result to SupprimerInfosConnectes with itself as the intermediary.
  void ObtenirInfosConnectes(TypeInfosInterlocuteursConnectes& ARoutes, const IPtr<IIntermediaire>& AVoisin,
                             bool AAvecEtapePropre) override;
  void AjouterInfosConnectes(const TypeInfosInterlocuteursConnectes& ARoutes, const IPtr<IIntermediaire>& AIntermediaire,
                             bool ANouvelIntermediaire) override;
  void SupprimerInfosConnectes(const TypeInfosInterlocuteursConnectes& ARoutes,
                               const IPtr<IIntermediaire>& AIntermediaire) override;
  TypeInfoItineraire ObtenirItineraire(const TGUID& AIdentifiant) override;
  void TraiterRequete(const TGUID& ASource, const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions,
                      const TGUID& AGuidService, int32_t AIndiceMethode, const TOctets& AParametres,
                      const TOctets& ADonneesAnnexes) override;
  void TraiterReponse(const TGUID& ASource, const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions,
                      uint8_t AStatut, const TOctets& ADonnees) override;
  void TraiterDonneesChiffrement(const TGUID& ASource, const TGUID& ADestination, const TGUID& AIdCanal,
                                 const TOctets& ADonnees) override;
  void TraiterFermetureCanal(const TGUID& ASource, const TGUID& ADestination, const TGUID& AIdCanal) override;
  bool AutoriserNotification(const TGUID& AIdCible, uint32_t AAutorisations) override;
  TOctets SerialiserException(const std::exception_ptr& AException) override;
  std::exception_ptr DeserialiserException(const TOctets& AOctets) override;
  void InterrompreAttente(const TGUID& ASource, const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions,
                          const std::string& AMessage) override;
  void BloquerInterlocuteur(const TGUID& AIdSource, int32_t ADureeMinutes, const std::string& ARaison) override;
  void RecupererServices(TGestionnaireInvocateursMultiplesCS* AGestionnaire) override;
  void LibererServices(TGestionnaireInvocateursMultiplesCS* AGestionnaire) override;
  // State 2 alone counts as available; with 0, 1 or 3 the answer is false.
  bool ServicesDisponibles() override { return FEtatServices == 2; }
  // Discards the waiting notifications without delivering them.
  void ViderNotificationsEnAttente() override { FNotificationsEnAttente.clear(); }
  void VerifierContraintesApplicatives() override;
  TOctets SerialiserDonneesAnnexes(uint32_t AOptions) override;
  // Virtual, but a call from this class's destructor would reach only this version, because the
  // derived part is already gone by then. A derived class with its own clean-up must call
  // Finaliser from its own destructor too.
  void Finaliser() override;

  // Sends this peer's routes to a channel that has just opened.
  void DeclarerInfosConnectes(const IPtr<IIntermediaire>& ACanal);
  // Makes two peers of this process learn each other's routes.
  static void LierInterlocuteurs(const IPtr<IInterlocuteur>& A, const IPtr<IInterlocuteur>& B);

 protected:
  // The general view of the connector. A derived class that needs a more specific interface keeps
  // its own pointer beside this one and has to release it itself.
  IPtr<IConnecteurInterlocuteur> FConnecteur;

 private:
  IPtr<IInterlocuteur> Moi();
  IPtr<IIntermediaire> MoiIntermediaire();
  void DistribuerNotification(const TypeNotificationCSEnAttente& ANotification);
  // Cipher data (ADonnees given) or a channel close, for the channel next to peer X.
  void TraiterMessageCanal(const TGUID& ASource, const TGUID& ADestination, const TGUID& X, const TOctets* ADonnees);
  void VerifierBlocages(const TGUID& ASource);
  void PurgerBlocages();
  // Routing.
  using TCarteVoisins = std::vector<std::pair<IPtr<IIntermediaire>, std::unique_ptr<std::vector<TGUID>>>>;
  // Each neighbour is paired with an owned list that may be null, which is distinct from an empty
  // list. Because of the unique_ptr the result can be moved but not copied.
  TCarteVoisins CarteVoisins(const IPtr<IIntermediaire>& AExclu);
  // Works on a constant set and returns a new one, so the caller's routes stay whole for the next
  // neighbour. AListe is a pointer and can express the absence of a list.
  TypeInfosInterlocuteursConnectes FiltrerIsolation(const TypeInfosInterlocuteursConnectes& ARoutes,
                                                    const std::vector<TGUID>* AListe);
  TypeInfoEtapeItineraire EtapePropre();
  static TypeInfoEtapeItineraire EtapeCanal(const IPtr<IIntermediaire>& ACanal);
  static TypeInfoInterlocuteurConnectePortable Portable(const TypeInfoInterlocuteurConnecte& ARoute);
  void EnvoyerRoutage(const IPtr<IIntermediaire>& AVoisin, const TypeInfosInterlocuteursConnectes& ARoutes,
                      uint32_t AOptions);
  void EnvoyerRecord(const IPtr<IIntermediaire>& AVoisin, const TypeInfoInterlocuteursConnectesPortableEtDeclarant& AInfos,
                     uint32_t AOptions);
  void RecevoirDeclaration(const IPtr<IIntermediaire>& AExpediteur, const TOctets& ADonnees);
  void RecevoirRetrait(const IPtr<IIntermediaire>& AExpediteur, const TOctets& ADonnees);
  // Takes no data, unlike the two methods above: a probe is described by its GUIDs and options
  // alone.
  void RecevoirSonde(const IPtr<IIntermediaire>& AExpediteur, const TGUID& ASource, const TGUID& ADestination,
                     uint32_t AOptions);
  void RecalculerEnsembles();
  void NotifierConnexions();

  int32_t FRoles;
  IPtr<IRefJsonObject> FInfoProtection;
  bool FImage;
  // Kept apart from FIdIsolation because isolation can be requested without a GUID: Creer accepts
  // true with a null AIdIsolation.
  bool FIsolation;
  TGUID FIdIsolation{};
  TypeClasseFormatSerialisation FFormat;
  std::unique_ptr<TListeProxiesServicesInvocables> FListeProxies;
  std::unique_ptr<TGestionnaireInvocateursMultiplesCS> FGestionnaireCS;
  IPtr<IGestionDonneesAnnexes> FGestionDonneesAnnexes;
  TGUID FIdentifiant;
  TGUID FIdOrig;
  TGUID FIdDeclarant{};
  TGUID FIdAppelant{};
  TGUID FIdCibleNotifications{};
  // Has no initial value here, so the constructor must set it before ServicesDisponibles can be
  // called.
  uint8_t FEtatServices;
  std::vector<TypeNotificationCSEnAttente> FNotificationsEnAttente;
  IPtr<IContexteSerialisation> FContexteParent;
  IPtr<IContexteSerialisation> FContexte;
  // One entry for each GUID, since the key is unique. EstActif reads this map directly, so even a
  // temporary clearing is visible to callers as a deactivation.
  std::map<TGUID, TypeInfoRoutageInterlocuteur> FTable;
  // Holds counted pointers, so a listed peer stays alive, unlike FImages, which keeps only GUIDs
  // and holds no object.
  std::vector<IPtr<IInterlocuteur>> FConnectes;
  std::vector<IPtr<IInterlocuteur>> FConnectesPrecedents;
  std::set<TGUID> FImages;
  std::set<TGUID> FImagesPrecedentes;
  IPtr<IGestionnaireReponsesServicesInvocables> FReponses;
  IPtr<IInvocateurMultiple<IAbonneInterlocuteur>> FAbonnes;
  int32_t FIdEchangeEnCours = 0;
  std::vector<TypeBlocageInterlocuteur> FBlocages;
};
