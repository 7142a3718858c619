#pragma once
// A screen that shows several lists as one sheet: copying any of its lists copies them all, joined
// by the screen.

#include <string>

#include "core/ObjetInterfacable.h"

class IGestionExportCSVMultiListes : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionExportCSVMultiListes, "{77CF46CF-D50F-433D-89F7-433E0271E78F}");
  // The text of every list of the screen, one line per row, fields separated by ASeparateur.
  virtual std::string TexteListes(char ASeparateur) = 0;
};
