/*
 * Runs the editing of a cell in place and the two walks that chain one edit to the next. A walk
 * sets the current cell, has Editer mark it and run the column's editor, then turns the final key
 * into a step through Pas; a null step or one that leaves the allowed cells ends it. The marks of
 * the edited cell are kept in the grid, not here. Both walks keep FEditionEnchainee raised from
 * one cell to the next.
 */
#include "list/EditionListe.h"

#include <algorithm>
#include <cstdlib>

#include "list/TremalinListe.h"
#include "list/ZonesFixesListe.h"
#include "platform/ui/Application.h"

// In the creation walk only Return and forward Tab go on; every other key gives a null step, which
// ends the entry of the row.
TListCoord TEditionListe::PasParDefaut(TypeToucheDeValidation AToucheFinale, bool ACreation) {
  if (ACreation) return (AToucheFinale == tvRetour || AToucheFinale == tvTabulationAvant) ? TListCoord{1, 0} : TListCoord{0, 0};
  switch (AToucheFinale) {
    case tvRetour:
    case tvFlecheBas:
    case tvPageBas:
      return {0, 1};
    case tvTabulationAvant:
    case tvFin:
    case tvFlecheDroite:
      return {1, 0};
    case tvTabulationArriere:
    case tvDebut:
    case tvFlecheGauche:
      return {-1, 0};
    case tvFlecheHaut:
    case tvPageHaut:
      return {0, -1};
    default:
      return {0, 0};
  }
}

// The owner's step wins as soon as it answers True, even a null one, which then stops the walk.
TListCoord TEditionListe::Pas(const TListCoord& ACell, TypeToucheDeValidation ATouche, bool ACreation) {
  TListCoord pas{0, 0};
  if (G.FHote->DoContinuerEdition(ACell, static_cast<uint8_t>(ATouche), pas)) return pas;
  return PasParDefaut(ATouche, ACreation);
}

void TEditionListe::DebuterEdition(const TListCoord& ACell) {
  G.FEnEditionCellule = true;
  G.FCelluleEdition = ACell;
  G.FEditionValidee = false;
  G.CalculerInfosDessin();
  // The cell's text area after its grouping indentation; the owner may move it.
  G.FRectEdition = G.RectEditionCellule(ACell.X, ACell.Y, 0);
  G.FHote->DoEditCustomRect(ACell.X, ACell.Y, G.FRectEdition);
  // The screen rectangle is derived after the owner's change so that both agree: Left 10 with a
  // client origin at 300 gives 310.
  G.FRectEditionEcran = G.FRectEdition;
  const TPoint o = G.ClientOrigin();
  G.FRectEditionEcran.Left += o.X;
  G.FRectEditionEcran.Right += o.X;
  G.FRectEditionEcran.Top += o.Y;
  G.FRectEditionEcran.Bottom += o.Y;
  G.Invalidate();
}

// Calling it again does nothing once the three flags are down. Unlike the normal end of Editer, it
// also drops the validated and chained flags.
void TEditionListe::FinirEdition() {
  if (!G.FEnEditionCellule && !G.FEditionValidee && !G.FEditionEnchainee) return;
  G.FEnEditionCellule = false;
  G.FEditionValidee = false;
  G.FEditionEnchainee = false;
  G.FCelluleEdition = TListCoord::Aucune();
  G.FRectEdition = TRect();
  G.FRectEditionEcran = TRect();
}

void TEditionListe::Editer(const TListCoord& ACell, TypeEditionParties AMode, int32_t AX, int32_t AY,
                           std::set<int32_t>& AParties, TypeToucheDeValidation& ATouche, bool& AContinuer) {
  // Both results are set before the column test, so a position without a shown column ends the
  // caller's walk.
  ATouche = tvAucune;
  AContinuer = false;
  TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(ACell.X);
  if (!col) return;
  const bool enchainee = G.FEditionEnchainee;
  DebuterEdition(ACell);
  // The chained flag is put back in case the owner's call made by DebuterEdition changed it.
  G.FEditionEnchainee = enchainee;
  try {
    G.EditerCelluleColonne(col, ACell, AMode, AX, AY, AParties, ATouche, AContinuer);
  } catch (...) {
    // A failing editor ends the whole chain, then the exception goes on to the caller.
    FinirEdition();
    throw;
  }
  // Only the marks of this cell are cleared: FEditionValidee and FEditionEnchainee stay, since a
  // walk may go on to another cell.
  G.FEnEditionCellule = false;
  G.FCelluleEdition = TListCoord::Aucune();
  G.FRectEdition = TRect();
  G.FRectEditionEcran = TRect();
}

// A cell inside a merged area is replaced by the area's origin first. False comes only from a
// refused modification; True does not prove that an editor ran.
bool TEditionListe::EditerCellule(TListCoord ACell, bool AParSouris, int32_t AX, int32_t AY) {
  ACell = G.OrigineFusion(ACell);
  if (!G.DemandeModification(ACell)) return false;
  if (G.CanFocus() && !G.Focused()) G.SetFocus();
  const int32_t gauche = G.FTopLeft.X;
  G.Modifier();
  G.FEtatSouris = 16;
  G.FEditionEnchainee = true;
  // The destructor lowers the state on every way out, including an exception thrown by an editor.
  struct TFin {
    TEditionListe& E;
    int32_t Gauche;
    ~TFin() {
      E.G.FEtatSouris = 0;
      E.G.FEditionEnchainee = false;
    }
  } fin{*this, gauche};
  bool premiere = true;
  // A walk begun by a click on a part of a split cell stays on the parts of that identifier.
  std::set<int32_t> parties;
  TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(ACell.X);
  while (col && col->EditableAvecProcedureEdition() && G.Visible()) {
    G.FCelluleCourante = ACell;
    if (ACell.X < G.FColCount - 1 && G.AOption(goColSizing)) G.RendreVisible(ACell);
    TypeToucheDeValidation touche = tvAucune;
    bool continuer = false;
    // The keyboard edits every part. With the mouse, the first cell notes its parts in parties,
    // which the later cells reuse; if none was noted they take every part.
    const TypeEditionParties mode = !AParSouris        ? epToutes
                                    : premiere         ? epSousPoint
                                    : !parties.empty() ? epMemesParties
                                                       : epToutes;
    Editer(ACell, mode, AX, AY, parties, touche, continuer);
    premiere = false;
    // The panel's fixed rows and columns (totals) show the edited value.
    if (TZonesFixesListe* z = G.FHote->ZonesFixes(); z && (z->NombreLignesBas() > 0 || z->NombreColonnesDroite() > 0))
      G.FHote->ZonesFixesPerimees();
    if (!continuer) break;
    TListCoord pas = Pas(ACell, touche, false);
    // A step to the right leaves from the last column of a merged cell: column 2 spanning 3
    // becomes 4, so a step of 1 reaches 5.
    if (pas.X > 0) ACell.X += std::max(G.ColSpanCellule(ACell), 1) - 1;
    TListCoord suivante = ACell;
    if (pas.X == 0 && pas.Y == 0) break;
    if (pas.X != 0) {
      suivante.X = ACell.X + pas.X;
      // A grid column with no shown column behind it (ColCount above the shown columns) is not editable.
      auto editable = [&](int32_t AX) {
        TAbstractInfoColonne* c = G.FColonnes->InfoColonneVisible(AX);
        return c && c->EditableAvecProcedureEdition();
      };
      // A step of one column passes over those that cannot be edited; a longer step must land
      // exactly on an editable one or the walk ends.
      if (std::abs(pas.X) == 1) {
        while (suivante.X >= 0 && suivante.X < G.FColCount && !editable(suivante.X)) suivante.X += pas.X;
      }
      if (suivante.X < 0 || suivante.X >= G.FColCount) break;
      if (!editable(suivante.X)) break;
    }
    if (pas.Y != 0) {
      // Rows of height 0 are not counted: two steps down from row 5 with row 6 hidden reach row 8.
      // Too few rows ends the walk.
      int32_t reste = std::abs(pas.Y), y = ACell.Y;
      const int32_t sens = pas.Y > 0 ? 1 : -1;
      while (reste > 0) {
        y += sens;
        if (y < G.FFixedRows || y >= G.FRowCount) break;
        if (G.GetRowHeights(y) > 0) --reste;
      }
      if (reste > 0) break;
      suivante.Y = y;
    }
    ACell = suivante;
    G.FCelluleCourante = ACell;
    if (G.AOption(goCellSelect))
      G.SelectionnerCellule(ACell);
    else
      G.SelectionnerLigne(ACell);
    G.RendreVisible(ACell);
    col = G.FColonnes->InfoColonneVisible(ACell.X);
  }
  G.FHote->DoTerminerEdition();
  // The walk may have scrolled sideways, so the first column shown at its start is brought back.
  if (G.FTopLeft.X != gauche) G.DeplacerTopLeft(gauche, G.FTopLeft.Y);
  G.Invalidate();
  return true;
}

void TEditionListe::CreerLigne(int32_t ACol) {
  const int32_t ligne = G.FFixedRows - 1;
  if (!G.DemandeCreation({ACol, ligne})) {
    G.Click();
    return;
  }
  const std::vector<int32_t>& creation = G.FColonnes->ColonnesCreation();
  if (creation.empty()) {
    G.DeselectionnerLignes();
    G.FEtatSouris = 4;
    G.FCelluleCourante = {ACol, ligne};
    G.Click();
    return;
  }
  G.FEtatSouris = 4;
  G.FEditionEnchainee = true;
  // With no column the upper bound is held at 0, because std::clamp needs bounds in order.
  const TListCoord position{std::clamp(ACol, 0, std::max(G.FColCount - 1, 0)), ligne};
  for (;;) {
    G.FCelluleCourante = position;
    G.ViderLignesSelectionnees();
    bool editee = false, validee = false;
    for (size_t i = 0; i < creation.size();) {
      const int32_t numero = creation[i];
      TAbstractInfoColonne* col = G.FColonnes->GetInfoColonne(numero);
      const int32_t k = col ? G.FColonnes->IndiceVisible(col) : -1;
      // The list holds column numbers counted from 1, not display positions; a column that is
      // hidden or not editable is passed over.
      if (numero < 1 || numero > G.FColonnes->NombreColonnes() || k < 0 || !col->EditableAvecProcedureEdition()) {
        ++i;
        continue;
      }
      const TListCoord cell{k, ligne};
      G.FCelluleCourante = cell;
      G.RendreVisible(cell);
      TypeToucheDeValidation touche = tvAucune;
      bool continuer = false;
      std::set<int32_t> parties;
      Editer(cell, epToutes, 0, 0, parties, touche, continuer);
      editee = true;
      validee = validee || touche != tvAucune;
      const TListCoord pas = Pas(cell, touche, true);
      if (!continuer || pas.X == 0) break;
      // The step counts places in the creation list: from 5 in the list 5, 2, 7, a step of 1 goes
      // to column 2. The signed type lets a negative result be tested before the conversion.
      const int64_t suivant = static_cast<int64_t>(i) + pas.X;
      if (suivant < 0 || suivant >= static_cast<int64_t>(creation.size())) break;
      i = static_cast<size_t>(suivant);
    }
    // Another row only after an entry the user validated: an edit that ended without a key (the
    // editor closed, the program ending) ends the walk instead of looping.
    if (!editee || !validee || !G.FHote->DoTerminerCreation() || !G.Visible() || Application().Terminated()) break;
  }
  G.FHote->DoTerminerEdition();
  G.FEtatSouris = 0;
  G.FEditionEnchainee = false;
  G.Invalidate();
}
