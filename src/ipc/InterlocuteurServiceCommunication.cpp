/*
 * Links a peer to the events of its connector. The constructor subscribes a delegate that reaches
 * the peer through an indirect reference; connector events then become subscriber notifications,
 * and an opened channel becomes a channel object on which the peer declares its routes. New
 * channel objects sit in FCanauxSansReception until they first receive data or disconnect.
 * Finaliser undoes all this in a fixed order and can be called more than once.
 */
#include "ipc/InterlocuteurServiceCommunication.h"

namespace {

using TRef = TReferenceIndirecte<TInterlocuteurServiceCommunication>;

// Subscribed in the peer's place, so the subscription does not own the peer. Once Finaliser has
// set the reference to null, Get returns null and the handlers do nothing.
class TDelegueAbonneCommunicationPourInterlocuteur : public TObjetInterfacable, public IAbonneCommunication {
 public:
  explicit TDelegueAbonneCommunicationPourInterlocuteur(IPtr<TRef> ARef) : TObjetInterfacable(true), FRef(std::move(ARef)) {}
  void TraiterActivation() override {
    if (auto* p = FRef->Get()) p->SurEvenement([](IAbonneInterlocuteur& a) { a.SurActivationConnecteur(); });
  }
  void TraiterDesactivation() override {
    if (auto* p = FRef->Get()) p->SurEvenement([](IAbonneInterlocuteur& a) { a.SurDesactivationConnecteur(); });
  }
  void TraiterOuvertureCanal(THandle ACanal, const std::string& ANomCanal) override {
    if (auto* p = FRef->Get()) p->SurOuvertureCanal(ACanal, ANomCanal);
  }
  // Closing and sending concern a single channel, whose own delegate handles them.
  void TraiterFermetureCanal(THandle) override {}
  void TraiterEnvoiDonnees(THandle, int32_t) override {}
  void TraiterReceptionDonnees(THandle, TOctets& ADonnees) override {
    if (auto* p = FRef->Get()) p->SurReceptionDonnees(ADonnees);
  }
  void TraiterErreur(THandle, const std::string& AMessage, TypeGraviteErreurCommunication AGravite) override {
    if (auto* p = FRef->Get()) {
      IPtr<IInterlocuteur> moi(static_cast<IInterlocuteur*>(p));
      // The last argument is false for gecPonctuelle and true for the other severities.
      p->SurEvenement([&](IAbonneInterlocuteur& a) { a.SurErreur(moi, AMessage, AGravite != gecPonctuelle); });
    }
  }
  void TraiterTrace(const std::string& ATrace) override {
    if (auto* p = FRef->Get()) p->SurEvenement([&](IAbonneInterlocuteur& a) { a.SurTrace(ATrace); });
  }

 private:
  IPtr<TRef> FRef;
};

}  // namespace

TInterlocuteurServiceCommunication::TInterlocuteurServiceCommunication(
    int32_t ARoles, const IPtr<IConnecteurServiceCommunication>& AConnecteur, const IPtr<IRefJsonObject>& AInfoProtection,
    bool AIsolationActive, const TGUID* AIdIsolation, TypeClasseFormatSerialisation AFormat)
    : TInterlocuteur(ARoles, IPtr<IInterface>(static_cast<IInterface*>(AConnecteur.get())), AInfoProtection,
                     AIsolationActive, AIdIsolation, AFormat, false, nullptr, nullptr),
      FConnecteurCommunication(AConnecteur) {
  FReference = IPtr<TRef>(::Creer<TRef>(this));
  FDelegueAbonne = CreerInterface<IAbonneCommunication, TDelegueAbonneCommunicationPourInterlocuteur>(FReference);
  // Comes last because events may arrive from here on, and they need the reference and the
  // delegate in place.
  FConnecteurCommunication->GetInvocateurAbonnes()->Abonner(FDelegueAbonne);
}

// Calls Finaliser while this class's members still exist. An exception leaving a destructor would
// end the program, hence the empty catch.
TInterlocuteurServiceCommunication::~TInterlocuteurServiceCommunication() {
  try {
    Finaliser();
  } catch (...) {
  }
}

IPtr<IInterlocuteur> TInterlocuteurServiceCommunication::Creer(int32_t ARoles,
                                                               const IPtr<IConnecteurServiceCommunication>& AConnecteur,
                                                               const IPtr<IRefJsonObject>& AInfoProtection,
                                                               TypeClasseFormatSerialisation AFormat) {
  return CreerInterface<IInterlocuteur, TInterlocuteurServiceCommunication>(ARoles, AConnecteur, AInfoProtection, false,
                                                                            nullptr, AFormat);
}

void TInterlocuteurServiceCommunication::Finaliser() {
  IPtr<IInterface> garde;
  // Clearing subscriptions and channels can drop the last pointer to this peer, so one is held
  // until the end. None is taken during destruction, when the count can no longer keep the object
  // alive.
  if (!EnDestruction()) garde = IPtr<IInterface>(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  TInterlocuteur::Finaliser();
  // A second call, such as the destructor's after an explicit one, stops here because the first
  // has reset the connector.
  if (!FConnecteurCommunication) return;
  if (auto inv = FConnecteurCommunication->GetInvocateurAbonnes()) inv->Desabonner(FDelegueAbonne);
  FDelegueAbonne.reset();
  FReference->Set(nullptr);
  // A channel destroyed here may disconnect and erase itself from FCanauxSansReception. Emptying a
  // local list keeps that erasure from touching the container being cleared.
  auto canaux = std::move(FCanauxSansReception);
  FCanauxSansReception.clear();
  canaux.clear();
  FConnecteurCommunication->Liberer();
  FConnecteurCommunication.reset();
}

void TInterlocuteurServiceCommunication::SurEvenement(const std::function<void(IAbonneInterlocuteur&)>& AAppel) {
  AAppel(*GetAbonnes()->GetDiffuseur());
}

void TInterlocuteurServiceCommunication::SurOuvertureCanal(THandle ACanal, const std::string& ANomCanal) {
  if (!EstActif()) return;
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  // Creer puts the object in FCanauxSansReception, so it outlives this local pointer.
  auto canal = TIntermediaireServiceCommunication::Creer(IPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(this)),
                                                         &FCanauxSansReception, FConnecteurCommunication, ACanal,
                                                         ANomCanal);
  DeclarerInfosConnectes(IPtr<IIntermediaire>(canal.get()));
}

void TInterlocuteurServiceCommunication::SurReceptionDonnees(TOctets& ADonnees) {
  // The buffer is shared by reference, so clearing it withholds the data from later readers. A
  // channel handed the emptied buffer finds fewer than 4 bytes and closes as incompatible.
  if (!EstActif() && !ADonnees.empty()) ADonnees.clear();
}
