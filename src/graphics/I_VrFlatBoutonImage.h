#pragma once
// The interface of the flat image button (implemented with the skinned controls).

#include "graphics/I_ActionCommande.h"

class IVrFlatBoutonImage : public virtual IActionCmd {
 public:
  VR_INTERFACE(IVrFlatBoutonImage, "{B0F51E87-C60F-4928-AAF5-9F226314DFC2}");
};
