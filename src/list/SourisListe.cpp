/*
 * Turns mouse presses, moves, releases, double clicks and wheel notches on the grid into
 * selection, editing, sizing, moving, sorting and link opening. The gesture's state is kept in the
 * grid itself (FEtatGrille, FPointAppui, FControleAppuye and the fields of the sizing and the
 * move), so that a press, the moves after it and the release share it. Appui chooses the gesture
 * and records where it began, Deplacement makes it visible once the pointer has gone far enough,
 * and Relachement applies the result. A release that reaches Relachement ends in RelacherFin,
 * which puts the state back to normal and sorts on a title click. FDrawInfo has to be up to date
 * before points are compared with the list's boundaries.
 */
#include "list/SourisListe.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/VrDPI.h"
#include "graphics/VrDrawControls.h"
#include "html/VrDrawHTML.h"
#include "list/PeintreCellules.h"
#include "list/SurvolListe.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/ui/Application.h"

namespace {

// The double-click rectangle of the desktop, at 96 dots per inch: the drag threshold.
constexpr int32_t KSeuilDoubleClic = 4;
constexpr int32_t crHSplit = -14;
constexpr int32_t crVSplit = -15;

// At the grid's own resolution: a list on a form moved alone to another screen follows that screen.
int32_t Seuil(const TTremalinListe& G) { return std::max(1, MulDiv96(KSeuilDoubleClic, G.PPIListe())); }

}  // namespace

// The threshold itself already counts as beyond: with a threshold of 4, a pointer 3 pixels from
// the press is still on the click, at 4 it is not. The distance is measured from FPointAppui,
// which PreparerAppui sets.
bool TSourisListe::AuDelaSeuilX(int32_t AX) const { return std::abs(AX - G.FPointAppui.X) >= Seuil(G); }
bool TSourisListe::AuDelaSeuilY(int32_t AY) const { return std::abs(AY - G.FPointAppui.Y) >= Seuil(G); }
// Without a press under way FPointAppui means nothing, so that is tested first. The pointer must
// then be within the threshold on both axes; leaving it on one is enough to lose the click.
bool TSourisListe::EstClic(int32_t AX, int32_t AY) const {
  return G.AppuiEnCours() && !AuDelaSeuilX(AX) && !AuDelaSeuilY(AY);
}

// The moved element takes ATo and those it passed over shift one place towards the gap. Moving 2
// to 5 turns 2 into 5 and 3, 4, 5 into 2, 3, 4; moving 5 to 2 turns 5 into 2 and 2, 3, 4 into 3,
// 4, 5. Indexes outside that span stay, and so does everything when AFrom equals ATo.
void TSourisListe::AjusterIndexApresDeplacement(int32_t& AIndex, int32_t AFrom, int32_t ATo) {
  if (AIndex == AFrom)
    AIndex = ATo;
  else if (AFrom < ATo && AIndex > AFrom && AIndex <= ATo)
    --AIndex;
  else if (AFrom > ATo && AIndex < AFrom && AIndex >= ATo)
    ++AIndex;
}

// Common start of a press, False when the press must go no further. While a cell is being edited
// the press just gives the focus back to the grid: no press point is recorded, so callers have to
// return at once.
bool TSourisListe::PreparerAppui(int32_t AX, int32_t AY) {
  G.FDeplacementEffectue = false;
  G.FRedimEffectue = false;
  if (G.FEnEditionCellule) {
    if (G.CanFocus()) G.SetFocus();
    return false;
  }
  G.ArreterRecherche();
  // No cell is known for this press yet; the range drag in Deplacement compares the pointer's cell
  // with this one to see whether it changed.
  G.FCelluleAppui = TListCoord::Aucune();
  G.FPointAppui = {AX, AY};
  if (G.CanFocus()) G.SetFocus();
  return true;
}

// Walks the edges of the visible columns, then of the rows, adding up widths from the left (or
// heights from the top) until the grab band around an edge holds the point. Deplacement calls it
// without ADemarrer to choose the cursor, Appui with it to start the gesture, so both agree on
// where an edge can be caught.
int32_t TSourisListe::ZonesRedimensionnement(int32_t AX, int32_t AY, bool ADemarrer) {
  const bool colSizing = G.AOption(goColSizing), rowSizing = G.AOption(goRowSizing);
  if (!colSizing && !rowSizing) return 0;
  const TListOruDrawInfo& info = G.FDrawInfo;
  // The creation row is the last of the fixed rows, hence above FixedBoundaryY like the titles;
  // column edges are not offered there.
  const bool ligneCreation = G.AOruOption(AvecCreation) && G.CoordDepuisPoint(AX, AY).Y == G.FFixedRows - 1;
  if (colSizing && AX > 0 && AX < info.CoinFixeDroitX && AY < info.FixedBoundaryY && !ligneCreation) {
    // The grab band is at least 10 pixels wide and centred on the separator. With a 1-pixel line,
    // avance is (10 - 1) / 2 = 4, so an edge at 180 is caught from 176 to 185.
    const int32_t largeur = std::max(info.EffectiveHorzLineWidth, 10);
    const int32_t avance = (largeur - info.EffectiveHorzLineWidth) / 2;
    const bool scrollables = AX > info.FixedBoundaryX;
    // Right of the fixed columns the walk starts at the first scrolled column, drawn at
    // FixedBoundaryX; otherwise it starts at column 0 and stays within the fixed ones. Columns
    // scrolled out of view thus add no width.
    int32_t x = scrollables ? info.FixedBoundaryX : 0;
    int32_t c = scrollables ? G.FTopLeft.X : 0;
    const int32_t fin = scrollables ? G.FColCount : G.FFixedCols;
    auto offrir = [&](int32_t ACol, int32_t ABord) {
      // The proposed answer is no for a fixed column and yes for another; the owner is asked
      // before the edge counts. A refusal returns 0, so the cursor does not promise a sizing that
      // the press would not start.
      bool accepte = ACol >= G.FFixedCols;
      G.FHote->DoAutoriserChangerTailleColonne(ACol, accepte);
      if (!accepte) return 0;
      if (ADemarrer) {
        G.FEtatGrille = egRedimColonne;
        G.FCibleRedim = ACol;
        G.FPositionRedim = ABord;
        G.FDecalageRedim = ABord - AX;
      }
      return 2;
    };
    for (; c < fin; ++c) {
      const int32_t e = x + G.GetColWidths(c);
      if (e > info.CoinFixeDroitX) {
        // A column cut by the list's right edge is sized from that edge.
        if (AX >= info.CoinFixeDroitX - avance) return offrir(c, info.ListWidth);
        // The columns further right start beyond the visible edge, so none of them can hold the
        // point.
        break;
      }
      if (AX >= e - avance && AX < e - avance + largeur) return offrir(c, e);
      x = e + info.EffectiveHorzLineWidth;
    }
  }
  if (rowSizing && AY > info.FixedBoundaryY && AX < info.FixedBoundaryX) {
    // Same band as for the columns, 7 pixels at least: with a 1-pixel line, an edge at 60 is
    // caught from 57 to 63.
    const int32_t largeur = std::max(info.EffectiveVertLineWidth, 7);
    const int32_t avance = (largeur - info.EffectiveVertLineWidth) / 2;
    int32_t y = info.FixedBoundaryY;
    for (int32_t r = G.FTopLeft.Y; r < G.FRowCount && y <= G.Height(); ++r) {
      const int32_t h = G.GetRowHeights(r);
      // A hidden row takes neither height nor separator. Counting its line would shift the edges
      // of the rows below it; Relachement skips these rows in the same way when it computes the
      // new height.
      if (h <= 0) continue;
      const int32_t e = y + h;
      if (AY >= e - avance && AY < e - avance + largeur) {
        if (ADemarrer) {
          G.FEtatGrille = egRedimLigne;
          G.FCibleRedim = r;
          G.FPositionRedim = e;
          G.FDecalageRedim = e - AY;
        }
        return 1;
      }
      y = e + info.EffectiveVertLineWidth;
    }
  }
  return 0;
}

// The tests run from the most specific target to the most general: drawn control, HTML input,
// empty search, resize edge, check box, grouping row, edit, column selection, then plain selection
// or the start of a move. The first that takes the press returns, so moving a block changes who
// wins. A branch that returns without calling fin or DoMouseDown leaves the owner without the
// mouse-down relay.
void TSourisListe::Appui(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  G.FControleAppuye = nullptr;
  G.MasquerToast();
  if (G.FFocusClavier) {
    G.FFocusClavier = false;
    G.Invalidate();
  }
  // A drawn control of a data cell takes the press (it acts at the release), unless the pointer
  // shows a row's or column's edge to size, or a gesture runs.
  const auto geste = [](uint8_t AEtat) { return AEtat >= egRedimLigne && AEtat <= egDeplacementColonne; };
  if (!geste(G.FEtatSurvol) && !geste(G.FEtatGrille) && !G.FHote->ModeStatistiques()) {
    if (TDrawControl* c = G.ControleCelluleAuPoint(AX, AY)) {
      if (!PreparerAppui(AX, AY)) return;
      if (AButton == TBoutonSouris::mbLeft) {
        c->MouseDown(AShift, AX, AY);
        // Once kept here, the control receives the moves from Deplacement, and a left release
        // beyond the click threshold is sent to it by Relachement.
        if (c->CaptureSouris()) G.FControleAppuye = c;
      }
      return;
    }
    // An input element of an HTML cell keeps the press for itself: no selection, no edit.
    if (SaisieHtmlAuPoint(G, AX, AY)) return;
  }
  // A smart search shown with nothing typed closes, and the press does nothing else.
  if (G.FHote->RechercheVisible() && G.FHote->TexteRechercheIntelligente().empty()) {
    G.FHote->FermerRecherche(true);
    return;
  }
  // Called before PreparerAppui, so the owner hears of the press even when an edit in progress
  // then absorbs it.
  G.FHote->DoBeforeMouseDown(AButton, AShift, AX, AY);
  if (!PreparerAppui(AX, AY)) return;
  G.FEtatSouris = 0;
  // The resize zones and the boundary test below read FDrawInfo, so the layout is recomputed
  // before the point is interpreted.
  G.CalculerInfosDessin();
  const TListCoord cell = G.CoordDepuisPoint(AX, AY);
  // Shared ending of the presses that were handled: the focus comes first, then the owner's event,
  // so that its handler runs with the grid already focused when it can be.
  auto fin = [&] {
    if (G.CanFocus() && !G.Focused()) G.SetFocus();
    G.FHote->DoMouseDown(AButton, AShift, AX, AY);
    G.FHote->OublierSurvolCellule();
  };
  if (AButton == TBoutonSouris::mbLeft) {
    (void)ZonesRedimensionnement(AX, AY, true);
    // An edge was caught: the press must not also select or edit the cell under it.
    if (G.FEtatGrille != egNormal) return;
    // Below the last row there is nothing to select, edit or move.
    if (cell.Y < 0 || AY >= G.FDrawInfo.ListBoundaryY) return;
    // The check-box column edits its cell at once, on a group row too (one that cannot be selected
    // still toggles).
    if (G.FColonneCoches && cell.X == 0 && !G.EstLigneCreation(cell) && G.EditerCellule(cell)) return;
    // Grouping rows: a double click on a group (outside its prefix) expands or collapses it.
    TypeInfoCumul cumul;
    TypeInfosCell cellule;
    if (cell.Y >= G.FFixedRows && G.InfosCumulCellule(cell.X, cell.Y, cumul, cellule)) {
      TPeintreCellules& peintre = *G.FPeintre;
      TypeBoutonCumul bouton{};
      if (peintre.BoutonCumulEnX(cumul, AX, bouton) >= 0) {
        // The button acts at the release.
        G.FHote->DoMouseDown(AButton, AShift, AX, AY);
        return;
      }
      // The prefix is left out of the double click because Relachement already toggles the group
      // on a click there; toggling at the press as well would undo it. An editable group is left
      // out too, so that its double click can reach the edit action below.
      const bool prefixe = peintre.DansPrefixeCumul(cumul, AX);
      if ((AShift & ssDouble) != 0 && cumul.EstDeployable() && !cumul.AOption(xi::ocEditable) && !prefixe) {
        (void)G.DeployerLigne(cumul, !cumul.FEstDeploye);
        G.FHote->DoMouseDown(AButton, AShift, AX, AY);
        return;
      }
      // The cell's edit action: a detail cell (not a repetition of its group) or any cell of an
      // editable group is edited; another cell that fires is left alone, without relay.
      if (!prefixe && ActionEditionDeclenchee(cell, AShift)) {
        // Detail cells are those of the deepest level that do not merely repeat their group's
        // value.
        const bool detail = cumul.FCelluleCumul != xi::ccRepetition && cumul.FLevel == cumul.FLevelMax;
        if (detail || cumul.AOption(xi::ocEditable)) {
          (void)G.EditerCellule(cell, true, AX, AY);
          fin();
        }
        return;
      }
      // A group that cannot be selected, or a press on its prefix, goes to the owner without
      // touching the selection.
      if (!cumul.AOption(xi::ocSelectionnable) || prefixe) {
        G.FHote->DoMouseDown(AButton, AShift, AX, AY);
        return;
      }
    }
    // Edit on click (or double click, as the column says).
    if (G.AOruOption(AvecModification) && G.Editable && cell.Y >= G.FFixedRows &&
        (AShift & (ssShift | ssCtrl | ssAlt)) == 0 && ActionEditionDeclenchee(cell, AShift)) {
      // The edited cell or row is selected first. In row mode a row already selected keeps the
      // whole selection, so editing inside a multiple selection does not reduce it.
      if (G.AOption(goCellSelect))
        G.SelectionnerCellule(cell);
      else if (!G.FLignesSelectionnees.Contient(G.RangDeLigne(cell.Y)))
        G.SelectionnerLigne(cell);
      (void)G.EditerCellule(cell, true, AX, AY);
      fin();
      return;
    }
    // Cell mode: Ctrl with a click on a title selects its whole column, Ctrl+Shift the columns
    // from the first one selected.
    if (G.AOption(goCellSelect) && G.AOruOption(AvecMultiSelec) && (AShift & ssCtrl) != 0 && cell.Y < G.FFixedRows &&
        cell.X >= (G.AOruOption(AvecSelectionFixedCol) ? 0 : G.FFixedCols)) {
      // The leftmost selected visible column is the anchor, -1 when there is none. With column 2
      // selected, Ctrl+Shift on title 5 passes 2 and 5 to SelectionnerColonnes; without an anchor
      // the clicked column is selected alone.
      int32_t premiere = -1;
      for (int32_t k = 0; k < G.FColonnes->NombreVisibles() && premiere < 0; ++k)
        if (G.FColonnes->InfoColonneVisible(k)->Selected) premiere = k;
      if ((AShift & ssShift) != 0 && premiere >= 0)
        G.SelectionnerColonnes(premiere, cell.X);
      else
        G.SelectionnerUneColonne(cell.X);
      // Read and cleared by RelacherFin, so that the release of this same click does not sort the
      // list.
      G.FSelectionColonneParTitre = true;
      fin();
      return;
    }
    // The branches after this one are tried only when the selection rules did not take the press;
    // a press that selects therefore never starts a row or column move.
    if (G.SelectionnerSurClic(cell, AShift)) {
      if (G.AOruOption(AvecDragDrop)) G.FEtatSouris = 64;
    } else if (G.AOruOption(AvecCreation) && cell.Y == G.FFixedRows - 1 && G.Editable) {
      // The creation row creates from its label's column on; left of it is the form's background.
      if (cell.X >= G.ColonneLibelleCreation) G.CreerLigne(cell.X);
    } else if (G.AOption(goRowMoving) && cell.X < G.FFixedCols && cell.Y >= G.FFixedRows) {
      G.FEtatGrille = egDeplacementLigne;
      // Origin and destination start equal, so a release without a real move finds nothing to
      // apply.
      G.FOrigineDeplacement = G.FDestinationDeplacement = cell.Y;
      TRect r = G.RectCellule(cell.X, cell.Y);
      // A band over the full width of the grid, widened by one separator above and below the row.
      G.FRectDeplacement = {0, r.Top - G.FDrawInfo.EffectiveVertLineWidth, G.Width(),
                            r.Bottom + G.FDrawInfo.EffectiveVertLineWidth};
    } else if (G.AOption(goColMoving) && cell.Y < G.FFixedRows && cell.X >= G.FFixedCols &&
               G.FHote->DoAutoriserDeplacementColonne(cell.X, cell.X)) {
      G.FEtatGrille = egDeplacementColonne;
      G.FOrigineDeplacement = G.FDestinationDeplacement = cell.X;
      TRect r = G.RectCellule(cell.X, cell.Y);
      G.FRectDeplacement = {r.Left, 0, r.Right + G.FDrawInfo.EffectiveHorzLineWidth, G.Height()};
    }
    fin();
  } else if (AButton == TBoutonSouris::mbRight) {
    // A right click inside the selection keeps it whole; elsewhere in the data it selects the cell
    // or row under the pointer first. In cell mode the test uses the origin of the merge, so any
    // part of a merged cell counts as that cell.
    if (G.SelectionClicDroit && cell.Y >= G.FFixedRows && cell.X >= 0) {
      if (G.AOption(goCellSelect)) {
        if (!G.FCellsSelection.Contient(G.OrigineFusion(cell))) G.SelectionnerCellule(cell);
      } else if (!G.FLignesSelectionnees.Contient(G.RangDeLigne(cell.Y))) {
        G.SelectionnerLigne(cell);
      }
    }
    fin();
  } else {
    fin();
  }
}

// Without a column at this position a double click is what edits. A column set to aeClick answers
// no to the second press of a double click, so the action does not fire twice.
bool TSourisListe::ActionEditionDeclenchee(const TListCoord& ACell, TShiftState AShift) {
  const bool double_ = (AShift & ssDouble) != 0;
  TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(ACell.X);
  if (!col) return double_;
  switch (col->GetActionEdition(G.NumeroArticle(ACell.Y), static_cast<int32_t>(G.RangDeLigne(ACell.Y)))) {
    case aeDblClick:
      return double_;
    case aeClick:
      return !double_;
    default:
      return false;
  }
}

void TSourisListe::Deplacement(TShiftState AShift, int32_t AX, int32_t AY) {
  const TListCoord cell = G.CoordDepuisPoint(AX, AY);
  const bool gauche = (AShift & ssLeft) != 0;
  // A captured control keeps the whole drag: the grid neither updates its cursor nor extends a
  // selection, and the owner gets no DoMouseMove. The control itself hears the moves just while
  // the pointer is inside it.
  if (gauche && G.FControleAppuye) {
    if (G.FControleAppuye->ContientPoint({AX, AY})) G.FControleAppuye->MouseMove(AShift, AX, AY);
    return;
  }
  // Range drag.
  if (gauche && G.AOption(goRangeSelect) && G.AOruOption(AvecMultiSelec) && !G.FEnEditionCellule &&
      G.AppuiEnCours() && (AuDelaSeuilX(AX) || AuDelaSeuilY(AY)) && cell.Y >= G.FFixedRows &&
      (G.FEtatGrille == egNormal || G.FEtatGrille == egSelection)) {
    if (G.AOption(goCellSelect)) {
      // The first selected cell is the fixed end of the range, the cell under the pointer the
      // moving one.
      if (!(cell == G.FCelluleAppui) && !G.FCellsSelection.Vide()) G.SelectionnerPlageCellules(G.FCellsSelection[0], cell);
    } else if (!G.AOruOption(AvecSuppression) && !G.AOruOption(AvecDragDrop)) {
      if (cell.Y != G.FCelluleAppui.Y && G.FLignesSelectionnees.Nombre() > 0) G.SelectionnerPlageLignes(cell);
    }
    // Remembering the cell means that further moves inside it do not rebuild the range.
    G.FCelluleAppui = cell;
    G.FEtatGrille = egSelection;
    G.FHote->RafraichirStatistiques();
  }
  G.FEtatSurvol = static_cast<uint8_t>(G.FEtatGrille);
  switch (G.FEtatGrille) {
    case egNormal: {
      // The cursor shows a resize zone, a link, or the normal cursor.
      const int32_t zone = ZonesRedimensionnement(AX, AY, false);
      // The zone is stored in the same field as a TEtatGrille value, and Appui tests it against
      // the range from egRedimLigne to egDeplacementColonne. Zones 1 and 2 must therefore stay
      // inside that range and 0 outside it, or drawn controls would take presses meant for an
      // edge.
      G.FEtatSurvol = static_cast<uint8_t>(zone);
      TypeInfosCell cellule;
      TRect r;
      // A link of an HTML cell is the list's own: its nodes do not go to the owner.
      const bool lien = zone == 0 && LienHtmlAuPoint(AX, AY);
      if (zone == 1)
        G.Cursor = crVSplit;
      else if (zone == 2)
        G.Cursor = crHSplit;
      else if (lien)
        G.Cursor = crHandPoint;
      else if (cell.Y >= G.FFixedRows && cell.X >= 0 && G.GetInfosCellule(cell.X, cell.Y, cellule, r) &&
               (cellule.FDrawCell == dwMail || cellule.FDrawCell == dwLink))
        G.Cursor = crHandPoint;
      else
        G.Cursor = G.NormalCursor;
      if (cell.X >= 0 && zone == 0 && !lien) (void)EvenementNoeudHtml(cell, AX, AY, true);
      break;
    }
    case egRedimLigne:
    case egRedimColonne: {
      const bool ligne = G.FEtatGrille == egRedimLigne;
      // The sizing becomes real once the pointer leaves the threshold on the axis concerned. From
      // then on FRedimEffectue keeps it live, even if the pointer comes back near the press.
      if (!G.FRedimEffectue && (!G.AppuiEnCours() || !(ligne ? AuDelaSeuilY(AY) : AuDelaSeuilX(AX)))) break;
      G.FRedimEffectue = true;
      // Only the guide's position changes during the drag; the width or height is set at the
      // release.
      G.FPositionRedim = ligne ? AY : AX;
      G.Invalidate();
      break;
    }
    case egDeplacementLigne:
    case egDeplacementColonne: {
      const bool ligne = G.FEtatGrille == egDeplacementLigne;
      // A pointer dragged outside the grid is brought back to its border, so it still designates a
      // cell. The inner max keeps the upper bound from falling below 0 on an empty grid, where
      // std::clamp would be undefined.
      const int32_t x = std::clamp(AX, 0, std::max(G.Width() - 1, 0));
      const int32_t y = std::clamp(AY, 0, std::max(G.Height() - 1, 0));
      const TListCoord c = G.CoordDepuisPoint(x, y);
      int32_t cible = ligne ? c.Y : c.X;
      if (!ligne && !G.FHote->DoAutoriserDeplacementColonne(G.FOrigineDeplacement, cible)) break;
      if (cible < (ligne ? G.FFixedRows : G.FFixedCols)) break;
      // On the starting cell the threshold must be passed before the move counts, while reaching
      // another cell counts at once. After that, staying on the same target needs no repaint.
      if (cible == G.FDestinationDeplacement &&
          (G.FDeplacementEffectue || !G.AppuiEnCours() || !(ligne ? AuDelaSeuilY(AY) : AuDelaSeuilX(AX))))
        break;
      if (!G.FCellsSelection.Vide()) {
        G.FCellsSelection.Vider();
        G.FHote->DoSelection();
      }
      G.FDeplacementEffectue = true;
      G.FDestinationDeplacement = cible;
      G.Invalidate();
      break;
    }
    case egSelection:
      break;
  }
  G.FHote->DoMouseMove(AShift, AX, AY);
}

// Ends the gesture begun by Appui. The paths through it lead to RelacherFin, also when a handler
// throws, because a state left on sizing or moving would turn the next moves into a gesture
// without a button.
void TSourisListe::Relachement(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  const bool redim = G.FEtatGrille == egRedimLigne || G.FEtatGrille == egRedimColonne;
  // Taken now because RelacherFin resets the state. A title press may have started a column move
  // that never moved; it must still sort, so such a move forbids sorting only when
  // FDeplacementEffectue is set. A press on an edge forbids it in any case.
  const bool deplace = (G.FEtatGrille == egDeplacementLigne || G.FEtatGrille == egDeplacementColonne) &&
                       G.FDeplacementEffectue;
  bool triPermis = !redim && !deplace;
  const bool clic = EstClic(AX, AY);
  try {
    if (G.FHote->ModeStatistiques()) {
      G.FHote->RafraichirStatistiquesSelection();
      RelacherFin(AButton, AShift, AX, AY, triPermis, clic);
      return;
    }
    // A drawn control: the press ends there (a move away released it), a click runs it.
    if (TDrawControl* appuye = G.FControleAppuye; appuye && AButton == TBoutonSouris::mbLeft && !clic) {
      (void)appuye->MouseUp(AShift, AX, AY);
      G.Invalidate();
      RelacherFin(AButton, AShift, AX, AY, false, clic);
      return;
    }
    if (TDrawControl* c = clic ? G.ControleCelluleAuPoint(AX, AY) : nullptr) {
      // On a disabled grid the control is not run, but the release is still completed.
      if (G.Enabled()) {
        const TListCoord cell = G.CoordDepuisPoint(AX, AY);
        c->Click();  // ends the press itself
        (void)c->MouseUp(AShift, AX, AY);
        G.FHote->DoDrawControlClick(c, G.NumeroArticle(cell.Y), cell.X);
      }
      RelacherFin(AButton, AShift, AX, AY, false, clic);
      return;
    }
    const TListOruDrawInfo& info = G.FDrawInfo;
    switch (G.FEtatGrille) {
      case egNormal:
      case egSelection: {
        const TListCoord cell = G.CoordDepuisPoint(AX, AY);
        // A click on the prefix of a grouping row expands or collapses it, on a button runs it.
        TypeInfoCumul cumul;
        TypeInfosCell cellule;
        if (AButton == TBoutonSouris::mbLeft && clic && cell.Y >= G.FFixedRows && cell.X >= 0 &&
            G.InfosCumulCellule(cell.X, cell.Y, cumul, cellule)) {
          TPeintreCellules& peintre = *G.FPeintre;
          TypeBoutonCumul bouton{};
          if (cumul.EstDeployable() && peintre.DansPrefixeCumul(cumul, AX)) {
            (void)G.DeployerLigne(cumul, !cumul.FEstDeploye);
            // Leaves the switch, not the method: links and selection are skipped, yet DoMouseUp
            // below is still sent.
            break;
          }
          if (peintre.BoutonCumulEnX(cumul, AX, bouton) >= 0) {
            const TRect c0 = G.RectCellule(0, cell.Y);
            // The owner receives a square as high as a character, centred in the row: in a row at
            // 40 of height 20 with characters of 14, its top is 40 + (20 - 14) / 2 = 43.
            const int32_t h = G.FTailleCaractere.cy;
            const int32_t x = peintre.PositionBoutonCumul(cumul, bouton);
            const int32_t y = c0.Top + (c0.Height() - h) / 2;
            G.FHote->DoBoutonCumulClick(cumul.NumeroArticle, bouton, {x, y, x + h, y + h});
            G.FinirEdition();
            break;
          }
        }
        // A link of an HTML cell opens its address, unless the owner stops it; other parts of an
        // HTML cell go to the owner first.
        if (THtmlInLine* lien = AButton == TBoutonSouris::mbLeft && cell.X >= 0 ? LienHtmlAuPoint(AX, AY) : nullptr) {
          bool executer = true;
          G.FHote->DoHtmlBeforeBrowse(cell.X, cell.Y, lien, executer);
          if (executer && G.OuvrirAdresse) G.OuvrirAdresse(lien->URL());
        } else if (cell.X >= 0 && EvenementNoeudHtml(cell, AX, AY, false)) {
        } else if (AButton == TBoutonSouris::mbLeft && clic && cell.Y >= G.FFixedRows && cell.X >= 0) {
          // A mail or link cell opens its address.
          TypeInfosCell lien;
          TRect r;
          if (G.GetInfosCellule(cell.X, cell.Y, lien, r) && !lien.FTexte.empty()) {
            if (lien.FDrawCell == dwMail && G.OuvrirAdresse) {
              G.OuvrirAdresse("mailto:" + lien.FTexte);
            } else if (lien.FDrawCell == dwLink) {
              // A cell with its own procedure hands it the article and the text; the general
              // address opener serves the others.
              if (lien.FLinkProc)
                lien.FLinkProc(G.NumeroArticle(cell.Y), lien.FTexte);
              else if (G.OuvrirAdresse)
                G.OuvrirAdresse(lien.FTexte);
            }
          }
        }
        // A plain click narrows a multiple selection kept for a drag.
        if (AButton == TBoutonSouris::mbLeft && clic && cell.Y >= G.FFixedRows && cell.X >= 0 &&
            G.AOruOption(AvecMultiSelec) && G.AOruOption(AvecDragMulti) && (AShift & (ssShift | ssCtrl)) == 0 &&
            !G.AOption(goRangeSelect)) {
          if (G.AOption(goCellSelect)) {
            // Selecting again what is already the sole selection is avoided.
            if (!(G.FCellsSelection.Nombre() == 1 && G.FCellsSelection[0] == G.OrigineFusion(cell)))
              G.SelectionnerCellule(cell);
          } else if (!(G.FLignesSelectionnees.Nombre() == 1 &&
                       G.FLignesSelectionnees.Lire(0) == G.RangDeLigne(cell.Y))) {
            G.SelectionnerLigne(cell);
          }
        }
        break;
      }
      case egRedimColonne:
        if (G.AppuiEnCours() && G.FRedimEffectue) {
          // The left edge of the column is rebuilt as in ZonesRedimensionnement. With
          // FixedBoundaryX at 40, FTopLeft.X 1, target 3, widths of 100 and 1-pixel lines, x0 is
          // 40 + 101 + 101 = 242, and a release at 330 gives a width of 88.
          int32_t x0 = 0;
          if (G.FCibleRedim < G.FTopLeft.X) {
            for (int32_t c = 0; c < G.FCibleRedim; ++c) x0 += G.GetColWidths(c) + info.EffectiveHorzLineWidth;
          } else {
            x0 = info.FixedBoundaryX;
            for (int32_t c = G.FTopLeft.X; c < G.FCibleRedim; ++c) x0 += G.GetColWidths(c) + info.EffectiveHorzLineWidth;
          }
          const int32_t w = G.FPositionRedim - x0;
          // A guide dropped at or before the column's left edge gives no usable width, so the old
          // one stays; row heights follow the same rule.
          if (w > 1) G.SetColWidths(G.FCibleRedim, w);
        }
        break;
      case egRedimLigne:
        if (G.AppuiEnCours() && G.FRedimEffectue) {
          int32_t y0 = info.FixedBoundaryY;
          for (int32_t r = G.FTopLeft.Y; r < G.FCibleRedim; ++r)
            if (const int32_t h = G.GetRowHeights(r); h > 0) y0 += h + info.EffectiveVertLineWidth;
          const int32_t h = G.FPositionRedim - y0;
          if (h > 1) G.SetRowHeights(G.FCibleRedim, h);
        }
        break;
      case egDeplacementColonne:
        if (G.FOrigineDeplacement != G.FDestinationDeplacement) {
          if (!G.FColWidths.empty()) DeplacerExtent(G.FColWidths, G.FOrigineDeplacement, G.FDestinationDeplacement);
          // The current cell must stay on the same column, so its index follows the move before
          // ColonneDeplacee is called.
          AjusterIndexApresDeplacement(G.FCelluleCourante.X, G.FOrigineDeplacement, G.FDestinationDeplacement);
          G.ColonneDeplacee(G.FOrigineDeplacement, G.FDestinationDeplacement);
        }
        break;
      case egDeplacementLigne:
        if (G.FOrigineDeplacement != G.FDestinationDeplacement) {
          if (!G.FRowHeights.empty()) {
            DeplacerExtent(G.FRowHeights, G.FOrigineDeplacement, G.FDestinationDeplacement);
            // The generation goes up with the reordering itself, before listeners are told that
            // the heights changed.
            ++G.FGenerationHauteurs;
            G.DoRowHeightsChanged();
          }
          AjusterIndexApresDeplacement(G.FCelluleCourante.Y, G.FOrigineDeplacement, G.FDestinationDeplacement);
          G.LigneDeplacee(G.FOrigineDeplacement, G.FDestinationDeplacement);
        }
        break;
    }
    if (!G.FSansRelaisMouseUp) G.FHote->DoMouseUp(AButton, AShift, AX, AY);
  } catch (...) {
    // The state is reset without sorting, then the error goes on to the caller.
    RelacherFin(AButton, AShift, AX, AY, false, false);
    throw;
  }
  RelacherFin(AButton, AShift, AX, AY, triPermis, clic);
}

// For each document under the point, the anchor around the node hit is preferred, then the node
// itself when it has an address. Blocks are refused because the result is cast to THtmlInLine.
// Null means that no document there offers a link.
THtmlInLine* TSourisListe::LienHtmlAuPoint(int32_t AX, int32_t AY) const {
  for (THtmlDocument* d : G.DocumentsHtmlAuPoint(AX, AY)) {
    THtmlContent* n = nullptr;
    if (!d->HitTest(AX, AY, n) || !n) continue;
    if (THtmlContent* a = d->GetAHrefParent(n); a && !a->EstBlock() && !a->URL().empty())
      return static_cast<THtmlInLine*>(a);
    if (!n->EstBlock() && !n->URL().empty()) return static_cast<THtmlInLine*>(n);
  }
  return nullptr;
}

// AMouvement chooses which of the two owner events is sent. False lets the caller go on with its
// own handling, such as opening a mail or link cell.
bool TSourisListe::EvenementNoeudHtml(const TListCoord& ACell, int32_t AX, int32_t AY, bool AMouvement) {
  for (THtmlDocument* d : G.DocumentsHtmlAuPoint(AX, AY)) {
    std::vector<THtmlBlock*> blocs;
    std::vector<THtmlInLine*> lignes;
    d->GetContentsAt({AX, AY}, blocs, lignes);
    if (blocs.empty() && lignes.empty()) continue;
    if (AMouvement ? G.FHote->DoHtmlNodeMouseMove(ACell.X, ACell.Y, blocs, lignes)
                   : G.FHote->DoHtmlNodeMouseUp(ACell.X, ACell.Y, blocs, lignes))
      return true;
  }
  return false;
}

void TSourisListe::RelacherFin(TBoutonSouris AButton, TShiftState, int32_t AX, int32_t AY, bool ATriPermis, bool AClic) {
  // Read before the reset below; a sizing or move had drawn its guide, which needs a repaint to
  // disappear.
  const bool enGeste = G.FEtatGrille != egNormal && G.FEtatGrille != egSelection;
  G.FSansRelaisMouseUp = false;
  G.FEtatGrille = egNormal;
  G.OublierAppui();
  G.FControleAppuye = nullptr;
  G.FHote->OublierSurvolCellule();
  if (enGeste) G.Invalidate();
  // Copied then cleared, so a column selection by its title blocks the sort of one release and not
  // of the next.
  const bool selectionColonne = G.FSelectionColonneParTitre;
  G.FSelectionColonneParTitre = false;
  if (ATriPermis && !selectionColonne && AButton == TBoutonSouris::mbLeft && AClic && G.FHote->NombreTris() > 0 && AY >= 0 &&
      AY < G.HauteurTitres()) {
    const std::string nom = G.NomColonneAuPoint(AX + (G.FDrawInfo.FixedBoundaryX > AX ? 0 : 0));
    const TListCoord cell = G.CoordDepuisPoint(AX, AY);
    if (cell.X >= 0) {
      // The column under the point gives the name to sort by; the name found from the X position
      // serves where no cell lies under the pointer.
      if (auto* col = G.FColonnes->InfoColonneVisible(cell.X)) G.FHote->TriSurTitre(col->Nom, AX, AY);
    } else if (!nom.empty()) {
      G.FHote->TriSurTitre(nom, AX, AY);
    }
  }
}

// On a column edge the second press has already set egRedimColonne. The column goes with the
// posted message because the release resets the gesture before it is handled, and that release is
// not relayed to the owner.
void TSourisListe::DoubleClic() {
  if (G.FEtatGrille == egRedimColonne) {
    // The column's width is fitted to its content once the click's release has been handled.
    G.FSansRelaisMouseUp = true;
    Application().PostMessage(&G, WM_AJUSTERLARGEURCOLONNE, G.FCibleRedim);
  }
  G.FHote->DoDblClick();
}

// True when the notch is consumed, which includes a list already at its first or last position. A
// notch moves one row whatever the size of ADelta, between FFixedRows and the limit given by
// TopLeftMax.
bool TSourisListe::Molette(TShiftState AShift, int32_t ADelta) {
  if (G.FEnEditionCellule) return false;
  if ((AShift & ssCtrl) != 0) {
    G.ZoomerDe(ADelta < 0 ? -1 : 1);
    return true;
  }
  if (!G.FHote->BarreVerticaleUtilisable()) return false;
  G.CalculerInfosDessin();
  const TListCoord max = G.TopLeftMax({G.FColCount - 1, G.FRowCount - 1});
  if (ADelta < 0 && G.FTopLeft.Y < max.Y)
    G.DeplacerTopLeft(G.FTopLeft.X, G.FTopLeft.Y + 1);
  else if (ADelta > 0 && G.FTopLeft.Y > G.FFixedRows)
    G.DeplacerTopLeft(G.FTopLeft.X, G.FTopLeft.Y - 1);
  return true;
}
