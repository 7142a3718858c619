/*
 * Draws small shapes and button contents on a canvas by setting the pen and brush, calling a shape
 * routine and returning the rectangle covered. Check boxes and radio buttons share one frame
 * routine, which also picks the colour of the mark. The arrow, check box and radio routines put
 * pen and brush back through a snapshot, while the frame and veil helpers leave their settings on
 * the canvas. Button content is handled in two steps: PlacerContenuBouton computes the caption and
 * picto rectangles, then DessinerContenuBouton draws into them in an order that depends on the
 * mode.
 */
#include "graphics/VrDrawFunctions.h"

#include <algorithm>

#include "graphics/VrJeuxCouleurs.h"

// The braces fill TPinceauStylo in the order its fields are declared, so reordering the struct
// would silently swap values. Pen width is not in the snapshot; a routine that changes it has to
// deal with it separately.
void SauverPinceauStylo(const TCanvas& C, TPinceauStylo& S) {
  S = {C.Pen.Color, C.Brush.Color, C.Brush.Style, C.Pen.Style};
}

void RestaurerPinceauStylo(TCanvas& C, const TPinceauStylo& S) {
  C.Pen.Color = S.CouleurStylo;
  C.Brush.Color = S.CouleurPinceau;
  C.Brush.Style = S.StylePinceau;
  C.Pen.Style = S.StyleStylo;
}

// An empty rectangle returns before the canvas is touched. The frame is drawn after the blend so
// that it keeps its full colour, and Brush.Color stays at the frame colour on return.
void VoilerRect(TCanvas& C, uint8_t AAlpha, const TRect& ARect, TColor ACouleurCadre, TColor AColor) {
  if (ARect.Width() < 1 || ARect.Height() < 1) return;
  C.MelangerRect(ARect, AColor, AAlpha);
  if (ACouleurCadre != clNone) {
    C.Brush.Color = ACouleurCadre;
    C.FrameRect(ARect);
  }
}

void VoilerRectCouleur(TCanvas& C, const TRect& ARect, int AGenre) {
  VoilerRect(C, 80, ARect, clNone, AGenre == 0 ? TColor(0x0000FF) : TColor(0x008000));
}

// clNone means "keep what the canvas has": without a brush colour the brush style is kept too, so
// a clear brush gives a hollow shape. Pen and brush are not restored here; callers that care wrap
// the call in SauverPinceauStylo and RestaurerPinceauStylo.
TRect DessinerCadreRappel(TCanvas& C, int AX, int AY, int ALargeur, int AHauteur, TRoutineForme AForme,
                          TColor ACouleurStylo, TColor ACouleurPinceau) {
  if (ACouleurStylo != clNone) C.Pen.Color = ACouleurStylo;
  if (ACouleurPinceau != clNone) {
    C.Brush.Color = ACouleurPinceau;
    C.Brush.Style = TBrushStyle::bsSolid;
  }
  C.Pen.Style = TPenStyle::psSolid;
  const TRect r = RectTaille(AX, AY, ALargeur, AHauteur);
  (C.*AForme)(r);
  return r;
}

// Pressed wins over hover, and a disabled box ignores both. ACouleurMarque is purely an output,
// set in every branch, so the caller can draw the mark in a colour that matches the frame.
TRect DessinerCadreCaseACocher(TCanvas& C, int AX, int AY, int ATaille, TRoutineForme AForme,
                               const TypeEtatCaseACocher& AEtat, TColor& ACouleurMarque) {
  TColor stylo, pinceau;
  if (AEtat.Actif && AEtat.Enfonce) {
    stylo = clBlack;
    pinceau = clWhite;
    ACouleurMarque = clBlack;
  } else if (AEtat.Actif) {
    pinceau = clWhite;
    ACouleurMarque = CouleursNeutres[8];
    stylo = AEtat.Survol ? TColor(0x00E47501) : CouleursNeutres[8];
  } else {
    stylo = CouleursNeutres[7];
    pinceau = CouleursNeutres[2];
    ACouleurMarque = CouleursNeutres[7];
  }
  return DessinerCadreRappel(C, AX, AY, ATaille, ATaille, AForme, stylo, pinceau);
}

TRect DessinerCaseEtMarqueGDI(TCanvas& C, int AX, int AY, int ATaille, int ARetrait, TRoutineForme AForme,
                              const TypeEtatCaseACocher& AEtat) {
  TPinceauStylo s;
  SauverPinceauStylo(C, s);
  TColor marque;
  const TRect r = DessinerCadreCaseACocher(C, AX, AY, ATaille, AForme, AEtat, marque);
  if (AEtat.Coche) {
    // If the inset would leave a mark under 2 pixels, it is dropped and the mark fills the whole
    // frame. With size 5 and inset 2, 5 - 4 = 1, so the inset becomes 0.
    const int retrait = (ATaille - 2 * ARetrait < 2) ? 0 : ARetrait;
    DessinerCadreRappel(C, AX + retrait, AY + retrait, ATaille - 2 * retrait, ATaille - 2 * retrait, AForme, marque, marque);
  }
  RestaurerPinceauStylo(C, s);
  return r;
}

TRect DessinerRadioGDI(TCanvas& C, int AX, int AY, int ATaille, const TypeEtatCaseACocher& AEtat) {
  // An odd size gives the circle a centre pixel, so the dot can sit exactly in the middle. For 13
  // the inset is 13 / 4 + 1 = 4, leaving a dot of 13 - 8 = 5 pixels.
  const int taille = RendreImpair(ATaille, true);
  return DessinerCaseEtMarqueGDI(C, AX, AY, taille, taille / 4 + 1, &TCanvas::Ellipse, AEtat);
}

TRect DessinerCocheGDI(TCanvas& C, int AX, int AY, int ATaille, const TypeEtatCaseACocher& AEtat) {
  TPinceauStylo s;
  SauverPinceauStylo(C, s);
  TColor marque;
  const TRect r = DessinerCadreCaseACocher(C, AX, AY, ATaille, &TCanvas::Rectangle, AEtat, marque);
  if (AEtat.Coche) {
    C.Pen.Color = marque;
    // The caller's pen width sets the thickness of the tick, so it is read before the pen is
    // narrowed to 1.
    const int w = C.Pen.Width;
    C.Pen.Width = 1;
    const int a = w / 2 + 2;
    // Keeps the short leg of the tick at least 2 pixels wide on tiny boxes.
    const int b = std::max(ATaille / 3, a + 2);
    // The thickness comes from 2 * w one-pixel polylines, each one pixel lower than the last. With
    // ATaille 13 and w 1, a is 2 and b is 4: the first line goes through (2,6), (4,9) and (11,2),
    // the second one pixel below.
    for (int i = 0; i < 2 * w; ++i) {
      const TPoint p[3] = {{AX + a, AY + i + ATaille / 2}, {AX + b, AY + i + ATaille - a - 2 * w}, {AX + ATaille - a, AY + i + a}};
      C.Polyline(p);
    }
  }
  RestaurerPinceauStylo(C, s);
  C.Pen.Width = 1;
  return r;
}

// Gives the extent of the triangle that DessinerFleche draws, so both must change together. Here h
// already includes the extra pixel: with s = 9 an up or down arrow measures 10 by 5. An unknown
// direction gives an empty size.
TSize TailleFleche(int ATaille, int ADirection) {
  const int s = RendreImpair(ATaille, ADirection != dfCoin);
  const int h = s / 2 + 1;
  switch (ADirection) {
    case dfGauche:
    case dfDroite: return {h, s + 1};
    case dfHaut:
    case dfBas: return {s + 1, h};
    case dfCoin: return {s, s};
    default: return {0, 0};
  }
}

// Alignment 0 is left or top, 1 right or bottom, 2 centred; other values behave like 0. An arrow
// larger than the rectangle is not clipped or reduced, it sticks out.
TRect DessinerFlecheAlignee(TCanvas& C, const TRect& ARect, int ATaille, int ADirection, int AAlignH, int AAlignV,
                            TColor ACouleurStylo, TColor ACouleurPinceau) {
  const TSize t = TailleFleche(ATaille, ADirection);
  int x = ARect.Left, y = ARect.Top;
  if (AAlignH == 1) x = ARect.Right - t.cx;
  if (AAlignH == 2) x = ARect.Left + (ARect.Width() - t.cx) / 2;
  if (AAlignV == 1) y = ARect.Bottom - t.cy;
  if (AAlignV == 2) y = ARect.Top + (ARect.Height() - t.cy) / 2;
  return DessinerFleche(C, x, y, ATaille, ADirection, ACouleurStylo, ACouleurPinceau);
}

// A direction outside the enum draws nothing and returns an empty rectangle. The colours are
// applied as given, without the clNone test made by DessinerFlecheAvecTige.
TRect DessinerFleche(TCanvas& C, int x, int y, int ATaille, int ADirection, TColor ACouleurStylo, TColor ACouleurPinceau) {
  if (ADirection > dfCoin || ADirection < 0) return {};
  const int s = RendreImpair(ATaille, ADirection != dfCoin);
  const int h = s / 2;
  const int pw = C.Pen.Width;
  TPinceauStylo instantane;
  SauverPinceauStylo(C, instantane);
  C.Pen.Color = ACouleurStylo;
  C.Brush.Color = ACouleurPinceau;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Pen.Style = TPenStyle::psSolid;
  TRect r;
  std::vector<TPoint> p;
  switch (ADirection) {
    case dfGauche:
      // Because s is odd, the tip falls exactly halfway along the base: with s = 9, h is 4, the
      // base runs from y to y + 10 and the tip sits at y + 5.
      p = {{x + h + 1, y}, {x, y + h + 1}, {x + h + 1, y + s + 1}};
      r = Rect(x, y, x + h + 1, y + s + 1);
      break;
    case dfDroite:
      p = {{x, y}, {x + h + 1, y + h + 1}, {x, y + s + 1}};
      r = Rect(x, y, x + h + 1, y + s + 1);
      break;
    case dfHaut:
      p = {{x, y + h + 1}, {x + h + 1, y}, {x + s + 1, y + h + 1}};
      r = Rect(x, y, x + s + 1, y + h + 1);
      break;
    case dfBas:
      p = {{x, y}, {x + h + 1, y + h + 1}, {x + s + 1, y}};
      r = Rect(x, y, x + s + 1 + pw, y + h + 1 + pw);
      break;
    case dfCoin:
      p = {{x, y + s}, {x + s, y + s}, {x + s, y}};
      r = Rect(x, y, x + s + pw, y + s + pw);
      break;
  }
  C.Polygon(p);
  RestaurerPinceauStylo(C, instantane);
  return r;
}

// Handles the four straight directions only; dfCoin returns an empty rectangle. The brush style is
// left as the caller set it, so a clear brush gives an outline.
TRect DessinerFlecheAvecTige(TCanvas& C, int x, int y, int ATaille, int ADirection, TColor ACouleurStylo,
                             TColor ACouleurPinceau) {
  if (ADirection < 0 || ADirection > dfBas) return {};
  const int s = RendreImpair(ATaille, true), h = s / 2, t = s / 3;
  std::vector<TPoint> p;
  switch (ADirection) {
    case dfGauche:
      p = {{x, y + h + 1}, {x + h + 1, y}, {x + h + 1, y + t}, {x + s, y + t}, {x + s, y + s - t + 1},
           {x + h + 1, y + s - t + 1}, {x + h + 1, y + s + 1}};
      break;
    case dfDroite:
      // Seven points: shaft, head, shaft. With s = 9, h is 4 and t is 3, so the shaft spans y + 3
      // to y + 7, the head starts at x + 4 over y to y + 10, and the tip is at (x + 9, y + 5).
      p = {{x, y + t}, {x + h, y + t}, {x + h, y}, {x + s, y + h + 1}, {x + h, y + s + 1}, {x + h, y + s - t + 1},
           {x, y + s - t + 1}};
      break;
    case dfHaut:
      p = {{x, y + h + 1}, {x + h + 1, y}, {x + s + 1, y + h + 1}, {x + s - t + 1, y + h + 1}, {x + s - t + 1, y + s},
           {x + t, y + s}, {x + t, y + h + 1}};
      break;
    case dfBas:
      p = {{x, y + h}, {x + t, y + h}, {x + t, y}, {x + s - t + 1, y}, {x + s - t + 1, y + h}, {x + s + 1, y + h},
           {x + h + 1, y + s}};
      break;
  }
  TPinceauStylo instantane;
  SauverPinceauStylo(C, instantane);
  if (ACouleurStylo != clNone) C.Pen.Color = ACouleurStylo;
  if (ACouleurPinceau != clNone) C.Brush.Color = ACouleurPinceau;
  C.Pen.Style = TPenStyle::psSolid;
  // The bounds start from the first point rather than from zero, which would stretch them to the
  // canvas origin.
  TRect r{p[0].X, p[0].Y, p[0].X, p[0].Y};
  for (const auto& q : p) {
    r.Left = std::min(r.Left, q.X), r.Top = std::min(r.Top, q.Y);
    r.Right = std::max(r.Right, q.X), r.Bottom = std::max(r.Bottom, q.Y);
  }
  C.Polygon(p);
  RestaurerPinceauStylo(C, instantane);
  return r;
}

// Kinds 0 to 3 go through DessinerCadreRappel and leave the pen and brush changed; kind 4 restores
// them.
TRect DessinerBoutonFleche(TCanvas& C, int AX, int AY, int ATaille, int AGenre, TColor ACouleurStylo,
                           TColor ACouleurPinceau) {
  switch (AGenre) {
    case 0: return DessinerCadreRappel(C, AX, AY, ATaille, ATaille, &TCanvas::Rectangle, ACouleurStylo, ACouleurPinceau);
    case 1: return DessinerCadreRappel(C, AX, AY, ATaille, ATaille, &TCanvas::Ellipse, ACouleurStylo, ACouleurPinceau);
    case 2: return DessinerCadreRappel(C, AX, AY, ATaille, 2, &TCanvas::Rectangle, ACouleurStylo, ACouleurPinceau);
    // One pixel high, so the pen colour also serves as fill and ACouleurPinceau is ignored.
    case 3: return DessinerCadreRappel(C, AX, AY, ATaille, 1, &TCanvas::Rectangle, ACouleurStylo, ACouleurStylo);
    case 4: return DessinerFlecheAvecTige(C, AX, AY, ATaille, dfDroite, ACouleurStylo, ACouleurPinceau);
    default: return {};
  }
}

namespace {
void PlacerX(TRect& R, int AX) { R.SetLocation(AX, R.Top); }
void LimiterLargeur(TRect& R, int AMax) {
  if (R.Width() > AMax) R.SetWidth(AMax);
}
}  // namespace

// First sizes the picto and caption, then gives each alignment pair a basic position, then lets
// P.Mode override it. Only horizontal positions are worked out on the way; the picto is centred
// vertically at the end.
TRectsContenuBouton PlacerContenuBouton(TCanvas& C, const TParamContenuBouton& P) {
  const TRect& R = P.Bouton;
  const int T = R.Top, W = R.Width(), s = P.Espacement;
  TSize picto{};
  // Three dots take priority over a glyph, and a glyph over an image. DessinerContenuBouton tests
  // in the same order, so the measured picto is the one drawn.
  if (P.TroisPoints) {
    picto = {P.TailleTexte.cy, P.TailleTexte.cy};
  } else if (P.Glyphe.Initialized()) {
    const TRect m = MesurerInfoChar(C, R, P.Glyphe);
    picto = {m.Width(), m.Height()};
  } else if (P.Image && !P.Image->Empty()) {
    picto = {P.Image->Width(), P.Image->Height()};
  }
  picto.cy = std::min(picto.cy, R.Height());
  const int pw = picto.cx;
  // Room the picto takes from the caption, gap included; zero without a picto, so no stray gap
  // remains.
  const int ps = pw > 0 ? pw + s : 0;
  const bool avecPicto = pw > 0;
  const bool avecLibelle = !P.Libelle.empty();
  TRect B = RectTaille(R.Left, T, pw - 2 * s, picto.cy - 2 * s);
  TRect A = R;
  int tw = P.TailleTexte.cx;
  if (avecLibelle) {
    // Caps the caption so that picto and gaps still fit. With W = 100, a 16-pixel picto and s = 2,
    // ps is 18 and the caption gets at most 80.
    tw = std::min(tw, avecPicto ? W - ps - s : W - s);
    if (P.LargeurTexte)
      A.SetWidth(tw);
    else
      A.Right = R.Right - B.Width() - s;
  } else {
    A = Rect(R.Left, T, R.Left, R.Bottom);
  }
  const int ta = P.AlignementTexte, pa = P.AlignementPicto;
  if (avecLibelle && avecPicto) {
    if (ta == 0 && pa == 0) {
      if (P.PictoDabord) {
        PlacerX(B, R.Left);
        PlacerX(A, B.Right + s);
      } else {
        PlacerX(A, R.Left);
        PlacerX(B, A.Right + s);
      }
    } else if (ta == 0 && pa == 1) {
      PlacerX(B, R.Right - B.Width());
      PlacerX(A, R.Left);
    } else if (ta == 1 && pa == 0) {
      PlacerX(B, R.Left);
      PlacerX(A, R.Right - s - A.Width());
    } else if (ta == 1 && pa == 1) {
      if (P.PictoDabord) {
        PlacerX(A, R.Right - A.Width());
        PlacerX(B, A.Left - B.Width());
      } else {
        PlacerX(B, R.Right - B.Width());
        PlacerX(A, B.Left - A.Width());
      }
    } else if (ta == 2 && pa == 2) {
      // This centred result lasts only if P.Mode is not 0, 1 or 2, since each of those places the
      // pair again.
      const int gap = W - (A.Width() + B.Width());
      if (P.PictoDabord) {
        PlacerX(B, R.Left + gap / 2);
        PlacerX(A, B.Right + s);
      } else {
        PlacerX(A, R.Left + gap / 2);
        PlacerX(B, A.Right + s);
      }
    }
    // Modes 0 and 1 move only the pairs listed in their branches; a left-aligned caption with a
    // left or right picto keeps the position found above.
    if (P.Mode == 1) {
      if (ta == 0 && pa == 2) {
        // The picto must be placed first because its left edge limits the caption. With R.Left =
        // 0, W = 100, ps = 18 and s = 2 it lands at 45, and the caption may be at most 41 wide.
        PlacerX(B, R.Left + W / 2 - ps / 2 + 2 * s);
        LimiterLargeur(A, B.Left - R.Left - 2 * s);
        PlacerX(A, R.Left);
      } else if (ta == 1 && (pa == 0 || pa == 1)) {
        LimiterLargeur(A, W - ps - s);
        const int c = R.Left + W / 2 - A.Width() / 3;
        if (pa == 0) {
          PlacerX(A, c);
          if (c + A.Width() > R.Right - c) A.SetWidth(R.Right - s - c);
          PlacerX(B, R.Left);
        } else {
          PlacerX(A, c);
          PlacerX(B, R.Right - s - B.Width());
          if (c + A.Width() > R.Right - ps - c) A.SetWidth(B.Left - s - c);
        }
      } else if (ta == 2 && pa == 2) {
        PlacerX(B, R.Left + W / 2 - ps / 2 + s);
        const int m = R.Right - B.Right - s;
        if (A.Width() >= m) A.SetWidth(m - s);
        A.Left = R.Right - 2 * s - A.Width();
        A.Right = R.Right;
      }
    } else if (P.Mode == 0) {
      if (ta == 0 && pa == 2) {
        PlacerX(A, R.Left);
        if (R.Right - A.Right < 2 * ps)
          PlacerX(B, A.Right + s);
        else
          PlacerX(B, R.Left + (R.Right - A.Right) / 2 - A.Width() / 3 + s);
      } else if (ta == 1 && (pa == 0 || pa == 1)) {
        LimiterLargeur(A, W - ps - s);
        const int c = R.Left + W / 2 - A.Width() / 2 + s;
        if (pa == 0) {
          PlacerX(B, R.Left);
          // Centres the caption in the space to the right of the picto, not on the whole button.
          PlacerX(A, B.Right + (R.Right - B.Right) / 2 - A.Width() / 2);
        } else {
          PlacerX(B, R.Right - ps);
          // The caption is centred on the button unless it would run into the picto, in which case
          // it is centred in the space left of it. With W = 100, ps = 18, s = 2 and a 70-pixel
          // caption, c is 17 and only 65 pixels remain before 82, so it moves to 41 - 35 = 6.
          if (B.Left - c < A.Width())
            PlacerX(A, R.Left + (B.Left - R.Left) / 2 - A.Width() / 2);
          else
            PlacerX(A, c);
        }
      } else if (ta == 2 && pa == 2) {
        PlacerX(A, R.Right - A.Width());
        const int d = A.Left - R.Left - 2 * s;
        if (d < ps + 2 * s)
          PlacerX(B, A.Left + s - B.Width());
        else
          PlacerX(B, R.Left + d / 2 - ps / 3);
      }
    } else if (P.Mode == 2) {
      // Each part is aligned as if the other were absent, so they may overlap;
      // DessinerContenuBouton then draws the picto over the caption.
      PlacerX(A, ta == 0 ? R.Left : ta == 2 ? R.Left + W / 2 - A.Width() / 2 : R.Right - A.Width());
      PlacerX(B, pa == 0 ? R.Left : pa == 2 ? R.Left + W / 2 - B.Width() / 2 : R.Right - B.Width());
    }
  } else if (avecLibelle) {
    PlacerX(A, ta == 0 ? R.Left : ta == 1 ? R.Right - A.Width() : R.Left + (W - A.Width()) / 2);
  } else if (avecPicto) {
    PlacerX(B, pa == 0 ? R.Left : pa == 1 ? R.Right - B.Width() : R.Left + (W - B.Width()) / 2);
  }
  // Only the picto is centred here; the caption rectangle keeps the full height of the button.
  B.Offset(0, (R.Height() - B.Height()) / 2);
  return {A, B};
}

TRectsContenuBouton DessinerContenuBouton(TCanvas& C, const TParamContenuBouton& P) {
  const TRectsContenuBouton r = PlacerContenuBouton(C, P);
  // Set before either part is drawn, so the caption and the three dots take the glyph's colour
  // too. It is not put back afterwards.
  if (P.Glyphe.AvecRondBlancDessous) C.Font.Color = P.Glyphe.FontColor;
  auto alignement = [](int a) { return a == 1 ? taRightJustify : a == 2 ? taCenter : taLeftJustify; };
  auto picto = [&](bool ATailleNaturelle) {
    if (P.TroisPoints) {
      DessinerTroisPoints(C, P.Bouton, 2 * P.Espacement, C.Font.Color);
    } else if (P.Glyphe.Initialized()) {
      DessinerSarpFont(C, r.Picto, P.Glyphe, alignement(P.AlignementPicto), taVerticalCenter, P.CouleurDerriere);
    } else if (P.Image && !P.Image->Empty()) {
      if (ATailleNaturelle)
        C.Draw(r.Picto.Left, r.Picto.Top, *P.Image);
      else
        DessinerGraphicDansRect(C, r.Picto, P.Image, 2, 2);
    }
  };
  auto texte = [&] {
    if (P.Libelle.empty()) return;
    const TBrushStyle style = C.Brush.Style;
    // A clear brush keeps the text background from covering what is already drawn, and the
    // caller's style is restored right after.
    C.Brush.Style = TBrushStyle::bsClear;
    DessinerTexteDansRect(C, r.Texte, P.Libelle, alignement(P.AlignementTexte), P.OptionsTexte);
    C.Brush.Style = style;
  };
  if (P.Mode == 2) {
    texte();
    picto(true);
  } else {
    picto(false);
    texte();
  }
  return r;
}
