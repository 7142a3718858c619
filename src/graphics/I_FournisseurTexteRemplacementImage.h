#pragma once
// The text that stands for a picture when a list becomes plain text (a check mark becomes "X").
// The program's named-image cache provides it; without a registered cache there is none.

#include <string>

#include "core/SingletonDictionnaireExtensions.h"
#include "graphics/I_GestionCacheImages.h"
#include "platform/canvas/Image.h"
#include "platform/rtl/Interface.h"

class IFournisseurTexteRemplacementImage : public virtual IInterface {
 public:
  VR_INTERFACE(IFournisseurTexteRemplacementImage, "{B268A32E-2232-4E78-A41A-84C91F311B9D}");
  // The text that stands for the picture; empty when it has none.
  virtual std::string TexteRemplacement(const TImage& AImage) = 0;
  virtual void DefinirTexteRemplacement(const std::string& ATexte, const std::string& ANomImage) = 0;
};

// The program's provider: the registered image cache, when it gives replacement texts; else null.
inline IPtr<IFournisseurTexteRemplacementImage> FournisseurTexteRemplacementImage() {
  IPtr<IGestionCacheImages> cache;
  IPtr<IFournisseurTexteRemplacementImage> r;
  if (TSingletonDictionnaireExtensions::TryGet(cache)) (void)Supports(cache, r);
  return r;
}
