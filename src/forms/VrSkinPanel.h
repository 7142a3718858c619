#pragma once
// Skinned panels and frames: containers that take their skin lazily from their nearest skinned
// ancestor (when given a parent and before their background is erased) and paint it from the theme.
// A frame is the reusable pane (message bodies, the steps of the launcher); a panel groups controls.

#include "forms/VrSkin.h"
#include "platform/ui/Controles.h"

class TVrSkinPanel : public TCustomControl, public ISkinnable {
 public:
  explicit TVrSkinPanel(TComponent* AOwner, const char* AElement = "panneau.fond") : TCustomControl(AOwner), FElement(AElement) {}
  VR_SKINNABLE_PAR_DETENTEUR
  void SetParent(TWinControl* AParent) override;
  // Paints the parent's background colour instead of its own.
  bool ParentBackground = false;
  TEvenementControle OnPeindre;

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void Paint() override;

 private:
  TVrCustomSkinnable FSkinnable{this};
  const char* FElement;
};

class TVrSkinFrame : public TVrSkinPanel {
 public:
  explicit TVrSkinFrame(TComponent* AOwner) : TVrSkinPanel(AOwner, "cadre.fond") {}
};
