/*
 * Lets other threads ask for sends, channel closures and a stop without calling the sequencer
 * directly. The proxy wraps each request in an action and hands it to EmpilerAction; the action
 * later ends in one of two ways, Executer on the sequencer or Annuler on the subscriber if the
 * thread ended first.
 */
#pragma once
// Requests to a communication thread, as action objects queued under the thread's lock.

#include <string>

#include "core/ObjetEmpilable.h"
#include "ipc/I_AbonneCommunication.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(PileActionsSequenceurCommunication_RS_CommunicationInterrompue, "La communication a dû être interrompue.");

// A forward declaration is enough, since only references to the class appear here.
class TSequenceurCommunication;

// Annuler does nothing by default, so an action overrides it only when somebody must learn that
// the request was not carried out.
class TActionSequenceurCommunication : public TObjetEmpilable {
 public:
  virtual void Executer(TSequenceurCommunication& ASequenceur) = 0;
  // The thread ended before running the action.
  virtual void Annuler(IAbonneCommunication& AAbonne) {}
};

// Owns the bytes to send until it runs. It is the one action here that overrides Annuler, as a
// sender may be waiting for the outcome of its exchange.
class TActionDemanderEnvoiDonnees : public TActionSequenceurCommunication {
 public:
  TActionDemanderEnvoiDonnees(THandle ACanal, TOctets ADonnees, int32_t AIdEchange)
      : Canal(ACanal), Donnees(std::move(ADonnees)), IdEchange(AIdEchange) {}
  void Executer(TSequenceurCommunication& ASequenceur) override;
  void Annuler(IAbonneCommunication& AAbonne) override;
  THandle Canal;
  TOctets Donnees;
  int32_t IdEchange;
};

// Keeps its own copy of the message, because the requester's string may not last until the action
// runs. When cancelled it reports nothing.
class TActionDemanderFermetureCanal : public TActionSequenceurCommunication {
 public:
  TActionDemanderFermetureCanal(THandle ACanal, std::string AMessage, TypeGraviteErreurCommunication AGravite)
      : Canal(ACanal), Message(std::move(AMessage)), Gravite(AGravite) {}
  void Executer(TSequenceurCommunication& ASequenceur) override;
  THandle Canal;
  std::string Message;
  TypeGraviteErreurCommunication Gravite;
};

class TActionDemanderArret : public TActionSequenceurCommunication {
 public:
  explicit TActionDemanderArret(bool AForcer) : Forcer(AForcer) {}
  void Executer(TSequenceurCommunication& ASequenceur) override;
  bool Forcer;
};

class IAvecPileActionsSequenceurCommunication {
 public:
  virtual ~IAvecPileActionsSequenceurCommunication() = default;
  // Takes the action over; callable from any thread.
  virtual void EmpilerAction(TActionSequenceurCommunication* AAction) = 0;
};

// What other threads call: each request becomes an action on the thread's queue.
class TProxySequenceurCommunication {
 public:
  // Only a reference is kept, so the queue's owner must outlive the proxy.
  explicit TProxySequenceurCommunication(IAvecPileActionsSequenceurCommunication& APile) : FPile(APile) {}
  // Taking the bytes by value lets a caller that no longer needs them move them in and avoid a
  // copy.
  void DemanderEnvoiDonnees(THandle ACanal, TOctets ADonnees, int32_t AIdEchange);
  void DemanderFermetureCanal(THandle ACanal, const std::string& AMessage, TypeGraviteErreurCommunication AGravite);
  void DemanderArret(bool AForcer);

 private:
  IAvecPileActionsSequenceurCommunication& FPile;
};
