/*
 * Lays out and paints the group box and the panel. In the group box the height of the digit "0" in
 * the control's font sets both the caption line and the top of the children's area, so layout and
 * painting agree.
 */
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

#include "platform/canvas/CanvasCairo.h"

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 105); }

int TCustomGroupBox::HauteurLigneTitre() {
  // A scratch image gives a canvas to measure on, so the layout needs no window.
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = Font();
  return c.TextHeight("0");
}

void TCustomGroupBox::AdjustClientRect(TRect& R) {
  R.Top += HauteurLigneTitre();
  const int b = 1 + BorderWidth;
  R.Left += b + Padding.Left;
  R.Top += BorderWidth + Padding.Top;
  R.Right -= b + Padding.Right;
  R.Bottom -= b + Padding.Bottom;
  // Padding wider than the box gives an empty rectangle, not a reversed one.
  R.Right = std::max(R.Left, R.Right);
  R.Bottom = std::max(R.Top, R.Bottom);
}

void TCustomGroupBox::AlignControls(TRect& R) {
  AdjustClientRect(R);
  TCustomControl::AlignControls(R);
}

void TCustomGroupBox::Paint() {
  TCanvas& c = Canvas();
  c.Font = Font();
  const int h = c.TextHeight("0");
  // The frame starts at half the caption's height, so its top line runs behind the text; the fill
  // below then clears that stretch.
  const TRect cadre = Rect(0, Caption().empty() ? 0 : h / 2, Width(), Height());
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clBtnShadow;
  c.FrameRect(cadre);
  if (Caption().empty()) return;
  const int l = c.TextWidth(Caption());
  c.Brush.Color = Color();
  TRect t = Rect(8, 0, std::min(Width() - 8, 8 + l + 4), h);
  c.FillRect(t);
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = Enabled() ? Font().Color : clGrayText;
  c.DrawText(Caption(), t, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  if (BorderVisible) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clBtnShadow;
    c.FrameRect(ClientRect());
  }
  if (Caption().empty()) return;
  c.Font = Font();
  c.Brush.Style = TBrushStyle::bsClear;
  TRect t = ClientRect();
  c.DrawText(Caption(), t, Alignment | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
