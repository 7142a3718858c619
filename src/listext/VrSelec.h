#pragma once
// TVrSelec: the small window that hosts one selection list beside the control that asked for it.
// The user chooses rows, then validates (the Valider button, Enter, a double click the list
// accepts) or cancels (Annuler, Escape, closing the window, a click elsewhere). It sizes itself to
// the room the list asks for and opens beside its anchor within the monitor's work area. The list
// reports to the window through IContainerListeSelec.
//
// Result codes: 1 validated, 2 cancelled, 3 abandoned (nothing to load, or the application ends),
// 0 at once for a window that frees itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "list/VrSkinListe.h"
#include "listext/VrListeSelec.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrSelec_RS_Annuler, "Annuler");
RESOURCESTRING(VrSelec_RS_Valider, "Valider");
RESOURCESTRING(VrSelec_RS_Fermer, "Fermer");
RESOURCESTRING(VrSelec_RS_Nouveau, "Nouveau");

enum TypeOptionSelec : uint8_t {
  cSelecModale,
  cSelecResterSurPerteFocus,
  cSelecAutodetruire,
  cSelecDetruireContenu,
  cSelecResizeable,
  cSelecAvecBoutonFermer,
  cSelecSansAdapterHauteur,
  cSelecSansAdapterLargeur,
};
using TypeOptionsSelec = uint8_t;
constexpr TypeOptionsSelec OptionSelec(TypeOptionSelec A) { return static_cast<TypeOptionsSelec>(1u << A); }

enum TypeResultatSelec : uint8_t { rsRetourImmediat = 0, rsValide = 1, rsAnnule = 2, rsAbandonne = 3 };

// What the custom button's action asks of the list afterwards.
enum TypeResultatActionCustom : uint8_t { cActionNeutre, cActionMajGarderSelection, cActionMajOublierSelection };
// The custom button's action; it receives the client rectangle of the list's grid (screen).
using TypeActionCustom = std::function<TypeResultatActionCustom(const TRect& ARectListe)>;

// Where a control attached beside the list goes.
enum TypeAlignementAttache : uint8_t { aaAucun, aaHaut, aaBas, aaGauche, aaDroite };

// Where the window goes beside its anchor: right of and below it by 5 pixels, moved back inside the
// work area (to the left of the anchor or above it when both edges pass); a window taller than the
// room above is cut to it. AHauteur may shrink.
TPoint PositionSelecPresDe(const TRect& AAncre, int32_t ALargeur, int32_t& AHauteur, const TRect& AZoneTravail);

class TVrSelec : public TVrSkinForm {
 public:
  // The smallest window, whatever its list.
  static constexpr int32_t KLargeurMinimale = 165, KHauteurMinimale = 50;

  // Beside a screen rectangle (empty: placed as designed); owned by the foremost form.
  TVrSelec(const std::string& ACaption, const TRect& AAncre);
  ~TVrSelec() override;

  // Shows the window over the provider; the result code.
  int Executer(TContenuSelec* AContenu, TypeOptionsSelec AOptions, TypeOptionsListeSelec AOptionsListe);
  // The same over rows shown in one column (ANombre rows, ASelection chosen at start): Valider
  // closes with 1 without asking the provider; unless cancelled, the chosen rows come back.
  TypeRangs ExecuterListe(TContenuSelec* AContenu, int32_t ANombre, const TypeRangs& ASelection, int& AResultat,
                          TypeOptionsSelec AOptions, TypeOptionsListeSelec AOptionsListe);
  [[nodiscard]] TListeSelec& Liste() { return *FListe; }
  [[nodiscard]] TVrSkinListe& ListeChoix() { return *FListeChoix; }
  // The panel that holds the list: its caption (SetCaption) shows in place of a list without rows.
  [[nodiscard]] TVrSkinPanel& PanelPrincipal() { return *FPanelPrincipal; }
  TVrButton* BoutonValider = nullptr;
  TVrButton* BoutonFermer = nullptr;
  // The caller's button, left of Valider: shown once it has a caption.
  TVrButton* BoutonCustom = nullptr;
  // The help button, at the left of the button row: shown while the window has a help page.
  TVrFlatBoutonImage* BoutonAide = nullptr;

  // The custom button's caption (empty: hidden) and action; after the action the list is reloaded
  // as it answers, and a reload that fails ends the window with 3.
  void SetBoutonCustom(const std::string& ACaption, TypeActionCustom AAction);
  // Puts a control beside the list (made a child of the window; one taken from another owner is
  // handed back before the window goes); ADisposer lays it out at once.
  void SetControleAttache(TControl* AControle, TypeAlignementAttache AAlignement, bool ADisposer);
  // The help page: the help button shows while the help service has a text for it.
  void SetIdentifiantAide(const std::string& AIdentifiant, TVrBoutonTitre* ABoutonAide = nullptr) override;

  // What the list tells its window.
  void ActualiserValidation();
  void SurFinValidation(uint8_t AResultat);
  void SetEditionEnCours(bool AEnCours);
  void AjusterTaille(int32_t ALargeur, int32_t AHauteur);
  // Ends with a result code (hides the window unless it is modal).
  void Fermer(int AResultat);
  void BoutonCustomClick();

  // The size rules: the smallest client the list and the buttons need, the width the last sizing
  // gave the list, and whether the user resized the window while it ran.
  [[nodiscard]] TSize TailleMinimale() const;
  [[nodiscard]] int32_t DerniereLargeur() const { return FDerniereLargeur; }
  [[nodiscard]] bool RedimensionneeParUtilisateur() const { return FRedimensionneeParUtilisateur; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  bool AncreEstModale() const override { return FAncre.IsEmpty(); }
  // The window fits itself to the screen: its list scrolls, the window never does.
  void AutoriserAscenseurs(bool& AAutoriser) override { AAutoriser = false; }
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;

 private:
  class TConteneur;
  int32_t LargeurBoutons() const;
  int32_t LargeurSupplementaire() const;
  int32_t HauteurSupplementaire() const;
  int Afficher();
  // A list that only shows gets a single button, "Fermer".
  void AppliquerModeFermeture();
  void DisposerControleAttache();
  void MontrerListeOuLibelle();
  // The client around a list of that size, then the screen fitting (AMinimum: the list's height
  // it must keep).
  void AjusterFenetreAutourDe(int32_t ALargeur, int32_t AHauteur, int32_t AMinimum);
  void AjusterAEcran(int32_t AMinimum);
  void PositionnerPresAncre();
  [[nodiscard]] TRect ZoneTravail() const;
  bool FValiderFerme = false;
  bool FValidationSilencieuse = false;  // the close-only button validates before it cancels

  TRect FAncre;
  TypeOptionsSelec FOptions = 0;
  bool FEnCours = false;
  bool FRedimensionneeParUtilisateur = false;
  bool FAjusteeUneFois = false;
  int FAjustementInterne = 0;  // sizes set by the window itself, not by the user
  int FResultat = -1;
  int32_t FDerniereLargeur = 0;
  TypeActionCustom FActionCustom;
  TControl* FControleAttache = nullptr;
  TypeAlignementAttache FAlignementAttache = aaAucun;
  int32_t FLargeurAttache = 0, FHauteurAttache = 0;
  TVrSkinPanel* FPanelPrincipal = nullptr;
  TVrSkinPanel* FPanelBoutons = nullptr;
  TVrSkinListe* FListeChoix = nullptr;
  IPtr<IContainerListeSelec> FConteneur;
  TListeSelec* FListe = nullptr;  // the list's frame, owned by the window
};

// Ready-made input dialogs over the pop-up selection window.
class TSaisieStd {
 public:
  // Lets the user pick any number of the labels (each with an optional hint, picture and glyph)
  // in a window opened beside ARectProtege; the chosen rows, empty when cancelled; AModalResult:
  // the window's result code. AControleParallele (may be null) is shown above the list.
  static TypeRangs SaisirEnumerationsAvecRetourModalResult(
      const std::string& ATitre, const std::vector<std::string>& ALabels, const std::vector<std::string>& AHints,
      const std::vector<TImage*>& AGraphics, const std::vector<TypeInfoChar>& ASarpFonts, const TypeRangs& ASelection,
      const TRect& ARectProtege, TypeOptionsSelec AOptionsFiche, TypeOptionsListeSelec AOptionsListe,
      const std::string& ATitreCol, TControl* AControleParallele, int& AModalResult);
};
