// Node model sizes and the table grid's arithmetic, with the figures the engine is built to.

#include <gtest/gtest.h>

#include "OutilsTestHtml.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/TableHtml.h"

#include <unistd.h>

#include <fstream>

namespace {

// A size is multiplied by the document's zoom factor and cut toward zero. At 1.5, 3 gives 4.5 and
// becomes 4, 5 gives 7.5 and becomes 7, and -3 gives -4.5 and becomes -4, where rounding down
// would give -5. The node built alone, outside a document, keeps its 3 unchanged.
TEST(ModeleHtml, RealSizeTruncatesTheZoomedSize) {
  THtmlInLine seul(hiSpan);
  EXPECT_EQ(3, seul.RealSize(3));
  THtmlDocument doc;
  doc.SetZoomFactor(1.5f);
  doc.SetHTMLString("<span>x</span>");
  ASSERT_TRUE(doc.PrepareDocument());
  const THtmlContent* n = doc.FlatChildNodes()[0];
  EXPECT_EQ(4, n->RealSize(3));
  EXPECT_EQ(7, n->RealSize(5));
  EXPECT_EQ(-4, n->RealSize(-3));
}

// The flat list holds nodes in document order, each div followed by its text, so the three divs
// are at 0, 2 and 4. In a rectangle 100 wide, 150px is limited to 100 and 50% gives 50. A div
// without a size gives zero by zero, or the whole rectangle when the last argument is true.
TEST(ModeleHtml, CalcSizeLimitsToTheRectangle) {
  THtmlDocument doc;
  doc.SetHTMLString("<div style=\"width:150px\">a</div><div style=\"width:50%\">b</div><div>c</div>");
  ASSERT_TRUE(doc.PrepareDocument());
  const TRect r = Rect(0, 0, 100, 40);
  EXPECT_EQ(100, doc.FlatChildNodes()[0]->CalcSize(r, false).cx);
  EXPECT_EQ(50, doc.FlatChildNodes()[2]->CalcSize(r, false).cx);
  EXPECT_EQ((TSize{0, 0}), doc.FlatChildNodes()[4]->CalcSize(r, false));
  EXPECT_EQ((TSize{100, 40}), doc.FlatChildNodes()[4]->CalcSize(r, true));
}

// Index 2 is the bold node, after the paragraph and the link. It carries neither a style nor an
// address of its own, so both values it returns come from its ancestors.
TEST(ModeleHtml, ANodeStartsWithItsParentsAlignmentAndLink) {
  THtmlDocument doc;
  doc.SetHTMLString("<p style=\"text-align:center\"><a href=\"http://l\"><b>x</b></a></p>");
  ASSERT_TRUE(doc.PrepareDocument());
  const THtmlContent* b = doc.FlatChildNodes()[2];
  EXPECT_EQ(haCenter, b->HAlign());
  EXPECT_EQ("http://l", b->URL());
}

// Builds the grid of the table that opens AHtml. The cast is unchecked, so the markup must start
// with the table tag. The document stays with the caller because the grid's cells point at its
// blocks. EXPECT_TRUE is used since ASSERT_TRUE cannot appear in a function that returns a value.
TTableManager Grille(THtmlDocument& ADoc, const std::string& AHtml) {
  ADoc.SetHTMLString(AHtml);
  EXPECT_TRUE(ADoc.PrepareDocument());
  return TTableManager(static_cast<THtmlBlock*>(ADoc.FlatChildNodes()[0]));
}

// Attendus holds one percentage per column, in column order.
struct CasPourcents {
  const char* Nom;
  const char* Html;
  std::vector<int> Attendus;
};
class PourcentsColonnes : public ::testing::TestWithParam<CasPourcents> {};
TEST_P(PourcentsColonnes, AreNormalisedToAHundred) {
  THtmlDocument doc;
  const TTableManager tm = Grille(doc, GetParam().Html);
  EXPECT_EQ(GetParam().Attendus, tm.ColPerCentWidth);
}
// Shares are cut to whole numbers and the first column takes what is missing to reach 100. Three
// times 70 makes 210, so each share is 33 and the first becomes 34. For 33, 33 and 35 the sum is
// 101: the shares are 32, 32 and 34, which make 98, and the first column receives the other 2.
INSTANTIATE_TEST_SUITE_P(
    Cas, PourcentsColonnes,
    ::testing::Values(CasPourcents{"twoOfSixty", "<table><tr><td style=\"width:60%\">a</td><td style=\"width:60%\">b</td></tr></table>", {50, 50}},
                      CasPourcents{"threeOfSeventy",
                                   "<table><tr><td style=\"width:70%\">a</td><td style=\"width:70%\">b</td><td style=\"width:70%\">c</td></tr></table>",
                                   {34, 33, 33}},
                      CasPourcents{"sumOf101",
                                   "<table><tr><td style=\"width:33%\">a</td><td style=\"width:33%\">b</td><td style=\"width:35%\">c</td></tr></table>",
                                   {34, 32, 34}}),
    [](const auto& i) { return std::string(i.param.Nom); });

// The first table's second row gives two columns, so the span of 3 is cut to 2.
TEST(GrilleTable, SpansAreCutToTheGridAndEmptyColumnsGo) {
  THtmlDocument doc;
  TTableManager tm = Grille(doc, "<table><tr><td colspan=\"3\">a</td></tr><tr><td>b</td><td>c</td></tr></table>");
  EXPECT_EQ(2, tm.MaxCols);
  EXPECT_EQ(2, tm.Cells[0][0].Block->FColSpan);
  tm = Grille(doc, "<table><tr><td>a</td><td colspan=\"2\">b</td></tr></table>");
  // No cell starts in the third column, so that column goes and b is left on a single one. A cell
  // that spans nothing is held as 0 here, not as 1.
  EXPECT_EQ(0, tm.Cells[0][1].Block->FColSpan);
  tm = Grille(doc, "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>");
  EXPECT_EQ(3, tm.MaxCols);
  // A short row is not padded: it keeps its two cells in a grid of three columns, so a row's size
  // must be checked before indexing it by MaxCols.
  EXPECT_EQ(2u, tm.Cells[0].size());
  tm = Grille(doc, "<table><tr></tr></table>");
  EXPECT_TRUE(tm.GrilleVide());
  tm = Grille(doc, "<table><tr><td style=\"width:50px\">a</td></tr><tr><td style=\"width:80%\">b</td></tr></table>");
  EXPECT_EQ(80, tm.ColFixedWidth[0]);
}

// The widths are put in by hand, so the arithmetic is tested without measuring text. From 900 to
// 600 there are 300 to remove, and the 700 column alone gives them up.
TEST(GrilleTable, ShrinkingNarrowsOnlyTheWideColumns) {
  THtmlDocument doc;
  TTableManager tm = Grille(doc, "<table><tr><td>a</td><td>b</td><td>c</td></tr></table>");
  tm.CacheColWidths = {100, 100, 700};
  tm.WidthOrigine = 900;
  tm.TableSize = {600, 100};
  tm.ShrinkColumns();
  EXPECT_EQ((std::vector<int>{100, 100, 400}), tm.CacheColWidths);
  // Here two columns are wide and share the loss by their widths. The first keeps 100, which
  // leaves 500 for 350 and 450: 500 x 350 / 800 is 218.75 and 500 x 450 / 800 is 281.25. Both are
  // cut, so the total is 599, one less than the 600 asked for.
  tm.CacheColWidths = {100, 350, 450};
  tm.WidthOrigine = 900;
  tm.ShrinkColumns();
  EXPECT_EQ((std::vector<int>{100, 218, 281}), tm.CacheColWidths);
  EXPECT_EQ(TTableManager::tlCollapsed, tm.Layout);
}

// The table asks for the full width, 600, and its columns take 150. The 450 left over are split in
// three, so each cell goes from 50 to 200.
TEST(GrilleTable, ExpandingSpreadsTheRoomOverUnsizedColumns) {
  THtmlDocument doc;
  TTableManager tm = Grille(doc, "<table style=\"width:100%\"><tr><td>a</td><td>b</td><td>c</td></tr></table>");
  for (auto& c : tm.Cells[0]) c.OrigSize.cx = c.FinalSize.cx = 50;
  tm.CacheColWidths = {50, 50, 50};
  tm.WidthOrigine = 150;
  tm.TableSize = {600, 100};
  tm.ExpandColumns();
  for (auto& c : tm.Cells[0]) EXPECT_EQ(200, c.FinalSize.cx);
  EXPECT_EQ(TTableManager::tlExpanded, tm.Layout);
}

// The spanning cell needs 150 where its columns have 40 and 60. The columns end at 149 together,
// shared in that ratio: 149 x 40 / 100 is 59.6, cut to 59, and the second column has the other 90.
TEST(GrilleTable, ASpanningCellWidensItsColumnsByRatio) {
  THtmlDocument doc;
  TTableManager tm = Grille(doc, "<table><tr><td>a</td><td>b</td></tr><tr><td colspan=\"2\">c</td></tr></table>");
  tm.Cells[0][0].OrigSize.cx = 40;
  tm.Cells[0][1].OrigSize.cx = 60;
  tm.Cells[1][0].OrigSize.cx = 150;
  EXPECT_EQ(149, tm.ComputeColumnWidths(false));
  EXPECT_EQ((std::vector<int>{59, 90}), tm.CacheColWidths);
  // In a collapsed table the adjustment goes the other way: the spanning cell comes down to 101,
  // one more than 40 + 60. The three sizes are set again so that this half starts from the same
  // figures as the first.
  tm.Layout = TTableManager::tlCollapsed;
  tm.Cells[0][0].OrigSize.cx = 40;
  tm.Cells[0][1].OrigSize.cx = 60;
  tm.Cells[1][0].OrigSize.cx = 150;
  tm.ComputeColumnWidths(false);
  EXPECT_EQ(101, tm.Cells[1][0].OrigSize.cx);
}

// A cell spanning both columns and rows counts toward its first column's width, as a cell that
// spans nothing: the other columns keep their own widths.
TEST(GrilleTable, ACellSpanningColumnsAndRowsWidensItsFirstColumnOnly) {
  THtmlDocument doc;
  // The last row has a cell in each of the three columns. Without it the second column would have
  // no cell starting in it and would be dropped like the empty one above.
  TTableManager tm = Grille(doc, "<table><tr><td colspan=\"2\" rowspan=\"2\">x</td><td>a</td></tr><tr><td>b</td></tr>"
                                 "<tr><td>c</td><td>d</td><td>e</td></tr></table>");
  ASSERT_EQ(3, tm.MaxCols);
  // Places covered by the spanning cell have no block and are skipped. The spanning cell gets 182
  // and the others 8, so a width that leaked into another column would show.
  for (auto& l : tm.Cells)
    for (auto& c : l)
      if (c.Block) c.OrigSize.cx = c.Block->FColSpan > 0 ? 182 : 8;
  tm.ComputeColumnWidths(false);
  EXPECT_EQ((std::vector<int>{182, 8, 8}), tm.CacheColWidths);
}

}  // namespace

namespace {

TEST(ModeleHtml, DebugDescriptionsNameTheNodeAndItsStyle) {
  THtmlDocument doc;
  doc.SetHTMLString("<div id=\"d\" style=\"margin:1px 2px;text-align:center\"><a href=\"http://l\">x</a></div>");
  ASSERT_TRUE(doc.PrepareDocument());
  const THtmlContent* div = doc.FlatChildNodes()[0];
  // The path opens with the root and indents three blanks per level, down to the level below the
  // node.
  EXPECT_EQ("<html>\r\n   <div>\r\n      ", div->GetDepth());
  EXPECT_EQ(" ID: d ", div->DebugLine(false));
  // The margins are listed left, top, right, bottom, so the style's "1px 2px" reads 2, 1, 2, 1.
  EXPECT_EQ("MargPx[2,1,2,1], align: center", div->InfosToString());
  EXPECT_EQ("  => @http://l x", doc.FlatChildNodes()[2]->DebugLine(false));
}

TEST(ModeleHtml, TextAreaTextIsReplacedAndReadBackWithCrLf) {
  THtmlDocument doc;
  doc.SetHTMLString("<textarea rows=\"3\" cols=\"10\">old</textarea>");
  ASSERT_TRUE(doc.PrepareDocument());
  auto* zone = static_cast<THtmlInLine*>(doc.FlatChildNodes()[0]);
  // The line feed is dropped and the lone carriage return is the line break, read back as the
  // pair: "a\nb\rc" becomes "ab\r\nc". The node count stays at 2, the area and its text, so the
  // old text is replaced and not added to.
  zone->SetClearText("a\nb\rc");
  EXPECT_EQ("ab\r\nc", zone->ClearText());
  EXPECT_EQ(2u, doc.FlatChildNodes().size());
  TCanvasEnregistreur canvas;
  canvas.Font.SetSize(8);
  TypeDrawErrors e = 0;
  doc.Draw(canvas, Rect(0, 0, 500, 200), 0, e);
  // 10 times the width of "M" by 5 times its height (rows + 2).
  EXPECT_EQ(10 * 6, zone->Rects()[0].Width());
  EXPECT_EQ(5 * 13, zone->Rects()[0].Height());
}

TEST(ModeleHtml, DebugBordersFrameWhatThePaintingPassPlaced) {
  THtmlDocument doc;
  doc.SetHTMLString("<table><tr><td>a</td></tr></table><p>b</p>");
  TCanvasEnregistreur canvas;
  // Frames come from the rectangles that painting stores, so before the first Draw there is
  // nothing to frame.
  doc.ShowDebugBorders(canvas, true, true);
  EXPECT_TRUE(canvas.Appels().empty());
  TypeDrawErrors e = 0;
  doc.Draw(canvas, Rect(0, 0, 300, 200), 0, e);
  // The painting's own calls are cleared so that a Rectangle found afterwards can come from the
  // debug borders alone.
  canvas.Vider();
  doc.ShowDebugBorders(canvas, true, true);
  EXPECT_FALSE(canvas.AppelsDe("Rectangle").empty());
}

TEST(ModeleHtml, SaveToFileWritesTheSourceAndRefusesAnUnwritablePath) {
  THtmlDocument doc;
  doc.SetHTMLString("<b>caf\xC3\xA9</b>");
  // The process number in the name keeps test programs running at the same time from writing the
  // same file.
  const auto chemin = std::filesystem::temp_directory_path() / ("solvard-html-" + std::to_string(::getpid()) + ".html");
  doc.SaveToFile(chemin.string());
  // Binary mode compares the bytes as written, including the two of the accented letter.
  std::ifstream f(chemin, std::ios::binary);
  EXPECT_EQ("<b>caf\xC3\xA9</b>", std::string(std::istreambuf_iterator<char>(f), {}));
  std::filesystem::remove(chemin);
  EXPECT_THROW(doc.SaveToFile("/nonexistent-folder/x.html"), Exception);
}

}  // namespace

namespace {

// A header cell takes its row's or its table's background, else the grid's colour.
TEST(GrilleTable, AHeaderCellTakesItsRowsOrTablesBackground) {
  // Returns the background that the first header cell holds after a Draw, or clNone when the
  // markup has no header cell. The colour is returned by value, as the document ends with the
  // call.
  auto fond = [](const std::string& AHtml) {
    THtmlDocument doc;
    doc.SetHTMLString(AHtml);
    EXPECT_TRUE(doc.PrepareDocument());
    TCanvasEnregistreur canvas;
    TypeDrawErrors e = 0;
    doc.Draw(canvas, Rect(0, 0, 300, 100), 0, e);
    for (THtmlContent* n : doc.FlatChildNodes())
      if (doc.TestBlockType(n, EnsembleBlocs({hbTh}))) return n->FColors[fcsBkg];
    return clNone;
  };
  EXPECT_EQ(fond("<table style=\"background-color:#FF0000\"><tr><th>h</th></tr></table>"), RGBCouleur(255, 0, 0));
  EXPECT_EQ(fond("<table><tr style=\"background-color:#00FF00\"><th>h</th></tr></table>"), RGBCouleur(0, 255, 0));
  EXPECT_EQ(fond("<table><tr><th style=\"background-color:#0000FF\">h</th></tr></table>"), RGBCouleur(0, 0, 255));
  EXPECT_EQ(fond("<table><tr><th>h</th></tr></table>"), CouleurGrilleSeparateur());
}

}  // namespace

namespace {

// Appending a document adds its nodes after the existing ones: the plain text read before the
// append is read again with the new part.
TEST(ModeleHtml, AppendingADocumentRenewsThePlainText) {
  THtmlDocument doc;
  doc.SetHTMLString("<p>one</p>");
  ASSERT_TRUE(doc.PrepareDocument());
  // This first reading matters: it has the plain text built before the append, so a text kept from
  // then would be missing "two" below.
  EXPECT_EQ(doc.ToPlainText(false, false), "one");
  const double avant = doc.PrepareTime();
  ASSERT_TRUE(doc.AppendDocument("<p>two</p>"));
  EXPECT_NE(doc.ToPlainText(false, false).find("two"), std::string::npos);
  EXPECT_GE(doc.PrepareTime(), avant);
}

}  // namespace

namespace {

// Comments and declarations leave the source text as they leave the tree, each ending at its first ">".
TEST(ModeleHtml, CommentsLeaveTheSourceTextAtTheirFirstClosingBracket) {
  THtmlDocument doc;
  // The declaration goes whole. The comment ends at the ">" after x, so what follows it, " y -->",
  // stays as ordinary text between a and c.
  doc.SetHTMLString("<!DOCTYPE html>a<!-- x > y -->c");
  ASSERT_TRUE(doc.PrepareDocument());
  EXPECT_EQ(doc.HTMLString(), "a y -->c");
  EXPECT_EQ(doc.ToPlainText(false, false), "a y -->c");
}

}  // namespace
