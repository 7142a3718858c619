// The grid model's geometry: scaling, the drawing information, cells and points, the first visible cell and scrolling into view.
#include "list/TremalinListe.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/ObjetInterfacable.h"
#include "core/ProcessusExterne.h"
#include "graphics/VrDPI.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawEdits.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/ClavierListe.h"
#include "list/ExportListe.h"
#include "list/HintsListe.h"
#include "list/InspectionListe.h"
#include "list/EditionListe.h"
#include "list/PeintureListe.h"
#include "list/ReferencesCellule.h"
#include "list/SourisListe.h"
#include "list/TremalinListeOutils.h"
#include "list/TypeInfoColonne.h"
#include "list/ZonesFixesListe.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Formes.h"
#include "platform/ws/SystemeFenetres.h"
#include "xi/XiObj.h"

using namespace tremalin_liste;

namespace {
// The window system's multiply-divide: a 64-bit product, rounded to the nearest, halves away from zero.
int32_t MulDivSysteme(int32_t AValeur, int32_t AM, int32_t AD) {
  // A zero divisor answers -1 instead of dividing; ScaleBy has already returned in that case.
  if (AD == 0) return -1;
  const int64_t p = static_cast<int64_t>(AValeur) * AM;
  // Works on absolute values and puts the sign back afterwards, which sends halves away from zero:
  // 5 * 3 / 2 gives (30 + 2) / 4 = 8, and -5 * 3 / 2 gives -8.
  const int64_t q = (std::llabs(p) * 2 + std::llabs(AD)) / (2 * std::llabs(AD));
  return static_cast<int32_t>(((p < 0) != (AD < 0)) ? -q : q);
}
}  // namespace

void TTremalinListe::ScaleBy(int AM, int AD) {
  TCustomControl::ScaleBy(AM, AD);
  // The base class has scaled the control by now; an equal ratio or a zero divisor leaves nothing
  // to change in the grid's own sizes.
  if (AM == AD || AD == 0) return;
  // Sizes change one by one below, so the work they cause is deferred. TerminerMiseAJour must run
  // on both ways out, hence the catch that calls it and rethrows.
  DebuterMiseAJour();
  try {
    // With goRowSizing the row heights, the heading heights and the separation width all keep
    // their values.
    if (!AOption(goRowSizing)) {
      RemettreZoom(false);
      if (!FRowHeights.empty())
        for (int32_t i = 0; i < FRowCount; ++i) SetRowHeights(i, MulDivSysteme(GetRowHeights(i), AM, AD));
      FDefaultRowHeight = MulDivSysteme(FDefaultRowHeight, AM, AD);
      HauteurTitreTri = MulDivSysteme(HauteurTitreTri, AM, AD);
      HauteurTitreDeuxNiveaux = MulDivSysteme(HauteurTitreDeuxNiveaux, AM, AD);
      LargeurSeparation = MulDivSysteme(LargeurSeparation, AM, AD);
      // The defaults and heading heights are written straight to their fields, so this flag asks
      // for the height work when the update ends.
      FMisesAJour |= KMajHauteurs;
    }
    if (AOption(goColSizing)) {
      // With goColSizing nothing is multiplied: each shown column computes its own width again,
      // except those whose width was read from persistence, which keep it.
      for (int32_t k = 0; k < FColCount; ++k)
        if (auto* c = FColonnes->InfoColonneVisible(k); c && !c->FLargeurLuePersistance) SetColWidths(k, c->CalculerLargeur());
    } else {
      // An empty vector means no width is held per column; scaling the default below is then
      // enough.
      if (!FColWidths.empty())
        for (int32_t i = 0; i < FColCount; ++i) SetColWidths(i, MulDivSysteme(GetColWidths(i), AM, AD));
      FDefaultColWidth = MulDivSysteme(FDefaultColWidth, AM, AD);
      FMisesAJour |= KMajLargeurs;
    }
  } catch (...) {
    TerminerMiseAJour();
    throw;
  }
  TerminerMiseAJour();
}

TParametresGeometrie TTremalinListe::ParametresGeometrie() const {
  TParametresGeometrie p;
  p.ColCount = FColCount;
  p.RowCount = FRowCount;
  p.FixedCols = FFixedCols;
  p.FixedRows = FFixedRows;
  p.TopLeft = FTopLeft;
  p.Options = FOptions;
  p.ListLineWidth = FListLineWidth;
  p.LargeurControle = Width();
  p.HauteurControle = Height();
  return p;
}

void TTremalinListe::CalculerInfosDessin() { CalculerInfosDessin(Width(), Height()); }

void TTremalinListe::CalculerInfosDessin(int32_t AW, int32_t AH) {
  // Emptied first, so that a column scrolled out of view keeps an empty rectangle, which
  // ColonneEnX skips.
  for (int32_t k = 0; k < FColonnes->NombreVisibles(); ++k) FColonnes->InfoColonneVisible(k)->SetRect(TRect());
  FDrawInfo = ::CalculerInfosDessin(ParametresGeometrie(), *this, AW, AH);
  // The shown columns' rectangles: fixed ones, then the visible scrollable ones.
  int32_t x = 0;
  // Columns are laid side by side with the line width between them: widths 20 and 30 with a line
  // of 1 give 0 to 20, then 21 to 51.
  for (int32_t c = 0; c < FFixedCols && c < FColCount; ++c) {
    if (auto* col = FColonnes->InfoColonneVisible(c)) col->SetRect({x, 0, x + GetColWidths(c), Height()});
    x += GetColWidths(c) + FDrawInfo.EffectiveHorzLineWidth;
  }
  // Scrollable columns start at the fixed boundary with FTopLeft.X, whatever precedes it being
  // scrolled away.
  x = FDrawInfo.FixedBoundaryX;
  for (int32_t c = FTopLeft.X; c < FColCount && c <= FDrawInfo.LastColVisible; ++c) {
    if (auto* col = FColonnes->InfoColonneVisible(c)) col->SetRect({x, 0, x + GetColWidths(c), Height()});
    x += GetColWidths(c) + FDrawInfo.EffectiveHorzLineWidth;
  }
}

TListCoord TTremalinListe::CoordDepuisPoint(int32_t AX, int32_t AY) const {
  return ::CoordDepuisPoint(ParametresGeometrie(), *this, FDrawInfo, AX, AY);
}

TRect TTremalinListe::RectCellules(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom, bool AAvecLignes,
                                   bool AClip) const {
  return ::RectCellules(ParametresGeometrie(), *this, FDrawInfo, ALeft, ATop, ARight, ABottom, AAvecLignes, AClip);
}

TRect TTremalinListe::RectCellule(int32_t ACol, int32_t ARow, bool AClip) const {
  return RectCellules(ACol, ARow, ACol, ARow, false, AClip);
}

TListCoord TTremalinListe::TopLeftMax(const TListCoord& ACell) const {
  return ::TopLeftMax(ParametresGeometrie(), *this, FDrawInfo, ACell);
}

TListCoord TTremalinListe::TaillePage() const { return ::TaillePage(ParametresGeometrie(), FDrawInfo); }

int32_t TTremalinListe::HauteurTitres() const {
  // The creation row is the last fixed row, so it is left out of the headings.
  const int32_t t = FFixedRows - (AOruOption(AvecCreation) ? 1 : 0);
  int32_t h = 0;
  for (int32_t r = 0; r < t; ++r)
    if (const int32_t hr = GetRowHeights(r); hr > 0) h += hr + FDrawInfo.EffectiveVertLineWidth;
  // Each shown row was counted with a line after it, and the last line is taken off: heights 20, 0
  // and 18 with a line of 1 give 21 + 19 - 1 = 39. With no shown row the result is held at 0.
  return std::max(h - FDrawInfo.EffectiveVertLineWidth, 0);
}

void TTremalinListe::SetCelluleCourante(int32_t ACol, int32_t ARow) {
  // A cell outside the grid is ignored and the current cell stays as it was.
  if (ACol >= 0 && ACol < FColCount && ARow >= 0 && ARow < FRowCount) FCelluleCourante = {ACol, ARow};
}

void TTremalinListe::InitialiserTopLeft() {
  if (Destroying()) return;
  const TListCoord cible{FFixedCols, FFixedRows};
  if (FTopLeft == cible) return;
  // Set directly and not through TopLeftDeplace: there is no notice of the old position and no
  // repaint request here, and the current cell moves too.
  FTopLeft = cible;
  FCelluleCourante = cible;
  DoTopLeftChanged();
}

void TTremalinListe::DeplacerTopLeft(int32_t ALeft, int32_t ATop) {
  if (FTopLeft == TListCoord{ALeft, ATop}) return;
  const TListCoord ancien = FTopLeft;
  FTopLeft = {ALeft, ATop};
  TopLeftDeplace(ancien);
}

void TTremalinListe::TopLeftDeplace(const TListCoord& AOld) {
  // FTopLeft already holds the new position at this call, which is why the old one has to be
  // passed in.
  DoPreTopLeftChanged(AOld, FTopLeft);
  Invalidate();
  DoTopLeftChanged();
  // A cell edited while the list scrolls: its rectangles follow it.
  if (FEnEditionCellule) DebuterEdition(FCelluleEdition);
}

void TTremalinListe::RendreVisible(TListCoord ACell) {
  // A fixed cell is replaced by the first scrollable one on that axis, so asking for a fixed
  // column scrolls back to the start.
  ACell.X = std::max(ACell.X, FFixedCols);
  ACell.Y = std::max(ACell.Y, FFixedRows);
  // The last fully visible column and row tested below come from this calculation, so it must be
  // up to date.
  CalculerInfosDessin();
  const bool visibleX = ACell.X >= FTopLeft.X && ACell.X <= FDrawInfo.LastFullVisibleCol;
  const bool visibleY = ACell.Y >= FTopLeft.Y && ACell.Y <= FDrawInfo.LastFullVisibleRow;
  if (visibleX && visibleY) return;
  const TListCoord ancien = FTopLeft;
  const TListCoord max = TopLeftMax(ACell);
  // Going back, the cell becomes the first one shown; going forward, the origin computed by
  // TopLeftMax is used. An axis where the cell is already visible does not move.
  if (ACell.X < FTopLeft.X)
    FTopLeft.X = ACell.X;
  else if (ACell.X > FDrawInfo.LastFullVisibleCol)
    FTopLeft.X = max.X;
  if (ACell.Y < FTopLeft.Y)
    FTopLeft.Y = ACell.Y;
  else if (ACell.Y > FDrawInfo.LastFullVisibleRow)
    FTopLeft.Y = max.Y;
  // Both axes are settled before the single notice, so a diagonal move is announced once.
  if (!(ancien == FTopLeft)) TopLeftDeplace(ancien);
}

void TTremalinListe::ChoisirCellule(int32_t ACol, int32_t ARow) {
  SetCelluleCourante(ACol, ARow);
  Click();
}

TAbstractInfoColonne* TTremalinListe::ColonneEnX(int32_t AX) const {
  for (int32_t k = 0; k < FColonnes->NombreVisibles(); ++k) {
    TAbstractInfoColonne* c = FColonnes->InfoColonneVisible(k);
    const TRect& r = c->Rect();
    // Both edges count, so the pixel at Right belongs to this column; if two rectangles touch, the
    // lower index wins.
    if (!r.IsEmpty() && AX >= r.Left && AX <= r.Right) return c;
  }
  return nullptr;
}

TListCoord TTremalinListe::DecalerColonneLigne(const TListCoord& ACell) const {
  TListCoord p = ACell;
  // Turns a grid position into a position on screen: with 2 fixed columns and FTopLeft.X at 10,
  // column 12 becomes 4. Fixed columns and rows keep their index.
  if (p.X >= FFixedCols) p.X = p.X - FTopLeft.X + FFixedCols;
  if (p.Y >= FFixedRows) p.Y = p.Y - FTopLeft.Y + FFixedRows;
  return p;
}

bool TTremalinListe::ColonneALEcran(const TListOruDrawInfo& AInfo, int32_t ACol) const {
  // A scrollable column before FTopLeft.X is hidden behind the fixed ones, while a fixed column
  // passes this test.
  if (ACol >= FFixedCols && ACol < FTopLeft.X) return false;
  return ACol <= AInfo.LastColVisible;
}
