#pragma once
// The picker window: the colour picker control with its numeric fields (hue, saturation,
// lightness, red, green, blue, hexadecimal), the button that stores the colour in a custom slot,
// and the dialog's "Valider" and "Annuler". TVrColorDialog::Execute shows it.

#include <array>
#include <cstdint>

#include "charts/VrColorDialog.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrControlesSkin.h"
#include "platform/ui/StdCtrls.h"

// The hue ends at 239 (240 is red again).
inline constexpr int KTeinteMax = 239;
// A character typed into the hexadecimal field: a hexadecimal digit in upper case, 0 (dropped)
// for any other printable character.
[[nodiscard]] uint32_t CaractereHexa(uint32_t ACaractere);

class TVrPickColorDialog : public TVrCustomBoiteDeDialogue {
 public:
  explicit TVrPickColorDialog(TComponent* AOwner);
  // The fields go quiet first: a number field that loses the focus as it goes brings its value
  // into its bounds, which must not reach the picker being destroyed.
  ~TVrPickColorDialog() override {
    for (TEdit* e : {EdH, EdS, EdL, EdR, EdG, EdB, EdHexColor}) e->OnChange = nullptr;
    delete Contenu();
  }

  TVrSelecteurCouleur* Selecteur;
  TModeleCouleur& Modele() { return Selecteur->Modele; }
  TEdit *EdH, *EdS, *EdL, *EdR, *EdG, *EdB, *EdHexColor;
  TVrLabel* LblHashTag;
  TVrButton *BtnAddPerso, *BtnOpenPerso, *BtnHelp;
  // The window opens narrow (palette, custom colours); widening shows the square, the gradient and
  // the fields, once: it never narrows again.
  bool Large() const { return FLarge; }
  void Elargir();
  // What the dialog's options ask (cdFullOpen, cdPreventFullOpen, cdShowHelp).
  void AppliquerOptions(uint8_t AOptions);
  // The fields follow the model (their change handlers stay quiet meanwhile).
  void MontrerModele();

 private:
  void EdHSLChange();
  void EdRGBChange();
  void EdHexColorChange();
  TEdit* NouveauChamp(TVrLabel* ALibelle, const char* ATexte, int ADroite, int AX, int AY, int AMax);
  bool FMiseAJour = false;
  bool FLarge = false;
};
