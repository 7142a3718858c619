/*
 * Runs the sequencer's loop on its own thread and feeds it requests from other threads. The proxy
 * queues an action through EmpilerAction, which signals the sequencer; Terminer then calls
 * TraiterActions to run the batch on the sequencer. Actions still queued at destruction are
 * cancelled towards the subscriber instead.
 */
#include "ipc/ThreadCommunication.h"

class TParamCommandeTraiterActions : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeTraiterActions(TThreadCommunication& AThread) : Thread(AThread) {}
  void Terminer(uint32_t, uint32_t) override { Thread.TraiterActions(); }
  TThreadCommunication& Thread;
};

TThreadCommunication::TThreadCommunication(IPtr<IReveilThread> AReveil,
                                           IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                           IPtr<IAbonneCommunication> AAbonne, bool AEncapsuler)
    : TVrThread(std::move(AReveil), false), FAbonne(AAbonne) {
  // AAbonne can be moved here because FAbonne already took its copy in the initialiser list.
  FSequenceur = std::make_unique<TSequenceurCommunication>(std::move(APointDAttache), std::move(AAbonne), AEncapsuler);
  FSequenceur->ParamCommandes = new TParamCommandeTraiterActions(*this);
  FProxy = std::make_unique<TProxySequenceurCommunication>(static_cast<IAvecPileActionsSequenceurCommunication&>(*this));
}

TThreadCommunication::~TThreadCommunication() {
  if (Started()) Arreter();  // a loop never started is not run at destruction
  if (FAbonne) {
    {
      std::lock_guard l(FVerrou);
      FPileEnTraitement.TransfererDepuis(FPileEntrante);
    }
    TObjetEmpilable* o;
    while (FPileEnTraitement.TryDepiler(o)) {
      std::unique_ptr<TObjetEmpilable> liberer(o);
      // A failing cancellation must neither leave the destructor nor keep the remaining actions
      // from being cancelled.
      try {
        static_cast<TActionSequenceurCommunication*>(o)->Annuler(*FAbonne);
      } catch (...) {
      }
    }
  }
  FProxy.reset();
  FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
}

void TThreadCommunication::Execute() {
  FSequenceur->Initialiser();
  try {
    FSequenceur->Boucler();
  } catch (...) {
    // Finalises on failure too, then rethrows; a failure in Initialiser skips this.
    FSequenceur->Finaliser();
    throw;
  }
  FSequenceur->Finaliser();
}

void TThreadCommunication::EmpilerAction(TActionSequenceurCommunication* AAction) {
  bool etaitVide;
  {
    std::lock_guard l(FVerrou);
    etaitVide = FPileEntrante.EstVide();
    FPileEntrante.Empiler(AAction);
  }
  // Only the first action into an empty stack signals: three queued before TraiterActions runs
  // cause one wake-up.
  if (etaitVide) FSequenceur->SignalerCommandes();
}

void TThreadCommunication::TraiterActions() {
  {
    // The lock covers only the transfer, so an action may queue another without deadlocking.
    std::lock_guard l(FVerrou);
    FPileEnTraitement.TransfererDepuis(FPileEntrante);
  }
  TObjetEmpilable* o;
  while (FPileEnTraitement.TryDepiler(o)) {
    std::unique_ptr<TObjetEmpilable> liberer(o);
    static_cast<TActionSequenceurCommunication*>(o)->Executer(*FSequenceur);
  }
}
