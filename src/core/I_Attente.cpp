/*
 * Turns a delay into a deadline that the wait service tests until it has passed or the application
 * stops.
 */
#include "core/I_Attente.h"

#include "core/VrTickCount.h"

TConditionAttenteDelai::TConditionAttenteDelai(int64_t ADelai)
    : TObjetInterfacable(true), FEcheance(TickCountMs() + ADelai) {}

bool TConditionAttenteDelai::EstTerminee(bool AArretApplication, bool /*ATraitementPermis*/) {
  if (FTermine || AArretApplication || TickCountMs() > FEcheance) {
    // Remembered, so later calls still answer true even if AArretApplication is false again.
    FTermine = true;
    return true;
  }
  return false;
}

void AttendreDelai(const IPtr<IAttente>& AAttente, int64_t ADelai, int64_t ADelaiMaxAvantVerif) {
  if (ADelai == 0) return;
  IPtr<IConditionFinDAttente> condition = CreerInterface<IConditionFinDAttente, TConditionAttenteDelai>(ADelai);
  // A 0 passed on would mean sleeping until woken, so the delay itself becomes the limit.
  AAttente->Attendre(condition, ADelaiMaxAvantVerif != 0 ? ADelaiMaxAvantVerif : ADelai);
}

EAbort ExceptionArretApplication() { return EAbort(LoadResString(I_Attente_RS_ArretApplication)); }
