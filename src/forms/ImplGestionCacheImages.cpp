/*
 * Loads PNG images from the program's resources on first request and afterwards hands out the
 * cached copy, filed by key and resolution. When a processing is registered under the key, it
 * makes the image from another resource. Replacement texts use the same keys, and a reverse table
 * from image pointer to key finds the text of a picture a caller holds. A text or processing
 * registered after its image was loaded does not reach the cached copy.
 */
#include "forms/ImplGestionCacheImages.h"

#include "graphics/VrDPI.h"
#include "graphics/VrRessourcesImages.h"
#include "html/VrHTMLUtils.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ImplGestionCacheImages_RS_Couleur, "Couleur");

namespace {
// Its text is a word, read in the interface language each time it is asked.
constexpr const char* KPaletteDesCouleurs = "PaletteDesCouleurs";
}  // namespace

TGestionCacheImages::TGestionCacheImages() : TObjetInterfacable(true) {
  for (const auto& [nom, texte] : {std::pair<const char*, const char*>{"CocheVerte", "X"},
                                   {"CocheGrise", "(X)"},
                                   {"CocheCroixRouge", "X"},
                                   {"CocheCroixGrise", "(X)"},
                                   {"cocheskinee", "X"},
                                   {"CocheAbsencePersonnalisee", "(X)"}})
    DefinirTexteRemplacement(texte, nom);
  DefinirTexteRemplacement("", KPaletteDesCouleurs);
}

TGestionCacheImages::~TGestionCacheImages() = default;

std::string TGestionCacheImages::CleImage(const std::string& ANom) { return std::string(TVrPngImage::KNomClasse) + "-#" + ANom; }

TVrPngImage* TGestionCacheImages::Image(const std::string& ANom) { return ImageEnResolution(ANom, DPIEcranCourant()); }

TVrPngImage* TGestionCacheImages::ImageEnResolution(const std::string& ANom, int APixelsParPouce) {
  const std::string cle = CleImage(ANom);
  // A resolution of zero or less becomes the reference one and shares its cache entry.
  const int ppp = APixelsParPouce > 0 ? APixelsParPouce : KDPIReference;
  if (const auto it = FCache.find({cle, ppp}); it != FCache.end()) return it->second.get();
  std::unique_ptr<TVrPngImage> image;
  if (const auto t = FTraitements.find(cle); t != FTraitements.end()) {
    image = PngDepuisRessource(t->second->NomRessourceCopie(), ppp);
    image->SetTraitement(t->second);
    // The picture was loaded from the resource the processing copies, so the requested name is set
    // on it for NomRessourceImage.
    image->SetNomRessource(ANom);
    image->ExecuterTraitement();
  } else {
    image = PngDepuisRessource(ANom, ppp);
  }
  TVrPngImage* r = image.get();
  FCache[{cle, ppp}] = std::move(image);
  if (FTextes.count(cle)) FNoms[r] = cle;
  return r;
}

std::string TGestionCacheImages::BaliseImg(const std::string& ANom, const TRect& AMarges, const std::string& ATitre,
                                           const std::string& AId) {
  std::string id = AId.empty() ? "" : "id=\"" + EncoderTexteHtml(AId) + "\" ";
  std::string titre = ATitre.empty() ? "" : "title=\"" + EncoderTexteHtml(CompacterEspaces(ATitre)) + "\" ";
  std::string style;
  // CSS wants top, right, bottom, left: Left 1, Top 2, Right 3, Bottom 4 give "2px 3px 4px 1px".
  // Four zeros write no style.
  if (AMarges.Left || AMarges.Top || AMarges.Right || AMarges.Bottom)
    style = "style=\"margin: " + std::to_string(AMarges.Top) + "px " + std::to_string(AMarges.Right) + "px " +
            std::to_string(AMarges.Bottom) + "px " + std::to_string(AMarges.Left) + "px;\" ";
  return "<img " + id + titre + style + "resourceid=\"" + EncoderTexteHtml(ANom) + "\"/>";
}

void TGestionCacheImages::AjouterTraitement(const std::string& ACle, IPtr<ITraitementImage> ATraitement) {
  // ACle must have the form CleImage builds, since ImageEnResolution searches with that key.
  FTraitements.emplace(ACle, std::move(ATraitement));
}

void TGestionCacheImages::PurgerImagesDaltoniennes() {
  for (auto it = FCache.begin(); it != FCache.end();) {
    if (ExisteVarianteDaltonien(it->first.first)) {
      // FNoms is keyed by raw pointer, so its entry goes before the cache frees the image; a later
      // image at the same address could otherwise inherit the text. Pointers handed out for these
      // images end here.
      FNoms.erase(it->second.get());
      it = FCache.erase(it);
    } else {
      ++it;
    }
  }
}

std::string TGestionCacheImages::TexteRemplacement(const TVrPngImage* AImage) const {
  const auto n = FNoms.find(AImage);
  if (n == FNoms.end()) return {};
  const auto t = FTextes.find(n->second);
  if (t == FTextes.end()) return {};
  if (t->second.empty() && t->first == std::string(TVrPngImage::KNomClasse) + "-#" + KPaletteDesCouleurs)
    return LoadResString(ImplGestionCacheImages_RS_Couleur);
  return t->second;
}

std::string TGestionCacheImages::NomRessourceImage(const TImage& AImage) {
  // Compares addresses, not pixels: a copy of a cached picture is not recognised and gives an
  // empty name.
  for (const auto& [cle, png] : FCache)
    if (&png->Image() == &AImage) return png->NomRessource();
  return {};
}

std::string TGestionCacheImages::TexteRemplacement(const TImage& AImage) {
  for (const auto& [png, cle] : FNoms)
    if (&png->Image() == &AImage) return TexteRemplacement(png);
  return {};
}

void TGestionCacheImages::DefinirTexteRemplacement(const std::string& ATexte, const std::string& ANom) {
  FTextes[CleImage(ANom)] = ATexte;
}
