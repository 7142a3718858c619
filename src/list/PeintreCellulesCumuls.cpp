/*
 * Paints the grouping rows and total cells of a list, and computes where a grouping row's arrow,
 * buttons and text lie. DessinerCumul drives a grouping row: it chooses whole-line or cell-by-cell
 * drawing from DessinCumul, fills the background, draws the prefix and buttons through
 * DebutTexteCumul, then hands what is left of the rectangle to DessinerCelluleCumul. Rows at the
 * deepest level mostly go to DessinerContenuCellule as ordinary cells. The geometry methods all
 * build on IndentationCumul and LargeurPrefixeCumul, so painting and hit testing agree only while
 * both keep using them. When there is no canvas handle, text goes to the export and the arrow and
 * buttons are skipped.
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
#include "list/MetaInfosCellule.h"
#include "list/PeintreCellulesOutils.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

using namespace peintre_cellules;

// ---- grouping rows and totals ----

namespace {
constexpr TypeCodeChar KGlyphePlus = 0xF067;

// The grid column that holds a row's prefix: the row's own, or in a row grouped by cells the level's
// column; when that one is not on screen, the column as far from the first shown column, so that the
// prefix shows at the level's place among the columns on screen.
int32_t ColonnePrefixeCumul(const TypeInfoCumul& C, bool AColonneNiveauALEcran, int32_t AFixedCols, int32_t ALeftCol) {
  if (C.CustomColIndex >= 0) return C.CustomColIndex;
  const int32_t col = C.FLevel - 1;
  // With 1 fixed column and column 5 first after it, level 3 has col 2, which is scrolled out; 2 +
  // 5 - 1 gives column 6, the third one on screen after 0 and 5.
  return AColonneNiveauALEcran ? col : col + ALeftCol - AFixedCols;
}
}  // namespace

// Fills the cell with the level's background and writes the text over it, returning the text's
// rectangle. An ACouleur of 0 means the palette's colour for the level, whereas the total cells
// use clNone for that.
TRect TPeintreCellules::DrawStdCumul(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                     int32_t ANiveau, int32_t ANbNiveaux, TAlignment AAlign, TFontStyles AStyle,
                                     TColor ACouleur) {
  TGardePeintre garde(*this, "DrawStdCumul");
  TRect R;
  // The export takes its colours from the state without the selection, so a selected row is
  // exported like its neighbours; only the canvas path below uses AState.
  const TListOruDrawState sans = EtatSansSelection(AState);
  if (AjouterTexteExport(ARect, R, 0, ATexte, AStyle, FPalette.CouleurTexteCumul(sans, ANiveau, ANbNiveaux),
                         FPalette.CouleurFondCumul(sans, ANiveau, ANbNiveaux)))
    return R;
  TCanvas& c = FHote.CanvasPeinture();
  const TColor B = FPalette.CouleurFondCumul(AState, ANiveau, ANbNiveaux);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = B;
  c.FillRect(ARect);
  c.Font.Color = ACouleur != 0 ? ACouleur : FPalette.CouleurTexteCumul(AState, ANiveau, ANbNiveaux);
  c.Font.Style = AStyle;
  // Callers pass an empty text to get the background alone; they receive a zero-width rectangle on
  // the left edge.
  if (ATexte.empty()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  c.Brush.Style = TBrushStyle::bsClear;
  R = DessinerTexteCellule(ARect, ATexte, 0, FMetriques.MargeStd(), AAlign, taVerticalCenter, AStyle, 3);
  c.Brush.Color = B;
  return R;
}

// The background follows the grouping level, but the text colour comes from the cell state, unlike
// DrawStdCumul, which takes both from the level.
TRect TPeintreCellules::DrawEditableCumul(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                          TAlignment AAlign, int32_t ANiveau, int32_t ANbNiveaux, TFontStyles AStyle) {
  TGardePeintre garde(*this, "DrawEditableCumul");
  return DessinerFondFixe(ARect, ATexte, AState, FPalette.CouleurFondCumul(AState, ANiveau, ANbNiveaux), AAlign,
                          FPalette.CouleurTexteEtat(AState, 0), AStyle);
}

TypeResultatPicto TPeintreCellules::DrawPicCumul(const TRect& ARect, const TImage* AImage, TAlignment APicHAlign,
                                                 TVerticalAlignment APicVAlign, TListOruDrawState AState,
                                                 const std::string& ATexte, int32_t ANiveau, int32_t ANbNiveaux,
                                                 TAlignment ATexteAlign) {
  TGardePeintre garde(*this, "DrawPicCumul");
  (void)DrawStdCumul(ARect, {}, AState, ANiveau, ANbNiveaux, taLeftJustify, fsBold, 0);
  // The clear brush lets the level background laid just above show behind the picture and its
  // text.
  return DessinerPictoEtTexte(ARect, AImage, TypeInfoChar::Empty(), TShapeInfos(), APicHAlign, APicVAlign, AState,
                              ATexte, ATexteAlign, fsBold, 0, TBrushStyle::bsClear, true);
}

TypeResultatPicto TPeintreCellules::DrawPicEditableCumul(const TRect& ARect, const TImage* AImage,
                                                         TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                                         TListOruDrawState AState, const std::string& ATexte,
                                                         int32_t ANiveau, int32_t ANbNiveaux, TAlignment AAlign,
                                                         TFontStyles AStyle) {
  TGardePeintre garde(*this, "DrawPicEditableCumul");
  (void)DrawEditableCumul(ARect, {}, AState, AAlign, ANiveau, ANbNiveaux, AStyle);
  return DessinerPictoEtTexte(ARect, AImage, TypeInfoChar::Empty(), TShapeInfos(), APicHAlign, APicVAlign, AState,
                              ATexte, AAlign, fsBold, 0, TBrushStyle::bsClear, true);
}

TRect TPeintreCellules::DrawTotalCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                      TAlignment AAlign, TypeTotalStyle ATotalStyle, TFontStyles AStyle,
                                      TColor ACouleur, TVerticalAlignment AVAlign) {
  TGardePeintre garde(*this, "DrawTotalCell");
  TColor B = 0, T = 0;
  FPalette.CouleursTotal(B, T, AState, ATotalStyle);
  // The override is applied before the export test, so exported and painted totals get the same
  // text colour.
  if (ACouleur != clNone) T = ACouleur;
  const int m = FMetriques.MargeStd();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, T, B)) return R;
  TCanvas& c = FHote.CanvasPeinture();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = B;
  c.FillRect(ARect);
  c.Font.Color = T;
  c.Brush.Style = TBrushStyle::bsClear;
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, AVAlign, AStyle, 2);
}

TRect TPeintreCellules::DrawEditableTotalCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                              TAlignment AAlign, TypeTotalStyle ATotalStyle, TFontStyles AStyle,
                                              TColor ACouleur) {
  TGardePeintre garde(*this, "DrawEditableTotalCell");
  TColor B = 0, T = 0;
  FPalette.CouleursTotal(B, T, AState, ATotalStyle);
  // Only the background is kept from the total's style; without an explicit colour, the text
  // follows the cell state.
  const TColor couleur = ACouleur != clNone ? ACouleur : FPalette.CouleurTexteEtat(AState, clNone);
  return DessinerFondFixe(ARect, ATexte, AState, B, AAlign, couleur, AStyle);
}

TypeDrawCell TPeintreCellules::TypeDessinDominant(const std::vector<TypeInfosCell>& ACellules) {
  TCompteGenres compte{};
  for (const TypeInfosCell& c : ACellules) CompterGenre(compte, c.FDrawCell, c.FTexte.empty());
  return GenreDominant(compte);
}

// Ties go to the kind declared first: counts of 2, 5, 5 give kind 1. An all-zero tally, as from an
// empty cell list, gives kind 0.
TypeDrawCell TPeintreCellules::GenreDominant(const TCompteGenres& ACompte) {
  // The kinds in their declared order, the best replaced only by a higher count.
  int meilleur = 0;
  for (int k = 1; k < KNombreTypeDrawCell; ++k)
    if (ACompte[static_cast<size_t>(k)] > ACompte[static_cast<size_t>(meilleur)]) meilleur = k;
  return static_cast<TypeDrawCell>(meilleur);
}

// Distance from the row's left edge to the prefix. It adds the room taken by the columns before
// the prefix and, with AAvecMarge, the margin and any indentation by level.
int TPeintreCellules::IndentationCumul(const TypeInfoCumul& C, bool AAvecMarge) {
  const int m = AAvecMarge ? FMetriques.MargeStd() : 0;
  const int pas = FMetriques.LargeurCaractere;
  const int ligne = FHote.EpaisseurLigneVerticale();
  // The columns before the prefix's, as they lie on screen: those scrolled out to the left take no room.
  const int32_t fixes = FHote.FixedCols(), gauche = FHote.LeftCol();
  // Adds up columns 0 to ADerniere, each with its separator line. A column of no width adds no
  // line either: widths 50, 0 and 80 with a line of 1 give 51 + 81 = 132. An ADerniere of -1 gives
  // 0.
  auto colonnes = [&](int32_t ADerniere) {
    int x = 0;
    for (int32_t k = 0; k <= ADerniere; ++k) {
      if (k >= fixes && k < gauche) continue;
      const int w = FHote.LargeurColonne(k);
      if (w > 0) x += w + ligne;
    }
    return x;
  };
  if (C.CustomColIndex < 0) {
    // Whole-line rows have no column to sit in, so depth shows as two characters per level: margin
    // 4, character width 7 and level 3 give 4 + 2 * 7 * 2 = 32.
    if (C.DessinCumul == dcLigne || C.DessinCumul == dcLigneCustom || C.DessinCumul == dcTitre)
      return AAvecMarge ? m + 2 * pas * std::max(C.FLevel - 1, 0) : 0;
    // The paint puts the prefix in the column the level's takes on screen; past the right end it is
    // not on screen either way.
    const int32_t niveau = C.FLevel - 1;
    // Only columns between the fixed ones and the first scrolled one are hidden on the left. With
    // 1 fixed column, LeftCol 5 and level 3, the prefix moves to column 6 and the sum covers
    // columns 0 and 5.
    const bool defilee = niveau >= fixes && niveau < gauche;
    return m + colonnes(ColonnePrefixeCumul(C, !defilee, fixes, gauche) - 1);
  }
  // CustomIndentNegatif takes levels off the indentation; the floor of 0 keeps the prefix from
  // moving left of the margin when it exceeds the depth.
  const int base = AAvecMarge ? m + 2 * pas * std::max(C.FLevel - C.CustomIndentNegatif - 1, 0) : 0;
  return base + colonnes(C.CustomColIndex - 1);
}

// Two thirds of the character height, rounded down: 16 gives 10, or 9 with AMoinsUn. Layout code
// passes false, so expanding a row does not shift its text; only the drawing of the arrow uses the
// smaller size.
int TPeintreCellules::TailleBoutonCumul(bool AMoinsUn) const {
  return (2 * FMetriques.HauteurCaractere) / 3 - (AMoinsUn ? 1 : 0);
}

// Gives the position where the prefix ends, counted from the row's left edge, and so includes the
// indentation. A dcTitre row has no arrow, so its prefix ends where the indentation does.
int TPeintreCellules::LargeurPrefixeCumul(const TypeInfoCumul& C) {
  if (C.DessinCumul == dcTitre) return IndentationCumul(C, true);
  return IndentationCumul(C, true) + TailleBoutonCumul(false) + FMetriques.MargeStd();
}

// X is counted from the row's left edge, and both ends of the span are included. The span runs
// past the arrow to the end of the margin after it.
bool TPeintreCellules::DansPrefixeCumul(const TypeInfoCumul& C, int X) {
  return X >= IndentationCumul(C, true) && X <= LargeurPrefixeCumul(C);
}

// With no custom indent, the text starts where the prefix of a dcCellule level at this column
// would end, a position counted from the row's left edge that replaces r.Left. A custom indent is
// instead added to the cell's own left: 2 steps of 10 and a margin of 4 move 100 to 124.
TRect TPeintreCellules::RectTexteCumul(int32_t APositionColonne, const TRect& ARect, const TypeInfoCumul& C) {
  TRect r = ARect;
  const int32_t indent = C.CustomLastLevelOrRepetitionIndent;
  if (indent == 0)
    r.Left = LargeurPrefixeCumul(TypeInfoCumul::CreateLevel(C.FEstDeploye, APositionColonne + 1, C.FLevelMax, dcCellule));
  else
    r.Left += indent * TailleBoutonCumul(false) + FMetriques.MargeStd();
  return r;
}

int TPeintreCellules::LargeurBoutonCumul() { return FHote.RectPictoRatio(rMoyen).Width(); }

// With a prefix ending at 30, buttons of 16 and a gap of 2, the second button starts at 48. A
// button that is not in the list gets the place after the last one, here 66 for two buttons.
int TPeintreCellules::PositionBoutonCumul(const TypeInfoCumul& C, TypeBoutonCumul ABouton) {
  int x = LargeurPrefixeCumul(C);
  for (TypeBoutonCumul b : C.BoutonsCumul) {
    if (b == ABouton) break;
    x += LargeurBoutonCumul() + FMetriques.MargeBouton();
  }
  return x;
}

int TPeintreCellules::FinBoutonsCumul(const TypeInfoCumul& C) {
  // Without this return, size() - 1 below would wrap around on an empty list.
  if (C.BoutonsCumul.empty()) return LargeurPrefixeCumul(C);
  // One gap fewer than there are buttons: two buttons of 16 after a prefix of 30 end at 30 + 32 +
  // 2 = 64.
  return LargeurPrefixeCumul(C) + static_cast<int>(C.BoutonsCumul.size()) * LargeurBoutonCumul() +
         static_cast<int>(C.BoutonsCumul.size() - 1) * FMetriques.MargeBouton();
}

// Walks the buttons with the same step as PositionBoutonCumul, so the two must change together. X
// is counted from the row's left edge. In a gap or outside the buttons it returns -1 and leaves
// ABouton untouched.
int TPeintreCellules::BoutonCumulEnX(const TypeInfoCumul& C, int X, TypeBoutonCumul& ABouton) {
  int x = LargeurPrefixeCumul(C);
  const int w = LargeurBoutonCumul();
  for (size_t i = 0; i < C.BoutonsCumul.size(); ++i) {
    if (X >= x && X <= x + w) {
      ABouton = C.BoutonsCumul[i];
      return static_cast<int>(i);
    }
    x += w + FMetriques.MargeBouton();
  }
  return -1;
}

// Draws the expand arrow and returns a rectangle whose Right is the end of the prefix. Right is
// set even when no arrow is drawn, so rows with and without children align their text.
TRect TPeintreCellules::DessinerPrefixeCumul(TCanvas& ACanvas, uint32_t ANumeroArticle, const TRect& ARectCellule,
                                             const TypeInfoCumul& C, TListOruDrawState AState, bool ASurvol) {
  TRect r = ARectCellule;
  if (C.DessinCumul == dcTitre) {
    r.Left = r.Right = ARectCellule.Left + IndentationCumul(C, true);
    return r;
  }
  bool montre = false, actif = false, deploye = false;
  // A row with children shows its real state. Without children, an arrow appears only above the
  // deepest level and always collapsed: inactive for gfssGrisee, active for gfssACalculer.
  if (FHote.LigneAvecFils(ANumeroArticle)) {
    montre = true;
    actif = C.EstDeployable();
    deploye = C.FEstDeploye;
  } else if (C.GestionFlecheSansFils == gfssGrisee) {
    montre = C.FLevel < C.FLevelMax;
  } else if (C.GestionFlecheSansFils == gfssACalculer) {
    montre = C.FLevel < C.FLevelMax;
    actif = true;
  }
  r.Left = ARectCellule.Left + IndentationCumul(C, true);
  if (montre && !EstPeintureSansHandle()) {
    const auto& k = FPalette.FCouleursBoutonsCumul;
    // Indexes into the button palette, pen then brush. Hover wins over everything; next the
    // expanded state decides, and for a collapsed arrow inactivity comes before selection.
    size_t stylo = 2, brosse = 1;
    if (ASurvol) {
      stylo = 8;
      brosse = 7;
    } else if (!deploye) {
      if (!actif) {
        stylo = 10;
        brosse = 9;
      } else if (Dans(AState, gdSelected)) {
        stylo = 6;
        brosse = 5;
      }
    } else {
      // The mask drops the high byte so that only the colour itself is compared with white. On
      // white, the expanded arrow takes the pen it has on a selected row.
      const bool blanc = (FPalette.CouleurFondCumul(AState, C.FLevel, -1) & 0xFFFFFF) == 0xFFFFFF;
      stylo = (Dans(AState, gdSelected) || blanc) ? 6 : 4;
      brosse = 3;
    }
    int s = TailleBoutonCumul(deploye);
    const int hauteur = ARectCellule.Height();
    // In a cell that is tall enough, the arrow is centred on one standard line rather than on the
    // whole cell, so it stays level with the first line: a standard line of 20 and an arrow of 10
    // put it 5 down.
    const int top = TMetriquesListe::HauteurSuffisante(ARectCellule, FMetriques.MargeStd(), FMetriques.HauteurCaractere)
                        ? (FHote.HauteurLigneStandard() - s) / 2
                        : (hauteur - s) / 2;
    // An arrow taller than its line would give a negative offset; it then starts at the top of the
    // cell.
    r.Top += std::max(0, top);
    ACanvas.Pen.Width = 1;
    ACanvas.Pen.Style = TPenStyle::psSolid;
    ACanvas.Pen.Color = k[stylo];
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.Brush.Color = k[brosse];
    // The row marked for the keyboard gets a blue arrow, 4 larger and moved 2 to the left so that
    // it grows equally on both sides.
    if (FHote.MarqueClavierCumul(ANumeroArticle)) {
      ACanvas.Pen.Color = CouleurBleue(false);
      ACanvas.Brush.Color = CouleurBleue(true);
      r.Left -= 2;
      s += 4;
    }
    std::vector<TPoint> pts;
    // Expanded, the triangle has its right angle at the bottom right; collapsed, it points right.
    // With s = 10 the collapsed tip is 6 to the right and 5 down.
    if (deploye) pts = {{r.Left + s, r.Top}, {r.Left + s, r.Top + s}, {r.Left, r.Top + s}};
    else pts = {{r.Left, r.Top}, {r.Left + s / 2 + 1, r.Top + s / 2}, {r.Left, r.Top + s}};
    TGraphicsGDIPlus g = CreerGraphicsGDIPlus(ACanvas);
    PolygoneGDIPlus(g, ACanvas, pts, 255, TRemplissageLisse::KSolide);
  }
  // Recomputed from the cell's left, so the shift for the keyboard mark does not move the text.
  r.Right = ARectCellule.Left + LargeurPrefixeCumul(C);
  return r;
}

// Draws a button as a font glyph. The button kind is not used here, so every kind shows the same
// glyph.
void TPeintreCellules::DessinerBoutonCumul(TCanvas& ACanvas, const TRect& ARect, const TypeInfoCumul&,
                                           TListOruDrawState AState, TypeBoutonCumul, bool ASurvol) {
  if (EstPeintureSansHandle()) return;
  TSauvegardeCanvas garde(ACanvas);
  const auto& k = FPalette.FCouleursBoutonsCumul;
  ACanvas.Font.Name = "Sarp-Font";
  // A negative height asks for the character height rather than the cell height; the floor of 1
  // avoids 0, which would select a default size.
  ACanvas.Font.Height = -std::max(1, ARect.Width());
  ACanvas.Font.Style = 0;
  ACanvas.Font.Color = ASurvol ? k[7] : k[3];
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  // On hover or selection, a halo contrasting with the state's background keeps the glyph
  // readable.
  const bool halo = ASurvol || Dans(AState, gdSelected);
  (void)DessinerTexteDansRect(ACanvas, ARect, TexteCodeChar(KGlyphePlus), taCenter,
                              static_cast<TypeOptionsDessinTexte>(odtLigneUnique | (halo ? odtHalo : 0)),
                              halo ? CouleurTexteContrastee(FPalette.CouleurFondEtat(AState)) : clNone);
}

// Draws the buttons from left to right and returns a rectangle whose Right is where the text may
// start. With a prefix of 30, buttons of 16 and a gap of 2, two buttons lead to 66, plus the small
// margin.
TRect TPeintreCellules::DessinerBoutonsCumul(const TRect& ARectCellule, const TypeInfoCumul& C,
                                             TListOruDrawState AState) {
  TRect res = ARectCellule;
  res.Right = res.Left;
  if (!C.BoutonsCumul.empty()) {
    TRect r = ARectCellule;
    r.Left = ARectCellule.Left + PositionBoutonCumul(C, C.BoutonsCumul.front());
    r.Right = r.Left + LargeurBoutonCumul();
    for (TypeBoutonCumul b : C.BoutonsCumul) {
      DessinerBoutonCumul(FHote.CanvasPeinture(), r, C, AState, b, false);
      const int w = r.Width() + FMetriques.MargeBouton();
      // The offset comes before Right is read, so the gap after the last button is counted too.
      r.Offset(w, 0);
      res.Right = r.Left;
    }
  }
  res.Right += FMetriques.PetiteMarge();
  return res;
}

// Paints the prefix, then the buttons, and returns the x where the content begins. The buttons are
// placed after the prefix, so their end replaces the prefix's.
int TPeintreCellules::DebutTexteCumul(const TRect& ARect, const TypeInfoCumul& C, const TypeInfosCell& AInfos,
                                      TListOruDrawState AState) {
  int x = DessinerPrefixeCumul(FHote.CanvasPeinture(), C.NumeroArticle, ARect, C, AState, false).Right;
  if (!C.BoutonsCumul.empty()) x = DessinerBoutonsCumul(ARect, C, AState).Right;
  // Takes back one standard margin, the amount LargeurPrefixeCumul leaves after the arrow, for
  // content drawn from cell infos.
  if (AInfos.Initialized() && !C.AOption(ocEditable)) x -= FMetriques.MargeStd();
  return x;
}

// Draws the content of a grouping cell in the rectangle left after the prefix. Only the coloured,
// editable, non-repeated case lays its own background here; otherwise the caller has to prepare it
// first.
void TPeintreCellules::DessinerCelluleCumul(TRect& ARect, const TypeInfoCumul& C, TypeInfosCell& I,
                                            TListOruDrawState AState) {
  const int32_t L = C.FLevel, M = C.FLevelMax;
  if (C.AOption(ocEditable) && C.AvecCouleurs && C.FCelluleCumul != ccRepetition) {
    if (!I.Initialized()) {
      (void)DrawEditableCumul(ARect, C.Texte, AState, I.FTxtHAlign, L, M, fsBold);
    } else {
      (void)DrawEditableCumul(ARect, {}, AState, I.FTxtHAlign, L, M, fsBold);
      I.FCellRect = ARect;
      DessinerInfosCell(I, AState, true);
    }
    return;
  }
  if (I.Initialized()) {
    // The infos carry their own rectangle, so it must be narrowed to ARect before drawing;
    // otherwise the content would ignore the room taken by the prefix.
    I.FCellRect = ARect;
    DessinerInfosCell(I, AState, C.AvecCouleurs);
    return;
  }
  TCanvas& c = FHote.CanvasPeinture();
  if (EstPeintureSansHandle()) {
    (void)AjouterTexteExportXY(ARect.Left, ARect.Top, C.Texte, c.Font.Style, 0, 0xFFFFFF);
    return;
  }
  // The clear brush preserves the background already laid. The text takes whatever style the
  // canvas font holds, which is bold after DrawStdCumul has filled the cell.
  c.Brush.Style = TBrushStyle::bsClear;
  (void)DessinerTexteCellule(ARect, C.Texte, AState, 0, I.FTxtHAlign, taVerticalCenter, c.Font.Style, 1);
}

void TPeintreCellules::DessinerCumul(TypeMetaInfosCell& ACell, const TListOruDrawInfo& ADrawInfo) {
  TRect R = ACell.FCellRect;
  const int32_t col = ACell.FPositionCell.X, row = ACell.FPositionCell.Y;
  TypeInfoCumul& C = ACell.FInfosCumul;
  TypeInfosCell& I = ACell.FInfosCell;
  TListOruDrawState etat = ACell.FState;
  const int32_t L = C.FLevel, M = C.FLevelMax;
  I.DefaultsProps(R, {col, row});
  // For the export, the editable flag is derived again: from ocEditable on a grouping level, from
  // the cell's own NonEditable at the deepest level. The fixed state is dropped.
  if (EstPeintureSansHandle()) {
    if (L < M) etat = C.AOption(ocEditable) ? Sans(etat, gdNotEditable) : Avec(etat, gdNotEditable);
    else etat = I.NonEditable ? Avec(etat, gdNotEditable) : Sans(etat, gdNotEditable);
    etat = Sans(etat, gdFixed);
  }
  const bool coches = FHote.ColonneCoches();
  // A check box in the check column is drawn alone, with no prefix or level fill.
  if (coches && col == 0 && I.FDrawCell == dwCoche) {
    DessinerCelluleCumul(R, C, I, etat);
    return;
  }
  // The prefix and the buttons are placed from the row's left edge, whichever cell paints them: the
  // clicks and the hover read them there.
  auto debutTexte = [&](const TRect& ARect) {
    TRect ligne = ARect;
    ligne.Left = 0;
    return DebutTexteCumul(ligne, C, I, etat);
  };
  auto remplir = [&](const TRect& ARect) {
    if (C.AvecCouleurs) (void)DrawStdCumul(ARect, {}, etat, L, M, taLeftJustify, fsBold, 0);
    else FillStdCell(ARect, etat);
  };
  if (C.DessinCumul == dcLigne || C.DessinCumul == dcLigneCustom || C.DessinCumul == dcTitre) {
    if (L >= M) {
      // The custom-line layout keeps a deepest-level cell clear of the prefix zone; cells already
      // to the right of it keep their left edge.
      if (C.DessinCumul == dcLigneCustom && C.CustomColIndex == -1) R.Left = std::max(R.Left, LargeurPrefixeCumul(C));
      DessinerContenuCellule(ACell, R);
      return;
    }
    // The line starts after the check column and its separator when that column is visible: a
    // width of 20 and a line of 1 give 21.
    const int x0 = (coches && FHote.LargeurColonne(0) > 0) ? FHote.LargeurColonne(0) + FHote.EpaisseurLigneVerticale() : 0;
    TRect B{x0, R.Top, ADrawInfo.ListWidth, R.Bottom};
    if (C.DessinCumul != dcLigneCustom) {
      if (EstPeintureSansHandle()) {
        // The line is exported once, from column 0, since its text belongs to the row and not to
        // each cell.
        if (col == 0) {
          B.Left = 0;
          DessinerCelluleCumul(B, C, I, etat);
        }
        return;
      }
      // The line spans the whole row, so it is painted once, on the last visible column.
      if (col != ADrawInfo.LastColVisible) return;
      // The state at hand is that of the last cell only, so a selection elsewhere on the row has
      // to be looked up.
      if (FHote.CelluleSelectionneeSurLigne(row)) etat = Avec(etat, gdSelected);
      remplir(B);
      B.Left = debutTexte(B);
      if (C.DessinCumul == dcTitre) I.FTxtHAlign = taCenter;
      DessinerCelluleCumul(B, C, I, etat);
      return;
    }
    // From here each cell of a dcLigneCustom row paints its own part; the check column is left
    // unfilled.
    if (!(coches && col == 0)) remplir(R);
    const int32_t colPrefixe = C.CustomColIndex >= 0 ? C.CustomColIndex : 0;
    // Only the prefix column paints the arrow and buttons; the others just compute where the
    // prefix ends.
    const int x = col == colPrefixe ? debutTexte(B) : LargeurPrefixeCumul(C);
    // If the prefix ends at 60, a cell from 50 to 150 starts its content at 60, while one from 0
    // to 50 keeps its rectangle.
    if (x < R.Right) R.Left = std::max(R.Left, x);
    DessinerCelluleCumul(R, C, I, etat);
    if (ACell.FInfoCol) ACell.FInfoCol->DessinerCumulPersonnalise(C.NumeroArticle, R, B, etat, C);
    return;
  }
  // dcCellule, dcCustom.
  auto preparerRepetition = [&](TRect& ARect) {
    // Returns false for a cell that is not a repetition, leaving the background to the caller. For
    // a repetition it adjusts the colours and moves ARect to the text.
    if (C.FCelluleCumul != ccRepetition) return false;
    if (!C.AOption(ocEditable)) {
      // C refers to the caller's cell, so the loss of ocSelectionnable outlasts this paint.
      C.OptionsCumul = Sans(C.OptionsCumul, ocSelectionnable);
      (void)DrawShadeCell(ARect, {}, etat, taLeftJustify, fsBold, -1);
    }
    if (I.Initialized()) {
      // Grey is applied only where no colour was chosen, for the text and for the font glyph
      // separately.
      if (I.FFontColor == 0) I.FFontColor = FPalette.FCouleurTexteGrise;
      if (I.FDrawCell == dwSarpFont && I.FSingleElementInfo.FInfoChar.Initialized() &&
          I.FSingleElementInfo.FInfoChar.FontColor == clNone)
        I.FSingleElementInfo.FInfoChar.FontColor = FPalette.FCouleurTexteGrise;
    }
    // Grid column k shows the k-th shown column.
    ARect = RectTexteCumul(col, ARect, C);
    if (I.Initialized() && !C.AOption(ocEditable)) ARect.Left -= FMetriques.MargeStd();
    return true;
  };
  // Taken once for the custom drawing, whose row rectangle starts where the prefix ends, whichever
  // column is being painted.
  const int xPerso = LargeurPrefixeCumul(C);
  if (L < M) {
    if (!preparerRepetition(R)) remplir(R);
    const int32_t colPrefixe =
        ColonnePrefixeCumul(C, FHote.ColonneALEcran(ADrawInfo, L - 1), FHote.FixedCols(), FHote.LeftCol());
    // The prefix is drawn in a single column; the other cells of the row keep their full width.
    if (col == colPrefixe) R.Left = debutTexte(R);
    DessinerCelluleCumul(R, C, I, etat);
    if (C.DessinCumul == dcCustom && ACell.FInfoCol)
      ACell.FInfoCol->DessinerCumulPersonnalise(C.NumeroArticle, I.FCellRect, {xPerso, R.Top, ADrawInfo.ListWidth, R.Bottom},
                                                etat, C);
    return;
  }
  if (preparerRepetition(R)) {
    if (I.Initialized()) {
      // In cell selection mode the selected background is laid here, because the content is then
      // drawn with a state stripped of the selection.
      if (Dans(FHote.Options(), goCellSelect) && Dans(etat, gdSelected)) FillStdCell(R, etat);
      DessinerCelluleCumul(R, C, I, EtatSansSelection(etat));
    } else if (!C.AOption(ocEditable)) {
      (void)DrawShadeCell(R, C.Texte, etat, taLeftJustify, fsBold, 0);
    } else {
      (void)DrawStdCell(R, C.Texte, etat, taLeftJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter, 0);
    }
    if (C.DessinCumul == dcCustom && ACell.FInfoCol)
      ACell.FInfoCol->DessinerCumulPersonnalise(C.NumeroArticle, I.FCellRect, {xPerso, R.Top, ADrawInfo.ListWidth, R.Bottom},
                                                etat, C);
    return;
  }
  if (C.CustomLastLevelOrRepetitionIndent > 0) {
    // The whole cell is filled before its left edge moves, otherwise the indented strip would stay
    // unpainted. An indent of 2 with steps of 10 and a margin of 4 starts the content 24 further
    // right.
    FillStdCell(R, etat);
    R.Left += C.CustomLastLevelOrRepetitionIndent * TailleBoutonCumul(false) + FMetriques.MargeStd();
  }
  DessinerContenuCellule(ACell, R);
}
