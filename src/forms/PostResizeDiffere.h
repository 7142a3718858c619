#pragma once
// One post-resize after a burst of size changes, for the scroll box, the form and the frame: each
// change starts a timer of the main loop again at 1 ms, and the loop runs timers only once the
// messages pending are handled, so the action runs once the queue is idle; a control that becomes
// visible while one is pending runs it at once.

#include <functional>
#include <memory>

#include "platform/ws/Timer.h"

class TPostResizeDiffere {
 public:
  explicit TPostResizeDiffere(std::function<void()> AAction) : FAction(std::move(AAction)) {}
  // A size change: the action waits for the queue to be idle again.
  void Relancer();
  // The control became visible: a pending action runs now.
  void SurVisible();
  bool EnAttente() const { return FTimer && FTimer->GetEnabled(); }

 private:
  std::function<void()> FAction;
  std::unique_ptr<TTimer> FTimer;
};
