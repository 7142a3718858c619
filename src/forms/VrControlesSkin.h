#pragma once
// The plain controls of the skinned windows, painted from the theme: a push button (states
// normal, hot, pressed, disabled, and the focus frame), a label, and a check box.

#include "platform/ui/StdCtrls.h"
// TAlignment of the button groups.
#include "graphics/VrDrawText.h"

class TVrButton : public TButton {
 public:
  explicit TVrButton(TComponent* AOwner);
  // The width the caption needs, at least the theme's minimum.
  int LargeurNaturelle();
  // "normal", "survol", "enfonce" or "desactive".
  const char* Etat() const;
  // Enter clicks the focused button as it clicks the default one.
  void WndProc(TMessage& AMessage) override;

  // Sizing to the caption (VrStdCtrls.cpp): off unless asked, as the dialogs place their buttons
  // themselves. A right-aligned button grows to the left.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  // Buttons of one parent with the same index (-1: none) stay 6 scaled pixels apart.
  TAlignment GroupeAlignement() const { return FGroupeAlignement; }
  void SetGroupeAlignement(TAlignment AValeur);
  int GroupeAlignementIndex() const { return FGroupeAlignementIndex; }
  void SetGroupeAlignementIndex(int AValeur);
  // The caption breaks into lines in the width.
  bool WordWrap = false;
  void AjusterTaille();
  void RepartirGroupe();
  void ScaleBy(int AM, int AD) override;

 protected:
  void Paint() override;

 private:
  bool FAutoSize = false;
  TAlignment FGroupeAlignement = taRightJustify;
  int FGroupeAlignementIndex = -1;
};

class TVrLabel : public TLabel {
 public:
  explicit TVrLabel(TComponent* AOwner) : TLabel(AOwner) {}
  uint32_t Alignement = DT_LEFT | DT_WORDBREAK;

 protected:
  void Paint() override;
};

class TVrCheckBox : public TCustomControl {
 public:
  explicit TVrCheckBox(TComponent* AOwner);
  bool Checked() const { return FChecked; }
  virtual void SetChecked(bool AValeur);

 protected:
  void Paint() override;
  void Click() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  // The box and its mark, in ABoite.
  virtual void PeindreMarque(TCanvas& ACanvas, const TRect& ABoite);

 private:
  bool FChecked = false;
};

// A round choice: checking it unchecks the other radio buttons of its parent.
class TVrRadioButton : public TVrCheckBox {
 public:
  explicit TVrRadioButton(TComponent* AOwner) : TVrCheckBox(AOwner) {}
  void SetChecked(bool AValeur) override;

 protected:
  void Click() override;
  void PeindreMarque(TCanvas& ACanvas, const TRect& ABoite) override;
};
