// The selection list and its inner list's events: what the grid's presses, keys, buttons, hints,
// sorts, column moves and sizes, captions, creations, edits and drags do to the choice.
#include "listext/VrListeSelec.h"

#include "list/PersonnalisationListe.h"
#include "list/VrDragControlTremalin.h"
#include "list/VrSkinListe.h"
#include "listext/InfoColonneListeSelec.h"
#include "listext/OutilsListeSelec.h"
#include "platform/thread/Horloge.h"
#include "platform/ui/EtatClavier.h"
#include "platform/ws/Timer.h"

using namespace OutilsListeSelec;

namespace {
// A scroll step keeps the scroll going this long; after a move of the first visible cell, only
// this long.
constexpr uint32_t KDelaiFinDefilementMs = 500;
constexpr uint32_t KDelaiApresDeplacementMs = 50;
}  // namespace

void TListeSelec::ConnecterEvenements() {
  TVrCustomSkinListe& L = *FListeChoix;
  // Presses reach the choice before the inner list acts on them (the check column's cells and
  // the title's general box included); the second press of a double click is the double click.
  L.OnBeforeMouseDown = [this](TVrCustomSkinListe* S, TBoutonSouris B, TShiftState Sh, int X, int Y) {
    // The right button on a data row is the window's, when it listens.
    if (B == TBoutonSouris::mbRight && SurClicDroit) {
      S->Liste().CalculerInfosDessin();
      const TListCoord c = S->Liste().CoordDepuisPoint(X, Y);
      const TypeCoordListeSelec cc = c.X < 0 || c.Y < 0 ? TypeCoordListeSelec{-2, -1} : CelluleContenu(c.X, c.Y);
      if (cc.Rang >= 0 && c.Y >= S->FixedRows()) SurClicDroit(this, cc.Rang, cc.Colonne, {X, Y});
      return;
    }
    if (B != TBoutonSouris::mbLeft) return;
    S->Liste().CalculerInfosDessin();
    TListCoord c = S->Liste().CoordDepuisPoint(X, Y);
    if (c.X < 0 || c.Y < 0) {
      ClicHorsCellules(X, Y);
      return;
    }
    TypeCoordListeSelec cc = CelluleContenu(c.X, c.Y);
    if (cc.Colonne == -2) return;
    const int64_t maintenant = HorlogeCourante().TickCountMs();
    if ((Sh & ssDouble) != 0)
      (void)DoubleClic(cc.Rang, cc.Colonne, static_cast<TShiftState>(Sh & ~ssDouble), maintenant);
    else
      ClicSouris(cc.Rang, cc.Colonne, Sh, maintenant, {X, Y});
    RafraichirListeChoix();
  };
  L.OnKeyDown = [this](TVrCustomSkinListe*, uint16_t& K, TShiftState Sh) { ToucheEnfoncee(K, Sh); };
  L.OnBoutonPoubelleClick = [this](TVrCustomSkinListe*) { ClicPoubelle(); };
  L.OnBoutonCrayonClick = [this](TVrCustomSkinListe*) { ModifierLignes(); };
  L.SurUpdateEtatBoutonsFleches = [this](TVrCustomSkinListe*, bool& ABas, bool& AHaut) { EtatBoutonsFleches(AHaut, ABas); };
  L.OnBoutonFlecheClick = [this](TVrCustomSkinListe*, intptr_t ATag) { (void)DeplacerParFleche(ATag < 1); };
  L.SurParseurListe = [this](TVrCustomSkinListe*, const std::string& T) {
    int32_t r = SurParseur(T);
    return r < 0 ? 0 : r;
  };
  // In cell mode the grid's cells are the selected cells (the rows stay empty then).
  auto lireCellules = [this](TVrCustomSkinListe* S) {
    if (!S->Liste().AOption(goCellSelect)) return;
    std::vector<TypeCoordListeSelec> cellules;
    for (const TListCoord& c : S->Liste().CellsSelection().Cellules()) cellules.push_back(CelluleContenu(c.X, c.Y));
    SelectionnerCellules(cellules);
  };
  auto selection = [this, lireCellules](TVrCustomSkinListe* S) {
    if (FSynchronisation) return;
    lireCellules(S);
    TypeRangs rangs;
    for (uint32_t g : S->GetLignesSelectionnees()) rangs.push_back(static_cast<int32_t>(g) - 1);
    SelectionGrilleChangee(rangs);
  };
  L.SurSelection = selection;
  // A range selected with Shift comes as a block.
  L.SurRequeteSelectionBloc = [this, selection](TVrCustomSkinListe* S) {
    FCellulesSelectionnees.clear();
    selection(S);
  };
  // Hints: the provider's, dropped when the cell's text fits unless the provider forces them.
  L.SurAccederHint = [this](TVrCustomSkinListe* S, int AColonne, int ALigne, const std::string&, int& ALargeurSup) {
    ALargeurSup = 0;
    const TypeCoordListeSelec cc = CelluleContenu(AColonne - 1, ALigne - 1 + S->FixedRows());
    if (!FContenu || cc.Colonne == -2) return std::string();
    bool forcer = false;
    std::string hint = FContenu->GetHintCellule(this, cc.Colonne, cc.Rang, forcer);
    if (hint.empty() || cc.Colonne < 0) return hint;
    // The cell as it is drawn: its display options, merged over other columns and rows.
    TTremalinListe& g = S->Liste();
    const int32_t ligne = ALigne - 1 + S->FixedRows();
    TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(cc.Rang, false);
    if (!FContenu->GetOptionsAffichageCellule(this, cc.Colonne, cc.Rang, o)) return hint;
    const TRect cellule = g.CellRect(AColonne - 1, ligne);
    TRect r = cellule;
    int32_t affichee = cc.Colonne;
    if (auto* colonne = dynamic_cast<TInfoColonneListeSelec*>(g.InfoColonneVisible(AColonne - 1)))
      colonne->Fusionner(cc.Rang, r, affichee, o, false);
    ALargeurSup = std::max(0, r.Width() - cellule.Width());
    if (forcer) return hint;
    // Dropped when the text fits: laid out as HTML for an HTML cell, else wrapped in the cell.
    const std::string texte = TexteCellule(affichee, cc.Rang);
    const int largeur = r.Width() - 4;
    bool tient;
    if (o.FAfficherEnHtml && g.Peintre()) {
      int hauteur = 0;
      tient = g.Peintre()->MesurerHtml(largeur, texte, hauteur) && hauteur <= r.Height();
    } else {
      TCanvas& canvas = g.CanvasGrille();
      TSauvegardeCanvas garde(canvas);
      g.PreparerPoliceMesure(canvas);
      canvas.Font.Style = o.FontStyles;
      TRect mesure{0, 0, largeur, 0};
      (void)canvas.DrawText(texte, mesure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      tient = mesure.Width() <= largeur && mesure.Height() <= r.Height();
    }
    return tient ? std::string() : hint;
  };
  L.SurForcerHint = [this](TVrCustomSkinListe* S, int ALigne, const std::string& ANomCol) {
    if (!FContenu) return false;
    int32_t colonne = ANomCol == KNomColonneCoches ? -1 : -2;
    for (int32_t c : FColonnesDeclarees)
      if (NomColonne(c) == ANomCol) colonne = c;
    if (colonne == -2) return false;
    bool forcer = false;
    (void)FContenu->GetHintCellule(this, colonne, ALigne - 1, forcer);
    (void)S;
    return forcer;
  };
  L.ShowHintTitre = true;
  L.OnHintTitre = [this](TVrCustomSkinListe* S, int ACol, int ARow) {
    const TypeCoordListeSelec cc = CelluleContenu(ACol, ARow);
    (void)S;
    return FContenu && cc.Colonne >= 0 ? FContenu->GetHintTitre(this, cc.Colonne, cc.Rang) : std::string();
  };
  // A list of a window is resized by that window's layout, apart from the frame: it is heard as
  // the frame's own resize is.
  if (FListeChoix != FListeInterne) L.OnPostResize = [this](TVrCustomSkinListe*) { ApresRedimensionnementListe(); };
  // Sorting: never by the check column, nor by a column kept from it; else the provider decides.
  L.SurAutoriserTri = [this](TVrCustomSkinListe*, int AX, int AY, const std::string& ANom, bool& AAccept) {
    AAccept = false;
    if (!FContenu || (ModeCoche() && ANom == KNomColonneCoches)) return;
    int32_t colonne = -1;
    for (int32_t c : FColonnesDeclarees)
      if (NomColonne(c) == ANom) colonne = c;
    if (colonne < 0 || Contient(ColonnesNonTriables, colonne)) return;
    AAccept = FContenu->AutoriserTri(this, colonne, {AX, AY});
  };
  // A sort key changed: the key columns are read back by name (a column kept from sorting puts
  // the key on the first visible column), the provider hears it and the content is reloaded.
  L.SurTrierColonnes = [this](TVrCustomSkinListe* S, TypeTrisChanges ATris) {
    if (!FContenu) return;
    auto colonneDe = [&](const std::string& ANom) {
      for (int32_t c : FColonnesDeclarees)
        if (NomColonne(c) == ANom) return c;
      return -1;
    };
    for (int cle : {1, 2}) {
      if ((ATris & (cle == 1 ? KTri1 : KTri2)) == 0) continue;
      int32_t c = colonneDe(S->GetNomColonneTri(cle));
      if (c >= 0 && Contient(ColonnesNonTriables, c)) c = FColonnesVisibles.empty() ? -1 : FColonnesVisibles[0];
      (cle == 1 ? ColonneTri1 : ColonneTri2) = c;
    }
    FContenu->SurTri(this, ColonneTri1, ColonneTri2);
    SauverDispositionColonnes();
    (void)Recharger(true);
  };
  // Columns moved and sized by hand.
  L.SurAutoriserDeplacementColonne = [this](TVrCustomSkinListe*, int ADe, int AVers) {
    return PeutDeplacerColonne(ADe, AVers);
  };
  L.OnColumnMoved = [this](TVrCustomSkinListe*, int, int) { ColonneDeplacee(); };
  L.SurAutoriserChangerTailleColonne = [this](TVrCustomSkinListe*, int ACol, bool& AAccept) {
    const TypeCoordListeSelec cc = CelluleContenu(ACol, 0);
    AAccept = cc.Colonne >= 0 && PeutDimensionnerColonne(cc.Colonne);
  };
  // Only the user's sizing counts; the handler is off while it runs (it sets a width itself).
  // "Default widths" of the list's column menu: the declared widths come back.
  L.OnActionPersoColonne = [this](TVrCustomSkinListe*, uint8_t AAction) {
    if (AAction != pcParDefaut || !Option(cSelecAvecColonnesManuelles)) return false;
    RetablirLargeursDeclarees();
    return true;
  };
  L.SurTailleColonneChangee = [this](TVrCustomSkinListe* S, int) {
    if (S->Liste().EtatGrille() != egRedimColonne || FRedimensionnementEnCours) return;
    FRedimensionnementEnCours = true;
    ColonneRedimensionnee();
    FRedimensionnementEnCours = false;
  };
  // The captions under the rows: the provider's texts, else in check mode the rows counted as chosen.
  L.SurAfficherInfos = [this](TVrCustomSkinListe* S) {
    if (!FContenu || FAffichageInfos) return;
    FAffichageInfos = true;
    TInfosLibelle& extraction = S->LibelleExtraction();
    if (extraction.Visible() && extraction.Automatique() && FContenu->FonctionLibelleExtraction) {
      extraction.SetAutomatique(false);
      extraction.SetCaption(FContenu->FonctionLibelleExtraction());
    }
    TInfosLibelle& selection = S->LibelleSelection();
    if (selection.Visible() && (selection.Automatique() || FLibelleSelectionPropre)) {
      if (FContenu->FonctionLibelleSelection) {
        selection.SetAutomatique(false);
        selection.SetCaption(FContenu->FonctionLibelleSelection());
      } else if (ModeCoche()) {
        selection.SetAutomatique(false);
        FLibelleSelectionPropre = true;
        selection.SetCaption(GetLibelleSelectionAvecCheck());
      }
    }
    FAffichageInfos = false;
  };
  L.SurRequeteCreation = [this](TVrCustomSkinListe*, const TListCoord&) { return RequeteCreation(); };
  // After the last creation column: another row only when creation goes on and this one was made.
  L.SurTerminerCreation = [this](TVrCustomSkinListe*) { return Option(cSelecItererCreation) && FDerniereCreationFaite; };
  L.SurRequeteModification = [this](TVrCustomSkinListe*, const TListCoord& C) {
    TypeCoordListeSelec cc = CelluleContenu(C.X, C.Y);
    if (cc.Colonne == -1) return true;
    return cc.Colonne >= 0 && EstCelluleEditable(cc.Colonne, cc.Rang);
  };
  L.SurRequeteSuppression = [this](TVrCustomSkinListe*, const TListCoord&) { return RequeteSuppression(); };
  L.SurSuppression = [this](TVrCustomSkinListe*) { SuppressionParGlisser(); };
  // The grid's own drag: rows moved inside the list, or dragged out to be deleted.
  L.SurRequeteDeplacement = [this](TVrCustomSkinListe*, const TListCoord& C) {
    const TypeCoordListeSelec cc = CelluleContenu(C.X, C.Y);
    return Option(cSelecDropAvecInfoFantome) && !Option(cSelecLectureSeule) && cc.Rang >= 0 && cc.Rang < FNombreLignes;
  };
  L.OnDragCreate = [this](TControl*, const TListCoord& AOrigine, TDragControlTremalin* ADrag) {
    const int32_t rang = CelluleContenu(AOrigine.X, AOrigine.Y).Rang;
    ADrag->Title = TitreGlisser(rang);
    return PeutCommencerGlisser(rang, ADrag->DefaultAction() == dlaSuppression);
  };
  // A move drag cancelled (Escape, the mouse lost) gives the host its buttons back.
  L.OnMouseUp = [this](TVrCustomSkinListe* S, TBoutonSouris, TShiftState, int, int) {
    if (FGlisserEnCours && !S->Liste().Glisser().EnCours()) DeposerDansLaListe(-1, -1);
  };
  L.OnDragInfos = [this](TComponent* ASender, TDragControlTremalin* ADrag, TDragStateListe AEtat,
                         const TListCoord& AOrigine, const TListCoord& ADestination) {
    // Only the rows of this list over this list.
    if (!FListeChoix || ADrag->Control() != ASender || ADestination.Y < 0) return;
    const TypeCoordListeSelec origine = CelluleContenu(AOrigine.X, AOrigine.Y),
                              destination = CelluleContenu(ADestination.X, ADestination.Y);
    // A deletion drag keeps the grid's own look.
    if (ADrag->DefaultAction() != dlaSuppression) {
      ADrag->SetLookDragAction(dlaChangerPosition);
      ADrag->SetAcceptDrag(PeutDeposer(origine.Rang, destination.Rang));
      ADrag->OverlayLine = destination.Rang >= origine.Rang ? TDragControlTremalin::dlpBottom : TDragControlTremalin::dlpTop;
    }
    if (FContenu) FContenu->SurInfosGlisser(this, ADrag, AEtat, origine, destination);
  };
  L.OnDropInfos = [this](TComponent*, TDragControlTremalin* ADrag, TDropTargetInfo AInfo, const TListCoord& AOrigine,
                         const TListCoord& ADestination) {
    // Dropped on another control: the move drag is over here.
    if (AInfo == dtiOuterDrop) DeposerDansLaListe(-1, -1);
    if (AInfo != dtiExchangePos) return;
    const TypeCoordListeSelec origine = CelluleContenu(AOrigine.X, AOrigine.Y),
                              destination = CelluleContenu(ADestination.X, ADestination.Y);
    if (ADrag->AcceptDrag()) DeposerDansLaListe(origine.Rang, destination.Rang);
    else DeposerDansLaListe(-1, -1);
    // The provider hears of the drop last, whatever it came to.
    if (FContenu) FContenu->ApresDepot(this, ADrag, AInfo, origine, destination);
  };
  // The pointer over the list and leaving it, for the window's filters: the cell under it (ADehors
  // on no data cell) and the cursor the inner list takes.
  L.OnMouseMove = [this](TVrCustomSkinListe* S, TShiftState, int X, int Y) {
    if (!FiltreSurvolCellule) return;
    S->Liste().CalculerInfosDessin();
    const TListCoord c = S->Liste().CoordDepuisPoint(X, Y);
    const TypeCoordListeSelec cc = c.X < 0 || c.Y < 0 ? TypeCoordListeSelec{-2, -1} : CelluleContenu(c.X, c.Y);
    const bool dehors = c.X < 0 || c.Y < 0 || cc.Rang < 0 || cc.Colonne < 0;
    int curseur = S->Liste().Cursor;
    FiltreSurvolCellule(this, cc.Rang, cc.Colonne, dehors, curseur);
    S->Liste().Cursor = curseur;
  };
  L.OnMouseLeave = [this](TVrCustomSkinListe*) {
    if (FiltreQuitteListe) FiltreQuitteListe(this);
  };
  // Scrolling: the cell controls go at the first step; the scroll ends when the bar is released
  // or when no step came for a while.
  L.SurDebutDefilement = [this](TVrCustomSkinListe*, TControl*) { DebuterDefilement(KDelaiFinDefilementMs); };
  L.OnPreTopLeftChanged = [this](TVrCustomSkinListe*, const TListCoord&, const TListCoord&) {
    DebuterDefilement(KDelaiApresDeplacementMs);
  };
  L.SurFinDefilement = [this](TVrCustomSkinListe*, TControl*) { FinirDefilement(); };
  L.OnRowHeightsChanged = [this](TVrCustomSkinListe*) { NettoyerControles(); };
  // Groups deployed or folded by the inner list (their buttons, the keys, the deploy button):
  // the provider hears it and gives the new row count; the heights and the layout follow, and the
  // current row stays where it was.
  L.SurDeploiement = [this, lireCellules](TVrCustomSkinListe* S, bool ADeployer) {
    const TListCoord courante = S->Liste().CelluleCourante();
    Deploiement(ADeployer);
    // The grid keeps its cells on their articles: the list reads them at their new rows.
    lireCellules(S);
    MettreAJourHauteursLignes();
    MettreAJourAffichage(0);
    if (courante.Y >= S->FixedRows() && courante.Y < S->RowCount() && courante.X < S->ColCount())
      S->Liste().SetCelluleCourante(courante.X, courante.Y);
  };
  L.OnBoutonDeploiementClick = [this](TVrCustomSkinListe* S) {
    if (FContenu) FContenu->SurBoutonDeploiement(this, S->GetBouton(bDeploiement).EstEnfonce());
  };
  // The buttons of a grouping row: the provider finds the row of the article.
  L.OnBoutonCumulClick = [this](TComponent*, uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ARect) {
    if (!FContenu) return;
    int32_t rang = 0;
    (void)FContenu->GetRangDeNumero(ANumero, rang);
    FContenu->SurClicBoutonCumul(this, rang, ABouton, ARect);
    SauverDispositionColonnes();
  };
  L.OnBoutonCumulHint = [this](uint32_t ANumero, TypeBoutonCumul ABouton) {
    if (!FContenu) return std::string();
    int32_t rang = 0;
    (void)FContenu->GetRangDeNumero(ANumero, rang);
    return FContenu->GetHintBoutonCumul(this, rang, ABouton);
  };
  // In cell-selection mode the provider tells how a data cell of a visible column is selected.
  L.OnSelectKind = [this](TVrCustomSkinListe* S, int ACol, int ARow, TypeCellSelectKind& AKind) {
    if (!Option(cSelecSelectionCellule) || !FContenu || ARow < S->FixedRows()) return;
    const TypeCoordListeSelec cc = CelluleContenu(ACol, ARow);
    if (cc.Colonne >= 0) FContenu->GetGenreSelectionCellule(this, cc.Colonne, cc.Rang, AKind);
  };
  // Whether the inner list may fit a visible column to its content.
  L.OnCalcColWidth = [this](TComponent*, int32_t ACol, int32_t&, bool& AAccept) {
    const TypeCoordListeSelec cc = CelluleContenu(ACol, 0);
    if (FContenu && cc.Colonne >= 0) AAccept = FContenu->AjusterLargeurColonne(cc.Colonne);
  };
  // HTML cells: the provider hears of a link before it is followed and of a release on a node.
  L.OnHtmlBeforeBrowse = [this](TVrCustomSkinListe*, int ACol, int ARow, THtmlInLine* ALien, bool& AExecuter) {
    const TypeCoordListeSelec cc = CelluleContenu(ACol, ARow);
    if (FContenu && cc.Colonne >= 0) FContenu->AvantNavigationHtml(this, cc.Colonne, cc.Rang, ALien, AExecuter);
  };
  L.OnHtmlNodeMouseUp = [this](TVrCustomSkinListe*, int ACol, int ARow, TAbstractInfoColonne* AInfoColonne,
                               const std::vector<THtmlBlock*>& ABlocs, const std::vector<THtmlInLine*>& AInlines) {
    const TypeCoordListeSelec cc = CelluleContenu(ACol, ARow);
    if (FContenu && cc.Colonne >= 0) FContenu->SurClicNoeudHtml(this, cc.Colonne, cc.Rang, AInfoColonne, ABlocs, AInlines);
  };
  L.SurRequeteSelection = [this](TVrCustomSkinListe* S, const TListCoord& C) {
    if (Option(cSelecSansColorierSelection)) return true;
    TypeCoordListeSelec cc = CelluleContenu(C.X, C.Y);
    if (cc.Colonne < 0 || !FContenu) return cc.Colonne == -1;
    bool ok = FContenu->EstSelectionnable(this, cc.Rang, cc.Colonne);
    // A range drawn with Shift in a multiple selection keeps the provider's first answer.
    if (ModeCoche() || !Option(cSelecAvecMultiSelection) || (ModificateursEnfonces() & ssShift) == 0)
      FContenu->AjusterSelectionnable(this, cc.Rang, cc.Colonne, ok);
    return ok;
  };
}

void TListeSelec::DeconnecterEvenements() {
  TVrCustomSkinListe& L = *FListeChoix;
  L.OnBeforeMouseDown = nullptr;
  L.OnSelectKind = nullptr;
  L.OnKeyDown = nullptr;
  L.OnBoutonPoubelleClick = nullptr;
  L.OnBoutonCrayonClick = nullptr;
  L.SurUpdateEtatBoutonsFleches = nullptr;
  L.OnBoutonFlecheClick = nullptr;
  L.SurParseurListe = nullptr;
  L.SurSelection = nullptr;
  L.SurAccederHint = nullptr;
  L.SurForcerHint = nullptr;
  L.OnHintTitre = nullptr;
  L.SurAutoriserTri = nullptr;
  L.OnPostResize = nullptr;
  L.SurTrierColonnes = nullptr;
  L.SurAfficherInfos = nullptr;
  L.SurRequeteSelectionBloc = nullptr;
  L.SurRequeteCreation = nullptr;
  L.SurRequeteModification = nullptr;
  L.SurTerminerCreation = nullptr;
  L.SurRequeteSuppression = nullptr;
  L.SurSuppression = nullptr;
  L.SurRequeteSelection = nullptr;
  L.SurAutoriserDeplacementColonne = nullptr;
  L.SurRequeteDeplacement = nullptr;
  L.OnDragCreate = nullptr;
  L.OnDragInfos = nullptr;
  L.OnMouseUp = nullptr;
  L.OnActionPersoColonne = nullptr;
  L.OnDropInfos = nullptr;
  L.OnColumnMoved = nullptr;
  L.SurAutoriserChangerTailleColonne = nullptr;
  L.SurTailleColonneChangee = nullptr;
  L.SurDeploiement = nullptr;
  L.OnBoutonDeploiementClick = nullptr;
  L.OnBoutonCumulClick = nullptr;
  L.OnBoutonCumulHint = nullptr;
  L.OnCalcColWidth = nullptr;
  L.OnHtmlBeforeBrowse = nullptr;
  L.OnHtmlNodeMouseUp = nullptr;
  L.OnMouseMove = nullptr;
  L.OnMouseLeave = nullptr;
  L.SurDebutDefilement = nullptr;
  L.OnPreTopLeftChanged = nullptr;
  L.SurFinDefilement = nullptr;
  L.OnRowHeightsChanged = nullptr;
  FinirDefilement();
}

// ---- Scrolling and the cell controls ----

void TListeSelec::DebuterDefilement(uint32_t AIntervalle) {
  if (!FDefilement) {
    NettoyerControles();
    FDefilement = true;
  }
  if (!FTimerDefilement) {
    FTimerDefilement = std::make_unique<TTimer>();
    FTimerDefilement->OnTimer = [this] { FinirDefilement(); };
  }
  FTimerDefilement->SetInterval(AIntervalle);
  FTimerDefilement->SetEnabled(true);
}

void TListeSelec::FinirDefilement() {
  if (FTimerDefilement) FTimerDefilement->SetEnabled(false);
  if (!FDefilement) return;
  if (FListeChoix) FListeChoix->Liste().Invalidate();
  NettoyerControles();
  FDefilement = false;
}

void TListeSelec::DoPostResize() {
  TVrSkinFrame::DoPostResize();
  ApresRedimensionnementListe();
}

void TListeSelec::ApresRedimensionnementListe() {
  if (FListeChoix && !FControlesParesseux.empty()) {
    FListeChoix->Liste().Invalidate();
    NettoyerControles();
  }
  PlacerComboTri();
  MettreAJourHauteursLignes();
}

void TListeSelec::NettoyerControles() {
  if (!Visible() || FControlesParesseux.empty()) return;
  // Every control goes (an abstract control's own class is never the base one).
  std::vector<TControleParesseuxBase*> controles;
  controles.swap(FControlesParesseux);
  for (TControleParesseuxBase* c : controles) c->Retirer();
  if (FContenu) FContenu->ApresNettoyageControles(this);
}

void TListeSelec::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == KMessageControleParesseux || AMessage.Msg == KMessageRafraichirControleParesseux) {
    auto* controle = reinterpret_cast<TControleParesseuxBase*>(AMessage.LParam);
    if (controle && AMessage.Msg == KMessageControleParesseux) {
      controle->Installer(FListeChoix ? &FListeChoix->Liste() : nullptr, AMessage.WParam, FDefilement);
      FControlesParesseux.push_back(controle);
    } else if (controle) {
      controle->Rafraichir(FDefilement);
    }
    AMessage.Result = 1;
    return;
  }
  TVrSkinFrame::WndProc(AMessage);
}
