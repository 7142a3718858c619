// The list panel as the grid's host: the relays of the grid's notifications and questions to the
// owner's events, the mouse and the keys of the panel's own area.
#include "list/VrSkinListe.h"

#include <algorithm>

#include "list/HintsCelluleListe.h"
#include "list/HintsListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/ui/Application.h"
#include "xi/XiObj.h"
#include "platform/rtl/DrapeauLeve.h"

namespace {

// The numeric keypad's 0, + and - (virtual key codes).
constexpr uint16_t KToucheNumerique0 = 96, KToucheNumeriquePlus = 107, KToucheNumeriqueMoins = 109;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Relays of the grid

void TVrCustomSkinListe::DoTopLeftChanged() {
  // The guard is a local that lives to the closing brace, so the layout, both scroll bars and the
  // owner's handler all run under it.
  const TDrapeauLeve defilement(FDefilementSeul);
  CalculerDisposition();
  FAscenseurV->MettreAJourPosition();
  FAscenseurH->MettreAJourPosition();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TVrCustomSkinListe::DoPreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew) {
  if (OnPreTopLeftChanged) OnPreTopLeftChanged(this, AOld, ANew);
}

void TVrCustomSkinListe::DoChangementNombreLignes() {
  if (SurChangementNombreLignes) SurChangementNombreLignes(this);
}

// Width and acceptance go by reference: without a handler both keep the values the grid came in
// with.
void TVrCustomSkinListe::DoCalcColWidth(int32_t ACol, int32_t& AWidth, bool& AAccept) {
  if (OnCalcColWidth) OnCalcColWidth(this, ACol, AWidth, AAccept);
}

// The sender handed to the event is the clicked control, not the panel, and the grid's column
// index is turned into its visible column's description first.
void TVrCustomSkinListe::DoDrawControlClick(TDrawControl* ACtrl, uint32_t ANumero, int32_t ACol) {
  if (OnDrawControlClick) OnDrawControlClick(ACtrl, ANumero, FListe->InfoColonneVisible(ACol), dckInnerCells);
}

void TVrCustomSkinListe::DoBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ABoundsRect) {
  if (OnBoutonCumulClick) OnBoutonCumulClick(this, ANumero, ABouton, ABoundsRect);
}

void TVrCustomSkinListe::DoSauverPointeurs() {
  if (SurSauverPointeurs) SurSauverPointeurs(this);
}

void TVrCustomSkinListe::DoRestaurerPointeurs() {
  if (SurRestaurerPointeurs) SurRestaurerPointeurs(this);
}

// Without a handler the answer is false, so the grid is told that no first record was reached.
bool TVrCustomSkinListe::DoAccederAuPremier(const TListCoord& ACell) {
  return SurAccederAuPremier ? SurAccederAuPremier(this, ACell) : false;
}

bool TVrCustomSkinListe::DoAvancer(const TListCoord& ACell) { return SurAvancer ? SurAvancer(this, ACell) : false; }

// The result only says whether a handler was there to call. What the handler did with the blocks
// is not reported back.
bool TVrCustomSkinListe::DoHtmlNodeMouseUp(int32_t ACol, int32_t ARow, const std::vector<THtmlBlock*>& ABlocs,
                                           const std::vector<THtmlInLine*>& AInlines) {
  if (!OnHtmlNodeMouseUp) return false;
  OnHtmlNodeMouseUp(this, ACol, ARow, FListe->InfoColonneVisible(ACol), ABlocs, AInlines);
  return true;
}

bool TVrCustomSkinListe::DoHtmlNodeMouseMove(int32_t ACol, int32_t ARow, const std::vector<THtmlBlock*>& ABlocs,
                                             const std::vector<THtmlInLine*>& AInlines) {
  if (!OnHtmlNodeMouseMove) return false;
  OnHtmlNodeMouseMove(this, ACol, ARow, FListe->InfoColonneVisible(ACol), ABlocs, AInlines);
  return true;
}

void TVrCustomSkinListe::DoHtmlBeforeBrowse(int32_t ACol, int32_t ARow, THtmlInLine* AHRef, bool& AExecute) {
  if (OnHtmlBeforeBrowse) OnHtmlBeforeBrowse(this, ACol, ARow, AHRef, AExecute);
}

// The text never stays as it came in by accident: either the handler has it in hand or it is
// emptied. The kind in AType is left alone when there is no handler.
void TVrCustomSkinListe::DoIndexationLigne(int32_t ACol, int32_t ARow, TypeIndexation& AType, std::string& AText) {
  if (OnIndexationLigne)
    OnIndexationLigne(this, ACol, ARow, AType, AText);
  else
    AText.clear();
}

// True means that a handler was asked, and its decision travels in AOffset. The sender here is the
// grid itself, unlike most relays, which pass the panel.
bool TVrCustomSkinListe::DoContinuerEdition(const TListCoord& ACell, uint8_t ATouche, TListCoord& AOffset) {
  if (!SurContinuerEdition) return false;
  SurContinuerEdition(FListe.get(), ACell, ATouche, AOffset);
  return true;
}

void TVrCustomSkinListe::DoRowCountChanged() {
  // The reference widths are dropped before the refresh below, so that nothing there works from
  // widths kept for the former rows.
  if (FTailles) FTailles->OublierLargeursReference();
  MettreAJour();
  if (!FEnMiseAJour) {
    FAscenseurV->Actualiser();
    FAscenseurV->MettreAJourPosition();
  } else {
    // During an update the vertical bar is left alone and the layout bit is noted instead. The bit
    // is or-ed in, so work already put off by other changes stays recorded.
    FMisesAJourDifferees |= mdDisposition;
  }
  MettreAJourLibelles();
  if (OnRowCountChanged) OnRowCountChanged(this);
}

// The layout is recomputed even in the middle of an update; only the refresh of the vertical bar
// is held back. The owner is told last and finds the new layout in place.
void TVrCustomSkinListe::DoRowHeightsChanged() {
  CalculerDisposition();
  if (!FEnMiseAJour) FAscenseurV->Actualiser();
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}

void TVrCustomSkinListe::DoColWidthsChanged() {
  if (!FEnMiseAJour) FAscenseurH->Actualiser();
  CalculerDisposition();
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}

// This relay concerns one column and leaves the layout as it is, whereas DoColWidthsChanged
// recomputes it.
void TVrCustomSkinListe::DoTailleColonneChangee(int32_t ANumero) {
  if (!FEnMiseAJour) FAscenseurH->Actualiser();
  if (SurTailleColonneChangee) SurTailleColonneChangee(this, ANumero);
}

// The layout is redone before the event, so a handler that reads positions sees the columns in
// their new order.
void TVrCustomSkinListe::DoColumnMoved(int32_t AFrom, int32_t ATo) {
  CalculerDisposition();
  if (OnColumnMoved) OnColumnMoved(this, AFrom, ATo);
}

void TVrCustomSkinListe::DoRowMoved(int32_t AFrom, int32_t ATo) {
  if (OnRowMoved) OnRowMoved(this, AFrom, ATo);
}

void TVrCustomSkinListe::DoSelection() {
  FListe->Invalidate();
  MettreAJourLibelles();
  FVisuTableAff->SignalerSelection();
  // Statistics take the place of the owner's event: while they are active SurSelection is not
  // raised, and DoRequeteSelectionBloc stays silent in the same way.
  if (FStatistiques->Actif()) {
    // The selected cells go to the statistics once a selecting gesture is over.
    if (FListe->EtatGrille() != egSelection) FStatistiques->RafraichirSelection();
    TVrSkinPanel::Invalidate();  // the headers mark the selected rows and columns
  } else if (SurSelection) {
    SurSelection(this);
  }
  MettreAJour();
}

void TVrCustomSkinListe::DoRequeteSelectionBloc() {
  if (FStatistiques->Actif()) return;
  if (SurRequeteSelectionBloc) SurRequeteSelectionBloc(this);
}

// The questions to the owner default to yes: a list without a handler lets the grid go on. The
// handler's answer is final when there is one.
bool TVrCustomSkinListe::DoRequeteSelection(const TListCoord& ACell) {
  return SurRequeteSelection ? SurRequeteSelection(this, ACell) : true;
}

// The search test comes first, so during a search the answer is no and the owner's handler is not
// even asked.
bool TVrCustomSkinListe::DoRequeteCreation(const TListCoord& ACell) {
  if (RechercheVisible()) return false;  // no row is created among filtered rows
  return SurRequeteCreation ? SurRequeteCreation(this, ACell) : true;
}

bool TVrCustomSkinListe::DoRequeteModification(const TListCoord& ACell) {
  return SurRequeteModification ? SurRequeteModification(this, ACell) : true;
}

bool TVrCustomSkinListe::DoRequeteSuppression(const TListCoord& ACell) {
  return SurRequeteSuppression ? SurRequeteSuppression(this, ACell) : true;
}

bool TVrCustomSkinListe::DoRequeteDeplacement(const TListCoord& ACell) {
  return SurRequeteDeplacement ? SurRequeteDeplacement(this, ACell) : true;
}

// The default is the reverse of DoRequeteCreation: permission is granted without a handler, but
// the creation itself then reports false, since nobody made a row.
bool TVrCustomSkinListe::DoCreation() { return SurCreation ? SurCreation(this) : false; }

void TVrCustomSkinListe::DoModification() {
  if (SurModification) SurModification(this);
}

// The refresh follows the handler, so that the panel shows the state left once the owner has
// removed the rows.
void TVrCustomSkinListe::DoSuppression() {
  if (SurSuppression) SurSuppression(this);
  MettreAJour();
}

void TVrCustomSkinListe::DoTerminerEdition() {
  if (SurTerminerEdition) SurTerminerEdition(this);
  MettreAJour();
}

bool TVrCustomSkinListe::DoTerminerCreation() {
  // The answer is kept aside because the panel must be refreshed after the handler and before the
  // return, whether the owner accepted the new row or not.
  bool r = SurTerminerCreation ? SurTerminerCreation(this) : true;
  MettreAJour();
  return r;
}

void TVrCustomSkinListe::DoClick() {
  if (OnClick) OnClick(this);
}

void TVrCustomSkinListe::DoDblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TVrCustomSkinListe::DoBeforeMouseDown(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  // The owner's selection kind of the pressed cell is in force before the press selects.
  FListe->CalculerInfosDessin();
  // A negative column or row means that the point is on no cell, and the selection option then
  // stays as it was. OnBeforeMouseDown comes afterwards and sees the option already set.
  if (const TListCoord c = FListe->CoordDepuisPoint(AX, AY); c.X >= 0 && c.Y >= 0) AppliquerTypeSelection(c);
  if (OnBeforeMouseDown) OnBeforeMouseDown(this, AButton, AShift, AX, AY);
}

void TVrCustomSkinListe::DoMouseDown(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, AX, AY);
}

void TVrCustomSkinListe::DoMouseUp(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  if (OnMouseUp) OnMouseUp(this, AButton, AShift, AX, AY);
}

void TVrCustomSkinListe::DoMouseMove(TShiftState AShift, int32_t AX, int32_t AY) {
  // The pointer is over the cells: no fixed cell is hovered any more.
  if (FZonesFixes->Survoler({-1, -1})) {
    // This runs only when Survoler reports true, so ordinary moves from cell to cell do not
    // repaint the whole panel.
    Cursor = FListe->NormalCursor;
    TVrSkinPanel::Invalidate();
  }
  FSurvol->SurvolerPoint(AShift, AX, AY);
  if (OnMouseMove) OnMouseMove(this, AShift, AX, AY);
}

void TVrCustomSkinListe::DoMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

// The owner is told last, once the hover has been refreshed and then cleared.
void TVrCustomSkinListe::DoMouseLeave() {
  FSurvol->RafraichirSurvol();
  FSurvol->EffacerSurvol();
  if (OnMouseLeave) OnMouseLeave(this);
}

void TVrCustomSkinListe::DoKeyDown(uint16_t& AKey, TShiftState AShift) {
  // The owner goes first and holds the key by reference: a handler that sets it to 0 also turns
  // off the Ctrl framing and the Escape handling below.
  if (OnKeyDown) OnKeyDown(this, AKey, AShift);
  // Ctrl frames the data cell under the pointer.
  if (AKey == VK_CONTROL && Application().ControleSouris() == FListe.get())
    if (TSystemeFenetres* s = TSystemeFenetres::Courant())
      (void)FSurvol->EncadrerCelluleSouris(FListe->ScreenToClient(s->PositionSouris()));
  // Escape in the grid closes the smart search, keeping what it found.
  if (AKey == VK_ESCAPE && RechercheVisible()) {
    // The zero goes back to the caller through the reference, so the Escape that closes the search
    // does not act a second time in the grid.
    AKey = 0;
    FermerRecherche(true);
  }
}

// False leaves ATexte untouched, which lets the caller tell "no handler" from a handler that
// returned an empty text.
bool TVrCustomSkinListe::DoBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton, std::string& ATexte) {
  if (!OnBoutonCumulHint) return false;
  ATexte = OnBoutonCumulHint(ANumero, ABouton);
  return true;
}

void TVrCustomSkinListe::HintCelluleAuPoint(THintInfo& AInfo) {
  FListe->CalculerInfosDessin();
  const TListCoord c = FListe->CoordDepuisPoint(AInfo.CursorPos.X, AInfo.CursorPos.Y);
  // The source carries the owner's handlers as callbacks. Each is filled in only when the owner
  // has set the matching event, so an empty one means that there is nobody to ask. The callbacks
  // capture the panel and serve only during this call.
  TSourceHintCellule source;
  source.ShowHintTitre = ShowHintTitre;
  if (OnHintTitre) source.HintTitre = [this](int32_t ACol, int32_t ARow) { return OnHintTitre(this, ACol, ARow); };
  if (SurAccederHint)
    source.AccederHint = [this](int32_t ACol, int32_t ARang, const std::string& ANom, int& AExtra) {
      return SurAccederHint(this, ACol, ARang, ANom, AExtra);
    };
  if (SurForcerHint)
    source.ForcerHint = [this](int32_t ARang, const std::string& ANom) { return SurForcerHint(this, ARang, ANom); };
  // Only the hint is used here; the cell text is an output that is dropped. HintStr is written in
  // both cases, so a cell without a hint clears the former one.
  std::string texte, hint;
  *AInfo.HintStr = HintCellule(*FListe, c, source, texte, hint) ? hint : std::string();
}

// Returns the rank of the column among the sort keys, counted from 1, or 0 when it is not sorted,
// in which case ASens is not written. With two keys and the name held by the second, k = 2 reads
// entry 1 and returns 2. Null cursors and those without a column are skipped but still count in
// the rank.
int TVrCustomSkinListe::CleTriColonne(const std::string& ANomColonne, int& ASens) {
  for (int k = 1; k <= FNombreTris; ++k) {
    const auto& c = FCurseursTri[static_cast<size_t>(k - 1)];
    if (c && c->NumeroColonne() > 0 && c->GetNomColonne() == ANomColonne) {
      ASens = c->SensTri();
      return k;
    }
  }
  return 0;
}

bool TVrCustomSkinListe::AutoriserTriSurvol(int AX, int AY, const std::string& ANomColonne) {
  // Sorting is allowed unless a handler lowers the flag.
  bool accepte = true;
  if (SurAutoriserTri) SurAutoriserTri(this, AX, AY, ANomColonne, accepte);
  return accepte;
}

void TVrCustomSkinListe::ToucheRaccourci(uint16_t& AKey, TShiftState AShift) {
  if (!(AShift & ssCtrl)) return;
  const uint16_t k = (AKey >= 'a' && AKey <= 'z') ? static_cast<uint16_t>(AKey - 'a' + 'A') : AKey;
  if (k == 'A' && ModeStatistiques()) {
    AKey = 0;
    SelectionnerTout();
    return;
  }
  // Ctrl+C passes true and Ctrl+Shift+C passes false. The key is not consumed, and this comes
  // before the editing test, so it is reached during cell editing too.
  if (k == 'C') CopierSelection(!(AShift & ssShift));
  // While a cell is being edited, the search and zoom keys are left intact for the editor.
  if (FListe->EnEditionCellule()) return;
  if (k == 'F') {
    // The key is consumed even when the search does not open.
    AKey = 0;
    // Only a list that offers the search opens it, and a shown search stays as the user left it.
    if (GetAvecBouton(bRecherche) && FAscenseurV->BoutonInterne(bRecherche).Enabled() && !RechercheVisible())
      AfficherRecherche();
    return;
  }
  // The raw key is tested here, not k: the keypad codes 107 and 109 fall between 'a' and 'z', so
  // the folding above turns them into 75 and 77 and the cases would not match.
  switch (AKey) {
    case '0':
    case KToucheNumerique0: FListe->RemettreZoom(true); break;
    case KToucheNumeriquePlus: FListe->ZoomerDe(+1); break;
    case KToucheNumeriqueMoins: FListe->ZoomerDe(-1); break;
    default: break;
  }
}

// The default is read from the grid's present option, which AppliquerTypeSelection itself changes.
// A handler that leaves the kind untouched for some cell therefore gets the kind applied last, not
// a fixed one.
TypeCellSelectKind TVrCustomSkinListe::DoSelectKind(int32_t ACol, int32_t ARow) {
  TypeCellSelectKind k = FListe->AOption(goCellSelect) ? ctkCell : ctkRow;
  if (OnSelectKind) OnSelectKind(this, ACol, ARow, k);
  return k;
}

// The options are set only when the wanted kind differs from the current one, so repeated presses
// on cells of the same kind leave the grid's options alone.
void TVrCustomSkinListe::AppliquerTypeSelection(const TListCoord& ACell) {
  const TypeCellSelectKind k = DoSelectKind(ACell.X, ACell.Y);
  if (k == ctkCell && !FListe->AOption(goCellSelect)) FListe->SetOptions(Avec(FListe->Options(), goCellSelect));
  if (k == ctkRow && FListe->AOption(goCellSelect)) FListe->SetOptions(Sans(FListe->Options(), goCellSelect));
}

// False means that no parser is set, and ARang then keeps its value.
bool TVrCustomSkinListe::SurParseur(const std::string& ATexte, int32_t& ARang) {
  if (!SurParseurListe) return false;
  ARang = SurParseurListe(this, ATexte);
  return true;
}




bool TVrCustomSkinListe::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  // The wheel over the bars scrolls the grid; the grid hands back what it does not take, once.
  if (FMoletteEnCours) return false;
  // The flag must come down again before any return, or later wheel turns would be refused by the
  // test above.
  FMoletteEnCours = true;
  // The point is moved into the grid's coordinates: with the grid at 20, 50, a panel point of 130,
  // 80 becomes 110, 30.
  const TPoint p{AMousePos.X - FListe->Left(), AMousePos.Y - FListe->Top()};
  // The message wants the delta in the high word and the keys in the low one. A delta of -120
  // becomes 0xFF88 through the 16-bit cast, giving 0xFF880000; without the cast its sign would
  // spread over the bits above.
  const bool r = FListe->Perform(WM_MOUSEWHEEL, (static_cast<intptr_t>(static_cast<uint16_t>(ADelta)) << 16) | (AShift & 0xFFFF),
                                 LParamDePoint(p.X, p.Y)) != 0;
  FMoletteEnCours = false;
  return r;
}

bool TVrCustomSkinListe::DoAutoriserDeplacementColonne(int32_t AFrom, int32_t ATo) {
  if (!FListe->AOption(goColMoving)) return false;
  // With a check box column, column 0 is pinned: moving 3 to 0 or 0 to 3 is refused without asking
  // the owner, while 3 to 1 goes on to the handler.
  if (FListe->ColonneCoches() && (AFrom <= 0 || ATo <= 0)) return false;
  return SurAutoriserDeplacementColonne ? SurAutoriserDeplacementColonne(this, AFrom, ATo) : true;
}

// The caller's initial AAccept stands when no handler is set.
void TVrCustomSkinListe::DoAutoriserChangerTailleColonne(int32_t ACol, bool& AAccept) {
  if (SurAutoriserChangerTailleColonne) SurAutoriserChangerTailleColonne(this, ACol, AAccept);
}

// The owner expands or collapses first, then the panel is refreshed from the result.
void TVrCustomSkinListe::DoDeploiement(bool ADeployer) {
  if (SurDeploiement) SurDeploiement(this, ADeployer);
  MettreAJour();
}
