/*
 * Paints and operates check boxes, radio buttons and a toggle switch with a caption on each side.
 * The mark or track is sized from the control's height and drawn through GDI+, and the captions
 * are written on the canvas beside it. A click changes the value first and then goes through
 * ClicPuisRelacher, so an OnClick handler already reads the new value.
 */
#include "graphics/VrDrawCheckMarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/VrDPI.h"
#include "graphics/VrGdiPlus.h"

// ---- check boxes and radio buttons ----

void TDrawCBRB::MettreAJourMetriques() {
  // Measures in the style that DessinerContenu writes with, so that the width matches the painted
  // caption. Without a canvas the earlier size stays.
  TCanvas* c = Canvas();
  if (!c) return;
  c->Font.Style = FStylePolice;
  FTailleTexte = c->TextExtent(FCaption);
}

// The mark is a square at the left with the control's height as its side. The caption follows
// after a third of the height of a "0": with a mark of 11 and a "0" 12 high, the text starts 15
// pixels in.
void TDrawCBRB::DessinerContenu() {
  const int h = Hauteur();
  const TPoint p = Position();
  TypeEtatCaseACocher etat;
  etat.Coche = FCoche;
  etat.Actif = FEnabled;
  etat.Survol = (FEtat & EtatSurvol) != 0;
  DessinerCase(Rect(p.X, p.Y, p.X + h, p.Y + h), etat);
  if (FCaption.empty()) return;
  PreparerCanvas();
  TRect t = Bornes();
  t.Left += h + FTailleZero.cy / 3;
  // A hot control without background keeps the caption already painted underneath.
  if (!(FEtat & EtatSurvol) || FCouleurs.FBackgroundColor != clNone) {
    TCanvas& c = *Canvas();
    if (!FEnabled) c.Font.Color = CouleurTexte(false);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Style = FStylePolice;
    DessinerTexteDansRect(c, t, FCaption, taLeftJustify, odtLigneUnique);
  }
  // Recorded even when the caption was not repainted, because DessinerEtat emptied the rectangle
  // before this call.
  FRectTexte = t;
}

int TDrawCBRB::LargeurNaturelle() {
  PreparerCanvas();
  const int h = Hauteur();
  if (FCaption.empty()) return h;
  MettreAJourMetriques();
  // One height is the mark, the other leaves room for the gap and the end of the text: a height of
  // 11 and a text of 40 give 62.
  return 2 * h + FTailleTexte.cx;
}

int TDrawCheckbox::Hauteur() { return TailleSelonPoliceParDefaut(MettreAEchelle(11)); }

void TDrawCheckbox::DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) {
  TGraphicsGDIPlus g = CreerGraphicsGDIPlus(*Canvas());
  DessinerCaseACocherGDIPlus(g, *Canvas(), R, AEtat);
}

// FixerCoche only stores the value of a check box, so the repaint is asked of ClicPuisRelacher.
void TDrawCheckbox::Click() {
  if (!FEnabled || !FAppuye) return;
  FixerCoche(!FCoche);
  ClicPuisRelacher(true);
}

int TDrawRadioButton::Hauteur() { return TailleSelonPoliceParDefaut(MettreAEchelle(13)); }

void TDrawRadioButton::DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) {
  TGraphicsGDIPlus g = CreerGraphicsGDIPlus(*Canvas());
  DessinerBoutonRadioGDIPlus(g, *Canvas(), R, AEtat);
}

// With a handler set, the button does not redraw itself and leaves that to the handler. The event
// is raised on every call, even when the value stays the same.
void TDrawRadioButton::FixerCoche(bool B) {
  FCoche = B;
  if (OnChange)
    OnChange(this);
  else
    Dessiner();
}

// Applying the current value again raises OnChange, or redraws, with the new group already in
// place.
void TDrawRadioButton::FixerGroupe(int AGroupe) {
  FGroupe = AGroupe;
  FixerCoche(FCoche);
}

void TDrawRadioButton::Click() {
  if (!FEnabled || !FAppuye) return;
  FixerCoche(true);  // a radio button never unchecks itself
  ClicPuisRelacher(true);
}

// ---- toggle switch ----

void TDrawToggleSwitch::FixerLibelles(const std::string& AInactif, const std::string& AActif) {
  FLibelleInactif = AInactif;
  FLibelleActif = AActif;
  MettreAJourMetriques();
}

// Both captions are measured in normal and in bold, since the side in force is written in bold and
// changes with each toggle. The canvas style is put back at the end.
void TDrawToggleSwitch::MettreAJourMetriques() {
  TCanvas* c = Canvas();
  if (!c) return;
  const TFontStyles style = c->Font.Style;
  c->Font.Style = style & static_cast<TFontStyles>(~fsBold);
  FTailleInactifNormal = c->TextExtent(FLibelleInactif);
  FTailleActifNormal = c->TextExtent(FLibelleActif);
  c->Font.Style = style | fsBold;
  FTailleInactifGras = c->TextExtent(FLibelleInactif);
  FTailleActifGras = c->TextExtent(FLibelleActif);
  c->Font.Style = style;
}

int TDrawToggleSwitch::Hauteur() { return TailleSelonPoliceParDefaut(MettreAEchelle(14)); }

// Counts two heights for the track, then each caption in its current weight plus half a height.
// With a height of 14, the switch on, a normal left caption of 20 and a bold right one of 30: 28 +
// 27 + 37 = 92.
int TDrawToggleSwitch::LargeurNaturelle() {
  PreparerCanvas();
  MettreAJourMetriques();
  const int h = Hauteur();
  int w = 2 * h;
  if (!FLibelleInactif.empty()) w += (FActif ? FTailleInactifNormal.cx : FTailleInactifGras.cx) + h / 2;
  if (!FLibelleActif.empty()) w += (FActif ? FTailleActifGras.cx : FTailleActifNormal.cx) + h / 2;
  return w;
}

void TDrawToggleSwitch::DessinerContenu() {
  const TPoint p = Position();
  const int wc = Largeur();
  const int h = Hauteur();
  // When captions are skipped, their rectangles keep the values of the last paint that wrote them,
  // so hints still find them.
  const bool libelles = !(FEtat & EtatSurvol) || FCouleurs.FBackgroundColor != clNone;
  int x = p.X;
  TypeEtatCaseACocher etat;
  etat.Coche = FActif;
  etat.Actif = FEnabled;
  etat.Survol = (FEtat & EtatSurvol) != 0;
  if (!FLibelleInactif.empty()) {
    PreparerCanvas();
    MettreAJourMetriques();
    TCanvas& c = *Canvas();
    c.Brush.Style = TBrushStyle::bsClear;
    int place, m;
    if (!FLibelleActif.empty()) {
      // The offset and the width use the measured sizes and not FActif, so the track does not move
      // when the switch is toggled. With widths of 24 in bold and 20 in normal and a height of 14,
      // the text starts at 4 and the track at 4 + 24 + 4 = 32.
      x = p.X + (FTailleInactifGras.cx - FTailleInactifNormal.cx);
      place = p.X + wc - x;
      m = FTailleInactifGras.cx;
    } else {
      place = wc;
      m = FTailleInactifNormal.cx;
    }
    // The caption gets no more than the room left in the control.
    const int l = std::min(place, m);
    if (libelles) {
      FRectLibelleInactif = Rect(x, p.Y, x + l, p.Y + h);
      DessinerTexteAligneRect(c, FRectLibelleInactif, FLibelleInactif, atGauche, FActif ? 0 : fsBold,
                              odtLigneUnique | odtSansEllipse);
    }
    x += m + h / 3;
  } else if (libelles) {
    // A missing caption gets a rectangle of zero width, so that no earlier one remains for
    // HintAuPoint.
    FRectLibelleInactif = Rect(x, p.Y, x, p.Y);
  }
  const TRect piste = Rect(x, p.Y, x + 2 * h, p.Y + h);
  // A track that does not fit whole is not drawn, and the caption after it is skipped too.
  if (piste.Right > p.X + wc) return;
  {
    // The block destroys the GDI+ object before the second caption is written on the same canvas.
    TGraphicsGDIPlus g = CreerGraphicsGDIPlus(*Canvas());
    DessinerInterrupteurGDIPlus(g, *Canvas(), piste, etat, MettreAEchelle(1));
  }
  if (!FLibelleActif.empty() && libelles) {
    FRectLibelleActif = Rect(piste.Right + h / 3, p.Y, p.X + wc, p.Y + h);
    if (FRectLibelleActif.Width() > 0) {
      PreparerCanvas();
      TCanvas& c = *Canvas();
      c.Font.Color = CouleurTexte(FEnabled);
      c.Brush.Style = TBrushStyle::bsClear;
      DessinerTexteAligneRect(c, FRectLibelleActif, FLibelleActif, atGauche, FActif ? fsBold : 0,
                              odtLigneUnique | odtSansEllipse);
    }
  } else if (libelles) {
    FRectLibelleActif = Rect(piste.Right, p.Y, piste.Right, p.Y);
  }
}

// The control's own hint wins. Otherwise the caption under the point is offered, and
// HintSelonTaille returns it only when it does not fit its rectangle.
std::string TDrawToggleSwitch::HintAuPoint(int X, int Y) {
  if (!FHint.empty()) return FHint;
  if (FRectLibelleInactif.Contains({X, Y})) return HintSelonTaille({}, FLibelleInactif, FRectLibelleInactif);
  if (FRectLibelleActif.Contains({X, Y})) return HintSelonTaille({}, FLibelleActif, FRectLibelleActif);
  return {};
}

void TDrawToggleSwitch::FixerActif(bool B) {
  FActif = B;
  Dessiner();
}

void TDrawToggleSwitch::Click() {
  if (!FEnabled || !FAppuye) return;
  FixerActif(!FActif);
  ClicPuisRelacher(true);
}
