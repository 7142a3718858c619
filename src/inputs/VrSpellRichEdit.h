#pragma once
// The program's multi-line entry: the class library's editor with live spell checking (half a
// second after the last change, misspelt words underlined), a context menu of corrections, a hard
// and an advisory character limit, a caption band above the text and a status bar below it (the
// character counter, the caret position, the overwrite mode, a status text and the spelling
// button), and an automatic height.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "inputs/I_SpellRichEditDialog.h"
#include "inputs/VerificationEnDirect.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Memo.h"

class TTimer;
class TDrawButton;
class TInfoTipWindow;

RESOURCESTRING(VrSpellRichEdit_RS_Limite, "Le nombre de caractères est limité à %d");
RESOURCESTRING(VrSpellRichEdit_RS_SautDeLigne, "Saut de ligne : Maj+Entrée");
RESOURCESTRING(VrSpellRichEdit_RS_Remplacement, "Remplacement");
RESOURCESTRING(VrSpellRichEdit_RS_Desactive, "Le correcteur orthographique a été désactivé.");
RESOURCESTRING(VrSpellRichEdit_RS_Reactiver, "Souhaitez-vous le réactiver ?");
RESOURCESTRING(VrSpellRichEdit_RS_DictionnairesPerso, "Dictionnaires personnalisés");
RESOURCESTRING(VrSpellRichEdit_RS_ParametresSaisie, "Paramètres de Saisie");
RESOURCESTRING(VrSpellRichEdit_RS_Langues, "Ajout/Suppression de Langues");
RESOURCESTRING(VrSpellRichEdit_RS_DictionnaireActif, "Dictionnaire actif");
RESOURCESTRING(VrSpellRichEdit_RS_AjouterAuDictionnaire, "Ajouter au dictionnaire");
RESOURCESTRING(VrSpellRichEdit_RS_EffacerMotDuplique, "Effacer mot dupliqué");
RESOURCESTRING(VrSpellRichEdit_RS_ParametresDictionnaires, "Paramètres des dictionnaires");
RESOURCESTRING(VrSpellRichEdit_RS_Annuler, "Annuler");
RESOURCESTRING(VrSpellRichEdit_RS_Couper, "Couper");
RESOURCESTRING(VrSpellRichEdit_RS_Copier, "Copier");
RESOURCESTRING(VrSpellRichEdit_RS_Coller, "Coller");
RESOURCESTRING(VrSpellRichEdit_RS_Supprimer, "Supprimer");
RESOURCESTRING(VrSpellRichEdit_RS_SelectionnerTout, "Sélectionner tout");
RESOURCESTRING(VrSpellRichEdit_RS_CorrecteurAvance, "Afficher le correcteur avancé");

// One item of the control's menus, as a model the pop-up menu shows. "-" is a separator.
struct TItemMenuSaisie {
  std::string Caption;
  int Tag = 1;  // 1: permanent item, 0: rebuilt at each opening
  bool Visible = true;
  bool Enabled = true;
  bool Checked = false;
  bool RadioItem = false;
  uint16_t Glyphe = 0;  // a symbol-font glyph drawn as the item's image; 0: none
  std::function<void()> OnClick;
  std::vector<TItemMenuSaisie> Items;
  [[nodiscard]] bool EstSeparateur() const { return Caption == "-"; }
};
using TItemsMenuSaisie = std::vector<TItemMenuSaisie>;

// How a menu model pops up at a screen point (the pop-up menus of the program); tests put their own.
using TAfficheurMenuSaisie = std::function<void(class TVrSpellRichEdit& AControle, TItemsMenuSaisie& AItems, TPoint AEcran)>;
// Null: the program's pop-up menus.
void DefinirAfficheurMenuSaisie(TAfficheurMenuSaisie AAfficheur);
// The model shown as the program's pop-up menu at a screen point, until it closes; APreparer sees
// the menu before it opens.
class TVrPopupMenu;
void AfficherMenuSaisie(const TItemsMenuSaisie& AItems, TPoint AEcran,
                        const std::function<void(TVrPopupMenu&)>& APreparer = {});

[[nodiscard]] TColor CouleurMemo(TypeMemoFontColor ACouleur);

class TVrSpellRichEdit : public TMemo {
 public:
  explicit TVrSpellRichEdit(TComponent* AOwner);
  ~TVrSpellRichEdit() override;

  // The text with "\r\n" line breaks, trimmed of blanks and control characters when AutoTrim.
  [[nodiscard]] std::string Texte() const;
  // A new text: no OnChange, not a modification, the undo history emptied.
  void SetTexte(const std::string& ATexte);
  void SetTexteIndicatif(const std::string& ATexte);
  // Texte cut to LongueurMaxAutorisee (a line break counting as one).
  [[nodiscard]] std::string GetTexteTronque() const;
  [[nodiscard]] bool Modifie() const { return FEtatModification != 0; }

  bool GetSpellCheckingTremalin() const { return FSpellChecking; }
  void SetSpellCheckingTremalin(bool AValeur);
  bool GetCorrectionNative() const { return FCorrectionNative; }
  void SetCorrectionNative(bool AValeur);
  bool GetAutoTrim() const { return FAutoTrim; }
  void SetAutoTrim(bool AValeur);
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool AValeur);
  bool GetShowCharCount() const { return FShowCharCount; }
  void SetShowCharCount(bool AValeur);
  bool GetShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool AValeur);
  int GetMaxVisibleLines() const { return FMaxVisibleLines; }
  void SetMaxVisibleLines(int AValeur);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  void SetLibelle(const std::string& ACaption);
  [[nodiscard]] const std::string& Libelle() const { return Caption(); }

  // Hard limit (0: none): typing, pasting and the program's changes never go beyond it.
  int MaxLength = 0;
  // Advisory limit (0: none): shown by the counter, cuts GetTexteTronque.
  int LongueurMaxAutorisee = 0;
  bool AvecCorrecteurAvance = true;
  TColor CouleurFondSaisieControle = clNone;  // clNone: the theme's input colour
  std::string TexteStatut;
  TColor CouleurTexteStatut = clNone;
  TColor CouleurBandeau = clNone;  // clNone: the theme's form background
  TOnCountCharProc OnCountChar;
  TEvenementControle OnEndEdit;
  TEvenementControle OnKillFocus;
  std::function<void(TVrSpellRichEdit* Sender, int AHauteur)> OnAutoHauteur;
  TEvenementControle OnApresDessinCadre;

  // Web and mail addresses in the text show as links; a click on one raises OnLinkClick, which
  // opens it with the program's address opener unless the owner replaced it. ShowURLHint: the
  // address as the hint while the mouse is over it.
  [[nodiscard]] bool GetEnableURLs() const { return FEnableURLs; }
  void SetEnableURLs(bool AValeur);
  bool ShowURLHint = true;
  std::function<void(TVrSpellRichEdit* Sender, const std::string& AUrl)> OnLinkClick;
  // The address of the link at a text position; empty when none.
  [[nodiscard]] std::string LienA(int APosition) const;

  // Extra drawn buttons at the right of the caption band, right to left; owned by the control.
  TDrawButton* AjouterBoutonBandeau(uint16_t AGlyphe, const std::string& AHint, std::function<void()> AClic);
  [[nodiscard]] const std::vector<TDrawButton*>& BoutonsBandeau() const { return FBoutonsBandeau; }
  // Where a caption-band button is drawn (empty when it is not shown).
  [[nodiscard]] TRect RectBoutonBandeau(const TDrawButton* ABouton) const;

  // Live checking: the check itself (true when it ran), the errors of the last one.
  bool VerifierOrthographe();
  [[nodiscard]] const TSpellingErrors& Erreurs();
  [[nodiscard]] bool VerificationPlanifiee() const;
  // The correction dialog's walk over its own editor.
  bool ErreurSuivante(TSpellingErrorRec& AErreur);
  bool SuggestionsSelection(std::vector<std::string>& ASuggestions, uint32_t& AAction);
  bool RemplacerSelection(const std::string& ANouveau, bool AGarderCurseur);
  // After the user's dictionary or ignored words changed: every line checked again, later.
  void ToutReverifier();
  // Opens the correction dialog beside the control; its corrected text replaces the text on OK.
  void AfficherCorrecteurAvance();

  // The menus: rebuilt on each opening.
  [[nodiscard]] TItemsMenuSaisie& MenuContextuel() { return FMenuContextuel; }
  [[nodiscard]] TItemsMenuSaisie& MenuOrthographe() { return FMenuOrthographe; }
  // AEcran (-1, -1): asked from the keyboard, at the caret.
  void OuvrirMenuContextuel(TPoint AEcran);
  void ReconstruireMenuOrthographe();
  void CliquerBoutonOrthographe();
  [[nodiscard]] bool BoutonOrthographeVisible() const;
  [[nodiscard]] TRect RectBoutonOrthographe();
  [[nodiscard]] const TMotSousCurseur& MotMenu() const { return FMot; }

  // The counter and the frame.
  [[nodiscard]] const TCountCharInfo& Compteur() const { return FCompteur; }
  void MettreAJourCompteur();
  [[nodiscard]] bool DepasseLimite() const;
  [[nodiscard]] int HauteurBande() const;
  [[nodiscard]] bool BarreStatutVisible(int AHauteur) const;
  void CalculerHauteurAuto(bool ANouvelleLigne = false);
  [[nodiscard]] TRect ZoneTexte() const override;
  // The limit message, shown in a tip window at the caret for three seconds.
  [[nodiscard]] const std::string& InfoBulle() const { return FInfoBulle; }
  [[nodiscard]] TInfoTipWindow* FenetreInfoBulle() const { return FFenetreInfoBulle; }
  void AfficherInfoBulle(const std::string& ATexte);
  void CacherInfoBulle();

  void WndProc(TMessage& AMessage) override;

 protected:
  bool Accepter(std::u16string& ATexte, bool AFrappe) override;
  void Changement(int ADebut, int ARetire, const std::u16string& AInsere) override;
  void Paint() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseLeave() override;
  [[nodiscard]] TColor CouleurFond() const override;

 private:
  void RafraichirLiens(int APremier, int ADernier);
  [[nodiscard]] TDrawButton* BoutonBandeauAuPoint(TPoint APoint) const;
  void SurvolerBoutonBandeau(TDrawButton* ABouton, TShiftState AShift, TPoint APoint);
  void Planifier();
  void AppliquerSoulignements();
  void DessinerCadre(TCanvas& ACanvas);
  void ImposerLimite();
  void FinEdition();
  void ConstruireMenuContextuel();
  void PlacerItemsOrthographe();
  void DemarrerHauteur();
  TItemMenuSaisie* ItemContextuel(const std::string& ACaption);
  [[nodiscard]] bool CorrecteurActif() const;

  TVerificationEnDirect FVerification;
  TSpellingErrors FErreurs;
  bool FSpellChecking = true;
  bool FCorrectionNative = false;
  bool FAutoTrim = true;
  bool FShowCaption = false;
  bool FShowCharCount = true;
  bool FShowBorder = true;
  bool FAutoSize = false;
  int FMaxVisibleLines = 0;
  int FEtatModification = 0;  // 0 unchanged, 1 changed, 2 changed and reported
  bool FEnVerification = false;
  bool FHauteurEnCours = false;
  TCountCharInfo FCompteur;
  bool FCompteRemplace = false;
  TItemsMenuSaisie FMenuContextuel;
  TItemsMenuSaisie FMenuOrthographe;
  TMotSousCurseur FMot;
  std::string FInfoBulle;
  int FInfoBulleEcoule = 0;  // ms since the tip first appeared
  TInfoTipWindow* FFenetreInfoBulle = nullptr;
  TPoint FDecalageInfoBulle;  // the control's client origin less the tip's, at display time
  std::unique_ptr<TTimer> FTimerVerification;  // the delayed check
  std::unique_ptr<TTimer> FTimerHauteur;
  std::unique_ptr<TTimer> FTimerInfoBulle;
  bool FBoutonEnfonce = false;
  bool FBoutonSurvole = false;  // the mouse over the spelling button
  bool FEnableURLs = true;
  std::string FLienAppuye;
  bool FHintLien = false;
  std::string FHintPropre;
  std::vector<TDrawButton*> FBoutonsBandeau;
  TDrawButton* FBoutonBandeauAppuye = nullptr;
  TDrawButton* FBoutonBandeauSurvol = nullptr;
};
