#pragma once
// Two display measures: the width of a text in a font, and where a control stands on the screen.

#include <string>

#include "platform/ui/Controles.h"

class TVrRetaillageObjet {
 public:
  // The width in pixels of a text in a font, as the screen draws it.
  static int LargeurTexteSelonPolice(const TFont& APolice, const std::string& ATexte);
};

// The control's bounds in screen coordinates (through its parent when it has one).
TRect PositionEcranControle(const TControl& AControle);
