/*
 * Checks how a glyph or text and its overlay are resolved, measured and painted. Where the calls
 * matter, the drawing goes to a recording canvas whose log is then read by call name. Where the
 * visible result matters, a TCanvasImage paints into a TImage inside an inner block, and the
 * pixels are read once that block has destroyed the canvas.
 */
#include "graphics/VrDrawSarpFont.h"

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/CanvasEnregistreur.h"

namespace {

// Empty text hands back the zone unchanged, not an empty rectangle, so a caller can go on using
// the result.
TEST(DessinGlyphe, EmptyTextDrawsNothing) {
  TCanvasEnregistreur C;
  EXPECT_EQ(DessinerSarpFontCode(C, Rect(1, 2, 30, 40), "", taCenter, taVerticalCenter, clNone, clNone), Rect(1, 2, 30, 40));
  EXPECT_TRUE(C.Appels().empty());
}

TEST(DessinGlyphe, OverlayColoursAndFaces) {
  TCanvasEnregistreur C;
  TypeInfoSuperpositionInternalReserved s;
  s.Origin.Superposition = fsCheckAll;
  s.Origin.SuperposClr = fcRed;
  ResoudreSuperposition(C, s, efsNormal);
  EXPECT_EQ(s.SuperposChar, 0xF00C);
  EXPECT_EQ(s.SuperposTColor, CouleurVerte(false));  // whatever colour was asked
  // The structure still holds what the first call resolved, so this also proves that a second call
  // overwrites it. With fcNone asked, the lock takes red by itself.
  s.Origin.Superposition = fsLock;
  s.Origin.SuperposClr = fcNone;
  ResoudreSuperposition(C, s, efsNormal);
  EXPECT_EQ(s.SuperposTColor, CouleurRouge(false));
  EXPECT_EQ(s.FillMode, fmEllipse);
  EXPECT_EQ(PoliceTexteSuperpose("12"), "Calibri");
  EXPECT_EQ(PoliceTexteSuperpose("+"), "Tahoma");
  // The disabled state wins over the requested colour: six different requests end in one button
  // text colour.
  for (auto c : {fcRed, fcGreen, fcBlue, fcWhite, fcBlack, fcBaseColor}) EXPECT_EQ(CouleurSarpFont(c, efsDisabled), CouleurTexteBouton(false));
  // The three bytes are the UTF-8 form of U+F00C, so a glyph is found even behind an ordinary
  // letter.
  EXPECT_TRUE(ContientGlyphe("a\xEF\x80\x8C"));
  EXPECT_FALSE(ContientGlyphe("abc"));
}

TEST(DessinGlyphe, OverlayBesideTheFrameExtendsTheRectangle) {
  TCanvasEnregistreur C;
  TypeInfoChar i = TypeInfoChar::CreateFullSupText(0xF00C, "99", taAlignTop, fcRed, efsNormal);
  const TRect dedans = MesurerInfoChar(C, Rect(0, 0, 40, 40), i);
  // The same description is measured again with this one field changed, so a wider result can come
  // only from the overlay's place.
  i.InfoSuperposition.SuperposHorsCadre = hcACote;
  const TRect acote = MesurerInfoChar(C, Rect(0, 0, 40, 40), i);
  EXPECT_GT(acote.Right, dedans.Right);
  EXPECT_TRUE(C.AppelsDe("TextOut").empty());  // measuring draws nothing
}

// Black is a colour: a black background is filled, only clNone means none.
TEST(DessinGlyphe, BlackBackgroundIsDrawnNotTakenForNone) {
  TImage img(40, 40, clWhite);
  {
    TCanvasImage c(img);
    TypeInfoChar i = TypeInfoChar::CreateBasic(0xF00C, clWhite, efsNormal, rNormal);
    i.BkgColor = clBlack;
    DessinerSarpFont(c, Rect(0, 0, 40, 40), i, taCenter, taVerticalCenter);
  }
  // The first and last pixels of the 40 x 40 picture are read, which shows that the fill covers
  // the whole zone and not just the glyph's box.
  EXPECT_EQ(img.Couleur(0, 0), clBlack);
  EXPECT_EQ(img.Couleur(39, 39), clBlack);
  TImage sans(40, 40, clWhite);
  {
    TCanvasImage c(sans);
    TypeInfoChar i = TypeInfoChar::CreateBasic(0xF00C, clBlack, efsNormal, rNormal);
    DessinerSarpFont(c, Rect(0, 0, 40, 40), i, taCenter, taVerticalCenter);
  }
  EXPECT_EQ(sans.Couleur(0, 0), clWhite);
}

// An outlined glyph or text moves by (1, 1) in its zone to leave room for its halo, and keeps the
// height it was measured at.
TEST(DessinGlyphe, OutlineMovesByOnePixelAtTheMeasuredHeight) {
  for (const std::string& texte : {TexteCodeChar(0xF00C), std::string("AB")}) {
    TCanvasEnregistreur simple, detoure;
    for (auto* c : {&simple, &detoure})
      DessinerSarpFontComplet(*c, Rect(0, 0, 40, 40), texte, taLeftJustify, taAlignTop, {}, {}, clNone, clNone,
                              c == &detoure ? RGBCouleur(255, 255, 0) : clNone, false, false);
    // One call for the plain drawing, nine for the outlined one: the first has the outline's
    // colour and the last is the text itself, which must come after the halo or be covered by it.
    const auto a = simple.AppelsDe("TextOut"), b = detoure.AppelsDe("TextOut");
    ASSERT_EQ(a.size(), 1u) << texte;
    ASSERT_EQ(b.size(), 9u) << texte;
    EXPECT_EQ(b.front().Font.Color, RGBCouleur(255, 255, 0)) << texte;
    EXPECT_EQ(b.back().Valeurs, (std::vector<int>{a[0].Valeurs[0] + 1, a[0].Valeurs[1] + 1})) << texte;
    EXPECT_EQ(b.back().Font.Height, a[0].Font.Height) << texte;
  }
}

TEST(DessinGlyphe, CheckOverlayIsGreenAtTheRightEdge) {
  TImage img(64, 64, clWhite);
  {
    TCanvasImage c(img);
    c.Font.Color = clBlack;
    DessinerSarpFont(c, Rect(0, 0, 64, 64), TypeInfoChar::CreateFull(0xF0C0, fsCheckAll, taAlignBottom, fcNone, efsNormal),
                     taLeftJustify, taAlignTop);
  }
  int vert = 0;
  // Only the bottom right quarter is scanned. The glyph is black, so a green pixel there belongs
  // to the overlay. The comparison is exact, so blended edge pixels do not count; more than 20 of
  // 1024 must match.
  for (int y = 32; y < 64; ++y)
    for (int x = 32; x < 64; ++x) vert += img.Couleur(x, y) == CouleurVerte(false);
  EXPECT_GT(vert, 20);
}

TEST(DessinGlyphe, GlyphBitmapIsTransparentAroundTheGlyph) {
  const TImage b = GlypheVersBitmap(TypeInfoChar::CreateBasic(0xF10C, clRed, efsNormal, rNormal), {32, 32}, RGBCouleur(255, 0, 255));
  EXPECT_EQ(b.Alpha(0, 0), 0);
  int rouge = 0;
  // Only fully opaque pixels of the exact red count; half-transparent edges are left out.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) rouge += b.Alpha(x, y) == 255 && b.Couleur(x, y) == clRed;
  EXPECT_GT(rouge, 20);
}

}  // namespace
