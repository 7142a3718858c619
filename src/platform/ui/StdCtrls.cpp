#include "platform/ui/StdCtrls.h"

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  SetBounds(0, 0, 75, 25);
}

void TButton::WndProc(TMessage& M) {
  if (M.Msg == CM_DIALOGKEY) {
    const auto k = static_cast<uint16_t>(M.WParam);
    if ((k == VK_RETURN && Default) || (k == VK_ESCAPE && Cancel)) {
      if (Enabled() && Showing()) {
        Click();
        M.Result = 1;
      }
    }
    return;
  }
  TCustomControl::WndProc(M);
}

void TButton::Click() {
  if (TForm* f = FormeParente(); f && ModalResult != mrNone) f->SetModalResult(ModalResult);
  TCustomControl::Click();
}

void TButton::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush.Color = FEnfonce ? clBtnShadow : (FSurvol ? clBtnHighlight : clBtnFace);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Pen.Color = Focused() || Default ? clHighlight : clBtnShadow;
  c.Rectangle(r);
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = Enabled() ? clBtnText : clGrayText;
  TRect t = r;
  c.DrawText(Caption(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TButton::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (AButton == TBoutonSouris::mbLeft) {
    FEnfonce = true;
    Invalidate();
  }
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
}

void TButton::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (FEnfonce) {
    FEnfonce = false;
    Invalidate();
  }
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
}

void TButton::MouseEnter() {
  FSurvol = true;
  Invalidate();
  TCustomControl::MouseEnter();
}

void TButton::MouseLeave() {
  FSurvol = false;
  Invalidate();
  TCustomControl::MouseLeave();
}

void TButton::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyDown(AKey, AShift);
  if (AKey == VK_SPACE) {
    FEnfonce = true;
    Invalidate();
  }
}

void TButton::KeyUp(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyUp(AKey, AShift);
  if (AKey == VK_SPACE && FEnfonce) {
    FEnfonce = false;
    Invalidate();
    Click();
  }
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetColor(clNone);
  SetBounds(0, 0, 65, 17);
}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = Enabled() ? Font().Color : clGrayText;
  TRect r = ClientRect();
  c.DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK);
}
