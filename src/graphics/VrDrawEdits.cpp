/*
 * Paints a combo box face and a single-line edit field directly on a canvas and works out their
 * natural sizes from the height and width of "0". For the combo box, a press followed by Click
 * opens the attached list through Derouler, and the list reports back through two callbacks that
 * clear the open state and repaint. Drawing also records the text rectangle in FRectTexte, which
 * the combo box later uses to build its hint. The edit field turns its value into text according
 * to FGenre each time it paints.
 */
#include "graphics/VrDrawEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/DateFormat.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Nombres.h"

// ---- combo box ----

void TDrawCombobox::InitialiserControle() {
  FItems.clear();
  FLargeurCaracteres = 15;
}

void TDrawCombobox::MettreAJourMetriques() {
  // Bold is set before the base class measures, so the metrics match the bold text drawn later.
  if (TCanvas* c = Canvas()) c->Font.Style = c->Font.Style | fsBold;
  TDrawControl::MettreAJourMetriques();
}

int TDrawCombobox::Hauteur() {
  PreparerCanvas();
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  return h + 2 * TailleSelonPoliceParDefaut(MettreAEchelle(2));
}

// The added height reserves room for the arrow button. With a height of 20, a "0" 7 wide and 15
// characters, the result is 20 + 105 = 125.
int TDrawCombobox::LargeurNaturelle() {
  const int h = Hauteur();
  const int l0 = Canvas() ? Canvas()->TextWidth("0") : FTailleZero.cx;
  return h + l0 * std::max(2, FLargeurCaracteres);
}

std::string TDrawCombobox::TexteSelection() const {
  if (FElementChoisi < 0 || FElementChoisi >= static_cast<int>(FItems.size())) return {};
  return FItems[FElementChoisi];
}

void TDrawCombobox::DessinerContenu() {
  MettreAJourMetriques();
  TCanvas& c = *Canvas();
  const TRect r = Bornes();
  const bool chaud = (FEtat & EtatSurvol) || FDeroulee;
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::psSolid;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(false);
  c.Pen.Color = chaud ? CouleurBordureFocus() : CouleurBordureSaisie();
  c.Rectangle(r);
  c.Brush.Style = TBrushStyle::bsClear;
  const int hz = c.TextHeight("0");
  TRect t = r;
  // The vertical slack is also used as the side inset: height 24 and text height 16 give 4 on all
  // four sides.
  const int retrait = (r.Height() - hz) / 2;
  t.Inflate(-retrait, -retrait);
  FRectTexte = t;
  if (FElementChoisi >= 0 && FElementChoisi < static_cast<int>(FItems.size())) {
    c.Font.Color = CouleurTexteParDefaut(FEnabled);
    if (OnDrawItem)
      OnDrawItem(this, false, c, FElementChoisi, t);
    else
      DessinerTexteAligneRect(c, t, TexteSelection(), atGauche, fsBold, odtLigneUnique | odtSansEllipse);
  }
  TRect b = t;
  // Makes the button as wide as it is high. For a 120 by 24 box at the origin with inset 4, t runs
  // from 4 to 116 and b from 100 to 116, which is 16 by 16. It is painted after the text, so it
  // covers a long item's end.
  b.Left = t.Left + r.Width() - r.Height();
  const int a = r.Height() / 3;
  const int ax = b.Left + (b.Width() - a) / 2 - c.Pen.Width;
  const int ay = b.Top + (b.Height() - a) / 2 + c.Pen.Width;
  c.Brush.Style = TBrushStyle::bsSolid;
  if (chaud) {
    c.Brush.Color = CouleursNeutres[0];
    c.FillRect(Rect(b.Left, b.Top, b.Right, b.Top + b.Height() / 2));
    c.Brush.Color = CouleursNeutres[3];
    c.FillRect(Rect(b.Left, b.Top + b.Height() / 2, b.Right, b.Bottom));
    c.Brush.Color = CouleursNeutres[7];
    c.FrameRect(b);
  } else {
    c.Brush.Color = CouleurFondSaisie(false);
    c.FillRect(b);
  }
  // HintAuPoint must compare the text with the space before the arrow, not with the full inner
  // width.
  FRectTexte.Right = ax;
  DessinerFleche(c, ax, ay, a, dfBas, CouleursNeutres[8], CouleursNeutres[8]);
}

void TDrawCombobox::Derouler() {
  if (!FListe) return;
  PreparerCanvas();
  FDeroulee = true;
  // Both callbacks capture this, so the control must outlive any call the list makes through them.
  FListe->SetOnSelection([this] { SurSelection(); });
  FListe->SetOnFermeture([this] { SurFermeture(); });
  FListe->SetRectProprietaire(Bornes());
  // The handler is set again at each opening, so one left from an earlier opening does not survive
  // once OnDrawItem is removed.
  if (OnDrawItem)
    FListe->SetOnDrawItem([this](void* S, int N, const TRect& R, uint32_t E) { DessinerElementListe(S, N, R, E); });
  else
    FListe->SetOnDrawItem(nullptr);
  if (Canvas()) FListe->GetFont().Height = Canvas()->Font.Height;
  TPoint p = Position();
  if (OnPlacerListe) OnPlacerListe(this, p);
  FListe->DropDown(p, FItems, Largeur(), Hauteur(), FElementChoisi);
}

// OnChange runs before the repaint and without comparing the old index, so choosing the same item
// again still notifies.
void TDrawCombobox::SurSelection() {
  FDeroulee = false;
  FElementChoisi = FListe->GetElementChoisi();
  if (OnChange) OnChange(this, FElementChoisi);
  Dessiner();
}

void TDrawCombobox::SurFermeture() {
  FDeroulee = false;
  FAppuye = false;
  DessinerEtat(false, FTailleZero);
}

void TDrawCombobox::DessinerElementListe(void*, int N, const TRect& ARect, uint32_t) {
  if (OnDrawItem) OnDrawItem(this, true, FListe->GetCanvas(), N, ARect);
}

void TDrawCombobox::MouseDown(TShiftState AShift, int X, int Y) {
  TDrawControl::MouseDown(AShift, X, Y);
  if (FListe && FListe->DroppedDown()) {
    FListe->Hide();
    FAppuye = false;  // the release must not drop it again
  }
}

std::string TDrawCombobox::HintAuPoint(int, int) {
  const std::string h = HintSelonTaille({}, TexteSelection(), FRectTexte);
  if (h.empty()) return FHint;
  if (FHint.empty()) return h;
  return FHint + "\r\n" + h;
}

// A press that has just closed the list leaves FAppuye false, so this click does not reopen it;
// MouseUp still runs.
void TDrawCombobox::Click() {
  if (!FEnabled) return;
  if (FAppuye) Derouler();
  MouseUp(ssLeft, FPointAppui.X, FPointAppui.Y);
}

// ---- edit field ----

void TDrawEdit::InitialiserControle() {
  FMargeBase = 2;
  FGenre = 0;
  FTexte.clear();
  FAlignement = taLeftJustify;
}

int TDrawEdit::MargeH() const { return std::max(2, ScaleDPI(FMargeBase)); }
int TDrawEdit::MargeV() const { return std::max(1, ScaleDPI(FMargeBase)); }

// Kind 2 drops the fraction toward zero, so -3.9 gives "-3"; V must fit in a long long. Other
// kinds use FDecimales, with negatives counted as 0, then the regional separator: 12.5 with two
// decimals becomes "12,50" where that is a comma.
std::string TDrawEdit::FormaterNombre(double V) const {
  char tampon[64];
  if (FGenre == 2) {
    std::snprintf(tampon, sizeof tampon, "%lld", static_cast<long long>(std::trunc(V)));
    return tampon;
  }
  std::string s = ReelEnTexte(V, 'f', std::max(0, FDecimales));
  const char sep = ParametresRegionaux().DecimalSeparator;
  for (char& ch : s)
    if (ch == '.') ch = sep;
  return s;
}

std::string TDrawEdit::TexteAffiche() const {
  switch (FGenre) {
    case 1:
    case 2:
      return FormaterNombre(FValeur);
    case 3:
      // FTexte serves as a suffix here: "12,50" and "kg" give "12,50 kg".
      return FormaterNombre(FValeur) + " " + FTexte;
    case 4:
      return FormaterHeure(FValeur, 0);
    case 5:
      return DureeEnChaine(FValeur, 0);
    case 6:
      // Zero or a negative value means no date and shows as blank.
      return FValeur > 0 ? FormatDateTime(FormatAffichageDateRegional(), FValeur) : std::string();
    default:
      return FTexte;
  }
}

int TDrawEdit::Hauteur() {
  PreparerCanvas();
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  return h + 2 * MargeV();
}

int TDrawEdit::LargeurNaturelle() {
  PreparerCanvas();
  const int l0 = Canvas() ? Canvas()->TextWidth("0") : FTailleZero.cx;
  int l = l0 * std::max(FLargeurCaracteres, 2) + 2 * MargeH();
  // Hauteur() less both margins is the text height, so the glyph gets a square of that side plus
  // half a margin as a gap.
  if (FGlyphe.Initialized()) l += Hauteur() - 2 * MargeV() + MargeH() / 2;
  return l;
}

void TDrawEdit::DessinerContenu() {
  TCanvas& c = *Canvas();
  TRect r = Bornes();
  c.Pen.Color = (FEtat & EtatSurvol) ? CouleurBordureFocus() : CouleurBordureSaisie();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(false);
  c.Rectangle(r);
  r.Inflate(-MargeH(), -MargeV());
  const std::string s = TexteAffiche();
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = CouleurTexteParDefaut(FEnabled);
  // The glyph goes first because its left edge decides where the text area ends.
  if (FGlyphe.Initialized()) {
    TRect g = r;
    g.Top += MargeV() - 1;
    g.Bottom -= 1;
    const TRect rg = DessinerSarpFont(c, g, FGlyphe, taRightJustify, taVerticalCenter, clNone);
    r.Right = rg.Left - MargeH() / 2;
  }
  c.Font.Style = c.Font.Style | fsBold;
  FRectTexte = DessinerTexteDansRect(c, r, s, FAlignement, odtLigneUnique | odtSansEllipse);
}
