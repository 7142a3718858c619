#pragma once
// The F11 control spy: a developer's modal window that shows, as a tree, every control of the
// window under the mouse when F11 is released, selects the control under the pointer, lets the
// developer change the main properties of the selected controls all at once, lists the settings
// that matter for layout with the doubtful ones in red, and frames the selected controls on the
// screen with a half-transparent borderless window (an outline only where no compositor blends).
//
// Opened by the application's message handling (TApplicationTremalinVcl::TraiterToucheEspionF11)
// through TInstanciateurF11 while the library option EspionStructureTremalin is on.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "diagnostics/MemoireProcessus.h"
#include "diagnostics/RechercheSourcesUnites.h"
#include "forms/VrSkinForm.h"
#include "listext/I_TreeTabAffList.h"
#include "shell/I_EspionF11.h"

class TVrTreeviewListe;
class TVrHTMLViewer;
class TVrCustomHTMLViewer;
class TVrSkinPanel;
class TVrCheckBox;
class TVrNumericEdit;
class TVrEdit;
class TVrButton;
class TVrLabel;
class TWCtrlFrameRect;
class TVrComboBox;
class TVrFlowPanel;
class TVrPopupMenu;
class TVrFlatBoutonImage;
class TVrSkinListeBoutonImage;
class TMenuItem;
class TVrColorDialog;
class THintWindow;

// The spy's settings, kept by its factory from one opening to the next (in memory only).
struct TypeParametresEspionF11 {
  // The debug categories shown: Erreur, Recommandation, InfoColonnes, Menu, Infos, SurAccederHint.
  bool Categories[6] = {true, true, false, false, true, false};
  bool Efficience = true;
  bool Images = true;
  bool AfficherInvisibles = true;
  // 0 to 5 (5: no overlay).
  uint8_t ModeSurimpression = 0;
};

// ---- Tests on controls (shared by the tree, the report and the overlay) ----
// The class name of a control, without namespaces.
[[nodiscard]] std::string NomClasseControle(const TControl* AControle);
// Shown on the screen: the control and every parent visible, up to a shown form.
[[nodiscard]] bool EstReellementVisible(const TControl* AControle);
// Visible, and its rectangle not wholly inside its parent's client area.
[[nodiscard]] bool EstHorsZoneParent(const TControl* AControle);
// A container with exactly one child, aligned alClient.
[[nodiscard]] bool EstSeulFilsAlClient(const TControl* AControle);
// The control's rectangle on the screen (at least 1 x 1).
[[nodiscard]] TRect RectEcranControle(const TControl* AControle);
// A control that holds others: a form, a panel, a frame, a group box, a tab sheet, a scroll box,
// or any windowed control that already has children (the class library has no flag for it).
[[nodiscard]] bool EstConteneur(const TControl* AControle);
// A container that scrolls its children: a form, a frame or a scroll box.
[[nodiscard]] bool EstConteneurDefilant(const TControl* AControle);
// The control of the program under a point of the screen (disabled ones included): the deepest
// control of the topmost shown form there; null when no form of the program is there.
[[nodiscard]] TControl* ControleSousPoint(TPoint AEcran);

// One line of the report: a property ("%13s : %s") or a warning (shown in red).
struct TypeLigneRapportEspion {
  std::string Texte;
  bool Alerte = false;
};
// The report of a control, in its order.
[[nodiscard]] std::vector<TypeLigneRapportEspion> RapportControle(TControl* AControle);
// The report as the HTML table of the window: two lines per row, warnings in red.
[[nodiscard]] std::string HtmlRapport(const std::vector<TypeLigneRapportEspion>& ALignes);

// The overlay: a borderless, half-transparent window laid over the inspected controls, taking no
// input. Its picture frames each control in black (modes 0 to 2: with its children and their tab
// orders, its padding, or its client area; modes 3 and 4: every control of the same class); its
// colour is light blue for a shown control, orange for a hidden one. Where no compositor blends the
// windows it would hide what it frames: it then keeps only its outlines, texts and marks (its
// shape), and the controls stay visible inside.
class TWCtrlFrameRect : public TForm {
 public:
  explicit TWCtrlFrameRect(TComponent* AOwner);
  // Lays the overlay over the controls (the first is the current one) in AMode 0 to 2; 5 hides it.
  void Encadrer(const std::vector<TControl*>& AControles, uint8_t AMode);
  // Modes 3 and 4: over the container, every control of ACourant's class among AIdentiques.
  void EncadrerIdentiques(TControl* ACourant, TWinControl* AConteneur, const std::vector<TControl*>& AIdentiques);
  // What the last drawing framed, in the overlay's coordinates (tests look at them): the black and
  // white frames, the coloured ones (children, client area, padding, the parent crossed), the texts.
  struct TCadreCouleur {
    TRect Rect;
    TColor Couleur;
    bool Pointille;
  };
  struct TTexteSurimpression {
    TPoint Position;
    std::string Texte;
    int Taille;
  };
  struct TFlecheSurimpression {
    TPoint Position;
    int Direction;  // dfGauche, dfDroite, dfHaut, dfBas
  };
  const std::vector<TRect>& Cadres() const { return FCadres; }
  const std::vector<TCadreCouleur>& CadresCouleur() const { return FCadresCouleur; }
  const std::vector<TTexteSurimpression>& Textes() const { return FTextes; }
  const std::vector<TFlecheSurimpression>& Fleches() const { return FFleches; }
  TColor CouleurFond() const { return FCouleur; }

 protected:
  void PeindreContenu(TCanvas& ACanvas) override;

 private:
  void Vider();
  // Bounds, then the shape: the whole window where a compositor blends, the outlines otherwise.
  void Montrer(const TRect& AEcran);
  std::vector<TRect> Contour();
  TRect RectTexte(const TTexteSurimpression& ATexte);
  std::vector<TRect> FCadres;
  std::vector<TCadreCouleur> FCadresCouleur;
  std::vector<TTexteSurimpression> FTextes;
  std::vector<TFlecheSurimpression> FFleches;
  int FTailleFleche = 0;
  TColor FCouleur = clNone;
};

class TFicheEspionStructureF11 : public TVrSkinForm {
 public:
  TFicheEspionStructureF11(TComponent* AOwner, const TypeParametresEspionF11& AParametres, TControl* AControleSouris,
                           TControl* AControleActif);
  ~TFicheEspionStructureF11() override;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 public:

  const TypeParametresEspionF11& Parametres() const { return FParametres; }
  // Builds the tree again (the invisibles toggle, a change of parent).
  void ConstruireArbre();
  // The control of the current node (null when none), the controls of every selected node.
  [[nodiscard]] TControl* ControleSelectionne();
  [[nodiscard]] std::vector<TControl*> ControlesSelectionnes();
  // Refreshes the properties, the report, the debug view and the overlay for the current node.
  void Rafraichir();
  void SetModeSurimpression(uint8_t AMode);
  void SetAfficherInvisibles(bool A);
  // Selects the nodes of these controls (the first becomes current).
  void SelectionnerControles(const std::vector<TControl*>& AControles);

  // ---- The tree's buttons ----
  // Shows and selects the node of the control that had the focus, of the control under the mouse.
  void AllerAuControleActif();
  void AllerAuControleSouris();
  // Selects every node with a doubtful placement (its images other than the form's); says so
  // when there is none.
  void SelectionnerSuggestions();
  // Shows and selects the first node at the tree's depth.
  void AllerAuNoeudLePlusProfond();
  // The hint of a node: its branch's counts, and the advice on a container with a lone alClient
  // child (HTML).
  [[nodiscard]] std::string HintNoeud(uint32_t ANumero, const TypeTreeNode& ANode);
  // ---- The tree's menu ----
  void MnuBringToFrontClick();
  void MnuSendToBackClick();
  // Sets the four size constraints of every selected windowed control to 0.
  void MnuRemoveSizeConstraintsClick();
  void MnuExpandChildsClick();
  // Asks where, then writes the current node's branch (ExporterBranche) there.
  void MnuExportChildsClick();
  // The current node's branch as text: one line per node, parents first, indented by four spaces
  // per level below the current node.
  [[nodiscard]] std::string TexteBranche(uint32_t ANoeud);
  // Moves a control into another container (a drop in the tree); refused (false) for the main
  // form, a target that is no container, the control itself or one of its descendants.
  bool ChangerParent(TControl* AControle, TControl* ACible);
  // The text under the pointer while a node is dragged (null before the first drag).
  [[nodiscard]] const THintWindow* FenetreGlisser() const { return FFenetreGlisser; }
  // ---- The sources of the units (developers' machines) ----
  void BtnOpenUnitClick();
  void BtnOpenClassUnitClick();
  // Rebuilds PopupMenuUses from the uses of the unit in EdUnit; false (with the message shown)
  // when the unit's source is not found.
  bool BtnDropDownUsesClick();
  // Runs the selected control's command at AIndex (its list asked for again).
  void ExecuterCommande(size_t AIndex);
  // The locator of the sources (tests give one over their own folder).
  void SetRechercheSources(std::unique_ptr<TRechercheSourcesUnites> ARecherche);
  // What the bottom line reads of the process at each build of the tree (tests give fixed values).
  static std::function<TypeMemoireProcessus()>& LectureMemoire();

  TVrTreeviewListe* TVControls = nullptr;
  TVrHTMLViewer* HTMLViewer = nullptr;  // the debug view
  TVrSkinPanel* PanelFiltres = nullptr;
  // The debug bar over the view: "Images", "Efficience", then one box per debug category.
  TVrFlowPanel* PanelTitreInfosDebug = nullptr;
  TVrCheckBox* CBPictures = nullptr;
  TVrCheckBox* CBEfficiency = nullptr;
  TVrCheckBox* CBCategories[6] = {};
  // A box of the debug bar clicked: with Alt held it alone stays ticked; the settings follow the
  // boxes and the view is rebuilt.
  void CBInfosDebugClick(TVrCheckBox* ABox);
  // The bar keeps one line while its boxes fit, and takes two otherwise.
  void PanelFiltresPostResize();
  // Over the drawn debug view, each picture that could not be loaded says to widen the view.
  void HTMLViewerAfterDraw(TVrCustomHTMLViewer* AViewer);
  TVrHTMLViewer* HVLog = nullptr;       // the report
  TVrEdit* EdName = nullptr;
  TVrEdit* EdClassName = nullptr;
  TVrEdit* EdOwner = nullptr;
  // The text shown and written back: "Caption", "Hint" or "Name" of the selected controls.
  TVrComboBox* CBChangeString = nullptr;
  TVrEdit* EdCaption = nullptr;
  TVrButton* BtnApplyString = nullptr;
  void CBChangeStringChange();
  void BtnApplyStringClick();
  TVrCheckBox* CBEnabled = nullptr;
  TVrCheckBox* CBVisible = nullptr;
  TVrCheckBox* CBShowHint = nullptr;
  // Scroll bars of a scrolling container or a skinned list; AutoSize of the classes that have it.
  TVrCheckBox* CBVScroll = nullptr;
  TVrCheckBox* CBHScroll = nullptr;
  TVrCheckBox* CBAutosize = nullptr;
  // The class library has no DoubleBuffered nor StyleElements on its controls: these boxes stay
  // disabled and their hint says so.
  TVrCheckBox* CBDoubleBuffered = nullptr;
  TVrLabel* LblStyleElements = nullptr;
  TVrCheckBox* CBseBorder = nullptr;
  TVrCheckBox* CBseClient = nullptr;
  TVrCheckBox* CBseFont = nullptr;
  TVrComboBox* CBCtrlInfos = nullptr;  // the overlay mode
  TVrEdit* EdUnit = nullptr;
  TVrEdit* EdClassUnit = nullptr;
  TVrButton* BtnOpenUnit = nullptr;
  TVrButton* BtnOpenClassUnit = nullptr;
  TVrFlatBoutonImage* BtnDropDownUses = nullptr;
  TVrPopupMenu* PopupMenu = nullptr;      // the tree's
  TMenuItem* CmdDebug = nullptr;          // its "Commandes debug": the selected control's commands
  TVrPopupMenu* PopupMenuUses = nullptr;  // the uses of the unit
  // The tree's buttons: the active control, the control under the mouse, the suggestions, the
  // deepest node, the invisibles toggle.
  TVrSkinListeBoutonImage* BtnActif = nullptr;
  TVrSkinListeBoutonImage* BtnSouris = nullptr;
  TVrSkinListeBoutonImage* BtnSuggestions = nullptr;
  TVrSkinListeBoutonImage* BtnPlusProfond = nullptr;
  TVrSkinListeBoutonImage* BtnInvisibles = nullptr;
  TVrNumericEdit* EdFontSize = nullptr;
  TVrNumericEdit* EdLeft = nullptr;
  TVrNumericEdit* EdTop = nullptr;
  TVrNumericEdit* EdWidth = nullptr;
  TVrNumericEdit* EdHeight = nullptr;
  // The alignment, chosen in its list; AlignWithMargins (for an aligned control) and the margins
  // (while it is on); the padding of the controls that have one (group boxes).
  TVrComboBox* CBAlign = nullptr;
  TVrCheckBox* CBAlignWithMargins = nullptr;
  TVrNumericEdit* EdMgLeft = nullptr;
  TVrNumericEdit* EdMgTop = nullptr;
  TVrNumericEdit* EdMgRight = nullptr;
  TVrNumericEdit* EdMgBottom = nullptr;
  TVrNumericEdit* EdPdLeft = nullptr;
  TVrNumericEdit* EdPdTop = nullptr;
  TVrNumericEdit* EdPdRight = nullptr;
  TVrNumericEdit* EdPdBottom = nullptr;
  // The background and font colours: their names and swatches; a double click on either opens the
  // colour dialog, whose choice goes to every selected control.
  TVrEdit* EdColor = nullptr;
  TControl* PColor = nullptr;
  TVrEdit* EdFtClr = nullptr;
  TControl* PFtClr = nullptr;
  TVrColorDialog* ColorDialog = nullptr;
  void BtnColorClick();
  void PFtClrDblClick();
  TVrLabel* LblInfos = nullptr;
  TWCtrlFrameRect* Surimpression = nullptr;
  // The node numbers of the control under the pointer and of the active control (0: none).
  uint32_t NoeudSouris() const { return FNoeudSouris; }
  uint32_t NoeudActif() const { return FNoeudActif; }
  // The HTML of the last report and of the last debug view (tests read them).
  const std::string& DernierRapport() const { return FDernierRapport; }
  const std::string& DerniereVueDebug() const { return FDerniereVue; }

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;

 private:
  // The tree on the left (EspionStructureF11.cpp), the properties panel and report below
  // (EspionF11Proprietes.cpp), the debug bar and view (EspionF11Surimpression.cpp).
  void CreerComposants();
  void CreerPanneauProprietes();
  void CreerVueDebug();
  void AjouterBranche(TControl* AControle, uint32_t APere);
  void CompterBranches();
  void RafraichirVueDebug(TControl* AControle);
  // Applies AChangement to every selected control, then refreshes.
  void Appliquer(const std::function<void(TControl*)>& AChangement);
  // The two scroll boxes given to every selected scrolling container or skinned list.
  void ChangerDefilement();
  // The bounds, and the padding of a group box, from the fields; AChamp, the one edited, keeps the
  // focus it had.
  void ChangerBornes(TVrNumericEdit* AChamp);
  // Column 1 of the names takes the width the labels and buttons leave.
  void GridNamesResize();
  TVrSkinPanel* GridNames = nullptr;
  void CreerBoutonsArbre();
  void CreerMenuArbre();
  void AllerAuNoeud(uint32_t ANoeud);
  void EncadrerIdentiques(TControl* AControle);
  void OuvrirSource(const std::string& AUnite);
  void AfficherErreur(const std::string& ATexte, const std::string& ATitre);
  void MontrerTexteGlisser();
  void CacherTexteGlisser();

  TypeParametresEspionF11 FParametres;
  TControl* FControleSouris;
  TControl* FControleActif;
  // The top of the tree's window, and every control the tree has shown, each followed until it is
  // freed (a frame replaced, a pop-up or a toast that frees itself while the spy is open): its node
  // goes at once, the tree and the fields are made again once the control is gone.
  TControl* FRacine = nullptr;
  std::map<TComponent*, TControl*> FSuivis;
  bool FReconstructionDemandee = false;
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
  uint32_t FNoeudSouris = 0;
  uint32_t FNoeudActif = 0;
  bool FEnRafraichissement = false;
  std::string FDernierRapport;
  std::string FDerniereVue;
  std::unique_ptr<TRechercheSourcesUnites> FSources;
  int FProfondeur = 0;  // the depth of the tree (its root at 0)
  std::string FTexteGlisser;
  THintWindow* FFenetreGlisser = nullptr;  // owned by the window
};

// The factory the application keeps for the run: each opening makes a fresh window over the
// control under the mouse; only the settings survive.
class TInstanciateurF11 : public TObjetInterfacable, public IInstanciateurFicheEspionStructureF11 {
 public:
  TInstanciateurF11() : TObjetInterfacable(true) {}
  bool Afficher() override;
  const TypeParametresEspionF11& Parametres() const { return FParametres; }
  // What the spy is shown with (tests look at the open one).
  static TFicheEspionStructureF11* EspionOuvert() { return FOuvert; }

 private:
  TypeParametresEspionF11 FParametres;
  static inline TFicheEspionStructureF11* FOuvert = nullptr;
};

// Fills the application's slot for the F11 key (program entries, at start).
void InstallerEspionF11();
