/*
 * Draws smoothed lines, shapes and small controls on a canvas. The basic functions turn rectangles
 * and points into a path, take colours and widths from the canvas pen and brush, and fill or trace
 * the path while a TModeLisse object holds the smooth mode. The check box, radio button, switch,
 * label and DessinerForme are built on these. The TGraphicsGDIPlus argument is just passed along;
 * the drawing itself goes through the canvas. Several functions change the pen or brush, so what
 * each one puts back matters to its callers.
 */
#include "graphics/VrGdiPlus.h"

#include <cmath>
#include <numbers>

#include "graphics/VrDPI.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Utf16.h"

namespace {
// In the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Arrondi(double v) { return static_cast<int>(std::nearbyint(v)); }
// Zero stands for fully opaque, so callers pass 0 when they want no transparency, and a fully
// transparent fill cannot be asked for.
uint8_t AlphaEffectif(uint8_t AAlpha) { return AAlpha == 0 ? 255 : AAlpha; }
bool PinceauClair(const TCanvas& C) { return C.Brush.Style == TBrushStyle::bsClear; }
bool StyloClair(const TCanvas& C) { return C.Pen.Style == TPenStyle::psClear; }

// Two half circles as wide as the height, the left one drawn from top to bottom and the right one
// from bottom to top, so the path runs round in one direction. When width and height are equal,
// the halves form a circle.
TChemin CheminCapsule(const TRectF& s) {
  const double d = s.Height;
  TChemin ch;
  ch.Arc({s.X, s.Y, d, d}, -90, -180);
  ch.Arc({s.X + s.Width - d, s.Y, d, d}, 90, -180);
  ch.Fermer();
  return ch;
}

TChemin CheminPoints(std::span<const TPoint> APoints, bool AFermer) {
  TChemin ch;
  for (size_t i = 0; i < APoints.size(); ++i) {
    if (i == 0)
      ch.Debut(APoints[i].X, APoints[i].Y);
    else
      ch.Ligne(APoints[i].X, APoints[i].Y);
  }
  // An empty list gives an empty path, with nothing to close.
  if (AFermer && !APoints.empty()) ch.Fermer();
  return ch;
}

TChemin CheminEllipse(const TRectF& r) {
  TChemin ch;
  ch.Ellipse(r);
  return ch;
}
}  // namespace

// The current modes are read in the initialiser list, before the body changes them, and the
// destructor puts them back. Objects can therefore be nested, and an early return restores the
// canvas too.
TModeLisse::TModeLisse(TCanvas& ACanvas, bool ADemiPixel)
    : FCanvas(ACanvas), FLisse(ACanvas.ModeLisse()), FDemiPixel(ACanvas.DemiPixel()) {
  ACanvas.SetModeLisse(true);
  ACanvas.SetDemiPixel(ADemiPixel);
}

TModeLisse::~TModeLisse() {
  FCanvas.SetModeLisse(FLisse);
  FCanvas.SetDemiPixel(FDemiPixel);
}

TGraphicsGDIPlus CreerGraphicsGDIPlus(TCanvas& ACanvas) { return TGraphicsGDIPlus(ACanvas); }

// A stroke is centred on its path, so the rectangle shrinks by half the pen width, rounded up, to
// keep the stroke inside: a 20-pixel square with a pen of 3 moves in by 2 and leaves 16.
TRectF RectTraitGDIPlus(const TCanvas& ACanvas, const TRect& ARect) {
  const int i = (std::max(0, ACanvas.Pen.Width) + 1) / 2;
  return {double(ARect.Left + i), double(ARect.Top + i), double(ARect.Width() - 2 * i), double(ARect.Height() - 2 * i)};
}

TRectF RectVersGPRect(const TRect& ARect) {
  return {double(ARect.Left), double(ARect.Top), double(ARect.Width()), double(ARect.Height())};
}

// The colour goes through CouleurSysteme before it is split. Alpha takes the top byte, followed by
// red, green and blue; an alpha of 0 becomes 0xFF.
uint32_t CouleurVersARGB(TColor AColor, uint8_t AAlpha) {
  const TColor c = CouleurSysteme(AColor);
  return (uint32_t(AlphaEffectif(AAlpha)) << 24) | (uint32_t(RougeDe(c)) << 16) | (uint32_t(VertDe(c)) << 8) | BleuDe(c);
}

// Only the four dashed styles are kept. A psClear pen also comes out solid, so a caller that must
// draw no outline has to test StyloClair first.
TTraitLisse CreerStyloGDIPlus(const TPen& APen) {
  TTraitLisse t;
  t.Color = APen.Color;
  t.Width = APen.Width;
  switch (APen.Style) {
    case TPenStyle::psDash:
    case TPenStyle::psDot:
    case TPenStyle::psDashDot:
    case TPenStyle::psDashDotDot: t.Style = APen.Style; break;
    default: t.Style = TPenStyle::psSolid; break;
  }
  return t;
}

// The hatch takes the pen colour and stays opaque whatever AAlpha is, so callers set the pen even
// when they draw no outline.
TRemplissageLisse CreerPinceauGDIPlus(const TCanvas& ACanvas, int AHachure, uint8_t AAlpha) {
  TRemplissageLisse r;
  r.Color = ACanvas.Brush.Color;
  r.Alpha = AlphaEffectif(AAlpha);
  r.Hachure = AHachure;
  r.CouleurHachure = ACanvas.Pen.Color;
  r.AlphaHachure = 255;
  return r;
}

std::vector<TPointF> PointsVersGPPoints(std::span<const TPoint> APoints) {
  std::vector<TPointF> r;
  for (const auto& p : APoints) r.push_back({double(p.X), double(p.Y)});
  return r;
}

void PolylineGDIPlus(TGraphicsGDIPlus&, TCanvas& C, std::span<const TPoint> APoints) {
  TModeLisse m(C);
  C.TracerChemin(CheminPoints(APoints, false), CreerStyloGDIPlus(C.Pen));
}

// With a clear brush nothing is drawn, as in the other fills here. The outline is a separate call
// to PolylineGDIPlus.
void PolygoneGDIPlus(TGraphicsGDIPlus&, TCanvas& C, std::span<const TPoint> APoints, uint8_t AAlpha, int AHachure) {
  if (PinceauClair(C)) return;
  TModeLisse m(C);
  C.RemplirChemin(CheminPoints(APoints, true), CreerPinceauGDIPlus(C, AHachure, AAlpha));
}

void SecteurPleinGDIPlus(TGraphicsGDIPlus&, TCanvas& C, const TRect& ARect, double ADebut, double ABalayage,
                         uint8_t AAlpha, int AHachure) {
  if (PinceauClair(C)) return;
  TModeLisse m(C);
  const TRectF r = RectVersGPRect(ARect);
  TChemin ch;
  // Starting at the centre makes the arc and the closing line into a slice. Fills use the whole
  // rectangle, whereas outlines use the one reduced for the pen.
  ch.Debut(r.X + r.Width / 2, r.Y + r.Height / 2);
  ch.Arc(r, ADebut, ABalayage);
  ch.Fermer();
  C.RemplirChemin(ch, CreerPinceauGDIPlus(C, AHachure, AAlpha));
}

void ArcGDIPlus(TGraphicsGDIPlus&, TCanvas& C, const TRect& ARect, double ADebut, double ABalayage) {
  TModeLisse m(C);
  TChemin ch;
  ch.Arc(RectTraitGDIPlus(C, ARect), ADebut, ABalayage);
  C.TracerChemin(ch, CreerStyloGDIPlus(C.Pen));
}

// Same slice as the filled version, but traced, with both radii and on the reduced rectangle.
// ArcGDIPlus traces the curve alone.
void SecteurGDIPlus(TGraphicsGDIPlus&, TCanvas& C, const TRect& ARect, double ADebut, double ABalayage) {
  TModeLisse m(C);
  const TRectF r = RectTraitGDIPlus(C, ARect);
  TChemin ch;
  ch.Debut(r.X + r.Width / 2, r.Y + r.Height / 2);
  ch.Arc(r, ADebut, ABalayage);
  ch.Fermer();
  C.TracerChemin(ch, CreerStyloGDIPlus(C.Pen));
}

void EllipsePleineGDIPlus(TGraphicsGDIPlus&, TCanvas& C, const TRect& ARect, uint8_t AAlpha, int AHachure) {
  if (PinceauClair(C)) return;
  TModeLisse m(C);
  C.RemplirChemin(CheminEllipse(RectVersGPRect(ARect)), CreerPinceauGDIPlus(C, AHachure, AAlpha));
}

void EllipseGDIPlus(TGraphicsGDIPlus&, TCanvas& C, const TRect& ARect) {
  TModeLisse m(C);
  C.TracerChemin(CheminEllipse(RectTraitGDIPlus(C, ARect)), CreerStyloGDIPlus(C.Pen));
}

void LigneGDIPlus(TGraphicsGDIPlus&, TCanvas& C, TPoint AP1, TPoint AP2) {
  TModeLisse m(C, false);
  const TPoint p[2] = {AP1, AP2};
  C.TracerChemin(CheminPoints(p, false), CreerStyloGDIPlus(C.Pen));
}

// The fill comes first so that the border lies on top of it. Either part is skipped if its brush
// or pen is clear.
void RectangleGDIPlus(TGraphicsGDIPlus&, TCanvas& C, const TRect& ARect, uint8_t AAlpha, int AHachure) {
  TModeLisse m(C, false);
  if (!PinceauClair(C)) {
    // Pixel centres on integers: the fill of the whole rectangle starts half a pixel up-left.
    TChemin ch;
    ch.Rectangle({ARect.Left - 0.5, ARect.Top - 0.5, double(ARect.Width()), double(ARect.Height())});
    C.RemplirChemin(ch, CreerPinceauGDIPlus(C, AHachure, AAlpha));
  }
  if (!StyloClair(C)) {
    TChemin ch;
    const TRectF s = RectTraitGDIPlus(C, ARect);
    // Same half-pixel shift as the fill: a 10-pixel square at 0 with a pen of 1 gives a path from
    // 0.5 to 8.5.
    ch.Rectangle({s.X - 0.5, s.Y - 0.5, s.Width, s.Height});
    C.TracerChemin(ch, CreerStyloGDIPlus(C.Pen));
  }
}

// Fill and outline share one path, reduced by the pen width even when the pen is clear, so a fill
// without a border covers the same area as one with it.
void CapsuleGDIPlus(TCanvas& C, const TRect& ARect, uint8_t AAlpha) {
  const bool remplir = !PinceauClair(C), tracer = !StyloClair(C);
  if (!remplir && !tracer) return;
  TModeLisse m(C);
  const TChemin ch = CheminCapsule(RectTraitGDIPlus(C, ARect));
  if (remplir) {
    TRemplissageLisse r;
    r.Color = C.Brush.Color;
    r.Alpha = AlphaEffectif(AAlpha);
    C.RemplirChemin(ch, r);
  }
  if (tracer) C.TracerChemin(ch, CreerStyloGDIPlus(C.Pen));
}

// The scaled value is the side of the box holding each corner arc, so the corner's real radius is
// half of it: 10 gives corners of 5 when unscaled. The right and bottom arcs stop one pixel short
// so that the one-pixel outline falls inside the rectangle.
void RectArrondiGDIPlus(TCanvas& C, const TRect& ARect, uint8_t AAlpha, int ARayon) {
  const double r = ScaleDPI(ARayon);
  TModeLisse m(C);
  auto chemin = [r](const TRect& R) {
    TChemin ch;
    ch.Arc({double(R.Left), double(R.Top), r, r}, 180, 90);
    ch.Arc({R.Right - r - 1, double(R.Top), r, r}, 270, 90);
    ch.Arc({R.Right - r - 1, R.Bottom - r - 1, r, r}, 0, 90);
    ch.Arc({double(R.Left), R.Bottom - r - 1, r, r}, 90, 90);
    ch.Fermer();
    return ch;
  };
  if (!PinceauClair(C)) {
    TRemplissageLisse f;
    f.Color = C.Brush.Color;
    f.Alpha = AlphaEffectif(AAlpha);
    C.RemplirChemin(chemin(ARect), f);
  }
  if (StyloClair(C)) return;
  TTraitLisse t = CreerStyloGDIPlus(C.Pen);
  t.Width = 1;
  TRect R = ARect;
  C.TracerChemin(chemin(R), t);
  // Each step moves the sides, traces, then moves top and bottom and traces again. A pen of 3
  // therefore draws five outlines: the first one and two for each of the two steps.
  for (int i = 1; i < C.Pen.Width; ++i) {
    // A thick border grows inwards as one-pixel rings.
    R.Left += 1;
    R.Right -= 1;
    C.TracerChemin(chemin(R), t);
    R.Top += 1;
    R.Bottom -= 1;
    C.TracerChemin(chemin(R), t);
  }
}

// A disabled box ignores pointer states. For an enabled one, the first match sets the border:
// pressed, hovered, dark, then the ordinary grey, so a box both pressed and hovered has a black
// border.
void CouleursCaseACocher(const TypeEtatCaseACocher& AEtat, TColor& ABordure, TColor& AMarque, TColor& AFond) {
  if (!AEtat.Actif) {
    ABordure = CouleursNeutres[5];
    AFond = CouleursNeutres[2];
    AMarque = AEtat.Partiel ? CouleursNeutres[5] : CouleursNeutres[7];
    return;
  }
  AFond = clWhite;
  AMarque = AEtat.Partiel ? 0x00999999 : clBlack;
  // Without its box the mark stands on the background under it: the theme's text colour.
  if (AEtat.SansCadre && !AEtat.Partiel) AMarque = CouleurTexteParDefaut(true);
  if (AEtat.Enfonce)
    ABordure = clBlack;
  else if (AEtat.Survol)
    ABordure = 0x00E47501;
  else if (AEtat.BordureFoncee)
    ABordure = CouleursNeutres[7];
  else
    ABordure = 0x00B0B0B0;
}

void DessinerCaseACocherGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, const TypeEtatCaseACocher& AEtat) {
  TColor bordure, marque, fond;
  CouleursCaseACocher(AEtat, bordure, marque, fond);
  const TColor stylo = C.Pen.Color, pinceau = C.Brush.Color;
  C.Pen.Color = bordure;
  C.Brush.Color = fond;
  TRect boite = ARect;
  // The box is a square as high as the rectangle, at its left; any further width is left
  // untouched.
  boite.SetWidth(boite.Height());
  if (!AEtat.SansCadre) C.Rectangle(boite);
  const int cote = boite.Width();
  // Mark thickness and inset grow with the box but never fall below 2: a side of 20 gives 2 and 4.
  const int m = std::max(2, Arrondi(cote * 0.1));
  const int k = std::max(2, Arrondi(cote * 0.19));
  if (AEtat.Partiel) {
    TRect r = boite;
    r.Inflate(-m, -m);
    r.Right -= 1;
    r.Bottom -= 1;
    // The pen is made clear so that RectangleGDIPlus draws no outline. Its colour still counts,
    // because the hatch is drawn with it, here the border colour.
    const TPenStyle style = C.Pen.Style;
    C.Pen.Style = TPenStyle::psClear;
    RectangleGDIPlus(G, C, r, 0, 21);
    C.Pen.Style = style == TPenStyle::psClear ? TPenStyle::psSolid : style;
  } else if (AEtat.Coche) {
    // The tick goes down and then up to the right. For a 20-pixel box at the origin the points are
    // (4,10), (8,15) and (16,4).
    const TPoint p[3] = {{boite.Left + k, boite.Bottom - cote / 2},
                         {boite.Left + static_cast<int>(std::trunc(2.0 * cote / 5)), boite.Bottom - k - 1},
                         {boite.Right - k, boite.Top + k}};
    TModeLisse mode(C);
    TTraitLisse t;
    t.Color = marque;
    t.Width = m;
    C.TracerChemin(CheminPoints(p, false), t);
  }
  C.Pen.Color = stylo;
  C.Brush.Color = pinceau;
}

void DessinerBoutonRadioGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, const TypeEtatCaseACocher& AEtat) {
  TypeEtatCaseACocher e = AEtat;
  // Radio buttons and switches ask for the dark border; pressed and hovered states still come
  // before it.
  e.BordureFoncee = true;
  TColor bordure, marque, fond;
  CouleursCaseACocher(e, bordure, marque, fond);
  // The ring is a tenth of the width, so 16 gives 2. A width of 5 or less rounds to 0, and the
  // outline is then skipped below. The pen keeps this width and colour on return.
  C.Pen.Width = Arrondi(ARect.Width() * 0.1);
  C.Pen.Color = bordure;
  TModeLisse mode(C);
  TRemplissageLisse f;
  f.Color = fond;
  C.RemplirChemin(CheminEllipse(RectVersGPRect(ARect)), f);
  const TRectF s = RectTraitGDIPlus(C, ARect);
  if (C.Pen.Width > 0) C.TracerChemin(CheminEllipse(s), CreerStyloGDIPlus(C.Pen));
  if (e.Coche) {
    // With a width of 16, the ring's path starts at 1 and is 14 wide, the inset is 3, and the dot
    // is 8 across.
    const int k = std::max(2, Arrondi(ARect.Width() * 0.19));
    f.Color = marque;
    C.RemplirChemin(CheminEllipse({s.X + k, s.Y + k, s.Width - 2 * k, s.Height - 2 * k}), f);
  }
}

// The track is reduced by the canvas pen's width on entry, while its outline uses ALargeurContour.
// Neither pen nor brush is changed.
void DessinerInterrupteurGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, const TypeEtatCaseACocher& AEtat,
                                 int ALargeurContour) {
  TypeEtatCaseACocher e = AEtat;
  e.BordureFoncee = true;
  TColor bordure, marque, fond;
  CouleursCaseACocher(e, bordure, marque, fond);
  TModeLisse mode(C);
  const TRectF s = RectTraitGDIPlus(C, ARect);
  const TChemin piste = CheminCapsule(s);
  TRemplissageLisse f;
  f.Color = fond;
  C.RemplirChemin(piste, f);
  TTraitLisse t;
  t.Color = bordure;
  t.Width = ScaleDPI(ALargeurContour);
  C.TracerChemin(piste, t);
  const int d = static_cast<int>(s.Height);
  // The knob is two thirds of the track's height with equal margins: a height of 18 gives a knob
  // of 12 placed 3 from the left end when off and 3 from the right end when on.
  const int k = static_cast<int>(std::trunc(2.0 * d / 3));
  const double y = s.Y + (d - k) / 2;
  const double x = e.Coche ? (s.X + s.Width - d) + (d - k) / 2 : s.X + (d - k) / 2;
  f.Color = marque;
  C.RemplirChemin(CheminEllipse({x, y, double(k), double(k)}), f);
}

// Draws a label with one pointed end and one round end. With ACote 0 the point is on the left and
// the label extends right from the anchor; with 1 it is on the right and the label ends at the
// anchor. A limit of 0 or less leaves the width free. The rectangle returned is the one reduced
// for the pen.
TRect DessinerOngletTexte(TGraphicsGDIPlus& G, TCanvas& C, TPoint AAncre, int ALargeurMax, const std::string& ATexte,
                          int ACote, TColor ACouleurFond, TColor ACouleurContour) {
  const TSize e = C.TextExtent(ATexte);
  // An odd height gives the anchor its own middle row: a text 16 high gives 19, with 9 rows above
  // and 9 below. Twice d is added to the text width to leave room for the two shaped ends.
  const int h = RendreImpair(static_cast<int>(std::trunc(e.cy * 1.2)), true);
  const int d = h - 1;
  int w = e.cx + 2 * d;
  if (ALargeurMax > 0) w = std::min(w, ALargeurMax);
  const int gauche = ACote == 1 ? AAncre.X - w : AAncre.X;
  const TRect etiquette = RectTaille(gauche, AAncre.Y - h / 2, w, h);
  const TRectF s = RectTraitGDIPlus(C, etiquette);
  const double y1 = s.Y + d / 2, y2 = s.Y + s.Height;
  TChemin ch;
  if (ACote == 0) {
    ch.Debut(s.X + d / 2, s.Y - 1);
    ch.Ligne(s.X, y1);
    ch.Ligne(s.X + d / 2, y2);
    ch.Arc({s.X + s.Width - d, s.Y - 1, double(d), double(d)}, 90, -180);
  } else {
    ch.Arc({s.X, s.Y - 1, double(d), double(d)}, -90, -180);
    ch.Ligne(s.X + s.Width, y1);
  }
  ch.Fermer();
  {
    // The block ends the smooth mode before the text is drawn.
    TModeLisse mode(C);
    TRemplissageLisse f;
    f.Color = ACouleurFond;
    C.RemplirChemin(ch, f);
    TTraitLisse t;
    t.Color = ACouleurContour;
    C.TracerChemin(ch, t);
  }
  const TRect r = Rect(int(s.X), int(s.Y), int(s.X + s.Width), int(s.Y + s.Height));
  TRect texte = r;
  texte.Offset(0, -1);
  const TColor pinceau = C.Brush.Color;
  C.Brush.Style = TBrushStyle::bsClear;
  DessinerTexteDansRect(C, texte, ATexte, taCenter, odtLigneUnique);
  C.Brush.Color = pinceau;
  return r;
}

// Paints in layers: the capsule's fill without a border, the picture, the text, then the border
// alone so that nothing covers it. A picture side of 2 draws nothing at all.
void DessinerImageEtTexte(TCanvas& C, const TRect& ARect, const std::string& ATexte, const TImage* AImage, int ACoteImage) {
  if (ACoteImage == 2) return;
  const TPenStyle stylePen = C.Pen.Style;
  const TBrushStyle styleBrush = C.Brush.Style;
  C.Pen.Style = TPenStyle::psClear;
  CapsuleGDIPlus(C, ARect, 0);
  C.Pen.Style = stylePen;
  TRect texte = ARect;
  // Half the height is kept free at each end, where the capsule is rounded.
  texte.Left += ARect.Height() / 2;
  texte.Right -= ARect.Height() / 2;
  C.Brush.Style = TBrushStyle::bsClear;
  if (AImage && !AImage->Empty()) {
    TRect zone = texte;
    zone.Top += ScaleDPI(2);
    zone.Bottom -= ScaleDPI(2);
    TRect place;
    // If no room is left for the picture, this fails and the text keeps the whole width.
    if (CalculerRectImage(zone, AImage, ACoteImage == 0 ? 0 : 1, 2, place)) {
      if (ACoteImage == 0)
        texte.Left = place.Right + ScaleDPI(3);
      else
        texte.Right = place.Left - ScaleDPI(3);
      DessinerGraphicDansRect(C, place, AImage, 0, 2);
    }
  }
  DessinerTexteDansRect(C, texte, ATexte, taCenter, odtLigneUnique);
  if (stylePen != TPenStyle::psClear) {
    // The brush must be clear for this second pass, or the capsule's fill would hide the picture
    // and the text.
    C.Brush.Style = TBrushStyle::bsClear;
    CapsuleGDIPlus(C, ARect, 0);
  }
  C.Pen.Style = stylePen;
  C.Brush.Style = styleBrush;
}

// The dots are centred as a group. With a width of 40 and a diameter of 6, the gap is 2 and the
// dots start at 9, 17 and 25, leaving 9 on the right.
void DessinerTroisPoints(TCanvas& C, const TRect& ARect, int ADiametre, TColor AColor) {
  const TColor couleur = AColor == clNone ? CouleurTexteParDefaut(true) : AColor;
  const int ecart = std::max(1, ADiametre / 3);
  TRect carre = RectTaille(ARect.Left, ARect.Top + (ARect.Height() - ADiametre) / 2, ADiametre, ADiametre);
  carre.Offset((ARect.Width() - 3 * ADiametre - 2 * ecart) / 2, 0);
  // The whole brush is copied because both its colour and its style change.
  const TBrush pinceau = C.Brush;
  C.Brush.Color = couleur;
  C.Brush.Style = TBrushStyle::bsSolid;
  TGraphicsGDIPlus g(C);
  for (int i = 0; i < 3; ++i) {
    EllipsePleineGDIPlus(g, C, carre, 0, KHachureSolide);
    carre.Offset(ADiametre + ecart, 0);
  }
  C.Brush = pinceau;
}

// The circle's side is made even by rounding down, so 21 gives 20, and it sits at the top left of
// ARect. The cross arms have an odd thickness, at least that of the ring. On return the pen width
// is 1, and pen and brush keep AColor.
void DessinerRondPlus(TGraphicsGDIPlus& G, TCanvas& C, TColor AColor, const TRect& ARect) {
  const int cote = RendrePair(std::min(ARect.Width(), ARect.Height()), false);
  const TRect carre = RectTaille(ARect.Left, ARect.Top, cote, cote);
  const int p = ScaleDPI(1);
  C.Pen.Color = AColor;
  C.Pen.Width = p;
  EllipseGDIPlus(G, C, carre);
  TRect interieur = carre;
  interieur.Inflate(-3 * p, -3 * p);
  const int t = RendreImpair(p, true);
  C.Brush.Color = AColor;
  C.Brush.Style = TBrushStyle::bsSolid;
  const int cy = interieur.Top + (interieur.Height() - t) / 2;
  const int cx = interieur.Left + (interieur.Width() - t) / 2;
  C.FillRect(Rect(interieur.Left, cy, interieur.Right, cy + t));
  C.FillRect(Rect(cx, interieur.Top, cx + t, interieur.Bottom));
  C.Pen.Width = 1;
}

// The radius comes from the width alone, and the centre lies one radius below the top. The first
// point is repeated at the end so that a polyline closes the shape: four sides in a 20-pixel
// square from angle 0 give (20,10), (10,20), (0,10), (10,0), (20,10).
std::vector<TPoint> PointsPolygoneRegulier(const TRect& ARect, int ANombreCotes, double AAngleDepart) {
  std::vector<TPoint> r;
  const int rayon = ARect.Width() / 2;
  for (int i = 0; i < ANombreCotes; ++i) {
    const double a = AAngleDepart + 2 * std::numbers::pi * i / ANombreCotes;
    r.push_back({Arrondi(rayon * std::cos(a)) + ARect.Left + rayon, Arrondi(rayon * std::sin(a)) + ARect.Top + rayon});
  }
  if (!r.empty()) r.push_back(r.front());
  return r;
}

namespace {
// The smooth version draws fill and outline separately, so pSans simply skips the outline. The
// plain version uses the canvas pen, to which DessinerForme gives the fill colour for pSans.
void DessinerPolygoneForme(TCanvas& C, std::span<const TPoint> APoints, TypePerimetre APerimetre, bool ALisse) {
  if (ALisse) {
    TGraphicsGDIPlus g(C);
    PolygoneGDIPlus(g, C, APoints, 0, KHachureSolide);
    if (APerimetre != pSans) PolylineGDIPlus(g, C, APoints);
  } else {
    C.Polygon(APoints);
  }
}
}  // namespace

// Fits the text first, then sizes the shape, centres the text and draws. With AMesureSeule it
// stops before drawing and returns the sizes; the shape may then be larger than ARect, because the
// limit is applied only after that point.
TypeResultatForme DessinerForme(TCanvas& C, TypeCharShape AForme, const TRect& ARect, const TCtrlColors& ACouleurs,
                                const std::string& ATexte, TypePerimetre APerimetre, bool AMesureSeule, bool ALisse) {
  const TFont police = C.Font;
  const TBrush pinceau = C.Brush;
  const TColor stylo = C.Pen.Color;
  // Both exits must call this. The pen width goes back to 1, not to its earlier value.
  auto restaurer = [&] {
    C.Font = police;
    C.Brush = pinceau;
    C.Pen.Color = stylo;
    C.Pen.Width = 1;
  };
  TypeResultatForme res;
  C.Font.Style = police.Style | fsBold;
  res.RectForme = ARect;
  int hauteur = (AForme == csLosange || AForme == csTriangle) ? Arrondi(2.0 * ARect.Height() / 3)
                                                              : Arrondi(3.0 * ARect.Height() / 4);
  C.Font.Height = hauteur;
  std::string texte = ATexte;
  int tw = C.TextWidth(texte);
  const int m = static_cast<int>(std::trunc(2.0 * C.Font.PixelsPerInch / 96));
  const int place = ARect.Width() - 2 * m;
  // Plain and rounded rectangles widen to suit the text, so their font is not reduced. A fixed
  // rectangle always reduces it, other shapes from two characters on: a height of 18 with a text
  // of 40 in 20 pixels gives 9.
  const bool ajuster = AForme == csFixedRect ||
                       (AForme != csRect && AForme != csRoundRect && LongueurUtf16(texte) >= 2);
  if (ajuster && tw > place && tw > 0) {
    hauteur = static_cast<int>(std::trunc(double(hauteur) * place / tw));
    C.Font.Height = hauteur;
    tw = C.TextWidth(texte);
  }
  if (hauteur < 11) C.Font.Name = "Small Fonts";
  // Rounding or the change of font may leave the text too wide, so characters are dropped from the
  // end until it fits or one is left. This also limits the rectangles whose font was not reduced.
  while (LongueurUtf16(texte) >= 2 && C.TextWidth(texte) > ARect.Width() - 2 * m)
    texte = CopieUtf16(texte, 0, LongueurUtf16(texte) - 1);
  TSize encre;
  TPoint decalage;
  // Centring uses the bounds of the visible ink instead of the line box, so the offset found here
  // is subtracted from the position below.
  LimitesEncreTexte(C, texte, encre, decalage);
  tw = encre.cx;
  const int th = encre.cy;
  C.Pen.Width = APerimetre == pEpais ? 2 : 1;
  C.Brush.Color = ACouleurs.FClientColor;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Pen.Color = APerimetre == pSans ? C.Brush.Color : ACouleurs.FBorderColor;
  C.Font.Color = ACouleurs.FFontColor;
  res.CouleurStylo = C.Pen.Color;
  res.CouleurPinceau = C.Brush.Color;
  // At least as wide as high: a text of 30 with a margin of 2 needs 38, so a height of 24 gives a
  // 38-pixel box.
  if (AForme == csRect || AForme == csRoundRect) res.RectForme.SetWidth(std::max(tw + 4 * m, res.RectForme.Height()));
  if (AForme == csCircle) res.RectForme.SetHeight(res.RectForme.Width());
  const TRect& F = res.RectForme;
  // When the widths differ in parity, the odd pixel goes to the left: a text of 7 in 20 leaves 7
  // on the left and 6 on the right. The vertical position follows the same rule.
  int x = F.Left - decalage.X + (F.Width() - tw) / 2 + (EstPair(F.Width()) != EstPair(tw) ? 1 : 0);
  int y = F.Top - decalage.Y + (F.Height() - th) / 2 + (EstPair(F.Height()) != EstPair(th) ? 1 : 0);
  res.RectTexte = Rect(x, y, x + tw, y + th);
  if (AMesureSeule || AForme == csInvalid) {
    restaurer();
    return res;
  }
  res.RectForme.SetWidth(std::min(res.RectForme.Width(), ARect.Width()));
  res.RectForme.SetHeight(std::min(res.RectForme.Height(), ARect.Height()));
  const int demi = C.Pen.Width / 2;
  TRect forme = res.RectForme;
  // A thick outline is centred on its points, so the points move in by half the pen to keep it
  // within the shape.
  auto reduit = [&](TRect r) {
    if (APerimetre == pEpais) r.Inflate(-demi, -demi);
    return r;
  };
  switch (AForme) {
    case csRect:
    case csFixedRect:
    case csRoundRect: {
      if (APerimetre == pEpais) forme.Offset(demi, demi);
      if (AForme == csRoundRect) {
        if (ALisse) {
          RectArrondiGDIPlus(C, forme, 0, 10);
        } else {
          // Small shapes limit the corner to a quarter of the shorter side and drop to a thin pen:
          // unscaled, a height of 24 gives a corner of 6 instead of 10.
          const int quart = std::min(forme.Height(), forme.Width()) / 4;
          const int rayon = std::min(ScaleDPI(10), quart);
          if (quart < ScaleDPI(10)) C.Pen.Width = 1;
          C.RoundRect(forme, rayon, rayon);
        }
      } else {
        C.Rectangle(forme);
      }
      break;
    }
    case csCircle:
      if (ALisse) {
        TGraphicsGDIPlus g(C);
        EllipsePleineGDIPlus(g, C, forme, 0, KHachureSolide);
        if (APerimetre != pSans) EllipseGDIPlus(g, C, forme);
      } else {
        C.Ellipse(forme);
      }
      break;
    case csTriangle: {
      const TRect r = reduit(forme);
      const TPoint p[4] = {{r.Left + forme.Width() / 2, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom},
                           {r.Left + forme.Width() / 2, r.Top}};
      DessinerPolygoneForme(C, p, APerimetre, ALisse);
      // The text is moved down to the base, where a triangle is widest, and the returned text
      // rectangle is updated to match.
      y = forme.Bottom - hauteur;
      res.RectTexte = Rect(x, y, x + tw, y + th);
      break;
    }
    case csFicheT: {
      const int a = forme.Height() / 5, b = forme.Height() / 4;
      const TRect r = reduit(forme);
      // A shape of 20 by 20 gets a bar 5 high and a stem from 4 to 16. The last two points run
      // along the first edge again, so that the outline overlaps where it closes.
      const TPoint p[10] = {{r.Left, r.Top},          {r.Right, r.Top},          {r.Right, r.Top + b},
                            {r.Right - a, r.Top + b}, {r.Right - a, r.Bottom},    {r.Left + a, r.Bottom},
                            {r.Left + a, r.Top + b},  {r.Left, r.Top + b},       {r.Left, r.Top},
                            {r.Right, r.Top}};
      DessinerPolygoneForme(C, p, APerimetre, ALisse);
      break;
    }
    case csLosange:
    case csPentagon:
    case csHexagon:
    case csOctogon: {
      const int n = AForme == csLosange ? 4 : AForme == csPentagon ? 5 : AForme == csHexagon ? 6 : 8;
      // These angles turn the pentagon to have a corner at the top and the octagon to have flat
      // sides at top and bottom. At 0 the diamond stands on a corner, and the hexagon has corners
      // at left and right.
      const double depart = AForme == csPentagon ? -std::numbers::pi / 10 : AForme == csOctogon ? std::numbers::pi / 8 : 0;
      const auto p = PointsPolygoneRegulier(reduit(forme), n, depart);
      DessinerPolygoneForme(C, p, APerimetre, ALisse);
      break;
    }
    default: break;
  }
  // A clear brush keeps the text from painting a background box over the shape.
  C.Brush.Style = TBrushStyle::bsClear;
  C.TextOut(x, y, texte);
  restaurer();
  return res;
}
