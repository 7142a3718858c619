#pragma once
// Reference pictures of the charts, under tests/charts/references/, compared as the drawn controls'
// are (graphics/ReferencesImages.h); SOLVARD_REGENERER_IMAGES=1 writes them again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/ReferencesImages.h"

inline void ComparerAvecReferenceGraphique(const TImage& AObtenu, const std::string& ANom) {
  const auto reference = std::filesystem::path(DossierSources()) / "tests" / "charts" / "references" / (ANom + ".png");
  const char* regenerer = std::getenv("SOLVARD_REGENERER_IMAGES");
  if (regenerer && std::string(regenerer) == "1") {
    std::filesystem::create_directories(reference.parent_path());
    AObtenu.EnregistrerPng(reference.string());
    GTEST_SKIP() << "reference written: " << reference;
  }
  ASSERT_TRUE(std::filesystem::exists(reference)) << "no reference " << reference;
  const TImage attendu = TImage::DepuisFichier(reference.string());
  const std::string sortie = ANom + ".obtenu.png";
  if (attendu.Width() != AObtenu.Width() || attendu.Height() != AObtenu.Height() ||
      PixelsDifferents(AObtenu, attendu) > AObtenu.Width() * AObtenu.Height() / 200) {
    AObtenu.EnregistrerPng(sortie);
    FAIL() << "picture differs; written to " << std::filesystem::absolute(sortie);
  }
}

#include "VerificationsTest.h"
#include "core/OptionsLibrairies.h"
#include "DossierSources.h"

// Puts the light or the dark theme for the time of a picture, and the previous one back.
class TThemeDuTest {
 public:
  explicit TThemeDuTest(bool ASombre)
      : FGarde([avant = OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre] {
          OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = avant;
        }) {
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = ASombre;
  }

 private:
  testsolvard::TGardeReglage FGarde;
};
