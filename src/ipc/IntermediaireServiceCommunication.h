#pragma once
// The channel object: one per open channel of a communication service. It is the intermediary
// through which a peer sends messages to the process at the other end (each message becomes a
// frame: version 17, or version 3 on the update service's pipe), and through which the frames
// read from the channel reach the peer. It compresses and encrypts payloads, batches records,
// answers an old-protocol peer's route declarations locally, returns messages to the sender,
// closes the channel after a final frame and sends keep-alive frames after 180000 ms idle.

#include <cstdint>
#include <string>
#include <vector>

#include "ipc/ConnecteurServiceCommunication.h"
#include "ipc/I_Chiffreur.h"
#include "ipc/I_Interlocuteur.h"
#include "ipc/ReferenceIndirecte.h"
#include "ipc/TramesCanal.h"

RESOURCESTRING(IntermediaireServiceCommunication_RS_FermetureNegociee, "Fermeture négociée du canal de communication.");
RESOURCESTRING(IntermediaireServiceCommunication_RS_ConnexionRejetee,
               "Le processus distant a rejeté la connexion (le canal de communication a été ouvert et fermé aussitôt).");

inline constexpr int64_t DelaiInactiviteCanal = 180000;

RESOURCESTRING(IntermediaireServiceCommunication_RS_CleIncorrecte_S,
               "La clé de chiffrement initiale des canaux \"%s\" n'est pas une clé AES écrite en hexadécimal.");

// The key of the channels' initial cipher, shared with the other end: the libraries' option
// Interlocuteur.CleChiffrementInitiale (the program's default value unless the options file says
// otherwise), or the one given here in its place (an empty one gives the option back).
void DefinirCleChiffrementInitialeCanal(const TOctets& ACle);
TOctets CleChiffrementInitialeCanal();

using TListeCanauxSansReception = std::vector<IPtr<IIntermediaire>>;

class TIntermediaireServiceCommunication : public TObjetInterfacable, public virtual IIntermediaireCommunication {
 public:
  TIntermediaireServiceCommunication(const IPtr<IInterlocuteur>& AInterlocuteur, TListeCanauxSansReception* ACanauxSansReception,
                                     const IPtr<IConnecteurServiceCommunication>& AConnecteur, THandle ACanal,
                                     const std::string& ADescription);
  ~TIntermediaireServiceCommunication() override;
  // Creates the channel object and registers it with its peer's channel list.
  static IPtr<IIntermediaireCommunication> Creer(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                 TListeCanauxSansReception* ACanauxSansReception,
                                                 const IPtr<IConnecteurServiceCommunication>& AConnecteur,
                                                 THandle ACanal, const std::string& ADescription);

  IPtr<IRefJsonObject> GetInfoProtection() override { return FInfoProtection; }
  void TransmettreMessage(const IPtr<IIntermediaire>& AExpediteur, const TGUID& ASource, const TGUID& ADestination,
                          int32_t AIdEchange, uint32_t AOptions, const TOctets& ADonnees) override;
  void DefinirDonneesChiffrement(const TOctets& ADonnees) override;
  void FermerCanal() override;

  // Events through the delegates.
  void TraiterReceptionDonnees(THandle ACanal, TOctets& ADonnees);
  void TraiterEnvoiDonnees(THandle ACanal, int32_t AIdEchange);
  void TraiterFermetureCanal(THandle ACanal);
  void ExecuterDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption);
  void VerifierInactivite();

  bool EstConnecte() const { return FCanal != INVALID_HANDLE_VALUE; }
  uint32_t Version() const { return FVersion; }
  const TGUID& IdDistant() const { return FIdDistant; }

 private:
  void Deconnecter();
  void Envoyer(TOctets ATrame, int32_t AIdEchange);
  TypeChiffreursCanal Chiffreurs() const { return {FChiffreurInitial.get(), FChiffreur.get()}; }
  void Distribuer(const TypeMessageCanal& AMessage);

  uint32_t FVersion;
  IPtr<IInterlocuteur> FInterlocuteur;
  TListeCanauxSansReception* FCanauxSansReception;
  bool FAttentePremiereReception = true;
  IPtr<IConnecteurServiceCommunication> FConnecteur;
  THandle FCanal;
  IPtr<IRefJsonObject> FInfoProtection;
  IPtr<TReferenceIndirecte<TIntermediaireServiceCommunication>> FReference;
  IPtr<IAbonneCommunication> FDelegueAbonne;
  IPtr<IAbonneServiceAvecDemandesDifferees> FDelegueDemandesDifferees;
  IPtr<IChiffreur> FChiffreur;
  IPtr<IChiffreur> FChiffreurInitial;
  TGUID FIdLocal{};
  TGUID FIdDistant{};
  TGUID FIdDernierDemandeur{};
  std::vector<TOctets> FEnregistrementsEnAttente;
  std::vector<TypeMessageCanal> FMessagesRenvoyes;
  int64_t FDerniereActivite = 0;
};
