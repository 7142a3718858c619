#pragma once
// Helpers of the HTML engine's tests: the source folder, a small image cache, drawing a document.

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "core/ObjetInterfacable.h"
#include "html/VrDrawHTML.h"
#include "platform/canvas/CanvasEnregistreur.h"
#include "DossierSources.h"

// The processor time this thread has used, in seconds: a bound on the work done that a loaded
// machine, which only delays the thread, does not move much.
inline double SecondesProcesseurThread() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline std::filesystem::path DossierSourceHtml() {
  return std::filesystem::path(DossierSources()) / "tests" / "html";
}

// The cache holds two pictures: "carre" (16 x 16, blue) and "bande" (40 x 10, orange).
class TCacheImagesTest : public TObjetInterfacable, public virtual IGestionCacheImages {
 public:
  TCacheImagesTest() : TObjetInterfacable(true) {
    FImages["carre"].Image() = TImage(16, 16, RGBCouleur(40, 80, 220));
    FImages["bande"].Image() = TImage(40, 10, RGBCouleur(240, 150, 30));
    for (auto& [nom, image] : FImages) image.SetNomRessource(nom);
  }
  TVrPngImage* Image(const std::string& ANom) override {
    auto it = FImages.find(ANom);
    return it == FImages.end() ? nullptr : &it->second;
  }
  std::string BaliseImg(const std::string& ANom, const TRect&, const std::string&, const std::string&) override {
    return "<img resourceid=\"" + ANom + "\"/>";
  }
  void AjouterTraitement(const std::string&, IPtr<ITraitementImage>) override {}
  std::string CleImage(const std::string& ANom) override { return ANom; }
  void PurgerImagesDaltoniennes() override {}

 private:
  std::map<std::string, TVrPngImage> FImages;
};

inline IPtr<IGestionCacheImages> CacheImagesTest() { return CreerInterface<IGestionCacheImages, TCacheImagesTest>(); }
