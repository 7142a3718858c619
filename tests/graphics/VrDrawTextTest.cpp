/*
 * Checks text drawing from the option bits to the painted lines: flags, length caps, alignment,
 * height limits, halo, font fitting and ink limits. The fixture's recording canvas has a fixed
 * metric, so the expected rectangles can be worked out by hand as characters times 6 and lines
 * times 13. One test clears that metric to make widths depend on the font height, and the last one
 * measures with a real font instead of the fixture.
 */
#include "graphics/VrDrawText.h"

#include <gtest/gtest.h>

#include "platform/canvas/CanvasEnregistreur.h"

namespace {

// Fixed metric: 6 pixels a character, 13 a line.
class DessinTexteTest : public ::testing::Test {
 protected:
  DessinTexteTest() { C.SetMetrique(6, 13); }
  TCanvasEnregistreur C;
};

TEST(FlagsDrawText, FromAlignmentAndOptions) {
  EXPECT_EQ(CalculerFlagsDrawText("", atGauche, 0), DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
  // Each option takes flags away from the default set: odtLigneUnique the word break,
  // odtSansEllipse both ellipsis flags, odtPrefixes DT_NOPREFIX. What remains is the alignment,
  // and atAvantPoint aligns right.
  EXPECT_EQ(CalculerFlagsDrawText("", atAvantPoint, odtLigneUnique | odtSansEllipse | odtPrefixes), DT_RIGHT);
  EXPECT_EQ(CalculerFlagsDrawText("", atCentre, odtLigneUnique | odtSansEllipse), DT_CENTER | DT_NOPREFIX);
}

TEST(Troncature, TextsAreCutToTheirCaps) {
  // The single-line cap is 2000 and the general one 43679, so the same 2500 characters are cut in
  // one mode and kept whole in the other.
  EXPECT_EQ(TronquerTexteAAfficher(std::string(2500, 'a'), odtLigneUnique).size(), 2000u);
  EXPECT_EQ(TronquerTexteAAfficher(std::string(50000, 'a'), 0).size(), 43679u);
  EXPECT_EQ(TronquerTexteAAfficher(std::string(2500, 'a'), 0).size(), 2500u);
  // Counted in UTF-16 units: "é" is one unit, two bytes.
  std::string e;
  for (int i = 0; i < 2001; ++i) e += "é";
  // 2001 characters are cut to 2000 units, which is 4000 bytes. A cap counted in bytes would give
  // 2000 here.
  EXPECT_EQ(TronquerTexteAAfficher(e, odtLigneUnique).size(), 4000u);
}

TEST_F(DessinTexteTest, AlignedRectangles) {
  // "abcdefghij" is 60 wide.
  EXPECT_EQ(DessinerTexteAligne(C, 10, 0, 100, 0, "abcdefghij", atDroite, 0, odtLigneUnique), Rect(50, 0, 110, 13));
  // Without a width there is no right edge to align to, so the text starts at x: 10 to 70. With
  // atAvantPoint, on the next line, x is itself the right end: 100 - 60 = 40.
  EXPECT_EQ(DessinerTexteAligne(C, 10, 0, 0, 0, "abcdefghij", atDroite, 0, odtLigneUnique), Rect(10, 0, 70, 13));
  EXPECT_EQ(DessinerTexteAligne(C, 100, 5, 0, 0, "abcdefghij", atAvantPoint, 0, odtLigneUnique), Rect(40, 5, 100, 18));
  EXPECT_EQ(DessinerTexteAligne(C, 0, 0, 100, 0, "abcdefghij", atCentre, 0, odtLigneUnique), Rect(20, 0, 80, 13));
  // A negative width gives an empty rectangle, while empty text gives an empty one at the point
  // asked for.
  EXPECT_EQ(DessinerTexteAligne(C, 0, 0, -1, 0, "abc", atGauche, 0, 0), Rect(0, 0, 0, 0));
  EXPECT_EQ(DessinerTexteAligne(C, 3, 4, 10, 0, "", atGauche, 0, 0), Rect(3, 4, 3, 4));
}

TEST_F(DessinTexteTest, HeightLimitShowsWholeLinesOnly) {
  // Five lines of 13 pixels in a height of 32 (2.5 lines): two lines drawn, the given height returned.
  const TRect r = DessinerTexteAligne(C, 0, 0, 24, 32, "aaa bbb ccc ddd eee", atGauche, 0, odtSansEllipse);
  // A width of 24 holds one word (18) but not two with their space (42), hence the five lines. The
  // drawing rectangle is cut to 2 x 13 = 26 while the caller still gets 32 back.
  EXPECT_EQ(r.Height(), 32);
  const auto d = C.AppelsDe("DrawText").back();
  EXPECT_EQ(d.Valeurs[3] - d.Valeurs[1], 26);
  EXPECT_EQ(C.AppelsDe("TextOut").size(), 2u);
}

TEST_F(DessinTexteTest, ItalicMeasureAddsOneBlank) {
  const TRect plain = CalculerRectTexte(C, 0, 0, 0, "abc", atGauche, 0, odtLigneUnique);
  const TRect italic = CalculerRectTexte(C, 0, 0, 0, "abc", atGauche, fsItalic, odtLigneUnique);
  // One blank is 6 pixels: 18 becomes 24. The halo instead adds one pixel on each of the four
  // sides.
  EXPECT_EQ(italic.Width(), plain.Width() + 6);
  const TRect halo = CalculerRectTexte(C, 0, 0, 0, "abc", atGauche, 0, odtLigneUnique | odtHalo);
  EXPECT_EQ(halo, Rect(-1, -1, 19, 14));
}

TEST_F(DessinTexteTest, TextWiderThanTheRectangleIsDrawnLeftAligned) {
  // The text is 60 wide in a box of 30. Aligned right, it would start at -30 and lose its
  // beginning; aligned left, it loses its end.
  DessinerTexteDansRect(C, Rect(0, 0, 30, 20), "abcdefghij", taRightJustify, odtLigneUnique | odtSansEllipse);
  const auto d = C.AppelsDe("DrawText").back();
  EXPECT_EQ(d.Flags & (DT_RIGHT | DT_CENTER), 0u);
  EXPECT_EQ(d.Valeurs[0], 0);
}

TEST_F(DessinTexteTest, HaloContrastsWithTheFontColour) {
  C.Font.Color = clWhite;
  DessinerTexteAvecHalo(C, Rect(0, 0, 50, 13), "ab", DT_LEFT, odtHalo, clNone);
  auto t = C.AppelsDe("TextOut");
  // Nine calls again: the first lies one pixel up and left in the contrasting colour, the last is
  // the text in its own. The canvas font must then have its colour back.
  ASSERT_EQ(t.size(), 9u);
  EXPECT_EQ(t[0].Font.Color, clBlack);
  EXPECT_EQ(t[0].Valeurs, (std::vector<int>{-1, -1}));
  EXPECT_EQ(t[8].Font.Color, clWhite);
  EXPECT_EQ(C.Font.Color, clWhite);
  // The log is emptied so that index 0 below is the first call of the second drawing.
  C.Vider();
  C.Font.Color = RGBCouleur(20, 20, 20);
  DessinerTexteAvecHalo(C, Rect(0, 0, 50, 13), "ab", DT_LEFT, odtHalo, clNone);
  EXPECT_EQ(C.AppelsDe("TextOut")[0].Font.Color, clWhite);
}

TEST_F(DessinTexteTest, FontShrinksToTheWidthButNotBelowThree) {
  C.SetMetrique(0, 0);  // metric from the font height: (h + 1) / 2 a character
  TSize t{40, 20};
  // An exact fit counts as fitting: 4 x 10 = 40.
  EXPECT_TRUE(AjusterPoliceALaLargeur(C, t, "abcd"));  // 10 a character at 20: 40
  TSize u{10, 20};
  // At the minimum height of 3 a character still takes (3 + 1) / 2 = 2 pixels, so ten need 20 and
  // the width of 10 cannot be met. The font stays at that minimum.
  EXPECT_FALSE(AjusterPoliceALaLargeur(C, u, "abcdefghij"));
  EXPECT_EQ(C.Font.Height, 3);
  TSize negative{-5, 20};  // a box narrower than nothing: an empty text does not fit either
  EXPECT_FALSE(AjusterPoliceALaLargeur(C, negative, ""));
  EXPECT_EQ(C.Font.Height, 3);
}

TEST_F(DessinTexteTest, BlankTextHasNoInk) {
  TSize taille;
  // Set to a value other than zero so that the check below proves the function resets it, even
  // when it answers false. The size is still measured: 3 x 6 = 18.
  TPoint decalage{5, 5};
  EXPECT_FALSE(LimitesEncreTexte(C, "   ", taille, decalage));
  EXPECT_EQ(taille, (TSize{18, 13}));
  EXPECT_EQ(decalage, (TPoint{0, 0}));
}

TEST(MesureAvecPolice, NullFontMeasuresNothingAndResolutionScales) {
  EXPECT_EQ(MesurerTexteAvecPolice(nullptr, "abc", 96), (TSize{0, 0}));
  TFont f;
  f.SetSize(8);
  const TSize a = MesurerTexteAvecPolice(&f, "Bonjour", 96);
  const TSize b = MesurerTexteAvecPolice(&f, "Bonjour", 192);
  // Widths double only roughly from one resolution to the other, hence the margin of 3 pixels.
  EXPECT_NEAR(b.cx, 2 * a.cx, 3);
}

}  // namespace
