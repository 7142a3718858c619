#pragma once
// TListeSelec: the selection list's choice. It keeps the rows of a content provider
// (TContenuSelec), the user's corrections to the provider's checks (Choisis: rows the user checked
// or selected, Decoches: rows the user unchecked), the declared columns and their widths, and
// turns the options into what the list allows: checking (linked and incompatible rows, ranges by
// Shift, the general check box), validation, deletion, moves by the arrows and the incremental
// search. The hosting window (IContainerListeSelec, may be null) hears of every change.
//
// The list is a skinned frame: its own skinned list (ListeInterne) fills it under a sort panel
// (PanelTri: LabelPar and ComboBoxTri) shown exactly when the sort combo has lines. A window binds
// the frame's own list (AttacherListeChoix without argument) or one of its own.
//
// Rows are content rows from 0. In check mode the chosen rows are the rows in Choisis plus the
// rows the provider reports cEtatCoche that are not in Decoches; otherwise Choisis is the selection.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "forms/VrSkinPanel.h"
#include "inputs/I_Saisies.h"
#include "list/I_PersistanceColonnes.h"
#include "listext/ContenuSelec.h"
#include "listext/Type_ListeSelec.h"
#include "listext/VrControleParesseux.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ws/Timer.h"

RESOURCESTRING(VrListeSelec_RS_Nouveau, "Nouveau");
RESOURCESTRING(VrListeSelec_RS_LabelPar, "Regrouper par :");
RESOURCESTRING(VrListeSelec_RS_Selection, "Sélection");

// SetEtatCoche's states.
enum TypeEtatCocheDemande : uint8_t { ecdDecocher = 0, ecdCocher = 1, ecdEtatFournisseur = 2 };

class TVrCustomSkinListe;
class TVrSkinListe;
class TVrLabel;
class TVrComboBox;
class TInterfaceurListeSelec;
class TTimer;

class TListeSelec : public TVrSkinFrame, public TObjetInterfacable, public IListeSelec, public ISaisieCustomEdition {
 public:
  explicit TListeSelec(IPtr<IContainerListeSelec> AConteneur = nullptr, TComponent* AOwner = nullptr);
  ~TListeSelec() override;

  // ---- The frame's components ----
  [[nodiscard]] TVrSkinListe& ListeInterne();
  [[nodiscard]] TVrSkinPanel& PanelTri() const { return *FPanelTri; }
  [[nodiscard]] TVrLabel& LabelPar() const { return *FLabelPar; }
  [[nodiscard]] TVrComboBox& ComboBoxTri() const { return *FComboBoxTri; }
  // The sort panel is shown exactly when the sort combo has lines.
  [[nodiscard]] bool PanneauTriVisible() const;
  // A line of the sort combo was chosen: the line chosen (-1 none).
  std::function<void(TListeSelec* AListe, int32_t ALigne)> SurChangementTri;
  // What a change of the sort combo does: the provider before, SurChangementTri, the provider
  // after; the inner list's own selection is emptied in check-and-select mode; then the layout.
  void ChangementTri();
  // Fills the sort combo with ALibelles, the line APositionCourante chosen (none outside them),
  // ASurChangement called on a change; the combo as wide as its lines need.
  void DefinirTris(const std::vector<std::string>& ALibelles, int32_t APositionCourante,
                   std::function<void(TListeSelec* AListe, int32_t ALigne)> ASurChangement);
  // The sort label's caption; the combo follows it 3 pixels to its right.
  void SetLibellePar(const std::string& ATexte);

  // ---- Options ----
  // Stores the options; check mode without row actions adds cSelecSansColorierSelection and
  // removes cSelecAvecMultiSelection.
  void SetOptions(TypeOptionsListeSelec AOptions);
  [[nodiscard]] TypeOptionsListeSelec Options() const { return FOptions; }
  [[nodiscard]] bool Option(TypeOptionListeSelec AOption) const { return FOptions.Contient(AOption); }
  [[nodiscard]] bool ModeCoche() const { return Option(cSelecAvecCheck); }
  [[nodiscard]] bool AvecCocheEtSelection() const { return FAvecCocheEtSelection; }

  // ---- Columns ----
  // Declares the columns in display order with their widths (a positive width is a share of the
  // room, 0 or less a fixed width); AMasquees stay declared but hidden; ANoms name them.
  void Initialiser(const std::vector<int32_t>& AColonnes, const std::vector<int32_t>& ALargeurs,
                   const std::vector<int32_t>& AMasquees = {}, const std::vector<std::string>& ANoms = {});
  void DefinirColonnesEditables(const std::vector<int32_t>& AEditables, const std::vector<int32_t>& ACreation);
  [[nodiscard]] const std::vector<int32_t>& ColonnesDeclarees() const { return FColonnesDeclarees; }
  // The columns a creation fills, in order.
  [[nodiscard]] const std::vector<int32_t>& ColonnesCreationDeclarees() const { return FColonnesCreation; }
  [[nodiscard]] const std::vector<int32_t>& ColonnesVisibles() const { return FColonnesVisibles; }
  [[nodiscard]] int32_t LargeurDeclaree(int32_t AColonne) const;
  [[nodiscard]] int32_t LargeurCourante(int32_t AColonne) const;
  [[nodiscard]] std::string NomColonne(int32_t AColonne) const;
  // The room the columns take: their widths in force plus the borders.
  [[nodiscard]] int32_t LargeurPreferee() const;
  // Shares the room out over the columns of positive width, by weight; a share below the smallest
  // column width stops the distribution. The bound list's columns take the widths given.
  void AjusterLargeursColonnes(int32_t ADisponible, bool ASansBordures = false);
  // What the columns' room loses: the grid lines, the scroll bar, the check column.
  [[nodiscard]] int32_t Bordures() const;
  // The frame fits its columns to its width again when it is shown or resized.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  [[nodiscard]] bool EstCelluleEditable(int32_t AColonne, int32_t ARang);

  int32_t LargeurMinColonne = 10;
  int32_t LargeurLigne = 1;          // the grid's line width
  int32_t LargeurAscenseur = 0;      // the vertical scroll bar's width, 0 when hidden
  int32_t LargeurColonneCoche = 18;  // the "Check" column
  int32_t ColonneTri1 = -1, ColonneTri2 = -1;
  int32_t NombreLignesFixes = 0;
  std::string LibelleCreationCourt, LibelleCreationLong;
  bool RechercheTriee = true;
  int32_t LigneDebutRecherche = 0;
  int32_t ColonneRecherche = -1;
  bool ValiderSurDoubleClic = true;
  // Columns the user may not sort by.
  std::vector<int32_t> ColonnesNonTriables;
  // Columns used as grouping levels: they stay in front, in the inner list's level zone; the
  // inner list then shows NombreNiveaux levels.
  std::vector<int32_t> ColonnesNiveaux;
  int32_t NombreNiveaux = 2;
  // The first of these columns that is shown is the inner list's layout column: the column a
  // selected row is brought into view with (the first shown column when none is).
  std::vector<int32_t> ColonnesMiseEnPage;
  // The user moved a column: the columns of the level zone in their new order.
  std::function<void(TListeSelec* AListe, const std::vector<int32_t>& AColonnes)> SurOrdreColonnesModifie;
  [[nodiscard]] bool AvecNiveaux() const { return !ColonnesNiveaux.empty(); }
  [[nodiscard]] const TypeEnsembleRangs& ColonnesMasquees() const { return FColonnesMasquees; }

  // ---- Contents ----
  // Attaches a provider that shows one column of width ALargeur, with AN rows and ASelection chosen;
  // the provider is not asked to load.
  void DefinirContenuSimple(TContenuSelec* AContenu, int32_t ANombreLignes, const TypeRangs& ASelection,
                            TypeOptionsListeSelec AOptions, int32_t ALargeur);
  // Attaches a provider keeping the declared columns and loads it; True when loaded.
  bool DefinirContenu(TContenuSelec* AContenu, TypeOptionsListeSelec AOptions);
  TContenuSelec* DetacherContenu();
  [[nodiscard]] TContenuSelec* Contenu() const { return FContenu; }
  // Reloads; True when the provider loaded something.
  bool Recharger(bool AGarderChoix);
  // A validation attempt; what it came to.
  TypeResultatValidation Valider();
  void SetChoix(const TypeRangs& ASelection, const TypeRangs& ADecoches);
  [[nodiscard]] int32_t NombreLignes() const { return FNombreLignes; }
  [[nodiscard]] bool MisEnPlace() const { return FMisEnPlace; }

  // ---- The captions under the rows ----
  // When set, the texts of the extraction caption (and its hint), of the selection caption and of
  // the free zone, in place of the inner list's own counts.
  std::function<std::string()> TexteLibelleExtraction, HintLibelleExtraction, TexteLibelleSelection, TexteZoneLibre;

  // ---- Check boxes ----
  // The effective state of a row; below 0 the general state.
  TypeEtatCoche GetEtatCoche(int32_t ARang);
  void SetEtatCoche(int32_t ARang, uint8_t AEtat, uint8_t AMode, bool APropager);
  // Toggles as a click would; AGenre 0 user click, 1 programmatic.
  void ClicCoche(int32_t ARang, uint8_t AGenre);
  // The rows whose check can change.
  virtual int32_t GetNbChoix();
  TypeRangs GetLignesAvecCoche();
  TypeRangs GetLignesCochesEditables();
  TypeRangs GetLignesCocheesNonEditables();
  TypeRangs GetLignesDEtatCocheInitial(TypeEtatCoche AEtat);
  TypeRangs GetLignesDEtatsCoches(std::initializer_list<TypeEtatCoche> AEtats);
  // The rows counted by the selection label in check mode.
  [[nodiscard]] std::string GetLibelleSelectionAvecCheck();

  // ---- The user's actions ----
  // A press on a cell (AColonne -1: the check column; ARang below 0: title rows, -1 the new-row
  // line when there is one); ATickMs: when it happened.
  void ClicSouris(int32_t ARang, int32_t AColonne, TShiftState AShift, int64_t ATickMs, TPoint APoint = {});
  // A press on the list's empty part (below its last row).
  void ClicHorsCellules(int32_t AX, int32_t AY);
  // A double click on a row; True when it validated.
  bool DoubleClic(int32_t ARang, int32_t AColonne, TShiftState AShift, int64_t ATickMs);
  // The inner list's selection changed to these rows (outside the check column).
  void SelectionGrilleChangee(const TypeRangs& ARangs);
  [[nodiscard]] const TypeRangs& SelectionGrille() const { return FSelectionGrille; }
  // A key pressed in the list: Delete deletes with cSelecSupprSansInfoFantome.
  void ToucheEnfoncee(uint16_t& AKey, TShiftState AShift);
  // The trash button (enabled with rows to act on).
  void ClicPoubelle();
  [[nodiscard]] bool PoubelleActive();
  [[nodiscard]] bool PoubelleVisible() const { return Option(cSelecSupprPoubelle); }
  // Deletes the current rows; True when the provider deleted them.
  bool SupprimerRangsCourants();
  // Edit of one cell of an existing row (click or double click); True when the provider changed it.
  bool ModifierCelluleClic(int32_t& ARang, int32_t AColonne, bool AFinEdition);
  // One step of a creation through the new-row line; False when it was cancelled. AContinuer: the
  // editor goes on to the next column.
  bool CreerCellule(int32_t AColonne, bool AFinEdition, bool& AContinuer);
  // The window's edition state ends: an edit of cells the editor does not carry on.
  void TerminerEdition();
  [[nodiscard]] uint8_t EtatCreation() const { return FEtatCreation; }
  // The inner list asks whether a creation may start.
  [[nodiscard]] bool RequeteCreation();
  // The pencil button and F2: edits the current rows.
  void ModifierLignes();
  bool ModifierLigne(int32_t& ARang);
  // The inner list asks whether a drag out of the list (a deletion) may start.
  [[nodiscard]] bool RequeteSuppression();
  // A row dragged out of the list was dropped outside: deletes the current rows.
  void SuppressionParGlisser();
  [[nodiscard]] const std::string& MessageSuppression() const { return FMessageSuppression; }
  // The arrow buttons: moves the current row up or down through the provider.
  bool DeplacerParFleche(bool AVersLeHaut);
  // A row dragged inside the list (cSelecDropAvecInfoFantome) from one row to another.
  bool DeplacerParGlisser(int32_t ADe, int32_t AVers);
  // The inner list's drag gesture: whether a drag may start from a row, its caption (the
  // provider's, else the deletion message, else "Sélection"), whether a row dragged inside the
  // list may be dropped on another (the move look shows it), and the drop.
  // ASuppression: the drag would delete (out of the list), not move.
  [[nodiscard]] bool PeutCommencerGlisser(int32_t ARang, bool ASuppression);
  [[nodiscard]] std::string TitreGlisser(int32_t ARang);
  [[nodiscard]] bool PeutDeposer(int32_t ADe, int32_t AVers);
  void DeposerDansLaListe(int32_t ADe, int32_t AVers);
  void EtatBoutonsFleches(bool& AHaut, bool& ABas);
  // Typed text: the row to go to (the inner list's numbering outside check mode), -1 none.
  int32_t SurParseur(const std::string& AChaine);
  int32_t Rechercher(const std::string& ATexte, bool ATriee, int32_t ADebut, int32_t AColonne, bool AFiltre);
  // The double-click time the check toggles are measured against.
  int64_t DelaiDoubleClicMs = 500;

  // ---- What the inner list shows ----
  enum TypeAscenseurs : uint8_t { saAucun, saVertical, saLesDeux };
  [[nodiscard]] TypeAscenseurs Ascenseurs() const;
  [[nodiscard]] bool AvecBoutonRecherche() const { return !Option(cSelecSansBoutonRecherche); }
  [[nodiscard]] bool AvecBoutonCrayon() const { return Option(cSelecEditableCrayon); }
  [[nodiscard]] bool AvecLignesVerticales() const { return !Option(cSelecSansSeparateurColonne); }
  // Fixed rows of the inner list: the title rows, plus the new-row line.
  [[nodiscard]] int32_t LignesFixesGrille() const { return NombreLignesFixes + (Option(cSelecAvecLigneNouveau) ? 1 : 0); }
  // The user may size a column (not one of fixed width), move one (never the check column).
  [[nodiscard]] bool PeutDimensionnerColonne(int32_t AColonne) const;
  [[nodiscard]] bool PeutDeplacerColonne(int32_t ADe, int32_t AVers) const;
  // The user moved a column of the inner list: the declared and visible orders and the widths in
  // force are read back from it, the host hears it and the layout is saved.
  void ColonneDeplacee();
  // The user sized a column: the widths in force are read back; the last visible column takes
  // what the others gave or took (at least 20 pixels), unless the widths are not fitted.
  void ColonneRedimensionnee();
  // The list's "default widths" with columns by hand: every column takes its declared width again.
  void RetablirLargeursDeclarees();

  // ---- The saved column layout ----
  // Where the layout is kept (none: nothing is saved nor loaded).
  IPtr<IPersistanceColonnes> PersistanceColonnes;
  // What a save or a load covers: the ranks (and what is shown) when columns may be moved, the
  // widths when they may be sized, the sort keys when there is one.
  [[nodiscard]] TypeOptionsColonnes FlagsPersistance() const;
  void SauverDispositionColonnes();
  // True when the store knew the columns; the declared order, widths and sort keys are read back.
  bool ChargerDispositionColonnes();
  // The columns changed by the user's hand (order or widths).
  std::function<void(TListeSelec* AListe)> SurColonnesModifiees;
  // The layout pass: the rows and the selection shown again, the size the frame wants (within its
  // limits; AHauteurImposee when positive) asked of its window, else taken by the frame itself as
  // its alignment allows, then the widths shared out unless the columns keep their declared widths.
  void MettreAJourAffichage(int32_t AHauteurImposee);

  // ---- Sizes ----
  // The fixed title rows of the inner list (the new-row line comes on top of them).
  void SetNombreLignesFixes(int32_t ANombre);
  // The data rows the preferred height counts at most.
  void SetNombreLignesVisibles(int32_t ANombre);
  [[nodiscard]] int32_t NombreLignesVisiblesMax() const { return FNombreLignesVisiblesMax; }
  // The data rows the minimum height counts.
  [[nodiscard]] int32_t NombreLignesMin() const { return FNombreLignesMin; }
  // The smallest height; a frame lower than it grows to it. 0: the title rows, the sort panel and
  // NombreLignesMin rows of the default height.
  void SetHauteurMin(int32_t AHauteur);
  [[nodiscard]] int32_t HauteurMin() const;
  // The height that shows every row up to NombreLignesVisiblesMax of them, at least HauteurMin.
  [[nodiscard]] int32_t HauteurPreferee() const;
  // The largest size the layout pass asks for.
  int32_t LargeurMax = 2147483647, HauteurMax = 2147483647;
  // After the user resized the host: the data rows that fit in the inner list's height (at least
  // 2) become the rows counted at most and at least.
  int32_t AjusterNombreLignesSelonHauteur();
  // The width of a text in the inner list's painting font.
  [[nodiscard]] int32_t LargeurTexte(const std::string& ATexte);
  // The inner list's CSV export button (hidden at first).
  void SetAvecBoutonExportCSV(bool AAvec);
  [[nodiscard]] bool AvecBoutonExportCSV() const { return FAvecBoutonExportCSV; }
  // The display record of a data cell before it is painted (selected, editable, centred), as the
  // provider completes it; AAfficher: False when the provider shows no text there.
  TypeOptionsAffichageCellule OptionsAffichageCellule(int32_t AColonne, int32_t ARang, bool ASelectionnee,
                                                      bool& AAfficher);
  // The text of a cell for the painters: the provider's, with a creation line's own label.
  std::string TexteCellule(int32_t AColonne, int32_t ARang);
  // Cell selection: the cells the user selected (kept only in that mode).
  void SelectionnerCellules(const std::vector<TypeCoordListeSelec>& ACellules);
  void ViderCellulesSelectionnees() { FCellulesSelectionnees.clear(); }
  // The inner list deployed or folded its groups.
  void Deploiement(bool ADeployer);
  // Gives the inner list's rows their heights: with cSelecAdapterHauteurLignes once set up, each
  // data row fitted to its cells (the list hidden while rows change, then shown again); otherwise
  // every grid row, title rows included, the provider's height.
  void MettreAJourHauteursLignes();
  // With cSelecAdapterHauteurLignes: the row as high as the provider's height and as its cells'
  // texts need at their widths (merged columns and rows included; the articles of the first two
  // grouping levels take the whole row). AMasquer: the list is hidden before a height changes;
  // AEncadrerMiseAJour: the work is bracketed in the list's update mode.
  void AdapterHauteurLigne(int32_t ARang, bool AMasquer, bool AEncadrerMiseAJour);

  // ---- The inner list ----
  // Binds the skinned list that shows the rows (ListeChoix): its columns, its row provider (the
  // contents' own, else rank r shows content row r - 1), its options, buttons and events. The list
  // stays its form's; DetacherListeChoix unbinds it.
  void AttacherListeChoix(TVrCustomSkinListe* AListe = nullptr);
  void DetacherListeChoix();
  [[nodiscard]] TVrCustomSkinListe* ListeChoix() const { return FListeChoix; }
  // The check box a row shows (ATitre: the general one), csPasDeCoche for none.
  [[nodiscard]] TypeCocheSelec CocheAffichee(int32_t ARang, bool ATitre);
  // A grid cell as the contents know it: content column (-1 the check column, -2 none) and row.
  [[nodiscard]] TypeCoordListeSelec CelluleContenu(int32_t ACol, int32_t ARow) const;

  // ---- IListeSelec ----
  TypeRangs GetRangsSelectionnes() override;
  void SetRangsSelectionnes(const TypeRangs& ARangs) override;
  TypeRangs GetRangsCourants() override;
  bool EstSelectionNonVide() override;
  TypeRangs GetRangsSelectionnables() override;
  TypeEnsembleRangs GetSelection() override { return FChoisis; }
  TypeEnsembleRangs GetDecoches() override { return FDecoches; }
  std::vector<TypeCoordListeSelec> GetCellulesSelectionnees() override { return FCellulesSelectionnees; }
  void SelectionnerRangs(const TypeRangs& ARangs) override;
  bool EstValidable() override;
  TListeSelec* GetListe() override { return this; }

  // ---- ISaisieCustomEdition: the in-place fields are shaped by the bound list ----
  TRect RectangleSaisie(const TRect& ARectangle) override;
  int TaillePoliceSaisie() override;

  // The current cell of the inner list.
  int32_t RangCourant = -1;
  int32_t ColonneCourante = 0;
  // The inner list's default row height (taken from it when it is bound).
  int32_t HauteurLigneDefaut = 18;
  // The inner list's search is open: the rows it hides (grid height 0) leave the general box.
  [[nodiscard]] bool PanneauRechercheVisible() const;
  [[nodiscard]] bool LigneMasqueeParRecherche(int32_t ARang) const;
  // The rows hidden by the search taken out.
  void RetirerLignesMasquees(TypeRangs& ARangs) const;

  // ---- The mouse, the scroll and the cell controls ----
  // The right button pressed on a data row (the frame then does nothing else).
  std::function<void(TListeSelec* AListe, int32_t ARang, int32_t AColonne, TPoint APoint)> SurClicDroit;
  // The pointer moves over the inner list: the cell under it (ADehors on no data cell) and the
  // cursor the inner list takes; and the pointer leaves the list.
  std::function<void(TListeSelec* AListe, int32_t ARang, int32_t AColonne, bool ADehors, int& ACurseur)>
      FiltreSurvolCellule;
  std::function<void(TListeSelec* AListe)> FiltreQuitteListe;
  // From the first scroll step until the scroll is over.
  [[nodiscard]] bool EnDefilement() const { return FDefilement; }
  // The controls other components placed over the cells (KMessageControleParesseux).
  [[nodiscard]] const std::vector<TControleParesseuxBase*>& ControlesParesseux() const { return FControlesParesseux; }
  // Takes every cell control away (while the frame is visible), then tells the provider.
  void NettoyerControles();
  void WndProc(TMessage& AMessage) override;
  void ScaleBy(int AM, int AD) override;

 protected:
  // Set-up after an attachment: records the check states and drops the options the contents
  // cannot serve.
  virtual void MettreEnPlace();
  void DoShowingChanged() override;
  // Once a burst of size changes is over: the cell controls go, the sort combo and the row
  // heights are fitted again.
  void DoPostResize() override;
  // The bound list is being freed: the frame forgets it and what it held about it.
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  // Applies a change of choice; True when the provider asks for a reload.
  bool AppliquerChangementChoix(bool AAjout, bool AParCoche);
  void ApresChangementCoche(bool ACoche);
  // The reload a change of selection asks for, after the editability delay of the options.
  void DifferentRechargement();
  void DecocherIncompatibles(int32_t ARang);
  bool DeplacerLigne(TypeCoordListeSelec AOrigine, TypeCoordListeSelec ADestination, bool AParGlisser);
  bool EstChoisi(int32_t ARang);
  void AttacherFournisseur();
  [[nodiscard]] bool AvecActionsLigne() const;
  [[nodiscard]] bool EstColonneEditableDoubleClic(int32_t AColonne) const;

  // The captions' texts set on the frame, and the selection caption's colour in check mode.
  void AppliquerTextesLibelles();
  // Shows the choice again in the inner list (row count, selection, cells).
  void RafraichirListeChoix();
  void ConstruireColonnes();
  // The set-up's part on the bound list once its layout was loaded (ADispositionChargee: the store
  // gave one): fixed-width columns take their declared widths again when nothing was loaded, and
  // the captions under the rows count on their own again.
  void PreparerMiseEnPlaceListeChoix(bool ADispositionChargee);
  // After the set-up's layout pass: the selection scrolled into view unless it is not shown.
  void TerminerMiseEnPlaceListeChoix();
  // Connects the inner list's events to the choice; DeconnecterEvenements takes them off.
  void ConnecterEvenements();
  void DeconnecterEvenements();
  // The frame or the bound list has been resized: the cell controls go, the sort combo and the
  // row heights are fitted again.
  void ApresRedimensionnementListe();

  void ConstruireComposants();
  // Reads the column order and the widths in force back from the inner list.
  void LireColonnesListeChoix();
  void DonnerClesTri();
  void PlacerComboTri();
  // The height of the bound list showing its title rows and ALignes data rows (of the default
  // height with AHauteurDefaut), its bars and the sort panel included.
  [[nodiscard]] int32_t HauteurPourLignes(int32_t ALignes, bool AHauteurDefaut) const;

  TVrCustomSkinListe* FListeChoix = nullptr;  // not owned: the frame is told when it is freed
  TComponent* FComposantListeChoix = nullptr;  // the same list, as its free notification names it
  // A scroll step: the cell controls go, the scroll ends AIntervalle ms after the last step.
  void DebuterDefilement(uint32_t AIntervalle);
  void FinirDefilement();
  bool FDefilement = false;
  std::unique_ptr<TTimer> FTimerDefilement;
  std::vector<TControleParesseuxBase*> FControlesParesseux;
  // The frame's components, owned by the frame (the list made when first asked for).
  TVrSkinListe* FListeInterne = nullptr;
  TVrSkinPanel* FPanelTri = nullptr;
  TVrLabel* FLabelPar = nullptr;
  TVrComboBox* FComboBoxTri = nullptr;
  IPtr<TInterfaceurListeSelec> FInterfaceur;
  bool FSynchronisation = false;
  bool FRedimensionnementEnCours = false;
  bool FAffichageInfos = false;
  bool FLibelleSelectionPropre = false;  // the selection caption is the list's own count
  TypeOptionsListeSelec FOptions;
  bool FOptionsDefinies = false;
  bool FAvecCocheEtSelection = false;
  bool FMisEnPlace = false;
  TContenuSelec* FContenu = nullptr;  // not owned
  IPtr<IContainerListeSelec> FConteneur;
  int32_t FNombreLignes = 0;
  TypeEnsembleRangs FChoisis, FDecoches;
  std::vector<TypeCoordListeSelec> FCellulesSelectionnees;
  std::map<int32_t, TypeEtatCoche> FEtatsCocheInitiaux;
  std::vector<int32_t> FColonnesDeclarees, FColonnesVisibles, FColonnesEditables, FColonnesCreation;
  TypeEnsembleRangs FColonnesMasquees;
  std::map<int32_t, std::string> FNomsColonnes;
  std::map<int32_t, int32_t> FLargeursDeclarees, FLargeursCourantes;
  TypeRangs FSelectionGrille;
  int32_t FAncreMaj = -1;
  uint8_t FEtatCreation = 0;
  bool FDerniereCreationFaite = false;
  std::string FMessageSuppression;
  int64_t FHorodatageCoche = 0;
  bool FDoubleClicValidant = false;
  bool FGlisserEnCours = false;  // a move drag holds the host's edition state until its drop
  int32_t FNombreLignesVisiblesMax = 25, FNombreLignesMin = 2, FHauteurMin = 0;
  mutable int32_t FHauteurMinMesuree = 0;  // HauteurMin measured on the bound list
  bool FAvecBoutonExportCSV = false;
  std::unique_ptr<TTimer> FMinuterieRechargement;  // the delayed reload of a selection change
  bool FEnCoursDeMiseEnPage = false;  // the frame lays itself out: no re-fit on its own resize
};
