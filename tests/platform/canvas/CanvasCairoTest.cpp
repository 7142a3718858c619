#include "platform/canvas/CanvasCairo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/canvas/Polices.h"

#include <filesystem>

#include <pango/pangocairo.h>

namespace {

// Channel distance between two colours.
int Ecart(TColor A, TColor B) {
  return std::max({std::abs(RougeDe(A) - RougeDe(B)), std::abs(VertDe(A) - VertDe(B)), std::abs(BleuDe(A) - BleuDe(B))});
}

TEST(CanvasCairo, CrispRectangleCoversExactlyItsPixels) {
  TImage img(20, 20, clWhite);
  {
    TCanvasImage c(img);
    c.Pen.Color = clBlue;
    c.Brush.Color = clRed;
    c.Rectangle(Rect(2, 3, 12, 10));
  }
  EXPECT_EQ(img.Couleur(2, 3), clBlue);    // outline, top-left pixel
  EXPECT_EQ(img.Couleur(11, 9), clBlue);   // outline, bottom-right pixel (exclusive edges)
  EXPECT_EQ(img.Couleur(12, 9), clWhite);
  EXPECT_EQ(img.Couleur(11, 10), clWhite);
  EXPECT_EQ(img.Couleur(5, 5), clRed);     // fill
  EXPECT_EQ(img.Couleur(1, 3), clWhite);
}

TEST(CanvasCairo, ClearBrushAndClearPenDrawNothing) {
  TImage img(10, 10, clWhite);
  {
    TCanvasImage c(img);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Pen.Style = TPenStyle::psClear;
    c.Rectangle(Rect(0, 0, 10, 10));
    c.FillRect(Rect(0, 0, 10, 10));
  }
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(img.Couleur(x, y), clWhite);
}

TEST(CanvasCairo, AntiAliasedModeFollowsTheHalfPixelConvention) {
  TImage img(20, 20, clWhite);
  {
    TCanvasImage c(img);
    c.SetModeLisse(true);
    TChemin ch;
    ch.Rectangle({2, 2, 10, 10});
    c.RemplirChemin(ch, {clBlack});
  }
  // Edges on pixel boundaries: full pixels inside, none outside, no partial coverage.
  EXPECT_EQ(img.Couleur(2, 2), clBlack);
  EXPECT_EQ(img.Couleur(11, 11), clBlack);
  EXPECT_EQ(img.Couleur(12, 12), clWhite);
  EXPECT_EQ(img.Couleur(1, 5), clWhite);
}

TEST(CanvasCairo, ConstantAlphaBlendMixesColours) {
  TImage img(4, 4, clWhite);
  {
    TCanvasImage c(img);
    c.MelangerRect(Rect(0, 0, 4, 4), clBlack, 128);
  }
  EXPECT_LE(Ecart(img.Couleur(1, 1), RGBCouleur(127, 127, 127)), 2);
}

TEST(CanvasCairo, ClipAndRestore) {
  TImage img(10, 10, clWhite);
  {
    TCanvasImage c(img);
    c.Brush.Color = clRed;
    const int n = c.Save();
    c.IntersectClipRect(Rect(0, 0, 5, 5));
    c.FillRect(Rect(0, 0, 10, 10));
    c.Restore(n);
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 10, 10));
    c.Brush.Color = clBlue;
    c.FillRect(Rect(8, 8, 10, 10));
  }
  EXPECT_EQ(img.Couleur(4, 4), clRed);
  EXPECT_EQ(img.Couleur(6, 6), clWhite);
  EXPECT_EQ(img.Couleur(9, 9), clBlue);
}

TEST(CanvasCairo, TextIsMeasuredAndDrawnWithThePinnedFonts) {
  TImage img(200, 40, clWhite);
  TCanvasImage c(img);
  c.Font.Name = "Arial";
  c.Font.Height = -11;
  c.Font.Color = clBlack;
  const TSize e = c.TextExtent("Bonjour");
  EXPECT_GT(e.cx, 30);
  EXPECT_LT(e.cx, 50);
  EXPECT_EQ(e.cy, 13);
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(0, 0, "Bonjour");
  c.Terminer();
  int encre = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < e.cx; ++x) encre += img.Couleur(x, y) != clWhite;
  EXPECT_GT(encre, 20);
  const auto limites = c.LimitesEncre("Bonjour");
  ASSERT_TRUE(limites.has_value());
  EXPECT_GE(limites->Top, 0);
  EXPECT_LE(limites->Bottom, 13);
  EXPECT_FALSE(c.LimitesEncre("   ").has_value());
}

TEST(CanvasPdf, WritesADocumentOfPages) {
  const std::string chemin = ::testing::TempDir() + "canvas_test.pdf";
  {
    TCanvasPdf c(chemin, {794, 1123});
    c.Font.Color = clBlack;
    c.TextOut(40, 40, "Page 1");
    c.Rectangle(Rect(40, 80, 200, 120));
    c.NouvellePage();
    c.TextOut(40, 40, "Page 2");
  }
  std::FILE* f = std::fopen(chemin.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char entete[5] = {0};
  ASSERT_EQ(std::fread(entete, 1, 4, f), 4u);
  std::fclose(f);
  EXPECT_STREQ(entete, "%PDF");
  std::remove(chemin.c_str());
}

TEST(Polices, NamedFacesMapOntoMetricCompatibleFonts) {
  EXPECT_NE(FichierPolicePour("Arial").find("LiberationSans-Regular"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Arial", true).find("LiberationSans-Bold"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Courier New").find("LiberationMono"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Calibri").find("Carlito"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Tahoma").find("DejaVuSans"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Une police inconnue").find("LiberationSans"), std::string::npos);
}

// Glyphs of the pinned face's text that no font of the program's set can draw (shown as boxes).
int GlyphesInconnus(const std::string& ATexte) {
  PangoContext* contexte = pango_font_map_create_context(CartePolices());
  PangoLayout* mise = pango_layout_new(contexte);
  PangoFontDescription* police = pango_font_description_from_string("Liberation Sans 12");
  pango_layout_set_font_description(mise, police);
  pango_layout_set_text(mise, ATexte.c_str(), -1);
  const int inconnus = pango_layout_get_unknown_glyphs_count(mise);
  pango_font_description_free(police);
  g_object_unref(mise);
  g_object_unref(contexte);
  return inconnus;
}

TEST(Polices, TextOutsideTheInterfaceFaceFallsBackOnTheOtherDebianFonts) {
  // Japanese: drawn by a Japanese font of the machine when there is one (fonts-vlgothic in CI).
  if (std::filesystem::exists("/usr/share/fonts/truetype/vlgothic")) {
    EXPECT_EQ(GlyphesInconnus("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), 0);
  }
  EXPECT_EQ(GlyphesInconnus("Acc\xC3\xA8s"), 0);
  // The icon font of the folders is not part of the set.
  EXPECT_EQ(FichierPolicePour("FontAwesome").find("font-awesome"), std::string::npos);
  // The named faces keep their fonts.
  EXPECT_NE(FichierPolicePour("Arial").find("LiberationSans-Regular"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Une police inconnue").find("LiberationSans"), std::string::npos);
}

}  // namespace
