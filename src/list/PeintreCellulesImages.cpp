/*
 * Paints the grid cells that show an image, a font glyph, a shape or a check mark, with or without
 * a text beside it. DrawPicCell, DrawSarpFontCell and DrawShapeCell share one routine that picks
 * the picture, splits the cell between picture and text, draws both and declares the hints. The
 * glyph and shape methods can also be called alone, and the shared routine itself goes through
 * DrawSarpFontType for glyphs. Check marks follow their own path: column background first, then a
 * box centred in a zone. A pass without a drawing handle paints nothing through the kit: the
 * shared routine reports texts and sizes to the canvas, the other drawing methods return a
 * zero-width rectangle at the cell's left edge.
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

// ---- pictures, glyphs, shapes, check marks ----

TypeResultatPicto TPeintreCellules::DessinerPictoEtTexte(const TRect& ARect, const TImage* AImage,
                                                         const TypeInfoChar& AGlyphe, const TShapeInfos& AForme,
                                                         TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                                         TListOruDrawState AState, const std::string& ATexte,
                                                         TAlignment ATexteAlign, TFontStyles AStyle, TColor ACouleur,
                                                         TBrushStyle AStyleFond, bool AAvecMarge) {
  // At most one picture is drawn: a non-empty image wins over a glyph, and a glyph over a shape.
  // The three flags exclude one another, so the later branches can end with a plain else for the
  // shape.
  TypeResultatPicto res;
  const bool image = AImage && AImage->Width() > 0;
  const bool glyphe = !image && AGlyphe.Initialized();
  const bool forme = !image && !glyphe && AForme.Initialized();
  const int m = AAvecMarge ? FMetriques.MargeStd() : 0;
  const int g = FMetriques.PetiteMarge();
  TCanvas& c = FHote.CanvasPeinture();
  // With nothing to show beside it, the text becomes an ordinary cell; a null or zero-width image
  // ends up here too.
  if (!image && !glyphe && !forme) {
    res.RectTexte = DrawStdCell(ARect, ATexte, AState, ATexteAlign, AStyle, ACouleur, AStyleFond, taVerticalCenter, -1);
    return res;
  }
  const bool texte = !ATexte.empty();
  // Tells whether the picture comes before the text in reading order. A centred picture leads only
  // when the text is right-justified, which must agree with the centred layout further down so
  // that exports keep the screen's order.
  const bool pictoDAbord = APicHAlign == taLeftJustify || (APicHAlign == taCenter && ATexteAlign == taRightJustify);
  const int s = FHote.TaillePicto() - 2 * FMetriques.Echelle(1);
  // A shape measured with its text in a pictogram's height; only the rectangles stretch with it.
  auto largeurForme = [&] {
    // The measuring box is far wider than needed so that a long text isn't cut. With s = 16 it is
    // 1064 wide; a rectangle that needs 50 keeps 50, while another shape is brought back to 16.
    const TypeResultatForme mf = DessinerForme(c, AForme.FShape, {0, 0, 4 * s + 1000, s}, AForme.Colors, AForme.FText,
                                               AForme.FPerimetre, true, true);
    const int l = mf.RectForme.Width();
    return AForme.FShape != csRect && AForme.FShape != csRoundRect ? std::min(l, s) : l;
  };
  // Nothing is painted in this pass. The text goes out before or after the picture according to
  // pictoDAbord, because the order of the calls is the order in which the canvas receives them.
  if (EstPeintureSansHandle()) {
    TRect r;
    if (texte && !pictoDAbord) (void)AjouterTexteExport(ARect, r, m, ATexte, AStyle, ACouleur, 0xFFFFFF);
    if (image) c.Draw(ARect.Left, ARect.Top, *AImage);
    // A measure takes the room of a glyph or a shape (the cell's height and a small gap for a glyph,
    // the shape as the screen measures it); the passes that collect texts take its hint or its text.
    auto* e = dynamic_cast<TCanvasExportCSV*>(&c);
    // The pass that gathers cell information counts as a measure here, so a glyph or shape then
    // gives its room and not its hint. On a canvas that isn't a CSV export, e is null and the text
    // branches apply.
    const bool mesure = e && (e->ModeExport() == meCalcSize || e->ModeExport() == meCalcInfoCell);
    if (mesure && glyphe) {
      // A cell 20 high with a gap of 2 reserves a width of 22 for the glyph.
      e->UpdateRect({ARect.Left, ARect.Top, ARect.Left + ARect.Height() + g, ARect.Bottom});
    } else if (mesure && forme) {
      e->UpdateRect({ARect.Left, ARect.Top, ARect.Left + largeurForme(), ARect.Top + s});
    } else if (glyphe) {
      (void)AjouterTexteExportXY(ARect.Left, ARect.Top, AGlyphe.HintSarpFont, 0, 0, 0xFFFFFF);
    } else if (forme) {
      (void)AjouterTexteExportXY(ARect.Left, ARect.Top, AForme.FText.empty() ? AForme.FHint : AForme.FText, 0, 0,
                                 0xFFFFFF);
    }
    if (texte && pictoDAbord) (void)AjouterTexteExport(ARect, r, m, ATexte, AStyle, ACouleur, 0xFFFFFF);
    res.RectTexte = r;
    return res;
  }
  if (AStyleFond != TBrushStyle::bsClear) FillStdCell(ARect, AState);
  // The font has to be set before TextExtent, since the measured width depends on the style.
  c.Font.Style = AStyle;
  c.Font.Color = ACouleur;
  c.Brush.Style = AStyleFond;
  const TSize E = texte ? c.TextExtent(ATexte) : TSize{};
  // One pixel is kept free above and below the picture. The left and right edges are narrowed
  // later when there is a text.
  res.RectPicto = {ARect.Left, ARect.Top + 1, ARect.Right, ARect.Bottom - 1};
  int p = 0;
  if (image) {
    // An image taller than the cell is reckoned at its reduced width: 64 by 48 in a cell 24 high
    // gives a ratio of 2, so p = 32. The test on the cell's height avoids a division by zero.
    p = AImage->Width();
    if (AImage->Height() > ARect.Height() && ARect.Height() > 0)
      p = static_cast<int>(AImage->Width() / (static_cast<double>(AImage->Height()) / ARect.Height()));
  } else if (glyphe) {
    p = std::min(FMetriques.HauteurCaractere + 2 * g, res.RectPicto.Height());
  } else {
    p = largeurForme();
  }
  // The lambda captures p by reference, so a shape is placed with the width as limited below, not
  // with the one known at this point.
  auto dessinerPicto = [&](const TRect& ABoite, TAlignment AH) -> TRect {
    if (image) return DessinerGraphicDansRect(c, ABoite, AImage, CodeH(AH), CodeV(APicVAlign));
    if (glyphe) return DrawSarpFontType(ABoite, AGlyphe, AState, AH, APicVAlign, clNone);
    const TRect place = PlacerRectDansRect(std::min(p, ABoite.Width()), std::min(s, ABoite.Height()), ABoite, CodeH(AH),
                                           CodeV(APicVAlign));
    return DessinerForme(c, AForme.FShape, place, AForme.Colors, AForme.FText, AForme.FPerimetre, false, true).RectForme;
  };
  if (texte) {
    // Decided with the picture's full width, before the cap on the next line. With a text of 80, p
    // = 16, m = 2 and g = 2, the need is 102, so a cell 100 wide reports a truncated text.
    res.TexteTronque = ARect.Width() < E.cx + p + 2 * m + g;
    // The picture may take at most two thirds of the cell, so that some room is left for the text:
    // 60 in a cell 90 wide.
    p = std::min(p, (2 * ARect.Width()) / 3);
    res.RectTexte = ARect;
    TAlignment alignTexte = ATexteAlign;
    if (APicHAlign == taLeftJustify) {
      res.RectPicto.Left = ARect.Left + m;
      res.RectPicto.Right = res.RectPicto.Left + p;
      res.RectTexte.Left = res.RectPicto.Right + g;
      res.RectTexte.Right = ARect.Right - m;
    } else if (APicHAlign == taRightJustify) {
      res.RectPicto.Right = ARect.Right - m;
      res.RectPicto.Left = res.RectPicto.Right - p;
      res.RectTexte.Right = res.RectPicto.Left - g;
      res.RectTexte.Left = ARect.Left + m;
    } else {
      // Picture, gap and text are centred as one block, the text being limited to the room left.
      // In a cell 100 wide starting at 0, with a text of 40, p = 16, m = 2 and g = 2, w is 40 and
      // x is 21.
      const int w = std::min(static_cast<int>(E.cx), ARect.Width() - p - 2 * m - g);
      const int x = ARect.Left + (ARect.Width() - w - p - g) / 2;
      // Picture first: with the same numbers it covers 21 to 37 and the text starts at 39. The
      // text's area runs on to the cell's margin, so the text must be left-justified to stay
      // against the picture.
      if (ATexteAlign == taRightJustify) {
        res.RectPicto.Left = x;
        res.RectPicto.Right = x + p;
        res.RectTexte.Left = x + p + g;
        res.RectTexte.Right = ARect.Right - m;
        alignTexte = taLeftJustify;
      } else {
        // Text first: its area ends at 61 and the picture covers 63 to 79. The area starts at the
        // cell's margin, so right-justifying is what keeps the text against the picture.
        res.RectTexte.Left = ARect.Left + m;
        res.RectTexte.Right = x + w;
        res.RectPicto.Left = x + w + g;
        res.RectPicto.Right = x + w + g + p;
        alignTexte = taRightJustify;
      }
    }
    // The text is drawn in only part of the cell, so a fixed cell first gets its look over the
    // whole area, with no text. This has to come before the text and the picture, or it would
    // cover them.
    if (Dans(AState, gdFixed) && !Dans(AState, gdNotEditable))
      (void)DrawFixedCell(ARect, {}, AState, taLeftJustify, 0, clNone, TBrushStyle::bsSolid, taVerticalCenter);
    // The margin passed is 0 because the area already excludes it. The returned area replaces the
    // one computed above.
    res.RectTexte = DrawStdCell(res.RectTexte, ATexte, AState, alignTexte, AStyle, ACouleur, AStyleFond, APicVAlign, 0);
    // The box is already in its place across the cell, so the picture is simply put at its left;
    // only the vertical alignment still matters.
    res.RectPicto = dessinerPicto(res.RectPicto, taLeftJustify);
    if (glyphe) DeclarerHintGlyphe(AGlyphe, res.RectPicto);
    // A shape's hint answers over the whole cell, text included, whereas a glyph's covers just the
    // glyph.
    if (forme) DeclarerHintForme(AForme, ARect);
  } else {
    p = std::min(p, ARect.Width());
    // The side margin shrinks when the picture would no longer fit between two full ones: a cell
    // 20 wide with p = 18 and m = 4 gets an inset of 1, which leaves exactly 18.
    const int inset = std::max(std::min(m, (ARect.Width() - p) / 2), 0);
    const TRect boite{ARect.Left + inset, ARect.Top + 1, ARect.Right - inset, ARect.Bottom - 1};
    res.RectPicto = dessinerPicto(boite, APicHAlign);
    if (glyphe) DeclarerHintGlyphe(AGlyphe, res.RectPicto);
    if (forme) DeclarerHintForme(AForme, boite);
  }
  return res;
}

TypeResultatPicto TPeintreCellules::DrawPicCell(const TRect& ARect, const TImage* AImage, TListOruDrawState AState,
                                                TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                                const std::string& ATexte, TAlignment ATexteAlign, TFontStyles AStyle,
                                                TColor ACouleur, TBrushStyle AStyleFond) {
  // The empty glyph and shape leave the image as the sole candidate, so without a usable image the
  // cell shows its text alone.
  TGardePeintre garde(*this, "DrawPicCell");
  return DessinerPictoEtTexte(ARect, AImage, TypeInfoChar::Empty(), TShapeInfos(), APicHAlign, APicVAlign, AState,
                              ATexte, ATexteAlign, AStyle, ACouleur, AStyleFond, true);
}

TypeResultatPicto TPeintreCellules::DrawSarpFontCell(const TRect& ARect, const TypeInfoChar& AGlyphe,
                                                     TListOruDrawState AState, TAlignment APicHAlign,
                                                     TVerticalAlignment APicVAlign, const std::string& ATexte,
                                                     TAlignment ATexteAlign, TFontStyles AStyle, TColor ACouleur,
                                                     TBrushStyle AStyleFond) {
  TGardePeintre garde(*this, "DrawSarpFontCell");
  // The null image is what lets the glyph be chosen, since an image would come first.
  return DessinerPictoEtTexte(ARect, nullptr, AGlyphe, TShapeInfos(), APicHAlign, APicVAlign, AState, ATexte,
                              ATexteAlign, AStyle, ACouleur, AStyleFond, true);
}

TypeResultatPicto TPeintreCellules::DrawShapeCell(const TRect& ARect, const TShapeInfos& AForme,
                                                  TListOruDrawState AState, TAlignment APicHAlign,
                                                  TVerticalAlignment APicVAlign, const std::string& ATexte,
                                                  TAlignment ATexteAlign, TFontStyles AStyle, TColor ACouleur,
                                                  TBrushStyle AStyleFond) {
  TGardePeintre garde(*this, "DrawShapeCell");
  // A shape is reached only when both the image and the glyph are empty, hence the two neutral
  // arguments.
  return DessinerPictoEtTexte(ARect, nullptr, TypeInfoChar::Empty(), AForme, APicHAlign, APicVAlign, AState, ATexte,
                              ATexteAlign, AStyle, ACouleur, AStyleFond, true);
}

TRect TPeintreCellules::DrawSarpFontType(const TRect& ARect, const TypeInfoChar& AGlyphe, TListOruDrawState AState,
                                         TAlignment AHAlign, TVerticalAlignment AVAlign, TColor ACouleurFond) {
  TGardePeintre garde(*this, "DrawSarpFontType");
  if (EstPeintureSansHandle()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  // Works on a copy: the colour, outline and disc are adapted to this cell without touching the
  // caller's glyph.
  TypeInfoChar c = AGlyphe;
  // The selection is removed from the state for the glyph's colour but kept for the background
  // below, so a selected glyph doesn't switch to the selection's text colour.
  c.FontColor = FPalette.CouleurTexteEtat(EtatSansSelection(AState), c.FontColor);
  const TColor B = ACouleurFond == clNone ? FPalette.CouleurFondEtat(AState) : ACouleurFond;
  const TRect pictogramme = FHote.RectPictoRatio(c.FRatio);
  const TRect boite = PlacerRectDansRect(std::min(pictogramme.Width(), ARect.Width()),
                                         std::min(pictogramme.Height(), ARect.Height()), ARect, CodeH(AHAlign),
                                         CodeV(AVAlign));
  // An empty glyph still returns the box it would have taken, without drawing or declaring a hint.
  if (!c.Initialized()) return boite;
  // On a dark background a glyph gets a white outline and a white disc under it; a very light, pale
  // glyph then gets a grey outline (on a dark background too, where it keeps the glyph apart from
  // its disc).
  if (CouleurTexteContrastee(B) == 0xFFFFFF) {
    c.DetourageForce = true;
    c.DetourageColor = 0xFFFFFF;
    c.AvecRondBlancDessous = true;
  }
  // clNone isn't a real colour, so it is kept out of the conversion. The grey set here replaces a
  // white outline chosen just above, but the white disc stays.
  if (c.FontColor != clNone) {
    const TypeHLS hls = RGBVersHLS(c.FontColor);
    if (hls.L > 220 && hls.S < 40 && CouleurTexteContrastee(c.FontColor) == 0) {
      c.DetourageForce = true;
      c.DetourageColor = 0xDCDBD9;
    }
  }
  TCanvas& canvas = FHote.CanvasPeinture();
  const TRect r = DessinerSarpFont(canvas, boite, c, taCenter, taVerticalCenter, B);
  // A selected glyph with a background of its own is framed in the highlight-text colour.
  if (c.BkgColor != clNone && Dans(AState, gdSelected)) {
    TSauvegardeCanvas garde(canvas);
    canvas.Pen.Color = CouleurSysteme(clHighlightText);
    canvas.Pen.Width = 1;
    canvas.Pen.Style = TPenStyle::psSolid;
    // Without a clear brush the rectangle would be filled over the glyph just drawn. The frame
    // lies one pixel outside the glyph's area.
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Rectangle({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
  }
  DeclarerHintGlyphe(c, r);
  return r;
}

TRect TPeintreCellules::DrawShapeSarpFont(const TRect& ARect, const TypeInfoChar& AGlyphe, const TShapeInfos& AForme,
                                          TAlignment AHAlign, TVerticalAlignment AVAlign) {
  TGardePeintre garde(*this, "DrawShapeSarpFont");
  if (EstPeintureSansHandle()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  // A box one pictogram high (less a scaled pixel at each end), as wide as that times the glyph's
  // characters, moved off the cell's edge by the standard margin.
  const int e = FMetriques.Echelle(1);
  // With pictograms of 18 and a scaled pixel of 1, h is 16 and two characters give a box 32 wide.
  // At least one character is counted, so an empty string still yields a square.
  const int h = FHote.TaillePicto() - 2 * e;
  const int n = std::max(static_cast<int>(LongueurUtf16(AGlyphe.CharsString())), 1);
  TRect boite = PlacerRectDansRect(std::min(h * n, ARect.Width()), std::min(h, ARect.Height()), ARect, CodeH(AHAlign),
                                   CodeV(AVAlign));
  // The shift is the margin less the scaled pixel: 3 for a margin of 4. A centred box isn't moved.
  const int decalage = FMetriques.MargeStd() - e;
  if (AHAlign == taLeftJustify) boite.Offset(decalage, 0);
  else if (AHAlign == taRightJustify) boite.Offset(-decalage, 0);
  const TRect r = DessinerFormeSarpFont(FHote.CanvasPeinture(), boite, AGlyphe, AForme.FShape, AForme.Colors,
                                        AForme.FPerimetre, false, true)
                      .RectForme;
  DeclarerHintGlyphe(AGlyphe, r);
  DeclarerHintForme(AForme, r);
  return r;
}

// The state parameter has no name and isn't used: selection changes nothing in the drawing, and
// the colours come from AColors alone. No hint is declared here either.
TRect TPeintreCellules::DrawShapeText(const TRect& ARect, const std::string& ATexte, TListOruDrawState,
                                      TypeCharShape AShape, const TCtrlColors& AColors, TypePerimetre APerimetre,
                                      TAlignment AHAlign, TVerticalAlignment AVAlign) {
  TGardePeintre garde(*this, "DrawShapeText");
  if (EstPeintureSansHandle()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  TCanvas& c = FHote.CanvasPeinture();
  const int s = FHote.TaillePicto() - 2 * FMetriques.Echelle(1);
  // Rectangles stretch with a text of two characters or more; every other box is square.
  int w = s;
  if ((AShape == csRect || AShape == csRoundRect) && LongueurUtf16(ATexte) >= 2)
    w = DessinerForme(c, AShape, {0, 0, 4 * s + 1000, s}, AColors, ATexte, APerimetre, true, true).RectForme.Width();
  // The measured width is cut to the cell, so a long text can't make the shape wider than it.
  TRect place =
      PlacerRectDansRect(std::min(w, ARect.Width()), std::min(s, ARect.Height()), ARect, CodeH(AHAlign), CodeV(AVAlign));
  const int decalage = FMetriques.MargeStd() - FMetriques.Echelle(1);
  if (AHAlign == taLeftJustify) place.Offset(decalage, 0);
  else if (AHAlign == taRightJustify) place.Offset(-decalage, 0);
  // Shifting a right-justified shape can push it past the left edge. In a cell from 0 to 20, a
  // shape of full width moved by -3 would span -3 to 17, and this brings it back to 0 to 20.
  if (place.Left < ARect.Left) place.Offset(ARect.Left - place.Left, 0);
  return DessinerForme(c, AShape, place, AColors, ATexte, APerimetre, false, true).RectForme;
}

std::string TPeintreCellules::NomImageCoche(TypeCocheSelec ACoche, bool APetite) {
  // The row is picked by the mark's numeric value, so the rows must follow the order of
  // TypeCocheSelec and a new mark needs its row here. The second column holds the small pictures.
  const char* noms[][2] = {{"", ""},
                           {"CocheVerteAvecCadre", "CocheVerteAvecCadrePetit"},
                           {"CocheGriseAvecCadre", "CocheGriseAvecCadrePetit"},
                           {"CocheVideAvecCadre", "CocheVideAvecCadrePetit"},
                           {"CocheCocheeInactiveAvecCadre", "CocheCocheeInactiveAvecCadrePetit"},
                           {"CocheCocheeGriseInactiveAvecCadre", "CocheCocheeGriseInactiveAvecCadrePetit"},
                           {"cocheInactiveAvecCadre", "CocheInactiveAvecCadrePetit"}};
  return noms[ACoche][APetite ? 1 : 0];
}

namespace {
// A check box drawn by the drawing kit when the image cache has no picture for the mark.
TRect DessinerCocheDessinee(TCanvas& C, const TRect& ABoite, TypeCocheSelec ACoche, bool AAvecCadre) {
  // The mark is split into separate flags. A green inactive mark gives Coche without Actif; an
  // empty inactive one sets none of Coche, Partiel and Actif and so shows as a disabled, unticked
  // box.
  TypeEtatCaseACocher etat;
  etat.SansCadre = !AAvecCadre;
  etat.Coche = ACoche == csCocheVerteAvecCadre || ACoche == csCocheVerteInactiveAvecCadre;
  etat.Partiel = ACoche == csCocheGriseAvecCadre || ACoche == csCocheGriseInactiveAvecCadre;
  etat.Actif = ACoche == csCocheVerteAvecCadre || ACoche == csCocheGriseAvecCadre || ACoche == csCocheVideAvecCadre;
  TSauvegardeCanvas garde(C);
  C.Brush.Style = TBrushStyle::bsSolid;  // the box has its own background, whatever the cell's
  C.Pen.Style = TPenStyle::psSolid;
  C.Pen.Width = 1;
  // Declared after the canvas guard, so it is destroyed before it: the graphics object is gone by
  // the time the guard ends.
  TGraphicsGDIPlus g = CreerGraphicsGDIPlus(C);
  DessinerCaseACocherGDIPlus(g, C, ABoite, etat);
  return ABoite;
}
}  // namespace

TRect TPeintreCellules::DessinerCocheDansZone(const TRect& AZone, TypeCocheSelec ACoche, bool APetite, bool AAvecCadre) {
  // No mark means no drawing, and a zero-width area tells the caller that nothing was taken.
  if (ACoche == csPasDeCoche) return {AZone.Left, AZone.Top, AZone.Left, AZone.Bottom};
  // The program ships no pictures under the check-mark names (NomImageCoche): the drawing kit's check
  // box stands for them, centred.
  const int cote = std::min({FMetriques.Echelle(APetite ? 11 : 15), AZone.Width(), AZone.Height()});
  return DessinerCocheDessinee(FHote.CanvasPeinture(), PlacerRectDansRect(cote, cote, AZone, 2, 2), ACoche, AAvecCadre);
}

TRect TPeintreCellules::DrawStdCoche(const TRect& ARect, TypeCocheSelec ACoche, bool APetite, bool AAvecCadre) {
  TGardePeintre garde(*this, "DrawStdCoche");
  if (EstPeintureSansHandle()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  // The background goes first, as it fills the whole cell and would wipe out the mark.
  FondColonneCoches(ARect);
  // The mark sits in the cell's top band, one pictogram high.
  const TRect bande{ARect.Left, ARect.Top, ARect.Right, std::min(ARect.Bottom, ARect.Top + FHote.TaillePicto())};
  return DessinerCocheDansZone(bande, ACoche, APetite, AAvecCadre);
}

TRect TPeintreCellules::DrawStdCocheTitle(const TRect& ARect, TypeCocheSelec ACoche) {
  TGardePeintre garde(*this, "DrawStdCocheTitle");
  if (EstPeintureSansHandle()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  // The order matters: the title background is painted first, then the check-box column's colour
  // covers it where that column applies, then comes the mark. Unlike in ordinary cells, the mark
  // is centred on the full height.
  DrawTitleBackground(ARect, EtatCellule(gdFixed), false);
  FondColonneCoches(ARect);
  return DessinerCocheDansZone(ARect, ACoche, false, true);
}

// Does nothing unless the list has a check-box column and the cell starts to the left of column
// 0's width. The other columns keep the background already painted.
void TPeintreCellules::FondColonneCoches(const TRect& ARect) {
  // The check-box column keeps the form's background.
  if (!FHote.ColonneCoches() || ARect.Left >= FHote.LargeurColonne(0)) return;
  TCanvas& c = FHote.CanvasPeinture();
  // The guard covers the brush changes, so that they don't leak into what the caller draws next.
  TSauvegardeCanvas garde(c);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = FPalette.FCouleurFondFixe;
  c.FillRect(ARect);
}
