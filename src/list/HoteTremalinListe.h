#pragma once
// What the grid model asks of the list panel that hosts it: the panel's relays of the grid's
// notifications and requests. The panel derives from this class and fires its owner's events; a
// relay the panel does not override gives the fixed answer an unassigned event gets (a question
// answered True unless said otherwise, a notification that does nothing), so a grid hosted by
// nothing still works.

#include <cstdint>
#include <string>
#include <vector>

#include "list/TypesListeTremalin.h"
#include "platform/ui/Controles.h"

class TTremalinListe;
class TDrawControl;
class TDragControlTremalin;
class TZonesFixesListe;
struct TSurfaceControles;
class THtmlBlock;
class THtmlInLine;
struct THintInfo;

// What the owner's text of a cell does in the text export: added before the cell, put in place of
// the cell, or in place of the rest of the row.
enum TypeIndexation : uint8_t { idxAjouter, idxRemplacerCellule, idxRemplacerLigne };

class THoteTremalinListe {
 public:
  virtual ~THoteTremalinListe() = default;

  // Geometry and counts.
  virtual void DoTopLeftChanged() {}
  virtual void DoPreTopLeftChanged(const TListCoord&, const TListCoord&) {}
  virtual void DoChangementNombreLignes() {}
  virtual void DoRowCountChanged() {}
  virtual void DoRowHeightsChanged() {}
  virtual void DoColWidthsChanged() {}
  virtual void DoTailleColonneChangee(int32_t /*ANumero*/) {}
  virtual void DoColumnMoved(int32_t /*AFrom*/, int32_t /*ATo*/) {}
  virtual void DoRowMoved(int32_t /*AFrom*/, int32_t /*ATo*/) {}
  // The panel recomputes its layout, updates its buttons and captions.
  virtual void CalculerDisposition() {}
  virtual void MettreAJour() {}
  virtual void MettreAJourLibelles() {}

  // Selection.
  virtual void DoSelection() {}
  virtual void DoRequeteSelectionBloc() {}
  [[nodiscard]] virtual bool DoRequeteSelection(const TListCoord&) { return true; }
  // The selection kind of a cell (cell mode), and its application before a keyboard selection.
  [[nodiscard]] virtual TypeCellSelectKind DoSelectKind(int32_t /*ACol*/, int32_t /*ARow*/) { return ctkCell; }
  virtual void AppliquerTypeSelection(const TListCoord&) {}

  // Requests to the owner.
  [[nodiscard]] virtual bool DoRequeteCreation(const TListCoord&) { return true; }
  [[nodiscard]] virtual bool DoRequeteModification(const TListCoord&) { return true; }
  [[nodiscard]] virtual bool DoRequeteSuppression(const TListCoord&) { return true; }
  [[nodiscard]] virtual bool DoRequeteDeplacement(const TListCoord&) { return true; }
  [[nodiscard]] virtual bool DoCreation() { return false; }
  virtual void DoModification() {}
  virtual void DoSuppression() {}
  virtual void DoTerminerEdition() {}
  [[nodiscard]] virtual bool DoTerminerCreation() { return true; }
  // The owner's step after an edit; False when the owner leaves it to the grid's own rule.
  [[nodiscard]] virtual bool DoContinuerEdition(const TListCoord&, uint8_t /*ATouche*/, TListCoord& /*AOffset*/) {
    return false;
  }

  // Sequential access of the owner's data during a paint.
  virtual void DoSauverPointeurs() {}
  virtual void DoRestaurerPointeurs() {}
  [[nodiscard]] virtual bool DoAccederAuPremier(const TListCoord&) { return false; }
  [[nodiscard]] virtual bool DoAvancer(const TListCoord&) { return false; }

  // Input.
  virtual void DoClick() {}
  virtual void DoDblClick() {}
  virtual void DoBeforeMouseDown(TBoutonSouris, TShiftState, int32_t, int32_t) {}
  virtual void DoMouseDown(TBoutonSouris, TShiftState, int32_t, int32_t) {}
  virtual void DoMouseUp(TBoutonSouris, TShiftState, int32_t, int32_t) {}
  virtual void DoMouseMove(TShiftState, int32_t, int32_t) {}
  virtual void DoMouseEnter() {}
  virtual void DoMouseLeave() {}
  virtual void DoKeyDown(uint16_t& /*AKey*/, TShiftState) {}
  // The owner may move the rectangle in which a cell is edited (OnEditCustomRect).
  virtual void DoEditCustomRect(int32_t /*ACol*/, int32_t /*ARow*/, TRect& /*ARect*/) {}
  // A cell of the grid has just been painted in ARect (OnDrawCell): the owner may draw over it.
  virtual void DoDrawCell(int32_t /*ACol*/, int32_t /*ARow*/, const TRect& /*ARect*/, TListOruDrawState /*AState*/) {}
  // The owner may change (or empty: nothing drawn) the rectangle the hover veils or the paint marks
  // for a cell (OnSelectCustomRect).
  virtual void DoSelectCustomRect(int32_t /*ACol*/, int32_t /*ARow*/, TypeCellSelectKind /*AKind*/,
                                  TypeSelectRectDrawing /*ADessin*/, TRect& /*ARect*/) {}
  // A key went up over the grid (the Ctrl frame of the hover goes).
  virtual void DoKeyUp(uint16_t& /*AKey*/, TShiftState) {}
  // The list's shortcuts with Ctrl held (copy, search, zoom keys).
  virtual void ToucheRaccourci(uint16_t& /*AKey*/, TShiftState) {}
  [[nodiscard]] virtual bool DoAutoriserDeplacementColonne(int32_t /*AFrom*/, int32_t /*ATo*/) { return true; }
  virtual void DoAutoriserChangerTailleColonne(int32_t /*ACol*/, bool& /*AAccept*/) {}
  // The column under a title click sorts the list (the panel's sort keys).
  virtual void TriSurTitre(const std::string& /*ANomColonne*/, int32_t /*AX*/, int32_t /*AY*/) {}

  // A drawn control of a data cell was clicked (OnDrawControlClick): the row's article, the column.
  virtual void DoDrawControlClick(TDrawControl* /*ACtrl*/, uint32_t /*ANumero*/, int32_t /*ACol*/) {}

  // The parts of an HTML cell under the pointer when a button is released or the pointer moves
  // (OnHtmlNodeMouseUp, OnHtmlNodeMouseMove): True when the owner took them.
  [[nodiscard]] virtual bool DoHtmlNodeMouseUp(int32_t /*ACol*/, int32_t /*ARow*/, const std::vector<THtmlBlock*>&,
                                               const std::vector<THtmlInLine*>&) {
    return false;
  }
  [[nodiscard]] virtual bool DoHtmlNodeMouseMove(int32_t /*ACol*/, int32_t /*ARow*/, const std::vector<THtmlBlock*>&,
                                                 const std::vector<THtmlInLine*>&) {
    return false;
  }
  // A link of an HTML cell is about to be followed (OnHtmlBeforeBrowse); AExecute False keeps it shut.
  virtual void DoHtmlBeforeBrowse(int32_t /*ACol*/, int32_t /*ARow*/, THtmlInLine* /*AHRef*/, bool& /*AExecute*/) {}

  // The text export asks for each data cell (ARow from 0 at the first data row) the owner's text
  // and what it does (OnIndexationLigne); AText stays empty when the owner gives none.
  virtual void DoIndexationLigne(int32_t /*ACol*/, int32_t /*ARow*/, TypeIndexation& /*AType*/, std::string& AText) {
    AText.clear();
  }
  // The owner's text for a data cell (AColonne from 1, ARang from 1 at the first data row) that
  // shows no text of its own (SurAccederHint); empty when it gives none.
  [[nodiscard]] virtual std::string DoAccederHint(int32_t /*AColonne*/, int32_t /*ARang*/, const std::string& /*ANomCol*/,
                                                  int32_t& /*ALargeurSup*/) {
    return {};
  }

  // Dragging rows and cells: the owner's caption of the dragged cell; whether the drag may start;
  // at every drag-over, what a drop would do (set on the drag object); a drop to perform.
  virtual void DoDragTitle(std::string& /*ATexte*/, int32_t /*ACol*/, int32_t /*ARow*/) {}
  [[nodiscard]] virtual bool DoDragCreate(TTremalinListe*, const TListCoord&, TDragControlTremalin*) { return true; }
  virtual void DoDragInfos(TTremalinListe*, TDragControlTremalin*, TDragStateListe, const TListCoord& /*AOrigine*/,
                           const TListCoord& /*ADestination*/) {}
  virtual void DoDropInfos(TTremalinListe*, TDragControlTremalin*, TDropTargetInfo, const TListCoord& /*AOrigine*/,
                           const TListCoord& /*ADestination*/) {}

  // Grouping.
  virtual void DoDeploiement(bool /*ADeployer*/) {}
  // A button of a grouping row was clicked (OnBoutonCumulClick); ABoundsRect: the button's square.
  virtual void DoBoutonCumulClick(uint32_t /*ANumero*/, TypeBoutonCumul /*ABouton*/, const TRect& /*ABoundsRect*/) {}

  // Type-ahead search: the owner's parser; False when the owner has none.
  [[nodiscard]] virtual bool SurParseur(const std::string& /*ATexte*/, int32_t& /*ARang*/) { return false; }

  // The hint of a grouping button (OnBoutonCumulHint); False when the owner gives none.
  [[nodiscard]] virtual bool DoBoutonCumulHint(uint32_t /*ANumero*/, TypeBoutonCumul /*ABouton*/,
                                               std::string& /*ATexte*/) {
    return false;
  }
  // The panel's hint of the cell under AInfo.CursorPos: it fills the hint record itself.
  virtual void HintCelluleAuPoint(THintInfo& /*AInfo*/) {}
  // The hover overlays: erased and drawn again (the type-ahead bubble after each key); a paint has
  // just copied the bitmap to the window (the overlays that stay are drawn over it).
  virtual void RedessinerSurvol() {}
  virtual void SurvolApresPeinture() {}
  // A press or a release was handled: the hover starts over from the next move, even in the same cell.
  virtual void OublierSurvolCellule() {}

  // State of the panel read by the grid.
  [[nodiscard]] virtual int32_t NombreTris() { return 0; }
  [[nodiscard]] virtual std::string GetNomColonneTri(int32_t /*ACle*/) { return {}; }
  [[nodiscard]] virtual bool RechercheVisible() { return false; }
  // The text of the panel's smart search while it is shown (its words are highlighted in the cells).
  [[nodiscard]] virtual std::string TexteRechercheIntelligente() { return {}; }
  virtual void FermerRecherche(bool /*ASelectionner*/) {}
  // A data row the panel's smart search hides (painted with height 0 while the search is shown).
  [[nodiscard]] virtual bool LigneMasqueeRecherche(int32_t /*ARow*/) { return false; }
  // A mark that changes whenever the rows the search hides may have changed.
  [[nodiscard]] virtual uint64_t EtatMasquesRecherche() { return 0; }
  [[nodiscard]] virtual bool ModeStatistiques() { return false; }
  // A window follows the selection (the table viewer): the grid's hints then describe their cell.
  [[nodiscard]] virtual bool AvecSuiviSelection() { return false; }
  virtual void QuitterModeStatistiques() {}
  virtual void RafraichirStatistiques() {}
  // In the statistics mode, the selected cells go to the statistics (a selecting gesture ended).
  virtual void RafraichirStatistiquesSelection() {}
  virtual void ReconstruireMenuTri() {}
  virtual void RafraichirCurseursTri() {}
  // The vertical scroll bar can scroll (the wheel and the zoom need it).
  [[nodiscard]] virtual bool BarreVerticaleUtilisable() { return true; }
  [[nodiscard]] virtual bool GestionExportMultiListes() { return false; }
  // The zoom buttons of the horizontal bar.
  virtual void ActiverBoutonsZoom(bool /*AZoomArriere*/, bool /*AZoomAvant*/) {}
  // The width a column's content needs (OnCalcColWidth): a width above 0 is taken instead of
  // measuring; AAccept False returns AWidth as it is and changes nothing.
  virtual void DoCalcColWidth(int32_t /*ACol*/, int32_t& /*AWidth*/, bool& /*AAccept*/) {}
  // A short message for the user, shown for ADureeMs (the panel's toast, AGenre its kind: 0 success
  // .. 3 warning), e.g. after a copy; MasquerMessage hides a shown one and answers whether it was.
  virtual void AfficherMessage(uint8_t /*AGenre*/, const std::string& /*AMessage*/, int32_t /*ADureeMs*/) {}
  [[nodiscard]] virtual bool MasquerMessage() { return false; }
  // Where the drawn controls of the fixed bottom cells and fixed right cells draw; False when the
  // host has no such areas.
  virtual bool SurfaceControlesZonesFixes(TypeDrawCtrlKind /*AGenre*/, TSurfaceControles& /*ASurface*/) { return false; }
  // The panel's fixed bottom rows and right columns (null: none); their cells follow the grid's
  // column and row counts.
  [[nodiscard]] virtual TZonesFixesListe* ZonesFixes() { return nullptr; }
  // The width the panel leaves to the grid's cells (its width less what is not cells); False
  // without a panel, where the grid's own width stands.
  [[nodiscard]] virtual bool LargeurDisponibleCellules(int32_t& /*ALargeur*/) { return false; }
  virtual void AjusterCellulesZonesFixes() {}
  // An article changed in place: the fixed rows and columns (totals over every row) are drawn again.
  virtual void ZonesFixesPerimees() {}
  // A drawn control of a fixed area drew itself on its area's image: the images are shown again.
  virtual void RecopierZonesFixes() {}
  // The images of the fixed areas are due to be painted again (their controls wait for it).
  [[nodiscard]] virtual bool ZonesFixesARedessiner() const { return false; }
  // The hourglass of a long pass over the rows (an export): the task starts, makes progress, ends.
  virtual void DebuterTraitement() {}
  virtual void AfficherProgression(double /*AMin*/, double /*AMax*/, double /*APosition*/) {}
  virtual void CacherProgression() {}
  // The panel sizes its title rows itself.
  [[nodiscard]] virtual bool TitresDimensionnesParPanneau() { return false; }
};
