#pragma once
// Pictures from named resources: bitmaps (type "BITMAP"), JPEG images (type "JPEG") and PNG images
// (type "PNG"), the PNG loader substituting the colour-blind variant "Daltonien<name>" when the
// colour-blind switch is on and the variant is listed.

#include <memory>
#include <string>
#include <vector>

#include "graphics/VrPNGImage.h"

bool ExisteVarianteDaltonien(const std::string& ACle);
bool CleVarianteDaltonien(const std::string& AClasse, const std::string& ANom);
// Raise EResNotFound for a missing resource, EImageInvalide for unreadable data.
void ChargerJPEGRessource(const std::string& ANom, TImage& AImage);
std::unique_ptr<TImage> BitmapDepuisRessource(const std::string& ANom);
std::unique_ptr<TImage> JPEGDepuisRessource(const std::string& ANom);
// Never raises: a resource that cannot be loaded gives a 20 x 20 red image. Enlarged for the current
// resolution, or for APixelsParPouce.
std::unique_ptr<TVrPngImage> PngDepuisRessource(const std::string& ANom);
std::unique_ptr<TVrPngImage> PngDepuisRessource(const std::string& ANom, int APixelsParPouce);

// The colour-blind switch (off at start) and the list of variants (empty at start). Changing the
// switch purges the registered image cache of the images that have a variant.
void DefinirModeDaltonien(bool AActif);
bool ModeDaltonien();
void DefinirVariantesDaltonien(std::vector<std::string> ACles);
// Lists every PNG resource named "Daltonien<name>" as the variant of <name>.
void RecenserVariantesDaltonienDepuisRessources();
