#pragma once
// The regional settings the windows tests draw with: French, as on the users' desktops (dates day
// first, a decimal comma), whatever the environment the tests run in, so that a picture is the
// same under LANG=C and under fr_FR. The settings follow the environment again when it goes.

#include "core/ParametresRegionaux.h"

class TRegionFrancaise {
 public:
  TRegionFrancaise() { DefinirLocaleRegionale("fr-FR"); }
  ~TRegionFrancaise() { DefinirLocaleRegionale(""); }
  TRegionFrancaise(const TRegionFrancaise&) = delete;
  TRegionFrancaise& operator=(const TRegionFrancaise&) = delete;
};
