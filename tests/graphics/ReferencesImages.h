#pragma once
// Comparison of a picture with its reference under tests/graphics/references/ with a tolerance.
// A failing comparison writes the picture it got next to the test program ("<name>.obtenu.png").
// With SOLVARD_REGENERER_IMAGES=1 the reference is written again instead (the test is skipped).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/canvas/Image.h"
#include "DossierSources.h"

inline std::filesystem::path DossierReferences() {
  return std::filesystem::path(DossierSources()) / "tests" / "graphics" / "references";
}

// Number of pixels whose channels (or alpha) move by more than ASeuil.
inline int PixelsDifferents(const TImage& A, const TImage& B, int ASeuil = 64) {
  int differents = 0;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x) {
      const TColor a = A.Couleur(x, y), b = B.Couleur(x, y);
      const int e = std::max({std::abs(RougeDe(a) - RougeDe(b)), std::abs(VertDe(a) - VertDe(b)),
                              std::abs(BleuDe(a) - BleuDe(b)), std::abs(A.Alpha(x, y) - B.Alpha(x, y))});
      differents += e > ASeuil;
    }
  return differents;
}

// At most 0.5 % of the pixels may differ (APourDixMille: 50), or less where a small change, a space
// lost between two words, must show.
inline void ComparerAvecReference(const TImage& AObtenu, const std::string& ANom, int APourDixMille = 50) {
  const auto reference = DossierReferences() / (ANom + ".png");
  const char* regenerer = std::getenv("SOLVARD_REGENERER_IMAGES");
  if (regenerer && std::string(regenerer) == "1") {
    std::filesystem::create_directories(reference.parent_path());
    AObtenu.EnregistrerPng(reference.string());
    GTEST_SKIP() << "reference written: " << reference;
  }
  const std::string sortie = ANom + ".obtenu.png";
  ASSERT_TRUE(std::filesystem::exists(reference)) << "no reference " << reference;
  const TImage attendu = TImage::DepuisFichier(reference.string());
  if (attendu.Width() != AObtenu.Width() || attendu.Height() != AObtenu.Height()) {
    AObtenu.EnregistrerPng(sortie);
    FAIL() << "size differs; picture written to " << std::filesystem::absolute(sortie);
  }
  const int differents = PixelsDifferents(AObtenu, attendu);
  const int limite = AObtenu.Width() * AObtenu.Height() * APourDixMille / 10000;
  if (differents > limite) {
    AObtenu.EnregistrerPng(sortie);
    FAIL() << differents << " pixels differ (at most " << limite << "); picture written to "
           << std::filesystem::absolute(sortie);
  }
}
