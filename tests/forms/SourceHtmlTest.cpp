// The HTML source editor: completion from the engine's words, indentation-aware keys, colouring
// after the pause, the pretty-printer and the modal source window; one picture in each theme.

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrHTMLMemoDebug.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Utf16.h"

// Drives the HTML editor through simulated typing, keys, clicks and clock steps, then checks its
// text, caret, completion list and per-character formats. The fixture puts one focused editor on
// the main form, and the derived parameterised fixtures reuse it for cancel messages, single-line
// colouring and themed pictures. Expected caret positions count the line break as one character.
// Tests of the modal source window queue their actions first, because the call that opens it
// returns only once it has closed.
class SourceHtmlTest : public FormesCouleursTest {
 protected:
  // The base fixture must run first, since it supplies the form that owns and parents the editor.
  // Pending work is drained before the focus is set, so typed keys reach the editor from the first
  // line of a test.
  void SetUp() override {
    FormesCouleursTest::SetUp();
    M = new TVrHTMLMemoDebug(Principale);
    M->SetParent(Principale);
    M->SetBounds(10, 10, 360, 200);
    E.Pilote.JusquAuRepos();
    M->SetFocus();
  }
  // Clears the system colour resolver before the base teardown, so that one set during a test does
  // not carry over to the next.
  void TearDown() override {
    DefinirResolveurCouleurSysteme(nullptr);
    FormesCouleursTest::TearDown();
  }
  using TFormat = TVrHTMLMemoDebug::TFormatCar;
  // Colours are laid out as 0x00BBGGRR, hence blue in the high byte. Inconnu has the same colour
  // as Rouge and differs only in the last flag, so a comparison on colour alone would confuse an
  // unknown element with an attribute name.
  static constexpr TFormat Noir{0, false, false}, Bleu{0x00FF0000, true, false}, Rouge{0x000000FF, true, false},
      Pourpre{0x00800080, true, false}, Inconnu{0x000000FF, true, true};
  TVrHTMLMemoDebug* M = nullptr;
};

TEST_F(SourceHtmlTest, TypingATagProposesTheEngineWordsAndCompletesTheElement) {
  E.Pilote.Taper("<");
  EXPECT_FALSE(M->Suggestions().Visible());
  E.Pilote.Taper("t");
  E.Pilote.Taper("a");
  ASSERT_TRUE(M->Suggestions().Visible());
  const auto& items = M->Suggestions().Items();
  EXPECT_EQ(items.front(), "table");
  for (const auto& i : items) EXPECT_EQ(i.rfind("ta", 0), 0u) << i;
  EXPECT_TRUE(M->Focused());
  E.Pilote.Touche(VK_RETURN);
  EXPECT_FALSE(M->Suggestions().Visible());
  EXPECT_EQ(M->Text(), "<table></table>");
  // The caret lands after the six characters of "<table", before the ">", ready for attributes.
  EXPECT_EQ(M->SelStart(), 6);
}

TEST_F(SourceHtmlTest, InsideATagFollowedByMoreTextOnlyTheWordGoesIn) {
  M->SetText("<t class=\"x\">");
  // Position 2 lies between "t" and the space. The tag already continues to its ">", so accepting
  // the word must add neither a bracket nor a closing element.
  M->SetSel(2, 0);
  E.Pilote.Taper("a");
  ASSERT_TRUE(M->Suggestions().Visible());
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(M->Text(), "<table class=\"x\">");
}

TEST_F(SourceHtmlTest, AClickOnARowKeepsTheFocusAndADoubleClickInserts) {
  E.Pilote.Taper("<sp");
  ASSERT_TRUE(M->Suggestions().Visible());
  TVrListBox& l = M->Suggestions();
  const TRect r = l.ItemRect(0);
  // The pilot clicks in screen coordinates; the point is 4 pixels inside the row, at mid-height.
  const TPoint p = l.ClientToScreen({r.Left + 4, (r.Top + r.Bottom) / 2});
  E.Pilote.Cliquer(p);
  EXPECT_TRUE(M->Focused());
  EXPECT_TRUE(M->Suggestions().Visible());
  E.Pilote.DoubleCliquer(p);
  EXPECT_EQ(M->Text(), "<span></span>");
}

TEST_F(SourceHtmlTest, ReturnOnTheListInsertsTheSelectedRow) {
  E.Pilote.Taper("<sp");
  ASSERT_TRUE(M->Suggestions().Visible());
  // Sent straight to the list although the editor has the focus, which exercises the list's own
  // key handling instead of the editor's.
  M->Suggestions().Perform(WM_KEYDOWN, VK_RETURN);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(M->Text(), "<span></span>");
}

// One way of cancelling the completion: which control receives which message. The outcome is the
// same for each case.
struct CasAnnulation {
  const char* Nom;
  bool SurLaListe;  // sent to the list rather than to the editor
  uint32_t Message;
};

class AnnulationSuggestionsTest : public SourceHtmlTest, public ::testing::WithParamInterface<CasAnnulation> {};

TEST_P(AnnulationSuggestionsTest, ACancelModeHidesTheListAndLeavesTheText) {
  E.Pilote.Taper("<t");
  ASSERT_TRUE(M->Suggestions().Visible());
  if (GetParam().SurLaListe) M->Suggestions().Perform(GetParam().Message);
  else M->Perform(GetParam().Message);
  EXPECT_FALSE(M->Suggestions().Visible());
  EXPECT_EQ(M->Text(), "<t");
}

INSTANTIATE_TEST_SUITE_P(
    Messages, AnnulationSuggestionsTest,
    ::testing::Values(CasAnnulation{"ListCancelMode", true, WM_CANCELMODE},
                      CasAnnulation{"EditorCancelMode", false, WM_CANCELMODE},
                      CasAnnulation{"EditorCaptureChanged", false, WM_CAPTURECHANGED},
                      CasAnnulation{"EditorControlCancelMode", false, CM_CANCELMODE}),
    testsolvard::NomDuCas());

TEST_F(SourceHtmlTest, TheHostFormLosingTheActivationHidesTheList) {
  E.Pilote.Taper("<t");
  ASSERT_TRUE(M->Suggestions().Visible());
  // Nothing is sent to the editor here, so the list has to close from the change of activation
  // alone.
  const auto autre = ActiverAutreFenetre();
  EXPECT_FALSE(M->Suggestions().Visible());
  EXPECT_EQ(M->Text(), "<t");
}

TEST_F(SourceHtmlTest, ArrowsMoveInTheListAndEscapeClosesIt) {
  E.Pilote.Taper("<t");
  ASSERT_TRUE(M->Suggestions().Visible());
  E.Pilote.Touche(VK_DOWN);
  // The list opens with row 0 selected, so one Down gives 1.
  EXPECT_EQ(M->Suggestions().ItemIndex(), 1);
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(M->Suggestions().Visible());
  EXPECT_EQ(M->Text(), "<t");
}

TEST_F(SourceHtmlTest, AMisspeltElementTurnsRedAndWavyAfterThePause) {
  M->SetText("<p>");
  // Colours the initial text at once, leaving only the typed part to wait for the pause.
  M->ColorerTout();
  M->SetSel(3, 0);
  E.Pilote.Taper("<tabel>");
  E.Pilote.Touche(VK_ESCAPE);
  // After 100 ms the new characters must still lack the unknown format; the next step then passes
  // the full delay.
  E.Pilote.Avancer(100);
  EXPECT_NE(M->FormatsLigne(0)[4], Inconnu);
  E.Pilote.Avancer(TVrHTMLMemoDebug::KDelaiColoration);
  const auto& f = M->FormatsLigne(0);
  // "<p>" fills 0 to 2, "<" is 3, "tabel" 4 to 8 and ">" 9, which makes ten formats.
  ASSERT_EQ(f.size(), 10u);
  EXPECT_EQ(f[1], Bleu);  // "p" is known
  for (int i = 4; i < 9; ++i) EXPECT_EQ(f[static_cast<size_t>(i)], Inconnu) << i;
  EXPECT_EQ(f[9], Bleu);
}

struct CasColoration {
  const char* Nom;
  const char* Ligne;
  // One letter per character: n black, b blue, r red, p purple, w unknown element.
  const char* Attendu;
};

class ColorationTest : public SourceHtmlTest, public ::testing::WithParamInterface<CasColoration> {};

TEST_P(ColorationTest, EachPartOfATagHasItsColour) {
  // Colours a lone line without the editor's text or timer; only the vocabulary comes from the
  // instance.
  const auto f = TVrHTMLMemoDebug::ColorerLigne(VersUtf16(GetParam().Ligne), M->Vocabulaire());
  std::string lettres;
  // A format outside the five known ones becomes "?", so a mismatch shows its position in the
  // compared strings.
  for (const auto& c : f)
    lettres += c == Noir ? 'n' : c == Bleu ? 'b' : c == Rouge ? 'r' : c == Pourpre ? 'p' : c == Inconnu ? 'w' : '?';
  EXPECT_EQ(lettres, GetParam().Attendu);
}

// In the attribute case, "<td " gives four b, "width=" six r with its equals sign, the quoted
// value three p with its quotes, and ">" one b. An unclosed tag stays black even when its element
// is known.
INSTANTIATE_TEST_SUITE_P(
    Lignes, ColorationTest,
    ::testing::Values(CasColoration{"PlainText", "texte", "nnnnn"},
                      CasColoration{"Tags", "a<b>c</b>", "nbbbnbbbb"},
                      CasColoration{"AttributeAndValue", "<td width=\"5\">", "bbbbrrrrrrpppb"},
                      CasColoration{"UnknownElement", "<xy>z", "bwwbn"},
                      CasColoration{"UnclosedTagStaysPlain", "x<td", "nnnn"}),
    testsolvard::NomDuCas());

TEST_F(SourceHtmlTest, BackspaceAndHomeFollowTheIndentation) {
  M->SetText("  <ul>\n      ");
  // The first line and its break take 7 characters, so 7 + 6 = 13. Backspace removes four spaces
  // at once, back to column 2, the indentation of the line above.
  M->SetSel(13, 0);  // column 6 of the second line
  E.Pilote.Touche(VK_BACK);
  EXPECT_EQ(M->Text(), "  <ul>\n  ");
  M->SetText("<b>\n    <i>");
  // The second line starts at 4 and its text at 8; 11 is its end.
  M->SetSel(11, 0);
  E.Pilote.Touche(VK_HOME);
  EXPECT_EQ(M->SelStart(), 8);  // the first character of text
  E.Pilote.Touche(VK_HOME);
  EXPECT_EQ(M->SelStart(), 4);  // column 0
  M->SetText("<a>   x");
  M->SetSel(6, 0);
  E.Pilote.Touche(VK_BACK);
  EXPECT_EQ(M->Text(), "<a> x");  // a run after text shrinks to one space
}

TEST_F(SourceHtmlTest, ReturnKeepsTheIndentationOfTheLineAbove) {
  M->SetText("    <li>");
  M->SetSel(8, 0);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(M->Text(), "    <li>\n    ");
  // Eight characters, the break and four copied spaces make 13.
  EXPECT_EQ(M->SelStart(), 13);
}

TEST_F(SourceHtmlTest, FormattingPutsOneTagALineIndentedByLevel) {
  M->SetText("<div>\t<p>Un  texte<br/></p></div>");
  M->Formater();
  // Each level adds two spaces, the tab between tags disappears and the double space shrinks to
  // one. The self-closed "<br/>" takes its own line without opening a level.
  EXPECT_EQ(M->Text(), "<div>\n  <p>\n    Un texte\n    <br/>\n  </p>\n</div>");
  EXPECT_TRUE(M->ColorationVive());
  M->ConvertirEnChaine();
  // Each line becomes a quoted literal; the first is padded by two spaces to line up with the "+ "
  // of the next.
  EXPECT_EQ(M->Text().substr(0, 17), "  '<div>'\n+ '  <p");
  EXPECT_EQ(M->Text().back(), ';');
}

TEST_F(SourceHtmlTest, TheSourceWindowSendsTheEditedTextBackOnApply) {
  std::string recu;
  TRect r = RectTaille(50, 60, 500, 300);
  // Queued beforehand and run by the modal window's own loop. The window shows the source already
  // formatted, so the editor's text differs from the string passed in.
  Ensuite([&] {
    auto* f = dynamic_cast<TShowSourceForm*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Editeur->Text(), "<b>\n  gras\n</b>");
    f->Editeur->SetText("<i>x</i>");
    Cliquer(f->BtnApply);
  });
  EXPECT_TRUE(M->AfficherSourceHTML("<b>gras</b>", r, [&](const std::string& T) { recu = T; }));
  EXPECT_EQ(recu, "<i>x</i>");
  EXPECT_EQ(r.Width(), 500);
  Ensuite([&] { E.Pilote.Touche(VK_ESCAPE); });
  // Cancelling returns false, and no callback is needed for that path.
  EXPECT_FALSE(M->AfficherSourceHTML("<b>gras</b>", r, nullptr));
}

TEST_F(SourceHtmlTest, TheConversionButtonsCaptionComesFromTheLanguageModule) {
  // The loader is global: it is kept here and put back before the assertion. The substitute
  // changes a single key and returns the built-in text for the others.
  const TChargeurChaineRessource avant = ChargeurChaineRessource();
  DefinirChargeurChaineRessource([](const TResourceString& R) {
    return std::string(R.Cle) == "VrHTMLMemoDebug_RS_Convertir" ? std::string("String") : std::string(R.Texte);
  });
  std::string legende;
  TRect r = RectTaille(50, 60, 500, 300);
  Ensuite([&] {
    auto* f = dynamic_cast<TShowSourceForm*>(Application().ActiveForm());
    if (f) legende = f->BtnConvertir->Caption();
    // Outside the test on f, so the modal call can end even when the form is not the expected one.
    E.Pilote.Touche(VK_ESCAPE);
  });
  (void)M->AfficherSourceHTML("<b>gras</b>", r, nullptr);
  DefinirChargeurChaineRessource(avant);
  EXPECT_EQ(legende, "String");
}

// The source window comes back where the user left it (its kind would centre it on the screen).
TEST_F(SourceHtmlTest, TheSourceWindowOpensWhereItWasLeft) {
  TRect r = RectTaille(50, 60, 500, 300);
  TRect vue;
  Ensuite([&] {
    auto* f = dynamic_cast<TShowSourceForm*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    // Copied while the window is up, to check its placement separately from the rectangle handed
    // back in r.
    vue = f->BoundsRect();
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_FALSE(M->AfficherSourceHTML("<b>gras</b>", r, nullptr));
  EXPECT_EQ(vue, RectTaille(50, 60, 500, 300));
  EXPECT_EQ(r, RectTaille(50, 60, 500, 300)) << "handed back where it was";
}

TEST_F(SourceHtmlTest, EscapeFirstClosesTheCompletionListThenTheSourceWindow) {
  TRect r;
  // Both start at the opposite of the expected result, so the test fails if the queued steps never
  // run.
  bool ouverte = false, listeVisible = true;
  Ensuite([&] {
    auto* f = dynamic_cast<TShowSourceForm*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    f->Editeur->SetFocus();
    f->Editeur->SetSel(f->Editeur->LongueurTexte(), 0);
    E.Pilote.Taper("\n<t");
    ASSERT_TRUE(f->Editeur->Suggestions().Visible());
    E.Pilote.Touche(VK_ESCAPE);
    // mrNone after the first Escape shows that the key closed the list without reaching the
    // window; the second one ends the modal call.
    ouverte = f->ModalResult() == mrNone;
    listeVisible = f->Editeur->Suggestions().Visible();
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_FALSE(M->AfficherSourceHTML("<b>gras</b>", r, nullptr));
  EXPECT_TRUE(ouverte);
  EXPECT_FALSE(listeVisible);
}

class ImagesSourceTest : public SourceHtmlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesSourceTest, TheColouredSourceMatchesItsReference) {
  // The theme is set before the form's background is read, since that colour depends on it.
  Skin()->SetThemeSombre(GetParam());
  Principale->SetColor(CouleurFondForme());
  // Mixes known elements, attributes, values and the misspelt "tabel", so one picture covers the
  // different formats.
  M->SetText("<table width=\"100\"><tr><td class=\"x\">Texte</td><tabel>faute</tabel></tr></table>");
  M->Formater();
  M->SetSel(0, 0);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), std::string("source_html_") + (GetParam() ? "sombre" : "clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesSourceTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });
