/*
 * Lays out a row of tool buttons and paints them. A button copies its caption, hint and state from
 * its action and hands its painting to the parent bar, together with its state flags. When a
 * caption or visibility changes, the button asks the bar to realign, and AlignControls then places
 * the visible buttons from left to right. A button outside a bar draws nothing.
 */
#include "platform/ui/ToolBar.h"

#include <algorithm>

#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Formes.h"

namespace {
// Room on each side of the caption, in pixels at 96 per inch.
constexpr int KMargeBouton = 8;
}

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

TToolButton::~TToolButton() {
  // Otherwise the action would go on notifying a destroyed button.
  if (FAction) FAction->RetirerClient(this);
}

void TToolButton::SetAction(TCustomAction* AAction) { LierAction(FAction, AAction, *this, *this); }

void TToolButton::ActionChange(TCustomAction* A) {
  // Compared before the copies below, which would make both sides equal. Only these two properties
  // affect the layout; the others just need a repaint.
  const bool disposition = Caption() != A->Caption() || Visible() != A->Visible();
  SetCaption(A->Caption());
  Hint = A->Hint();
  SetEnabled(A->Enabled());
  SetVisible(A->Visible());
  Invalidate();
  if (disposition)
    if (TToolBar* b = ToolBar()) b->Reorganiser();
}

void TToolButton::Notification(TComponent* AComponent, TOperation AOperation) {
  TGraphicControl::Notification(AComponent, AOperation);
  // The action may be destroyed first; forgetting it keeps Click and the destructor from using a
  // dead pointer.
  if (AOperation == TOperation::opRemove && AComponent == FAction) FAction = nullptr;
}

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

TCustomDrawState TToolButton::Etat() const {
  TCustomDrawState e = 0;
  if (!Enabled()) e |= cdsDisabled;
  if (FSurvol && Enabled()) e |= cdsHot;
  if (Enfonce()) e |= cdsSelected;
  return e;
}

void TToolButton::Click() {
  if (FAction) FAction->Execute();
  TGraphicControl::Click();
}

void TToolButton::Paint() {
  if (TToolBar* b = ToolBar()) b->PeindreBouton(Canvas(), this, ClientRect(), Etat());
}

void TToolButton::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (AButton == TBoutonSouris::mbLeft) {
    FEnfonce = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(AButton, AShift, AX, AY);
}

void TToolButton::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (FEnfonce) {
    FEnfonce = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(AButton, AShift, AX, AY);
}

void TToolButton::MouseEnter() {
  FSurvol = true;
  Invalidate();
  TGraphicControl::MouseEnter();
}

void TToolButton::MouseLeave() {
  FSurvol = false;
  Invalidate();
  TGraphicControl::MouseLeave();
}

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 150, 29); }

int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i) n += dynamic_cast<TToolButton*>(Controls(i)) != nullptr;
  return n;
}

// The index counts tool buttons only: among a button, an edit and a button, index 1 is the third
// child. Out of range gives null.
TToolButton* TToolBar::Buttons(int AIndex) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && AIndex-- == 0) return b;
  return nullptr;
}

void TToolBar::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  if (AValeur) Reorganiser();
}

void TToolBar::Reorganiser() { Realign(); }

// A fixed ButtonWidth wins; otherwise the caption is measured on a throwaway one-pixel image, so
// no painting needs to be under way. At 144 pixels per inch the margins add 2 * 8 * 144 / 96 = 24.
int TToolBar::LargeurBouton(TToolButton* AButton) {
  if (ButtonWidth > 0) return ButtonWidth;
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = Font();
  return c.TextWidth(AButton->Caption()) + 2 * KMargeBouton * PPIDe(*this) / 96;
}

void TToolBar::ScaleBy(int AM, int AD) {
  if (AD != 0 && AM != AD) {
    // Multiplied in 64 bits to avoid overflow, then truncated: 22 scaled by 144/96 gives 33. A
    // width of 0 stays 0, so automatic widths remain automatic.
    ButtonWidth = static_cast<int>(static_cast<int64_t>(ButtonWidth) * AM / AD);
    ButtonHeight = static_cast<int>(static_cast<int64_t>(ButtonHeight) * AM / AD);
  }
  TCustomControl::ScaleBy(AM, AD);
  Realign();
}

void TToolBar::AlignControls(TRect& R) {
  int x = R.Left;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* b = dynamic_cast<TToolButton*>(Controls(i));
    // Hidden buttons take no room: visible ones 40 and 30 wide start at 0 and 40, whatever is
    // hidden between them.
    if (!b || !b->Visible()) continue;
    const int l = LargeurBouton(b);
    b->SetBounds(x, R.Top, l, ButtonHeight);
    x += l;
  }
  // The height test keeps an alignment caused by SetHeight from setting it again. A bar that fills
  // its parent keeps the height it is given.
  if (FAutoSize && Height() != ButtonHeight && Align() != TAlign::alClient) SetHeight(ButtonHeight);
  TCustomControl::AlignControls(R);
}

void TToolBar::PeindreBouton(TCanvas& C, TToolButton* B, const TRect& R, TCustomDrawState S) {
  C.Brush.Style = TBrushStyle::bsSolid;
  // Pressed wins over hot, and the bar's own colour serves as the resting state.
  C.Brush.Color = (S & cdsSelected) ? clBtnShadow : (S & cdsHot) ? clBtnHighlight : Color();
  C.FillRect(R);
  C.Brush.Style = TBrushStyle::bsClear;
  C.Font = Font();
  // Set after the font, whose assignment would overwrite the colour.
  C.Font.Color = (S & cdsDisabled) ? clGrayText : clBtnText;
  TRect t = R;
  C.DrawText(B->Caption(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
