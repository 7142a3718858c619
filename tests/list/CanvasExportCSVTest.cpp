// The export and measuring canvas: texts joined or measured per cell, HTML gathered, pictures
// remembered, extents laid out as on one line.

#include "list/CanvasExportCSV.h"

#include <gtest/gtest.h>

#include "html/VrHTMLUtils.h"
#include "platform/canvas/CanvasEnregistreur.h"

namespace {

// The reference canvas provides the font and the text heights that the expected sizes are built
// from. Each test makes its own export canvas over it, in the mode it checks.
class CanvasExportCSV : public ::testing::Test {
 protected:
  TCanvasEnregistreur Reference{{400, 300}};
};

TEST_F(CanvasExportCSV, TextsOfACellAreTrimmedAndJoinedBySingleBlanks) {
  TCanvasExportCSV c(Reference, 2, 3, meCSV);
  c.PrepareNextCellExportCSV({10, 0, 110, 20});
  c.TextOut(10, 2, "  premier ");
  c.TextOut(40, 2, "deuxième");
  TRect r{60, 0, 110, 20};
  c.DrawText(" troisième\t", r, 0);
  EXPECT_EQ(c.GetTexte(), "premier deuxième troisième");
  // The width runs from the cell's left edge to the right edge of what was measured. With nothing
  // measured that edge is 0, and 0 - 10 gives -10.
  EXPECT_EQ(c.GetWidth(), -10) << "nothing is measured in a text export";
  c.PrepareNextCellExportCSV({110, 0, 210, 20});
  EXPECT_EQ(c.GetTexte(), "");
}

TEST_F(CanvasExportCSV, BlanksAloneAddAndMeasureNothing) {
  for (TModeExport m : {meCSV, meCalcSize, meCalcInfoCell, meInfosCell}) {
    TCanvasExportCSV c(Reference, 2, 3, m);
    // The cell starts at 0, so a width with nothing measured is 0 here and not negative.
    c.PrepareNextCellExportCSV({0, 0, 100, 20});
    EXPECT_EQ(c.AjouterTexte(0, 0, " \t\r\n "), (TSize{0, 0}));
    EXPECT_EQ(c.GetTexte(), "");
    EXPECT_EQ(c.GetWidth(), 0);
  }
}

TEST_F(CanvasExportCSV, TwoTextsAtOnePlaceLineUpAndApartTakeTheirUnion) {
  TCanvasExportCSV c(Reference, 2, 3, meCalcSize);
  const int h0 = Reference.TextHeight("0");
  c.PrepareNextCellExportCSV({20, 0, 220, 40});
  const TSize a = c.AjouterTexte(20, 0, "Nom");
  const TSize b = c.AjouterTexte(20, 0, "Prénom long");
  EXPECT_EQ(c.GetTexte(), "") << "measuring keeps no text";
  // The second text has the same origin as the first, so it counts as following it on the line,
  // with a gap as wide as the "0" is high. The height is that of the taller one.
  EXPECT_EQ(c.Etendue().Width(), a.cx + b.cx + h0);
  EXPECT_EQ(c.Etendue().Height(), std::max(a.cy, b.cy));
  EXPECT_EQ(c.GetWidth(), a.cx + b.cx + h0);

  c.PrepareNextCellExportCSV({0, 0, 400, 200});
  const TSize x = c.AjouterTexte(10, 10, "haut");
  const TSize y = c.AjouterTexte(200, 100, "bas");
  // Texts at different places keep them: the extent goes from the corner of the first to the far
  // corner of the second.
  EXPECT_EQ(c.Etendue(), (TRect{10, 10, 200 + y.cx, 100 + y.cy}));
  EXPECT_GT(x.cx, 0);
}

TEST_F(CanvasExportCSV, AfterHtmlTheTextsAreEscapedUnmeasuredAndMarkedWithTheWidth) {
  TCanvasExportCSV c(Reference, 2, 3, meCalcInfoCell);
  c.PrepareNextCellExportCSV({0, 0, 200, 20});
  const TSize avant = c.AjouterTexte(0, 0, "a<b");
  c.AjouterHtml("<b>gras</b>");
  EXPECT_EQ(c.AjouterTexte(50, 0, "x & y"), (TSize{0, 0}));
  // The first HTML also turns the text already gathered into escaped text, so "a<b" becomes
  // "a&lt;b". The width is that of the text measured before it, as nothing is measured afterwards.
  EXPECT_EQ(c.GetTexte(), MarquerContenuHtml("a&lt;b <b>gras</b> x &amp; y", avant.cx));
  EXPECT_EQ(c.InfoCell().FDrawCell, dwHtml);
  // The next cell keeps the HTML state of the pass.
  c.PrepareNextCellExportCSV({200, 0, 400, 20});
  c.AjouterTexte(200, 0, "<i>");
  EXPECT_EQ(c.GetTexte(), MarquerContenuHtml("&lt;i&gt;", 0));
}

TEST_F(CanvasExportCSV, PicturesAreRememberedMeasuredWithPaddingAndListedAsElements) {
  const TImage image(16, 12, clRed);
  TCanvasExportCSV csv(Reference, 2, 3, meCSV);
  csv.PrepareNextCellExportCSV({0, 0, 100, 20});
  csv.Draw(4, 4, image);
  // The picture is remembered by its address and not copied, so it must outlive the use of
  // DernierGraphique.
  EXPECT_EQ(csv.DernierGraphique(), &image);
  EXPECT_EQ(csv.GetWidth(), 0) << "only remembered in a text export";

  TCanvasExportCSV c(Reference, 2, 3, meCalcInfoCell);
  c.PrepareNextCellExportCSV({0, 0, 100, 20});
  c.AjouterImagePng(4, 4, image, "PNG_AVANT");
  c.AjouterTexte(30, 2, "texte");
  c.AjouterImagePng(80, 4, image, "PNG_APRES");
  // The text decides the side: a picture drawn before it is listed on the left, one drawn after it
  // on the right.
  ASSERT_EQ(c.InfoCell().FLeftElementInfos.size(), 1u);
  EXPECT_EQ(c.InfoCell().FLeftElementInfos[0].FText, "PNG_AVANT");
  ASSERT_EQ(c.InfoCell().FRightElementInfos.size(), 1u);
  EXPECT_EQ(c.InfoCell().FRightElementInfos[0].FText, "PNG_APRES");
  EXPECT_EQ(c.InfoCell().FDrawCell, dwCustom);

  TCanvasExportCSV m(Reference, 2, 3, meCalcSize);
  m.PrepareNextCellExportCSV({0, 0, 100, 20});
  m.Draw(4, 4, image);
  // The 16 by 12 picture drawn at 4, 4 ends at 4 + 16 + 3 = 23 across and 4 + 12 = 16 down: the
  // padding widens it and adds no height.
  EXPECT_EQ(m.Etendue(), (TRect{4, 4, 4 + 16 + 3, 16}));
  m.PrepareNextCellExportCSV({0, 0, 100, 20});
  m.StretchDraw({0, 0, 40, 20}, image);
  EXPECT_EQ(m.Etendue(), (TRect{0, 0, 40, 20})) << "a stretched picture takes no padding";
}

TEST_F(CanvasExportCSV, MeasuresTakeTheFontGivenForTheCellAndEachCellStartsFromTheReferenceFont) {
  TCanvasExportCSV c(Reference, 2, 3, meCalcSize);
  c.PrepareNextCellExportCSV({0, 0, 400, 40});
  const int normal = c.AjouterTexte(0, 0, "Montant").cx;
  c.PrepareNextCellExportCSV({0, 0, 400, 40});
  // The font must be set after the cell is prepared, since preparing a cell brings the reference
  // font back, as the third measure shows.
  c.Font.Height = -24;
  const int grand = c.AjouterTexte(0, 0, "Montant").cx;
  EXPECT_GT(grand, normal);
  c.PrepareNextCellExportCSV({0, 0, 400, 40});
  EXPECT_EQ(c.AjouterTexte(0, 0, "Montant").cx, normal);
}

}  // namespace
