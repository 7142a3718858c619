/*
 * Checks arrow, check box, radio, veil and button content drawing without a real screen. Each test
 * hands a TCanvasEnregistreur to a drawing function, then reads back the recorded calls by name,
 * with their coordinates and the pen or brush in force at that moment. The canvas's own pen and
 * brush, read afterwards, show what state the function leaves to its caller. The arrow geometry is
 * table driven, while the other tests build their input in place.
 */
#include "graphics/VrDrawFunctions.h"

#include <gtest/gtest.h>

#include "platform/canvas/CanvasEnregistreur.h"
#include "VerificationsTest.h"

namespace {

TEST(Fleches, SizesAndUnknownDirection) {
  EXPECT_EQ(TailleFleche(8, dfDroite), (TSize{5, 10}));
  EXPECT_EQ(TailleFleche(8, dfCoin), (TSize{7, 7}));
  EXPECT_EQ(TailleFleche(8, 9), (TSize{0, 0}));
  TCanvasEnregistreur C;
  EXPECT_EQ(DessinerFleche(C, 0, 0, 8, 5, clBlack, clBlack), TRect{});
  EXPECT_TRUE(C.Appels().empty());
}

// Points is a flat list of x, y pairs in drawing order, so a polygon that starts at another vertex
// fails even if its shape is the same.
struct CasFleche {
  bool AvecTige;
  int Direction;
  std::vector<int> Points;
  TRect Resultat;
};

class FlecheTest : public ::testing::TestWithParam<CasFleche> {};

// Size 8 at (10, 20) with a one-pixel pen: s = 9, h = 4, t = 3 (the corner: s = 7, h = 3).
TEST_P(FlecheTest, PointsAndRectangleOfEachDirection) {
  const auto& c = GetParam();
  TCanvasEnregistreur C;
  // Blue differs from the red passed in, so the last check can tell a restored pen from one left
  // as the drawing set it.
  C.Pen.Color = clBlue;
  const TRect r = c.AvecTige ? DessinerFlecheAvecTige(C, 10, 20, 8, c.Direction, clRed, clRed)
                             : DessinerFleche(C, 10, 20, 8, c.Direction, clRed, clRed);
  EXPECT_EQ(r, c.Resultat);
  const auto p = C.AppelsDe("Polygon");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].Valeurs, c.Points);
  EXPECT_EQ(p[0].Pen.Color, clRed);
  EXPECT_EQ(C.Pen.Color, clBlue);  // the snapshot is put back
}

// Direction indexes the table directly, so the df constants must run from 0 to 4 in this order.
// The prefix keeps names unique when both arrow kinds share a direction, as GoogleTest requires.
std::string NomFleche(const ::testing::TestParamInfo<CasFleche>& AInfo) {
  static const char* const directions[] = {"Gauche", "Droite", "Haut", "Bas", "Coin"};
  return std::string(AInfo.param.AvecTige ? "AvecTige" : "Simple") + directions[AInfo.param.Direction];
}

// The plain down arrow and the corner expect a rectangle ending one pixel past their largest
// coordinates (x up to 20 gives Right 21). In the other cases Right and Bottom equal the largest
// coordinates.
INSTANTIATE_TEST_SUITE_P(
    Cas, FlecheTest,
    ::testing::Values(CasFleche{false, dfGauche, {15, 20, 10, 25, 15, 30}, Rect(10, 20, 15, 30)},
                      CasFleche{false, dfDroite, {10, 20, 15, 25, 10, 30}, Rect(10, 20, 15, 30)},
                      CasFleche{false, dfHaut, {10, 25, 15, 20, 20, 25}, Rect(10, 20, 20, 25)},
                      CasFleche{false, dfBas, {10, 20, 15, 25, 20, 20}, Rect(10, 20, 21, 26)},
                      CasFleche{false, dfCoin, {10, 27, 17, 27, 17, 20}, Rect(10, 20, 18, 28)},
                      CasFleche{true, dfGauche, {10, 25, 15, 20, 15, 23, 19, 23, 19, 27, 15, 27, 15, 30}, Rect(10, 20, 19, 30)},
                      CasFleche{true, dfDroite, {10, 23, 14, 23, 14, 20, 19, 25, 14, 30, 14, 27, 10, 27}, Rect(10, 20, 19, 30)},
                      CasFleche{true, dfHaut, {10, 25, 15, 20, 20, 25, 17, 25, 17, 29, 13, 29, 13, 25}, Rect(10, 20, 20, 29)},
                      CasFleche{true, dfBas, {10, 24, 13, 24, 13, 20, 17, 20, 17, 24, 20, 24, 15, 29}, Rect(10, 20, 20, 29)}),
    NomFleche);

TEST(Cases, TickIsDrawnTwiceThePenWidthAndLeavesWidthOne) {
  TCanvasEnregistreur C;
  C.Pen.Width = 2;
  TypeEtatCaseACocher e;
  e.Coche = true;
  DessinerCocheGDI(C, 0, 0, 13, e);
  const auto t = C.AppelsDe("Polyline");
  // Width 2 gives 2 * 2 = 4 polylines. The assertion stops the test before t[1] could be read out
  // of range.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].Valeurs[1], t[0].Valeurs[1] + 1);
  EXPECT_EQ(C.Pen.Width, 1);
  C.Vider();
  DessinerRadioGDI(C, 0, 0, 12, e);  // size made odd upwards: 13, inset 13 div 4 + 1 = 4
  const auto el = C.AppelsDe("Ellipse");
  ASSERT_EQ(el.size(), 2u);
  // The second ellipse is the inner mark: inset 4 on each side of 13 gives 4 to 13 - 4 = 9.
  EXPECT_EQ(el[1].Valeurs, (std::vector<int>{4, 4, 9, 9}));
}

TEST(Voiles, EmptyRectangleDoesNothing) {
  TCanvasEnregistreur C;
  // Left equals Right, so the width is zero although the height is 5.
  VoilerRect(C, 80, Rect(5, 5, 5, 10), clRed, clBlue);
  EXPECT_TRUE(C.Appels().empty());
  VoilerRectCouleur(C, Rect(0, 0, 10, 10), 1);
  const auto m = C.AppelsDe("MelangerRect");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Alpha, 80);
  // The recorder keeps the blend colour in Flags; the argument 1 comes out as 0x008000.
  EXPECT_EQ(TColor(m[0].Flags), TColor(0x008000));
}

TEST(ContenuBouton, CaptionOnlyCentredAndPictoOnlyCentredVertically) {
  TCanvasEnregistreur C;
  TParamContenuBouton p;
  p.Bouton = Rect(0, 0, 100, 30);
  p.Libelle = "Valider";
  p.TailleTexte = {40, 13};
  p.LargeurTexte = true;
  p.AlignementTexte = 2;
  auto r = PlacerContenuBouton(C, p);
  // (100 - 40) / 2 = 30.
  EXPECT_EQ(r.Texte.Left, 30);
  EXPECT_EQ(r.Texte.Width(), 40);
  TImage img(16, 10);
  // TailleTexte keeps its 40 by 13 from the first half, so the centred picture also shows that an
  // empty caption takes no room.
  p.Libelle.clear();
  p.Image = &img;
  p.AlignementPicto = 2;
  r = PlacerContenuBouton(C, p);
  EXPECT_EQ(r.Picto.Top, (30 - r.Picto.Height()) / 2);
  EXPECT_EQ(r.Picto.Left, (100 - r.Picto.Width()) / 2);
}

TEST(ContenuBouton, DrawsPictoFirstThenCaptionOnAClearBrush) {
  TCanvasEnregistreur C;
  C.SetMetrique(6, 13);
  TParamContenuBouton p;
  p.Bouton = Rect(0, 0, 120, 30);
  p.Libelle = "Ouvrir";
  p.TailleTexte = {36, 13};
  p.LargeurTexte = true;
  p.TroisPoints = true;
  p.Espacement = 2;
  const auto r = DessinerContenuBouton(C, p);
  const auto appels = C.Appels();
  ASSERT_FALSE(appels.empty());
  EXPECT_EQ(appels.front().Nom, "RemplirChemin");  // the dots come first
  const auto t = C.AppelsDe("DrawText");
  ASSERT_FALSE(t.empty());
  // Brush is the one recorded with the call; the canvas's own brush must be solid again
  // afterwards.
  EXPECT_EQ(t.back().Brush.Style, TBrushStyle::bsClear);
  EXPECT_EQ(t.back().Texte, "Ouvrir");
  EXPECT_EQ(C.Brush.Style, TBrushStyle::bsSolid);
  EXPECT_EQ(r.Picto.Width(), 13 - 4);
}

}  // namespace
