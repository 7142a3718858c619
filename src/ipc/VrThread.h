#pragma once
// The base of the program's worker threads: a start-up handshake (the creator waits until the
// thread says its initialisation is done, and learns at once when it died first) and an
// end-of-thread wake-up routed to a wait service instead of the main thread.

#include "core/I_ReveilThread.h"
#include "platform/thread/Thread.h"

class TVrThread : public TThread {
 public:
  TVrThread(IPtr<IReveilThread> AReveil, bool AAvecEvenementInitialisation);
  ~TVrThread() override;

  // Called by the body once its initialisation is done.
  void SignalerFinInitialisation();
  // Called by the creator after Start: returns once the body signalled; raises the exception that
  // ended the body (or "Aucun message") when it ended first.
  void AttendreFinInitialisation();

  const IPtr<IReveilThread>& Reveil() const { return FReveil; }

 protected:
  void ReveillerFinThread() override;

 private:
  IPtr<IReveilThread> FReveil;
  bool FAvecEvenementInitialisation;
  bool FInitialisationSignalee = false;
};
