#pragma once
// The window of a hint. The application asks the class of the hint (THintInfo::HintWindowClass,
// set by CM_HINTSHOW or the application's OnShowHint) for the rectangle the text needs, then
// activates it there; the default class shows the text on a bordered pop-up.

#include <string>

#include "platform/ui/Formes.h"

class THintWindow : public TForm {
 public:
  explicit THintWindow(TComponent* AOwner);
  // The default class.
  static THintWindow* Creer(TComponent* AOwner) { return new THintWindow(AOwner); }
  // The size the hint needs, from (0, 0); an empty rectangle shows nothing.
  virtual TRect CalcHintRect(int AMaxWidth, const std::string& AHint);
  // Shows the hint at ARect (screen coordinates).
  virtual void ActivateHint(const TRect& ARect, const std::string& AHint);

 protected:
  void Paint() override;
};
