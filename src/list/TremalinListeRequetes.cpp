// The grid model's requests to its owner: creating, editing, deleting, moving and selecting.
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
#include "platform/rtl/DrapeauLeve.h"

// Decides whether a creation, change, deletion, move or selection is allowed, and carries out the
// first three through the host. The request methods test the grid's options and the cell's place
// first and ask FHote only if these pass; selection goes through TesterSelection, which can settle
// the answer without the host. Creer, Modifier and Supprimer test nothing themselves, so the
// matching request has to come before them, as in SupprimerSelection.
bool TTremalinListe::EstLigneCreation(const TListCoord& ACell) const {
  return AOruOption(AvecCreation) && ACell.Y == FFixedRows - 1;
}

bool TTremalinListe::DemandeCreation(const TListCoord& ACell) {
  if (!EstLigneCreation(ACell)) return false;
  return FHote->DoRequeteCreation(ACell);
}

bool TTremalinListe::DemandeModification(const TListCoord& ACell) {
  return AOruOption(AvecModification) && FHote->DoRequeteModification(ACell);
}

bool TTremalinListe::DemandeSuppression(const TListCoord& ACell) {
  // Headings and the creation row lie above FFixedRows and are refused here; a fixed column counts
  // only when it may be selected.
  if (!AOruOption(AvecSuppression) || ACell.Y < FFixedRows) return false;
  if (ACell.X < FFixedCols && !AOruOption(AvecSelectionFixedCol)) return false;
  return FHote->DoRequeteSuppression(ACell);
}

bool TTremalinListe::DemandeDeplacement(const TListCoord& ACell) {
  if (!AOruOption(AvecDragDrop) || ACell.Y < FFixedRows || ACell.X < FFixedCols) return false;
  return FHote->DoRequeteDeplacement(ACell);
}

namespace {
enum class TReponseSelection { Non, Oui, DemanderHote };
}

static TReponseSelection TesterSelection(TTremalinListe& AGrille, THoteTremalinListe& AHote, const TListCoord& ACell,
                                         bool AAvecColonnesFixes) {
  if (ACell.Y < 0 || ACell.Y >= AGrille.RowCount()) return TReponseSelection::Non;
  // Must stay ahead of the option tests: in this mode SansSelection and the fixed rows are not
  // considered, and only a row of zero height is refused.
  if (AHote.ModeStatistiques()) return AGrille.GetRowHeights(ACell.Y) != 0 ? TReponseSelection::Oui : TReponseSelection::Non;
  if (AGrille.AOruOption(SansSelection) || ACell.Y < AGrille.FixedRows() || AGrille.GetRowHeights(ACell.Y) == 0)
    return TReponseSelection::Non;
  if (AAvecColonnesFixes && ACell.X < AGrille.FixedCols() && !AGrille.AOruOption(AvecSelectionFixedCol))
    return TReponseSelection::Non;
  TypeInfoCumul cumul;
  // A grouping row answers by its own option, so the host is not asked about it.
  if (AGrille.InfosCumulLigne(ACell.Y, cumul))
    return cumul.AOption(xi::ocSelectionnable) ? TReponseSelection::Oui : TReponseSelection::Non;
  return TReponseSelection::DemanderHote;
}

bool TTremalinListe::EstCelluleSelectionnable(const TListCoord& ACell, bool AAvecColonnesFixes) {
  // A cell left to the host counts as selectable here without the host being asked, so
  // DemandeSelection may still refuse it.
  return TesterSelection(*this, *FHote, ACell, AAvecColonnesFixes) != TReponseSelection::Non;
}

bool TTremalinListe::DemandeSelection(const TListCoord& ACell, bool AAvecColonnesFixes) {
  switch (TesterSelection(*this, *FHote, ACell, AAvecColonnesFixes)) {
    case TReponseSelection::Non:
      return false;
    case TReponseSelection::Oui:
      return true;
    case TReponseSelection::DemanderHote:
      return FHote->DoRequeteSelection(ACell);
  }
  return false;
}

bool TTremalinListe::Creer() { return FHote->DoCreation(); }

void TTremalinListe::Modifier() {
  const TDrapeauLeve edition(FEnEdition);
  FHote->DoModification();
  // Lowered by hand because the guard lives until the method ends, after the repaint request.
  FEnEdition = false;
  Invalidate();
}

void TTremalinListe::Supprimer() {
  {
    // The inner block ends the guard before the repaint and the focus change, so both happen with
    // the deletion over.
    const TDrapeauLeve edition(FEnEdition);
    FHote->DoSuppression();
  }
  Invalidate();
  if (CanFocus()) SetFocus();
}

void TTremalinListe::SupprimerSelection() {
  if (FLignesSelectionnees.Nombre() == 0) return;
  // The first selected row alone is tested, standing for the whole selection; the first scrollable
  // column keeps the fixed-column test from refusing it.
  if (DemandeSuppression({FFixedCols, LigneDeRang(FLignesSelectionnees.Lire(0))})) Supprimer();
}
