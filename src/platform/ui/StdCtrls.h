#pragma once
// The plain controls of the class library that dialogs without a skin need: a push button (with
// the default and cancel roles of the dialog keys and a modal result) and a label. The program's
// skinned controls replace them in its own windows; these keep the window layer testable alone.

#include <string_view>

#include "platform/canvas/Alignement.h"
#include "platform/ui/Formes.h"

class TButton : public TCustomControl {
 public:
  explicit TButton(TComponent* AOwner);
  // Enter clicks the default button, Escape the cancel button (when the focused control leaves
  // the key to the dialog).
  bool Default = false;
  bool Cancel = false;
  // Set on the form when clicked (mrNone: nothing).
  TModalResult ModalResult = mrNone;
  bool Pressed() const { return FEnfonce; }
  bool Hot() const { return FSurvol; }
  void WndProc(TMessage& AMessage) override;

 protected:
  void Click() override;
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;

 private:
  bool FEnfonce = false;
  bool FSurvol = false;
};

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);

 protected:
  void Paint() override;
};

// A one-line text field: UTF-8 text typed through the input method, a caret and a selection
// (keyboard and mouse), clipboard copy, cut and paste, and a length limit. Lengths and positions
// count UTF-16 units, as the program counts characters.
class TEdit : public TCustomControl {
 public:
  explicit TEdit(TComponent* AOwner);
  std::string Text() const;
  void SetText(const std::string& AText);
  // 0: no limit. A longer text typed or pasted is cut at the limit.
  int MaxLength = 0;
  bool ReadOnly = false;
  // Where a text narrower than the edit sits; a wider one scrolls as a left-aligned one.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  int SelStart() const { return FSelStart; }
  int SelLength() const { return FSelLength; }
  void SetSel(int AStart, int ALength);
  std::string SelText() const;
  void SelectAll() { SetSel(0, static_cast<int>(FTexte.size())); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // The UTF-16 position under a client x.
  int PositionAuPoint(int AX);
  // Length of the text in UTF-16 units, without a copy.
  int GetTextLen() const { return static_cast<int>(FTexte.size()); }
  // The moving end of the selection.
  int Caret() const { return FAncre == FSelStart ? FSelStart + FSelLength : FSelStart; }
  // Selects from AAncre (the end that stays) to ACaret.
  void SelectionnerDepuis(int AAncre, int ACaret);
  TEvenementControle OnChange;

 protected:
  // Told before each change of the text: the UTF-16 range [ADebut, ADebut + ALongueur) becomes
  // AInsere; AProgramme: SetText (the whole text is replaced).
  virtual void AvantRemplacement(int /*ADebut*/, int /*ALongueur*/, std::u16string_view /*AInsere*/,
                                 bool /*AProgramme*/) {}
  // Replaces a range as it stands (no limit, no filter), then places the caret after it.
  void RemplacerPlage(int ADebut, int ALongueur, std::u16string_view ATexte);
  std::u16string_view TexteUtf16() const { return FTexte; }
  // After each change of the text: fires OnChange.
  virtual void Change();
  void Paint() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  intptr_t TouchesVoulues() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  // Pixels at the right end kept free of text (an inner button, a unit).
  virtual int ReserveDroite() { return 0; }
  // Pixels between the left (and right) side of the box and the text.
  virtual int Marge() const { return 3; }

 private:
  void Inserer(std::u16string ATexte);
  void Deplacer(int APosition, bool AEtendre);
  void Modifie();
  std::u16string FTexte;
  int FSelStart = 0;
  int FSelLength = 0;
  int FAncre = 0;  // the fixed end of the selection
  // Horizontal scroll: the first UTF-16 unit shown. Only the part of the text that can show from
  // there is measured and drawn, so painting costs the same whatever the length of the text.
  int FPremier = 0;
  TAlignment FAlignment = taLeftJustify;
  // The left of the text in a width, for its width when all of it shows from the start.
  int DecalageAlignement(int ALargeurTexte, int ALargeur, bool AToutVisible) const;
  // The end of that part (a character boundary), for a client width.
  int FinVisible(int ALargeur) const;
};
