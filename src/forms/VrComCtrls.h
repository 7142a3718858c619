#pragma once
// The skinned one-line edits: the standard height and look of the theme, a grey placeholder, an
// optional button inside the right end (a symbol-font glyph), an information tip text for refused
// input, Enter routed through OnModalResult, a triple click that selects all, and undo.
// TVrEditPassword keeps its text in a buffer of its own that is wiped on every change and at
// destruction; the edit below only ever holds the mask.

#include <functional>

#include "platform/rtl/ResourceString.h"
#include <memory>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "forms/MoniteurSaisie.h"
#include "platform/ui/StdCtrls.h"

// May change AModalResult: mrNone swallows Enter, mrOk ends the entry (OnExit) and lets the key
// reach the dialog, other values only let it reach the dialog.
using TModalResultProc = std::function<void(TControl* ASender, TModalResult& AModalResult)>;


RESOURCESTRING(VrComCtrls_RS_ReadOnly, "Ce champ ne peut pas être modifié");
RESOURCESTRING(VrComCtrls_RS_MaxLengthClip,
               "Le nombre de caractères étant limité, seuls les %d premiers ont été pris en compte");

class TVrCustomEdit : public TEdit {
 public:
  explicit TVrCustomEdit(TComponent* AOwner);
  ~TVrCustomEdit() override;

  // 20 pixels at 96 pixels per inch, at the form's density.
  int HauteurStandard() const;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The frame round the edit (BorderStyle bsSingle); an in-place field over a cell has none.
  bool Bordure = true;
  // The height is the standard one whatever is asked; an in-place field takes its cell's.
  bool HauteurStandardImposee = true;
  void SetEnabled(bool AEnabled) override;
  void SetReadOnly(bool AValeur);

  const std::string& TexteComplement() const { return FTexteComplement; }
  void SetTexteComplement(const std::string& ATexte);
  // AGlyphe: the symbol-font text of the inner button; clNone: the default text colour.
  void SetButtonGlyph(const std::string& AGlyphe, TColor ACouleur = clNone);
  // A picture as the inner button instead of a glyph, centred at its own size.
  void SetButtonPicture(const TImage& AImage);
  const TImage* ButtonPicture() const { return FImageBouton.get(); }
  void ClearButton();
  bool HasButton() const { return !Destroying() && (FImageBouton ? !FImageBouton->Empty() : !FGlypheBouton.empty()); }
  // Turns the edit, once, into a flat read-only display on the form's background: no frame,
  // moved 3 pixels down.
  void AfficherCommeLibelle();
  bool AfficheCommeLibelle() const { return FCommeLibelle; }
  // The inner button's rectangle, in client coordinates (empty without button).
  TRect RectBouton() const;
  TRect RectTexte() const;
  // The text of the information tip shown to the right of the edit; empty when closed.
  const std::string& InfoTip() const { return FMoniteur.Tip(); }
  // The window showing it (owned by the edit), null while closed.
  class TInfoTipWindow* FenetreInfoTip() const { return FMoniteur.FenetreTip(); }
  virtual void ShowInfoTip(const std::string& ATexte);

  // Undo the last change (Ctrl+Z); false when nothing is left to undo. Characters typed one after
  // the other are one change per word (with the spaces after it), as in the usual editors: a move
  // of the caret, a click or any other change starts a new one.
  virtual bool Undo();
  virtual bool CanUndo() const { return !FAnnulations.empty(); }
  // The hint shown over the edit; the password edit refuses its hints.
  virtual bool HintPermis() const { return true; }
  // Whether a spell checker may read the text.
  virtual bool VerificationOrthographePermise() const { return !ReadOnly; }
  void FocusSiPossible();

  TModalResultProc OnModalResult;
  TEvenementControle OnButtonDown;
  TEvenementControle OnButtonUp;
  TEvenementControle OnKillFocus;
  TColor FocusColor = 0x00E47501;
  bool BoutonTenu() const { return FMoniteur.Actif(TMoniteurSaisie::KTenu); }
  void WndProc(TMessage& AMessage) override;
  // Once until the next paint: the whole edit is repainted then, so keystrokes that come faster
  // than the screen is painted each skip the look-up of the form and its dirty zone.
  void Invalidate() override;

 protected:
  virtual void DoButtonDown();
  virtual void DoButtonUp();
  virtual bool IsButtonVisible() const { return true; }
  void Paint() override;
  void PeindreContenu(TCanvas& ACanvas) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  // Paints the text part when it differs from the base edit's (the revealed password).
  virtual bool PeindreTexte(TCanvas&) { return false; }
  void PeindreCadreEtBouton(TCanvas& ACanvas);
  // The text stops before the inner button.
  int ReserveDroite() override;
  // Inside a frame the text starts where the placeholder does, 4 pixels at 96 pixels per inch, at
  // the edit's density; an in-place field over a cell keeps the plain edit's.
  int Marge() const override;
  // Keeps what undo needs before the range [ADebut, ADebut + ALongueur) becomes AInsere: the change
  // alone, so that a keystroke costs the same whatever the length of the text. The password edit
  // keeps nothing.
  virtual void MemoriserAnnulation(int ADebut, int ALongueur, std::u16string_view AInsere);
  void AvantRemplacement(int ADebut, int ALongueur, std::u16string_view AInsere, bool AProgramme) override;
  void OublierAnnulations();
  void ArreterMoniteur(uint8_t ABit) { FMoniteur.Arreter(ABit); }
  // The truncation tip of a paste that MaxLength will cut (ALongueur: the text's length).
  void AvertirCollage(int ALongueur);

 private:
  struct TPasAnnulation {
    int Debut = 0;
    std::u16string Supprime, Insere;
    int SelStart = 0, SelLength = 0;  // before the change
    bool Frappe = false;  // typed characters, which the next typed ones may extend
  };
  // Whether the character typed now extends the last step rather than starting one.
  bool ProlongeFrappe(int ADebut, int ALongueur, std::u16string_view AInsere) const;
  std::string FTexteComplement;
  std::string FGlypheBouton;
  TColor FCouleurGlyphe = clNone;
  std::unique_ptr<TImage> FImageBouton;
  bool FCommeLibelle = false;
  std::deque<TPasAnnulation> FAnnulations;
  bool FAnnulationEnCours = false;
  int FFrappeEnCours = 0;    // inside KeyPress: the change is a typed character
  bool FSuiteFrappe = false;  // nothing but typing since the last step
  int FProfondeurMessage = 0;  // inside the edit's own message handling: the user's changes
  int64_t FEntree = -1;  // when the focus came
  // Invalidated since the last paint. An edit not on screen then (a hidden parent) is painted
  // whenever it shows again, which clears it.
  bool FPeintureAttendue = false;
  TMoniteurSaisie FMoniteur{*this, [this] { DoButtonUp(); }, true};
};

class TVrEdit : public TVrCustomEdit {
 public:
  explicit TVrEdit(TComponent* AOwner) : TVrCustomEdit(AOwner) {}
};

class TVrEditPassword : public TVrEdit {
 public:
  explicit TVrEditPassword(TComponent* AOwner);
  ~TVrEditPassword() override;
  // The password (a copy for the caller); the edit itself shows only the mask.
  std::string Text() const;
  void SetText(const std::string& AText);
  // What the button inside the right end does: shows the password while held, empties the edit,
  // or there is no button.
  enum class TModeBouton : uint8_t { mbReveler, mbEffacer, mbSansBouton };
  TModeBouton ButtonMode() const { return FMode; }
  void SetButtonMode(TModeBouton AMode);
  // The character shown for each character of the password ('*' unless set; never 0 nor a control).
  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t AMasque);
  bool Revele() const { return FPasswordChar == 0; }
  bool Undo() override { return false; }
  bool CanUndo() const override { return false; }
  bool HintPermis() const override { return false; }
  bool VerificationOrthographePermise() const override { return false; }
  // Called with each buffer of a password once wiped, just before it is freed (for tests).
  static inline std::function<void(const char32_t* ATampon, size_t ATaille)> ObservateurEffacement;
  void WndProc(TMessage& AMessage) override;

 protected:
  bool IsButtonVisible() const override;
  void DoButtonDown() override;
  void DoButtonUp() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;
  bool PeindreTexte(TCanvas& ACanvas) override;
  void MemoriserAnnulation(int, int, std::u16string_view) override {}

 private:
  // Replaces the selection by ATexte (code points), within MaxLength counted in UTF-16 units.
  void Remplacer(const std::u32string& ATexte);
  void Afficher(int ACaret);
  int LongueurUtf16() const;
  std::u32string FSecret;  // its old buffers are wiped before being freed
  char32_t FPasswordChar = U'*';
  char32_t FCaractereSauve = U'*';
  TModeBouton FMode = TModeBouton::mbReveler;
};
