/*
 * Checks the smoothed drawing helpers: stroke geometry, colour conversion, check boxes, radio
 * buttons, toggles, polygons and labelled shapes. A TGraphicsGDIPlus is built on a canvas, and
 * each helper receives both, since the pen and brush are set on the canvas. Most results are read
 * from a recording canvas as coordinates and pens; the last test paints a real picture and samples
 * single pixels. The shape tests also check that the canvas gets its font, pen or brush back.
 */
#include "graphics/VrGdiPlus.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/CanvasEnregistreur.h"

namespace {

TEST(TraitGDIPlus, StrokeRectangleIsInsetByHalfThePen) {
  TCanvasEnregistreur C;
  // The inset is half the pen rounded up, so that the stroke stays inside: a pen of 3 gives 2 and
  // leaves a width of 20 - 4 = 16.
  for (auto [w, i] : {std::pair{3, 2}, {1, 1}, {0, 0}, {2, 1}}) {
    C.Pen.Width = w;
    const TRectF r = RectTraitGDIPlus(C, Rect(0, 0, 20, 10));
    EXPECT_EQ(r.X, i);
    EXPECT_EQ(r.Width, 20 - 2 * i);
  }
  // An opacity of 0 gives FF, fully opaque, while 128 is taken as 80. The channels change order
  // too: a TColor holds red in its low byte, ARGB holds it above green and blue.
  EXPECT_EQ(CouleurVersARGB(clRed, 0), 0xFFFF0000u);
  EXPECT_EQ(CouleurVersARGB(clBlue, 128), 0x800000FFu);
}

TEST(RectangleGDIPlusTest, ClearBrushAndClearPenDrawNothing) {
  TCanvasEnregistreur C;
  TGraphicsGDIPlus g(C);
  C.Brush.Style = TBrushStyle::bsClear;
  C.Pen.Style = TPenStyle::psClear;
  RectangleGDIPlus(g, C, Rect(0, 0, 10, 10), 0, KHachureSolide);
  EXPECT_TRUE(C.Appels().empty());
  // Smoothing must not stay switched on for the canvas, even while g is still alive.
  EXPECT_FALSE(C.ModeLisse());
}

TEST(CaseACocher, CheckBoxIsSquareWithItsTickPen) {
  TCanvasEnregistreur C;
  TGraphicsGDIPlus g(C);
  TypeEtatCaseACocher e;
  e.Coche = true;
  DessinerCaseACocherGDIPlus(g, C, Rect(0, 0, 20, 14), e);
  const auto r = C.AppelsDe("Rectangle");
  ASSERT_EQ(r.size(), 1u);
  // The side is the smaller dimension, 14, and the square starts at the left of the zone instead
  // of being centred in it.
  EXPECT_EQ(r[0].Valeurs, (std::vector<int>{0, 0, 14, 14}));
  EXPECT_EQ(r[0].Pen.Color, TColor(0x00B0B0B0));
  const auto t = C.AppelsDe("TracerChemin");
  ASSERT_EQ(t.size(), 1u);
  // k = round(14 * 0.19) = 3, m = round(1.4) = 2: points (3, 7), (5, 10), (11, 3), pen width 2.
  EXPECT_EQ(t[0].Valeurs, (std::vector<int>{3, 7, 5, 10, 11, 3, 2}));
  EXPECT_TRUE(t[0].ModeLisse);
}

// Depart is the angle of the first point in radians. Points holds one entry more than Cotes, since
// the first is repeated to close the outline.
struct CasPolygone {
  int Cotes;
  double Depart;
  std::vector<TPoint> Points;
};

class PolygoneRegulierTest : public ::testing::TestWithParam<CasPolygone> {};

// On a 20 x 20 rectangle at the origin (radius 10), with the start angles of the shapes.
TEST_P(PolygoneRegulierTest, PointsAreRoundedAndTheFirstRepeated) {
  EXPECT_EQ(PointsPolygoneRegulier(Rect(0, 0, 20, 20), GetParam().Cotes, GetParam().Depart), GetParam().Points);
}

// For six sides the second point is at 60 degrees: 10 + 5 = 15 and 10 + 8.66 = 18.66, rounded to
// 19. As y grows downwards, the points run clockwise on screen.
INSTANTIATE_TEST_SUITE_P(
    Cas, PolygoneRegulierTest,
    ::testing::Values(CasPolygone{4, 0, {{20, 10}, {10, 20}, {0, 10}, {10, 0}, {20, 10}}},
                      CasPolygone{5, -std::numbers::pi / 10, {{20, 7}, {16, 18}, {4, 18}, {0, 7}, {10, 0}, {20, 7}}},
                      CasPolygone{6, 0, {{20, 10}, {15, 19}, {5, 19}, {0, 10}, {5, 1}, {15, 1}, {20, 10}}},
                      CasPolygone{8, std::numbers::pi / 8,
                                  {{19, 14}, {14, 19}, {6, 19}, {1, 14}, {1, 6}, {6, 1}, {14, 1}, {19, 6}, {19, 14}}}),
    [](const auto& AInfo) { return std::to_string(AInfo.param.Cotes) + "Cotes"; });

TEST(Formes, CircleInAWideRectangleIsLimitedToIt) {
  TCanvasEnregistreur C;
  const auto r = DessinerForme(C, csCircle, Rect(0, 0, 40, 20), TCtrlColors::CreateOne(clRed, clNone), "", pFin, false, false);
  EXPECT_EQ(r.RectForme, Rect(0, 0, 40, 20));
  // The zone is passed on as it is, so a wide zone gives an ellipse and not a centred circle of
  // 20.
  EXPECT_EQ(C.AppelsDe("Ellipse")[0].Valeurs, (std::vector<int>{0, 0, 40, 20}));
}

TEST(Formes, RectangleWithTwoLettersIsASquareOfItsHeight) {
  TCanvasEnregistreur C;
  C.SetMetrique(10, 20);
  const TFont avant = C.Font;
  const auto r =
      DessinerForme(C, csRect, Rect(0, 0, 100, 30), TCtrlColors::CreateMulti(clBlack, clWhite, clRed, clNone), "AB", pFin, false, false);
  // Two letters measure 20 x 20 here and fit in the height of 30, so the side is 30 and not the
  // 100 available.
  EXPECT_EQ(C.AppelsDe("Rectangle")[0].Valeurs, (std::vector<int>{0, 0, 30, 30}));
  EXPECT_EQ(r.CouleurStylo, clRed);
  EXPECT_EQ(r.CouleurPinceau, clWhite);
  // The font is compared whole with the copy taken before the call, because the shape may need its
  // own to write the letters.
  EXPECT_EQ(C.Font, avant);
  EXPECT_EQ(C.Pen.Width, 1);
}

TEST(Formes, MeasureOnlyLeavesTheCanvasAsItWas) {
  TCanvasEnregistreur C;
  C.Brush.Color = clBlue;
  const auto r = DessinerForme(C, csHexagon, Rect(0, 0, 40, 40), TCtrlColors::CreateOne(clRed, clNone), "7", pEpais, true, true);
  EXPECT_TRUE(C.AppelsDe("Polygon").empty());
  EXPECT_TRUE(C.AppelsDe("RemplirChemin").empty());
  // The brush keeps the caller's blue although the answer reports the shape's red, so a caller
  // learns the colours without any change to the canvas.
  EXPECT_EQ(C.Brush.Color, clBlue);
  EXPECT_EQ(r.CouleurPinceau, clRed);
}

TEST(ImageEtTexte, SideTwoDrawsNothing) {
  TCanvasEnregistreur C;
  DessinerImageEtTexte(C, Rect(0, 0, 80, 20), "Texte", nullptr, 2);
  EXPECT_TRUE(C.Appels().empty());
}

TEST(PixelsGDIPlus, RadioAndToggleDrawTheirMarks) {
  TImage img(60, 20, clWhite);
  {
    // Both controls share one picture in separate zones, x from 0 to 20 and from 24 to 60, so
    // neither paints over the other's samples.
    TCanvasImage c(img);
    TGraphicsGDIPlus g(c);
    TypeEtatCaseACocher e;
    e.Coche = true;
    DessinerBoutonRadioGDIPlus(g, c, Rect(0, 0, 20, 20), e);
    c.Pen.Width = 1;
    DessinerInterrupteurGDIPlus(g, c, Rect(24, 0, 60, 20), e, 1);
  }
  EXPECT_EQ(img.Couleur(10, 10), clBlack);   // the radio's mark
  EXPECT_EQ(img.Couleur(1, 1), clWhite);     // outside the circle
  // The toggle's middle is at x = 42: a dark pixel at 49 and a white one at 32 together show that
  // the knob is on the right.
  EXPECT_EQ(img.Couleur(49, 10), clBlack);   // the knob on the right when checked
  EXPECT_EQ(img.Couleur(32, 10), clWhite);   // track fill
}

}  // namespace
