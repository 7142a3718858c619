#pragma once
// What the statistics window of a list and each of its tabs answer: recompute from the current cell
// selection, start over with a new selection, say that a selection is being made, and tell whether
// they have something to show.

#include "platform/rtl/Interface.h"

class IFicheStats : public virtual IInterface {
 public:
  VR_INTERFACE(IFicheStats, "{6F0E2A51-9C3D-4B7E-A1F4-5D2C8E9B0A17}");
  // Recompute everything from the current cell selection and redraw.
  virtual void Rafraichir() = 0;
  // The user starts a new selection: drop what is shown and wait.
  virtual void DebuterSelection() = 0;
  // A selection is being made.
  virtual void SignalerSelectionEnCours() = 0;
  [[nodiscard]] virtual bool ADesDonnees() = 0;
};
