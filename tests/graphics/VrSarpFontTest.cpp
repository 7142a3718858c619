/*
 * Checks the table that links glyph names to codes, the font that draws them, and the descriptions
 * built from a code. The table is checked for order, uniqueness and lookup, then walked once more
 * to measure each code in the symbol font. The remaining tests cover the constructors, what
 * equality compares, and the updates that answer whether the overlay changed.
 */
#include "graphics/VrSarpFontCodes.h"

#include <gtest/gtest.h>

#include <set>

#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Polices.h"

namespace {

TEST(TableGlyphes, HoldsTheRowsInTheirOrder) {
  const auto t = CreerTableNomsGlyphes();
  ASSERT_EQ(t.size(), 565u);
  EXPECT_EQ(t.front().Nom, "C_icon_afficher_masquer");
  EXPECT_EQ(t.front().Code, 0xEA51);
  EXPECT_EQ(t.back().Nom, "C_icon_uniF2D4");
  EXPECT_EQ(t.back().Code, 0xF2D4);
  EXPECT_EQ(NomGlyphe(t, 0xE951), "C_icon_qr_code");
  EXPECT_FALSE(NomGlyphe(t, 0xE8FF).has_value());
  // Sets drop duplicates, so reaching 565 entries in both proves that no name and no code is used
  // twice.
  std::set<std::string> noms;
  std::set<TypeCodeChar> codes;
  int uni = 0;
  for (const auto& l : t) {
    noms.insert(l.Nom);
    codes.insert(l.Code);
    EXPECT_EQ(l.Nom.rfind("C_icon_", 0), 0u);
    // The prefix has 10 characters and the code 4 hexadecimal digits, hence 14. Such a name must
    // spell its own code: C_icon_uniF2D4 stands for 0xF2D4.
    if (l.Nom.size() == 14 && l.Nom.rfind("C_icon_uni", 0) == 0) {
      ++uni;
      EXPECT_EQ(std::stoi(l.Nom.substr(10), nullptr, 16), l.Code);
    }
  }
  EXPECT_EQ(noms.size(), 565u);
  EXPECT_EQ(codes.size(), 565u);
  EXPECT_EQ(uni, 14);
}

// The generated symbol font draws every code of the table with its own ink.
TEST(PoliceSymboles, EveryCodeOfTheTableHasAGlyph) {
  // Checked first so that a missing font stops the test at once instead of failing for each code.
  ASSERT_TRUE(PoliceSymbolesDisponible());
  TImage img(4, 4);
  TCanvasImage c(img);
  c.Font.Name = KNomPoliceSymboles;
  c.Font.Height = -32;
  for (const auto& l : CreerTableNomsGlyphes()) EXPECT_TRUE(c.LimitesEncre(TexteCodeChar(l.Code)).has_value()) << l.Nom;
}

TEST(InfoChar, ConstructorsAndStrings) {
  const TypeInfoChar vide = TypeInfoChar::CreateBaseString("", clRed, efsNormal);
  // Empty text becomes code 0, whose string is one NUL byte and not an empty string; use
  // Initialized to detect it.
  EXPECT_EQ(vide.CharsString(), std::string(1, '\0'));
  EXPECT_FALSE(vide.Initialized());
  const TypeInfoChar b = TypeInfoChar::CreateBasic(0xF00C, clRed, efsDown, rPetit);
  EXPECT_EQ(b.BkgColor, clNone);
  EXPECT_EQ(b.CharsString(), "\xEF\x80\x8C");
  EXPECT_TRUE(b.Initialized());
  EXPECT_TRUE(TypeFullFrameSuperpositionInfoChar::CreateFFBasic(0xF00C, rMoyen, fcRed).Detoure);
  EXPECT_FALSE(TypeFullFrameSuperpositionInfoChar::Empty().FFInitialized());
}

TEST(InfoChar, EqualityLeavesOutBackgroundAndHint) {
  TypeInfoChar a = TypeInfoChar::CreateBasic(0xF00C, clRed, efsNormal, rNormal);
  TypeInfoChar b = a;
  b.BkgColor = clBlue;
  b.HintSarpFont = "aide";
  // The ratio is left out of the comparison as well, so two equal descriptions may still be drawn
  // at different sizes.
  b.FRatio = rPetit;
  EXPECT_TRUE(a == b);
  b.FontColor = clBlue;
  EXPECT_FALSE(a == b);
}

TEST(InfoChar, OverlayUpdatesReportChanges) {
  TypeInfoChar a = TypeInfoChar::CreateFull(0xF00C, fsLock, taAlignTop, fcRed, efsNormal);
  // fcNone means keep the present colour, not remove it: the overlay stays red and nothing has
  // changed. Only the new alignment on the next line counts as a change.
  EXPECT_FALSE(a.UpdateSuperposition(fsLock, fcNone, taAlignTop));
  EXPECT_TRUE(a.UpdateSuperposition(fsLock, fcNone, taAlignBottom));
  EXPECT_EQ(a.InfoSuperposition.SuperposVAlign, taAlignBottom);
  EXPECT_EQ(a.InfoSuperposition.SuperposClr, fcRed);
  EXPECT_FALSE(a.UpdateSuperposition(fsLock, fcNone, taAlignBottom));
  EXPECT_TRUE(a.UpdateSuperpositionText("12", fcGreen, taAlignBottom));
  // Once more fcNone keeps the colour, here the green just set, so repeating the text answers
  // false.
  EXPECT_FALSE(a.UpdateSuperpositionText("12", fcNone, taAlignBottom));
  EXPECT_EQ(a.InfoSuperposition.SuperposClr, fcGreen);
}

}  // namespace
