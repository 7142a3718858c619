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
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "forms/VrSkinForm.h"
#include "shell/I_EspionF11.h"

class TVrTreeviewListe;
class TVrHTMLViewer;
class TVrSkinPanel;
class TVrCheckBox;
class TVrNumericEdit;
class TVrEdit;
class TVrButton;
class TVrLabel;
class TWCtrlFrameRect;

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
// input. Its picture frames each control in black (with its children in mode 0); its colour is
// light blue for a shown control, orange for a hidden one.
class TWCtrlFrameRect : public TForm {
 public:
  explicit TWCtrlFrameRect(TComponent* AOwner);
  // Lays the overlay over the controls (the first is the current one) in AMode; mode 5 hides it.
  void Encadrer(const std::vector<TControl*>& AControles, uint8_t AMode);
  // What the last drawing framed, in the overlay's coordinates (tests look at them).
  const std::vector<TRect>& Cadres() const { return FCadres; }
  TColor CouleurFond() const { return FCouleur; }

 protected:
  void PeindreContenu(TCanvas& ACanvas) override;

 private:
  std::vector<TRect> FCadres;      // black frames
  std::vector<TRect> FCadresFils;  // children, green or red
  std::vector<TColor> FCouleursFils;
  TColor FCouleur = clNone;
};

class TFicheEspionStructureF11 : public TVrSkinForm {
 public:
  TFicheEspionStructureF11(TComponent* AOwner, const TypeParametresEspionF11& AParametres, TControl* AControleSouris,
                           TControl* AControleActif);
  ~TFicheEspionStructureF11() override;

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

  TVrTreeviewListe* TVControls = nullptr;
  TVrHTMLViewer* HTMLViewer = nullptr;  // the debug view
  TVrHTMLViewer* HVLog = nullptr;       // the report
  TVrEdit* EdName = nullptr;
  TVrEdit* EdClassName = nullptr;
  TVrEdit* EdOwner = nullptr;
  TVrEdit* EdCaption = nullptr;
  TVrButton* BtnApplyString = nullptr;
  TVrCheckBox* CBEnabled = nullptr;
  TVrCheckBox* CBVisible = nullptr;
  TVrCheckBox* CBShowHint = nullptr;
  TVrCheckBox* CBInvisibles = nullptr;
  TVrNumericEdit* EdFontSize = nullptr;
  TVrNumericEdit* EdLeft = nullptr;
  TVrNumericEdit* EdTop = nullptr;
  TVrNumericEdit* EdWidth = nullptr;
  TVrNumericEdit* EdHeight = nullptr;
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
  void CreerComposants();
  void AjouterBranche(TControl* AControle, uint32_t APere);
  void CompterBranches();
  void RafraichirVueDebug(TControl* AControle);
  // Applies AChangement to every selected control, then refreshes.
  void Appliquer(const std::function<void(TControl*)>& AChangement);
  void ChangerBornes();

  TypeParametresEspionF11 FParametres;
  TControl* FControleSouris;
  TControl* FControleActif;
  uint32_t FNoeudSouris = 0;
  uint32_t FNoeudActif = 0;
  bool FEnRafraichissement = false;
  std::string FDernierRapport;
  std::string FDerniereVue;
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
