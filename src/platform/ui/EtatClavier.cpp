/*
 * Asks the current window system which keys are held, and tests a state by masking it.
 */
#include "platform/ui/EtatClavier.h"

TShiftState ModificateursEnfonces() {
  const TSystemeFenetres* s = TSystemeFenetres::Courant();
  return s ? s->ModificateursEnfonces() : TShiftState(0);
}

bool SeulsShiftEtCtrl(TShiftState AEtat) {
  return (AEtat & (ssShift | ssCtrl | ssAlt | ssLeft | ssRight | ssMiddle)) == (ssShift | ssCtrl);
}
