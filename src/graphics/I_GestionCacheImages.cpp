/*
 * Forwards free-function calls to the registered image cache, so callers need hold no reference to
 * it.
 */
#include "graphics/I_GestionCacheImages.h"

#include "core/SingletonDictionnaireExtensions.h"

namespace GestionCacheImages {
IPtr<IGestionCacheImages> Service() { return TSingletonDictionnaireExtensions::Get<IGestionCacheImages>(false); }
TVrPngImage* Image(const std::string& ANom) { return Service()->Image(ANom); }
TVrPngImage* Image(const std::string& ANom, int APixelsParPouce) { return Service()->ImageEnResolution(ANom, APixelsParPouce); }
std::string NomRessourceImage(const TImage& AImage) {
  // TryGet fills this pointer only if a cache is registered; unlike Service(), a missing cache
  // then gives an empty name.
  IPtr<IGestionCacheImages> cache;
  return TSingletonDictionnaireExtensions::TryGet(cache) ? cache->NomRessourceImage(AImage) : std::string();
}
std::string BaliseImg(const std::string& ANom, const TRect& AMarges, const std::string& ATitre, const std::string& AId) {
  return Service()->BaliseImg(ANom, AMarges, ATitre, AId);
}
}  // namespace GestionCacheImages
