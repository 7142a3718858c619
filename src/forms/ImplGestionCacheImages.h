#pragma once
// The named-image cache: PNG images of the program's resources loaded once by name and resolution
// (a change of scale loads them again at the new one, the others stay for the windows that still
// draw them) and kept for the life of the application, the registered image processings, the HTML img elements that
// lists, hints and the HTML engine resolve through it, and the plain text that stands for an image.

#include <map>
#include <memory>

#include "core/ObjetInterfacable.h"
#include "graphics/I_FournisseurTexteRemplacementImage.h"
#include "graphics/I_GestionCacheImages.h"

class TGestionCacheImages : public TObjetInterfacable, public IGestionCacheImages, public IFournisseurTexteRemplacementImage {
 public:
  TGestionCacheImages();
  ~TGestionCacheImages() override;
  // At the current resolution.
  TVrPngImage* Image(const std::string& ANom) override;
  TVrPngImage* ImageEnResolution(const std::string& ANom, int APixelsParPouce) override;
  std::string BaliseImg(const std::string& ANom, const TRect& AMarges, const std::string& ATitre,
                        const std::string& AId) override;
  // The first processing filed under a key stays.
  void AjouterTraitement(const std::string& ACle, IPtr<ITraitementImage> ATraitement) override;
  std::string CleImage(const std::string& ANom) override;
  // Forgets the cached images that have a colour-blind variant (reloaded at the next Image).
  void PurgerImagesDaltoniennes() override;
  std::string NomRessourceImage(const TImage& AImage) override;
  // The text that stands for an image from Image ("X" for a check mark); empty when none.
  std::string TexteRemplacement(const TVrPngImage* AImage) const;
  // The same for a picture as it is drawn: the image of a cached PNG.
  std::string TexteRemplacement(const TImage& AImage) override;
  void DefinirTexteRemplacement(const std::string& ATexte, const std::string& ANom) override;

 private:
  // By key and resolution.
  std::map<std::pair<std::string, int>, std::unique_ptr<TVrPngImage>> FCache;
  std::map<std::string, IPtr<ITraitementImage>> FTraitements;
  std::map<std::string, std::string> FTextes;
  std::map<const TVrPngImage*, std::string> FNoms;
};
