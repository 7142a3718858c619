/*
 * An abstract command that callers can enable, show, highlight and locate without knowing which
 * control draws it.
 */
#pragma once
// The command-action interface shared by the flat image button and the drawn controls.

#include <functional>
#include <string>

#include "platform/canvas/Geometrie.h"
#include "platform/rtl/Interface.h"

using TNotifyEvent = std::function<void()>;

// Events take no arguments, so a handler must capture whatever it needs to know about the command.
class IActionCmd : public virtual IInterface {
 public:
  VR_INTERFACE(IActionCmd, "{0B0893A5-B718-4E91-983F-B18492B4D209}");
  virtual void SetEnabled(bool AValeur) = 0;
  virtual void SetVisible(bool AValeur) = 0;
  virtual void SetOnClick(TNotifyEvent AEvenement) = 0;
  virtual void SetHint(const std::string& AValeur) = 0;
  virtual void SetShowHint(bool AValeur) = 0;
  virtual void SetOnDestroy(TNotifyEvent AEvenement) = 0;
  virtual void ActiverSurbrillance() = 0;
  virtual void DesactiverSurbrillance() = 0;
  virtual TRect RectEcran() = 0;
  // The point is in screen coordinates; client coordinates must be converted first.
  virtual bool PointSousControle(TPoint APointEcran) = 0;
};
