/*
 * Restarts a 1 ms timer on each request; the timer is stopped before the action runs, so the
 * action may call Relancer again.
 */
#include "forms/PostResizeDiffere.h"

void TPostResizeDiffere::Relancer() {
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->SetInterval(1);
    FTimer->OnTimer = [this] {
      FTimer->SetEnabled(false);
      FAction();
    };
  }
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
}

void TPostResizeDiffere::SurVisible() {
  if (!EnAttente()) return;
  FTimer->SetEnabled(false);
  FAction();
}
