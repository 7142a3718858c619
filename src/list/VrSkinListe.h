#pragma once
// TVrCustomSkinListe / TVrSkinListe: the list control screens place on their windows. A skinned
// panel that owns and arranges the pieces of one list: the grid model (TTremalinListe), a vertical
// scroll bar with the list's button bar at the right and a horizontal one with the row and
// selection captions under the cells (AscenseursListe), the two sort cursors and the sort menu,
// and the grouping levels. It stores no cell data: the grid asks the row provider and the column
// descriptors at every paint.
//
// The panel is the grid's host (THoteTremalinListe): it relays the grid's notifications and
// requests to its owner's events, and an unassigned question gets its fixed answer. BeginUpdate /
// EndUpdate defer the arrangement and the bars' refresh: BeginUpdate answers True only when it
// entered the update mode (calls do not nest) and only that caller calls EndUpdate.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/MenuContextuel.h"
#include "forms/VrHTMLViewerMenu.h"
#include "forms/VrPopupMenu.h"
#include "forms/VrSkinPanel.h"
#include "graphics/TypeJeuCouleur.h"
#include "list/AscenseursListe.h"
#include "list/CurseurTri.h"
#include "list/HoteTremalinListe.h"
#include "list/I_GestionExportCSVMultiListes.h"
#include "list/InfosLibelle.h"
#include "list/InspectionListe.h"
#include "list/ModeStatistiquesListe.h"
#include "list/RechercheListe.h"
#include "list/SurvolListe.h"
#include "list/TaillesListe.h"
#include "list/TremalinListe.h"
#include "list/ZonesFixesListe.h"
#include "list/VisuTableAffListe.h"

enum TypeMiseAJourDifferee : uint8_t { mdDisposition = 1, mdAscenseurs = 2 };
// The sort keys that changed: bit 1 key 1, bit 2 key 2.
using TypeTrisChanges = uint8_t;
inline constexpr TypeTrisChanges KTri1 = 2, KTri2 = 4;
enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// The export and import buttons stay hidden while this is set, whatever the list asks.
extern bool ExportsListesInterdits;

class TVrCustomSkinListe : public TVrSkinPanel,
                           public THoteTremalinListe,
                           public IHoteAscenseurs,
                           public IHoteCurseursTri,
                           public IHoteSurvol {
 public:
  using TNotify = std::function<void(TVrCustomSkinListe* Sender)>;
  using TRequete = std::function<bool(TVrCustomSkinListe* Sender, const TListCoord& Cellule)>;

  explicit TVrCustomSkinListe(TComponent* AOwner);
  ~TVrCustomSkinListe() override;

  // ---- Pieces ----
  TTremalinListe& Liste() { return *FListe; }
  TVrAscenseurVListe& AscenseurV() { return *FAscenseurV; }
  TVrAscenseurHListe& AscenseurH() { return *FAscenseurH; }
  TInfosLibelle& LibelleExtraction() { return *FLibelleExtraction; }
  TInfosLibelle& LibelleSelection() { return *FLibelleSelection; }

  // ---- Update cycle ----
  [[nodiscard]] virtual bool BeginUpdate();
  virtual void EndUpdate();
  [[nodiscard]] bool EnMiseAJour() override { return FEnMiseAJour; }
  void CalculerDisposition() override;
  void MettreAJour() override;
  void MettreAJourLibelles() override;
  [[nodiscard]] bool ARecalculer() const { return FARecalculer; }

  // ---- Forwarding to the grid ----
  [[nodiscard]] IPtr<xi::IInterfaceurListe> GetInterfaceurListe() const;
  void SetInterfaceurListe(const IPtr<xi::IInterfaceurListe>& AInterfaceur);
  int ColCount() override { return FListe->ColCount(); }
  void SetColCount(int AValue);
  int RowCount() override { return FListe->RowCount(); }
  void SetRowCount(int AValue) { FListe->SetRowCount(AValue); }
  int FixedCols() override { return FListe->FixedCols(); }
  void SetFixedCols(int AValue);
  int FixedRows() override { return FListe->FixedRows(); }
  void SetFixedRows(int AValue);
  int LeftCol() override { return FListe->LeftCol(); }
  int TopRow() override { return FListe->TopRow(); }
  void SetTopRow(int AValue);
  [[nodiscard]] TListOptions GetOptions() const { return FListe->Options(); }
  void SetOptions(TListOptions AValue) { FListe->SetOptions(AValue); }
  [[nodiscard]] TOruOptions GetOruOptions() const { return FListe->OruOptions(); }
  void SetOruOptions(TOruOptions AValue) { FListe->SetOruOptions(AValue); }
  int32_t AjouterInfoColonne(TAbstractInfoColonne* AInfoCol);
  void ViderInfoColonnes() { FListe->ViderInfoColonnes(); }
  int NombreColonnes() override { return FListe->Colonnes().NombreColonnes(); }
  int NumeroColonneAffichee(int APosition) override { return FListe->Colonnes().NumeroColonneAffichee(APosition); }
  int PositionColonneAffichee(int ANumero) override;
  int PositionColonneOrdonnee(int ANumero) override;
  int NumeroColonneOrdonnee(int APosition) override { return FListe->Colonnes().NumeroColonneOrdonnee(APosition); }
  std::string NomColonne(int ANumero) override { return FListe->Colonnes().NomColonne(ANumero); }
  int NumeroColonne(const std::string& ANom) override { return FListe->Colonnes().NumeroColonne(ANom); }
  [[nodiscard]] TypeEnsemble<uint32_t> GetLignesSelectionnees() const { return FListe->LignesSelectionnees(); }
  [[nodiscard]] int GetNombreSelectionnees() const { return FListe->NombreLignesSelectionnees(); }
  [[nodiscard]] uint32_t GetLigneSelectionnee(int ARang) const { return FListe->LigneSelectionnee(ARang); }
  void AjouterLigneSelection(uint32_t ARang) { (void)FListe->AjouterLigneSelection(ARang); }
  void RetirerLigneSelection(uint32_t ARang) { (void)FListe->RetirerLigneSelection(ARang); }
  void SelectionnerTout() { FListe->ToutSelectionner(); }
  void RendreSelectionVisible() { FListe->RendreLigneSelectionVisible(); }
  [[nodiscard]] std::string NomColonneAffichee(int APosition) {
    return FListe->Colonnes().NomColonneAffichee(APosition);
  }
  [[nodiscard]] bool EstColonneVisibleParNom(const std::string& ANom) const {
    return FListe->Colonnes().ColonneVisible(ANom);
  }
  // Shows or hides a named column; hiding one re-places the sort cursors.
  void SetColonneVisible(const std::string& ANom, bool AVisible);
  void DeplacerColonne(const std::string& ANom, int APosition) { FListe->DeplacerColonne(ANom, APosition); }
  void SetLargeurColonne(const std::string& ANom, int ALargeur) { FListe->DefinirLargeurColonne(ANom, ALargeur); }
  void AppliquerColonnesVisibles() { FListe->MettreAJourColonnes(); }
  [[nodiscard]] bool GetColonneCoches() const { return FListe->ColonneCoches(); }
  // Column 0 becomes the check-box column of a selection list (at least one fixed column).
  void SetColonneCoches(bool AValue);
  [[nodiscard]] int GetEtatListe() const { return FEtatListe; }
  void SetEtatListe(int AValue) { FEtatListe = AValue; }
  void DefinirNombreLignes(int ANombre, int AMode, int ALigne);
  void ChangerNombreLignes(int ANombre, bool AReconstruire);
  void ViderSelection();

  // The row heights from the base height (22 with AAjusterPolice, else 18) and the title heights,
  // at the panel's resolution; the grid measures its characters again.
  void MesurerLargeurCaractere(bool AAjusterPolice);
  // The grid's palette from a colour set (and the theme now in force).
  void AppliquerCouleurs(const TJeuxCouleurs& AJeu);

  // The owner sizes the title rows itself: the grid does not compute their heights.
  bool HauteursTitresManuelles = false;
  bool TitresDimensionnesParPanneau() override { return HauteursTitresManuelles; }
  // The list's own popup menu, made on first use and set as the panel's PopupMenu.
  TVrPopupMenu* GetPopupMenuListe();
  // The context-menu model that fills the list's own popup menu each time it opens, made on first
  // use: the windows add their commands to it rather than to the menu.
  TMenuContextuel* GetMenuContextuel();

  // ---- Debug information and commands for the diagnostics (InspectionListe) ----
  // The panel's description merged with the grid's, then the title heights, the fixed zones, the
  // sort keys and, with dgInfosMenu, the popup menu.
  TypeDicoDebug InfosDebug(TypeDebugGeneriques AGenres) override;
  // The list's debug commands, run by their caption.
  TDbgCommandList CommandesDebug() override;

  // ---- Fixed bottom rows and right columns ----
  TZonesFixesListe* ZonesFixes() override { return FZonesFixes.get(); }
  bool LargeurDisponibleCellules(int32_t& ALargeur) override {
    ALargeur = Width() - FTailles->LargeurHorsCellules();
    return true;
  }
  void AjusterCellulesZonesFixes() override;
  bool SurfaceControlesZonesFixes(TypeDrawCtrlKind AGenre, TSurfaceControles& ASurface) override;
  // The drawn control of a fixed area under the pointer (null when none or freed).
  [[nodiscard]] TDrawControl* ControleZoneFixeSurvole() const;
  // An article changed in place: the fixed rows and columns (totals) are drawn again.
  void ZonesFixesPerimees() override {
    FARecalculer = true;
    TVrSkinPanel::Invalidate();
  }
  // While the images are painted again their controls draw on them anyway.
  void RecopierZonesFixes() override {
    if (!FARecalculer) TVrSkinPanel::Invalidate();
  }
  [[nodiscard]] bool ZonesFixesARedessiner() const override { return FARecalculer; }
  void SetNombreFixedBottomRows(int N);
  [[nodiscard]] int NombreFixedBottomRows() const { return FZonesFixes->NombreLignesBas(); }
  void SetColonnesTitreBas(int N) { FZonesFixes->SetColonnesTitreBas(N); }
  [[nodiscard]] int HauteurLignesFixesBas() const { return FZonesFixes->HauteurLignesFixesBas(); }
  [[nodiscard]] int LargeurColonnesFixesDroite() const { return FZonesFixes->LargeurColonnesFixesDroite(); }

  // ---- Smart search ----
  TRechercheListe& Recherche() { return *FRecherche; }
  bool RechercheVisible() override { return FRecherche && FRecherche->RechercheVisible(); }
  std::string TexteRechercheIntelligente() override { return FRecherche->Texte(); }
  void AfficherRecherche() { FRecherche->AfficherRecherche(); }
  void FermerRecherche(bool AAppliquer) override { FRecherche->FermerRecherche(AAppliquer); }
  void RelancerRecherche() { FRecherche->RelancerRecherche(); }
  bool LigneMasqueeRecherche(int32_t ARow) override { return RechercheVisible() && FRecherche->LigneMasquee(ARow); }
  uint64_t EtatMasquesRecherche() override { return RechercheVisible() ? 2 * FRecherche->GenerationMasques() + 1 : 0; }

  // ---- Sizes, column widths, free zone and hourglass ----
  TTaillesListe& Tailles() { return *FTailles; }
  void AjusterLargeursColonnes() { FTailles->AjusterLargeursColonnes(); }
  // The next spreading measures the columns' content again.
  void OublierLargeursReference() { FTailles->OublierLargeursReference(); }
  TInfosZoneLibre& GetZoneLibre() { return FTailles->ZoneLibre(); }
  [[nodiscard]] int HauteurZoneLibre() const { return FHauteurZoneLibre; }
  void DebuterTraitement() override { FTailles->DebuterTraitement(); }
  void AfficherProgression(double AMin, double AMax, double APosition) override {
    FTailles->AfficherProgression(AMin, AMax, APosition);
  }
  void CacherProgression() override { FTailles->CacherProgression(); }

  // ---- Bars and buttons ----
  [[nodiscard]] int GetLargeurAscenseurV() const { return FLargeurAscenseurV; }
  [[nodiscard]] int GetHauteurAscenseurH() const { return FHauteurAscenseurH; }
  [[nodiscard]] bool AscenseurVVisible() const { return FAscenseurV->Visible(); }
  [[nodiscard]] TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle AStyle);
  TVrSkinListeBoutonImage& GetBouton(TypeBoutonInterne AKind) { return FAscenseurV->BoutonInterne(AKind); }
  [[nodiscard]] bool GetAvecBouton(TypeBoutonInterne AKind) const;
  void SetAvecBouton(TypeBoutonInterne AKind, bool AValue);
  TVrSkinListeBoutonImage* AjouterBoutonAscenseur(bool AVertical, int APosition);

  // ---- Sort keys and grouping levels ----
  int NombreTris() override { return FNombreTris; }
  void SetNombreTris(int N);
  TCurseurTri& GetCurseurTri(int AKey);
  std::string GetNomColonneTri(int32_t AKey) override;
  void SetNomColonneTri(int AKey, const std::string& ANom);
  void RafraichirCurseursTri() override;
  void ConstruireMenuTri();
  TVrPopupMenu* MenuTri() const { return FMenuTri; }
  void SurClicMenuTri(TMenuItem* AItem);
  void AppliquerTri(TCurseurTri& ACurseur, int AColonne, int ASens) override;
  // A click on the title of a column.
  void TrierSurClicTitre(const std::string& ANomColonne, int AX, int AY);
  int NombreNiveaux() override { return FListe->NombreNiveaux; }
  void SetNombreNiveaux(int N);
  [[nodiscard]] int NiveauCourant() const { return FNiveauCourant; }
  void SetNiveauCourant(int N);
  [[nodiscard]] bool GetAvecBoutonSansCumul() const;
  void SetAvecBoutonSansCumul(bool AValue);

  // ---- Events of the owner ----
  TNotify SurSelection, SurAfficherInfos, SurModification, SurSuppression, SurRequeteSelectionBloc;
  TNotify OnRowCountChanged, OnTopLeftChanged, OnColWidthsChanged, OnRowHeightsChanged;
  // Once after a burst of size changes of the list (its own, or its parent's layout), once the
  // messages pending are handled (at once when the list shows meanwhile).
  TNotify OnPostResize;
  TNotify OnBoutonCleClick, OnBoutonCrayonClick, OnBoutonPoubelleClick, OnBoutonPlusClick, OnBoutonCSVClick,
      OnBoutonImportClick, OnBoutonDeploiementClick, OnBoutonStatClick, OnBoutonNiveauClick, OnBoutonFamillesClick;
  std::function<void(TVrCustomSkinListe* Sender, intptr_t ATag)> OnBoutonFlecheClick;
  // The column chooser's moments (PersonnalisationListe.h: before and after the window, and the
  // default widths, where True means the owner did it).
  std::function<bool(TVrCustomSkinListe* Sender, uint8_t AAction)> OnActionPersoColonne;
  std::function<void(TVrCustomSkinListe* Sender, bool& ABasEnabled, bool& AHautEnabled)> SurUpdateEtatBoutonsFleches;
  std::function<void(TVrCustomSkinListe* Sender, TypeTrisChanges ATris)> SurTrierColonnes;
  std::function<void(TVrCustomSkinListe* Sender, int AX, int AY, const std::string& AColName, bool& AAccept)>
      SurAutoriserTri;
  std::function<void(TVrCustomSkinListe* Sender, bool ADeployer)> SurDeploiement;
  std::function<bool(TVrCustomSkinListe* Sender)> SurCreation;
  std::function<bool(TVrCustomSkinListe* Sender)> SurTerminerCreation;
  TNotify SurTerminerEdition;
  TRequete SurRequeteCreation, SurRequeteModification, SurRequeteSuppression, SurRequeteDeplacement,
      SurRequeteSelection;
  std::function<void(TVrCustomSkinListe* Sender, int AFrom, int ATo)> OnColumnMoved, OnRowMoved;
  std::function<bool(TVrCustomSkinListe* Sender, int AFrom, int ATo)> SurAutoriserDeplacementColonne;
  std::function<void(TVrCustomSkinListe* Sender, int ACol, bool& AAccept)> SurAutoriserChangerTailleColonne;
  std::function<void(TVrCustomSkinListe* Sender, int ANumero)> SurTailleColonneChangee;
  std::function<void(TVrCustomSkinListe* Sender, uint16_t& Key, TShiftState Shift)> OnKeyDown;
  std::function<void(TVrCustomSkinListe* Sender, TBoutonSouris, TShiftState, int X, int Y)> OnMouseDown, OnMouseUp,
      OnBeforeMouseDown;
  std::function<void(TVrCustomSkinListe* Sender, TShiftState, int X, int Y)> OnMouseMove;
  TNotify OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
  std::function<void(TVrCustomSkinListe* Sender, int ACol, int ARow, TypeCellSelectKind& AKind)> OnSelectKind;
  std::function<void(TVrCustomSkinListe* Sender, int ACol, int ARow, TypeCellSelectKind AKind,
                     TypeSelectRectDrawing ADessin, TRect& ARect)>
      OnSelectCustomRect;
  void DoSelectCustomRect(int32_t ACol, int32_t ARow, TypeCellSelectKind AKind, TypeSelectRectDrawing ADessin,
                          TRect& ARect) override {
    if (OnSelectCustomRect) OnSelectCustomRect(this, ACol, ARow, AKind, ADessin, ARect);
  }
  // The rectangle in which a cell is about to be edited (grid client coordinates): the owner may
  // move or resize it.
  std::function<void(TVrCustomSkinListe* Sender, int ACol, int ARow, TRect& ACustomRect)> OnEditCustomRect;
  void DoEditCustomRect(int32_t ACol, int32_t ARow, TRect& ARect) override {
    if (OnEditCustomRect) OnEditCustomRect(this, ACol, ARow, ARect);
  }
  // A cell has just been painted (grid client coordinates, on the grid's painting canvas): the
  // owner may draw over it.
  std::function<void(TVrCustomSkinListe* Sender, int ACol, int ARow, TRect& ARect, TListOruDrawState AState)> OnDrawCell;
  void DoDrawCell(int32_t ACol, int32_t ARow, const TRect& ARect, TListOruDrawState AState) override {
    if (!OnDrawCell) return;
    TRect r = ARect;
    OnDrawCell(this, ACol, ARow, r, AState);
  }
  // The width a column's content needs, asked before the list measures it (Sender: the panel).
  TOnCalcColWidth OnCalcColWidth;
  // The first visible cell is about to change from AOld to ANew.
  std::function<void(TVrCustomSkinListe* Sender, const TListCoord& AOld, const TListCoord& ANew)> OnPreTopLeftChanged;
  // A drawn control of a cell or of a fixed area was clicked: the row's article (0 when none), the
  // column's descriptor and the area.
  std::function<void(TDrawControl* ACtrl, uint32_t ANumero, TAbstractInfoColonne* AInfoCol, TypeDrawCtrlKind AZone)>
      OnDrawControlClick;
  // A button of a grouping row was clicked (Sender: the panel).
  TProcBoutonClick OnBoutonCumulClick;
  // The owner's row cursor during a pass over the rows (a paint, an export): saved, put on the first
  // row, moved to the next, restored. The first two answer False when not set.
  TRequete SurAccederAuPremier, SurAvancer;
  TNotify SurSauverPointeurs, SurRestaurerPointeurs;
  // Where editing goes on after a validation key (ATouche: a TypeToucheDeValidation); when not set
  // the grid's own rule decides.
  std::function<void(TTremalinListe* Sender, const TListCoord& ACellule, uint8_t ATouche, TListCoord& AOffsetSuivant)>
      SurContinuerEdition;
  // The parts of an HTML cell under the pointer when a button is released or the pointer moves.
  using THtmlNoeudsEvent =
      std::function<void(TVrCustomSkinListe* Sender, int ACol, int ARow, TAbstractInfoColonne* AInfoCol,
                         const std::vector<THtmlBlock*>& AHtmlBlocks, const std::vector<THtmlInLine*>& AHtmlInlines)>;
  THtmlNoeudsEvent OnHtmlNodeMouseUp, OnHtmlNodeMouseMove;
  // A link of an HTML cell is about to be followed: AExecute False keeps it from opening.
  std::function<void(TVrCustomSkinListe* Sender, int ACol, int ARow, THtmlInLine* AHRef, bool& AExecute)>
      OnHtmlBeforeBrowse;
  // The text export asks the owner, cell by cell of the data rows (ARow from 0), for a text to add
  // before the cell or to put in place of the cell or of the rest of the row.
  std::function<void(TVrCustomSkinListe* Sender, int ACol, int ARow, TypeIndexation& AType, std::string& AText)>
      OnIndexationLigne;
  // The row count is changing (before the panel brings its bars and captions up to date).
  TNotify SurChangementNombreLignes;
  // Text typed into the list: the rank of the row to go to (0: none).
  std::function<int(TVrCustomSkinListe* Sender, const std::string& AChaine)> SurParseurListe;
  std::function<void(TVrCustomSkinListe* Sender, TControl* ABarre)> SurDebutDefilement, SurFinDefilement;
  // The smart search has just opened (AOuverte True) or closed (False), whatever opened or closed
  // it: Ctrl+F, the search button, Escape, validating, leaving the emptied edit, the rows changing
  // under it. An owner that must not act on a filtered list (moving the rows it shows, checking
  // them all) follows it to enable or disable its commands.
  std::function<void(TVrCustomSkinListe* Sender, bool AOuverte)> SurRechercheOuverteFermee;

  // ---- The grid's host ----
  void DoTopLeftChanged() override;
  void DoPreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew) override;
  void DoChangementNombreLignes() override;
  void DoCalcColWidth(int32_t ACol, int32_t& AWidth, bool& AAccept) override;
  void DoDrawControlClick(TDrawControl* ACtrl, uint32_t ANumero, int32_t ACol) override;
  void DoBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ABoundsRect) override;
  void DoSauverPointeurs() override;
  void DoRestaurerPointeurs() override;
  bool DoAccederAuPremier(const TListCoord& ACell) override;
  bool DoAvancer(const TListCoord& ACell) override;
  bool DoContinuerEdition(const TListCoord& ACell, uint8_t ATouche, TListCoord& AOffset) override;
  bool DoHtmlNodeMouseUp(int32_t ACol, int32_t ARow, const std::vector<THtmlBlock*>& ABlocs,
                         const std::vector<THtmlInLine*>& AInlines) override;
  bool DoHtmlNodeMouseMove(int32_t ACol, int32_t ARow, const std::vector<THtmlBlock*>& ABlocs,
                           const std::vector<THtmlInLine*>& AInlines) override;
  void DoHtmlBeforeBrowse(int32_t ACol, int32_t ARow, THtmlInLine* AHRef, bool& AExecute) override;
  void DoIndexationLigne(int32_t ACol, int32_t ARow, TypeIndexation& AType, std::string& AText) override;
  void DoRowCountChanged() override;
  void DoRowHeightsChanged() override;
  void DoColWidthsChanged() override;
  void DoTailleColonneChangee(int32_t ANumero) override;
  void DoColumnMoved(int32_t AFrom, int32_t ATo) override;
  void DoRowMoved(int32_t AFrom, int32_t ATo) override;
  void DoSelection() override;
  void DoRequeteSelectionBloc() override;
  bool DoRequeteSelection(const TListCoord& ACell) override;
  bool DoRequeteCreation(const TListCoord& ACell) override;
  bool DoRequeteModification(const TListCoord& ACell) override;
  bool DoRequeteSuppression(const TListCoord& ACell) override;
  bool DoRequeteDeplacement(const TListCoord& ACell) override;
  bool DoCreation() override;
  void DoModification() override;
  void DoSuppression() override;
  void DoTerminerEdition() override;
  bool DoTerminerCreation() override;
  void DoClick() override;
  void DoDblClick() override;
  void DoBeforeMouseDown(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void DoMouseDown(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void DoMouseUp(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void DoMouseMove(TShiftState AShift, int32_t AX, int32_t AY) override;
  void DoMouseEnter() override;
  void DoMouseLeave() override;
  void DoKeyDown(uint16_t& AKey, TShiftState AShift) override;
  void DoKeyUp(uint16_t& /*AKey*/, TShiftState /*AShift*/) override {
    FSurvol->ToucheRelachee();
    FStatistiques->ToucheRelachee();
  }
  // The grid's messages (the copies), as the panel's toast for ADureeMs.
  void AfficherMessage(uint8_t AGenre, const std::string& AMessage, int32_t ADureeMs) override;
  bool MasquerMessage() override;
  // Keys pressed with Ctrl: C copies (the selection, with Shift the list), 0 resets the zoom, the
  // keypad's + and - zoom; nothing while a cell is edited.
  void ToucheRaccourci(uint16_t& AKey, TShiftState AShift) override;
  TypeCellSelectKind DoSelectKind(int32_t ACol, int32_t ARow) override;
  void AppliquerTypeSelection(const TListCoord& ACell) override;
  bool SurParseur(const std::string& ATexte, int32_t& ARang) override;
  bool DoAutoriserDeplacementColonne(int32_t AFrom, int32_t ATo) override;
  void DoAutoriserChangerTailleColonne(int32_t ACol, bool& AAccept) override;
  void TriSurTitre(const std::string& ANomColonne, int32_t AX, int32_t AY) override {
    TrierSurClicTitre(ANomColonne, AX, AY);
  }
  void DoDeploiement(bool ADeployer) override;
  // Dragging rows and cells: the grid is the events' sender; a drop is followed by MettreAJour.
  TChaineEvent OnDragTitle;
  TDragCreateEvent OnDragCreate;
  TDragInfosEvent OnDragInfos;
  TDropInfosEvent OnDropInfos;
  void DoDragTitle(std::string& ATexte, int32_t ACol, int32_t ARow) override {
    if (OnDragTitle) ATexte = OnDragTitle(FListe.get(), ACol, ARow);
  }
  bool DoDragCreate(TTremalinListe* AGrille, const TListCoord& AOrigine, TDragControlTremalin* ADrag) override {
    return !OnDragCreate || OnDragCreate(AGrille, AOrigine, ADrag);
  }
  void DoDragInfos(TTremalinListe* AGrille, TDragControlTremalin* ADrag, TDragStateListe AEtat, const TListCoord& AOrigine,
                   const TListCoord& ADestination) override {
    if (OnDragInfos) OnDragInfos(AGrille, ADrag, AEtat, AOrigine, ADestination);
  }
  void DoDropInfos(TTremalinListe* AGrille, TDragControlTremalin* ADrag, TDropTargetInfo AInfo, const TListCoord& AOrigine,
                   const TListCoord& ADestination) override {
    if (OnDropInfos) OnDropInfos(AGrille, ADrag, AInfo, AOrigine, ADestination);
    MettreAJour();
  }
  void ReconstruireMenuTri() override { ConstruireMenuTri(); }
  bool BarreVerticaleUtilisable() override;
  void ActiverBoutonsZoom(bool AZoomArriere, bool AZoomAvant) override;
  virtual void DoBoutonFlecheClick(intptr_t ATag);
  [[nodiscard]] virtual bool DoUpdateEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled);

  // ---- The bars' host ----
  int LargeurColonne(int ACol) override { return FListe->GetColWidths(ACol); }
  int HauteurLigne(int ARow) override { return FListe->GetRowHeights(ARow); }
  void SommerHauteursLignes(int ADe, int AA, int64_t& AHauteurs, int& ANombre) override {
    FListe->SommerLignesOccupees(ADe, AA, AHauteurs, ANombre);
  }
  int LigneEntreColonnes() override { return FListe->DrawInfo().EffectiveHorzLineWidth; }
  int LigneEntreLignes() override { return FListe->DrawInfo().EffectiveVertLineWidth; }
  int LargeurGrille() override { return FListe->Width(); }
  int HauteurGrille() override { return FListe->Height(); }
  int TailleVisibleColonnes() override;
  int TailleVisibleLignes() override;
  void DeplacerTopLeft(int ACol, int ARow) override { FListe->DeplacerTopLeft(ACol, ARow); }
  void AjusterPositionAffichage() override;
  bool EnEditionCellule() override { return FListe->EnEditionCellule(); }
  void ArreterRecherche() override { FListe->ArreterRecherche(); }
  bool ZoomPossible() override { return FListe->ZoomPossible(); }
  void ZoomerDe(int APas) override { FListe->ZoomerDe(APas); }
  void RendreFocusGrille() override;
  void DiffererAscenseurs() override { FMisesAJourDifferees |= mdAscenseurs; }
  int HauteurAscenseurH() override { return FHauteurAscenseurH; }
  int LargeurAscenseurV() override { return FLargeurAscenseurV; }
  void DebutDefilement(TControl* ABarre) override;
  void FinDefilement(TControl* ABarre) override;
  void ClicBoutonInterne(TypeBoutonInterne AKind, TVrFlatBoutonImage* ABouton) override;
  void ClicNiveau(int ATag) override;
  bool AvecEvenementCSV() override { return static_cast<bool>(OnBoutonCSVClick); }
  void DoBoutonCSVClick() override;
  // The rows of grouping level ANiveau (-1: every row) to the clipboard, tab-separated.
  void CopierListe(int ANiveau) override;
  // The selection (or, with ASelectionSeule False, the whole list) to the clipboard, when the
  // export button is shown and enabled; else, with a multi-list handler, the text of all its lists.
  void CopierSelection(bool ASelectionSeule);
  // The screen's handler of the copies of its several lists (null: none).
  [[nodiscard]] const IPtr<IGestionExportCSVMultiListes>& GestionExportCSVMultiListes() const {
    return FGestionExportCSVMultiListes;
  }
  void SetGestionExportCSVMultiListes(const IPtr<IGestionExportCSVMultiListes>& AGestion);
  bool GestionExportMultiListes() override { return static_cast<bool>(FGestionExportCSVMultiListes); }
  bool NiveauxPremiereColonne(int& AMin, int& AMax) override;
  bool StatistiquesDisponibles() override;
  std::string LibelleStatistiques() override;
  void CommandeStatistiques() override;
  void CopierSelection() override { CopierSelection(true); }
  bool ADesColonnes() override { return FListe->Colonnes().NombreVisibles() > 0; }
  bool ADesLignesOuCellulesSelectionnees() override;

  // ---- Hints of the grid ----
  // The hint of the cell at AInfo.CursorPos (grid client point), when the grid found none of its
  // own: a title's with ShowHintTitre; a data cell's from SurAccederHint, else its text when it does
  // not fit, or when SurForcerHint asks.
  void HintCelluleAuPoint(THintInfo& AInfo) override;
  std::string DoAccederHint(int32_t AColonne, int32_t ARang, const std::string& ANomCol, int32_t& ALargeurSup) override {
    return SurAccederHint ? SurAccederHint(this, AColonne, ARang, ANomCol, ALargeurSup) : std::string();
  }
  void RedessinerSurvol() override { FSurvol->RedessinerSurvol(); }
  void SurvolApresPeinture() override { FSurvol->ApresPeinture(); }
  void OublierSurvolCellule() override { FSurvol->OublierSurvolCellule(); }
  // The hint of a grouping row's button.
  TFuncBoutonHint OnBoutonCumulHint;
  bool DoBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton, std::string& ATexte) override;
  bool ShowHintTitre = false;
  std::function<std::string(TVrCustomSkinListe* Sender, int ACol, int ARow)> OnHintTitre;
  std::function<std::string(TVrCustomSkinListe* Sender, int AColonne, int ALigne, const std::string& ANomCol,
                            int& ALargeurSup)>
      SurAccederHint;
  std::function<bool(TVrCustomSkinListe* Sender, int ANumLigne, const std::string& ANomCol)> SurForcerHint;

  // ---- The hover feedback's host ----
  int CleTriColonne(const std::string& ANomColonne, int& ASens) override;
  bool AutoriserTriSurvol(int AX, int AY, const std::string& ANomColonne) override;
  TSurvolListe& Survol() { return *FSurvol; }

  // ---- The sort cursors' host ----
  bool EstColonneFixeDroite(int ANumero) override;
  TCurseurTri* AutreCurseur(const TCurseurTri& ACurseur) override;
  bool AutoriserTri(const std::string& ANomColonne) override;

  // ---- Statistics mode ("Tableur et statistiques", ModeStatistiquesListe) ----
  TModeStatistiquesListe& Statistiques() { return *FStatistiques; }
  bool ModeStatistiques() override { return FStatistiques && FStatistiques->Actif(); }
  bool AvecSuiviSelection() override { return FVisuTableAff && FVisuTableAff->Fiche(); }
  void QuitterModeStatistiques() override { FStatistiques->QuitterModeStatistiques(); }
  void RafraichirStatistiques() override { FStatistiques->Rafraichir(); }
  void RafraichirStatistiquesSelection() override { FStatistiques->RafraichirSelection(); }
  // ---- Table viewer (VisuTableAffListe), opened by the viewer button ----
  TVisuTableAffListe& VisuTableAff() { return *FVisuTableAff; }

  void WndProc(TMessage& AMessage) override;
  void Invalidate() override;
  // A change of resolution: the fixed rows and columns with their own sizes follow it, and the
  // bars take the scroll bar's thickness at the new resolution.
  void ScaleBy(int AM, int AD) override;
  // Put on a form that already lays out at another resolution than the panel (a list made once
  // its form shows): the grid, the bars and the fonts take it, once; the bounds the caller gives
  // stay as given.
  void SetParent(TWinControl* AParent) override;
  // The resolution the panel's bars, rows and columns are laid out at.
  [[nodiscard]] int PPIDisposition() const { return FPPIDisposition; }

  // Files dragged from the desktop: the cell under them ((-1, -1) outside the cells), read by the
  // owner's OnFileDragOver and OnFileDrop; the cell (the creation row across) is veiled on the grid.
  const TListCoord& CelluleFichiers() const { return FCelluleFichiers; }
  const TRect& RectSurvolFichier() const { return FRectSurvolFichier; }
  // The rectangle veiled for files dragged over the grid (ADragRect, grid client coordinates, empty
  // where nothing is veiled) may be changed by the owner: APos in the grid's client coordinates and
  // the cell under it, title and fixed cells included ((-1, -1) outside the cells). It replaces the
  // panel's frame of the same name, which a list never shows.
  using TFileListeCustomDrag =
      std::function<void(TVrCustomSkinListe* ASender, TPoint APos, int ACol, int ARow, TRect& ADragRect)>;
  TFileListeCustomDrag OnFileCustomDrag;

 protected:
  bool DoFileDragOver(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor, bool& AAfficherCadre) override;
  bool DoFileDrop(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor) override;
  bool DoFileDragLeave() override;
  // The panel's own area around the grid and its bars: the window style's colour, taken from the
  // style of the theme the list paints in when the installed style is of the other one.
  void EffacerFond(TCanvas& ACanvas) override;
  // That erase fills the whole panel with a solid colour.
  bool CouvreSonRect() const override { return true; }
  void Paint() override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  // A press on the panel's own area: the grid takes the focus, then OnMouseDown.
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  // Over the fixed cells: the hovered cell is veiled and takes its column's cursor.
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseLeave() override;
  virtual std::unique_ptr<TTremalinListe> CreerTremalinListe();

 private:
  // The panel's own sizes (fixed areas, bar thickness) and its resolution follow a scaling by AM / AD.
  void MettreAEchelleDisposition(int AM, int AD);
  [[nodiscard]] bool LignesPresentes();
  // The hovered control of a fixed area is drawn cold again and forgotten.
  void OublierControleZoneFixeSurvole();
  // A double click in a fixed area: a bottom cell's column takes it, else a right cell is edited.
  void DoubleClicZonesFixes(TPoint APoint);
  // The hint of the fixed areas at APoint (panel coordinates), in the list's HTML hint form; empty
  // when none: a drawn control's, a bottom cell's column's, a right cell's text when it is cut.
  [[nodiscard]] std::string HintZonesFixes(TPoint APoint);
  // The description's hint text, else its text when it does not fit ARect; empty otherwise.
  [[nodiscard]] std::string HintSiTronque(const TypeInfosCell& AInfos, const TRect& ARect);
  // A click on a fixed area's control: its click, its release, then OnDrawControlClick.
  void ClicControleZoneFixe(TDrawControl* AControle, TPoint APoint, TShiftState AShift, TPoint ALocal);
  [[nodiscard]] uint32_t RangUniqueSelectionne();

  bool FEnMiseAJour = true;
  bool FMoletteEnCours = false;
  int FEtatListe = 0;
  TJeuxCouleurs FJeuCouleurs;
  bool FThemeSombre = false;
  uint8_t FMisesAJourDifferees = 0;
  bool FARecalculer = false;
  int FLargeurAscenseurV = 0;
  int FHauteurAscenseurH = 0;
  int FPPIDisposition = 96;
  TScrollStyle FScrollBars = TScrollStyle::ssBoth;
  int FNombreTris = 0;
  int FNiveauCourant = 0;
  int FColonneMenuTri = 0;
  std::array<std::unique_ptr<TCurseurTri>, 2> FCurseursTri;
  TVrPopupMenu* FMenuTri = nullptr;
  std::unique_ptr<TVrPopupMenu> FPopupMenuListe;
  IPtr<TMenuContextuel> FMenuContextuel;
  std::unique_ptr<TTremalinListe> FListe;
  TVrAscenseurVListe* FAscenseurV = nullptr;
  TVrAscenseurHListe* FAscenseurH = nullptr;
  std::unique_ptr<TInfosLibelle> FLibelleExtraction;
  std::unique_ptr<TInfosLibelle> FLibelleSelection;
  std::unique_ptr<TSurvolListe> FSurvol;
  std::unique_ptr<TModeStatistiquesListe> FStatistiques;
  TListCoord FCelluleFichiers = TListCoord::Aucune();
  TRect FRectSurvolFichier;
  std::unique_ptr<TZonesFixesListe> FZonesFixes;
  TReferenceFaible<TDrawControl> FControleZoneFixeSurvole;
  IPtr<IGestionExportCSVMultiListes> FGestionExportCSVMultiListes;
  // The handler's text of all the lists to the clipboard, announced like the list's own copy.
  void CopierMultiListes();
  std::unique_ptr<TTaillesListe> FTailles;
  std::unique_ptr<TRechercheListe> FRecherche;
  int FHauteurZoneLibre = 0;
  // What the panel's own picture (its frame, the corners between the bars, the marks over the
  // columns) is drawn from, at the last layout; the grid and the bars mark their own changes.
  struct TDispositionPeinte {
    TRect Grille, BarreV, BarreH;
    bool VisibleV = false, VisibleH = false;
    int ZoneLibre = 0, ColonneGauche = 0;
    friend bool operator==(const TDispositionPeinte&, const TDispositionPeinte&) = default;
  };
  TDispositionPeinte FDispositionPeinte;
  // A layout after the rows alone moved: the panel is painted again only when its picture changes.
  bool FDefilementSeul = false;
  std::unique_ptr<TVisuTableAffListe> FVisuTableAff;
  TPostResizeDiffere FPostResize{[this] {
    if (!Destroying() && OnPostResize) OnPostResize(this);
  }};
};

// The same control as screens declare it (its properties are the class's own).
class TVrSkinListe : public TVrCustomSkinListe {
 public:
  using TVrCustomSkinListe::TVrCustomSkinListe;
};
