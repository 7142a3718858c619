#pragma once
// The toolkit's spin box: a numeric edit with two small flat buttons, one above the other, at its
// right end, that raise and lower the value by the edit's Increment and repeat while held. It is a
// container, not an edit: the focus goes to the inner edit, whose value properties it forwards.

#include <memory>

#include "forms/VrNumericEdit.h"
#include "platform/ws/Timer.h"

class TVrSpinEdit;

// The inner edit: Escape, Enter and Tab also go to the spin box's DoSpecialKey.
class TVrSpinNumericEdit : public TVrNumericEdit {
 public:
  using TVrNumericEdit::TVrNumericEdit;
  void WndProc(TMessage& AMessage) override;
};

// A flat button with a symbol-font glyph that clicks again and again while it is held.
class TVrBoutonSpin : public TCustomControl {
 public:
  TVrBoutonSpin(TComponent* AOwner, const std::string& AGlyphe);
  ~TVrBoutonSpin() override;
  bool Enfonce() const { return FEnfonce; }
  // First repeat after the delay, then at the interval, while held over the button.
  static constexpr int KDelaiRepetition = 450;
  static constexpr int KIntervalleRepetition = 150;

 protected:
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Click() override {}

 private:
  void Repeter();
  std::string FGlyphe;
  bool FEnfonce = false;
  bool FDedans = false;
  bool FSurvol = false;
  std::unique_ptr<TTimer> FTimer;
};

class TVrSpinEdit : public TCustomControl {
 public:
  explicit TVrSpinEdit(TComponent* AOwner);

  TVrSpinNumericEdit& Edit() { return *FEdit; }
  TVrBoutonSpin& BoutonHaut() { return *FHaut; }
  TVrBoutonSpin& BoutonBas() { return *FBas; }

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
  // Escape, Enter or Tab pressed in the inner edit (the calendar's spin box answers them).
  virtual void DoSpecialKey(uint16_t AKey);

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
  void Pas(TVrBoutonSpin* ABouton, double APas);
  TVrSpinNumericEdit* FEdit;
  TVrBoutonSpin* FHaut;
  TVrBoutonSpin* FBas;
};
