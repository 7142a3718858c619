#include "forms/VrSkinPanel.h"

#include "forms/Theme.h"
#include "forms/VrStdCtrls.h"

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

// ---- frame scroll bars ----

void TVrSkinFrame::InitialiserDefilement() {
  FDefilement.FabriqueBarre = [](TWinControl* AHote) -> TScrollBar* { return new TVrScrollBar(AHote); };
}

void TVrSkinFrame::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_HSCROLL || AMessage.Msg == WM_VSCROLL) {
    // The frame's handlers see the position first.
    TraiterDefilement(AMessage);
    FDefilement.TraiterMessage(AMessage);
    return;
  }
  TVrSkinPanel::WndProc(AMessage);
}

void TVrSkinFrame::SetAutoScroll(bool AValeur) {
  FDefilement.AutoScroll = AValeur;
  Realign();
}

void TVrSkinFrame::AlignControls(TRect& ARect) {
  FDefilement.AvantAlignement(ARect);
  TVrSkinPanel::AlignControls(ARect);
  FDefilement.ApresAlignement();
}

void TVrSkinFrame::ScaleBy(int AM, int AD) {
  TVrSkinPanel::ScaleBy(AM, AD);
  if (FDefilement.AjusterAscenseurs()) Realign();
}

bool TVrSkinFrame::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  return TVrSkinPanel::DoMouseWheel(AShift, ADelta, AMousePos) || FDefilement.Molette(AShift, ADelta);
}

void TVrSkinFrame::TraiterDefilement(TMessage& M) {
  const auto& e = M.Msg == WM_HSCROLL ? OnDefilementHorizontal : OnDefilementVertical;
  if (!e) return;
  int position = static_cast<int>(M.LParam);
  e(this, static_cast<uint8_t>(M.WParam), position);
  M.LParam = position;
}
