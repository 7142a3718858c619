/*
 * Carries communication events from one thread to another by turning each subscriber call into an
 * object. TProxyAbonneCommunication implements the subscriber interface, but each of its methods
 * only allocates the matching action and passes it to EmpilerAction. Whoever empties the queue
 * calls Executer with the real subscriber, which replays the same call with the stored arguments.
 * An action therefore has to own whatever its event needs.
 */
#pragma once
// Events of a communication thread as action objects, queued to the main thread's side of the
// communication service and run there in order.

#include <string>

#include "core/ObjetEmpilable.h"
#include "core/ObjetInterfacable.h"
#include "ipc/I_AbonneCommunication.h"

// One event waiting to be replayed. Adding an event takes a class here and a method in the proxy
// that queues it.
class TActionAbonneCommunication : public TObjetEmpilable {
 public:
  // Runs on the side that empties the queue, with the subscriber supplied at that moment rather
  // than when the event was queued.
  virtual void Executer(IAbonneCommunication& AAbonne) = 0;
};

class TActionTraiterActivation : public TActionAbonneCommunication {
 public:
  void Executer(IAbonneCommunication& AAbonne) override { AAbonne.TraiterActivation(); }
};

class TActionTraiterDesactivation : public TActionAbonneCommunication {
 public:
  void Executer(IAbonneCommunication& AAbonne) override { AAbonne.TraiterDesactivation(); }
};

// Stores the name by value: the proxy receives it by reference, and the caller's string may be
// gone when the action runs.
class TActionTraiterOuvertureCanal : public TActionAbonneCommunication {
 public:
  TActionTraiterOuvertureCanal(THandle ACanal, std::string ANomCanal) : Canal(ACanal), NomCanal(std::move(ANomCanal)) {}
  void Executer(IAbonneCommunication& AAbonne) override { AAbonne.TraiterOuvertureCanal(Canal, NomCanal); }
  THandle Canal;
  std::string NomCanal;
};

class TActionTraiterFermetureCanal : public TActionAbonneCommunication {
 public:
  explicit TActionTraiterFermetureCanal(THandle ACanal) : Canal(ACanal) {}
  void Executer(IAbonneCommunication& AAbonne) override { AAbonne.TraiterFermetureCanal(Canal); }
  THandle Canal;
};

// Carries the exchange identifier along with the channel, so the subscriber can tell which send
// the event concerns.
class TActionTraiterEnvoiDonnees : public TActionAbonneCommunication {
 public:
  TActionTraiterEnvoiDonnees(THandle ACanal, int32_t AIdEchange) : Canal(ACanal), IdEchange(AIdEchange) {}
  void Executer(IAbonneCommunication& AAbonne) override { AAbonne.TraiterEnvoiDonnees(Canal, IdEchange); }
  THandle Canal;
  int32_t IdEchange;
};

class TActionTraiterReceptionDonnees : public TActionAbonneCommunication {
 public:
  // Takes the bytes over from the caller's variable.
  TActionTraiterReceptionDonnees(THandle ACanal, TOctets& ADonnees) : Canal(ACanal), Donnees(std::move(ADonnees)) {
    // A moved-from container is only guaranteed to be valid, not empty; clearing it lets the
    // caller reuse its variable as an empty buffer.
    ADonnees.clear();
  }
  // Donnees is passed as a modifiable reference, so the subscriber may take the bytes out of the
  // action. A second Executer could then find them gone.
  void Executer(IAbonneCommunication& AAbonne) override { AAbonne.TraiterReceptionDonnees(Canal, Donnees); }
  THandle Canal;
  TOctets Donnees;
};

// Channel, text and severity travel together, so the subscriber receives the error as it was
// raised even if the channel's state has changed since.
class TActionTraiterErreur : public TActionAbonneCommunication {
 public:
  TActionTraiterErreur(THandle ACanal, std::string AMessage, TypeGraviteErreurCommunication AGravite)
      : Canal(ACanal), Message(std::move(AMessage)), Gravite(AGravite) {}
  void Executer(IAbonneCommunication& AAbonne) override { AAbonne.TraiterErreur(Canal, Message, Gravite); }
  THandle Canal;
  std::string Message;
  TypeGraviteErreurCommunication Gravite;
};

class TActionTraiterTrace : public TActionAbonneCommunication {
 public:
  explicit TActionTraiterTrace(std::string ATrace) : Trace(std::move(ATrace)) {}
  void Executer(IAbonneCommunication& AAbonne) override { AAbonne.TraiterTrace(Trace); }
  std::string Trace;
};

// All the proxy knows of the queue's owner, which keeps it independent of the service class.
class IAvecPileActionsAbonneCommunication {
 public:
  virtual ~IAvecPileActionsAbonneCommunication() = default;
  // Takes the action over; called on the communication thread.
  virtual void EmpilerAction(TActionAbonneCommunication* AAction) = 0;
};

// The subscriber given to a communication thread: turns each event into a queued action.
// It is shared by the service (main thread) and the thread: its count is atomic.
class TProxyAbonneCommunication : public TInterfacedObject, public IAbonneCommunication {
 public:
  // Keeps a plain reference, so the queue's owner must outlive every call made through this proxy,
  // even though the proxy itself is reference counted.
  explicit TProxyAbonneCommunication(IAvecPileActionsAbonneCommunication& APile) : FPile(APile) {}
  void TraiterActivation() override { FPile.EmpilerAction(new TActionTraiterActivation()); }
  void TraiterDesactivation() override { FPile.EmpilerAction(new TActionTraiterDesactivation()); }
  void TraiterOuvertureCanal(THandle ACanal, const std::string& ANomCanal) override {
    FPile.EmpilerAction(new TActionTraiterOuvertureCanal(ACanal, ANomCanal));
  }
  void TraiterFermetureCanal(THandle ACanal) override { FPile.EmpilerAction(new TActionTraiterFermetureCanal(ACanal)); }
  void TraiterEnvoiDonnees(THandle ACanal, int32_t AIdEchange) override {
    FPile.EmpilerAction(new TActionTraiterEnvoiDonnees(ACanal, AIdEchange));
  }
  // On return ADonnees is empty, its bytes having moved into the action without a copy.
  void TraiterReceptionDonnees(THandle ACanal, TOctets& ADonnees) override {
    FPile.EmpilerAction(new TActionTraiterReceptionDonnees(ACanal, ADonnees));
  }
  void TraiterErreur(THandle ACanal, const std::string& AMessage, TypeGraviteErreurCommunication AGravite) override {
    FPile.EmpilerAction(new TActionTraiterErreur(ACanal, AMessage, AGravite));
  }
  // The constructor's by-value parameter makes the copy of ATrace, which is then moved into the
  // action.
  void TraiterTrace(const std::string& ATrace) override { FPile.EmpilerAction(new TActionTraiterTrace(ATrace)); }

 private:
  IAvecPileActionsAbonneCommunication& FPile;
};
