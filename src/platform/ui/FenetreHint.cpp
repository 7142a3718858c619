/*
 * Measures a hint's text on a scratch image, then shows the form at the given rectangle with the
 * text kept as its caption for Paint.
 */
#include "platform/ui/FenetreHint.h"

#include "platform/canvas/CanvasCairo.h"

THintWindow::THintWindow(TComponent* AOwner) : TForm(AOwner, TGenreFenetre::gfBulle) {
  SetColor(clInfoBk);
}

TRect THintWindow::CalcHintRect(int AMaxWidth, const std::string& AHint) {
  TImage mesure(1, 1);
  TCanvasImage cm(mesure);
  cm.Font = Font();
  TRect r = Rect(0, 0, AMaxWidth, 0);
  cm.DrawText(AHint, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  // A text of 100 by 20 gives 108 by 26; Paint insets by 3 and 2 a side, leaving 102 by 22.
  return Rect(0, 0, r.Width() + 8, r.Height() + 6);
}

void THintWindow::ActivateHint(const TRect& ARect, const std::string& AHint) {
  SetCaption(AHint);
  SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  Show();
}

void THintWindow::Paint() {
  TCanvas& c = Canvas();
  c.Pen.Color = clInfoText;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Rectangle(ClientRect());
  c.Font.Color = clInfoText;
  TRect r = ClientRect();
  r.Inflate(-3, -2);
  c.DrawText(Caption(), r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}
