#include "ipc/VrThread.h"

TVrThread::TVrThread(IPtr<IReveilThread> AReveil, bool AAvecEvenementInitialisation)
    : FReveil(std::move(AReveil)), FAvecEvenementInitialisation(AAvecEvenementInitialisation) {}

TVrThread::~TVrThread() { Arreter(); }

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
