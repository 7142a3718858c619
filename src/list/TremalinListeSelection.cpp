// The grid model's selection: the set of selected rows, the selection of rows, cells and columns, and groups expanded with the selection kept.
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
#include "list/TypeInfoColonne.h"
#include "list/ZonesFixesListe.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Formes.h"
#include "platform/ws/SystemeFenetres.h"
#include "xi/XiObj.h"

// Holds the selected rows as a set of ranks counted from 1 and the selected cells as grid
// positions, and changes them for clicks, ranges, whole columns and select-all. A provider that
// selects by reference is sent the row changes; otherwise, with a sort index, article numbers are
// noted so that the selection can follow its articles when groups open or close. That work has a
// fixed order: PreparerDeploiement notes the numbers, the provider changes its index, and
// FinirDeploiement resizes the grid and restores the selection.
bool TTremalinListe::ParReference() const { return FInterfaceurListe && FInterfaceurListe->AvecSelectionParReference(); }

// Following by number needs a sort index to turn numbers into ranks, and excludes selection by
// reference, so the two ways never apply together.
bool TTremalinListe::SuiviParNumero() const {
  return FInterfaceurListe && FInterfaceurListe->GetIndexTri() && !FInterfaceurListe->AvecSelectionParReference();
}

void TTremalinListe::DonnerSelectionAuFournisseur() {
  if (ParReference()) FInterfaceurListe->DefinirSelection(FLignesSelectionnees.EnTableauCopie());
}

uint32_t TTremalinListe::LigneSelectionnee(int32_t ARang) const {
  // ARang is here a place in the selection, from 1, and not the rank of a row. Zero can mean
  // "none" because ranks start at 1.
  if (ARang < 1 || ARang > FLignesSelectionnees.Nombre()) return 0;
  return FLignesSelectionnees.Lire(ARang - 1);
}

bool TTremalinListe::EstLigneSelectionnee(int32_t ARang) const {
  // The sign is tested before the cast, which would turn a negative value into a very large rank.
  return ARang > 0 && FLignesSelectionnees.Contient(static_cast<uint32_t>(ARang));
}

bool TTremalinListe::AjouterLigneSelection(uint32_t ARang) {
  const int32_t y = LigneDeRang(ARang);
  // The row is judged as a whole: column 0 is passed with the fixed-column test turned off.
  if (!DemandeSelection({0, y}, false)) return false;
  const bool ajoute = FLignesSelectionnees.Ajouter(ARang);
  // Sent only when the rank is new to the set, so a repeated call tells the provider nothing.
  if (ajoute && ParReference()) FInterfaceurListe->AjouterSelection(ARang);
  if (ajoute) NoterSelection();
  // The current row moves even if the row was already selected.
  SetCelluleCourante(FCelluleCourante.X, y);
  return ajoute;
}

bool TTremalinListe::RetirerLigneSelection(uint32_t ARang) {
  int32_t p = 0;
  // A rank that is not selected ends here, with the provider and the notes untouched.
  if (!FLignesSelectionnees.ChercherPosition(ARang, p)) return false;
  (void)FLignesSelectionnees.Extraire(p);
  if (ParReference()) FInterfaceurListe->RetirerSelection(ARang);
  NoterSelection();
  return true;
}

// Requests no repaint and does not tell the host; callers that need either do it once their own
// change is complete.
void TTremalinListe::ViderLignesSelectionnees() {
  if (ParReference()) FInterfaceurListe->DefinirSelection({});
  FLignesSelectionnees = TypeEnsemble<uint32_t>();
  NoterSelection();
}

void TTremalinListe::DeselectionnerLignes() {
  RemplacerLignesSelectionnees({});
  // Puts the current row just above the first data row. The field is written directly because
  // without fixed rows this gives -1, which SetCelluleCourante would refuse.
  FCelluleCourante.Y = FFixedRows - 1;
}

void TTremalinListe::SelectionnerLignes(const std::vector<uint32_t>& ARangs) {
  FLignesSelectionnees = TypeEnsemble<uint32_t>();
  // The provider is emptied with the set, because AjouterLigneSelection adds to both, one rank at
  // a time.
  if (ParReference()) FInterfaceurListe->DefinirSelection({});
  for (uint32_t r : ARangs)
    if (r > 0) (void)AjouterLigneSelection(r);
  DonnerSelectionAuFournisseur();
  Invalidate();
}

void TTremalinListe::RemplacerLignesSelectionnees(const std::vector<uint32_t>& ARangs) {
  std::vector<uint32_t> gardes;
  for (uint32_t r : ARangs) {
    const int32_t y = LigneDeRang(r);
    // Ranks that fall outside the data rows or on a row of zero height are dropped.
    // DemandeSelection is not asked here, so a caller adding a row asks it beforehand.
    if (y >= FFixedRows && y < FRowCount && GetRowHeights(y) != 0) gardes.push_back(r);
  }
  TypeEnsemble<uint32_t> nouveau = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(gardes));
  // The provider hears of a real change only, but the steps after this block run in both cases,
  // DoSelection included.
  if (nouveau.EnTableauCopie() != FLignesSelectionnees.EnTableauCopie()) {
    FLignesSelectionnees = nouveau;
    DonnerSelectionAuFournisseur();
  }
  // Selected rows exclude selected columns and cells, so both are cleared. Column flags go first,
  // as they stand for cells in FCellsSelection.
  DeselectionnerColonnes();
  FCellsSelection.Vider();
  NoterSelection();
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::DefinirLignesSelectionnees(const std::vector<uint32_t>& ARangs) {
  // Takes the ranks as given: no selectability test, no message to the provider or the host, no
  // repaint request.
  FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(ARangs));
  NoterSelection();
}

void TTremalinListe::ToutSelectionner() {
  if (!AOruOption(AvecMultiSelec) || AOruOption(SansSelection)) return;
  FLignesSelectionnees = TypeEnsemble<uint32_t>();
  FCellsSelection.Vider();
  if (AOption(goCellSelect)) {
    // Each difference is held at zero before the cast, since a negative one would become an
    // enormous size to reserve.
    FCellsSelection.Reserver(static_cast<size_t>(std::max(0, FRowCount - FFixedRows)) *
                             static_cast<size_t>(std::max(0, FColCount)));
    for (int32_t y = FFixedRows; y < FRowCount; ++y)
      for (int32_t x = 0; x < FColCount; ++x) {
        const TypeCellSelectKind k = FHote->DoSelectKind(x, y);
        // Cells are chosen by the host's DoSelectKind here, not by DemandeSelection.
        if (k == ctkCol || k == ctkCell) FCellsSelection.Ajouter({x, y});
      }
  } else {
    std::vector<uint32_t> rangs;
    // The first scrollable column is used, so that the fixed-column test cannot refuse the row.
    for (int32_t y = FFixedRows; y < FRowCount; ++y)
      if (DemandeSelection({FFixedCols, y}, true)) rangs.push_back(RangDeLigne(y));
    FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(rangs));
  }
  // In cell mode the row set is empty at this point, so a provider selecting by reference is
  // cleared as well.
  DonnerSelectionAuFournisseur();
  NoterSelection();
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::RendreLigneSelectionVisible() {
  if (FLignesSelectionnees.Nombre() == 0) return;
  CalculerInfosDessin();
  // With a layout column, the row is shown with that column.
  const int32_t colonne = FColonnes->ColonneMiseEnPage(FColCount);
  // One selected row fully in view is enough: the list then moves at most to show the layout
  // column.
  for (uint32_t r : FLignesSelectionnees) {
    const int32_t y = LigneDeRang(r);
    if (y >= FTopLeft.Y && y <= FDrawInfo.LastFullVisibleRow) {
      if (colonne >= 0) RendreVisible({colonne, y});
      return;
    }
  }
  // No selected row is in view, so the first of the set is brought in. Without a layout column,
  // FTopLeft.X leaves the horizontal position alone.
  RendreVisible({colonne >= 0 ? colonne : FTopLeft.X, LigneDeRang(FLignesSelectionnees.Lire(0))});
}

void TTremalinListe::RendreCelluleSelectionVisible() {
  if (FCellsSelection.Vide()) return;
  CalculerInfosDessin();
  // A single selected cell fully in view, on both axes, is enough to leave the list where it is.
  for (const auto& c : FCellsSelection.Cellules())
    if (c.Y >= FTopLeft.Y && c.Y <= FDrawInfo.LastFullVisibleRow && c.X >= FTopLeft.X &&
        c.X <= FDrawInfo.LastFullVisibleCol)
      return;
  RendreVisible(FCellsSelection[0]);
}

void TTremalinListe::DefinirNombreLignes(int32_t ANombre, int32_t AMode, int32_t ALigne) {
  ChangerTaille(FColCount, FFixedRows + ANombre, true);
  // ALigne counts data rows from 1: with 2 fixed rows, 1 gives grid row 2. Zero leaves the
  // position alone.
  if (ALigne > 0) SetTopRow(ALigne + FFixedRows - 1);
  // Comes after SetTopRow, so in mode 2 the selected row has the last word on the scroll position.
  if (AMode == 2) RendreLigneSelectionVisible();
}

void TTremalinListe::ChangerNombreLignes(int32_t ANombre, bool AReconstruire) {
  ChangerTaille(FColCount, FFixedRows + ANombre, AReconstruire);
  if (AReconstruire) RendreLigneSelectionVisible();
}

// ---------------------------------------------------------------------------------------------
// Selection of rows, cells and columns

void TTremalinListe::SelectionnerLigne(const TListCoord& ACell) {
  if (ACell.Y < FFixedRows || !DemandeSelection(ACell, true)) return;
  // The anchor is the fixed end of a later range selection.
  FAncreLignes = RangDeLigne(ACell.Y);
  RemplacerLignesSelectionnees({RangDeLigne(ACell.Y)});
  FCelluleCourante = ACell;
}

void TTremalinListe::SelectionnerPlageLignes(const TListCoord& ACell) {
  if (FLignesSelectionnees.Nombre() == 0 || ACell.Y < FFixedRows) return;
  // An anchor that was never set or is no longer selected is replaced by the first selected rank.
  if (FAncreLignes == 0 || !FLignesSelectionnees.Contient(FAncreLignes)) FAncreLignes = FLignesSelectionnees.Lire(0);
  const uint32_t clic = RangDeLigne(ACell.Y);
  // The ends are put in order, so a range may go up or down: anchor 7 and a click on 3 select 3 to
  // 7. The anchor stays, so if 7 is still selected, a following range click on 9 gives 7 to 9.
  const uint32_t de = std::min(FAncreLignes, clic), a = std::max(FAncreLignes, clic);
  std::vector<uint32_t> rangs;
  // Rows that refuse selection are left out, so the range may have gaps.
  for (uint32_t r = de; r <= a; ++r)
    if (DemandeSelection({ACell.X, LigneDeRang(r)}, true)) rangs.push_back(r);
  // An unchanged range has no effect at all. A changed one is reported as a block with
  // DoRequeteSelectionBloc, not DoSelection.
  if (rangs != FLignesSelectionnees.EnTableauCopie()) {
    FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(rangs));
    DonnerSelectionAuFournisseur();
    DeselectionnerColonnes();
    FCellsSelection.Vider();
    NoterSelection();
    Invalidate();
    FHote->DoRequeteSelectionBloc();
  }
}

void TTremalinListe::BasculerLigne(const TListCoord& ACell) {
  const uint32_t r = RangDeLigne(ACell.Y);
  // Works on a copy, because RemplacerLignesSelectionnees compares the new ranks with the current
  // set to know whether to tell the provider.
  std::vector<uint32_t> rangs = FLignesSelectionnees.EnTableauCopie();
  const auto it = std::find(rangs.begin(), rangs.end(), r);
  if (it != rangs.end()) {
    rangs.erase(it);
  } else {
    if (DemandeSelection(ACell, true)) rangs.push_back(r);
    // The anchor moves even if the row was refused; SelectionnerPlageLignes then falls back on the
    // first selected rank.
    FAncreLignes = r;
  }
  RemplacerLignesSelectionnees(rangs);
}

void TTremalinListe::SelectionnerCellule(TListCoord ACell) {
  ViderLignesSelectionnees();
  DeselectionnerColonnes();
  // A merged cell is held by its origin, so a click on any part of it gives the same selection.
  // The tests below apply to the origin.
  ACell = OrigineFusion(ACell);
  const int32_t colMin = AOruOption(AvecSelectionFixedCol) ? 0 : FFixedCols;
  if (ACell.X < colMin || ACell.Y < FFixedRows || !DemandeSelection(ACell, true)) return;
  if (FCellsSelection.Nombre() <= 1 && FCellsSelection.Contient(ACell)) {
    FCelluleCourante = ACell;
  } else {
    FCellsSelection.Definir({ACell});
    FCelluleCourante = ACell;
  }
  NoterSelection();
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::SelectionnerPlageCellules(const TListCoord& AAncre, const TListCoord& ACell) {
  // A negative coordinate is not a cell, and the walk needs two real corners to end properly.
  if (AAncre.X < 0 || AAncre.Y < 0 || ACell.X < 0 || ACell.Y < 0) return;
  ViderLignesSelectionnees();
  DeselectionnerColonnes();
  TGridCellsSelection resultat;
  const int32_t pasX = ACell.X >= AAncre.X ? 1 : -1, pasY = ACell.Y >= AAncre.Y ? 1 : -1;
  // Walks from the anchor to the cell in either direction, and the breaks come after the last
  // column and row have been handled: from (4,2) to (2,3) it takes columns 4, 3, 2 and rows 2, 3
  // in each.
  for (int32_t x = AAncre.X;; x += pasX) {
    for (int32_t y = AAncre.Y;; y += pasY) {
      const TListCoord c = OrigineFusion({x, y});
      // The covered positions of a merged cell share one origin; the membership test keeps it once
      // and spares repeated requests.
      if (!resultat.Contient(c) && DemandeSelection(c, true)) resultat.Ajouter(c);
      if (y == ACell.Y) break;
    }
    if (x == ACell.X) break;
  }
  // Dragging within the same cells gives an equal result, so neither the repaint nor the host's
  // two notices are repeated.
  if (!(resultat == FCellsSelection)) {
    FCellsSelection = resultat;
    NoterSelection();
    Invalidate();
    FHote->DoSelection();
    FHote->DoRequeteSelectionBloc();
  }
}

void TTremalinListe::SelectionnerColonne(int32_t AColonne, bool ASelectionner) {
  TAbstractInfoColonne* col = FColonnes->InfoColonneVisible(AColonne);
  const bool actuel = col && col->Selected;
  // A column already in the wanted state is left alone, which lets SelectionnerColonnes run over
  // every shown column without rebuilding the cells of those that stay.
  if (actuel == ASelectionner) return;
  if (!ASelectionner) {
    std::vector<TListCoord> cellules = FCellsSelection.Cellules();
    std::erase_if(cellules, [&](const TListCoord& c) { return c.X == AColonne; });
    FCellsSelection.Definir(std::move(cellules));
  } else {
    // A column is selected as its cells from the first data row down, without asking
    // DemandeSelection. The flag set at the end must agree with these cells.
    for (int32_t r = FFixedRows; r < FRowCount; ++r) FCellsSelection.Ajouter({AColonne, r});
  }
  if (col) col->Selected = ASelectionner;
}

void TTremalinListe::SelectionnerUneColonne(int32_t AColonne) {
  FCellsSelection.Vider();
  ViderLignesSelectionnees();
  // Must come before the new column is selected: it empties FCellsSelection whenever a column was
  // flagged and would take the new cells with it.
  DeselectionnerColonnes();
  SelectionnerColonne(AColonne, true);
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::SelectionnerColonnes(int32_t APremiere, int32_t ADerniere) {
  ViderLignesSelectionnees();
  const int32_t de = std::min(APremiere, ADerniere), a = std::max(APremiere, ADerniere);
  // Columns outside the range are deselected in the same pass, so the result is exactly the range.
  // The order of the ends does not matter: 5 and 2 give 2 to 5.
  for (int32_t i = 0; i < FColonnes->NombreVisibles(); ++i) SelectionnerColonne(i, i >= de && i <= a);
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::BasculerCellulesLigne(int32_t ARow) {
  if (ARow < 0 || ARow >= FRowCount) return;
  ViderLignesSelectionnees();
  // The row's first cell, or the origin of the merge covering it, decides for the whole row:
  // selected means remove, otherwise the missing cells are added.
  if (FCellsSelection.Contient(OrigineFusion({0, ARow}))) {
    std::vector<TListCoord> cellules = FCellsSelection.Cellules();
    std::erase_if(cellules, [&](const TListCoord& c) { return c.Y == ARow; });
    FCellsSelection.Definir(std::move(cellules));
  } else {
    // Added in place: the cost is the row's cells, whatever the selection already holds.
    for (int32_t x = 0; x < FColCount; ++x) {
      // Merged cells are added through their origin, which the membership test below keeps from
      // being added twice.
      const TListCoord c = OrigineFusion({x, ARow});
      if (!FCellsSelection.Contient(c) && DemandeSelection(c, true)) FCellsSelection.Ajouter(c);
    }
  }
  NoterSelection();
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::DeselectionnerColonnes() {
  bool une = false;
  for (int32_t i = 0; i < FColonnes->NombreVisibles(); ++i)
    if (auto* c = FColonnes->InfoColonneVisible(i); c->Selected) {
      c->Selected = false;
      une = true;
    }
  // A selected column lives in FCellsSelection as cells, so they go with its flag. If no column
  // was flagged, cells selected one by one are kept.
  if (une) FCellsSelection.Vider();
}

bool TTremalinListe::SelectionnerSurClic(const TListCoord& ACell, TShiftState AShift) {
  const int32_t colMin = AOruOption(AvecSelectionFixedCol) ? 0 : FFixedCols;
  // Done before the tests, so the current cell follows the click even where nothing can be
  // selected.
  SetCelluleCourante(ACell.X, ACell.Y);
  if (ACell.X < colMin || ACell.Y < FFixedRows) return false;
  const bool shift = (AShift & ssShift) != 0, ctrl = (AShift & ssCtrl) != 0;
  const bool multi = AOruOption(AvecMultiSelec), dragMulti = AOruOption(AvecDragMulti);
  if (AOption(goCellSelect)) {
    const TListCoord c = OrigineFusion(ACell);
    if (multi && shift) {
      // With nothing to extend from, a range click acts as a plain one; otherwise the first
      // selected cell serves as anchor.
      if (FCellsSelection.Vide())
        SelectionnerCellule(ACell);
      else
        SelectionnerPlageCellules(FCellsSelection[0], ACell);
    } else if (multi && ctrl) {
      // Retirer both removes the cell and tells whether it was there, so one that was just removed
      // is not added back.
      if (!FCellsSelection.Retirer(c) && DemandeSelection(c, true)) FCellsSelection.Ajouter(c);
      ViderLignesSelectionnees();
      NoterSelection();
      Invalidate();
      FHote->DoSelection();
    } else if (multi && dragMulti && FCellsSelection.Contient(c)) {
      // The multiple selection stays, ready to be dragged.
    } else if (!multi && ctrl) {
      // Without multiple selection a Ctrl click does not toggle: it clears the cells wherever it
      // falls.
      FCellsSelection.Vider();
      Invalidate();
      FHote->DoSelection();
    } else {
      SelectionnerCellule(ACell);
    }
    // True means that the click fell on a row and column open to selection, not that the selection
    // changed.
    return true;
  }
  const bool selectionnee = FLignesSelectionnees.Contient(RangDeLigne(ACell.Y));
  // Shift wins over Ctrl. Without multiple selection, Ctrl only takes off a row already selected,
  // and on another row it acts as a plain click. A selected row that may be dragged with others
  // keeps the selection as it is.
  if (shift && multi)
    SelectionnerPlageLignes(ACell);
  else if (ctrl && (multi || selectionnee))
    BasculerLigne(ACell);
  else if (dragMulti && selectionnee) {
  } else
    SelectionnerLigne(ACell);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Expanding groups with the selection kept

void TTremalinListe::MemoriserSelection() {
  if (!FInterfaceurListe || !FInterfaceurListe->GetIndexTri()) return;
  FNumerosSelection.clear();
  // Old notes are dropped first; a provider selecting by reference needs no new ones.
  if (FInterfaceurListe->AvecSelectionParReference()) return;
  xi::TIndexXi* index = FInterfaceurListe->GetIndexTri();
  // Rows are noted under their rank. A number of 0 means there is no article to follow, so nothing
  // is noted.
  for (uint32_t r : FLignesSelectionnees)
    if (const uint32_t n = index->NumeroParRang(static_cast<int32_t>(r)); n != 0)
      FNumerosSelection[static_cast<int32_t>(r)] = n;
  for (const auto& c : FCellsSelection.Cellules()) {
    // Cells are noted under their grid row, the key RestaurerSelectionNumeros looks up. The index
    // wants a rank: with 2 fixed rows, grid row 5 is rank 4. Several cells of a row share one
    // note.
    const uint32_t n = index->NumeroParRang(c.Y - FFixedRows + 1);
    if (n != 0 && !FNumerosSelection.contains(c.Y)) FNumerosSelection[c.Y] = n;
  }
}

void TTremalinListe::RestaurerSelectionNumeros(const std::vector<uint32_t>& ANumeros) {
  if (ANumeros.empty() || !SuiviParNumero()) return;
  xi::TIndexXi* index = FInterfaceurListe->GetIndexTri();
  // With no cell selected, the row set is rebuilt from the numbers. Those without a positive rank
  // in the current index, or whose row refuses selection, are lost.
  if (FCellsSelection.Vide()) {
    std::vector<uint32_t> rangs;
    for (uint32_t n : ANumeros) {
      const int32_t r = index->RangDeNumero(n);
      if (r > 0 && DemandeSelection({0, LigneDeRang(static_cast<uint32_t>(r))}, false))
        rangs.push_back(static_cast<uint32_t>(r));
    }
    FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(rangs));
    NoterSelection();
    return;
  }
  if (FNumerosSelection.empty()) return;
  const TypeEnsemble<uint32_t> s = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(ANumeros));
  std::vector<TListCoord> cellules = FCellsSelection.Cellules();
  // Goes backwards because erasing a cell shifts the ones after it, which have already been
  // handled.
  for (int32_t i = static_cast<int32_t>(cellules.size()) - 1; i >= 0; --i) {
    TListCoord& c = cellules[static_cast<size_t>(i)];
    const auto it = FNumerosSelection.find(c.Y);
    bool garder = false;
    // A cell is kept only if its old row was noted and that number is among those to restore.
    if (it != FNumerosSelection.end() && s.Contient(it->second)) {
      // The column stays and the row follows the article: rank 7 with 2 fixed rows is grid row 8.
      // A rank of 0 gives a row above the data, which the next test refuses.
      const TListCoord deplacee{c.X, index->RangDeNumero(it->second) + FFixedRows - 1};
      if (deplacee.Y >= FFixedRows && DemandeSelection(deplacee, false)) {
        c = deplacee;
        garder = true;
      }
    }
    if (!garder) cellules.erase(cellules.begin() + i);
  }
  FCellsSelection.Definir(std::move(cellules));
  // The keys are the old grid rows and mean nothing once the cells have moved, so the notes serve
  // once.
  FNumerosSelection.clear();
  NoterSelection();
}

void TTremalinListe::PreparerDeploiement(std::vector<uint32_t>& ANumeros, bool& AConserver,
                                         std::vector<uint32_t>& ARangs) {
  // Has to run before the provider opens or closes anything, while ranks still lead to the right
  // articles.
  MemoriserSelection();
  ANumeros.clear();
  for (const auto& [cle, n] : FNumerosSelection) ANumeros.push_back(n);
  // False makes FinirDeploiement restore from the numbers; true makes it take the ranks as they
  // stand.
  AConserver = false;
  ARangs = FLignesSelectionnees.EnTableauCopie();
}

void TTremalinListe::FinirDeploiement(bool ADeployer, const std::vector<uint32_t>& ANumeros, bool AConserver,
                                      const std::vector<uint32_t>& ARangs) {
  // The numbers noted are applied below, not by the resize.
  const auto notes = std::move(FNumerosSelection);
  // A moved-from map has no guaranteed content, so it is emptied explicitly before the resize.
  FNumerosSelection.clear();
  // The row count is read from the index after the provider's change, plus the fixed rows.
  ChangerTaille(FColCount, FFixedRows + FInterfaceurListe->GetIndexTri()->Nombre(), false);
  FHote->MettreAJour();
  // Put back because RestaurerSelectionNumeros finds the old row of each selected cell in it.
  FNumerosSelection = notes;
  if (AConserver) {
    if (ParReference()) FInterfaceurListe->DefinirSelection(ARangs);
    FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(ARangs));
    NoterSelection();
  } else {
    RestaurerSelectionNumeros(ANumeros);
  }
  Invalidate();
  FHote->DoDeploiement(ADeployer);
}

bool TTremalinListe::DeployerLigne(const TypeInfoCumul& ACumul, bool ADeployer) {
  // A group already in the wanted state answers false, as a refusal does: true means that the rows
  // did change.
  if (ACumul.FEstDeploye == ADeployer) return false;
  if (!ACumul.EstDeployable() || FHote->RechercheVisible() || !FInterfaceurListe) return false;
  std::vector<uint32_t> numeros, rangs;
  bool conserver = false;
  PreparerDeploiement(numeros, conserver, rangs);
  // If the provider refuses, the grid is neither resized nor repainted and the selection stays as
  // it was.
  if (!FInterfaceurListe->Deployer(ACumul.NumeroArticle, ADeployer, conserver, rangs)) return false;
  FinirDeploiement(ADeployer, numeros, conserver, rangs);
  return true;
}

void TTremalinListe::ToutDeployer(bool ADeployer) {
  if (!FInterfaceurListe || !FInterfaceurListe->GetIndexTri() || FHote->RechercheVisible()) return;
  std::vector<uint32_t> numeros, rangs;
  bool conserver = false;
  PreparerDeploiement(numeros, conserver, rangs);
  if (FInterfaceurListe->DeployerTout(ADeployer, conserver, rangs)) FinirDeploiement(ADeployer, numeros, conserver, rangs);
}

bool TTremalinListe::DeployerNiveau(int32_t ANiveau) {
  // The last level is the same as opening everything, so the walk by levels is skipped.
  if (ANiveau == NombreNiveaux) {
    ToutDeployer(true);
    return true;
  }
  // Everything is closed first, so that groups deeper than the wanted level do not stay open.
  ToutDeployer(false);
  bool r = false;
  if (ANiveau > 1 && FInterfaceurListe && FInterfaceurListe->GetIndexTri()) {
    if (!FHote->RechercheVisible()) {
      TypeEnsemble<uint32_t> a;
      const std::vector<uint32_t> premiers = FInterfaceurListe->Fils(0, true, false);
      for (uint32_t n : premiers) a.Ajouter(n);
      // Depth first: the articles of levels 1 to ANiveau - 1.
      std::function<void(const std::vector<uint32_t>&, int32_t)> parcourir = [&](const std::vector<uint32_t>& S,
                                                                                int32_t ANiveauCourant) {
        // Stops the descent, since articles of the wanted level are shown but not opened.
        if (ANiveauCourant >= ANiveau) return;
        std::vector<uint32_t> tries = S;
        std::sort(tries.begin(), tries.end());
        for (uint32_t n : tries) {
          const std::vector<uint32_t> enfants = FInterfaceurListe->Fils(n, true, false);
          for (uint32_t e : enfants) a.Ajouter(e);
          parcourir(enfants, ANiveauCourant + 1);
        }
      };
      // The first articles are already in the set, so the walk starts at level 2. For ANiveau 3 it
      // adds their children and stops at 3; for ANiveau 2 it adds nothing.
      parcourir(premiers, 2);
      bool conserver = true;
      std::vector<uint32_t> resultat;
      r = FInterfaceurListe->DeployerNumeros(a.EnTableauCopie(), true, conserver, resultat);
    }
    // Mode 1 with row 0 resizes the grid without choosing a top row or scrolling to the selection,
    // and this runs even when the search kept the groups from being opened.
    DefinirNombreLignes(FInterfaceurListe->GetIndexTri()->Nombre(), 1, 0);
  }
  return r;
}
