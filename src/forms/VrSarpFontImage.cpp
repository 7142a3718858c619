/*
 * Paints one symbol glyph inside a square worked out afresh from the control's size at each paint.
 * The setters store their value and ask for a repaint, so no derived geometry is kept that could
 * go stale. Redessiner layers background, frame and glyph in that order.
 */
#include "forms/VrSarpFontImage.h"

#include <algorithm>

#include "graphics/VrDrawSarpFont.h"
#include "forms/Theme.h"
#include "graphics/VrJeuxCouleurs.h"

TVrSarpFontImage::TVrSarpFontImage(TComponent* AOwner)
    : TCustomControl(AOwner), FImage(TypeInfoChar::CreateBasic(KGlypheDefaut, clNone, efsNormal, rNormal)) {}

void TVrSarpFontImage::SetImage(const TypeInfoChar& AGlyphe) {
  FImage = AGlyphe;
  Invalidate();
}

void TVrSarpFontImage::SetEncadre(bool AValeur) {
  FEncadre = AValeur;
  Invalidate();
}

void TVrSarpFontImage::SetGlyphSize(int AValeur) {
  FGlyphSize = std::max(0, AValeur);
  Invalidate();
}

void TVrSarpFontImage::SetVerticalAlignment(TVerticalAlignment AValeur) {
  FVerticalAlignment = AValeur;
  Invalidate();
}

TRect TVrSarpFontImage::CarreGlyphe() const {
  const TRect r = Rect(0, 0, Width(), Height());
  // A 100 by 40 control with a zero side gets a 40-pixel square, centred across the width; a fixed
  // side is used as it is, even when larger than the control.
  const int cote = FGlyphSize ? FGlyphSize : std::min(r.Width(), r.Height());
  const int alignV = FVerticalAlignment == taAlignTop ? 0 : FVerticalAlignment == taAlignBottom ? 1 : 2;
  return PlacerRectDansRect(cote, cote, r, 2, alignV);
}

// The product is taken in 64 bits and rounded to nearest: 15 scaled by 144/96 gives (2160 + 48) /
// 96 = 23.
void TVrSarpFontImage::ScaleBy(int AM, int AD) {
  TCustomControl::ScaleBy(AM, AD);
  // A zero side follows the control's size anyway.
  if (FGlyphSize && AD) FGlyphSize = static_cast<int>((static_cast<int64_t>(FGlyphSize) * AM + AD / 2) / AD);
}

void TVrSarpFontImage::Redessiner(TCanvas& C) {
  const TRect r = Rect(0, 0, Width(), Height());
  if (Color() != clNone) {
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = Color();
    C.FillRect(r);
  }
  if (FEncadre) {
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = CouleurFondForme();
    C.Pen.Style = TPenStyle::psSolid;
    C.Pen.Color = ThemeCourant().Couleur("lien.texte");
    C.Rectangle(r);
  }
  // The disabled state goes on a copy, so FImage keeps its own state for when the control is
  // enabled again.
  TypeInfoChar g = FImage;
  if (!Enabled()) g.PictoState = efsDisabled;
  DessinerSarpFont(C, CarreGlyphe(), g, taCenter, taVerticalCenter);
}

void TVrSarpFontImage::Paint() { Redessiner(Canvas()); }
