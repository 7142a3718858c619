/*
 * Paints a group box as a frame whose top line is broken by the caption, and carries an enabled
 * state down a tree of controls. SetEnabled hands the value to the transmitter, whose recursive
 * walk sets the children and leaves nested transmitters to go on by themselves. Sizing and
 * painting share one rule: an empty caption takes no room.
 */
#include "forms/VrGroupBox.h"

#include <algorithm>

#include "forms/Theme.h"
#include "forms/VrConteneurs.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {
// The colour a container's background is painted in.
TColor CouleurFondDe(TWinControl* AParent) {
  if (!AParent) return ThemeCourant().Couleur("forme.fond");
  if (dynamic_cast<TVrSkinForm*>(AParent)) return ThemeCourant().Couleur("forme.fond");
  if (dynamic_cast<TVrTabSheet*>(AParent)) return ThemeCourant().Couleur("onglet.actif.fond");
  // The frame test sits inside the panel branch, so ParentBackground wins over the frame's own
  // colour.
  if (auto* p = dynamic_cast<TVrSkinPanel*>(AParent))
    return ThemeCourant().Couleur(p->ParentBackground ? "forme.fond" : dynamic_cast<TVrSkinFrame*>(p) ? "cadre.fond" : "panneau.fond");
  return AParent->Color();
}
}  // namespace

void TVrTransmetteurActivation::TransmettreActivation(TControl* AControle, bool AValeur, const std::vector<TControl*>& AExclus) {
  auto* w = dynamic_cast<TWinControl*>(AControle);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* c = w->Controls(i);
    if (std::find(AExclus.begin(), AExclus.end(), c) != AExclus.end()) continue;
    c->SetEnabled(AValeur);
    // A nested group box passes the value on from its own SetEnabled; walking it here too would
    // override its GestionActivation.
    if (!dynamic_cast<ITransmetteurActivable*>(c)) TransmettreActivation(c, AValeur, AExclus);
  }
}

void TVrTransmetteurActivation::MAJActivationDesDescandants(bool AValeur) {
  if (!FControle) return;
  TransmettreActivation(FControle, AValeur);
  if (AValeur && SurActivationB) SurActivationB(FControle);
}

TVrCustomGroupBox::TVrCustomGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {
  InitialiserPoliceParDefaut(&Font());
  Padding = {5, 5, 5, 5};
  BorderWidth = 0;
}

void TVrCustomGroupBox::SetEnabled(bool AEnabled) {
  // Read before the base call, after which Enabled() would already give the new value.
  const bool change = AEnabled != Enabled();
  TCustomGroupBox::SetEnabled(AEnabled);
  if (change) Invalidate();
  // Runs even when the value is unchanged, which brings children set separately back in line.
  if (GestionActivation) MAJActivationDesDescandants(AEnabled);
}

void TVrCustomGroupBox::AdjustClientRect(TRect& R) {
  TCustomGroupBox::AdjustClientRect(R);
  // No caption: no caption line.
  if (Caption().empty()) R.Top -= HauteurLigneTitre();
}

TRect TVrCustomGroupBox::ClientRectTypique() {
  TRect r = Rect(0, 0, Width(), Height());
  AdjustClientRect(r);
  return r;
}

void TVrCustomGroupBox::AjusterHauteur(int AHauteurClient) {
  if (Align() == TAlign::alLeft || Align() == TAlign::alRight || Align() == TAlign::alClient) return;
  // Keeps what the borders and caption take: height 100 with a client area of 80, asked for 50,
  // gives 100 - 80 + 50 = 70.
  SetHeight(Height() - ClientRectTypique().Height() + AHauteurClient);
}

void TVrCustomGroupBox::EffacerFond(TCanvas& C) {
  if (ParentColor) return;  // the parent's background, painted just before, shows through
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = Color();
  C.FillRect(ClientRect());
}

void TVrCustomGroupBox::Paint() {
  TCanvas& c = Canvas();
  const TTheme& t = ThemeCourant();
  c.Font = Font();
  const int h = c.TextHeight("0");
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = t.Couleur("groupe.bordure");
  // With a text height of 16 the frame starts at 8, so its top line runs through the caption's
  // middle.
  c.FrameRect(Rect(0, Caption().empty() ? 0 : h / 2, Width(), Height()));
  if (Caption().empty()) return;
  const int l = std::min(c.TextWidth(Caption()), std::max(0, Width() - 20));
  // The caption interrupts the top line.
  const TColor fond = ParentColor ? CouleurFondDe(Parent()) : Color();
  c.Brush.Color = fond;
  // Clears from 3 pixels before the text, which starts at 9, to 3 pixels after it.
  c.FillRect(Rect(6, 0, 6 + l + 6, h));
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = Enabled() ? t.Couleur("groupe.texte") : CouleurTexteParDefaut(false);
  TRect r = Rect(9, 0, 9 + l, h);
  c.DrawText(Caption(), r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}
