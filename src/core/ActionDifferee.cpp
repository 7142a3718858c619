/*
 * Makes a timer one-shot by disabling it before calling Lancer, which can therefore arm the next
 * launch itself.
 */
#include "core/ActionDifferee.h"

TActionDifferee::TActionDifferee(uint32_t aDelai) {
  FTimer.SetEnabled(false);
  FTimer.SetInterval(aDelai);
  FTimer.OnTimer = [this] { SurTimer(); };
}

void TActionDifferee::ArmerLancement() {
  FTimer.SetEnabled(false);
  FTimer.SetEnabled(true);
}

void TActionDifferee::SurTimer() {
  FTimer.SetEnabled(false);
  Lancer();
}
