/*
 * Runs a form's delay on one timer, created at the first non-zero delay and destroyed by a zero
 * one.
 */
#include "forms/VrMessagesAvecDelai.h"

void TVrCustomDelai::SetDelai(uint32_t AMs) {
  if (AMs == 0) {
    FTimer.reset();
    return;
  }
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->OnTimer = [this] { Expirer(); };
  }
  FTimer->SetInterval(AMs);
  FTimer->SetEnabled(true);
}

void TVrCustomDelai::Expirer() {
  if (FForme->Modal()) FForme->Close();
}
