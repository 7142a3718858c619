#pragma once
// A text typed in a memo window: a label over a spell-checking memo, a hint under it, "Valider" and
// "Annuler". Enter validates unless it inserts line breaks; Shift+Enter always breaks the line.
#include <string>

#include "forms/VrControlesSkin.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(SaisirMemo_RS_Caption, "Mémo");
RESOURCESTRING(SaisirMemo_RS_Label, "Mémo :");
RESOURCESTRING(SaisirMemo_RS_Valider, "Valider");
RESOURCESTRING(SaisirMemo_RS_Annuler, "Annuler");
RESOURCESTRING(SaisirMemo_RS_RetourALaLigne, "Pour insérer un retour à la ligne taper Maj. + Entrée");

class TVrSpellRichEdit;

class TFicheMemo : public TVrSkinForm {
 public:
  explicit TFicheMemo(TComponent* AOwner);
  TVrSkinPanel* PanelMilieu = nullptr;
  TVrSkinPanel* PanelTitreEtMemo = nullptr;
  TVrSkinPanel* PanelTitre = nullptr;
  TVrLabel* LabelMemo = nullptr;
  TVrSpellRichEdit* MemoTexte = nullptr;
  TVrLabel* LabelRetourALaLigne = nullptr;
  TVrSkinPanel* PanelBas = nullptr;
  TVrButton* BtnValider = nullptr;
  TVrButton* BtnAnnule = nullptr;
  bool EntreeRetourLigne = false;
  // Every new size, the user's included: at least 100 x 100, and the memo keeps 60 pixels.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 private:
  void Montree();
  void MemoKeyDown(uint16_t& AKey, TShiftState AShift);
};

// True when the user validated; then AModifie tells whether the text changed. AMaxLongueur 0: no limit.
bool SaisirTexteMemo(const std::string& ATitre, const std::string& ALibelle, int AMaxLongueur, std::string& ATexte,
                     bool& AModifie, bool AEditable, const std::string& AExplication, bool AEntreeRetourLigne);
