#pragma once
// The communication thread: initialises its sequencer, runs its loop, finalises it. Other threads
// reach it only through its proxy, whose requests are queued under the thread's lock and run on
// the thread in the order they were queued (one wake-up per batch).

#include <memory>
#include <mutex>

#include "core/ObjetEmpilable.h"
#include "ipc/PileActionsSequenceurCommunication.h"
#include "ipc/SequenceurCommunication.h"
#include "ipc/VrThread.h"

class TThreadCommunication : public TVrThread, private IAvecPileActionsSequenceurCommunication {
 public:
  TThreadCommunication(IPtr<IReveilThread> AReveil, IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                       IPtr<IAbonneCommunication> AAbonne, bool AEncapsuler);
  ~TThreadCommunication() override;

  TProxySequenceurCommunication& Proxy() { return *FProxy; }
  TSequenceurCommunication& Sequenceur() { return *FSequenceur; }

 protected:
  void Execute() override;

 private:
  friend class TParamCommandeTraiterActions;
  void EmpilerAction(TActionSequenceurCommunication* AAction) override;
  void TraiterActions();

  std::unique_ptr<TSequenceurCommunication> FSequenceur;
  std::mutex FVerrou;
  TPileObjetsEmpilables FPileEnTraitement;
  TPileObjetsEmpilables FPileEntrante;
  std::unique_ptr<TProxySequenceurCommunication> FProxy;
  IPtr<IAbonneCommunication> FAbonne;
};
