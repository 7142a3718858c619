/*
 * Draws a list's column titles, as text alone or with a picture, a glyph or a shape. The other
 * methods end in DrawTitleExtAligne, which paints background, border and text and leaves the
 * writing to DessinerTexteCellule. DrawTitleExt chooses between the long and the short title;
 * DrawTitlePicto works out the places of picture and text, calling DrawTitleExtAligne once for the
 * whole background and again for the text's part. Each on-screen call fills its rectangle, so the
 * text's part must stay clear of a picture already drawn.
 */
#include "list/PeintreCellules.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>

#include "core/Chaine.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/OutilsAdresseMail.h"
#include "core/ParametresRegionaux.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrPNGImage.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "list/CanvasExportCSV.h"
#include "list/MetaInfosCellule.h"
#include "list/PeintreCellulesOutils.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

using namespace peintre_cellules;

// ---- titles ----

void TPeintreCellules::DrawTitleBackground(const TRect& ARect, TListOruDrawState, bool) {
  (void)DrawTitleExt(ARect, {}, {}, EtatCellule(gdFixed), false, nullptr, 0);
}

TRect TPeintreCellules::DrawTitleExtAligne(const TRect& ARect, const std::string& ATexte, TColor ABordure,
                                           TAlignment AAlign, TVerticalAlignment AVAlign, bool AAvecCouleurs,
                                           TColor ACouleurTexte, TColor ACouleurFond, TFontStyles AStyle) {
  TGardePeintre garde(*this, "DrawTitleExt");
  TCanvas& c = FHote.CanvasPeinture();
  FHote.PreparerPoliceCellule(c, true);
  const int m = FMetriques.MargeStd();
  TRect R;
  // The export gets bold and the palette's title colours, even when the caller passed its own.
  if (AjouterTexteExport(ARect, R, m, ATexte, fsBold, FPalette.CouleurTexteTitre(), FPalette.FCouleurFondTitre)) return R;
  TRect r = ARect;
  c.Brush.Style = TBrushStyle::bsSolid;
  if (AAvecCouleurs) {
    c.Brush.Color = ACouleurFond == clNone ? FPalette.FCouleurFondTitre : ACouleurFond;
    c.FillRect(r);
    if (ABordure != clNone) {
      // The two insets of 2 put the border inside the fill and the text inside the border: a title
      // 100 wide leaves 92 for the text. The brush still holds the background colour when the
      // rectangle is drawn.
      r.Inflate(-2, -2);
      c.Pen.Color = ABordure;
      c.Pen.Style = TPenStyle::psSolid;
      c.Pen.Width = 1;
      c.Rectangle(r);
      r.Inflate(-2, -2);
    }
  } else {
    // Two nested rings of one pixel: the border colour outside, FCouleurCadreTitre within it, then
    // the background. Of a width of 100, 96 remain.
    if (ABordure != clNone) {
      c.Pen.Color = ABordure;
      c.Pen.Style = TPenStyle::psSolid;
      c.Pen.Width = 1;
      c.Brush.Color = ABordure;
      c.Rectangle(r);
      r.Inflate(-1, -1);
      c.Brush.Color = FPalette.FCouleurCadreTitre;
      c.FillRect(r);
      r.Inflate(-1, -1);
    }
    c.Brush.Color = FPalette.FCouleurFondTitre;
    c.FillRect(r);
  }
  // An empty text is how the other methods ask for the background alone; they get a rectangle of
  // zero width on the left edge.
  if (ATexte.empty()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  c.Font.Color = (AAvecCouleurs && ACouleurTexte != clNone) ? ACouleurTexte : FPalette.CouleurTexteTitre();
  c.Brush.Style = TBrushStyle::bsClear;
  // AStyle counts only together with AAvecCouleurs; a plain title is bold.
  return DessinerTexteCellule(r, ATexte, EtatCellule(gdFixed), -1, AAlign, AVAlign,
                              AAvecCouleurs ? AStyle : fsBold, 0);
}

TRect TPeintreCellules::DrawTitleExt(const TRect& ARect, const std::string& ATitreLong, const std::string& ATitreCourt,
                                     TListOruDrawState, bool, const TCtrlColors* ACouleurs, TFontStyles AStyle) {
  TGardePeintre garde(*this, "DrawTitle");
  TCanvas& c = FHote.CanvasPeinture();
  std::string texte = ATitreLong;
  if (!ATitreCourt.empty() && EstPeintureSansHandle()) {
    // Off screen the short title, except in the measure of a column's width of a list whose columns
    // the user cannot size: the long one, which the column is then made wide enough for.
    const auto* e = dynamic_cast<const TCanvasExportCSV*>(&c);
    const bool mesure = e && e->ModeExport() == meCalcSize && !Dans(FHote.Options(), goColSizing);
    if (!(mesure && !ATitreLong.empty())) texte = ATitreCourt;
  } else if (!ATitreCourt.empty()) {
    // The font is set before measuring, or the size would be that of the font used last. The long
    // title is measured without wrapping, and exceeding the cell in width or height is enough to
    // take the short one.
    FHote.PreparerPoliceCellule(c, true);
    TRect mesure{0, 0, 0, 0};
    (void)c.DrawText(ATitreLong, mesure, DT_CALCRECT);
    if (mesure.Width() > ARect.Width() || mesure.Height() > ARect.Height()) texte = ATitreCourt;
  }
  // On screen an empty long title measures 0 and passes the test above, so the short one replaces
  // it here.
  if (texte.empty()) texte = ATitreCourt;
  const bool couleurs = ACouleurs != nullptr;
  return DrawTitleExtAligne(ARect, texte, couleurs ? ACouleurs->FBorderColor : clNone, taCenter, taVerticalCenter,
                            couleurs, couleurs ? ACouleurs->FFontColor : clNone,
                            couleurs ? ACouleurs->FClientColor : clNone, AStyle);
}

TypeResultatPicto TPeintreCellules::DrawTitlePicto(const TRect& ARect, const TImage* AImage,
                                                   const TypeInfoChar& AGlyphe, const TShapeInfos& AForme,
                                                   TPicTextPosition APosition, const std::string& ATitreLong,
                                                   const std::string& ATitreCourt, TListOruDrawState) {
  TGardePeintre garde(*this, AImage ? "DrawPicTitle" : AGlyphe.Initialized() ? "DrawSarpFontTitle" : "DrawShapeTitle");
  TypeResultatPicto res;
  TCanvas& c = FHote.CanvasPeinture();
  const int g = FMetriques.MargeBouton();
  TRect r = ARect;
  (void)DrawTitleExtAligne(r, {}, clNone, taLeftJustify, taVerticalCenter, false, clNone, clNone, 0);
  std::string T = ATitreLong.empty() ? ATitreCourt : ATitreLong;
  if (EstPeintureSansHandle()) {
    // The picture goes to the export canvas with its draw operation (an export tells a title that
    // shows only a picture from an empty one).
    if (AImage && AImage->Width() > 0) FHote.CanvasPeinture().Draw(r.Left, r.Top, *AImage);
    res.RectTexte = DrawTitleExtAligne(r, T, clNone, taCenter, taVerticalCenter, false, clNone, clNone, 0);
    return res;
  }
  TypeInfoChar glyphe = AGlyphe;
  if (glyphe.Initialized()) {
    if (!glyphe.SuperpositionColoree()) glyphe.InfoSuperposition.SuperposClr = fcBaseColor;
    if (glyphe.FontColor == clNone) glyphe.FontColor = FPalette.CouleurTexteTitre();
  }
  TShapeInfos forme = AForme;
  if (forme.Colors.FFontColor == clNone) forme.Colors.FFontColor = FPalette.CouleurTexteTitre();
  FHote.PreparerPoliceCellule(c, true);
  TSize E = T.empty() ? TSize{} : c.TextExtent(T);
  // p is the width kept for the picture: the image's own, limited to the title's; otherwise the
  // text's height, so that symbol and text match; without text, the icon size limited to the
  // title's height.
  int p = AImage ? std::min(AImage->Width(), r.Width()) : E.cy;
  if (!AImage && T.empty()) p = std::min(r.Height(), FHote.TaillePicto());
  const int hPicto = AImage ? std::min(AImage->Height(), r.Height()) : p;
  auto dessiner = [&](const TRect& ABoite, TAlignment AH) -> TRect {
    if (AImage) return DessinerGraphicDansRect(c, ABoite, AImage, CodeH(AH), 2);
    if (glyphe.Initialized()) return DrawSarpFontType(ABoite, glyphe, 0, AH, taVerticalCenter, clNone);
    if (!forme.Initialized()) return {};
    const int h = FHote.TaillePicto() - 2 * FMetriques.Echelle(1);
    // The first call, on a rectangle at the origin, serves to learn the shape's width; the second
    // draws it in its place. Shapes other than the two rectangles are kept no wider than h.
    const TypeResultatForme mf =
        DessinerForme(c, forme.FShape, {0, 0, ABoite.Width(), h}, forme.Colors, forme.FText, forme.FPerimetre, true, true);
    int w = mf.RectForme.Width();
    if (forme.FShape != csRect && forme.FShape != csRoundRect) w = std::min(w, h);
    const TRect place = PlacerRectDansRect(std::min(w, ABoite.Width()), std::min(h, ABoite.Height()), ABoite, CodeH(AH), 2);
    return DessinerForme(c, forme.FShape, place, forme.Colors, forme.FText, forme.FPerimetre, false, true).RectForme;
  };
  if (!T.empty()) {
    // TexteTronque is about the first title tried, TexteDebordant about the one kept. With a width
    // of 100, g = 4 and p = 16, a long title of 90 needs 110 and sets the first; a short one of 60
    // needs 80 and leaves the second false.
    res.TexteTronque = r.Width() < E.cx + g + p;
    if (res.TexteTronque && !ATitreLong.empty() && !ATitreCourt.empty()) {
      T = ATitreCourt;
      E = c.TextExtent(T);
    }
    res.TexteDebordant = r.Width() < E.cx + g + p;
    if (res.TexteDebordant && r.Height() > 2 * E.cy && E.cy < r.Width() - g - p) {
      // Room for several lines: the text wraps beside the picture.
      TRect mesure{0, 0, r.Width() - g - p, 0};
      (void)c.DrawText(T, mesure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_WORD_ELLIPSIS);
      E = {mesure.Width(), std::min(mesure.Height(), r.Height())};
    }
    // Under two character heights beside the picture, the text is dropped: a width of 40 with g =
    // 4 and p = 16 leaves 20, less than 24 for characters 12 high, and the picture is drawn alone.
    if (r.Width() - g - p < 2 * FMetriques.HauteurCaractere) T.clear();
  }
  if (T.empty()) {
    TRect b = r;
    b.Left += g;
    b.Right -= g;
    const TAlignment h = APosition == ptpLeftPicCenterTxt ? taLeftJustify
                         : APosition == ptpRightPicCenterTxt ? taRightJustify
                                                             : taCenter;
    res.RectPicto = dessiner(PlacerRectDansRect(std::min(p, b.Width()), std::min(hPicto, b.Height()), b, CodeH(h), 2), h);
    return res;
  }
  switch (APosition) {
    case ptpLeftPicCenterTxt: {
      const TRect b{r.Left + g, r.Top, r.Left + g + p, r.Bottom};
      res.RectPicto = dessiner(b, taLeftJustify);
      TRect t = r;
      // The text's part starts where the picture ends, because the fill that comes with the text
      // would erase what lies under it.
      t.Left = res.RectPicto.Right;
      res.RectTexte = DrawTitleExtAligne(t, T, clNone, taCenter, taVerticalCenter, false, clNone, clNone, 0);
      break;
    }
    case ptpRightPicCenterTxt: {
      const TRect b{r.Right - g - p, r.Top, r.Right - g, r.Bottom};
      res.RectPicto = dessiner(b, taRightJustify);
      TRect t = r;
      t.Right = res.RectPicto.Left;
      res.RectTexte = DrawTitleExtAligne(t, T, clNone, taCenter, taVerticalCenter, false, clNone, clNone, 0);
      break;
    }
    case ptpCenterPicLeftTxt: {
      // Text, gap and picture are centred as one block, the picture last. In 0 to 200 with E.cx =
      // 80, g = 4 and p = 16, the block runs from 50 to 150: the text ends at 130 and the picture
      // starts at 134. The first term keeps the picture off the right edge.
      const int left = std::min(r.Right - g - p, r.Left + (r.Width() - (E.cx + g + p)) / 2 + E.cx + g);
      if (left < r.Left) return DrawTitlePicto(ARect, AImage, AGlyphe, TShapeInfos(), ptpRightPicCenterTxt, ATitreLong,
                                               ATitreCourt, 0);
      res.RectPicto = dessiner({left, r.Top, left + p, r.Bottom}, taLeftJustify);
      TRect t = r;
      t.Right = res.RectPicto.Left - g;
      res.RectTexte = DrawTitleExtAligne(t, T, clNone, taRightJustify, taVerticalCenter, false, clNone, clNone, 0);
      break;
    }
    case ptpCenterPicRightTxt: {
      const int left = r.Left + (r.Width() - (E.cx + g + p)) / 2;
      // A block wider than the title would start outside it: 220 in a width of 200 gives -10. The
      // title is then drawn with its picture at the left edge, a case that makes no further call
      // to this method, so the recursion stops there.
      if (left < ARect.Left) return DrawTitlePicto(ARect, AImage, AGlyphe, TShapeInfos(), ptpLeftPicCenterTxt,
                                                   ATitreLong, ATitreCourt, 0);
      res.RectPicto = dessiner({left, r.Top, left + p, r.Bottom}, taLeftJustify);
      TRect t = r;
      t.Left = res.RectPicto.Right + g;
      res.RectTexte = DrawTitleExtAligne(t, T, clNone, taLeftJustify, taVerticalCenter, false, clNone, clNone, 0);
      break;
    }
  }
  return res;
}
