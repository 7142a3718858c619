/*
 * Defines what peers need to reach one another: message flags, route records, exceptions and the
 * interfaces of the nodes that pass messages on. A message enters a node through
 * TransmettreMessage with its source, destination, exchange identifier and flags; a peer has
 * further entry points for requests, responses, cipher data and channel closing. Route records tie
 * an identifier to a target and the steps towards it, and a portable form of them converts to
 * bytes and back. Subscribers learn of connections, errors and notifications through a broadcaster
 * that forwards each event to them.
 */
#pragma once
// Peers: the addressable end points of the program's inter-process communication, and what they
// exchange messages through (intermediaries: the channel object of a pipe connection, or another
// peer of the same process).

#include <cstdint>
#include <string>
#include <vector>

#include <exception>
#include <set>

#include "ipc/ExceptionSerialisable.h"
#include "ipc/GestionnaireReponsesServicesInvocables.h"
#include "ipc/I_ContexteSerialisation.h"
#include "ipc/I_RefJsonObject.h"
#include "ipc/InvocateurMultiple.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Interface.h"

using TOctets = std::vector<uint8_t>;

// Forward declarations are enough here because these types appear only behind IPtr, pointers or
// references. IInterlocuteur is defined further down; code that uses the others must include their
// own headers.
class IInvocateurService;
class IInterlocuteur;
class IGestionDonneesAnnexes;
class TListeProxiesServicesInvocables;
class TGestionnaireInvocateursMultiplesCS;

RESOURCESTRING(I_Interlocuteur_RS_CanalFerme, "Le canal de communication a été fermé.");
// The two texts ending in _S contain one %s and must go through formatting with one string
// argument; the others are complete as they stand.
RESOURCESTRING(I_Interlocuteur_RS_RoutageImpossibleDepuis_S, "Routage impossible depuis %s");
RESOURCESTRING(I_Interlocuteur_RS_RoutageImpossibleVers_S, "Routage impossible vers %s");
RESOURCESTRING(I_Interlocuteur_RS_RequeteIncorrecte, "La requête a un format incorrect.");
RESOURCESTRING(I_Interlocuteur_RS_ReponseIncorrecte, "La réponse a un format incorrect.");
RESOURCESTRING(I_Interlocuteur_RS_AttenteInterrompue, "L'attente a été interrompue avant d'obtenir une réponse.");
RESOURCESTRING(I_Interlocuteur_RS_RoutageFormatIncorrect, "Les informations de routage ont un format incorrect");
RESOURCESTRING(I_Interlocuteur_RS_CanalPrecedentNonFerme,
               "Le canal de communication utilisé précédemment n'est pas encore fermé. Veuillez retenter de vous "
               "connecter ultérieurement.");

// The macro is given the class and its direct base, and both must stay in step with the
// declaration when a class is renamed or moved in the hierarchy.
class ERoutageImpossible : public EExceptionSerialisable {
  VR_EXCEPTION_SERIALISABLE(ERoutageImpossible, EExceptionSerialisable);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};

// Being derived from ERoutageImpossible, it is also caught by handlers of that class; a handler
// that treats it differently has to come first.
class ERoutageImpossibleSilencieux : public ERoutageImpossible {
  VR_EXCEPTION_SERIALISABLE(ERoutageImpossibleSilencieux, ERoutageImpossible);

 public:
  using ERoutageImpossible::ERoutageImpossible;
};

// Not a routing error in the hierarchy: a handler for ERoutageImpossible lets it pass, so callers
// that wait for a response must catch it separately or through the common base.
class EInterruptionAttenteReponse : public EExceptionSerialisable {
  VR_EXCEPTION_SERIALISABLE(EInterruptionAttenteReponse, EExceptionSerialisable);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};

// The fixed destination of routing messages.
inline constexpr TGUID GuidDestinationRoutage = TGUID::Litteral("{9610F1A5-4631-47BF-9BE7-4295802E5F43}");
// Combines four of the flags below: 0x1 + 0x20 + 0x100 + 0x400, that is OptDeclarationRoutes,
// OptDiffere, OptChiffrementInitial and OptCompresse.
inline constexpr uint32_t OptionsDeclarationRoutes = 0x521;
// Here 0x2 + 0x20 + 0x100: OptRetraitRoutes, OptDiffere and OptChiffrementInitial, without the
// compression bit that the declaration carries.
inline constexpr uint32_t OptionsRetraitRoutes = 0x122;
// OptSondeRoute (0x4000) with OptChiffrementInitial (0x100).
inline constexpr uint32_t OptionsSondeRoute = 0x4100;

// Message flags.
inline constexpr uint32_t OptDeclarationRoutes = 0x1;
// Each flag is a single bit, so they are combined with | and tested with &. A new flag needs a bit
// that no other uses, and changing an existing value also means recomputing the three literal
// combinations above, which do not refer to the names.
inline constexpr uint32_t OptRetraitRoutes = 0x2;
inline constexpr uint32_t OptRequete = 0x4;
inline constexpr uint32_t OptReponse = 0x8;
inline constexpr uint32_t OptNotification = 0x10;
inline constexpr uint32_t OptDiffere = 0x20;
inline constexpr uint32_t OptRetourExpediteur = 0x40;
inline constexpr uint32_t OptChiffrementInitial = 0x100;
inline constexpr uint32_t OptCompresse = 0x400;
inline constexpr uint32_t OptRecu = 0x1000;
inline constexpr uint32_t OptNotificationCiblee = 0x2000;
inline constexpr uint32_t OptSondeRoute = 0x4000;
inline constexpr uint32_t OptSansDonneesAnnexes = 0x8000;
inline constexpr uint32_t OptSansReponse = 0x80000;
inline constexpr uint32_t OptCallback = 0x100000;
inline constexpr uint32_t OptDonneesChiffrement = 0x200000;
inline constexpr uint32_t OptFermetureCanal = 0x400000;
inline constexpr uint32_t OptNotificationSansChiffrementNegocie = 0x01000000;
inline constexpr uint32_t OptNonInterruptible = 0x40000000;

// The common base of channels and peers, which lets either one stand as the sender or the
// neighbour in a route. Inheritance is virtual, so an object has one shared base part, and a plain
// static_cast from this interface down to a derived one does not compile.
class IIntermediaire : public virtual IInterface {
 public:
  VR_INTERFACE(IIntermediaire, "{3F8A2C71-6B0D-4E95-A217-C4E9D08B5F36}");
  virtual IPtr<IRefJsonObject> GetInfoProtection() = 0;
  // Hands a message to this node, naming the node it comes from.
  virtual void TransmettreMessage(const IPtr<IIntermediaire>& AExpediteur, const TGUID& ASource,
                                  const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions,
                                  const TOctets& ADonnees) = 0;
};

// Adds what only a channel needs: a cipher can be set after the connection exists, and the channel
// can be closed from above.
class IIntermediaireCommunication : public virtual IIntermediaire {
 public:
  VR_INTERFACE(IIntermediaireCommunication, "{9D4B7E05-1A6C-4F28-B93E-5C0A2F7D6E81}");
  // Key material of the negotiated cipher (empty: none).
  virtual void DefinirDonneesChiffrement(const TOctets& ADonnees) = 0;
  virtual void FermerCanal() = 0;
};

class IFabriqueInvocateursInterlocuteurs : public virtual IInterface {
 public:
  VR_INTERFACE(IFabriqueInvocateursInterlocuteurs, "{A17C3E98-4D2B-4F60-8E15-B9D3C6A0F247}");
  // AIdEchange 0: a service invoker towards ADestination; otherwise a callback invoker within
  // that exchange.
  virtual void CreerInvocateur(IPtr<IInvocateurService>& AInvocateur, const IPtr<IInterlocuteur>& AInterlocuteur,
                               const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions) = 0;
};

class IConnecteurInterlocuteur : public virtual IInterface {
 public:
  VR_INTERFACE(IConnecteurInterlocuteur, "{62E0B4D9-8C31-4A7F-95D6-1F3A7C2E8B04}");
  virtual bool EstActif() = 0;
  virtual void Activer(bool AActif) = 0;
  virtual IPtr<IFabriqueInvocateursInterlocuteurs> GetFournisseurServices() = 0;
};

// A method added here also needs its forwarding override in the TDiffuseur specialisation below,
// which otherwise stays abstract and cannot be created.
class IAbonneInterlocuteur : public virtual IInterface {
 public:
  VR_INTERFACE(IAbonneInterlocuteur, "{B5D82F37-0E4A-4C19-A6B3-72D9E1F05C68}");
  virtual void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  virtual void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  // A subscriber that objects sets AException (it then owns the object until the peer raises it).
  virtual void SurVerificationContraintesApplicatives(const TGUID& AIdInterlocuteurImage,
                                                      std::exception_ptr& AException) = 0;
  virtual void SurAjoutIdentifiantImage(const TGUID& AIdentifiant) = 0;
  virtual void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) = 0;
  virtual void SurTrace(const std::string& AMessage) = 0;
  virtual void SurErreur(const IPtr<IInterlocuteur>& AInterlocuteur, const std::string& AMessage, bool AFatale) = 0;
  // AAutoriserEnvoi is passed by reference: a subscriber answers by changing it and leaves it
  // alone when it has no opinion, so the caller must set its starting value.
  virtual void SurEnvoiNotification(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible,
                                    uint32_t AAutorisations, bool& AAutoriserEnvoi) = 0;
  virtual void SurActivationConnecteur() = 0;
  virtual void SurDesactivationConnecteur() = 0;
};

// Turns one call into a call on each subscriber. The lambdas capture the arguments by reference,
// so they are valid only while the forwarding method is running and must not be kept for later.
template <>
class TDiffuseur<IAbonneInterlocuteur> : public TDiffuseurBase<IAbonneInterlocuteur> {
 public:
  using TDiffuseurBase::TDiffuseurBase;
  void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurConnexion(AInterlocuteur); });
  }
  void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurDeconnexion(AInterlocuteur); });
  }
  // The subscribers share one AException: a later one sees the objection of an earlier one and can
  // replace it, so a subscriber without objection should not touch the variable.
  void SurVerificationContraintesApplicatives(const TGUID& AId, std::exception_ptr& AException) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurVerificationContraintesApplicatives(AId, AException); });
  }
  void SurAjoutIdentifiantImage(const TGUID& AIdentifiant) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurAjoutIdentifiantImage(AIdentifiant); });
  }
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurSuppressionIdentifiantImage(AIdentifiant); });
  }
  void SurTrace(const std::string& AMessage) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurTrace(AMessage); });
  }
  void SurErreur(const IPtr<IInterlocuteur>& AInterlocuteur, const std::string& AMessage, bool AFatale) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurErreur(AInterlocuteur, AMessage, AFatale); });
  }
  // The authorisation is shared in the same way. If one subscriber sets it to false and a later
  // one to true, the caller reads true.
  void SurEnvoiNotification(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible, uint32_t AAutorisations,
                            bool& AAutoriserEnvoi) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurEnvoiNotification(AInterlocuteur, AIdCible, AAutorisations, AAutoriserEnvoi); });
  }
  void SurActivationConnecteur() override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurActivationConnecteur(); });
  }
  void SurDesactivationConnecteur() override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurDesactivationConnecteur(); });
  }
};

// One step of a route. By default it is not marked as a peer and has a zero identifier, so code
// that records a peer has to set the flag as well as the peer fields.
struct TypeInfoEtapeItineraire {
  IPtr<IRefJsonObject> InfoProtection_;
  bool EstInterlocuteur = false;
  TGUID IDInterlocuteur{};
  IPtr<IInterlocuteur> Interlocuteur;
};
using TypeInfoItineraire = std::vector<TypeInfoEtapeItineraire>;

// How a target is reached from this process: the target, the neighbouring node that leads to it
// and the steps on the way.
struct TypeInfoRoutageInterlocuteur {
  IPtr<IInterlocuteur> Cible;
  TGUID IdIsolation{};
  IPtr<IIntermediaire> Intermediaire;
  TypeInfoItineraire InfoItineraire;
  bool InfoItineraireProvisoire = false;
};

// The form in which routes are exchanged between nodes of the same process. It has its own
// identifier but no intermediary, which AjouterInfosConnectes and SupprimerInfosConnectes take as
// a separate argument.
struct TypeInfoInterlocuteurConnecte {
  TGUID Identifiant{};
  IPtr<IInterlocuteur> Cible;
  TGUID IdIsolation{};
  TypeInfoItineraire InfoItineraire;
  bool InfoItineraireProvisoire = false;
};
using TypeInfosInterlocuteursConnectes = std::vector<TypeInfoInterlocuteurConnecte>;

// The target is named by identifier instead of by interface pointer, since a pointer means nothing
// in another process. There is no provisional marker in this form, so that state is lost when a
// route is converted to it.
struct TypeInfoInterlocuteurConnectePortable {
  TGUID Identifiant{};
  TGUID IdCible{};
  TGUID IdInterlocuteurOrig{};
  TGUID IdInterlocuteurDeclarant{};
  int32_t Roles = 0;
  IPtr<IRefJsonObject> InfoProtection;
  TGUID IdIsolation{};
  TypeInfoItineraire InfoItineraire;
};

// The declaring peer is named once for the whole list, and each entry has a declarant field of its
// own besides.
struct TypeInfoInterlocuteursConnectesPortableEtDeclarant {
  TGUID IdInterlocuteurDeclarant{};
  std::vector<TypeInfoInterlocuteurConnectePortable> InfoConnectes;
};

// The binary form of a routing record (format version 2).
TOctets EcrireInfosRoutage(const TypeInfoInterlocuteursConnectesPortableEtDeclarant& AInfos);
// Turns bytes back into the record that EcrireInfosRoutage accepts. The two must be changed
// together, and a new layout concerns the programs at both ends of a connection.
TypeInfoInterlocuteursConnectesPortableEtDeclarant LireInfosRoutage(const TOctets& AOctets);

// A peer is itself an intermediary, so it can be handed over wherever a neighbour or sender is
// expected. The methods cover its identity and settings, the routing table, the handling of
// incoming messages and its shutdown.
class IInterlocuteur : public virtual IIntermediaire {
 public:
  VR_INTERFACE(IInterlocuteur, "{D2A64F18-7E35-4B9C-8C01-5F3E9B7A2D64}");
  // A bit mask, not a single number: the lookups by role accept a peer as soon as one bit matches.
  virtual int32_t GetRoles() = 0;
  // Returned by reference, as is the invoker manager below: the caller works on the peer's own
  // object and must not use it beyond the life of the peer.
  virtual TListeProxiesServicesInvocables& GetListeProxies() = 0;
  virtual TGestionnaireInvocateursMultiplesCS& GetGestionnaireInvocateursCS() = 0;
  virtual IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() = 0;
  virtual void SetGestionDonneesAnnexes(const IPtr<IGestionDonneesAnnexes>& AGestion) = 0;
  virtual IPtr<IContexteSerialisation> GetContexteParent() = 0;
  virtual void SetContexteParent(const IPtr<IContexteSerialisation>& AContexte) = 0;
  virtual IPtr<IContexteSerialisation> GetContexteSerialisation() = 0;
  // The routing table is not empty.
  virtual bool EstActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual IPtr<IConnecteurInterlocuteur> GetConnecteur() = 0;
  virtual bool ConnecteurActif() = 0;
  virtual void ActiverConnecteur(bool AActif) = 0;
  virtual IPtr<IFabriqueInvocateursInterlocuteurs> GetFournisseurServices() = 0;
  virtual bool EstImage() = 0;
  virtual TGUID GetIdentifiant() = 0;
  virtual TGUID GetIdInterlocuteurOrig() = 0;
  virtual TGUID GetIdInterlocuteurDeclarant() = 0;
  virtual TGUID GetIdAppelant() = 0;
  virtual int32_t GetIdEchangeEnCours() = 0;
  virtual TGUID GetIdCibleNotifications() = 0;
  virtual void SetIdCibleNotifications(const TGUID& AId) = 0;
  virtual std::vector<IPtr<IInterlocuteur>> GetInterlocuteursConnectes() = 0;
  // Returned by value, like the connected peers above, so a caller can loop over its own copy
  // while the peer changes.
  virtual std::set<TGUID> GetIdentifiantsImages() = 0;
  virtual IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() = 0;
  virtual IPtr<IInvocateurMultiple<IAbonneInterlocuteur>> GetAbonnes() = 0;
  // The routes are delivered through ARoutes, in the same type that AjouterInfosConnectes takes,
  // so the list obtained from one node can be given to another.
  virtual void ObtenirInfosConnectes(TypeInfosInterlocuteursConnectes& ARoutes, const IPtr<IIntermediaire>& AVoisin,
                                     bool AAvecEtapePropre) = 0;
  // One intermediary applies to the whole list; routes that lead through two neighbours need two
  // calls.
  virtual void AjouterInfosConnectes(const TypeInfosInterlocuteursConnectes& ARoutes,
                                     const IPtr<IIntermediaire>& AIntermediaire, bool ANouvelIntermediaire) = 0;
  virtual void SupprimerInfosConnectes(const TypeInfosInterlocuteursConnectes& ARoutes,
                                       const IPtr<IIntermediaire>& AIntermediaire) = 0;
  virtual TypeInfoItineraire ObtenirItineraire(const TGUID& AIdentifiant) = 0;
  // Parameters and annex data arrive as two buffers, while TransmettreMessage carries only one, so
  // the message has to be split before this call.
  virtual void TraiterRequete(const TGUID& ASource, const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions,
                              const TGUID& AGuidService, int32_t AIndiceMethode, const TOctets& AParametres,
                              const TOctets& ADonneesAnnexes) = 0;
  // Neither service nor method is named here, so the exchange identifier is what links a response
  // to its request.
  virtual void TraiterReponse(const TGUID& ASource, const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions,
                              uint8_t AStatut, const TOctets& ADonnees) = 0;
  // Cipher data and channel closing are tied to a channel identifier instead of an exchange
  // identifier, as they concern the connection and not a single call.
  virtual void TraiterDonneesChiffrement(const TGUID& ASource, const TGUID& ADestination, const TGUID& AIdCanal,
                                         const TOctets& ADonnees) = 0;
  virtual void TraiterFermetureCanal(const TGUID& ASource, const TGUID& ADestination, const TGUID& AIdCanal) = 0;
  virtual bool AutoriserNotification(const TGUID& AIdCible, uint32_t AAutorisations) = 0;
  // An exception_ptr has no meaning outside its process, so an error travels as bytes and is
  // rebuilt by DeserialiserException on the other side.
  virtual TOctets SerialiserException(const std::exception_ptr& AException) = 0;
  virtual std::exception_ptr DeserialiserException(const TOctets& AOctets) = 0;
  // Takes the same source, destination, exchange and options as the pending call; the wait manager
  // records these four for this purpose.
  virtual void InterrompreAttente(const TGUID& ASource, const TGUID& ADestination, int32_t AIdEchange,
                                  uint32_t AOptions, const std::string& AMessage) = 0;
  virtual void BloquerInterlocuteur(const TGUID& AIdSource, int32_t ADureeMinutes, const std::string& ARaison) = 0;
  virtual void RecupererServices(TGestionnaireInvocateursMultiplesCS* AGestionnaire) = 0;
  virtual void LibererServices(TGestionnaireInvocateursMultiplesCS* AGestionnaire) = 0;
  virtual bool ServicesDisponibles() = 0;
  virtual void ViderNotificationsEnAttente() = 0;
  virtual void VerifierContraintesApplicatives() = 0;
  virtual TOctets SerialiserDonneesAnnexes(uint32_t AOptions) = 0;
  // Called for each peer when the published list is emptied, after the peer has left that list.
  virtual void Finaliser() = 0;
};
