/*
 * Runs a statistics mode on top of a list: a window fed from the grid, plus row-number and
 * column-letter headers drawn by the panel around it. Opening the window enters the mode, which
 * widens the grid's selection options; closing it leaves the mode and restores them. Presses and
 * moves arrive in panel coordinates, are converted to grid cells and turned into selections. The
 * cell pressed is kept as the anchor of a drag, and the release hands the selected cells to the
 * statistics object before refreshing the window.
 */
#include "list/ModeStatistiquesListe.h"

#include <algorithm>
#include <set>

#include "forms/VrSkinForm.h"
#include "list/ColonnesListe.h"
#include "list/ExportListe.h"
#include "list/GardeZoneDessin.h"
#include "list/PeintreCellules.h"
#include "list/ReferencesCellule.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "platform/rtl/Format.h"
#include "platform/ui/CurseurOccupe.h"

TModeStatistiquesListe::TModeStatistiquesListe(TVrCustomSkinListe& APanneau) : FPanneau(APanneau) {}

// The window's close callback captures this object, so the window must be closed before the object
// goes.
TModeStatistiquesListe::~TModeStatistiquesListe() { FermerFenetreStatistiques(); }

TTremalinListe& TModeStatistiquesListe::Grille() const { return FPanneau.Liste(); }

std::string TModeStatistiquesListe::LibelleCommande() const {
  return LoadResString(FFenetreStatistiques ? ModeStatistiquesListe_RS_Quitter : ModeStatistiquesListe_RS_Activer);
}

// The window, not the mode flag, decides the direction here, as it does for the caption in
// LibelleCommande.
void TModeStatistiquesListe::Basculer() {
  if (FFenetreStatistiques)
    FermerFenetreStatistiques();
  else
    BasculerModeStatistiques();
}

void TModeStatistiquesListe::BasculerModeStatistiques() {
  if (FFenetreStatistiques || !FabriqueStatistiquesRecensee()) return;
  // The mode is entered before the window is created because the factory receives
  // FStatsObjetListe, which EntrerModeStatistiques builds. When no window comes back, the mode is
  // undone at once.
  EntrerModeStatistiques();
  FFenetreStatistiques = InstanciateursServicesListe()->CreerFenetreStatistiques(
      FPanneau, static_cast<IInterface*>(static_cast<IDataSourceListe*>(FStatsObjetListe.get())));
  if (!FFenetreStatistiques) {
    QuitterModeStatistiques();
    return;
  }
  // A window that does not implement IWindowForm is kept but neither placed nor shown here. The
  // rectangle is a point, the panel's top right corner in screen coordinates.
  if (auto* f = dynamic_cast<IWindowForm*>(FFenetreStatistiques.get())) {
    const TPoint coin = FPanneau.ClientToScreen({FPanneau.Width(), 0});
    f->PositionnerPresDe(TRect{coin.X, coin.Y, coin.X, coin.Y});
    f->SetOnClose([this](TForm*, TCloseAction&) { FermerFenetreStatistiques(); });
    f->Montrer();
  }
}

// FFermeture stops a nested call while the window is being hidden and released. The member is
// emptied before QuitterModeStatistiques, which refuses to run while a window is held; the local
// reference keeps the window alive until the end of this method.
void TModeStatistiquesListe::FermerFenetreStatistiques() {
  if (!FFenetreStatistiques || FFermeture) return;
  FFermeture = true;
  const IPtr<IFenetreStatistiquesListe> fenetre = std::move(FFenetreStatistiques);
  FFenetreStatistiques = nullptr;
  if (auto* f = dynamic_cast<IWindowForm*>(fenetre.get())) {
    // Detached first, so that hiding or releasing the form cannot call back into this method.
    f->SetOnClose(nullptr);
    f->Cacher();
    f->Release();
  }
  FFermeture = false;
  QuitterModeStatistiques();
}

void TModeStatistiquesListe::EntrerModeStatistiques() {
  if (FModeStatistiques) return;
  TTremalinListe& g = Grille();
  FStatsObjetListe = Creer<TGenStatsObjectListe>(&g);
  // The button is looked up at each call, so the hint follows the panel's current buttons; a slot
  // without a button gives an empty text.
  FStatsObjetListe->HintBoutonNiveau = [this](int32_t ASlot) -> std::string {
    TVrSkinListeBoutonImage* b = FPanneau.AscenseurV().BoutonNiveau(ASlot);
    return b ? b->Hint : std::string();
  };
  FModeStatistiques = true;
  g.DebuterMiseAJour();
  // Both option sets are saved before they are changed, since QuitterModeStatistiques puts back
  // exactly these values. The early return on FModeStatistiques keeps a second entry from saving
  // the mode's own options over the user's.
  FOptionsAvantStatistiques = g.Options();
  FOruOptionsAvantStatistiques = g.OruOptions();
  g.SetOptions(Avec(Avec(g.Options(), goRangeSelect), goCellSelect));
  g.SetOruOptions(Sans(Avec(Avec(g.OruOptions(), AvecMultiSelec), AvecSelectionFixedCol), SansSelection));
  g.TerminerMiseAJour();
  FPanneau.CalculerDisposition();
  FPanneau.Invalidate();
}

// Does nothing while the window is still held: FermerFenetreStatistiques is the way out when there
// is one.
void TModeStatistiquesListe::QuitterModeStatistiques() {
  if (!FModeStatistiques || FFenetreStatistiques) return;
  // Cleared before the layout is recomputed, so that Marges answers zero from here on and the
  // headers are no longer drawn.
  FModeStatistiques = false;
  FStatsObjetListe = nullptr;
  ReinitialiserColonnes();
  // A panel being destroyed needs no options or layout restored, and the grid is not touched any
  // more.
  if (FPanneau.Destroying()) return;
  TTremalinListe& g = Grille();
  g.DefinirRectsAnimes({});
  g.SetOptions(FOptionsAvantStatistiques);
  g.SetOruOptions(FOruOptionsAvantStatistiques);
  FPanneau.CalculerDisposition();
  FPanneau.Invalidate();
}

void TModeStatistiquesListe::ReinitialiserColonnes() {
  if (FPanneau.Destroying()) return;
  const TColonnesListe& colonnes = Grille().Colonnes();
  // Columns are numbered from 1 here, so the last number is included.
  for (int32_t n = 1; n <= colonnes.NombreColonnes(); ++n) {
    TAbstractInfoColonne* c = colonnes.GetInfoColonne(n);
    if (!c) continue;
    c->FStatInfosCell.clear();
    c->FStatTypeCell = dwDefault;
    c->Selected = false;
  }
}

// Column statistics are cleared even outside the mode; the window and the statistics object are
// restarted only within it.
void TModeStatistiquesListe::Recalculer() {
  ReinitialiserColonnes();
  if (!FModeStatistiques) return;
  if (FFenetreStatistiques) FFenetreStatistiques->Recommencer();
  if (FStatsObjetListe) FStatsObjetListe->Vider();
}

void TModeStatistiquesListe::Rafraichir() {
  Recalculer();
  if (FModeStatistiques && FFenetreStatistiques) FFenetreStatistiques->Rafraichir();
}

void TModeStatistiquesListe::RafraichirSelection() {
  if (!FModeStatistiques || !FStatsObjetListe) return;
  TTremalinListe& g = Grille();
  // The selected cells as the statistics of a column read them: a group row drawn as a line, whose
  // cells are not shown, counts for nothing; its rows' levels come with them.
  std::vector<TypeInfosCell> cellules;
  {
    // The guard lives in this inner block only, so it is released before the cells reach the
    // statistics and the window refreshes.
    const TGardeZoneDessin garde(g);
    cellules = TExportListe(g).CellulesSelectionnees(iceStat);
  }
  FStatsObjetListe->DefinirCellules(-1, &cellules);
  if (FFenetreStatistiques) FFenetreStatistiques->Rafraichir();
}

// Takes an X relative to the grid and returns the column index, or -1. Right edges are exclusive:
// with columns spanning 0 to 50 and 50 to 120, X = 50 gives the second one. Columns of no width
// are skipped.
int32_t TModeStatistiquesListe::ColonneAuX(int32_t AX) const {
  TTremalinListe& g = Grille();
  if (AX < 0) return -1;
  for (int32_t c = 0; c < g.ColCount(); ++c) {
    const TRect r = g.CellRect(c, 0);
    if (r.Right > r.Left && AX >= r.Left && AX < r.Right) return c;
  }
  return -1;
}

// The search starts at TopRow, so a Y over the title rows above it gives -1. It stops at the first
// row that begins below the grid's height, which bounds the work on long lists.
int32_t TModeStatistiquesListe::LigneAuY(int32_t AY) const {
  TTremalinListe& g = Grille();
  if (AY < 0) return -1;
  for (int32_t r = g.TopRow(); r < g.RowCount(); ++r) {
    const TRect c = g.CellRect(0, r);
    if (c.Top >= g.Height()) break;
    if (c.Bottom > c.Top && AY >= c.Top && AY < c.Bottom) return r;
  }
  return -1;
}

// Returns true when the press belongs to the headers, even if it selects nothing, as beyond the
// last column; false leaves it to the caller. Both remembered cells are reset first, so a press
// elsewhere leaves no anchor for a later drag.
bool TModeStatistiquesListe::AppuiEnTetes(TShiftState AShift, int32_t AX, int32_t AY) {
  FCelluleTitreSurvolee = TListCoord::Aucune();
  FCelluleFixeSurvolee = TListCoord::Aucune();
  if (!FModeStatistiques) return false;
  TTremalinListe& g = Grille();
  if (DansCoin(AX, AY)) {
    // Every cell of the list goes to the statistics: the hourglass until the press is handled.
    const TGardeCurseurOccupe occupe;
    FPanneau.SelectionnerTout();
    return true;
  }
  const int32_t x = AX - g.Left(), y = AY - g.Top();
  if (AY < g.Top() && x >= 0) {
    const int32_t colonne = ColonneAuX(x);
    if (colonne < 0) return true;
    // The anchor of a possible drag. A column header is stored with Y = 0, which is how
    // SurvolEnTetes tells it from a row header.
    FCelluleTitreSurvolee = {colonne, 0};
    const TGardeCurseurOccupe occupe;
    TAbstractInfoColonne* col = g.Colonnes().InfoColonneVisible(colonne);
    if (AShift & ssCtrl) {
      g.SelectionnerColonne(colonne, !(col && col->Selected));
      g.Invalidate();
      FPanneau.DoSelection();
      return true;
    }
    // Shift extends from the lowest selected column, not from the last one pressed: with columns 2
    // and 5 selected, a press on 7 selects 2 to 7. With none selected it acts as a plain press.
    int32_t premiere = -1;
    for (int32_t c = 0; c < g.ColCount() && premiere < 0; ++c)
      if (TAbstractInfoColonne* k = g.Colonnes().InfoColonneVisible(c); k && k->Selected) premiere = c;
    if ((AShift & ssShift) && premiere >= 0)
      g.SelectionnerColonnes(premiere, colonne);
    else
      g.SelectionnerUneColonne(colonne);
    return true;
  }
  if (AX < g.Left() && y >= 0) {
    const int32_t ligne = LigneAuY(y);
    if (ligne < 0 || g.ColCount() == 0) return true;
    FCelluleTitreSurvolee = {0, ligne};
    if (AShift & ssCtrl) {
      g.BasculerCellulesLigne(ligne);
      return true;
    }
    const TGridCellsSelection& selection = g.CellsSelection();
    // Shift extends from the row of the first cell in the selection: if that is row 4, a press on
    // 9 selects rows 4 to 9. Otherwise the range is the pressed row alone.
    const int32_t depart = (AShift & ssShift) && !selection.Vide() ? selection[0].Y : ligne;
    g.SelectionnerPlageCellules({0, depart}, {g.ColCount() - 1, ligne});
    return true;
  }
  return false;
}

// The early return avoids a repaint at each mouse move within the same header.
void TModeStatistiquesListe::DefinirSurvol(TEnTeteSurvole AGenre, int32_t AIndice) {
  if (FEnTeteSurvole == AGenre && FIndiceSurvole == AIndice) return;
  FEnTeteSurvole = AGenre;
  FIndiceSurvole = AIndice;
  // Only the headers change: the grid keeps its picture.
  FPanneau.TVrSkinPanel::Invalidate();
}

// Handles a move with or without the left button. The last cell is remembered in
// FCelluleFixeSurvolee, so moves inside one cell return at once without selecting or repainting
// again.
bool TModeStatistiquesListe::SurvolEnTetes(TShiftState AShift, int32_t AX, int32_t AY) {
  if (!FModeStatistiques) return false;
  TTremalinListe& g = Grille();
  const bool bouton = (AShift & ssLeft) != 0;
  if (!bouton && DansCoin(AX, AY)) {
    // The pair -2, -2 stands for the corner: no real cell has negative indices, so it cannot match
    // one found below.
    if (FCelluleFixeSurvolee == TListCoord{-2, -2}) return true;
    FCelluleFixeSurvolee = {-2, -2};
    DefinirSurvol(TEnTeteSurvole::Coin, -1);
    return true;
  }
  // The cell relative to the grid: left of it, column 0 of its row; above it, row 0 of its column.
  const int32_t x = AX - g.Left(), y = AY - g.Top();
  const bool gauche = x < 0, haut = y < 0;
  if (gauche && haut) return false;
  const int32_t colonne = gauche ? 0 : ColonneAuX(x);
  const int32_t ligne = haut ? 0 : LigneAuY(y);
  if (colonne < 0 || ligne < 0) return false;
  const TListCoord cellule{colonne, ligne};
  if (cellule == FCelluleFixeSurvolee) return true;
  if (bouton) {
    // A drag that began on a header: the rows or the columns from that header to the pointer.
    if (!(FCelluleTitreSurvolee == TListCoord::Aucune())) {
      g.DefinirEtatGrille(egSelection);
      const TGardeCurseurOccupe occupe;
      // Above the grid the row is 0, so it is raised to the first row that is not fixed: from an
      // anchor on row 5 with one fixed row, the range runs from 5 to 1.
      if (FCelluleTitreSurvolee.Y > 0)
        g.SelectionnerPlageCellules({0, FCelluleTitreSurvolee.Y}, {g.ColCount() - 1, std::max(ligne, g.FixedRows())});
      else
        g.SelectionnerColonnes(FCelluleTitreSurvolee.X, colonne);
    }
  } else {
    // A move without the button also ends a selection state left from an earlier drag.
    g.DefinirEtatGrille(egNormal);
    if (haut)
      DefinirSurvol(TEnTeteSurvole::Colonne, colonne);
    else if (gauche)
      DefinirSurvol(TEnTeteSurvole::Ligne, ligne);
    else
      DefinirSurvol(TEnTeteSurvole::Aucun, -1);
  }
  FCelluleFixeSurvolee = cellule;
  return true;
}

// SurvolEnTetes only changes the selection; the statistics are computed here, once, when the
// button comes up. Without an anchor on a header, nothing is done.
void TModeStatistiquesListe::RelacherEnTetes() {
  if (!FModeStatistiques) return;
  TTremalinListe& g = Grille();
  if (g.EtatGrille() == egSelection && !(FCelluleTitreSurvolee == TListCoord::Aucune())) {
    RafraichirSelection();
    g.DefinirEtatGrille(egNormal);
  }
}

// The keyboard counterpart of RelacherEnTetes: it needs no header anchor, only the grid's
// selection state.
void TModeStatistiquesListe::ToucheRelachee() {
  if (!FModeStatistiques) return;
  TTremalinListe& g = Grille();
  if (g.EtatGrille() != egSelection) return;
  RafraichirSelection();
  g.DefinirEtatGrille(egNormal);
}

// Forgets the drag anchor as well as the highlight, so a later move with the button down no longer
// extends from the old header.
void TModeStatistiquesListe::OublierSurvol() {
  if (!FModeStatistiques) return;
  FCelluleFixeSurvolee = TListCoord::Aucune();
  FCelluleTitreSurvolee = TListCoord::Aucune();
  DefinirSurvol(TEnTeteSurvole::Aucun, -1);
}

// The corner reaches below the column letters, down to the first row that is not fixed: with the
// grid's top at 20 and that row at 30, it covers Y below 50. If all rows are fixed, it takes the
// grid's whole height.
bool TModeStatistiquesListe::DansCoin(int32_t AX, int32_t AY) const {
  TTremalinListe& g = Grille();
  const int32_t premiere = g.FixedRows() < g.RowCount() ? g.CellRect(0, g.FixedRows()).Top : g.Height();
  return AX < g.Left() && AY < g.Top() + premiere;
}

void TModeStatistiquesListe::Marges(int32_t& ALeft, int32_t& ATop) const {
  ALeft = 0;
  ATop = 0;
  if (!FModeStatistiques) return;
  TTremalinListe& g = Grille();
  // Measured on the row count, the longest number expected, plus two spaces of padding: 1500 rows
  // reserve the width of "1500  ".
  ALeft = g.GetCanvasPeinture().TextExtent(std::to_string(g.RowCount()) + "  ").cx;
  // Truncated to whole pixels: a character height of 16 gives 19.
  ATop = static_cast<int32_t>(1.2 * g.TailleCaractere().cy);
}

void TModeStatistiquesListe::DessinerEnTetes(TCanvas& ACanvas) {
  if (!FModeStatistiques) return;
  TTremalinListe& g = Grille();
  const TListOruDrawInfo& info = g.DrawInfo();
  const int32_t gx = g.Left(), gy = g.Top();
  const int32_t hauteurTitres =
      g.FixedRows() > 0 ? std::min(g.CellRect(g.LeftCol(), g.FixedRows() - 1).Bottom, g.Height()) : 0;
  const TPaletteListe& palette = g.Peintre()->Palette();
  // The state constants are bit positions, while the palette expects a mask, hence the shifts.
  const TColor fond = palette.CouleurFondEtat(1u << gdFixed);
  const TColor selection = palette.CouleurFondEtat(1u << gdSelected);
  ACanvas.Pen.Color = g.CouleurCadreTitre;
  ACanvas.Font.Color = palette.CouleurTexteEtat(1u << gdFixed, g.Font().Color);
  ACanvas.Brush.Style = TBrushStyle::bsSolid;

  // The corner.
  ACanvas.Brush.Color = fond;
  ACanvas.FillRect(TRect{0, 0, gx, gy + hauteurTitres});
  // The header under the pointer is veiled in the selection colour.
  constexpr uint8_t KAlphaSurvol = 30;
  if (FEnTeteSurvole == TEnTeteSurvole::Coin) ACanvas.MelangerRect(TRect{0, 0, gx, gy + hauteurTitres}, selection, KAlphaSurvol);

  // The selected rows and columns are gathered once per paint, so each header needs only a lookup
  // instead of a scan of the selection.
  std::set<int32_t> lignes, colonnes;
  for (const TListCoord& c : g.CellsSelection().Cellules()) {
    lignes.insert(c.Y);
    colonnes.insert(c.X);
  }
  auto centrer = [&ACanvas](const TRect& R, const std::string& T) {
    const TSize t = ACanvas.TextExtent(T);
    // The text is written with a clear brush to keep the background already filled, then the brush
    // returns to solid for the next FillRect. A text 20 wide in a header 60 wide starts 20 from
    // its left.
    ACanvas.Brush.Style = TBrushStyle::bsClear;
    ACanvas.TextOut(R.Left + (R.Right - R.Left - t.cx) / 2, R.Top + (R.Bottom - R.Top - t.cy) / 2, T);
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
  };

  // Row numbers.
  const int32_t derniereLigne = std::min(info.LastRowVisible + 1, g.RowCount() - 1);
  for (int32_t r = g.TopRow(); r <= derniereLigne; ++r) {
    const TRect c = g.CellRect(0, r);
    if (c.Bottom <= c.Top) continue;
    const TRect rect{0, gy + c.Top, gx, std::min(gy + c.Bottom, gy + g.Height())};
    // The order matters: background, number, hover veil, then the selection bar, which would
    // otherwise be covered. The bar is two pixels wide, on the edge next to the grid.
    ACanvas.Brush.Color = fond;
    ACanvas.FillRect(rect);
    centrer(rect, g.NumeroLigneReference(r));
    if (FEnTeteSurvole == TEnTeteSurvole::Ligne && FIndiceSurvole == r) ACanvas.MelangerRect(rect, selection, KAlphaSurvol);
    if (lignes.contains(r)) {
      ACanvas.Brush.Color = selection;
      ACanvas.FillRect(TRect{rect.Right - 2, rect.Top, rect.Right, rect.Bottom});
    }
  }
  // Column letters: the fixed columns, then the scrollable ones shown.
  auto lettres = [&](int32_t ACol, bool AMarquer) {
    const TRect c = g.CellRect(ACol, 0);
    if (c.Right <= c.Left) return;
    // Clipped to the grid's right edge, so that a partly shown column does not draw its header
    // beyond it.
    const TRect rect{gx + c.Left, 0, std::min(gx + c.Right, gx + g.Width()), gy};
    ACanvas.Brush.Color = fond;
    ACanvas.FillRect(rect);
    centrer(rect, LettresColonne(ACol));
    if (FEnTeteSurvole == TEnTeteSurvole::Colonne && FIndiceSurvole == ACol)
      ACanvas.MelangerRect(rect, selection, KAlphaSurvol);
    if (AMarquer && colonnes.contains(ACol)) {
      ACanvas.Brush.Color = selection;
      ACanvas.FillRect(TRect{rect.Left, rect.Bottom - 2, rect.Right, rect.Bottom});
    }
  };
  // Fixed columns get their letter but no selection bar.
  for (int32_t c = 0; c < g.FixedCols(); ++c) lettres(c, false);
  const int32_t derniereColonne = std::min(info.LastColVisible + 1, g.ColCount() - 1);
  for (int32_t c = g.LeftCol(); c <= derniereColonne; ++c) lettres(c, true);
}
