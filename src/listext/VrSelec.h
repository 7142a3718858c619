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
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "list/VrSkinListe.h"
#include "listext/VrListeSelec.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrSelec_RS_Annuler, "Annuler");
RESOURCESTRING(VrSelec_RS_Valider, "Valider");
RESOURCESTRING(VrSelec_RS_Fermer, "Fermer");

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

// Where the window goes beside its anchor: right of and below it by 5 pixels, moved back inside the
// work area (to the left of the anchor or above it when both edges pass); a window taller than the
// room above is cut to it. AHauteur may shrink.
TPoint PositionSelecPresDe(const TRect& AAncre, int32_t ALargeur, int32_t& AHauteur, const TRect& AZoneTravail);

class TVrSelec : public TVrSkinForm {
 public:
  // Beside a screen rectangle (empty: placed as designed).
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
  TVrButton* BoutonValider = nullptr;
  TVrButton* BoutonFermer = nullptr;

  // A button of the caller's own, on the left of the button row (owned by the window).
  TVrButton* AjouterBoutonPersonnalise(const std::string& ACaption, std::function<void()> AAction);

  // What the list tells its window.
  void ActualiserValidation();
  void SurFinValidation(uint8_t AResultat);
  void SetEditionEnCours(bool AEnCours);
  void AjusterTaille(int32_t ALargeur, int32_t AHauteur);
  // Ends with a result code (hides the window unless it is modal).
  void Fermer(int AResultat);

 protected:
  bool AncreEstModale() const override { return FAncre.IsEmpty(); }

 private:
  class TConteneur;
  int32_t LargeurBoutons() const;
  int Afficher();
  bool FValiderFerme = false;
  int32_t FLargeurBoutonsPersonnalises = 0;
  int32_t HauteurSupplementaire() const;

  TRect FAncre;
  TypeOptionsSelec FOptions = 0;
  bool FEnCours = false;
  int FResultat = -1;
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
