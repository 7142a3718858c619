/*
 * Finds named resources and decodes them, and decides which PNG stands for a name. The choice
 * depends on two shared states, the colour-blind switch and the list of variant keys, and both
 * must agree before the prefixed resource is loaded. Bitmap and JPEG loading lets errors through,
 * while PNG loading turns them into a placeholder. The list has to be filled before a PNG is
 * requested for its variant to be found.
 */
#include "graphics/VrRessourcesImages.h"

#include <algorithm>
#include <optional>

#include "core/SingletonDictionnaireExtensions.h"
#include "graphics/DebuggerListeImage.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrDPI.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Ressources.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrRessourcesImages_RS_RessourceIntrouvable_S, "Ressource %s introuvable");

namespace {
bool GDaltonien = false;
// A function-local static, built on first use; until a list is set the optional is empty and no
// key matches.
std::optional<std::vector<std::string>>& Variantes() {
  static std::optional<std::vector<std::string>> v;
  return v;
}
constexpr const char* KPrefixeDaltonien = "Daltonien";

TRessource Ressource(const std::string& ANom, const char* AType) {
  const auto r = TrouverRessource(ANom, AType);
  if (!r) throw EResNotFound(Format(LoadResString(VrRessourcesImages_RS_RessourceIntrouvable_S), {ANom}));
  return *r;
}
}  // namespace

bool ExisteVarianteDaltonien(const std::string& ACle) {
  const auto& v = Variantes();
  return v && std::find(v->begin(), v->end(), ACle) != v->end();
}

// Keys join class and name: "TVrPngImage" and "Feu" give "TVrPngImage-#Feu", the form the census
// below also builds.
bool CleVarianteDaltonien(const std::string& AClasse, const std::string& ANom) {
  return ExisteVarianteDaltonien(Format("%s-#%s", {AClasse, ANom}));
}

void ChargerJPEGRessource(const std::string& ANom, TImage& AImage) {
  // Decoding finishes before the assignment, so an exception leaves AImage unchanged.
  AImage = TImage::DepuisJpeg(Ressource(ANom, "JPEG").Octets);
}

std::unique_ptr<TImage> BitmapDepuisRessource(const std::string& ANom) {
  return std::make_unique<TImage>(TImage::DepuisBmp(Ressource(ANom, "BITMAP").Octets));
}

std::unique_ptr<TImage> JPEGDepuisRessource(const std::string& ANom) {
  auto r = std::make_unique<TImage>();
  ChargerJPEGRessource(ANom, *r);
  return r;
}

std::unique_ptr<TVrPngImage> PngDepuisRessource(const std::string& ANom) { return PngDepuisRessource(ANom, DPIEcranCourant()); }

std::unique_ptr<TVrPngImage> PngDepuisRessource(const std::string& ANom, int APixelsParPouce) {
  auto image = std::make_unique<TVrPngImage>();
  const std::string charge = (GDaltonien && CleVarianteDaltonien(TVrPngImage::KNomClasse, ANom))
                                 ? Format("%s%s", {std::string(KPrefixeDaltonien), ANom})
                                 : ANom;
  try {
    image->LoadFromResourceName(charge, APixelsParPouce);
    // Traces the name asked for, whereas the image itself remembers the name loaded, prefix
    // included.
    TDebuggerListeImage::TraceImgRessource(ANom);
  } catch (...) {
    try {
      // Assigning a plain picture clears the resource name and scale state; the placeholder stays
      // 20 x 20 at any resolution.
      image->Assign(TImage(20, 20, clRed));
    } catch (...) {
      // Even the placeholder failed: the image stays empty.
    }
  }
  return image;
}

void DefinirModeDaltonien(bool AActif) {
  // Setting the same value again must not cost a purge of the cache.
  if (AActif == GDaltonien) return;
  // Changed before the purge, so that an image reloaded because of it already follows the new
  // mode.
  GDaltonien = AActif;
  // The cached images that have a variant are loaded again, in the look now asked for.
  IPtr<IGestionCacheImages> cache;
  // Without a registered cache there is nothing to purge, and the switch alone is enough.
  if (TSingletonDictionnaireExtensions::TryGet(cache)) cache->PurgerImagesDaltoniennes();
}
bool ModeDaltonien() { return GDaltonien; }
void DefinirVariantesDaltonien(std::vector<std::string> ACles) { Variantes() = std::move(ACles); }

void RecenserVariantesDaltonienDepuisRessources() {
  std::vector<std::string> cles;
  const std::string prefixe = KPrefixeDaltonien;
  for (const auto& r : RessourcesDeType(TVrPngImage::KTypeRessource)) {
    const std::string nom(r.Nom);
    // The strict size test leaves out a resource named just "Daltonien", which would give an empty
    // name; "DaltonienFeu" is listed under "Feu".
    if (nom.size() > prefixe.size() && nom.compare(0, prefixe.size(), prefixe) == 0)
      cles.push_back(Format("%s-#%s", {std::string(TVrPngImage::KNomClasse), nom.substr(prefixe.size())}));
  }
  DefinirVariantesDaltonien(std::move(cles));
}
