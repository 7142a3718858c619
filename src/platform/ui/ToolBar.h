#pragma once
// The tool bar of the class library: a row of tool buttons laid out left to right, each as wide
// as its caption needs (or ButtonWidth), as high as ButtonHeight. A button may stand for an
// action: it shows the action's caption, hint, enabled and visible states, and a click executes
// it. The tool bar paints its buttons (PeindreBouton), which subclasses restyle.

#include <string>

#include "platform/ui/Actions.h"
#include "platform/ui/Controles.h"

// The states of a tool button when it is painted.
using TCustomDrawState = uint8_t;
inline constexpr TCustomDrawState cdsSelected = 1;  // pressed
inline constexpr TCustomDrawState cdsDisabled = 2;
inline constexpr TCustomDrawState cdsHot = 4;

class TToolBar;

class TToolButton : public TGraphicControl, public IClientAction {
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  TToolBar* ToolBar() const;
  TCustomAction* Action() const { return FAction; }
  void SetAction(TCustomAction* AAction);
  void ActionChange(TCustomAction* AAction) override;
  // Stays pressed (a check button).
  bool Down = false;
  bool Hot() const { return FSurvol; }
  bool Enfonce() const { return FEnfonce || Down; }
  TCustomDrawState Etat() const;

 protected:
  void Click() override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  TCustomAction* FAction = nullptr;
  bool FSurvol = false;
  bool FEnfonce = false;
};

class TToolBar : public TCustomControl {
 public:
  explicit TToolBar(TComponent* AOwner);
  int ButtonCount() const;
  TToolButton* Buttons(int AIndex) const;
  // 0: each button as wide as its caption needs.
  int ButtonWidth = 0;
  int ButtonHeight = 22;
  // The height follows the buttons.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  // Lays the buttons out again.
  void Reorganiser();
  // The width a button needs.
  int LargeurBouton(TToolButton* AButton);
  // Paints one button (its caption centred on the face colour of its state).
  virtual void PeindreBouton(TCanvas& ACanvas, TToolButton* AButton, const TRect& ARect, TCustomDrawState AState);
  // The buttons' sizes scale with the bar.
  void ScaleBy(int AM, int AD) override;

 protected:
  void AlignControls(TRect& ARect) override;

 private:
  bool FAutoSize = true;
};
