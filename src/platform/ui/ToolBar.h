#pragma once
// The tool bar of the class library: a row of tool buttons laid out left to right, each as wide
// as its caption needs (or ButtonWidth), as high as ButtonHeight. A button may stand for an
// action: a click runs the action, and the tool bar can keep the button's caption and visibility
// in step with it. The tool bar paints its buttons (PeindreBouton), which subclasses restyle.

#include <string>

#include "platform/ui/Controles.h"

// What a tool button needs of the action it stands for.
class IActionOutil {
 public:
  virtual ~IActionOutil() = default;
  virtual void DefinirLibelle(const std::string& ALibelle) = 0;
  virtual void DefinirVisible(bool AVisible) = 0;
  virtual void Executer() = 0;
};

// The states of a tool button when it is painted.
using TCustomDrawState = uint8_t;
inline constexpr TCustomDrawState cdsSelected = 1;  // pressed
inline constexpr TCustomDrawState cdsDisabled = 2;
inline constexpr TCustomDrawState cdsHot = 4;

class TToolBar;

class TToolButton : public TGraphicControl {
 public:
  explicit TToolButton(TComponent* AOwner);
  TToolBar* ToolBar() const;
  IActionOutil* Action = nullptr;
  // Stays pressed (a check button).
  bool Down = false;
  bool Hot() const { return FSurvol; }
  bool Enfonce() const { return FEnfonce || Down; }
  TCustomDrawState Etat() const;

 protected:
  void Click() override;
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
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

 protected:
  void AlignControls(TRect& ARect) override;

 private:
  bool FAutoSize = true;
};
