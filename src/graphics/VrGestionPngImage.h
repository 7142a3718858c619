#pragma once
// Images per visual state: a PNG resource holds one image or a horizontal strip of six equal
// frames (one per state), cut into separate images at the current resolution; a missing resource
// can be replaced by a strip of six coloured frames.

#include <array>
#include <memory>

#include "graphics/VrDraw6Etats.h"
#include "graphics/VrPNGImage.h"

// One image per state, null until first filled; owned by the array's owner.
using TGraphicsEtats = std::array<std::unique_ptr<TVrPngImage>, KNombreEtats>;

class TGestionPngImage {
 public:
  TGestionPngImage() = delete;
  static void AddOrUpdateState(TGraphicsEtats& AImages, const TVrPngImage* ABande, EnumFBITypeImage AEtat,
                               int ANombreImages);
  static void CopierGraphicEtatDepuisGraphicComplet(TVrPngImage& ACible, const TVrPngImage& ABande, int APosition,
                                                    int ANombreImages);
  static void GenericPngLoadFromRessError(TVrPngImage* AImage, int ATaille);
};
