#pragma once
// The peer bound to a communication connector: it subscribes to the connector's events, creates
// one channel object for each channel that opens (while it is active) and declares its routes
// on it, and turns connector events into its subscribers' notifications.

#include "ipc/ConnecteurServiceCommunication.h"
#include "ipc/Interlocuteur.h"
#include "ipc/IntermediaireServiceCommunication.h"
#include "ipc/ReferenceIndirecte.h"

class TInterlocuteurServiceCommunication : public TInterlocuteur {
 public:
  TInterlocuteurServiceCommunication(int32_t ARoles, const IPtr<IConnecteurServiceCommunication>& AConnecteur,
                                     const IPtr<IRefJsonObject>& AInfoProtection, bool AIsolationActive,
                                     const TGUID* AIdIsolation, TypeClasseFormatSerialisation AFormat);
  ~TInterlocuteurServiceCommunication() override;
  static IPtr<IInterlocuteur> Creer(int32_t ARoles, const IPtr<IConnecteurServiceCommunication>& AConnecteur,
                                    const IPtr<IRefJsonObject>& AInfoProtection = nullptr,
                                    TypeClasseFormatSerialisation AFormat = nullptr);
  void Finaliser() override;

  // Events of the connector (through the delegate).
  void SurEvenement(const std::function<void(IAbonneInterlocuteur&)>& AAppel);
  void SurOuvertureCanal(THandle ACanal, const std::string& ANomCanal);
  void SurReceptionDonnees(TOctets& ADonnees);

  const TListeCanauxSansReception& CanauxSansReception() const { return FCanauxSansReception; }

 private:
  IPtr<IConnecteurServiceCommunication> FConnecteurCommunication;
  TListeCanauxSansReception FCanauxSansReception;
  IPtr<TReferenceIndirecte<TInterlocuteurServiceCommunication>> FReference;
  IPtr<IAbonneCommunication> FDelegueAbonne;
};
