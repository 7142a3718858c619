/*
 * Carries a peer's messages over one connector channel. TransmettreMessage turns a message into a
 * frame and gives it to the connector, at once or after a deferred request;
 * TraiterReceptionDonnees decodes incoming frames and passes their messages to the peer.
 * VersionTrame17 groups several records in a frame, while VersionTrame3 carries one message
 * without GUIDs, which this object supplies. Deconnecter ends the link: it unsubscribes, lets go
 * of the connector and the peer, and withdraws the routes that went through this channel.
 */
#include "ipc/IntermediaireServiceCommunication.h"

#include <mutex>

#include "core/OptionsLibrairies.h"
#include "core/VrTickCount.h"
#include "ipc/Chiffreur.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Hexadecimal.h"

namespace {

// A local static is built on first use, under the language's own thread protection, so the lock is
// ready even for a call made during static initialisation.
std::mutex& VerrouCle() {
  static std::mutex m;
  return m;
}
// A key given by the program in place of the libraries' option; empty: the option's.
TOctets& CleDonnee() {
  // Never freed on purpose of lifetime: the array remains usable while other static objects are
  // being destroyed.
  static auto* c = new TOctets;
  return *c;
}

using TRef = TReferenceIndirecte<TIntermediaireServiceCommunication>;

// Forwards the three events that concern an open channel. The connector's events carry a channel
// handle, which the target compares with its own; after Deconnecter the reference is null and
// nothing is forwarded.
class TDelegueAbonne : public TObjetInterfacable, public IAbonneCommunication {
 public:
  explicit TDelegueAbonne(IPtr<TRef> ARef) : TObjetInterfacable(true), FRef(std::move(ARef)) {}
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(THandle, const std::string&) override {}
  void TraiterFermetureCanal(THandle ACanal) override {
    if (auto* o = FRef->Get()) o->TraiterFermetureCanal(ACanal);
  }
  void TraiterEnvoiDonnees(THandle ACanal, int32_t AIdEchange) override {
    if (auto* o = FRef->Get()) o->TraiterEnvoiDonnees(ACanal, AIdEchange);
  }
  void TraiterReceptionDonnees(THandle ACanal, TOctets& ADonnees) override {
    if (auto* o = FRef->Get()) o->TraiterReceptionDonnees(ACanal, ADonnees);
  }
  void TraiterErreur(THandle, const std::string&, TypeGraviteErreurCommunication) override {}
  void TraiterTrace(const std::string&) override {}

 private:
  IPtr<TRef> FRef;
};

class TDelegueDemandesDifferees : public TObjetInterfacable, public IAbonneServiceAvecDemandesDifferees {
 public:
  explicit TDelegueDemandesDifferees(IPtr<TRef> ARef) : TObjetInterfacable(true), FRef(std::move(ARef)) {}
  void ExecuterDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) override {
    if (auto* o = FRef->Get()) o->ExecuterDemandesDifferees(AOption);
  }
  void VerifierInactivite() override {
    if (auto* o = FRef->Get()) o->VerifierInactivite();
  }

 private:
  IPtr<TRef> FRef;
};

[[noreturn]] void FormatIncorrect() { throw Exception(LoadResString(TramesCanal_RS_FormatIncorrect)); }

}  // namespace

// Applies to channels created afterwards, since each reads the key once in its constructor. An
// empty array brings back the option.
void DefinirCleChiffrementInitialeCanal(const TOctets& ACle) {
  std::lock_guard l(VerrouCle());
  CleDonnee() = ACle;
}

TOctets CleChiffrementInitialeCanal() {
  {
    // The lock covers both the test and the copy, so a concurrent replacement cannot slip between
    // them.
    std::lock_guard l(VerrouCle());
    if (!CleDonnee().empty()) return CleDonnee();
  }
  const std::string texte = OptionsLibrairiesGlobales().Interlocuteur.CleChiffrementInitiale;
  TOctets cle;
  // AES accepts keys of 16, 24 or 32 bytes. As two hexadecimal digits make one byte, a text of 32
  // digits gives 16 bytes and passes, while 40 digits give 20 and are refused.
  if (!HexaEnOctets(texte, cle) || (cle.size() != 16 && cle.size() != 24 && cle.size() != 32))
    throw Exception(FormatRes(IntermediaireServiceCommunication_RS_CleIncorrecte_S, {texte}));
  return cle;
}

TIntermediaireServiceCommunication::TIntermediaireServiceCommunication(
    const IPtr<IInterlocuteur>& AInterlocuteur, TListeCanauxSansReception* ACanauxSansReception,
    const IPtr<IConnecteurServiceCommunication>& AConnecteur, THandle ACanal, const std::string& ADescription)
    : TObjetInterfacable(true),
      FVersion(AConnecteur->GetOptionsCanal()),
      FInterlocuteur(AInterlocuteur),
      FCanauxSansReception(ACanauxSansReception),
      FConnecteur(AConnecteur),
      FCanal(ACanal) {
  FInfoProtection = RefJsonDepuisTexte(ADescription);
  CreerChiffreurAes(FChiffreurInitial, CleChiffrementInitialeCanal(), {});
  // Frames of this version carry no GUIDs, so the far end gets an invented one that lets the peer
  // route to it like any other.
  if (FVersion == VersionTrame3) {
    FIdLocal = AInterlocuteur->GetIdentifiant();
    FIdDistant = TGUID::Nouveau();
  }
}

IPtr<IIntermediaireCommunication> TIntermediaireServiceCommunication::Creer(
    const IPtr<IInterlocuteur>& AInterlocuteur, TListeCanauxSansReception* ACanauxSansReception,
    const IPtr<IConnecteurServiceCommunication>& AConnecteur, THandle ACanal, const std::string& ADescription) {
  auto* objet = ::Creer<TIntermediaireServiceCommunication>(AInterlocuteur, ACanauxSansReception, AConnecteur, ACanal,
                                                            ADescription);
  // Taken before anything else: the delegates and the list need a counted object, and a temporary
  // pointer released first would destroy it.
  IPtr<IIntermediaireCommunication> r(objet);
  objet->FReference = IPtr<TRef>(::Creer<TRef>(objet));
  objet->FDelegueAbonne = CreerInterface<IAbonneCommunication, TDelegueAbonne>(objet->FReference);
  objet->FDelegueDemandesDifferees =
      CreerInterface<IAbonneServiceAvecDemandesDifferees, TDelegueDemandesDifferees>(objet->FReference);
  // Keeps the channel alive until its first reception, when it removes itself from the list.
  if (ACanauxSansReception) ACanauxSansReception->push_back(IPtr<IIntermediaire>(r.get()));
  // Subscribing comes after the reference and delegates are set, since events may follow
  // immediately.
  AConnecteur->GetInvocateurAbonnes()->Abonner(objet->FDelegueAbonne);
  AConnecteur->GetInvocateurDemandesDifferees()->Abonner(objet->FDelegueDemandesDifferees);
  return r;
}

TIntermediaireServiceCommunication::~TIntermediaireServiceCommunication() {
  try {
    if (EstConnecte()) {
      // Must precede Deconnecter, which forgets both the handle and the connector needed for the
      // request.
      FConnecteur->DemanderFermetureCanal(FCanal, {}, gecPonctuelle);
      Deconnecter();
    }
  } catch (...) {
  }
}

// Replaces or drops the negotiated cipher only; FChiffreurInitial is untouched.
void TIntermediaireServiceCommunication::DefinirDonneesChiffrement(const TOctets& ADonnees) {
  if (ADonnees.empty()) {
    FChiffreur.reset();
  } else {
    CreerChiffreurDepuisDonnees(FChiffreur, ADonnees);
  }
}

// Only asks for the closing; the object disconnects when the connector reports it through
// TraiterFermetureCanal.
void TIntermediaireServiceCommunication::FermerCanal() {
  if (EstConnecte()) FConnecteur->DemanderFermetureCanal(FCanal, {}, gecPonctuelle);
}

void TIntermediaireServiceCommunication::Envoyer(TOctets ATrame, int32_t AIdEchange) {
  // Zero means that VerifierInactivite has not started the clock yet, and sending does not start
  // it.
  if (FDerniereActivite != 0) FDerniereActivite = TickCountMs();
  FConnecteur->DemanderEnvoiDonnees(FCanal, ATrame, AIdEchange);
}

void TIntermediaireServiceCommunication::TransmettreMessage(const IPtr<IIntermediaire>&, const TGUID& S, const TGUID& D,
                                                            int32_t I, uint32_t F, const TOctets& B) {
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  if (!EstConnecte()) {
    // Withdrawing routes on a closed channel is harmless to ignore, because Deconnecter already
    // withdraws them. Other messages raise an error so that their sender learns of the loss.
    if (F & OptRetraitRoutes) return;
    throw Exception(LoadResString(I_Interlocuteur_RS_CanalFerme));
  }
  // With both options set and no negotiated cipher, the notification is dropped silently.
  if (!FChiffreur && (F & OptNotification) && (F & OptNotificationSansChiffrementNegocie)) return;
  if (F & OptRetourExpediteur) {
    // Replayed later from ExecuterDemandesDifferees, so the peer is not re-entered while it is
    // still transmitting this message.
    FMessagesRenvoyes.push_back({S, D, I, F, B});
    FConnecteur->DemanderExecutionDemandesDifferees(oedExecuterApresTraitements);
    return;
  }
  TOctets trame;
  if (FVersion == VersionTrame17) {
    TOctets e = ConstruireEnregistrement17({S, D, I, F, B}, Chiffreurs());
    if (F & OptDiffere) {
      // The record is already built and waits for the next frame. Two deferred records followed by
      // an immediate one leave as a single frame of three, in that order.
      FEnregistrementsEnAttente.push_back(std::move(e));
      FConnecteur->DemanderExecutionDemandesDifferees(oedExecuterAvantTraitements);
      return;
    }
    FEnregistrementsEnAttente.push_back(std::move(e));
    trame = ConstruireTrame17(FEnregistrementsEnAttente);
    FEnregistrementsEnAttente.clear();
  } else if (FVersion == VersionTrame3) {
    // This version has no frame for declarations, so nothing is sent. The channel answers in the
    // far end's place, declaring FIdDistant to the local peer as reachable through itself.
    if (F & OptDeclarationRoutes) {
      TypeInfoInterlocuteursConnectesPortableEtDeclarant record{FIdDistant, {}};
      TypeInfoInterlocuteurConnectePortable p;
      p.Identifiant = p.IdCible = p.IdInterlocuteurOrig = FIdDistant;
      record.InfoConnectes.push_back(p);
      FInterlocuteur->TransmettreMessage(IPtr<IIntermediaire>(static_cast<IIntermediaire*>(this)), FIdDistant, D, I, F,
                                         EcrireInfosRoutage(record));
      return;
    }
    if (F & OptRequete) {
      // A reply frame does not say whom it is for; reception reads this field to address it.
      FIdDernierDemandeur = S;
      trame = ConstruireTrame3(F, I, 0, B, Chiffreurs());
    } else if (F & OptReponse) {
      if (B.size() < 5) FormatIncorrect();
      trame = ConstruireTrame3(F, I, 1, B, Chiffreurs());
    } else if (F & OptRetraitRoutes) {
      return;
    } else {
      FormatIncorrect();
    }
  } else {
    FormatIncorrect();
  }
  // The exchange number -1 marks the closing message, so that TraiterEnvoiDonnees recognises it
  // once sent and only then closes the channel.
  Envoyer(std::move(trame), (F & OptFermetureCanal) ? -1 : I);
}

void TIntermediaireServiceCommunication::ExecuterDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) {
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  if (!EstConnecte()) return;
  if (AOption == oedExecuterAvantTraitements) {
    // An immediate message may have taken the waiting records with it since the request was made.
    if (FEnregistrementsEnAttente.empty()) return;
    TOctets trame = ConstruireTrame17(FEnregistrementsEnAttente);
    FEnregistrementsEnAttente.clear();
    Envoyer(std::move(trame), 0);
    return;
  }
  // Delivering a message can queue another one or clear the queue, which would alter the vector
  // being walked.
  auto messages = std::move(FMessagesRenvoyes);
  FMessagesRenvoyes.clear();
  for (auto& m : messages)
    FInterlocuteur->TransmettreMessage(IPtr<IIntermediaire>(static_cast<IIntermediaire*>(this)), m.Destination, m.Source,
                                       m.IdEchange, m.Options & ~OptRetourExpediteur, m.Donnees);
}

// The first call only starts the clock. Later calls send a frame once DelaiInactiviteCanal has
// passed since the last activity: with activity at 10000 and a delay of 5000, nothing leaves
// before 15000.
void TIntermediaireServiceCommunication::VerifierInactivite() {
  if (!EstConnecte()) return;
  int64_t maintenant = TickCountMs();
  if (FDerniereActivite == 0) {
    FDerniereActivite = maintenant;
    return;
  }
  if (maintenant < FDerniereActivite + DelaiInactiviteCanal) return;
  FDerniereActivite = maintenant;
  TOctets trame = ConstruireTrame17(FEnregistrementsEnAttente);
  FEnregistrementsEnAttente.clear();
  // Writes this channel's version over the first four bytes, lowest byte first, so 0x0102 becomes
  // 02 01 00 00. The receiving side rejects a frame whose leading number differs from its own
  // version.
  for (int i = 0; i < 4; ++i) trame[size_t(i)] = static_cast<uint8_t>(FVersion >> (8 * i));
  // Uses exchange number 0, which cannot be mistaken for the -1 of a closing message.
  FConnecteur->DemanderEnvoiDonnees(FCanal, trame, 0);
}

void TIntermediaireServiceCommunication::Distribuer(const TypeMessageCanal& M) {
  FInterlocuteur->TransmettreMessage(IPtr<IIntermediaire>(static_cast<IIntermediaire*>(this)), M.Source, M.Destination,
                                     M.IdEchange, M.Options, M.Donnees);
}

void TIntermediaireServiceCommunication::TraiterReceptionDonnees(THandle ACanal, TOctets& ADonnees) {
  if (ACanal != FCanal || !EstConnecte()) return;
  // The waiting list may hold the last pointer to this object, and it is erased from that list
  // below.
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  if (FDerniereActivite != 0) FDerniereActivite = TickCountMs();
  if (FAttentePremiereReception) {
    FAttentePremiereReception = false;
    if (FCanauxSansReception)
      std::erase_if(*FCanauxSansReception, [&](auto& c) { return c.get() == static_cast<IIntermediaire*>(this); });
  }
  // Takes the bytes and leaves the shared buffer empty, so that they are not handled a second
  // time.
  TOctets donnees = std::move(ADonnees);
  ADonnees.clear();
  try {
    // The size is tested first because reading the version needs four bytes.
    if (donnees.size() < 4 || LireEntier32(donnees.data()) != FVersion) FormatIncorrect();
    if (FVersion == VersionTrame17) {
      for (auto& m : LireTrame17(donnees, Chiffreurs())) Distribuer(m);
    } else {
      TypeTrame3 t = LireTrame3(donnees, Chiffreurs());
      TypeMessageCanal m;
      m.Source = FIdDistant;
      // Genre 1 is a reply and goes to the latest requester; the rest is for the local peer.
      m.Destination = t.Genre == 1 ? FIdDernierDemandeur : FIdLocal;
      m.IdEchange = t.IdEchange;
      m.Options = t.Options;
      m.Donnees = std::move(t.Charge);
      Distribuer(m);
    }
  } catch (const std::exception& e) {
    // The error may come from handling a message that has itself closed the channel, in which case
    // there is no connector left to ask.
    if (EstConnecte()) {
      FConnecteur->DemanderFermetureCanal(FCanal, e.what(), gecIncompatibilite);
      Deconnecter();
    }
  }
}

void TIntermediaireServiceCommunication::TraiterEnvoiDonnees(THandle ACanal, int32_t AIdEchange) {
  // Ordinary sends need no follow-up; only the closing message, numbered -1, leads to the closing
  // of the channel once it has gone out.
  if (ACanal != FCanal || AIdEchange != -1 || !EstConnecte()) return;
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  FConnecteur->DemanderFermetureCanal(FCanal, LoadResString(IntermediaireServiceCommunication_RS_FermetureNegociee),
                                      gecPonctuelle);
  Deconnecter();
}

void TIntermediaireServiceCommunication::TraiterFermetureCanal(THandle ACanal) {
  if (ACanal != FCanal) return;
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  // No request is made here, since the connector is reporting a closing that has already happened.
  Deconnecter();
}

void TIntermediaireServiceCommunication::Deconnecter() {
  if (!EstConnecte()) return;
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  // Invalidated before the rest, so an event for the old handle no longer matches during the steps
  // below.
  FCanal = INVALID_HANDLE_VALUE;
  FEnregistrementsEnAttente.clear();
  FMessagesRenvoyes.clear();
  if (auto inv = FConnecteur->GetInvocateurAbonnes()) inv->Desabonner(FDelegueAbonne);
  if (auto inv = FConnecteur->GetInvocateurDemandesDifferees()) inv->Desabonner(FDelegueDemandesDifferees);
  FReference->Set(nullptr);
  FDelegueAbonne.reset();
  FDelegueDemandesDifferees.reset();
  FConnecteur.reset();
  // The local pointer keeps the peer, and with it the list behind FCanauxSansReception, alive to
  // the end, while the empty member ends this channel's hold on it.
  IPtr<IInterlocuteur> interlocuteur = std::move(FInterlocuteur);
  if (!interlocuteur) return;
  TypeInfosInterlocuteursConnectes routes;
  // The channel keeps no record of its own routes: it asks for the peer's and has those passing
  // through itself removed.
  interlocuteur->ObtenirInfosConnectes(routes, nullptr, false);
  interlocuteur->SupprimerInfosConnectes(routes, IPtr<IIntermediaire>(static_cast<IIntermediaire*>(this)));
  // A channel that closes before receiving anything is reported as a rejected connection, with
  // false as for a passing error, and leaves the waiting list.
  if (FAttentePremiereReception) {
    interlocuteur->GetAbonnes()->GetDiffuseur()->SurErreur(
        interlocuteur, LoadResString(IntermediaireServiceCommunication_RS_ConnexionRejetee), false);
    if (FCanauxSansReception)
      std::erase_if(*FCanauxSansReception, [&](auto& c) { return c.get() == static_cast<IIntermediaire*>(this); });
    FAttentePremiereReception = false;
  }
}
