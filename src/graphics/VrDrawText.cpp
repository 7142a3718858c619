/*
 * Measures and draws text on a canvas, with alignment, length limits and an optional one-pixel
 * halo. The aligned functions share one path: shorten the text, turn the options into DrawText
 * flags, measure with DT_CALCRECT, work out the rectangle and let DessinerTexteAvecHalo paint it.
 * Font fitting and measuring work on the font of the canvas they are given, while the two
 * functions that take a TFont use a throwaway canvas. Several functions leave font or brush
 * settings changed on the canvas, and some callers rely on that.
 */
#include "graphics/VrDrawText.h"

#include <cmath>
#include <memory>

#include "graphics/VrCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Utf16.h"

namespace {
// The eight offsets of a one-pixel halo or outline, in drawing order.
constexpr int Decalages[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
}  // namespace

uint32_t CalculerFlagsDrawText(std::string_view, TypeAlignementTexte AAlignement, TypeOptionsDessinTexte AOptions) {
  // Indexed by the alignment, so the order must follow TypeAlignementTexte; the mask keeps the
  // index between 0 and 3.
  static constexpr uint32_t Alignements[] = {DT_LEFT, DT_RIGHT, DT_CENTER, DT_RIGHT};
  uint32_t f = Alignements[AAlignement & 3];
  // These three options switch behaviour off, so leaving them out adds flags: with no options a
  // text wraps, ends in an ellipsis when cut and shows "&" literally.
  if (!(AOptions & odtPrefixes)) f |= DT_NOPREFIX;
  if (!(AOptions & odtLigneUnique)) f |= DT_WORDBREAK;
  if (!(AOptions & odtSansEllipse)) f |= DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;
  return f;
}

std::string TronquerTexteAAfficher(std::string_view ATexte, TypeOptionsDessinTexte AOptions) {
  const size_t cap = (AOptions & odtLigneUnique) ? KLimiteTexteLigneUnique : KLimiteTexteMultiLigne;
  if (ATexte.size() <= cap) return std::string(ATexte);  // fewer bytes than the cap: fewer units too
  // Counted only when the byte length is over the cap: "é" takes two bytes but one unit, so a
  // longer string may still fit.
  if (LongueurUtf16(ATexte) <= cap) return std::string(ATexte);
  return CopieUtf16(ATexte, 0, cap);
}

TSize HauteurLigneTexte(TCanvas& ACanvas) { return ACanvas.TextExtent("M"); }

// A width of 0 asks for the text's natural width; any other width is where lines wrap. The style
// set here stays on the canvas, and DessinerTexteAligne depends on that to draw in AStyle.
TRect CalculerRectTexte(TCanvas& ACanvas, int AX, int AY, int ALargeur, std::string_view ATexte,
                        TypeAlignementTexte AAlignement, TFontStyles AStyle, TypeOptionsDessinTexte AOptions) {
  ACanvas.Font.Style = AStyle;
  std::string texte = TronquerTexteAAfficher(ATexte, AOptions);
  int largeur = ALargeur;
  if (largeur == 0) {
    // The overhang of an italic text's last glyph: measured as one more blank, which the
    // calculation below keeps.
    if (AStyle & fsItalic) texte += ' ';
    largeur = ACanvas.TextWidth(texte);
  }
  TRect r = Rect(AX, AY, AX + largeur, AY + HauteurLigneTexte(ACanvas).cy);
  ACanvas.DrawText(texte, r, CalculerFlagsDrawText(texte, AAlignement, AOptions) | DT_CALCRECT);
  // Room for the halo on all four sides, so width and height each grow by 2.
  if (AOptions & odtHalo) r.Inflate(1, 1);
  return r;
}

// The eight shifted copies come first so that the text itself covers them. As the unshifted draw
// is last, the returned rectangle is also the unshifted one.
TRect DessinerTexteAvecHalo(TCanvas& ACanvas, const TRect& ARect, std::string_view ATexte, uint32_t AFlags,
                            TypeOptionsDessinTexte AOptions, TColor ACouleurHalo) {
  const std::string texte = TronquerTexteAAfficher(ATexte, AOptions);
  TRect dernier = ARect;
  auto dessiner = [&](int dx, int dy) {
    TRect r = ARect;
    r.Offset(dx, dy);
    if (AOptions & odtLigneUnique) r.SetHeight(ACanvas.TextHeight("0"));
    ACanvas.DrawText(texte, r, AFlags);
    dernier = r;
  };
  if (AOptions & odtHalo) {
    ACanvas.Brush.Style = TBrushStyle::bsClear;
    const TColor memo = ACanvas.Font.Color;
    // The contrast is worked out from the text colour saved just before, which is put back for the
    // final draw.
    ACanvas.Font.Color = ACouleurHalo == clNone ? CouleurTexteContrastee(memo) : ACouleurHalo;
      for (const auto& d : Decalages) dessiner(d[0], d[1]);
    ACanvas.Font.Color = memo;
  }
  dessiner(0, 0);
  return dernier;
}

// Returns the area the text takes up, which can differ from the rectangle it is drawn in. An empty
// text or a negative width draws nothing and returns an empty rectangle at the given point. A
// height of 0 means no height limit.
TRect DessinerTexteAligne(TCanvas& ACanvas, int AX, int AY, int ALargeur, int AHauteur, std::string_view ATexte,
                          TypeAlignementTexte AAlignement, TFontStyles AStyle, TypeOptionsDessinTexte AOptions,
                          TColor ACouleurHalo) {
  TRect res = Rect(AX, AY, AX, AY);
  if (ATexte.empty() || ALargeur < 0) return res;
  const std::string texte = TronquerTexteAAfficher(ATexte, AOptions);
  const TRect m = CalculerRectTexte(ACanvas, AX, AY, ALargeur, texte, AAlignement, AStyle, AOptions);
  const int h = (AHauteur != 0 && AHauteur < m.Height()) ? AHauteur : m.Height();
  int w = (ALargeur != 0 && ALargeur < m.Width()) ? ALargeur : m.Width();
  switch (AAlignement) {
    case atGauche: res = Rect(AX, AY, AX + m.Width(), AY + h); break;
    case atDroite:
      // With no width there is no right edge to align on, so the text starts at AX.
      res = ALargeur > 0 ? Rect(AX + ALargeur - m.Width(), AY, AX + ALargeur, AY + h) : Rect(AX, AY, AX + m.Width(), AY + h);
      break;
    case atCentre: {
      const int c = (ALargeur - m.Width()) / 2;
      res = Rect(AX + c, AY, AX + c + m.Width(), AY + h);
      break;
    }
    case atAvantPoint: res = Rect(AX - m.Width(), AY, AX, AY + h); break;
  }
  // The drawing rectangle spans the full width and the flags do the aligning. Centred at AX 10 in
  // width 100, a text 40 wide is drawn in 10 to 110 and reported as 40 to 80.
  if (ALargeur != 0 && (AAlignement == atDroite || AAlignement == atCentre)) w = ALargeur;
  TRect d = AAlignement == atAvantPoint ? Rect(AX - w, AY, AX, AY + h) : Rect(AX, AY, AX + w, AY + h);
  const int lh = HauteurLigneTexte(ACanvas).cy;
  // Cuts the height to whole lines so that no line is shown in part: 50 with lines of 16 becomes
  // 48.
  if (lh > 0 && d.Height() > lh) d.SetHeight(d.Height() - d.Height() % lh);
  DessinerTexteAvecHalo(ACanvas, d, texte, CalculerFlagsDrawText(texte, AAlignement, AOptions), AOptions, ACouleurHalo);
  return res;
}

TRect DessinerTexteAligneXY(TCanvas& ACanvas, int AX, int AY, int ALargeur, std::string_view ATexte,
                            TypeAlignementTexte AAlignement, TFontStyles AStyle, TypeOptionsDessinTexte AOptions,
                            TColor ACouleurHalo) {
  return DessinerTexteAligne(ACanvas, AX, AY, ALargeur, 0, ATexte, AAlignement, AStyle, AOptions, ACouleurHalo);
}

TRect DessinerTexteAligneRect(TCanvas& ACanvas, const TRect& ARect, std::string_view ATexte,
                              TypeAlignementTexte AAlignement, TFontStyles AStyle, TypeOptionsDessinTexte AOptions,
                              TColor ACouleurHalo) {
  return DessinerTexteAligne(ACanvas, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), ATexte, AAlignement, AStyle,
                             AOptions, ACouleurHalo);
}

// Centres the text vertically in ARect and uses the canvas font as it stands, style included.
TRect DessinerTexteDansRect(TCanvas& ACanvas, const TRect& ARect, std::string_view ATexte, TAlignment AAlignement,
                            TypeOptionsDessinTexte AOptions, TColor ACouleurHalo) {
  const std::string texte = TronquerTexteAAfficher(ATexte, AOptions);
  auto alignement = [](TAlignment a) {
    return a == taRightJustify ? atDroite : (a == taCenter ? atCentre : atGauche);
  };
  TAlignment a = AAlignement;
  uint32_t flags = CalculerFlagsDrawText(texte, alignement(a), AOptions);
  TRect m = ARect;
  ACanvas.DrawText(texte, m, flags | DT_CALCRECT);
  TRect d = m;
  if (m.Width() > ARect.Width()) {
    d.SetWidth(ARect.Width());
    // A text too wide for the rectangle is aligned left whatever was asked, so that its beginning
    // stays visible. The flags are rebuilt to match.
    a = taLeftJustify;
    flags = CalculerFlagsDrawText(texte, atGauche, AOptions);
  }
  if (m.Height() > ARect.Height()) d.SetHeight(ARect.Height());
  // Never negative, as the height was just capped: 20 for a text of 14 gives 3.
  const int dy = (ARect.Height() - d.Height()) / 2;
  switch (a) {
    case taLeftJustify: d.Offset(0, dy); break;
    case taRightJustify: d.Offset(ARect.Width() - d.Width(), dy); break;
    case taCenter: d.Offset((ARect.Width() - d.Width()) / 2, dy); break;
  }
  return DessinerTexteAvecHalo(ACanvas, d, texte, flags, AOptions, ACouleurHalo);
}

// The outline is drawn first so that the text lies on top. The canvas is left with a clear brush
// and ACouleurTexte as its font colour.
void TextOutAvecContour(TCanvas& ACanvas, int AX, int AY, std::string_view ATexte, TColor ACouleurTexte,
                        TColor ACouleurContour) {
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  ACanvas.Font.Color = ACouleurContour;
  for (const auto& d : Decalages) ACanvas.TextOut(AX + d[0], AY + d[1], ATexte);
  ACanvas.Font.Color = ACouleurTexte;
  ACanvas.TextOut(AX, AY, ATexte);
}

// On entry ATaille.cx is the width limit and cy the height to try; on return it holds the measured
// extent. The font is only ever shrunk, never below 3 once shrinking starts, and stays on the
// canvas at the height found. Limit 50, height 20 and measured width 80 give 12.5, so 12 is tried
// next.
bool AjusterPoliceALaLargeur(TCanvas& ACanvas, TSize& ATaille, std::string_view ATexte) {
  const int limite = ATaille.cx;
  int hauteur = ATaille.cy;
  ACanvas.Font.Height = hauteur;
  ATaille = ACanvas.TextExtent(ATexte);
  if (ATaille.cx <= limite) return true;
  // A text measured 0 wide is still too wide only for a negative limit: nothing fits.
  const int proportion =
      ATaille.cx > 0 ? static_cast<int>(std::trunc(double(hauteur * limite) / double(ATaille.cx))) : 0;
  hauteur = std::max(3, proportion);
  ACanvas.Font.Height = hauteur;
  ATaille = ACanvas.TextExtent(ATexte);
  // Text width does not follow height exactly, so the estimate may still be too wide and is
  // lowered one step at a time.
  while (ATaille.cx > limite && hauteur > 3) {
    --hauteur;
    ACanvas.Font.Height = hauteur;
    ATaille = ACanvas.TextExtent(ATexte);
  }
  return ATaille.cx <= limite;
}

namespace {
TFont PoliceALaResolution(const TFont& AFont, int APixelsParPouce) {
  TFont f = AFont;
  // Read before the resolution changes and set again after it, so the size is kept and the height
  // follows the new resolution.
  const int taille = AFont.Size();
  f.PixelsPerInch = APixelsParPouce;
  f.SetSize(taille);
  return f;
}
}  // namespace

// Nothing is drawn, so a one-pixel image is enough to get a canvas. A null font gives a zero size.
TSize MesurerTexteAvecPolice(const TFont* AFont, std::string_view ATexte, int APixelsParPouce) {
  if (!AFont) return {};
  TImage image(1, 1);
  TCanvasImage c(image);
  c.Font = PoliceALaResolution(*AFont, APixelsParPouce);
  return c.TextExtent(ATexte);
}

// ARect supplies the width for wrapping; DT_CALCRECT resizes the local copy, so the caller's
// rectangle stays as it was.
TSize MesurerRectTexteAvecPolice(const TFont* AFont, std::string_view ATexte, const TRect& ARect, uint32_t AFlags,
                                 int APixelsParPouce) {
  if (!AFont) return {};
  TImage image(1, 1);
  TCanvasImage c(image);
  c.Font = PoliceALaResolution(*AFont, APixelsParPouce);
  TRect r = ARect;
  c.DrawText(ATexte, r, AFlags | DT_CALCRECT);
  return {r.Width(), r.Height()};
}

// ADecalage is where the ink begins relative to the text's origin; MesurerTexteSuperpose passes it
// on so that it can be subtracted when placing. True means real ink was found. A text without ink,
// such as blanks, falls back to its ordinary extent with no offset and returns false.
bool LimitesEncreTexte(TCanvas& ACanvas, std::string_view ATexte, TSize& ATaille, TPoint& ADecalage) {
  ATaille = {};
  ADecalage = {};
  // The canvas reads the outline of the text with its own font, without drawing it.
  const std::optional<TRect> r = ACanvas.LimitesEncre(ATexte);
  if (r) {
    ATaille = {r->Width(), r->Height()};
    ADecalage = {r->Left, r->Top};
  }
  if (ATaille.cy > 0) return true;
  ATaille = ACanvas.TextExtent(ATexte);
  ADecalage = {};
  return false;
}
