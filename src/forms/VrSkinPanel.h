#pragma once
// Skinned panels and frames: containers that take their skin lazily from their nearest skinned
// ancestor (when given a parent and before their background is erased) and paint it from the theme.
// A frame is the reusable pane (message bodies, the steps of the launcher); a panel groups controls.

#include "forms/VrSkin.h"
#include "platform/ui/Controles.h"
#include "platform/ui/ScrollBox.h"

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

class TVrSkinFrame : public TVrSkinPanel, public IControleDefilant {
 public:
  explicit TVrSkinFrame(TComponent* AOwner) : TVrSkinPanel(AOwner, "cadre.fond") { InitialiserDefilement(); }

  // Scroll bars in step with the content: each shown exactly when its range exceeds the frame's
  // width or height. The owner sets the ranges, or AutoScroll takes them from the children.
  TDefilement& Defilement() override { return FDefilement; }
  TControlScrollBar& HorzScrollBar() { return FDefilement.HorzScrollBar; }
  TControlScrollBar& VertScrollBar() { return FDefilement.VertScrollBar; }
  void SetAutoScroll(bool AValeur);
  // The scroll code and the position, which the handler may change.
  std::function<void(TControl* ASender, uint8_t ACode, int& APosition)> OnDefilementHorizontal;
  std::function<void(TControl* ASender, uint8_t ACode, int& APosition)> OnDefilementVertical;
  void ScaleBy(int AM, int AD) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  void AlignControls(TRect& ARect) override;
  void ControleDeplace(TControl* AControl) override { FDefilement.ControleDeplace(AControl); }
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  void TraiterDefilement(TMessage& AMessage);

 private:
  void InitialiserDefilement();
  TDefilement FDefilement{*this};
};
