/*
 * Takes a prepared cell from the grid's paint pass to a finished picture or an exported text.
 * DessinerMetaCellule sends it by row to the column's creation or title painter, to the grouping
 * painter or to DessinerContenuCellule, which ends in DessinerInfosCell for a described cell. That
 * method lays the background first, then side elements that eat into a shared rectangle, then the
 * cell's own kind in what remains. Painters work on the host's current canvas, so fonts, brushes
 * and clips set by one step carry into the next unless saved. Hint zones and the spy's counts
 * build up along the way, and FFondRempli carries a one-shot note about an already filled
 * background.
 */
#include "list/PeintreCellules.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <utility>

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
#include "list/ControlesCellules.h"
#include "list/MetaInfosCellule.h"
#include "list/PeintreCellulesOutils.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

using namespace peintre_cellules;

namespace {

// Kinds without a case of their own, fontDefault among them, get Arial, the same name
// DessinerInfosCell puts back after painting.
std::string NomPolice(TypeFontName A) {
  switch (A) {
    case fontSmall: return "Small Fonts";
    case fontChasseFixe: return "Courier New";
    default: return "Arial";
  }
}

}  // namespace

// ---- spy and hints ----

void TPeintreCellules::EntrerPeintre(const char* ANom) {
  // Only the outermost painter is recorded: a painter called by another raises the depth but adds
  // no name. Two painters run one after the other at depth 0 give two names, one nested in the
  // other gives one.
  if (!EspionActif) return;
  if (FProfondeurPeintres == 0) FPeintresCellule.emplace_back(ANom);
  ++FProfondeurPeintres;
}

// The test on the depth matters when the spy is switched on while a painter is running: that
// painter leaves without having been counted in, and the depth must not go below zero.
void TPeintreCellules::SortirPeintre() {
  if (EspionActif && FProfondeurPeintres >= 1) --FProfondeurPeintres;
}

// Hints serve the pointer on screen, so an export or measuring pass leaves no zones behind.
// Callers may pass an empty text freely; it is dropped here.
void TPeintreCellules::DeclarerHint(const std::string& ATexte, const TRect& ARect, bool APicto) {
  if (ATexte.empty() || EstPeintureSansHandle()) return;
  FHints.push_back({APicto, ATexte, ARect});
}

void TPeintreCellules::DeclarerHintGlyphe(const TypeInfoChar& AInfoChar, const TRect& ARect) {
  if (AInfoChar.Initialized()) DeclarerHint(AInfoChar.HintSarpFont, ARect, true);
}

void TPeintreCellules::DeclarerHintForme(const TShapeInfos& AForme, const TRect& ARect) {
  if (AForme.Initialized()) DeclarerHint(AForme.FHint, ARect, true);
}

// ---- export ----

bool TPeintreCellules::AjouterTexteExport(const TRect& ARect, TRect& AResultat, int AMarge, const std::string& ATexte,
                                          TFontStyles AStyle, TColor ACouleurTexte, TColor ACouleurFond) {
  // The result is valid on every path: it starts as the whole rectangle and is narrowed only when
  // the host reports a width. False means a real paint, where the caller still has to draw; true
  // means the text went to the host and nothing must be drawn.
  AResultat = ARect;
  if (!EstPeintureSansHandle()) return false;
  TCanvas& c = FHote.CanvasPeinture();
  c.Font.Style = AStyle;
  c.Font.Color = ACouleurTexte;
  c.Brush.Color = ACouleurFond;
  const TSize t =
      FHote.AjouterTexteExportCanvas(ARect.Left + AMarge, ARect.Top, ATexte, AStyle, ACouleurTexte, ACouleurFond);
  // With Left 10, Top 5, a margin of 3 and a reported size of 40 by 12, the result is (13, 5, 53,
  // 17). A width of 0 keeps ARect.
  if (t.cx >= 1) AResultat = {ARect.Left + AMarge, ARect.Top, ARect.Left + AMarge + t.cx, ARect.Top + t.cy};
  return true;
}

bool TPeintreCellules::AjouterTexteExportXY(int AX, int AY, const std::string& ATexte, TFontStyles AStyle,
                                            TColor ACouleurTexte, TColor ACouleurFond) {
  // A point is passed as an empty rectangle without margin; the rectangle that comes back is of no
  // use here and is dropped.
  TRect r;
  return AjouterTexteExport({AX, AY, AX, AY}, r, 0, ATexte, AStyle, ACouleurTexte, ACouleurFond);
}

// The depth goes back to zero with the names, because SortirPeintre no longer counts down once the
// spy is off.
void TPeintreCellules::EffacerMarquesEspion() {
  EspionActif = false;
  FPeintresCellule.clear();
  FProfondeurPeintres = 0;
  FMaxPeintres = 0;
  FCelluleMaxPeintres = TListCoord::Aucune();
}

// ---- pipeline ----

void TPeintreCellules::DessinerMetaCellule(const TListOruDrawInfo& ADrawInfo, TypeMetaInfosCell& ACell) {
  // The names are gathered afresh for each cell and read at the end of this method, so the count
  // shown belongs to this cell alone.
  if (EspionActif) {
    FPeintresCellule.clear();
    FProfondeurPeintres = 0;
  }
  TCanvas& c = FHote.CanvasPeinture();
  const int32_t col = ACell.FPositionCell.X, row = ACell.FPositionCell.Y;
  const TListOruDrawState etat = ACell.FState;
  TAbstractInfoColonne* colonne = ACell.FInfoCol;
  // Only a data cell's description goes straight to its painter.
  const TFondRempli fond = std::exchange(FFondRempli, {});
  if (colonne) {
    // The creation row is the last fixed row and must be tested before the titles, since it also
    // satisfies row < fixes. With 2 fixed rows and AvecCreation, row 0 is a title, row 1 the
    // creation row and row 2 the first data row.
    const int32_t fixes = FHote.FixedRows();
    if (Dans(FHote.OruOptions(), AvecCreation) && row == fixes - 1) {
      FHote.PreparerPoliceCellule(c, false);
      TRect r = ACell.FCellRect;
      colonne->DessinerCelluleCreation(col, row, r, etat);
    } else if (row < fixes) {
      FHote.PreparerPoliceCellule(c, true);
      TRect r = ACell.FCellRect;
      // The clip is saved inside the try block, so its guard is destroyed before the handler
      // paints the error cell.
      try {
        TSauvegardeCanvas decoupe(c);
        if (!FHote.AvecGroupesColonnes()) c.IntersectClipRect(r);  // a group header spans several cells
        colonne->DessinerCelluleTitre(col, row, r, etat);
      } catch (const std::exception& e) {
        DessinerCelluleErreur(ACell.FCellRect, e.what());
      }
      // The last visible column gets a line at its right edge when the user may resize it. It is
      // drawn after the title, and also after an error cell, so neither covers it.
      if (col == ADrawInfo.LastColVisible && Dans(FHote.Options(), goColSizing) && col >= FHote.FixedCols() &&
          FHote.DoAutoriserChangerTailleColonne(col)) {
        // The line stays inside the list when the column runs past it: with a list width of 500
        // and a right edge of 520, x is 499.
        const int x = std::min(ADrawInfo.ListWidth, ACell.FCellRect.Right) - 1;
        c.Pen.Color = FPalette.FCouleurLigne;
        c.Pen.Style = TPenStyle::psSolid;
        c.Pen.Width = 1;
        c.MoveTo(x, ACell.FCellRect.Top);
        c.LineTo(x, ACell.FCellRect.Bottom);
      }
    } else {
      FHote.PreparerPoliceCellule(c, false);
      if (!ACell.FInfosCumul.Initialized) {
        // The note is given back only on this branch, just before the call that uses it. The other
        // branches draw through painters that must not rely on it.
        FFondRempli = fond;
        DessinerContenuCellule(ACell, ACell.FCellRect);
      } else {
        DessinerCumul(ACell, ADrawInfo);
      }
    }
  }
  // Cleared before the host draws its own additions, because after this cell's painters the
  // rectangle no longer holds a plain fill.
  FFondRempli = {};
  FHote.DoDrawCell(col, row, ACell.FCellRect, etat);
  if (EspionActif) {
    const int n = static_cast<int>(FPeintresCellule.size());
    c.Brush.Style = TBrushStyle::bsSolid;
    // Green stands for 0 or 1 outermost painter, orange for 2 or 3, red for 4 or more.
    c.Brush.Color = n < 2 ? CouleurVerte(false) : n < 4 ? CouleurOrange(false) : CouleurRouge(false);
    c.Font.Color = 0xFFFFFF;
    (void)DessinerTexteDansRect(c, ACell.FCellRect, Format(" %d ", {n}), taRightJustify, odtLigneUnique);
    // The strict comparison keeps the first cell that reached the highest count when others equal
    // it later.
    if (n > FMaxPeintres) {
      FMaxPeintres = n;
      FCelluleMaxPeintres = ACell.FPositionCell;
    }
  }
}

// Chooses between three sources. A described cell is painted from its description; an undescribed
// one is left blank if it has an article number and its information was obtained; otherwise the
// column's own painter draws it. An exception derived from std::exception in any of them turns
// into the error cell, so the paint of the other cells goes on.
void TPeintreCellules::DessinerContenuCellule(TypeMetaInfosCell& ACell, const TRect& ARect) {
  const int32_t col = ACell.FPositionCell.X, row = ACell.FPositionCell.Y;
  try {
    const bool defini = ACell.FInfosCell.FDrawCell != dwDefault;
    // Only DessinerInfosCell consumes the note about the filled background, so it is dropped when
    // the cell takes another path.
    if (!defini) FFondRempli = {};
    if (!defini && ACell.FNumeroArticle != 0 && ACell.FResultatGetInfosCell) {
      FillStdCell(ARect, ACell.FState);
    } else if (!defini) {
      TRect r = ARect;
      TSauvegardeCanvas decoupe(FHote.CanvasPeinture());
      FHote.CanvasPeinture().IntersectClipRect(ARect);
      if (ACell.FInfoCol) ACell.FInfoCol->DessinerCellule(col, row, r, ACell.FState);
    } else {
      // The rectangle and position are handed over before painting because DessinerInfosCell takes
      // its area from the description, not from a parameter.
      ACell.FInfosCell.DefaultsProps(ARect, {col, row});
      DessinerInfosCell(ACell.FInfosCell, ACell.FState, false);
    }
  } catch (const std::exception& e) {
    DessinerCelluleErreur(ARect, e.what());
  }
}

// The cell shows only a fixed word; the message is left unnamed and has no effect on the drawing.
// The red font colour is set after the saved block and so stays on the canvas on return.
void TPeintreCellules::DessinerCelluleErreur(const TRect& ARect, const std::string&) {
  TCanvas& c = FHote.CanvasPeinture();
  const TColor rouge = CouleurRouge(false);
  {
    TSauvegardeCanvas garde(c);
    c.Pen.Color = rouge;
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = FPalette.FCouleurFondFixe;
    c.FillRect(ARect);
    TGraphicsGDIPlus g = CreerGraphicsGDIPlus(c);
    c.Brush.Color = rouge;
    RectangleGDIPlus(g, c, ARect, 150, 5);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Rectangle(ARect);
  }
  c.Font.Color = rouge;
  std::string mot = LoadResString(PeintreCellules_RS_Erreur);
  // A column too narrow for the whole word gets the one-letter text instead of a cut one.
  if (c.TextWidth(mot) > ARect.Width()) mot = LoadResString(PeintreCellules_RS_X);
  c.Brush.Style = TBrushStyle::bsClear;
  (void)DessinerTexteDansRect(c, ARect, " " + mot + " ", taCenter, odtLigneUnique);
}

// Parts follow one another along the split direction and keep the cell's full size across it. The
// result has one rectangle per part, in the same order, which DessinerInfosCell relies on when it
// indexes both together; a cell without parts gives an empty list.
std::vector<TRect> TPeintreCellules::RectsCellulesScindees(const TypeInfosCell& AInfos, const TRect& ARect) {
  std::vector<TRect> r;
  const size_t n = AInfos.FSplittedCells.size();
  if (n == 0) return r;
  const bool horizontal = AInfos.FSens == sHorizontal;
  const int debut = horizontal ? ARect.Left : ARect.Top;
  const int fin = horizontal ? ARect.Right : ARect.Bottom;
  const int etendue = fin - debut;
  // Each part's extent: with one split description per part, the parts with a reference text take
  // that text's size (in the part's font style) plus the margins, the others their ratio of what the
  // reference sizes leave, the last part reaching the cell's end when the ratios make 100 % or more;
  // without, the extent is shared equally.
  std::vector<int> tailles(n, 0);
  bool dernierAuBout = true;
  if (AInfos.FInfosSplit.size() == n) {
    TCanvas& c = FHote.CanvasPeinture();
    const TFontStyles style = c.Font.Style;
    std::vector<int> references(n, 0);
    int reste = etendue, ratios = 0;
    for (size_t i = 0; i < n; ++i) {
      const TypeInfoSplit& s = AInfos.FInfosSplit[i];
      if (s.FChaineRef.empty()) {
        ratios += s.FRatioPerCent;
        continue;
      }
      // The part's own style is set before measuring, since bold text is wider. The canvas font is
      // shared, so the style found on entry is put back after the loop.
      c.Font.Style = AInfos.FSplittedCells[i].FFontStyle;
      references[i] = (horizontal ? c.TextWidth(s.FChaineRef) : c.TextHeight(s.FChaineRef)) + 2 * FMetriques.MargeStd();
      reste -= references[i];
    }
    c.Font.Style = style;
    for (size_t i = 0; i < n; ++i) {
      const int ratio = AInfos.FInfosSplit[i].FRatioPerCent;
      // A positive ratio wins over a reference size. In a cell 200 wide, a reference text of 50
      // with margins of 5 takes 60 and leaves 140, so two parts at 50 % get 70 each.
      tailles[i] = ratio > 0 ? static_cast<int>(std::nearbyint(static_cast<double>(reste) * ratio / 100.0)) : references[i];
    }
    dernierAuBout = ratios >= 100;
  } else {
    // Integer division can leave pixels over, which the last part takes: 100 shared by 3 gives 33,
    // 33 and 34.
    for (size_t i = 0; i < n; ++i) tailles[i] = etendue / static_cast<int>(n);
  }
  int pos = debut;
  for (size_t i = 0; i < n; ++i) {
    // References larger than the cell make the remainder negative, so sizes are held at zero and
    // edges at the cell's end. With an extent of 50 and a first reference of 60, that part takes
    // all 50 and a following 100 % part comes out empty.
    int t = std::max(tailles[i], 0);
    if (i + 1 == n && dernierAuBout) t = fin - pos;
    TRect s = ARect;
    if (horizontal) {
      s.Left = std::min(pos, fin);
      s.Right = std::min(pos + t, fin);
    } else {
      s.Top = std::min(pos, fin);
      s.Bottom = std::min(pos + t, fin);
    }
    pos += t;
    r.push_back(s);
  }
  return r;
}

// The name is set for every kind, but fontDefault keeps the size already on the canvas. For the
// others the list's step counts from 1, so a step of 1 adds nothing and a step of 3 adds 2; a
// result of zero or less leaves the size alone.
void TPeintreCellules::AppliquerPoliceCellule(TypeFontName AFontName) {
  TCanvas& c = FHote.CanvasPeinture();
  c.Font.Name = NomPolice(AFontName);
  const int base = c.Font.Size();
  (void)base;
  if (AFontName != fontDefault) {
    const int taille = DecalageTaillePolice(PasTaillePoliceCourant(), AFontName) + FHote.TaillePolice() - 1;
    if (taille > 0) c.Font.SetSize(taille);
  }
}

// Steps run in a fixed order, and some return early: split cells, CSV overrides and deactivated
// cells never reach the later ones. The description is modified on the way (part rectangles, font
// colour), so a caller that reuses it sees those changes.
void TPeintreCellules::DessinerInfosCell(TypeInfosCell& AInfos, TListOruDrawState AState, bool AAvecCouleursCumul) {
  TCanvas& c = FHote.CanvasPeinture();
  TRect r = AInfos.FCellRect;
  // Taken and cleared at once, so the note serves a single description. The parts of a split cell,
  // painted by recursion, find it empty and fill their own backgrounds.
  const TFondRempli rempli = std::exchange(FFondRempli, {});
  // Nothing a painter draws leaves its cell.
  TSauvegardeCanvas decoupe(c);
  c.IntersectClipRect(r);
  // 1. Split cells.
  if (AInfos.FDrawCell == dwSplittedCell) {
    if (AInfos.FSplittedCells.empty()) return;
    const std::vector<TRect> rects = RectsCellulesScindees(AInfos, r);
    for (size_t i = 0; i < AInfos.FSplittedCells.size(); ++i) {
      TypeInfosCell& s = AInfos.FSplittedCells[i];
      s.FCellRect = rects[i];
      s.FCellPos = AInfos.FCellPos;
      // Declared before the part is painted, so a part that returns early, such as a deactivated
      // one, still has its hint.
      if (!s.FHint.empty()) DeclarerHint(s.FHint, rects[i], false);
      DessinerInfosCell(s, AState, AAvecCouleursCumul);
    }
    return;
  }
  // 2. Export override.
  if (EstPeintureSansHandle() && FHote.EstExportCSV() && !AInfos.CustomExportCSV.empty()) {
    (void)AjouterTexteExportXY(r.Left, r.Top, AInfos.CustomExportCSV, AInfos.FFontStyle, AInfos.FFontColor, 0xFFFFFF);
    return;
  }
  // 3. Deactivated.
  if (Dans(AState, gdDeactivate)) {
    DrawDeactivatedCell(r);
    return;
  }
  // 4. Background and style.
  TFontStyles style = AInfos.FFontStyle;
  if (!AAvecCouleursCumul) {
    // A custom colour of 0 counts as not set and gives way to the palette's colour for the state;
    // the font colour follows the same convention in the steps below.
    const TColor fond = AInfos.FCustomBkgColor != 0 ? AInfos.FCustomBkgColor : FPalette.CouleurFondEtat(AState);
    if (!EstPeintureSansHandle()) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = fond;
      // The fill is skipped only if canvas, colour and rectangle all match what the paint pass
      // announced. A selected cell whose state colour differs from the announced one is therefore
      // filled again.
      if (rempli.Canvas != &c || rempli.Couleur != fond || !(rempli.Rect == r)) c.FillRect(r);
      if (Dans(AState, gdFixed) && !Dans(AState, gdNotEditable))
        (void)DessinerFondFixe(r, {}, AState, fond, taLeftJustify, clNone, 0);
    }
  } else {
    // Here the caller has already laid the background and left its colour in the brush. The
    // contrast must be computed now, before later steps change that brush.
    style = static_cast<TFontStyles>(style | fsBold);
    if (AInfos.FFontColor == 0) AInfos.FFontColor = CouleurTexteContrastee(c.Brush.Color);
  }
  // 5. Total look.
  if (AInfos.FLookCell == lcTotal) {
    TColor fond = 0, texte = 0;
    FPalette.CouleursTotal(fond, texte, AState, AInfos.FTotalStyle);
    // A colour chosen by the description, or by the contrast rule above, takes precedence over the
    // total's text colour.
    if (AInfos.FFontColor == 0) AInfos.FFontColor = texte;
    if (!EstPeintureSansHandle()) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = fond;
      c.FillRect(r);
    }
  }
  // 6. Hatching.
  if (AInfos.BrushHatch != cbhNot && !EstPeintureSansHandle()) {
    TSauvegardeCanvas garde(c);
    c.Brush.Style = AInfos.BrushHatch == cbhBDiagonal ? TBrushStyle::bsBDiagonal : TBrushStyle::bsDiagCross;
    c.Brush.Color = AInfos.HatchColor;
    // Rectangle would also draw an outline with the current pen; a clear pen leaves only the
    // hatching.
    c.Pen.Style = TPenStyle::psClear;
    c.Rectangle(r);
  }
  // 7. Painters below draw over the laid background.
  c.Brush.Style = TBrushStyle::bsClear;
  // 8. Elements.
  size_t n = AInfos.FLeftElementInfos.size() + AInfos.FRightElementInfos.size() + AInfos.FCenterElementInfos.size();
  // A cell that is itself a control, with no elements beside it, counts as one element so that its
  // width limit is computed too.
  if (AInfos.FDrawCell == dwDrawCtrl && n == 0) n = 1;
  bool centre = false;
  // Each element's share of the cell, which caps the drawn controls.
  int largeurControle = 0;
  if (n > 0) {
    const int gap = FMetriques.PetiteMarge();
    // Gaps are counted on both sides of every element: for a width of 100, a gap of 4 and 2
    // elements, (100 - 12) / 2 gives 44 each.
    largeurControle = (r.Width() - static_cast<int>(n + 1) * gap) / static_cast<int>(n);
    if (!AInfos.FLeftElementInfos.empty()) {
      // DessinerElements moves the edges of r as it places things, so left elements, right
      // elements and the cell's own content share one shrinking rectangle. The order of these
      // blocks decides who gets room first.
      r.Left += gap;
      DessinerElements(AInfos.FLeftElementInfos, true, r, AState, largeurControle);
    }
    if (!AInfos.FRightElementInfos.empty()) {
      r.Right -= gap;
      DessinerElements(AInfos.FRightElementInfos, false, r, AState, largeurControle);
    }
    if (!AInfos.FCenterElementInfos.empty()) {
      const int k = static_cast<int>(AInfos.FCenterElementInfos.size());
      const int largeur = FHote.TaillePicto();
      // Centring assumes each element is one standard pictogram wide. With a width of 100, 2
      // elements of 16 and a gap of 4, the offset is (100 - 32 - 4) / 2 = 32, leaving 32 on each
      // side of the 36 used.
      r.Left += ((r.Width() - k * largeur) - (k - 1) * gap) / 2;
      DessinerElements(AInfos.FCenterElementInfos, true, r, AState, largeurControle);
      centre = true;
    }
  }
  // Centred elements replace the cell's own content: neither its font nor its kind is applied,
  // though its hint is still declared.
  if (!centre) {
    // 9. Font.
    AppliquerPoliceCellule(AInfos.FontName);
    // 10. Painter by kind.
    switch (AInfos.FDrawCell) {
      case dwDefault:
      case dwPeriode:
      case dwCustom:
      case dwSplittedCell: break;
      case dwDrawCtrl:
        // The cell's own control, in what its elements left.
        DessinerElements({AInfos.FSingleElementInfo}, AInfos.FSinglePicHAlign != taRightJustify, r, AState,
                         largeurControle, AInfos.FSinglePicHAlign == taCenter);
        break;
      default:
        // Kinds that have no case here and are not standard text draw nothing beyond background
        // and elements.
        if (!EcritUnTexteStandard(AInfos.FDrawCell)) break;
        // A malformed address is still written, in red, with the shade depending on whether the
        // cell is selected. This overrides a colour set by the description.
        if (AInfos.FDrawCell == dwMail && !TOutilsAdresseMail::SontCorrectementFormees(AInfos.FTexte))
          AInfos.FFontColor = CouleurRouge(Dans(AState, gdSelected));
        (void)DrawStdCell(r, AInfos.ToString(iceDefault), AState, AInfos.FTxtHAlign, style, AInfos.FFontColor,
                          TBrushStyle::bsClear, AInfos.FVAlign, -1);
        break;
      case dwImage: {
        // The cache may give null; the cell is then painted without a picture, through the same
        // call.
        TVrPngImage* png = ImageCache(AInfos.FNomRes, FHote.PPIGrille());
        if (png) png->TracerDessin();
        const TypeResultatPicto res =
            DrawPicCell(r, png ? &png->Image() : nullptr, AState, AInfos.FSinglePicHAlign,
                        AInfos.FSingleElementInfo.FVAlign, AInfos.FTexte, AInfos.FTxtHAlign, style, AInfos.FFontColor,
                        TBrushStyle::bsClear);
        // The picture's hint covers only the rectangle the painter answered for it, apart from the
        // cell's own hint declared at the end.
        DeclarerHint(AInfos.FSingleElementInfo.FHintPng, res.RectPicto, true);
        break;
      }
      case dwShapeTxt:
        (void)DrawShapeCell(r, AInfos.FSingleElementInfo.FInfoShape, AState, AInfos.FSinglePicHAlign,
                            AInfos.FSingleElementInfo.FVAlign, AInfos.FTexte, AInfos.FTxtHAlign, style,
                            AInfos.FFontColor, TBrushStyle::bsClear);
        break;
      case dwSarpFont:
        (void)DrawSarpFontCell(r, AInfos.FSingleElementInfo.FInfoChar, AState, AInfos.FSinglePicHAlign,
                               AInfos.FSingleElementInfo.FVAlign, AInfos.FTexte, AInfos.FTxtHAlign, style,
                               AInfos.FFontColor, TBrushStyle::bsClear);
        break;
      case dwHtml:
        // Without a ready document the text is the HTML source to lay out; otherwise the document
        // itself is drawn and the text is ignored.
        if (!AInfos.FHtmlDoc) (void)DrawStdHTML(r, AInfos.FTexte, AState, TBrushStyle::bsClear);
        else (void)DrawStdHTMLCache(r, AInfos.FHtmlDoc, AState, TBrushStyle::bsClear);
        break;
      case dwCoche: (void)DrawStdCoche(r, AInfos.FTypeCoche, AInfos.FCocheFille, !AInfos.FCocheSansCadre); break;
    }
    // Step 9 may have selected another font, which the next text on this canvas must not inherit.
    c.Font.Name = "Arial";
  }
  // 11. Hint.
  const bool valeur = AInfos.FDrawCell == dwNombre || AInfos.FDrawCell == dwDuree || AInfos.FDrawCell == dwValTexte;
  // A numeric value of 0 that is shown as blank gets no hint, so an apparently empty cell stays
  // silent. With azVide, 0 declares nothing and 5 does; with another setting, 0 declares its hint
  // too. The whole cell's rectangle is used, since r has shrunk.
  if (!valeur || AInfos.FAffZero != azVide || AInfos.FValue != 0) DeclarerHint(AInfos.FHint, AInfos.FCellRect, false);
}

// Places the elements one by one from one side. R is both input and output: on return it holds the
// space left over, which the caller passes on to the next painter.
void TPeintreCellules::DessinerElements(const std::vector<TElementInfo>& AElements, bool AVersLaGauche, TRect& R,
                                        TListOruDrawState AState, int ALargeurControle, bool ACentrerControles) {
  const int gap = FMetriques.PetiteMarge();
  const int largeur = FHote.TaillePicto();
  const TAlignment h = AVersLaGauche ? taLeftJustify : taRightJustify;
  for (const TElementInfo& e : AElements) {
    TRect E{};
    switch (e.FKind) {
      case pkSarp: E = DrawSarpFontType(R, e.FInfoChar, AState, h, e.FVAlign); break;
      case pkShapeEF: E = DrawShapeSarpFont(R, e.FInfoChar, e.FInfoShape, h, e.FVAlign); break;
      case pkShapeTxt:
        E = DrawShapeText(R, e.FInfoShape.FText, AState, e.FInfoShape.FShape, e.FInfoShape.Colors,
                          e.FInfoShape.FPerimetre, h, e.FVAlign);
        DeclarerHintForme(e.FInfoShape, E);
        break;
      case pkPng: {
        TVrPngImage* png = ImageCache(e.FText, FHote.PPIGrille());
        // The box never exceeds the room left in R, so a narrow cell shrinks the picture's place
        // instead of letting it overflow.
        const TRect boite = PlacerRectDansRect(std::min(largeur, R.Width()), R.Height(), R, CodeH(h), CodeV(e.FVAlign));
        if (png && !EstPeintureSansHandle()) {
          E = DessinerGraphicDansRect(FHote.CanvasPeinture(), boite, &png->Image(), CodeH(h), CodeV(e.FVAlign));
          png->TracerDessin();
        }
        else E = boite;
        // Without a picture or a device, E is the box itself, so the following elements still find
        // a pictogram's room taken.
        DeclarerHint(e.FHintPng, E, true);
        break;
      }
      case pkDrawCtrl:
        if (TDrawControl* d = e.FDrawCtrl) {
          const TMesuresPlacement mesures{FMetriques.MargeStd(), FHote.RectPictoRatio(rGrand).Width(),
                                          FHote.RectPictoRatio(rPetit).Width(), ALargeurControle};
          // The control is placed in measuring passes as well, because its rectangle decides where
          // the next element goes; only the drawing depends on a device.
          E = PlacerControleDansCellule(d, R, ACentrerControles ? taCenter : h, false, e.FVAlign, false, mesures);
          // Drawn as a step of this paint, which the control's own redraws must wait for.
          if (!EstPeintureSansHandle()) d->DessinerPourHote();
        }
        break;
      // Draws nothing but takes a pictogram's width, which keeps the elements after it aligned
      // with those of other rows.
      case pkEmpty: E = PlacerRectDansRect(largeur, R.Height(), R, CodeH(h), 2); break;
    }
    // The used side moves past the element plus a gap. From the left, an element at 10 to 26 with
    // a gap of 4 puts R.Left at 30; from the right, one at 84 to 100 puts R.Right at 80. The first
    // element in the list is therefore the outermost on either side.
    if (AVersLaGauche) R.Left = E.Left + E.Width() + gap;
    else R.Right = E.Right - E.Width() - gap;
  }
}
