#pragma once
// The window that edits the words of the user's custom dictionaries, and a small modal prompt
// asking for one line of text.
#include <set>
#include <string>

#include "forms/VrComboBox.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrListBox.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "inputs/EditionDictionnaires.h"

RESOURCESTRING(FicheEditCustomDicts_RS_Titre, "Edition des dictionnaires personnalisés du système");
RESOURCESTRING(FicheEditCustomDicts_RS_Liste, "Liste des dictionnaires installés");
RESOURCESTRING(FicheEditCustomDicts_RS_Valider, "&Valider");
RESOURCESTRING(FicheEditCustomDicts_RS_Annuler, "&Annuler");
RESOURCESTRING(FicheEditCustomDicts_RS_Ajouter, "Ajouter...");
RESOURCESTRING(FicheEditCustomDicts_RS_Modifier, "Modifier");
RESOURCESTRING(FicheEditCustomDicts_RS_Supprimer, "Supprimer");
RESOURCESTRING(FicheEditCustomDicts_RS_TitreAjout, "Ajouter un mot dans le dictionnaire personnalisé");
RESOURCESTRING(FicheEditCustomDicts_RS_TitreModification, "Modifier le mot du dictionnaire personnalisé");
RESOURCESTRING(FicheEditCustomDicts_RS_Mot, "Mot");
RESOURCESTRING(SaisieTexte_RS_OK, "OK");

// A list box whose rows can be selected several at a time (Ctrl+click, Shift+click).
class TVrListBoxMulti : public TVrListBox {
 public:
  explicit TVrListBoxMulti(TComponent* AOwner) : TVrListBox(AOwner) {}
  std::set<size_t> Selection;
  void SetSelection(const std::set<size_t>& ASelection);

 protected:
  void DessinerElement(int AIndex, const TRect& ARect, uint32_t AEtat) override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
};

class TFormEditCustomDicts : public TVrSkinForm {
 public:
  explicit TFormEditCustomDicts(TComponent* AOwner);
  TModeleEditionDictionnaires& Modele() { return FModele; }
  TVrComboBox* CBDictNames = nullptr;
  TVrListBoxMulti* LBWords = nullptr;
  TVrButton *BtnOK = nullptr, *BtnCancel = nullptr, *BtnAdd = nullptr, *BtnMod = nullptr, *BtnDel = nullptr;
  void Ajouter();
  void Modifier();
  void Supprimer();
  void Valider();

 protected:
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;

 private:
  void Remplir();
  void MettreAJourBoutons();
  TModeleEditionDictionnaires FModele;
};

// Asks for one line of text in a modal window; true with the text typed when validated.
bool SaisirTexte(const std::string& ATitre, const std::string& AInvite, std::string& ATexte);
// The editor shown modally over the window in front, then freed.
void OuvrirEditeurDictionnaires();
