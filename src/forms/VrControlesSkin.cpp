#include "forms/VrControlesSkin.h"

#include <algorithm>

#include "forms/Theme.h"
#include "platform/canvas/CanvasCairo.h"

TVrButton::TVrButton(TComponent* AOwner) : TButton(AOwner) {
  SetHeight(ThemeCourant().Metrique("bouton.hauteur"));
}

int TVrButton::LargeurNaturelle() {
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = Font();
  const TTheme& t = ThemeCourant();
  return std::max(t.Metrique("bouton.largeur.min"), c.TextExtent(Caption()).cx + 2 * t.Metrique("bouton.marge.texte"));
}

void TVrButton::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == CM_DIALOGKEY && static_cast<uint16_t>(AMessage.WParam) == VK_RETURN && Focused() && Enabled()) {
    Click();
    AMessage.Result = 1;
    return;
  }
  TButton::WndProc(AMessage);
  if ((AMessage.Msg == CM_TEXTCHANGED || AMessage.Msg == CM_FONTCHANGED) && FAutoSize) AjusterTaille();
}

const char* TVrButton::Etat() const {
  if (!Enabled()) return "desactive";
  if (Pressed()) return "enfonce";
  return Hot() ? "survol" : "normal";
}

void TVrButton::Paint() {
  const TTheme& t = ThemeCourant();
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const char* e = Etat();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = t.Couleur("bouton", e, "fond");
  c.FillRect(r);
  c.Brush.Color = (Focused() || Default) && Enabled() ? t.Couleur("bouton.focus.bordure") : t.Couleur("bouton", e, "bordure");
  c.FrameRect(r);
  if (Focused()) c.FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font = Font();
  c.Font.Color = t.Couleur("bouton", e, "texte");
  TRect z = r;
  c.DrawText(Caption(), z, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TVrLabel::Paint() {
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font = Font();
  c.Font.Color = ThemeCourant().Couleur(Enabled() ? "forme.texte" : "bouton.desactive.texte");
  TRect r = ClientRect();
  c.DrawText(Caption(), r, Alignement);
}

TVrCheckBox::TVrCheckBox(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  SetHeight(17);
}

void TVrCheckBox::SetChecked(bool AValeur) {
  if (FChecked == AValeur) return;
  FChecked = AValeur;
  Invalidate();
}

void TVrCheckBox::Paint() {
  const TTheme& t = ThemeCourant();
  TCanvas& c = Canvas();
  const int n = t.Metrique("case.taille");
  const TRect boite = RectTaille(0, (Height() - n) / 2, n, n);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = t.Couleur("forme.fond");
  c.FillRect(ClientRect());
  PeindreMarque(c, boite);
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font = Font();
  c.Font.Color = t.Couleur(Enabled() ? "forme.texte" : "bouton.desactive.texte");
  TRect z = Rect(n + 5, 0, Width(), Height());
  c.DrawText(Caption(), z, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void TVrCheckBox::PeindreMarque(TCanvas& c, const TRect& boite) {
  const TTheme& t = ThemeCourant();
  c.Brush.Color = t.Couleur(Focused() ? "bouton.focus.bordure" : "case.bordure");
  c.FrameRect(boite);
  if (FChecked) {
    c.Brush.Color = t.Couleur("case.coche");
    c.FillRect(Rect(boite.Left + 3, boite.Top + 3, boite.Right - 3, boite.Bottom - 3));
  }
}

void TVrCheckBox::Click() {
  SetChecked(!FChecked);
  TCustomControl::Click();
}

void TVrCheckBox::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_SPACE) {
    Click();
    AKey = 0;
    return;
  }
  TCustomControl::KeyDown(AKey, AShift);
}

void TVrRadioButton::SetChecked(bool AValeur) {
  TVrCheckBox::SetChecked(AValeur);
  if (!AValeur || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* r = dynamic_cast<TVrRadioButton*>(Parent()->Controls(i)); r && r != this) r->TVrCheckBox::SetChecked(false);
}

void TVrRadioButton::Click() {
  SetChecked(true);
  TCustomControl::Click();
}

void TVrRadioButton::PeindreMarque(TCanvas& c, const TRect& rond) {
  const TTheme& t = ThemeCourant();
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Color = t.Couleur(Focused() ? "bouton.focus.bordure" : "case.bordure");
  c.Ellipse(rond);
  if (Checked()) {
    c.Pen.Style = TPenStyle::psClear;
    c.Brush.Color = t.Couleur("case.coche");
    c.Ellipse(Rect(rond.Left + 3, rond.Top + 3, rond.Right - 3, rond.Bottom - 3));
  }
}
