#pragma once
// The toolkit's spin box: a numeric edit with two small flat buttons, one above the other, at its
// right end, that raise and lower the value by the edit's Increment and repeat while held. It is a
// container, not an edit: the focus goes to the inner edit, whose value properties it forwards.

#include "forms/VrNumericEdit.h"
#include "forms/VrFlatBoutonImage.h"

class TVrSpinEdit;

// The inner edit: Escape, Enter and Tab also go to the spin box's DoSpecialKey.
class TVrSpinNumericEdit : public TVrNumericEdit {
 public:
  using TVrNumericEdit::TVrNumericEdit;
  void WndProc(TMessage& AMessage) override;

 protected:
  intptr_t TouchesVoulues() const override;
};

// The spin box's buttons: flat image buttons that click again and again while held. They never
// take the focus, so the caret stays in the entry while the value steps.
class TFlatHelper : public TVrFlatBoutonImage {
 public:
  using TVrFlatBoutonImage::TVrFlatBoutonImage;
  bool CanFocus() const override { return false; }
};

class TVrSpinEdit : public TCustomControl {
 public:
  explicit TVrSpinEdit(TComponent* AOwner);

  TVrSpinNumericEdit& Edit() { return *FEdit; }
  TFlatHelper& BoutonHaut() { return *FHaut; }
  TFlatHelper& BoutonBas() { return *FBas; }

  double MinValue() const { return FEdit->MinValue(); }
  void SetMinValue(double A) { FEdit->SetMinValue(A); }
  double MaxValue() const { return FEdit->MaxValue(); }
  void SetMaxValue(double A) { FEdit->SetMaxValue(A); }
  double Value() const { return FEdit->Value(); }
  void SetValue(double A) { FEdit->SetValue(A); }
  double Increment() const { return FEdit->Increment; }
  void SetIncrement(double A) { FEdit->Increment = A; }
  TypeValueType ValueType() const { return FEdit->ValueType(); }
  void SetValueType(TypeValueType A) { FEdit->SetValueType(A); }
  int Decimal() const { return FEdit->Decimal(); }
  void SetDecimal(int A) { FEdit->SetDecimal(A); }
  int MaxLength() const { return FEdit->MaxLength; }
  void SetMaxLength(int A) { FEdit->MaxLength = A; }
  bool ReadOnly() const { return FEdit->ReadOnly; }
  void SetReadOnly(bool A) { FEdit->SetReadOnly(A); }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetEnabled(bool AEnabled) override;
  void SetFocus() override;
  void ScaleBy(int AM, int AD) override;
  // Escape, Enter or Tab pressed in the inner edit (the calendar's spin box answers them); true
  // when the key was used, and goes no further.
  virtual bool DoSpecialKey(uint16_t AKey);
  // The keys the inner edit keeps from the dialog beyond its own (DLGC_*).
  virtual intptr_t TouchesSpeciales() const { return 0; }

  TEvenementControle OnUpButtonClick;
  TEvenementControle OnDownButtonClick;
  TEvenementControle OnChange;
  TKeyEvent OnEditKeyDown;
  TKeyPressEvent OnEditKeyPress;
  TKeyEvent OnEditKeyUp;
  TEvenementControle OnEditEnter;
  TEvenementControle OnEditExit;

 protected:
  void Paint() override;

 private:
  void Disposer();
  void Pas(TFlatHelper* ABouton, double APas);
  TVrSpinNumericEdit* FEdit;
  TFlatHelper* FHaut;
  TFlatHelper* FBas;
};
