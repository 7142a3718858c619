#pragma once
// The advanced correction dialog: a copy of the text in its own spell-checking entry, its errors
// walked one by one with their proposals, the corrected text handed back on closing; and the
// factory that shows it.
#include <memory>
#include <string>

#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrListBox.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "inputs/I_SpellRichEditDialog.h"
#include "inputs/VrSpellRichEdit.h"

class TTimer;

RESOURCESTRING(FicheCP_SpellRichEdit_RS_Titre, "Correcteur orthographique");
RESOURCESTRING(FicheCP_SpellRichEdit_RS_Fermer, "Fermer");
RESOURCESTRING(FicheCP_SpellRichEdit_RS_Erreurs, "Le texte ci-dessous contient potentiellement des erreurs");
RESOURCESTRING(FicheCP_SpellRichEdit_RS_DoubleClic, "Double cliquer pour appliquer la correction");
RESOURCESTRING(FicheCP_SpellRichEdit_RS_Appliquer, "Appliquer la correction");
RESOURCESTRING(FicheCP_SpellRichEdit_RS_IgnorerTout, "Ignorer tout");
RESOURCESTRING(FicheCP_SpellRichEdit_RS_SupprimerDoublon, "Supprimer le mot en doublon");

class TFormSpellRichEdit : public TVrSkinForm, public TObjetInterfacable, public ISpellRichEditDialog {
 public:
  TFormSpellRichEdit(TComponent* AOwner, const TRect& AAncre, uint8_t AAlignementH, uint8_t AAlignementV, uint8_t AMode);
  ~TFormSpellRichEdit() override;

  void SetTexte(const std::string& ATexte) override { RichEditCorrecteurSaisie->SetTexte(ATexte); }
  std::string GetTexte() override { return RichEditCorrecteurSaisie->GetTexteTronque(); }
  bool EstModifie() override { return RichEditCorrecteurSaisie->Modifie(); }
  void SetLongueurMaxAutorisee(int ALongueur) override { RichEditCorrecteurSaisie->LongueurMaxAutorisee = ALongueur; }

  TOnFermerCorrecteur OnFermer;
  TOnErreurAffichee OnErreurAffichee;

  TVrSpellRichEdit* RichEditCorrecteurSaisie = nullptr;
  TVrListBox* ListboxSuggestions = nullptr;
  TVrButton *BtnFermer = nullptr, *BtnAppliquerCorrection = nullptr, *BtnIgnoreAll = nullptr, *BtnAdd = nullptr;
  TVrFlatBoutonImage *BtnDicos = nullptr, *BtnLangues = nullptr;
  TVrSkinPanel* PanelAlRight = nullptr;

  // The state of the proposals: 0 none, 1 proposals, 2 replacement, 3 repeated word.
  [[nodiscard]] uint8_t Etat() const { return FEtat; }
  void EtapeSuivante();
  void EtapeSuivanteDans(uint32_t AMs);
  void AppliquerCorrection();
  void IgnorerTout();
  void AjouterAuDictionnaire();
  void Fermer();
  // The proposals of the editor's selection replace the list.
  void AfficherSuggestionsSelection();
  void Demarrer();
  void WndProc(TMessage& AMessage) override;

 private:
  void AfficherEtat(uint8_t AEtat);
  TRect FAncre;
  uint8_t FAlignementH, FAlignementV, FMode;
  uint8_t FEtat = 0;
  bool FDoubleClic = false;
  std::unique_ptr<TTimer> FNextTimer;
};

class TInstanciateurRichEditDialog : public TObjetInterfacable, public IInstanciateurSpellRichEditDialog {
 public:
  TInstanciateurRichEditDialog() : TObjetInterfacable(true) {}
  bool AfficherCorrecteur(TControl* AControle, int ALongueurMax, const TRect& AAncre, uint8_t AAlignementH,
                          uint8_t AAlignementV, const std::string& ATexte, std::string& ANouveauTexte,
                          TOnCountCharProc AOnCountChar, TOnFermerCorrecteur AOnFermer,
                          TOnErreurAffichee AOnErreurAffichee, uint8_t AMode) override;
  bool EchangerTexte(const std::string& ATexte, std::string& AAncienTexte) override;

 private:
  IPtr<ISpellRichEditDialog> FDialogue;
};


// The entries find this dialog's factory (when the application has no registry of its own).
void InstallerDialogueCorrection();
