/*
 * Lays out, paints and hit-tests the rows fixed under the grid and the columns fixed at its right.
 * Each zone is painted into an image of its own, in coordinates that start at zero; the cell
 * rectangles are then moved by the zone's origin, and the hit tests and hover read those moved
 * rectangles. What the pointer finds is therefore what was last painted. The cell vectors follow
 * the grid's counts and must be adjusted before they are indexed. Drawn controls stay in image
 * coordinates, so points are converted for them instead.
 */
#include "list/ZonesFixesListe.h"

#include <algorithm>
#include <cmath>

#include "graphics/VrDPI.h"
#include "list/ControlesCellules.h"
#include "list/PeintreCellules.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Assertion.h"

namespace {
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Arrondi(double AValeur) { return static_cast<int32_t>(std::lround(AValeur)); }

// MulDiv of the window system: 64-bit product, rounded to the nearest, halves away from zero.
int32_t MulDivArrondi(int32_t AValeur, int32_t AM, int32_t AD) {
  // A zero divisor leaves the value unscaled. Otherwise 25 taken from 96 to 120 gives 31.25, hence
  // 31.
  if (AD == 0) return AValeur;
  return static_cast<int32_t>(std::llround(static_cast<double>(static_cast<int64_t>(AValeur) * AM) / AD));
}

TRect Deplace(const TRect& R, const TPoint& O) {
  // An empty rectangle marks a cell that was not painted; it stays as it is and no point falls in
  // it.
  if (R.IsEmpty()) return R;
  return {R.Left + O.X, R.Top + O.Y, R.Right + O.X, R.Bottom + O.Y};
}

bool Contient(const TRect& R, const TPoint& P) {
  // Right and bottom edges are excluded, so a point on the border of two adjoining cells belongs
  // to one of them: 0 to 10 holds 9 but not 10.
  return !R.IsEmpty() && P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Restores the grid's painting canvas on every way out.
class TGardeCanvasPeinture {
 public:
  TGardeCanvasPeinture(TTremalinListe& AGrille, TCanvas* ACanvas) : G(AGrille) { G.FixerCanvasPeinture(ACanvas); }
  // Sets null rather than the former canvas, so two guards must not be nested on one grid.
  ~TGardeCanvasPeinture() { G.FixerCanvasPeinture(nullptr); }
  TGardeCanvasPeinture(const TGardeCanvasPeinture&) = delete;
  TGardeCanvasPeinture& operator=(const TGardeCanvasPeinture&) = delete;

 private:
  TTremalinListe& G;
};
}  // namespace

// ---- rows and columns ----

int32_t TypeFixedBottomRow::GetHauteur() const {
  const TTremalinListe& g = FZones.Grille();
  // A default height is read from the grid at each call; the stored Hauteur plays no part.
  if (HauteurParDefaut) return Arrondi(g.DefaultRowHeight() * g.Zoom());
  // Rows lower than two text lines follow the grid's zoom, taller ones its width zoom.
  const double zoom = Hauteur < FZones.HauteurDeuxLignes() ? g.Zoom() : g.ZoomLargeur();
  // A given height follows the panel through its changes of resolution (Echelonner): it is in the
  // list's pixels already.
  return Arrondi(Hauteur * zoom);
}

void TypeFixedBottomRow::SetHauteur(int32_t AValeur) {
  // From here on the row no longer follows the grid's default, even if the value given equals it.
  HauteurParDefaut = false;
  Hauteur = AValeur;
  FZones.Disposer();
}

int32_t TypeFixedRightCol::GetLargeur() const {
  // Unlike a row's height, the width is returned without any zoom factor.
  return LargeurParDefaut ? FZones.Grille().DefaultColWidth() : Largeur;
}

void TypeFixedRightCol::SetLargeur(int32_t AValeur) {
  LargeurParDefaut = false;
  Largeur = AValeur;
  FZones.Disposer();
}

// ---- the zones ----

TZonesFixesListe::TZonesFixesListe(TTremalinListe& AGrille, std::function<void()> ADisposer)
    : G(AGrille), FDisposer(std::move(ADisposer)) {}

// Defined where TCanvasImage is a complete type, which destroying a unique_ptr to it requires.
TZonesFixesListe::~TZonesFixesListe() = default;

int32_t TZonesFixesListe::HauteurDeuxLignes() const {
  // With a margin of 2 and characters 13 high this gives 30, the limit at which GetHauteur changes
  // zoom.
  return 2 * (G.Peintre()->Metriques().MargeStd() + G.TailleCaractere().cy);
}

// A negative count means none. Rows are added and removed at the end, so those that remain keep
// their heights.
void TZonesFixesListe::SetNombreFixedBottomRows(int32_t ANombre) {
  ANombre = std::max(0, ANombre);
  while (NombreLignesBas() < ANombre) FLignesBas.push_back(std::make_unique<TypeFixedBottomRow>(*this));
  while (NombreLignesBas() > ANombre) FLignesBas.pop_back();
  AjusterCellulesLignesBas();
}

void TZonesFixesListe::AjusterCellulesLignesBas() {
  // Cells are indexed by the grid's column number, title columns included; existing ones keep
  // their content.
  for (auto& l : FLignesBas) l->Cellules.resize(static_cast<size_t>(std::max(0, G.ColCount())));
  Disposer();
}

// Indices run over the grid's rows, then the footers. Disposer is not called here, which lets the
// painting call this method without starting a layout.
void TZonesFixesListe::AjusterCellulesColonnesDroite() {
  for (auto& c : FColonnesDroite)
    c->Cellules.resize(static_cast<size_t>(std::max(0, G.RowCount() + c->NombreCellulesBas)));
}

void TZonesFixesListe::AppliquerHauteurParDefautLignesBas() {
  for (auto& l : FLignesBas)
    if (l->HauteurParDefaut) {
      // Written directly, because SetHauteur would mark the height as given and call Disposer for
      // each row.
      l->Hauteur = G.DefaultRowHeight();
      l->HauteurParDefaut = true;
    }
}

void TZonesFixesListe::AppliquerLargeurParDefautColonnesDroite() {
  for (auto& c : FColonnesDroite)
    if (c->LargeurParDefaut) c->Largeur = G.DefaultColWidth();
}

void TZonesFixesListe::SetColonnesTitreBas(int32_t ANombre) {
  FColonnesTitreBas = std::max(0, ANombre);
  Disposer();
}

int32_t TZonesFixesListe::HauteurLignesFixesBas() const {
  int32_t h = 0;
  // Line widths are not added: successive bottom rows overlap by one line, as the painting
  // advances by the height alone.
  for (const auto& l : FLignesBas) h += l->GetHauteur();
  return h;
}

// The entry is held by pointer, so the reference returned stays valid when more columns are added,
// until ViderColonnesDroite.
TypeFixedRightCol& TZonesFixesListe::AjouterColonneDroite(TAbstractInfoColonne* AInfoColonne, int32_t ACellulesBas) {
  auto c = std::make_unique<TypeFixedRightCol>(*this);
  c->InfoColonne = AInfoColonne;
  // The column draws its title and cells with the grid's painters.
  if (AInfoColonne && !AInfoColonne->Grille()) AInfoColonne->AttacherGrille(&G, &G);
  c->NombreCellulesBas = std::max(0, ACellulesBas);
  FColonnesDroite.push_back(std::move(c));
  // The new column gets its cells before Disposer runs.
  AjusterCellulesColonnesDroite();
  Disposer();
  return *FColonnesDroite.back();
}

void TZonesFixesListe::ViderColonnesDroite() {
  FColonnesDroite.clear();
  Disposer();
}

int32_t TZonesFixesListe::LargeurColonnesFixesDroite() const {
  // An entry without a column takes no width, just as the painting skips it.
  int32_t w = 0;
  for (const auto& c : FColonnesDroite)
    if (c->InfoColonne) w += c->GetLargeur();
  return w;
}

bool TZonesFixesListe::EstColonneFixeDroite(const TAbstractInfoColonne* AInfoCol) const {
  // Entries may hold a null column, so without this test a null argument could match one.
  if (!AInfoCol) return false;
  return std::any_of(FColonnesDroite.begin(), FColonnesDroite.end(),
                     [&](const auto& c) { return c->InfoColonne == AInfoCol; });
}

// Rescales given sizes only: default ones come from the grid, and scaling them here as well would
// count the change twice.
void TZonesFixesListe::Echelonner(int32_t AM, int32_t AD) {
  for (auto& c : FColonnesDroite)
    if (!c->LargeurParDefaut) c->Largeur = MulDivArrondi(c->Largeur, AM, AD);
  for (auto& l : FLignesBas)
    if (!l->HauteurParDefaut) l->Hauteur = MulDivArrondi(l->Hauteur, AM, AD);
}

// ---- geometry ----

TPoint TZonesFixesListe::OrigineLignesBas() const {
  // In the statistics mode the grid leaves room for the row numbers: the rows stay under its cells.
  if (G.Hote().ModeStatistiques()) return {RectGrille.Left - 1, RectGrille.Bottom};
  const bool lignes = G.AOption(goFixedHorzLine) || G.AOption(goHorzLine);
  // Without horizontal lines the image starts one pixel further right.
  return {lignes ? 0 : 1, RectGrille.Bottom};
}

TPoint TZonesFixesListe::OrigineColonnesDroite() const {
  // In the statistics mode the columns start level with the grid, under the column letters.
  if (G.Hote().ModeStatistiques()) return {RectGrille.Right + 1, RectGrille.Top - 1};
  const bool lignes = G.AOption(goFixedVertLine) || G.AOption(goVertLine);
  // The columns start one pixel right of the grid, leaving that column of pixels between them.
  return {RectGrille.Right + 1, lignes ? 0 : 1};
}

// ACell.X counts from the end of the title columns: with 2 of them, a hit on grid column 5 gives X
// = 3, while the returned object is still that of column 5.
TAbstractInfoColonne* TZonesFixesListe::LigneBasAuPoint(const TPoint& APoint, TListCoord& ACell) const {
  const int32_t T = FColonnesTitreBas;
  for (int32_t i = 0; i < NombreLignesBas(); ++i) {
    const auto& cellules = FLignesBas[static_cast<size_t>(i)]->Cellules;
    // The merged title is kept in the cell that follows the title columns, index T, and answers
    // with X = T - 1 and that column's object. It is tested before the row's cells.
    if (static_cast<int32_t>(cellules.size()) > T && T > 0 && Contient(cellules[static_cast<size_t>(T)].RectTitre, APoint)) {
      ACell = {T - 1, i};
      return G.InfoColonneVisible(T - 1);
    }
    for (size_t j = 0; j < cellules.size(); ++j)
      if (Contient(cellules[j].Rect, APoint)) {
        ACell = {static_cast<int32_t>(j) - T, i};
        return G.InfoColonneVisible(static_cast<int32_t>(j));
      }
  }
  // A miss gives both a null result and the empty coordinate, so either can be tested.
  ACell = TListCoord::Aucune();
  return nullptr;
}

// ACell.X is the right column's place and ACell.Y its cell index, rows then footers. Title rows
// are found too, as their cells have a Rect like the others.
TAbstractInfoColonne* TZonesFixesListe::ColonneDroiteAuPoint(const TPoint& APoint, TListCoord& ACell) const {
  for (size_t i = 0; i < FColonnesDroite.size(); ++i) {
    const auto& cellules = FColonnesDroite[i]->Cellules;
    for (size_t j = 0; j < cellules.size(); ++j)
      if (Contient(cellules[j].Rect, APoint)) {
        ACell = {static_cast<int32_t>(i), static_cast<int32_t>(j)};
        return FColonnesDroite[i]->InfoColonne;
      }
  }
  ACell = TListCoord::Aucune();
  return nullptr;
}

bool TZonesFixesListe::Survoler(const TPoint& APoint) {
  TListCoord c;
  TypeFixedCellKind zone = fckFixedBottomRow;
  if (!LigneBasAuPoint(APoint, c)) {
    zone = fckFixedRightCol;
    (void)ColonneDroiteAuPoint(APoint, c);
  }
  // The zone counts only when there is a cell: (0, 2) in a bottom row and (0, 2) in a right column
  // differ, but two misses are the same.
  if (c == FCelluleSurvolee && (c == TListCoord::Aucune() || zone == FZoneSurvolee)) return false;
  FCelluleSurvolee = c;
  FZoneSurvolee = zone;
  return true;
}

// ---- painting ----

void TZonesFixesListe::PeindreCellule(TCanvasImage& ACanvas, TAbstractInfoColonne* AColonne, TypeFixedCellKind AGenre,
                                      uint32_t ANumero, int32_t AIndex, const TRect& ARect, TListOruDrawState AEtat,
                                      bool ADessinBas, int32_t ACol) {
  TypeInfosCell infos;
  // A copy, which GetFixedInfosCell may alter; the painter then uses the altered state.
  TListOruDrawState etat = AEtat;
  // The column describes its cell and the grid's painter draws it. If it declines, a bottom row
  // lets the column draw by itself, and other cells keep their plain background.
  if (AColonne->GetFixedInfosCell(ANumero, AGenre, AIndex, etat, infos)) {
    infos.FCellRect = ARect;
    G.Peintre()->DessinerInfosCell(infos, etat, false);
  } else if (ADessinBas) {
    AColonne->DessinerFixedBottomRow(ACol, AIndex, ARect, etat);
  }
  (void)ACanvas;
}

void TZonesFixesListe::DessinerZonesFixes(int32_t APanelHauteur) {
  DessinerLignesBas();
  DessinerColonnesDroite(APanelHauteur);
}

void TZonesFixesListe::DessinerLignesBas() {
  // The canvas draws on FImageLignesBas, so it goes before that image is replaced.
  FCanvasLignesBas.reset();
  // Hides the zone's controls ahead of the early returns, so that none can still be hit when
  // nothing is painted.
  PreparerControlesZone(dckFixedBottomCells, nullptr);
  if (FLignesBas.empty() || G.ColCount() == 0) {
    FImageLignesBas = TImage();
    return;
  }
  const TListOruDrawInfo& info = G.DrawInfo();
  const int32_t lv = info.EffectiveVertLineWidth, lh = info.EffectiveHorzLineWidth;
  const int32_t T = FColonnesTitreBas;
  // The title columns reach past the last visible one, so no ordinary cell is left to carry the
  // title: with T = 5 and column 3 the last visible, column 3 carries it.
  const bool titreLarge = T > info.LastColVisible;
  // One more pixel is taken when the grid's last column is not fully shown.
  const int32_t w = std::clamp(info.ListBoundaryX + lh + (info.LastFullVisibleCol != G.ColCount() - 1 ? 1 : 0), 0, 65535);
  const int32_t h = std::clamp(HauteurLignesFixesBas(), 0, 65535);
  // Cleared before the size test, so that an empty zone leaves no rectangle of the former
  // painting.
  for (auto& l : FLignesBas)
    for (auto& c : l->Cellules) c = {};
  if (w == 0 || h == 0) {
    FImageLignesBas = TImage();
    return;
  }
  FImageLignesBas = TImage(w, h, G.CouleurFondFixe);
  FCanvasLignesBas = std::make_unique<TCanvasImage>(FImageLignesBas);
  TCanvasImage& canvas = *FCanvasLignesBas;
  PreparerControlesZone(dckFixedBottomCells, &canvas);
  TGardeCanvasPeinture garde(G, &canvas);
  G.PreparerPolice(canvas, false);
  const TPaletteListe& palette = G.Peintre()->Palette();
  int32_t y = 0;
  for (int32_t i = 0; i < NombreLignesBas(); ++i) {
    TypeFixedBottomRow& ligne = *FLignesBas[static_cast<size_t>(i)];
    const int32_t hauteur = ligne.GetHauteur();
    const TListOruDrawState alternance = EtatCellule(i % 2 == 0 ? gdAlternate1 : gdAlternate2);
    int32_t x = 0;
    bool premiere = true;
    // The row may hold fewer cells than the grid shows columns, hence the second bound.
    const int32_t derniere = std::min(info.LastColVisible, static_cast<int32_t>(ligne.Cellules.size()) - 1);
    for (int32_t c = 0; c <= derniere; ++c) {
      // Columns scrolled out take no room: with 2 fixed columns and LeftCol at 6, the loop paints
      // 0, 1, 6, 7 and so on.
      if (c >= G.FixedCols() && c < G.LeftCol()) continue;
      const int32_t droite = x + G.GetColWidths(c) + lv;
      // Reaches one line width into the next cell on both axes, so that neighbours share their
      // border.
      const TRect rect{x, y, droite + lv, y + hauteur + lh};
      // Title columns only advance x. With T = 2, columns 0 and 1 paint nothing and the next one
      // shown draws the title on its left.
      const bool dansTitre = c < T && !(titreLarge && c == info.LastColVisible);
      if (!dansTitre) {
        TAbstractInfoColonne* colonne = G.InfoColonneVisible(c);
        TypeFixedCell& cellule = ligne.Cellules[static_cast<size_t>(c)];
        if (colonne) {
          // When there are title columns, all the cells painted take the fixed state, whatever
          // their column allows.
          TListOruDrawState etat =
              (T > 0 || c < G.FixedCols()) ? EtatCellule(gdFixed) | EtatCellule(gdNotEditable)
              : colonne->GetEditable()     ? TListOruDrawState(0)
                                           : EtatCellule(gdNotEditable);
          etat |= alternance;
          cellule.Rect = {rect.Left, rect.Top, rect.Right - lv, rect.Bottom - lh};
          if (premiere && T > 0) {
            // The title area of the leading columns, merged.
            int32_t gauche = 0;
            // The title begins at the left edge of column T - 1 as the grid shows it, never to the
            // right of the carrying cell.
            if (T - 1 < G.ColCount()) gauche = std::max(0, G.CellRect(T - 1, 0).Left);
            const TRect titre{std::min(gauche, rect.Left), rect.Top, titreLarge ? rect.Right : rect.Left, rect.Bottom};
            canvas.Brush.Color = G.CouleurFondFixe;
            canvas.Pen.Color = G.CouleurLigne;
            if (!titre.IsEmpty()) canvas.Rectangle(titre);
            // Here the title covers the carrying cell as well; the empty Rect makes the test below
            // skip that cell.
            if (titreLarge) cellule.Rect = {};
            cellule.RectTitre = {titre.Left, titre.Top, titre.Right - lv, titre.Bottom - lh};
            TAbstractInfoColonne* colTitre = colonne;
            if (!cellule.RectTitre.IsEmpty()) {
              TypeInfosCell infos;
              TListOruDrawState e = EtatCellule(gdFixed) | EtatCellule(gdNotEditable);
              if (colTitre->GetFixedBottomTitleInfosCell(i, e, infos)) {
                infos.FCellRect = cellule.RectTitre;
                G.Peintre()->DessinerInfosCell(infos, e, false);
              } else {
                // The painters get the column counted from the end of the title columns, as
                // LigneBasAuPoint reports it: the first cell after them is 0.
                colTitre->DessinerFixedBottomRowTitre(c - T, i, cellule.RectTitre, e);
              }
            }
          }
          if (!cellule.Rect.IsEmpty()) {
            canvas.Brush.Color = palette.CouleurFondEtat(etat);
            canvas.Pen.Color = G.CouleurLigne;
            canvas.Rectangle(rect);
            PeindreCellule(canvas, colonne, fckFixedBottomRow, 0, i, cellule.Rect, etat, true, c - T);
          }
        }
        // Cleared even if this position has no column, so at most one title is tried per row.
        premiere = false;
      }
      x = droite;
      // Tested after the cell is painted, so a column cut by the right edge is still drawn.
      if (droite > G.Width()) break;
    }
    y += hauteur;
  }
  canvas.Terminer();
  // The painting needed image coordinates; from here on the rectangles serve the hit tests, in the
  // panel's. Moving them earlier would misplace the cells still to be drawn.
  const TPoint o = OrigineLignesBas();
  for (auto& l : FLignesBas)
    for (auto& c : l->Cellules) {
      c.Rect = Deplace(c.Rect, o);
      c.RectTitre = Deplace(c.RectTitre, o);
    }
}

void TZonesFixesListe::DessinerColonnesDroite(int32_t APanelHauteur) {
  FCanvasColonnesDroite.reset();
  // As for the bottom rows, the controls are hidden before any early return.
  PreparerControlesZone(dckFixedRightCells, nullptr);
  const int32_t w = std::clamp(LargeurColonnesFixesDroite(), 0, 65535);
  const int32_t h = std::clamp(APanelHauteur - 1, 0, 65535);
  for (auto& col : FColonnesDroite)
    for (auto& c : col->Cellules) c = {};
  if (w == 0 || h == 0) {
    FImageColonnesDroite = TImage();
    return;
  }
  // The cells follow the rows and footers counted now: a paint may come between a change of the
  // row count and the panel's adjustment, or after a screen changed a column's footer count.
  AjusterCellulesColonnesDroite();
  FImageColonnesDroite = TImage(w, h);
  FCanvasColonnesDroite = std::make_unique<TCanvasImage>(FImageColonnesDroite);
  TCanvasImage& canvas = *FCanvasColonnesDroite;
  PreparerControlesZone(dckFixedRightCells, &canvas);
  TGardeCanvasPeinture garde(G, &canvas);
  G.PreparerPolice(canvas, false);
  const TListOruDrawInfo& info = G.DrawInfo();
  const int32_t lv = info.EffectiveVertLineWidth, lh = info.EffectiveHorzLineWidth;
  const TPaletteListe& palette = G.Peintre()->Palette();
  // With the creation option on, the last fixed row is the creation row and receives no title.
  const bool creation = G.AOruOption(AvecCreation) && G.FixedRows() > 0;
  int32_t x = 0;
  // Where the title drawn last at each title row ends on the right (a group spans the right columns
  // it holds), and, in the column, where the title drawn last ends below.
  std::vector<int32_t> finGroupe(static_cast<size_t>(std::max(0, G.FixedRows())), 0);
  for (int32_t i = 0; i < NombreColonnesDroite(); ++i) {
    TypeFixedRightCol* colonne = FColonnesDroite[static_cast<size_t>(i)].get();
    if (!colonne->InfoColonne) continue;
    TAbstractInfoColonne* col = colonne->InfoColonne;
    const int32_t largeur = colonne->GetLargeur();
    int32_t y = 0;
    int32_t finTitre = 0;
    // The rows alternate as the grid's painted rows do, title rows included.
    TOruDrawState alternance = gdAlternate2;
    // The cell of index AIndice (rows, then footers); every index below is one AjusterCellulesColonnesDroite made.
    auto cellule = [&](int32_t AIndice) -> TypeFixedCell& {
      // A bad index would write outside the vector, since the operator below does not check it.
      VR_ASSERT(AIndice >= 0 && AIndice < static_cast<int32_t>(colonne->Cellules.size()));
      return colonne->Cellules[static_cast<size_t>(AIndice)];
    };
    // Records the cell and moves y down past its line: at y = 0 with a height of 20 and a line of
    // 1, the cell ends at 20 and the next row starts at 21.
    auto rangee = [&](int32_t AIndice, int32_t AHauteur) -> TRect {
      const TRect r{x, y, x + largeur, y + AHauteur + lh};
      y += AHauteur + lh;
      cellule(AIndice).Rect = {r.Left, r.Top, r.Right - lv, r.Bottom - lh};
      return r;
    };
    // Title rows, then the creation row.
    for (int32_t r = 0; r < G.FixedRows(); ++r) {
      alternance = alternance == gdAlternate1 ? gdAlternate2 : gdAlternate1;
      // Called before the test for covered titles, because y must advance even where nothing is
      // drawn.
      const TRect rect = rangee(r, G.GetRowHeights(r));
      canvas.Pen.Color = G.CouleurLigne;
      const bool estCreation = creation && r == G.FixedRows() - 1;
      TRect t{rect.Left, rect.Top, rect.Right - lv, rect.Bottom - lh};
      // Covered from the left by a group, or from above by a title over several rows. If a first
      // column 80 wide drew a group up to 160, the second starts at 80 and is skipped.
      if (!estCreation && (rect.Left < finGroupe[static_cast<size_t>(r)] || rect.Top < finTitre)) {
        // Under a title drawn over several cells.
        cellule(r).RectTitre = t;
        continue;
      }
      bool etendu = false;
      TGroupeColonne groupe;
      // May enlarge t to the group's area or over several title rows, so the ends below are read
      // from t and not from rect.
      const bool avecGroupe = !estCreation && G.PreparerTitreColonneDroite(i, r, t, etendu, groupe);
      canvas.Brush.Color = estCreation ? G.CouleurLigneCreation : G.CouleurFondFixe;
      canvas.Rectangle(estCreation ? rect : TRect{t.Left, t.Top, t.Right + lv, t.Bottom + lh});
      if (estCreation) continue;
      finGroupe[static_cast<size_t>(r)] = t.Right;
      finTitre = t.Bottom;
      cellule(r).RectTitre = t;
      if (avecGroupe)
        col->DessinerTitreGroupe(t, groupe);
      else
        col->DessinerCelluleTitreStd(t, col->TitreLong, col->TitreCourt);
    }
    // The rows shown.
    for (int32_t r = G.TopRow(); r < G.RowCount() && y < h; ++r) {
      const int32_t hr = G.GetRowHeights(r);
      // Skipped before the alternation changes, so that hidden rows do not put two rows of one
      // colour together.
      if (hr <= 0) continue;
      alternance = alternance == gdAlternate1 ? gdAlternate2 : gdAlternate1;
      const TRect rect = rangee(r, hr);
      // As in the grid: the rectangle takes the alternation's colour, the painter the cell's state.
      const TListOruDrawState etat = col->GetEditable() ? TListOruDrawState(0) : EtatCellule(gdNotEditable);
      canvas.Brush.Color = palette.CouleurFondEtat(Avec(etat, alternance));
      canvas.Pen.Color = G.CouleurLigne;
      canvas.Rectangle(rect);
      // Stays 0 when the row has no article, and is passed on as such.
      uint32_t numero = 0;
      (void)G.NumeroArticleLigne(r, numero);
      PeindreCellule(canvas, col, fckFixedRightCol, numero, r, cellule(r).Rect, etat, false, 0);
    }
    // The footer cells, level with the bottom rows.
    y = std::max(y, info.ListBoundaryY + 1);
    // Footers take their heights from the bottom rows, so one without a matching bottom row is not
    // painted.
    for (int32_t k = 0; k < colonne->NombreCellulesBas && k < NombreLignesBas() && y < h; ++k) {
      // The cell is stored after the rows, but the column is asked for footer k: with 20 rows,
      // footer 1 is cell 21. HintZonesFixes makes the same conversion.
      const int32_t indice = G.RowCount() + k;
      const TRect rect = rangee(indice, FLignesBas[static_cast<size_t>(k)]->GetHauteur());
      const TListOruDrawState etat = EtatCellule(gdFixed) | EtatCellule(gdNotEditable);
      canvas.Brush.Color = palette.CouleurFondEtat(etat);
      canvas.Pen.Color = G.CouleurLigne;
      canvas.Rectangle(rect);
      PeindreCellule(canvas, col, fckFooter, 0, k, cellule(indice).Rect, etat, false, 0);
    }
    x += largeur;
  }
  canvas.Terminer();
  // Same change from image to panel coordinates as for the bottom rows, once everything is drawn.
  const TPoint o = OrigineColonnesDroite();
  for (auto& col : FColonnesDroite)
    for (auto& c : col->Cellules) {
      c.Rect = Deplace(c.Rect, o);
      c.RectTitre = Deplace(c.RectTitre, o);
    }
}

// ---- drawn controls of the fixed cells ----

void TZonesFixesListe::PreparerControlesZone(TypeDrawCtrlKind AGenre, TCanvas* ACanvas) {
  TControlesCellules& controles = G.Controles();
  for (TDrawControl* c : controles.Controles()) {
    if (controles.GenreDrawControl(c) != AGenre) continue;
    // An invisible control is passed over by DrawControlAuPoint until it is shown again.
    c->FixerVisible(false);
    c->FixerOrigine(OrigineZone(AGenre));
    // Called with null, this hides and moves the controls but leaves their canvas as it was.
    if (ACanvas) c->FixerCanvas(ACanvas, ACanvas);
  }
}

TCanvas* TZonesFixesListe::CanvasControles(TypeDrawCtrlKind AGenre, TCanvas* AParDefaut) {
  TCanvasImage* c = AGenre == dckFixedBottomCells ? FCanvasLignesBas.get() : FCanvasColonnesDroite.get();
  // Null before the zone's first painting or while it is empty; the caller's canvas, possibly
  // null, is then returned.
  return c ? c : AParDefaut;
}

// Gives the controls of both zones their origin and canvas without touching their visibility, so
// it can run between two paintings.
void TZonesFixesListe::PreparerControles() {
  TControlesCellules& controles = G.Controles();
  for (TDrawControl* c : controles.Controles()) {
    const TypeDrawCtrlKind genre = controles.GenreDrawControl(c);
    if (!EstGenreZoneFixe(genre)) continue;
    c->FixerOrigine(OrigineZone(genre));
    if (TCanvas* canvas = CanvasControles(genre, nullptr)) c->FixerCanvas(canvas, canvas);
  }
}

TDrawControl* TZonesFixesListe::DrawControlAuPoint(const TPoint& APoint, bool AInclureInactifs, TPoint& ALocal) const {
  TControlesCellules& controles = G.Controles();
  for (TDrawControl* c : controles.Controles()) {
    const TypeDrawCtrlKind genre = controles.GenreDrawControl(c);
    if (!EstGenreZoneFixe(genre) || !c->Visible() || (!AInclureInactifs && !c->Enabled())) continue;
    const TPoint o = OrigineZone(genre);
    // Controls are placed within the zone's image: with an origin at (0, 300), the panel's point
    // (40, 310) becomes (40, 10). ALocal is written on a hit only.
    const TPoint local{APoint.X - o.X, APoint.Y - o.Y};
    if (c->ContientPoint(local)) {
      ALocal = local;
      // Where controls overlap, the first in the list's order wins.
      return c;
    }
  }
  return nullptr;
}

// Redraws one control in the zone's kept image, without painting the cells again. The screen is
// not refreshed here: the callers invalidate the panel.
void TZonesFixesListe::DessinerEtatControle(TDrawControl* AControle, bool AHot) {
  const TypeDrawCtrlKind genre = G.Controles().GenreDrawControl(AControle);
  TCanvasImage* canvas = genre == dckFixedBottomCells ? FCanvasLignesBas.get() : FCanvasColonnesDroite.get();
  // Without a painted image there is nothing to redraw on, and the next painting will draw the
  // zone.
  if (!canvas || !EstGenreZoneFixe(genre)) return;
  AControle->FixerCanvas(canvas, canvas);
  AControle->DessinerEtat(AHot, AControle->TailleZero());
  canvas->Terminer();
}
