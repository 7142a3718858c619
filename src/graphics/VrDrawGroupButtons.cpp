/*
 * Lays out, draws and runs a row of buttons inside a single control. Drawing begins by recomputing
 * the button rectangles, and mouse, cursor and hint handling all look buttons up in those
 * rectangles, so they depend on a layout having been done. Drawing also records where each caption
 * landed, which the hint code uses later. A click changes the checked state first and then asks
 * the owner, who can refuse it.
 */
#include "graphics/VrDrawGroupButtons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/VrCouleurs.h"
#include "graphics/VrDraw6Etats.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {
// Indexed by each button's FActiveClr, which must lie between 0 and 8; reordering the entries
// recolours existing buttons.
constexpr TColor KCouleursGroupe[] = {0x361DE4, 0x716DF1, 0x46A4E6, 0xA2D0F2, 0x51771E,
                                      0xCCDDC3, 0xFF9966, 0xFDCEB7, 0xBDBDBD};
}

TColor TDrawGroupButtons::CouleurBouton(int N) const {
  if (N < 0 || N >= NbBoutons()) return clNone;
  return KCouleursGroupe[FBoutons[N].FActiveClr];
}

int TDrawGroupButtons::Espacement() const { return ScaleDPI(2); }

bool TDrawGroupButtons::BoutonCoche(int N) const { return N >= 0 && N < NbBoutons() && FBoutons[N].FChecked; }

std::string TDrawGroupButtons::LibelleBouton(int N) const {
  return N >= 0 && N < NbBoutons() ? FBoutons[N].FCaption : std::string();
}

// Returns -1 in the gaps between buttons as well as outside the row.
int TDrawGroupButtons::BoutonAuPoint(int X, int Y) const {
  for (int i = 0; i < NbBoutons(); ++i)
    if (FBoutons[i].FRect.Contains({X, Y})) return i;
  return -1;
}

void TDrawGroupButtons::PlacerBoutons() {
  TRect r = Bornes();
  const int g = Espacement();
  const int n = NbBoutons();
  // Automatic sizing only narrows the row; when the natural width exceeds the bounds, the buttons
  // share what there is.
  if (FAutoTaille) {
    const int nat = LargeurNaturelle();
    if (nat < r.Width()) r.Right = r.Left + nat;
  }
  if (n < 1) return;
  const int b = (r.Width() - (n - 1) * 2 * g) / n;
  int x = r.Left;
  for (int i = 0; i < n; ++i) {
    // The last button takes the pixels lost in the division. For width 300, three buttons and g =
    // 2, b is 292 / 3 = 97; the buttons start at 0, 101 and 202, and the last ends at 300, one
    // pixel wider.
    FBoutons[i].FRect = Rect(x, r.Top, i == n - 1 ? r.Right : x + b, r.Bottom);
    x += b + 2 * g;
  }
}

void TDrawGroupButtons::EffacerFond() {
  TCanvas* c = Canvas();
  if (!c) return;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = FCouleurs.FClientColor != clNone ? FCouleurs.FClientColor : CouleurFondForme();
  // The rectangles must be up to date before filling; the gaps between buttons are not painted.
  PlacerBoutons();
  for (const TGroupButton& b : FBoutons) c->FillRect(b.FRect);
}

int TDrawGroupButtons::LargeurNaturelle() {
  PreparerCanvas();
  TCanvas* c = Canvas();
  if (!c || FBoutons.empty()) return 0;
  const TFontStyles style = c->Font.Style;
  // Measured in bold because checked buttons are drawn bold; otherwise checking one could outgrow
  // its width.
  c->Font.Style = style | fsBold;
  const int g = Espacement();
  const int h = Hauteur();
  int plus = 0;
  for (const TGroupButton& b : FBoutons) {
    int w = static_cast<int>(std::trunc(1.4 * c->TextWidth(b.FCaption)));
    if (b.FInfoChar.Initialized()) w += MesurerInfoChar(*c, Rect(0, 0, h, h), b.FInfoChar).Width() + 2 * g;
    plus = std::max(plus, w);
  }
  c->Font.Style = style;
  const int n = NbBoutons();
  // Every button gets the width of the widest. If that is 70, three buttons with g = 2 need 210 +
  // 8 = 218.
  return plus * n + (n - 1) * 2 * g;
}

int TDrawGroupButtons::Hauteur() {
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  return h + 2 * TailleSelonPoliceParDefaut(MettreAEchelle(2));
}

void TDrawGroupButtons::DessinerContenu() {
  PreparerCanvas();
  // Forgets the hovered button once the pointer has left the control, or it would stay
  // highlighted.
  if (!(FEtat & EtatSurvol)) FBoutonSurvol = -1;
  EffacerFond();
  TCanvas& c = *Canvas();
  const int g = Espacement();
  for (int i = 0; i < NbBoutons(); ++i) {
    TGroupButton& b = FBoutons[i];
    c.Pen.Width = 1;
    c.Font.Style = b.FInfoChar.Initialized() ? fsBold : 0;
    TSize t = c.TextExtent(b.FCaption);
    c.Font.Style = 0;
    TRect r = b.FRect;
    r.Right += c.Pen.Width - 1;
    r.Bottom += c.Pen.Width - 1;
    const bool chaud = i == FBoutonSurvol && b.FEnabled && FEnabled;
    const uint8_t etatSansSurvol = FEtat & static_cast<uint8_t>(~EtatSurvol);
    TColor fond = clNone;
    // A disabled button stays disabled whatever the mouse does. FAppuye belongs to the whole
    // control, so a press affects the look of every enabled button.
    auto etat = [&](bool AHot) {
      if (!b.FEnabled) return FBITI_Disabled;
      if (FAppuye) return FBITI_Click;
      return AHot ? FBITI_MouseOn : FBITI_Normal;
    };
    (void)etatSansSurvol;
    if (b.FChecked) {
      const TColor cb = CouleurBouton(i);
      fond = b.FCompteurMulti < 1 ? cb : CouleurAttenueeGroupeBoutons(cb);
      c.Font.Style = fsBold;
      // Measured again because bold text is wider than the size taken above.
      t = c.TextExtent(b.FCaption);
      c.Pen.Color = chaud ? CouleurTexteContrastee(fond) : CouleursNeutres[5];
      c.Brush.Color = fond;
      // Hover is not passed on for a checked button; the pen colour chosen above shows it instead.
      Dessiner6Etats(c, r, etat(false), true, false, fond, CouleurTexteContrastee(fond));
    } else {
      Dessiner6Etats(c, r, etat(chaud), true, false);
      fond = c.Brush.Color;
    }
    c.Brush.Style = TBrushStyle::bsClear;
    r.Left += g / 2;
    r.Right -= g / 2;
    if (b.FCompteurMulti > 0) {
      char compteur[32];
      std::snprintf(compteur, sizeof compteur, " x%d", b.FCompteurMulti);
      // The counter is drawn first, and its left edge then becomes the right limit of the caption
      // and picto.
      const TRect rc = DessinerTexteDansRect(c, r, compteur, taRightJustify, odtLigneUnique);
      r.Right = rc.Left;
    }
    TParamContenuBouton p;
    p.Bouton = r;
    p.Libelle = b.FCaption;
    p.Glyphe = b.FInfoChar;
    p.Espacement = g;
    p.TailleTexte = t;
    p.LargeurTexte = FAutoTaille;
    p.Mode = FDisposition;
    p.AlignementTexte = b.FTextAlign == taLeftJustify ? 0 : b.FTextAlign == taRightJustify ? 1 : 2;
    p.AlignementPicto = b.FPicHAlign == taLeftJustify ? 0 : b.FPicHAlign == taRightJustify ? 1 : 2;
    p.PictoDabord = b.FPictoLeftPos;
    p.CouleurDerriere = fond;
    const TRectsContenuBouton res = DessinerContenuBouton(c, p);
    b.FDrawTextRect = res.Texte;
    b.FDrawPicRect = res.Picto;
  }
}

// Mode 2 lets buttons be checked independently. Otherwise the others are cleared: mode 0 also
// allows none checked, while mode 1 keeps button N checked even if B is false. An unchanged state
// returns without redrawing.
void TDrawGroupButtons::FixerBoutonCoche(int N, bool B) {
  if (N < 0 || N >= NbBoutons() || FBoutons[N].FChecked == B) return;
  if (FModeCoche == 2) {
    FBoutons[N].FChecked = B;
  } else {
    for (TGroupButton& b : FBoutons) b.FChecked = false;
    FBoutons[N].FChecked = FModeCoche == 0 ? B : true;
  }
  Dessiner();
}

void TDrawGroupButtons::MouseDown(TShiftState, int X, int Y) {
  if (!FEnabled) return;
  const int n = BoutonAuPoint(X, Y);
  if (n < 0 || !FBoutons[n].FEnabled) return;
  // The whole row is saved, not just the clicked button, because modes 0 and 1 also uncheck the
  // others.
  std::vector<bool> avant;
  for (const TGroupButton& b : FBoutons) avant.push_back(b.FChecked);
  if (FModeCoche == 1)
    FixerBoutonCoche(n, true);
  else
    FixerBoutonCoche(n, !FBoutons[n].FChecked);
  bool accepte = true;
  if (OnClicBouton) OnClicBouton(this, n, accepte);
  if (!accepte) {
    // A refused change leaves the buttons as they were, and as they look.
    for (size_t i = 0; i < avant.size(); ++i) FBoutons[i].FChecked = avant[i];
    Dessiner();
  }
}

void TDrawGroupButtons::MouseMove(TShiftState AShift, int X, int Y) {
  TDrawControl::MouseMove(AShift, X, Y);
  const int n = BoutonAuPoint(X, Y);
  // Redraws only when the pointer reaches another button or a gap, not on every movement.
  if (n != FBoutonSurvol) {
    FBoutonSurvol = n;
    DessinerEtat(true, FTailleZero);
  }
}

TCurseur TDrawGroupButtons::CurseurAuPoint(int X, int Y, TCurseur ADefaut) {
  const int n = BoutonAuPoint(X, Y);
  return FEnabled && n >= 0 && FBoutons[n].FEnabled ? Curseur() : ADefaut;
}

std::string TDrawGroupButtons::HintAuPoint(int X, int Y) {
  const int n = BoutonAuPoint(X, Y);
  if (!FEnabled || n < 0 || !FBoutons[n].FEnabled) return {};
  const TGroupButton& b = FBoutons[n];
  std::string texte = b.FCaption;
  if (b.FCompteurMulti > 0) texte += " x" + std::to_string(b.FCompteurMulti);
  // Uses the same weight as the drawn caption, bold when checked, before the text is handed over
  // with its drawn rectangle.
  if (TCanvas* c = Canvas()) c->Font.Style = b.FChecked ? fsBold : 0;
  return HintSelonTaille(b.FHint, texte, b.FDrawTextRect);
}
