/*
 * Paints bars into an in-memory image and reads single pixels back to pin down the gradient, the
 * outline and the margins. The drawing tests finish and destroy the canvas in an inner block
 * before they read the image. The margin test looks at the returned rectangle alone.
 */
#include "charts/VrGraphDrawFunctions.h"

#include <gtest/gtest.h>

#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Image.h"

namespace {

TEST(FaceBarre, UnGrisPurVaDe128A78EnDemiPas) {
  TImage image(100, 10, clWhite);
  {
    TCanvasImage c(image);
    PeindreBarre(c, Rect(0, 0, 100, 10), RGBCouleur(128, 128, 128), {0, 0, true, false, false});
    c.Terminer();
  }
  for (int x : {0, 1, 2, 3, 50, 99}) {
    // Half a level is lost per pixel and the cast cuts the fraction: x = 3 gives 126.5, so 126.
    const int attendu = static_cast<int>(128 - x * 0.5);
    EXPECT_EQ(RougeDe(image.Couleur(x, 5)), attendu) << x;
    EXPECT_EQ(BleuDe(image.Couleur(x, 5)), attendu) << x;
  }
}

TEST(FaceBarre, LeNoirEstGrisEtSonContourResteNoir) {
  TImage image(50, 20, clWhite);
  {
    TCanvasImage c(image);
    PeindreBarre(c, Rect(0, 0, 50, 20), 0x000000, {0, 0, true, false, true});
    c.Terminer();
  }
  EXPECT_EQ(image.Couleur(0, 10), 0x000000u);  // outline
  EXPECT_EQ(image.Couleur(1, 10), RGBCouleur(49, 49, 49));
  EXPECT_EQ(image.Couleur(25, 0), 0x000000u);
}

TEST(FaceBarre, UneMargeTropLargeNEstPasAppliquee) {
  TImage image(20, 20, clWhite);
  TCanvasImage c(image);
  // Twice 5 uses up the whole width of 10, so the rectangle comes back unchanged; margins of 4 and
  // 3 leave 4..6 by 3..17.
  EXPECT_EQ(PeindreBarre(c, Rect(0, 0, 10, 20), 0x0000FF, {5, 0, false, false, false}), Rect(0, 0, 10, 20));
  EXPECT_EQ(PeindreBarre(c, Rect(0, 0, 10, 20), 0x0000FF, {4, 3, false, false, false}), Rect(4, 3, 6, 17));
}

TEST(FaceBarre, UnDegradeVerticalVaDuHautVersLeBas) {
  TImage image(10, 40, clWhite);
  {
    TCanvasImage c(image);
    PeindreBarre(c, Rect(0, 0, 10, 40), 0x0000C0, {0, 0, true, true, false});
    c.Terminer();
  }
  EXPECT_GT(RougeDe(image.Couleur(5, 0)), RougeDe(image.Couleur(5, 39)));
  EXPECT_EQ(image.Couleur(0, 20), image.Couleur(9, 20));
}

}  // namespace
