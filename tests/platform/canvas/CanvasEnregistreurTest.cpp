/*
 * Checks text layout, clipping, pen state and metrics through a canvas that records its drawing
 * calls, so results compare as plain numbers and strings. The tests draw, then read the calls back
 * by name with AppelsDe, in drawing order, each with its text, its values and the pen. Calls pile
 * up within a canvas, so each canvas test starts with a new one. The last test needs only a font.
 */
#include "platform/canvas/CanvasEnregistreur.h"

#include <gtest/gtest.h>

namespace {

// Fixed metric of these tests: 6 pixels a character, 13 a line.
class DrawTextTest : public ::testing::Test {
 protected:
  DrawTextTest() { C.SetMetrique(6, 13); }
  TCanvasEnregistreur C;
  std::vector<std::string> Lignes() {
    std::vector<std::string> r;
    for (const auto& a : C.AppelsDe("TextOut")) r.push_back(a.Texte);
    return r;
  }
};

TEST_F(DrawTextTest, CalcRectOfOneLineIsTheTextExtent) {
  TRect r = Rect(10, 20, 10, 20);
  EXPECT_EQ(C.DrawText("abcde", r, DT_CALCRECT | DT_NOPREFIX), 13);
  // Five characters make 5 × 6 = 30 pixels, so right is 10 + 30 and bottom 20 + 13; the corner
  // stays put.
  EXPECT_EQ(r, Rect(10, 20, 40, 33));
  EXPECT_TRUE(C.AppelsDe("TextOut").empty());
}

TEST_F(DrawTextTest, WordBreakWrapsAtBlanksAndCalcRectCountsTheLines) {
  // "aaa bbb ccc" in 45 pixels (7 characters): "aaa bbb" then "ccc".
  TRect r = Rect(0, 0, 45, 0);
  EXPECT_EQ(C.DrawText("aaa bbb ccc", r, DT_CALCRECT | DT_WORDBREAK), 26);
  // The right edge shrinks from 45 to the longest line, 7 × 6 = 42.
  EXPECT_EQ(r, Rect(0, 0, 42, 26));
  r = Rect(0, 0, 45, 100);
  C.DrawText("aaa bbb ccc", r, DT_WORDBREAK);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"aaa bbb", "ccc"}));
  const auto t = C.AppelsDe("TextOut");
  EXPECT_EQ(t[1].Valeurs, (std::vector<int>{0, 13}));
}

TEST_F(DrawTextTest, ALongWordStaysWholeOnItsOwnLine) {
  TRect r = Rect(0, 0, 30, 0);
  C.DrawText("ab abcdefghij cd", r, DT_CALCRECT | DT_WORDBREAK);
  // The ten-letter word sets the width, 60, beyond the 30 given; three lines make 39.
  EXPECT_EQ(r, Rect(0, 0, 60, 39));
}

TEST_F(DrawTextTest, EndEllipsisCutsASingleLineToTheWidth) {
  // 40 pixels: "abc..." is 36 wide, "abcd..." 42.
  TRect r = Rect(0, 0, 40, 13);
  C.DrawText("abcdefghij", r, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"abc..."}));
  r = Rect(0, 0, 40, 13);
  C.DrawText("abcdefghij", r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_EQ(r.Width(), 36);  // the width of what is drawn
}

TEST_F(DrawTextTest, EndEllipsisMarksTheLastLineThatShows) {
  TRect r = Rect(0, 0, 45, 26);
  C.DrawText("aaa bbb ccc ddd eee", r, DT_WORDBREAK | DT_END_ELLIPSIS);
  // Two lines of 13 fill the 26 pixels, so the second carries the mark for the words left out.
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"aaa bbb", "ccc..."}));
}

TEST_F(DrawTextTest, AlignmentAndVerticalCentre) {
  TRect r = Rect(0, 0, 100, 33);
  C.DrawText("abcd", r, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  C.DrawText("abcd", r, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
  const auto t = C.AppelsDe("TextOut");
  // Right: 100 - 24 = 76, centred height (33 - 13) / 2 = 10. Below, (100 - 24) / 2 = 38 and 33 -
  // 13 = 20.
  EXPECT_EQ(t[0].Valeurs, (std::vector<int>{76, 10}));
  EXPECT_EQ(t[1].Valeurs, (std::vector<int>{38, 20}));
}

TEST_F(DrawTextTest, PrefixesAreDroppedUnlessNoPrefix) {
  TRect r = Rect(0, 0, 100, 13);
  C.DrawText("&Fichier && co", r, DT_SINGLELINE);
  C.DrawText("&Fichier", r, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Fichier & co", "&Fichier"}));
}

TEST(CanvasEnregistreur, RecordsGeometryAndStateAndRestoresOnRestore) {
  TCanvasEnregistreur C;
  C.Pen.Color = clRed;
  const int n = C.Save();
  C.Pen.Width = 3;
  C.IntersectClipRect(Rect(5, 5, 50, 50));
  C.Rectangle(Rect(1, 2, 3, 4));
  C.MoveTo(0, 0);
  C.LineTo(10, 0);
  C.Restore(n);
  EXPECT_EQ(C.Pen.Width, 1);
  EXPECT_EQ(C.Pen.Color, clRed);
  EXPECT_EQ(C.ClipRect(), Rect(0, 0, 1000, 1000));
  const auto r = C.AppelsDe("Rectangle");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Valeurs, (std::vector<int>{1, 2, 3, 4}));
  // The record keeps the pen as it was at the call, though Restore has since put the width back to
  // 1.
  EXPECT_EQ(r[0].Pen.Width, 3);
  EXPECT_EQ(C.AppelsDe("Polyline")[0].Valeurs, (std::vector<int>{0, 0, 10, 0}));
  EXPECT_NE(C.Journal().find("Rectangle 1 2 3 4"), std::string::npos);
}

TEST(CanvasEnregistreur, MetricFollowsTheFontAndBlankTextHasNoInk) {
  TCanvasEnregistreur C;
  C.Font.Height = -11;
  EXPECT_EQ(C.TextExtent("abc"), (TSize{18, 13}));
  // Characters count, not bytes: these two take five bytes in UTF-8.
  EXPECT_EQ(C.TextExtent("é€"), (TSize{12, 13}));
  EXPECT_FALSE(C.LimitesEncre("   ").has_value());
  EXPECT_EQ(*C.LimitesEncre(" ab "), Rect(6, 2, 18, 11));
}

TEST(Police, SizeAndHeightFollowTheResolution) {
  TFont f;
  f.SetSize(8);
  // 8 × 96 / 72 = 10.67 rounds to 11; at 144 per inch it is exactly 16.
  EXPECT_EQ(f.Height, -11);
  EXPECT_EQ(f.Size(), 8);
  f.PixelsPerInch = 144;
  f.SetSize(8);
  EXPECT_EQ(f.Height, -16);
}

}  // namespace
