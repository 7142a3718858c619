// Hit testing, node text, word search, and markup that must never be rejected.

#include <gtest/gtest.h>

#include "OutilsTestHtml.h"

namespace {

// Fixture for finding nodes from a point. Dessiner lays out and paints a page, which gives the
// nodes their rectangles; Texte then finds a text node, whose rectangle supplies the coordinates
// to test. A hit test made before Dessiner finds nothing.
class TestsTouche : public ::testing::Test {
 protected:
  void Dessiner(const std::string& AHtml) {
    FDoc.SetHTMLString(AHtml);
    TypeDrawErrors e = 0;
    FDoc.Draw(FCanvas, Rect(0, 0, 300, 400), 0, e);
  }
  // Returns the first text node whose content is exactly ATexte, or nullptr. Text split by a tag
  // is several nodes: in "ab<b>cd</b>e", "abcde" would not be found. The type is tested before the
  // cast because the flat list mixes blocks and inline nodes.
  THtmlInLine* Texte(const std::string& ATexte) {
    for (auto* n : FDoc.FlatChildNodes())
      if (FDoc.TestInLineType(n, EnsembleInLines({hiText})) && static_cast<THtmlInLine*>(n)->FClearText == ATexte)
        return static_cast<THtmlInLine*>(n);
    return nullptr;
  }
  THtmlDocument FDoc;
  TCanvasEnregistreur FCanvas{{300, 400}};
};

TEST_F(TestsTouche, AWordInALinkInACellGivesTheTextNodeAndItsLink) {
  Dessiner("<table><tr><td>plain</td><td><a href=\"http://site\">linked</a></td></tr></table>");
  THtmlInLine* lien = Texte("linked");
  ASSERT_TRUE(lien && !lien->Rects().empty());
  const TRect r = lien->Rects()[0];
  THtmlContent* touche = nullptr;
  // One pixel inside the corner avoids depending on whether the edge itself belongs to the node.
  ASSERT_TRUE(FDoc.HitTest(r.Left + 1, r.Top + 1, touche));
  EXPECT_EQ(lien, touche);
  THtmlContent* a = FDoc.GetAHrefParent(touche);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ("http://site", a->URL());
  THtmlInLine* simple = Texte("plain");
  ASSERT_TRUE(FDoc.HitTest(simple->Rects()[0].Left + 1, simple->Rects()[0].Top + 1, touche));
  EXPECT_EQ(simple, touche);
  // The same search from a text outside a link climbs to the top and gives nullptr, so callers
  // must test the result.
  EXPECT_EQ(nullptr, FDoc.GetAHrefParent(touche));
}

TEST_F(TestsTouche, MarginsGiveTheBlockAndOutsideGivesTheDocument) {
  Dessiner("<div style=\"margin:20px\">text</div>");
  THtmlContent* touche = nullptr;
  // The point (10, 10) lies inside the 20 pixel margin, away from the text, and still belongs to
  // the div.
  ASSERT_TRUE(FDoc.HitTest(10, 10, touche));
  EXPECT_TRUE(FDoc.TestBlockType(touche, EnsembleBlocs({hbDiv})));
  // The document is hit over the width it was given down to its content's bottom: not in its own
  // margin, not below its last line.
  const TRect page = FDoc.Rects()[0];
  ASSERT_TRUE(FDoc.HitTest(150, page.Bottom - 1, touche));
  EXPECT_EQ(&FDoc, touche);
  EXPECT_FALSE(FDoc.HitTest(150, page.Bottom + 5, touche));
  EXPECT_FALSE(FDoc.HitTest(page.Left - 1, page.Top, touche));
  EXPECT_FALSE(FDoc.HitTest(1000, 1000, touche));
  THtmlBlock* bloc = nullptr;
  // The same point is asked for two block types: the div there is found, and a paragraph is not,
  // as none encloses the point.
  EXPECT_TRUE(FDoc.HitTestBlock(10, 10, EnsembleBlocs({hbDiv}), bloc));
  EXPECT_FALSE(FDoc.HitTestBlock(10, 10, EnsembleBlocs({hbP}), bloc));
}

TEST_F(TestsTouche, InputsWinOverTextAndContentsAtListsEveryLevel) {
  Dessiner("<p>ab<b>cd</b>e <input type=\"text\" value=\"v\"/></p>");
  // The input has no child node and comes last in the markup, so it ends the flat list. The type
  // is checked next, before the cast pointer is relied on.
  auto* input = static_cast<THtmlInLine*>(FDoc.FlatChildNodes().back());
  ASSERT_EQ(hiInput, input->InLineType());
  THtmlContent* touche = nullptr;
  ASSERT_TRUE(FDoc.HitTest(input->Rects()[0].Left + 1, input->Rects()[0].Top + 1, touche));
  EXPECT_EQ(input, touche);
  THtmlInLine* cd = Texte("cd");
  std::vector<THtmlBlock*> blocs;
  std::vector<THtmlInLine*> inlines;
  FDoc.GetContentsAt({cd->Rects()[0].Left + 1, cd->Rects()[0].Top + 1}, blocs, inlines);
  ASSERT_EQ(1u, blocs.size());
  EXPECT_TRUE(FDoc.TestBlockType(blocs[0], EnsembleBlocs({hbP})));
  // The inline nodes come outermost first: the bold node, then the text it holds. The paragraph is
  // a block and is listed apart.
  ASSERT_EQ(2u, inlines.size());
  EXPECT_EQ(hiB, inlines[0]->InLineType());
  EXPECT_EQ(cd, inlines[1]);
  THtmlInLine* b = nullptr;
  EXPECT_TRUE(FDoc.HitTestInline(cd->Rects()[0].Left + 1, cd->Rects()[0].Top + 1, EnsembleInLines({hiB}), b));
  // The text joins the pieces across the bold tag and keeps the blank before the input, whose
  // value "v" is left out.
  EXPECT_EQ("abcde ", FDoc.GetNodeText(blocs[0]));
}

// No markup was set, so there are neither nodes nor rectangles: both searches must come back
// empty-handed rather than fail.
TEST_F(TestsTouche, NothingIsHitInAnUnreadyDocument) {
  THtmlContent* touche = nullptr;
  EXPECT_FALSE(FDoc.HitTest(1, 1, touche));
  EXPECT_TRUE(FDoc.SearchWords({"x"}, 0).empty());
}

TEST(RechercheMots, FindsWordsWithoutCaseOrAccentsAndShowsTheDocumentsText) {
  THtmlDocument doc;
  doc.SetHTMLString("\xC3\x89l\xC3\xA8ve et \xC3\xA9l\xC3\xA8ve");
  // Options are bits, one per ss value, and 0 ignores both case and accents. "eleve" therefore
  // matches the capitalised and the lower-case word, returned in document order with their own
  // spelling.
  const auto trouves = doc.SearchWords({"eleve"}, 0);
  ASSERT_EQ(2u, trouves.size());
  EXPECT_EQ("\xC3\x89l\xC3\xA8ve", static_cast<THtmlInLine*>(trouves[0])->FClearText);
  EXPECT_EQ("\xC3\xA9l\xC3\xA8ve", static_cast<THtmlInLine*>(trouves[1])->FClearText);
  EXPECT_TRUE(doc.WordsSelected());
  EXPECT_EQ("\xC3\x89l\xC3\xA8ve et \xC3\xA9l\xC3\xA8ve", doc.GetNodeText(&doc));
  // The highlights are spans with the focus colours, drawn like any node.
  auto* span = static_cast<THtmlInLine*>(trouves[0]->Parent());
  EXPECT_EQ(hiSpan, span->InLineType());
  EXPECT_TRUE(span->FInternalUse);
  TCanvasEnregistreur canvas;
  TypeDrawErrors e = 0;
  doc.Draw(canvas, Rect(0, 0, 300, 100), 0, e);
  EXPECT_FALSE(trouves[0]->Rects().empty());
  // With accents significant, "eleve" matches neither word. With case significant as well, the
  // accented lower-case word matches the second one alone.
  EXPECT_TRUE(doc.SearchWords({"eleve"}, 1u << ssDiacriticsSensitive).empty());
  EXPECT_EQ(1u, doc.SearchWords({"\xC3\xA9l\xC3\xA8ve"}, (1u << ssDiacriticsSensitive) | (1u << ssCaseSensitive)).size());
  // An empty word list finds nothing and also removes the selection left by the search before it.
  EXPECT_TRUE(doc.SearchWords({}, 0).empty());
  EXPECT_FALSE(doc.WordsSelected());
}

// Markup is never rejected: hostile inputs lay out in bounded processor time (the sanitizer build
// takes about 5 s for the nested tables alone).
struct CasHostile {
  // Html is a std::string, not a literal pointer, since cases are built by repetition and one
  // contains a zero byte.
  const char* Nom;
  std::string Html;
};

std::string Repeter(const std::string& A, int N) {
  std::string r;
  for (int i = 0; i < N; ++i) r += A;
  return r;
}

class MarkupHostile : public ::testing::TestWithParam<CasHostile> {};

// Runs the whole path: a pass that only measures, a painting pass, a hit test and a search. Their
// results are not checked, because reaching the end within 20 seconds of processor time is what is
// asked.
TEST_P(MarkupHostile, LaysOutWithoutCrashInBoundedTime) {
  const double debut = SecondesProcesseurThread();
  THtmlDocument doc;
  doc.SetCacheImages(CacheImagesTest());
  doc.SetHTMLString(GetParam().Html);
  TCanvasEnregistreur canvas({400, 3000});
  TypeDrawErrors e = 0;
  doc.Draw(canvas, Rect(0, 0, 400, 3000), Options({doCalcSize}), e);
  doc.Draw(canvas, Rect(0, 0, 400, 3000), 0, e);
  THtmlContent* touche = nullptr;
  doc.HitTest(10, 10, touche);
  doc.SearchWords({"x"}, 0);
  EXPECT_LT(SecondesProcesseurThread() - debut, 20.0);
}

// The cases press on different limits: nesting 5000 deep, 60 tables inside one another, markup cut
// off in a tag or an entity, spans far beyond the grid, and sizes that could overflow once
// multiplied. The last case gives its length, 11, because a plain literal would stop at the zero
// byte after "a"; the length also takes in the literal's closing zero.
INSTANTIATE_TEST_SUITE_P(
    Cas, MarkupHostile,
    ::testing::Values(CasHostile{"unclosedTags", Repeter("<div><b><i><span>x", 300)},
                      CasHostile{"deepNesting", Repeter("<div>", 5000) + "x" + Repeter("</div>", 5000)},
                      CasHostile{"deepInlines", Repeter("<span>", 5000) + "x"},
                      CasHostile{"nestedTables", Repeter("<table><tr><td>", 60) + "x"},
                      CasHostile{"hugeAttribute", "<span title=\"" + std::string(200000, 'a') + "\">x</span>"},
                      CasHostile{"hugeStyle", "<div style=\"" + Repeter("margin:1px;", 20000) + "\">x</div>"},
                      CasHostile{"strayAmpersands", Repeter("& &amp &#; &#x; &zz; &#99999999999; ", 500)},
                      CasHostile{"truncatedTag", "<div style=\"color:red"},
                      CasHostile{"truncatedEntity", "text &eacu"},
                      CasHostile{"hugeSpans", "<table><tr><td colspan=\"99999\" rowspan=\"99999\">x</td></tr><tr><td>y</td></tr></table>"},
                      CasHostile{"manyCells", "<table><tr>" + Repeter("<td>x", 3000) + "</tr>" + Repeter("<tr><td rowspan=\"9999\">y</td></tr>", 300) + "</table>"},
                      CasHostile{"hugeSizes", "<div style=\"width:99999999px;height:99999999px;margin:99999999px;font-size:99999pt\">x</div>"},
                      CasHostile{"hugeImage", "<img resourceid=\"carre\" style=\"width:99999999px;height:99999999px\"/>"},
                      CasHostile{"alignedBackgrounds", Repeter("<div style=\"text-align:center;background-color:red\">x ", 80)},
                      CasHostile{"controlCharacters", std::string("a\0b\x01\x7f\xff\xfe<\xc3>", 11)}),
    [](const auto& i) { return std::string(i.param.Nom); });

}  // namespace
