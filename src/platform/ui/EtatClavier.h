#pragma once
// The keyboard's state outside of any event: which modifier keys and mouse buttons are held now
// (a window that changes its presentation when Shift and Ctrl are held while it opens).
#include "platform/ws/SystemeFenetres.h"

// The modifier keys and mouse buttons held now; 0 without a window-system backend.
[[nodiscard]] TShiftState ModificateursEnfonces();
// Exactly Shift and Ctrl, with no other modifier key nor mouse button.
[[nodiscard]] bool SeulsShiftEtCtrl(TShiftState AEtat);
