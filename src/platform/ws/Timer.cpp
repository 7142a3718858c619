/*
 * Computes a timer's due time from the current clock and registers it with its loop, or withdraws
 * it when disabled or when its interval is 0.
 */
#include "platform/ws/Timer.h"

#include "platform/thread/Horloge.h"
#include "platform/ws/BoucleEvenements.h"

TTimer::TTimer(TBoucleEvenements* ABoucle) : FBoucle(ABoucle ? *ABoucle : BoucleEvenementsPrincipale()) {}

TTimer::~TTimer() {
  // The loop may already be gone, so this is checked first.
  if (BoucleEvenementsVivante(&FBoucle)) FBoucle.EnleverTimer(this);
}

void TTimer::Armer() {
  if (FEnabled && FInterval > 0) {
    FEcheance = HorlogeCourante().TickCountMs() + FInterval;
    FBoucle.AjouterTimer(this);
  } else {
    FBoucle.EnleverTimer(this);
  }
}

void TTimer::SetEnabled(bool AEnabled) {
  FEnabled = AEnabled;
  Armer();
}

void TTimer::SetInterval(uint32_t AInterval) {
  FInterval = AInterval;
  Armer();
}
