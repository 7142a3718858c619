#pragma once
// The named-image cache through which lists, the HTML engine and windows get PNG images and HTML
// img elements. Implemented and registered in the extension registry by the skinned forms; the
// functions below fetch the service on every call.

#include <string>

#include "graphics/VrPNGImage.h"
#include "platform/canvas/Geometrie.h"
#include "platform/rtl/Interface.h"

class IGestionCacheImages : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionCacheImages, "{61D38BE1-8361-4210-A72C-F5B20F6DD396}");
  // The image cached under a resource name at the current resolution, loaded on first use; the
  // cache owns it.
  virtual TVrPngImage* Image(const std::string& ANom) = 0;
  // The same at APixelsParPouce: for a list laid out at 96 until its form shows and scales it, or a
  // window on a screen of another scale. A cache of one resolution answers Image.
  virtual TVrPngImage* ImageEnResolution(const std::string& ANom, int /*APixelsParPouce*/) { return Image(ANom); }
  virtual std::string BaliseImg(const std::string& ANom, const TRect& AMarges, const std::string& ATitre,
                                const std::string& AId) = 0;
  virtual void AjouterTraitement(const std::string& ANom, IPtr<ITraitementImage> ATraitement) = 0;
  virtual std::string CleImage(const std::string& ANom) = 0;
  // Drops the cached images that have a colour-blind variant: the next request loads them again.
  virtual void PurgerImagesDaltoniennes() = 0;
  // The resource name of a picture the cache holds (the image of one of its PNGs); empty for any
  // other picture, and from a cache that keeps no names.
  virtual std::string NomRessourceImage(const TImage& /*AImage*/) { return {}; }
};

namespace GestionCacheImages {
// Raises the registry's error when no cache is registered.
IPtr<IGestionCacheImages> Service();
TVrPngImage* Image(const std::string& ANom);
TVrPngImage* Image(const std::string& ANom, int APixelsParPouce);
// The resource name of a cached picture; empty when no cache is registered or it does not hold it.
std::string NomRessourceImage(const TImage& AImage);
std::string BaliseImg(const std::string& ANom, const TRect& AMarges, const std::string& ATitre, const std::string& AId);
}  // namespace GestionCacheImages
