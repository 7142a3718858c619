#pragma once
// The plain controls of the class library that dialogs without a skin need: a push button (with
// the default and cancel roles of the dialog keys and a modal result) and a label. The program's
// skinned controls replace them in its own windows; these keep the window layer testable alone.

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
