// Entities, list numbering, the text builders, colours and the value readers of markup.

#include <gtest/gtest.h>

#include "VerificationsTest.h"

#include "OutilsTestHtml.h"
#include "html/EntiteHtml.h"
#include "html/Numerotations.h"
#include "platform/rtl/Utf16.h"

namespace {

// Checks the table from both sides: by character to count the named entities, then by name to
// check their code points. The table is one shared instance, hence the comparison of addresses.
TEST(EntitesHtml, HoldTheHtml4NamesAndNotApos) {
  const TEntitesHtml& t = GetEntitesHtmlParDefaut();
  EXPECT_EQ(&t, &GetEntitesHtmlParDefaut());
  IPtr<IEntiteSgml> e;
  int noms = 0;
  // HTML 4 has 252 named characters, the highest being diams at 9830, so a scan up to 9999 meets
  // them all.
  for (uint32_t c = 0; c < 10000; ++c) {
    // A character without a name still gives an entity, whose reference is then the numeric one;
    // the two forms differ only where a name exists.
    const auto ent = t.ChercherEntiteParCaractere(c);
    if (ent->Reference() != ent->ReferenceNumerique()) ++noms;
  }
  EXPECT_EQ(252, noms);
  EXPECT_FALSE(t.TryChercherEntiteParNom("apos", e));
  ASSERT_TRUE(t.TryChercherEntiteParNom("euro", e));
  EXPECT_EQ(0x20ACu, e->Caractere());
  ASSERT_TRUE(t.TryChercherEntiteParNom("thetasym", e));
  EXPECT_EQ(0x3D1u, e->Caractere());
  // Names are case-sensitive: Prime is the double prime, 0x2033, and prime the single one, 0x2032.
  ASSERT_TRUE(t.TryChercherEntiteParNom("Prime", e));
  EXPECT_EQ(0x2033u, e->Caractere());
  ASSERT_TRUE(t.TryChercherEntiteParNom("prime", e));
  EXPECT_EQ(0x2032u, e->Caractere());
}

// The tolerant decoder leaves what it can't resolve instead of failing or dropping it. 1114112 is
// 0x110000, one past the last Unicode code point, so that reference stays as text too.
TEST(EntitesHtml, LoneAmpersandAndUnknownNamesStayAsWritten) {
  const auto& t = GetEntitesHtmlParDefaut();
  EXPECT_EQ("a & b", DecoderEntitesTolerant("a & b", t));
  EXPECT_EQ("x &zork; y", DecoderEntitesTolerant("x &zork; y", t));
  EXPECT_EQ("&#1114112;", DecoderEntitesTolerant("&#1114112;", t));
  EXPECT_EQ("caf\xC3\xA9 <&>", DecoderEntitesTolerant("caf&eacute; &lt;&amp;&gt;", t));
  EXPECT_EQ("tail &", DecoderEntitesTolerant("tail &", t));
}

// Nom becomes the end of the test's name, so it must be unique in the table and hold only letters,
// digits and underscores.
struct CasNumero {
  const char* Nom;
  uint32_t Valeur;
  TypeNumerotation Format;
  const char* Attendu;
};
class Numerotation : public ::testing::TestWithParam<CasNumero> {};
TEST_P(Numerotation, GivesTheLabel) {
  EXPECT_EQ(GetParam().Attendu, TNumerotation::IntToTypeNumerotation(GetParam().Valeur, GetParam().Format));
}
// Letters count without a zero digit: 26 is Z, 27 is AA, and 703 is AAA because 26 + 676 shorter
// labels come before it. 65535 gives CRXO, that is ((3*26+18)*26+24)*26+15. Zero has no letter or
// Roman label and gives empty text, while the decimal format prints it. The decimal format also
// reads the value as signed, so 4294967295 prints as -1.
INSTANTIATE_TEST_SUITE_P(
    Cas, Numerotation,
    ::testing::Values(CasNumero{"decimal0", 0, n123, "0"}, CasNumero{"lettres0", 0, nABC, ""}, CasNumero{"romain0", 0, NRoman, ""},
                      CasNumero{"decimalNegatif", 4294967295u, n123, "-1"}, CasNumero{"A", 1, nABC, "A"},
                      CasNumero{"Z", 26, nABC, "Z"}, CasNumero{"AA", 27, nABC, "AA"}, CasNumero{"AZ", 52, nABC, "AZ"},
                      CasNumero{"ZZ", 702, nABC, "ZZ"}, CasNumero{"AAA", 703, nABC, "AAA"},
                      CasNumero{"lettres65535", 65535, nABC, "CRXO"}, CasNumero{"lettres65536", 65536, nABC, "CRWZ"},
                      CasNumero{"lettres65537", 65537, nABC, "A"}, CasNumero{"IV", 4, NRoman, "IV"},
                      CasNumero{"CMXLIV", 944, NRoman, "CMXLIV"}, CasNumero{"CMXCIX", 999, NRoman, "CMXCIX"},
                      CasNumero{"milleKeepsItsM", 1000, NRoman, "M"}, CasNumero{"MCCXXXIV", 1234, NRoman, "MCCXXXIV"},
                      CasNumero{"MCMXCIX", 1999, NRoman, "MCMXCIX"}),
    [](const auto& i) { return std::string(i.param.Nom); });

TEST(TexteHtml, EscapesMarkupCharactersAndLineBreaks) {
  EXPECT_EQ("a &lt;b&gt; &amp; &quot;c&quot;", EncoderTexteHtml("a <b> & \"c\""));
  // Both functions turn a CR LF pair into one break; the second case also shows that a lone line
  // feed is left alone.
  EXPECT_EQ("l1<br/>l2", TexteVersHtmlAvecBr("l1\r\nl2"));
  EXPECT_EQ("l1<br/>l2\n", TexteCrLfVersBr("l1\r\nl2\n"));
}

// The title and id hold quotes and tags that would end the attribute early if written raw. The
// whole img element is compared, so the two spaces before src count.
TEST(TexteHtml, AttributeValuesOfBuildersAreEscaped) {
  const std::string img = BaliseImgBase64("QUJD", ifPng, {}, "t\"><script>", "i\"d");
  EXPECT_EQ("<img id=\"i&quot;d\" title=\"t&quot;&gt;&lt;script&gt;\"  src=\"data:image/png;base64,QUJD\"/>", img);
  const std::string g = BaliseSarpFontGlyphe(0xF00C, clNone, 0, {}, "\"/><b>");
  EXPECT_NE(std::string::npos, g.find("sarpsuptxt=\"&quot;/&gt;&lt;b&gt;\""));
  // The element reads back as one glyph element with its overlay text intact.
  THtmlDocument doc;
  // Reading the element back shows that escaping and decoding cancel out: one node comes out, not
  // a glyph followed by a stray bold element.
  doc.SetHTMLString(g);
  ASSERT_TRUE(doc.PrepareDocument());
  ASSERT_EQ(1u, doc.FlatChildNodes().size());
  EXPECT_EQ("\"/><b>", static_cast<THtmlInLine*>(doc.FlatChildNodes()[0])->FSarpStateText);
  EXPECT_EQ(0xF00Cu, static_cast<THtmlInLine*>(doc.FlatChildNodes()[0])->FSarpCode);
}

// A colour with a keyword is written by name, others as upper-case hexadecimal in red, green, blue
// order: 20, 82, 210 gives 14, 52, D2. clNone has no colour to write and comes out as white.
TEST(CouleursHtml, WritesKeywordsOrHexadecimal) {
  EXPECT_EQ("white", CouleurVersHtml(clNone));
  EXPECT_EQ("Black", CouleurVersHtml(RGBCouleur(0, 0, 0)));
  EXPECT_EQ("Aqua", CouleurVersHtml(RGBCouleur(0, 255, 255)));
  EXPECT_EQ("Darkgray", CouleurVersHtml(RGBCouleur(169, 169, 169)));
  EXPECT_EQ("#1452D2", CouleurVersHtml(RGBCouleur(20, 82, 210)));
}

struct CasCouleur {
  const char* Nom;
  const char* Texte;
  bool Lu;
  TColor Attendu;
};
class LectureCouleur : public ::testing::TestWithParam<CasCouleur> {};
// The rows that fail expect clNone, the default passed in, so a failed read must still write the
// output and not leave the 0 set here.
TEST_P(LectureCouleur, ReadsTheColour) {
  TColor c = 0;
  EXPECT_EQ(GetParam().Lu, TexteVersCouleur(GetParam().Texte, c, clNone));
  EXPECT_EQ(GetParam().Attendu, c);
}
// Numbers without a function are read with red in the high byte: 16711680 is 255 * 65536, hence
// pure red. In the eight-digit form the first two digits are alpha and are dropped, so $80000080
// keeps 000080, blue 128. Values out of range are held at the limit: 300 becomes 255 and a
// lightness of 150% gives white. When the closing parenthesis is missing the third value is lost
// and reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Cas, LectureCouleur,
    ::testing::Values(CasCouleur{"rgb", "rgb(255, 0, 0)", true, RGBCouleur(255, 0, 0)},
                      CasCouleur{"rgbAbove255IsHeld", "rgb(300,0,0)", true, RGBCouleur(255, 0, 0)},
                      CasCouleur{"shortHexIsPureRed", "#F00", true, RGBCouleur(255, 0, 0)},
                      CasCouleur{"hex", "#FF0000", true, RGBCouleur(255, 0, 0)},
                      CasCouleur{"keywordInCapitals", "RED", true, RGBCouleur(255, 0, 0)},
                      CasCouleur{"hslGreen", "hsl(120, 100%, 50%)", true, RGBCouleur(0, 255, 0)},
                      CasCouleur{"hslWhite", "hsl(0, 0%, 150%)", true, RGBCouleur(255, 255, 255)},
                      CasCouleur{"unknownFunction", "xyz(1,2,3)", false, clNone},
                      CasCouleur{"notAColour", "nothing", false, clNone},
                      CasCouleur{"dollarHexIsAlphaRedGreenBlue", "$FF0000", true, RGBCouleur(255, 0, 0)},
                      CasCouleur{"dollarHexDropsTheAlpha", "$80000080", true, RGBCouleur(0, 0, 128)},
                      CasCouleur{"xPrefixIsHex", "x00FF00", true, RGBCouleur(0, 255, 0)},
                      CasCouleur{"decimalIsRedGreenBlue", "16711680", true, RGBCouleur(255, 0, 0)},
                      CasCouleur{"programColourName", "claRed", true, RGBCouleur(255, 0, 0)},
                      CasCouleur{"nullIsBlack", "Null", true, RGBCouleur(0, 0, 0)},
                      CasCouleur{"rgbWithoutItsParenthesis", "rgb(1,2,3", true, RGBCouleur(1, 2, 0)},
                      CasCouleur{"rgbWithOtherSeparators", "rgb(10;20;30)", true, RGBCouleur(10, 20, 30)},
                      CasCouleur{"parenthesisTooEarly", "rg(1,2,3)", false, clNone},
                      CasCouleur{"halfANumber", "$FF00G0", false, clNone}),
    [](const auto& i) { return std::string(i.param.Nom); });

TEST(TexteHtml, CssAndSpans) {
  EXPECT_EQ("font-weight:bold; text-decoration:underline;", StylesPoliceVersCss(fsBold | fsUnderline));
  // No style at all still writes the resets, so the text doesn't take bold, italic or underline
  // from the element around it.
  EXPECT_EQ("text-decoration:none; font-weight: normal; font-style: normal;", StylesPoliceVersCss(0));
  // With no style and three clNone colours there is nothing to write, so the text comes back
  // without a span; a single colour is enough to bring the span and the resets.
  EXPECT_EQ("x", SpanStyle("x", 0, {clNone, clNone, clNone}));
  EXPECT_EQ("<span style=\"color: Red; text-decoration:none; font-weight: normal; font-style: normal;\">x</span>",
            SpanStyle("x", 0, CouleursHtmlUne(RGBCouleur(255, 0, 0), fcsFont)));
  // Rect takes left, top, right, bottom, but CSS wants top, right, bottom, left, so 1, 2, 3, 4 is
  // written as 2, 3, 4, 1.
  EXPECT_EQ("style=\"margin: 2px 3px 4px 1px;\"", MargesVersCss(Rect(1, 2, 3, 4), true));
}

// Empty text gets no marker, and the marker is recognised whatever its case. Extraction returns
// the text without the marker and puts the number in n; a marked 0 counts as no number and gives
// the default, here 7 in place of the 3 left by the call before.
TEST(TexteHtml, ContentMarkerCarriesItsNumber) {
  EXPECT_EQ("", MarquerContenuHtml("", 3));
  const std::string m = MarquerContenuHtml("x", 3);
  EXPECT_EQ("<tremalinhtml!>[3]x", m);
  EXPECT_TRUE(EstContenuHtml("<TremalinHTML!>[1]y"));
  int n = 0;
  EXPECT_EQ("x", ExtraireContenuHtml(m, n, 7));
  EXPECT_EQ(3, n);
  EXPECT_EQ("x", ExtraireContenuHtml(MarquerContenuHtml("x", 0), n, 7));
  EXPECT_EQ(7, n);
}

// An opening or closing p tag leaves one space, so the pair between two paragraphs leaves two, and
// the ends are trimmed. The b tags and the bare br leave nothing.
TEST(TexteHtml, HtmlToTextKeepsALoneAmpersand) {
  EXPECT_EQ("un  deux & trois", HtmlVersTexte("<p>un</p><p>deux</p>&amp; trois"));
  EXPECT_EQ("ab", HtmlVersTexte("<b>a</b><br>b"));
  EXPECT_EQ("a & b", HtmlVersTexte("a & b"));
}

// Works like the plain-text form with a line feed in place of the space: the closing and opening p
// give two, the single div tag one. Entities are decoded without being taken for tags, so the
// escaped Titre keeps its angle brackets.
TEST(TexteHtml, HtmlToLinesBreaksAtEachBlock) {
  EXPECT_EQ("un\n\ndeux\n& trois", HtmlVersLignes("<p>un</p><p>deux</p>&amp; trois"));
  EXPECT_EQ("<Titre>\ntexte", HtmlVersLignes("<b>&lt;Titre&gt;</b><div style=\"x\">texte</div>"));
}

// Styles are read into the nodes; the box shorthands follow CSS.
THtmlContent* Premier(THtmlDocument& ADoc, const std::string& AHtml) {
  // Each call replaces the document's content, so callers take the returned node afresh and don't
  // keep one from an earlier call.
  ADoc.SetHTMLString(AHtml);
  // ASSERT_TRUE can't be used here because it returns without a value and this function must
  // return a node.
  EXPECT_TRUE(ADoc.PrepareDocument());
  return ADoc.FlatChildNodes().front();
}

// Sides are stored as top, right, bottom, left. A side left out copies the opposite one, so 1px
// 2px 3px gives 1, 2, 3, 2. Percentages go to their own field, apart from the pixels.
TEST(StylesHtml, MarginWithTwoValuesSetsAllFourSides) {
  THtmlDocument doc;
  auto* n = Premier(doc, "<div style=\"margin: 4px 8px\">x</div>");
  EXPECT_EQ((TBorderPixels{4, 8, 4, 8}), n->FMarginPixels);
  n = Premier(doc, "<div style=\"margin: 1px 2px 3px\">x</div>");
  EXPECT_EQ((TBorderPixels{1, 2, 3, 2}), n->FMarginPixels);
  n = Premier(doc, "<div style=\"margin: 10%\">x</div>");
  EXPECT_EQ(Rect(10, 10, 10, 10), n->FMarginPerCent);
  n = Premier(doc, "<div style=\"padding: 1px 2px 3px 4px\">x</div>");
  EXPECT_EQ((TBorderPixels{1, 2, 3, 4}), n->FPaddingPixels);
}

TEST(StylesHtml, DeclarationsAndBorders) {
  THtmlDocument doc;
  // Neither the capital in the property name nor the space before the colon stops the declaration
  // from being read.
  auto* n = Premier(doc, "<span style=\"Color : Red\">x</span>");
  EXPECT_EQ(RGBCouleur(255, 0, 0), n->FColors[fcsFont]);
  n = Premier(doc, "<div style=\"border: 1px solid #FF0000\">x</div>");
  EXPECT_EQ((TBorderPixels{1, 1, 1, 1}), n->FBorderPixels);
  EXPECT_EQ(RGBCouleur(255, 0, 0), n->FBorderColors[bLeft]);
  // A border without a width stays at 0 on the four sides, even with a style and a colour.
  n = Premier(doc, "<div style=\"border: solid red\">x</div>");
  EXPECT_EQ((TBorderPixels{0, 0, 0, 0}), n->FBorderPixels);
  // The sign of a width is dropped, so -50px is held as 50. The font size keeps its number and its
  // unit in two fields, with no conversion to pixels.
  n = Premier(doc, "<div style=\"width:-50px;font-size:12pt\">x</div>");
  EXPECT_EQ(50, n->FWidth);
  EXPECT_EQ(12, n->FftSize);
  EXPECT_EQ(puPt, n->FFtUnit);
  n = Premier(doc, "<span style=\"text-shadow:1px 2px gray\">x</span>");
  EXPECT_EQ(SetOn, n->FShadowText);
  EXPECT_EQ((TSize{1, 2}), n->FShadowSize);
}

TEST(StylesHtml, ObjectReferencesGoThroughTheBuildersRegistry) {
  int objet = 42;
  // Declared before the document, which is handed its address, so that it is destroyed after it.
  TRegistreObjetsHtml registre;
  // Only this id goes into the markup, in decimal; the address itself never does, and the registry
  // turns the id back into the object.
  const uint64_t id = registre.Enregistrer(&objet);
  THtmlDocument doc;
  doc.SetRegistreObjets(&registre);
  auto* n = Premier(doc, "<span tobject=\"" + std::to_string(id) + "\">x</span>");
  EXPECT_EQ(&objet, n->NodeData());
  // A forged number, a pointer written in hexadecimal or a withdrawn id names nothing.
  EXPECT_EQ(nullptr, Premier(doc, "<span tobject=\"7FFF12345678\">x</span>")->NodeData());
  EXPECT_EQ(nullptr, Premier(doc, "<span tobject=\"999\">x</span>")->NodeData());
  // The same id worked above, so the null that follows comes from the withdrawal alone.
  registre.Retirer(id);
  EXPECT_EQ(nullptr, Premier(doc, "<span tobject=\"" + std::to_string(id) + "\">x</span>")->NodeData());
}

struct CasBlancs {
  const char* Nom;
  const char* Html;
  const char* Texte;
};

class BlancsEntreElements : public ::testing::TestWithParam<CasBlancs> {};

// White space between two pieces of inline content reads as one space; between blocks, next to a
// line break or at the edges of a block it goes.
TEST_P(BlancsEntreElements, KeepsOneSpaceOnlyBetweenInlineContent) {
  THtmlDocument doc;
  doc.SetHTMLString(GetParam().Html);
  ASSERT_TRUE(doc.PrepareDocument());
  EXPECT_EQ(doc.ToPlainText(false, false), GetParam().Texte);
}

// Text is asked for without separators, so two paragraphs read as "ab". In NestedClosings the
// space sits last inside the i element but is kept, because inline content follows in the next
// element; in AtTheEdgesOfABlock nothing inline follows, so both spaces go.
INSTANTIATE_TEST_SUITE_P(
    Cas, BlancsEntreElements,
    ::testing::Values(CasBlancs{"BetweenTwoElements", "<b>conditions</b> <i>générales</i>", "conditions générales"},
                      CasBlancs{"ALineBreakBetweenElements", "<b>a</b>\n\t<i>b</i>", "a b"},
                      CasBlancs{"BeforeText", "<b>a</b>   b", "a b"},
                      CasBlancs{"AfterTextAlreadySpaced", "a <b>b</b>", "a b"},
                      CasBlancs{"NestedClosings", "<i><b>a</b> </i><u>b</u>", "a b"},
                      CasBlancs{"BetweenBlocks", "<p>a</p>\n <p>b</p>", "ab"},
                      CasBlancs{"AtTheEdgesOfABlock", "<div> <b>a</b> </div>", "a"},
                      CasBlancs{"NextToALineBreak", "<b>a</b> <br> <i>b</i>", "ab"}),
    testsolvard::NomDuCas());

TEST(ParseurHtml, EdgeCasesOfTheTokenizer) {
  THtmlDocument doc;
  auto texte = [&](const std::string& h) { doc.SetHTMLString(h); doc.PrepareDocument(); return doc.ToPlainText(false, false); };
  // A "<" followed by a space or a digit can't open a tag and stays as text; at the very end of
  // the input, or in a tag that is never closed, it is dropped with what follows it.
  EXPECT_EQ("a < b", texte("a < b"));
  EXPECT_EQ("a <3", texte("a <3"));
  EXPECT_EQ("x", texte("x<"));
  EXPECT_EQ("x", texte("x<br"));
  // A comment ends at the first ">", not at "-->", so the rest of it shows up as text. The
  // settings comment of a layout case must therefore hold no ">" before its end.
  EXPECT_EQ(" b -->c", texte("<!-- a > b -->c"));
  EXPECT_EQ("a & b", texte("<p>a & b</p>"));
  doc.SetHTMLString("<p>a & b</p><p>c</p>");
  ASSERT_TRUE(doc.PrepareDocument());
  EXPECT_EQ("a & bc", doc.ToPlainText(false, false));
  doc.SetHTMLString("<b>a</b> <i>b</i>");
  doc.PrepareDocument();
  // The flat list counts elements and texts alike: b, its text, the space, i and its text make
  // five.
  EXPECT_EQ(5u, doc.FlatChildNodes().size()) << "the space between the two elements is a text of its own";
  doc.SetHTMLString("<DIV>x</DIV>");
  doc.PrepareDocument();
  EXPECT_TRUE(doc.TestBlockType(doc.FlatChildNodes()[0], EnsembleBlocs({hbDiv})));
  doc.SetHTMLString("<select> <option>One</option> </select>");
  doc.PrepareDocument();
  ASSERT_EQ(2u, doc.FlatChildNodes().size()) << "no space between the options";
  EXPECT_EQ("One", static_cast<THtmlInLine*>(doc.FlatChildNodes()[1])->FClearText);
  doc.SetHTMLString("");
  // An empty document has nothing to prepare, so the call reports false.
  EXPECT_FALSE(doc.PrepareDocument());
}

TEST(ParseurHtml, AppendKeepsTheNodesAndAddsTheNewOnes) {
  THtmlDocument doc;
  // Appending works on a document that has never been loaded and needs no separate call to
  // PrepareDocument.
  EXPECT_TRUE(doc.AppendDocument("<b>one</b>"));
  EXPECT_TRUE(doc.AppendDocument("<i>two</i>"));
  EXPECT_EQ("onetwo", doc.ToPlainText(false, false));
  // Only the two top-level elements count here; their texts are further down.
  EXPECT_EQ(2u, doc.ChildNodes().size());
  // Appended nodes must point to the document that received them, not to some other one used while
  // reading.
  EXPECT_EQ(&doc, doc.FlatChildNodes().back()->Document());
}

TEST(ParseurHtml, PlainTextFiltersIndentation) {
  THtmlDocument doc;
  doc.SetHTMLString("  a  b ");
  // With the second argument true, leading spaces go and runs shrink to one, but the single space
  // at the end stays.
  EXPECT_EQ("a b ", doc.ToPlainText(false, true));
}

// 1.05 is close enough to 1 to be rounded to it, 0.2 is out of range and leaves the factor at 1,
// and 2.5 is kept. Exact comparison works because these expected values have exact float forms.
TEST(ParseurHtml, ZoomFactorRoundsNearWholeNumbersAndRefusesOutOfRange) {
  THtmlDocument doc;
  doc.SetZoomFactor(1.05f);
  EXPECT_EQ(1.0f, doc.ZoomFactor());
  doc.SetZoomFactor(0.2f);
  EXPECT_EQ(1.0f, doc.ZoomFactor());
  doc.SetZoomFactor(2.5f);
  EXPECT_EQ(2.5f, doc.ZoomFactor());
}

}  // namespace

namespace {
// Goes through the flat list, so a glyph nested in other elements is found too. Gives null when
// there is none.
THtmlInLine* PremierGlyphe(THtmlDocument& ADoc) {
  for (THtmlContent* c : ADoc.FlatChildNodes())
    if (ADoc.TestInLineType(c, EnsembleInLines({hiSarpFont}))) return static_cast<THtmlInLine*>(c);
  return nullptr;
}
}  // namespace

// A glyph described whole goes into its element and comes back from it: outline, disc, overlay
// kind and colour, full-frame overlay.
TEST(BaliseSarpFont, AFullGlyphDescriptionComesBackFromItsElement) {
  TypeInfoChar info = TypeInfoChar::CreateFull(0xF00C, fsCheckAll, taAlignBottom, fcRed, efsNormal);
  info.FontColor = 0x00336699;
  info.DetourageForce = true;
  info.AvecRondBlancDessous = true;
  auto ff = TypeFullFrameSuperpositionInfoChar::CreateFFBasic(0xF128, rMoyen, fcBlue);
  ff.Detoure = true;
  info.FullFrameSuperpositionInfo = {ff};
  // The arguments after the glyph are the title, the size in points, extra style text and extra
  // attributes. The quote in the title checks the escaping.
  const std::string balise = BaliseSarpFont(info, "t\"i", 12, "margin: 1px;", "id=\"g\"");
  EXPECT_NE(balise.find("sarpsup=\"fsCheckAll\" "), std::string::npos) << balise;
  EXPECT_NE(balise.find("sarpsupclr=\"fcRed\" "), std::string::npos);
  EXPECT_NE(balise.find("ffsarpratio=\"rMoyen\" ffsarpclr=\"fcBlue\" ffsarpdtr "), std::string::npos);
  EXPECT_NE(balise.find("title=\"t&quot;i\""), std::string::npos);
  EXPECT_NE(balise.find("font-size: 12pt;"), std::string::npos);
  EXPECT_NE(balise.find("vertical-align: bottom;"), std::string::npos);
  // The caller's style text comes last inside the style attribute, and the extra attributes follow
  // it just before the element closes.
  EXPECT_NE(balise.find("margin: 1px;\" id=\"g\"/>"), std::string::npos);
  THtmlDocument doc;
  doc.SetHTMLString(balise);
  ASSERT_TRUE(doc.PrepareDocument());
  THtmlInLine* g = PremierGlyphe(doc);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->FSarpCode, 0xF00Cu);
  EXPECT_EQ(g->FSarpSuperPos, fsCheckAll);
  EXPECT_EQ(g->FSarpSupClr, fcRed);
  EXPECT_TRUE(g->FSarpDetourForce);
  EXPECT_TRUE(g->FSarpFontRondBlancEnDessous);
  EXPECT_EQ(g->FFullFrmSarpRatio, rMoyen);
  EXPECT_EQ(g->FFullFrmSarpClr, fcBlue);
  EXPECT_TRUE(g->FFullFrmDetour);
  size_t p = 0;
  // The full-frame glyph is held as text, unlike FSarpCode which is a number, so its code point
  // has to be decoded before comparing.
  EXPECT_EQ(LireCodePoint(g->FFullFrmSarpCode, p), 0xF128u);
  // An unknown overlay name is ignored.
  doc.SetHTMLString("<sarpfont sarpcode=\"&#xF00C;\" sarpsup=\"fsInconnu\" sarpsupclr=\"rouge\"/>");
  ASSERT_TRUE(doc.PrepareDocument());
  EXPECT_EQ(PremierGlyphe(doc)->FSarpSuperPos, fsNone);
  EXPECT_EQ(PremierGlyphe(doc)->FSarpSupClr, fcNone);
}

// Beginnings are compared with what follows "<", so "td" doesn't match a closing cell. The row
// opening and the cell closings vanish, the two td and the closing row each become "|", and
// entities are decoded, giving |a|b & c|x.
TEST(ConstructeursHtml, TagsWithTheBeginningsGivenBecomeTheReplacement) {
  const char* const debuts[] = {"td", "/tr"};
  EXPECT_EQ(SupprimerBalises("<tr><td>a</td><td>b &amp; c</td></tr>x", debuts, "|"), "|a|b & c|x");
  // Here the break is written with a space before its slash and leaves a space, unlike the bare br
  // in the earlier test that joins a and b.
  EXPECT_EQ(HtmlVersTexte("<p>a</p><b>b</b><br />c"), "a b c");
}

// "p" matches the opening paragraph only, so its closing tag is dropped and c touches d. In the
// second case the replacement is itself a listed tag: reading it again would never end.
TEST(ConstructeursHtml, AReplacementThatHoldsAListedTagIsNotReadAgain) {
  const char* const debuts[] = {"br", "p"};
  EXPECT_EQ(SupprimerBalises("a<br>b<p>c</p>d", debuts, "<br/>"), "a<br/>b<br/>cd");
  EXPECT_EQ(SupprimerBalises("<p>x", debuts, "<p>"), "<p>x");
}

// A text of 1.28 MB (the size of a long journal page) is read in one pass: what took seconds when
// every tag moved the rest of the text now takes milliseconds of the processor.
TEST(ConstructeursHtml, ALargeTextIsStrippedInLinearTime) {
  std::string html;
  const std::string motif = "<p>mot <b>gras</b> &amp; <span style=\"color:red\">rouge</span></p>";
  while (html.size() < 1'280'000) html += motif;
  // The text is made of whole copies of the pattern, so the division is exact.
  const size_t repetitions = html.size() / motif.size();
  // Processor time of this thread, not elapsed time, so a busy machine doesn't make the test fail.
  const double debut = SecondesProcesseurThread();
  const std::string texte = HtmlVersTexte(html);
  EXPECT_LT(SecondesProcesseurThread() - debut, 1.0);
  // One copy gives 18 characters, with a space at each end from its p tags. Trimming removes only
  // the first and last of the whole text, hence the minus 2; between copies two spaces remain.
  EXPECT_EQ(texte.size(), repetitions * std::string(" mot gras & rouge ").size() - 2) << "trimmed at both ends";
  EXPECT_EQ(texte.substr(0, 24), "mot gras & rouge  mot gr");
}

TEST(ConstructeursHtml, BordersSideBySideAndPicturesAsImgElements) {
  // The arguments go top, right, bottom, left, so 1 lands on the top and 4 on the left.
  const TBorderPixels p = CreerPixelsBordures(1, 2, 3, 4);
  EXPECT_EQ(p[bTop], 1);
  EXPECT_EQ(p[bLeft], 4);
  // Colours and styles are the same on the four sides; the differing widths alone make the borders
  // not uniform.
  EXPECT_FALSE(BorduresUniformes(p, CreerCouleursBordures(clRed, clRed, clRed, clRed),
                                 CreerStylesBordures(TPenStyle::psSolid, TPenStyle::psSolid, TPenStyle::psSolid, TPenStyle::psSolid)));
  EXPECT_TRUE(BorduresNulles(CreerPixelsBordures(0, 0, 0, 0)));
  TImage image(3, 2, RGBCouleur(10, 200, 30));
  const std::string balise = ImageVersBaliseImg(&image, ifPng, {}, "vert", "i1");
  EXPECT_EQ(balise.rfind("<img id=\"i1\" title=\"vert\"  src=\"data:image/png;base64,", 0), 0u) << balise;
  THtmlDocument doc;
  doc.SetHTMLString(balise);
  ASSERT_TRUE(doc.PrepareDocument());
  const TImage* lue = nullptr;
  for (THtmlContent* c : doc.FlatChildNodes())
    if (doc.TestInLineType(c, EnsembleInLines({hiImg}))) lue = static_cast<THtmlInLine*>(c)->Picture();
  ASSERT_NE(lue, nullptr);
  EXPECT_EQ(lue->Width(), 3);
  // The last pixel of the 3 by 2 picture. PNG loses nothing, so the colour must come back exactly.
  EXPECT_EQ(lue->Couleur(2, 1), RGBCouleur(10, 200, 30));
  // No picture, or a format that can't be written, gives empty text and not a broken img element.
  EXPECT_EQ(ImageVersBaliseImg(nullptr, ifPng, {}, "", ""), "");
  EXPECT_EQ(ImageVersBaliseImg(&image, ifJpg, {}, "", "").rfind("<img  src=\"data:image/jpg;base64,/9j/", 0), 0u) << "written as JPEG";
  EXPECT_EQ(ImageVersBaliseImg(&image, ifGif, {}, "", ""), "") << "GIF is not written here";
}

// A plain glyph element is the glyph builder's own: its outline colour (black, a basic glyph's) is
// written.
TEST(TexteHtml, APlainGlyphElementWritesItsBlackOutline) {
  std::string code;
  // The code is written into the attribute as the character itself, not as a numeric reference, so
  // the expected text is built with the same helper.
  AjouterCodePoint(code, 0xF00C);
  // clNone and no size leave the style empty, yet the attribute is still written. With a size and
  // a colour, as below, both go into it and the title comes first.
  EXPECT_EQ("<sarpfont sarpdtrclr=\"Black\" sarpcode=\"" + code + "\" style=\"\" />", BaliseSarpFontGlyphe(0xF00C, clNone));
  EXPECT_EQ("<sarpfont title=\"t\" sarpdtrclr=\"Black\" sarpcode=\"" + code + "\" style=\"font-size: 9pt;color: Red; \" />",
            BaliseSarpFontGlyphe(0xF00C, RGBCouleur(255, 0, 0), 9, "t"));
}
