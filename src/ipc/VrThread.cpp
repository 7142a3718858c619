#include "ipc/VrThread.h"

TVrThread::TVrThread(IPtr<IReveilThread> AReveil, bool AAvecEvenementInitialisation)
    : FReveil(std::move(AReveil)), FAvecEvenementInitialisation(AAvecEvenementInitialisation) {}

TVrThread::~TVrThread() {
  // A thread never started is not started now, to run an Execute that is already gone.
  if (Started()) Arreter();
}

void TVrThread::SignalerFinInitialisation() {
  if (!FAvecEvenementInitialisation) return;
  ModifierSousVerrou([this] { FInitialisationSignalee = true; });
}

void TVrThread::AttendreFinInitialisation() {
  if (AttendreFinOu([this] { return FInitialisationSignalee; })) return;
  std::rethrow_exception(GetExceptionNonGeree(true, true));
}

void TVrThread::ReveillerFinThread() {
  if (FReveil) {
    FReveil->Reveiller();
  } else {
    TThread::ReveillerFinThread();
  }
}
