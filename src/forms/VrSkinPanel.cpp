#include "forms/VrSkinPanel.h"

#include "forms/Theme.h"

void TVrSkinPanel::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  if (AParent && !Destroying()) FSkinnable.InitSiNecessaire();
}

void TVrSkinPanel::EffacerFond(TCanvas& ACanvas) {
  FSkinnable.InitSiNecessaire();
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = ThemeCourant().Couleur(ParentBackground ? "forme.fond" : FElement);
  ACanvas.FillRect(ClientRect());
}

void TVrSkinPanel::Paint() {
  if (OnPeindre) OnPeindre(this);
}
