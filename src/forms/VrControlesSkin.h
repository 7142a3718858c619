#pragma once
// The plain controls of the skinned windows, painted from the theme: a push button (states
// normal, hot, pressed, disabled, and the focus frame), a label, and the check box and radio
// button (VrRadioCheck.h).

#include "forms/VrLabel.h"
#include "forms/VrRadioCheck.h"
#include "platform/ui/StdCtrls.h"

class TVrButton : public TButton {
 public:
  explicit TVrButton(TComponent* AOwner);
  // The width the caption needs, at least the theme's minimum.
  int LargeurNaturelle();
  // "normal", "survol", "enfonce" or "desactive".
  const char* Etat() const;
  // Enter clicks the focused button as it clicks the default one.
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint() override;
};

// Every label of the program's windows: the skinned label with its alignment flags (DT_*).
class TVrLabel : public TVrCustomLabel {
 public:
  explicit TVrLabel(TComponent* AOwner);
};
