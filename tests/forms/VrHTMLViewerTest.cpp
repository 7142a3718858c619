// The HTML viewer driven as a user would on the headless screen: layout and scrolling (bar, wheel,
// keys, appends, zoom), selection and copying, links, form fields edited in place, the plain text,
// the context menu, and its picture in each theme.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "OuvreurEnregistreur.h"
#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "core/DateHeure.h"
#include "core/OptionsLibrairies.h"
#include "core/ParametresRegionaux.h"
#include "core/VrTickCount.h"
#include "core/ProcessusExterne.h"
#include "forms/I_Toast.h"
#include "forms/Theme.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrSkinForm.h"
#include "forms/VrListBox.h"
#include "forms/VrPopupMenu.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Menus.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {

// Builds N numbered paragraphs, starting from 1, and gives an empty string for N = 0. Each one is
// a block of its own, so the height of the laid-out text grows with N: the tests count on 60 of
// them being taller than the fixture's 200-pixel viewer.
std::string Paragraphes(int N) {
  std::string t;
  for (int i = 1; i <= N; ++i) t += "<p>Paragraphe " + std::to_string(i) + " du texte.</p>";
  return t;
}

}  // namespace

class HtmlViewerTest : public FormesTest {
 protected:
  // Every test starts with a 300 by 200 viewer at (10, 10) of the main form. The link opener is
  // reached through a static function, not through V, so replacing it here makes a clicked link
  // add its address to Ouverts instead of reaching the desktop.
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 500, 400);
    V = new TVrHTMLViewer(Principale);
    V->SetParent(Principale);
    V->SetBounds(10, 10, 300, 200);
    TVrCustomHTMLViewer::OuvreurLiens() = [this](const std::string& AUrl) { Ouverts.push_back(AUrl); };
  }
  // The opener set up by SetUp captures this fixture, so it has to be replaced before the fixture
  // goes, or a later link click would call into a dead object. The debug option is global too, and
  // the tests that switch it on leave it to this method to switch it off.
  void TearDown() override {
    TVrCustomHTMLViewer::OuvreurLiens() = [](const std::string& AUrl) { OuvrirUrl(AUrl); };
    OptionsLibrairiesGlobales().debug = false;
    FormesTest::TearDown();
  }
  // Loads the source, then runs the simulated desktop until it is idle, so that the layout is done
  // and the rectangles that Sur reads exist when the test goes on.
  void Charger(const std::string& AHtml) {
    V->SetHTML(AHtml);
    E.Pilote.JusquAuRepos();
  }
  // The first node of the given kind whose text (or value) holds ATexte.
  THtmlInLine* Noeud(const std::string& ATexte, TypeHtmlInLine AType = hiText) {
    // The search runs over the flat list in its order and returns the first match. Text, value and
    // name are joined before the search, so a short fragment can match in any of the three: prefer
    // one that only a single node holds. ADD_FAILURE records the failure without leaving the test,
    // and callers use the result directly.
    for (THtmlContent* n : V->Document().FlatChildNodes())
      if (V->Document().TestInLineType(n, EnsembleInLines({AType}))) {
        auto* hi = static_cast<THtmlInLine*>(n);
        if ((hi->ClearText() + hi->Value() + hi->Name()).find(ATexte) != std::string::npos) return hi;
      }
    ADD_FAILURE() << "no node holds " << ATexte;
    return nullptr;
  }
  // A screen point inside a node's first rectangle, AFraction of its width from the left.
  TPoint Sur(const THtmlContent* AHC, double AFraction = 0.5, int ARect = 0) {
    // ARect picks one of the rectangles a node has when its text wraps over several lines; at()
    // throws if the node has no such rectangle.
    const TRect r = AHC->Rects().at(ARect);
    // Node rectangles are in document coordinates, so the scroll position is taken off the
    // vertical one before going to the screen. With Left 20, width 50 and AFraction 0.3 the point
    // is at x = 20 + 15 = 35, halfway down the rectangle.
    return TEcranVirtuel::Ecran(*V, r.Left + static_cast<int>(r.Width() * AFraction), (r.Top + r.Bottom) / 2 - V->Position());
  }
  // Presses at A, passes through the midpoint with the button held, then releases at B, so that
  // the viewer sees real moves and not a jump at the release. The final second keeps the next
  // press from counting as a double click.
  void Glisser(TPoint A, TPoint B) {
    E.Pilote.Appuyer(A);
    E.Pilote.Deplacer({(A.X + B.X) / 2, (A.Y + B.Y) / 2}, ssLeft);
    E.Pilote.Deplacer(B, ssLeft);
    E.Pilote.Relacher(B);
    E.Pilote.Avancer(1000);
  }
  void Cliquer(TPoint P) {
    E.Pilote.Cliquer(P);
    E.Pilote.Avancer(1000);  // no double click with what follows
  }
  // Created with the main form as its owner, so the fixture does not delete it.
  TVrHTMLViewer* V = nullptr;
  // Addresses given to the link opener, in the order of the clicks.
  std::vector<std::string> Ouverts;
};

// ---- Layout and scrolling

TEST_F(HtmlViewerTest, ALongTextShowsTheBarAndTheKeysAndWheelScrollIt) {
  Charger(Paragraphes(60));
  ASSERT_TRUE(V->BarreVisible());
  EXPECT_GT(V->Range(), V->Height());
  EXPECT_EQ(V->Position(), 0);
  V->SetFocus();
  E.Pilote.Touche(VK_NEXT);
  // A page is exactly the viewer's height, and the furthest position is the range less that
  // height, which puts the last line at the bottom edge.
  EXPECT_EQ(V->Position(), V->Height());
  E.Pilote.Touche(VK_END);
  EXPECT_EQ(V->Position(), V->Range() - V->Height());
  E.Pilote.Touche(VK_HOME);
  EXPECT_EQ(V->Position(), 0);
  E.Pilote.Molette(TEcranVirtuel::Centre(*V), -120);
  // One wheel notch moves by the line step plus the document's line spacing, while an arrow key,
  // checked next, moves by a fixed 10 pixels.
  EXPECT_EQ(V->Position(), V->PasLigne() + V->Document().LineSpacingPx());
  E.Pilote.Touche(VK_DOWN);
  EXPECT_EQ(V->Position(), V->PasLigne() + V->Document().LineSpacingPx() + 10);
}

TEST_F(HtmlViewerTest, TheBarScrollsByPageAndByDraggingItsThumb) {
  Charger(Paragraphes(60));
  TScrollBar* b = V->Barre();
  ASSERT_TRUE(b->Visible());
  const TGeometrieBarre g = b->Geometrie();
  // Two pixels above the end of the track is well below the thumb while the position is 0, so the
  // click counts as a page down.
  Cliquer(TEcranVirtuel::Ecran(*b, g.Piste.Left + 2, g.Piste.Bottom - 2));
  EXPECT_EQ(V->Position(), V->Height());
  // The geometry in g was read at position 0. Going back there makes its thumb rectangle valid
  // again for the drag that follows.
  V->SetPosition(0);
  const TPoint pouce = TEcranVirtuel::Ecran(*b, g.Pouce.Left + 2, g.Pouce.Top + 2);
  E.Pilote.Appuyer(pouce);
  // The pointer goes 50 pixels further than the viewer is high, which is past the end of the
  // track: the position must stop at its maximum and not follow the pointer.
  E.Pilote.Deplacer({pouce.X, pouce.Y + V->Height() + 50}, ssLeft);
  E.Pilote.Relacher({pouce.X, pouce.Y + V->Height() + 50});
  EXPECT_EQ(V->Position(), V->Range() - V->Height());
}

TEST_F(HtmlViewerTest, ShortTextOrRemoveScrollShowNoBar) {
  Charger("<p>Court.</p>");
  EXPECT_FALSE(V->BarreVisible());
  V->RemoveScroll = true;
  Charger(Paragraphes(60));
  EXPECT_FALSE(V->BarreVisible());
  // Without the bar the document gets the full width of the viewer, and the paging key must do
  // nothing even though the text is taller than the window.
  EXPECT_EQ(V->ZoneDocument().Width(), V->Width());
  V->SetFocus();
  E.Pilote.Touche(VK_NEXT);
  EXPECT_EQ(V->Position(), 0);
}

TEST_F(HtmlViewerTest, AMaximumHeightSizesTheViewerToItsText) {
  // Only the height is imposed here. Two paragraphs leave the viewer shorter than the 400 allowed,
  // without a bar; sixty stop it at 400, and the bar takes over for the rest.
  V->SetTailleImposee(0, 400);
  Charger(Paragraphes(2));
  const int petit = V->Height();
  EXPECT_LT(petit, 400);
  EXPECT_GT(petit, 20);
  EXPECT_FALSE(V->BarreVisible());
  Charger(Paragraphes(60));
  EXPECT_EQ(V->Height(), 400);
  EXPECT_TRUE(V->BarreVisible());
  EXPECT_GT(V->Range(), 400);
}

TEST_F(HtmlViewerTest, AnImposedWidthGivesTheWidthTheTextNeeds) {
  // 550 acts as an upper limit: a single word brings the viewer down to under 100 pixels, but
  // never narrower than its scroll bar.
  V->SetTailleImposee(550, 0);
  Charger("<p>Mot</p>");
  EXPECT_LT(V->Width(), 100);
  EXPECT_GE(V->Width(), V->LargeurBarre());
}

TEST_F(HtmlViewerTest, TwoQuickAppendsLayOutOnceWithTheEndInView) {
  Charger(Paragraphes(10));
  int dispositions = 0;
  V->OnAfterDraw = [&](TVrCustomHTMLViewer*) { ++dispositions; };
  EXPECT_TRUE(V->AjouterHTML(Paragraphes(20)));
  E.Pilote.Avancer(20);
  EXPECT_TRUE(V->AjouterHTML("<p>Fin du texte.</p>"));
  // The second append comes 20 ms after the first, before the delayed layout of the first has to
  // run. Clearing the counter here leaves only what happens in the next 60 ms: a single layout
  // that covers both appends and keeps the end of the text in view.
  dispositions = 0;
  E.Pilote.Avancer(60);
  EXPECT_EQ(dispositions, 1);
  EXPECT_EQ(V->Position(), V->Range() - V->Height());
  EXPECT_NE(V->Document().HTMLString().find("Fin du texte."), std::string::npos);
}

TEST_F(HtmlViewerTest, OnPostScrollFiresOnceAfterTheLastStep) {
  Charger(Paragraphes(60));
  int notifications = 0;
  V->OnPostScroll = [&](TVrCustomHTMLViewer*) { ++notifications; };
  // The three notches are 100 ms apart and each one puts the notification off again, so none has
  // come 300 ms after the first. It then comes once during the 500 ms without scrolling.
  for (int i = 0; i < 3; ++i) {
    E.Pilote.Molette(TEcranVirtuel::Centre(*V), -120);
    E.Pilote.Avancer(100);
  }
  EXPECT_EQ(notifications, 0);
  E.Pilote.Avancer(500);
  EXPECT_EQ(notifications, 1);
}

TEST_F(HtmlViewerTest, AVeryTallDocumentIsNotCutAndScrollsToItsEnd) {
  std::string t;
  while (t.size() < 150'000) t += Paragraphes(50);
  t += "<p>Dernier mot.</p>";
  Charger(t);
  EXPECT_GT(V->Range(), 65535);
  V->SetFocus();
  E.Pilote.Touche(VK_END);
  const THtmlInLine* fin = Noeud("Dernier mot.");
  ASSERT_FALSE(fin->Rects().empty());
  // Both sides are in document coordinates: the visible band runs from the position to the
  // position plus the viewer's height, and the last word must lie wholly inside it.
  EXPECT_LE(fin->Rects()[0].Bottom, V->Position() + V->Height());
  EXPECT_GE(fin->Rects()[0].Top, V->Position());
}

// One wheel notch with Ctrl held: the zoom before it, the wheel movement and the zoom expected
// after it. Nom becomes the name of the test case.
struct CasZoom {
  const char* Nom;
  float Depart;
  int Delta;
  float Attendu;
};

class HtmlViewerZoomTest : public HtmlViewerTest, public ::testing::WithParamInterface<CasZoom> {};

TEST_P(HtmlViewerZoomTest, CtrlWheelZoomsAndLaysOutOnce500msAfter) {
  Charger(Paragraphes(5));
  // The starting zoom is set on the document before the handler is attached, so the counter sees
  // only what the wheel causes.
  V->Document().SetZoomFactor(GetParam().Depart);
  int zooms = 0;
  V->OnPostZoom = [&](TVrCustomHTMLViewer*) { ++zooms; };
  E.Pilote.Molette(TEcranVirtuel::Centre(*V), GetParam().Delta, ssCtrl);
  // The factor changes at once, but the notification waits: none after 400 ms, one after 600. It
  // also comes in the two cases at a limit, where the factor does not move.
  EXPECT_FLOAT_EQ(V->Document().ZoomFactor(), GetParam().Attendu);
  E.Pilote.Avancer(400);
  EXPECT_EQ(zooms, 0);
  E.Pilote.Avancer(200);
  EXPECT_EQ(zooms, 1);
  V->SetFocus();
  E.Pilote.Touche('0', ssCtrl);
  EXPECT_FLOAT_EQ(V->Document().ZoomFactor(), 1.0f);
}

// Going forward adds 1 from 1.0 upwards (1.0 to 2.0, 1.5 to 2.5), going back from 0.5 halves it,
// and the factor stays between 0.25 and 8.
INSTANTIATE_TEST_SUITE_P(Zoom, HtmlViewerZoomTest,
                         ::testing::Values(CasZoom{"UnEnAvant", 1.0f, 120, 2.0f}, CasZoom{"DemiEnArriere", 0.5f, -120, 0.25f},
                                           CasZoom{"UnEtDemiEnAvant", 1.5f, 120, 2.5f}, CasZoom{"MinimumGarde", 0.25f, -120, 0.25f},
                                           CasZoom{"MaximumGarde", 8.0f, 120, 8.0f}),
                         testsolvard::NomDuCas());

// The viewer's font colour becomes its document's text colour; the default one follows the theme.
TEST_F(HtmlViewerTest, TheFontColourReachesTheDocument) {
  Charger("<p>un texte</p>");
  EXPECT_EQ(V->Document().ColorFont(), ThemeCourant().Couleur("forme.texte"));
  TFont f = V->Font();
  f.Color = 0x0000C0;
  V->SetFont(f);
  EXPECT_EQ(V->Document().ColorFont(), static_cast<TColor>(0x0000C0));
  // clWindowText stands for "no colour of its own": the document goes back to the theme's text
  // colour instead of receiving this constant.
  f.Color = clWindowText;
  V->SetFont(f);
  EXPECT_EQ(V->Document().ColorFont(), ThemeCourant().Couleur("forme.texte"));
}

// A viewer shown while the desktop's theme changes takes the new theme's text colour (the
// password rules stayed dark grey on the dark background).
TEST_F(HtmlViewerTest, TheTextFollowsAThemeChangeWhileShown) {
  Charger("<div>Le mot de passe doit :</div><table><tr><td>contenir au moins 10 caractères</td></tr></table>");
  // Pixels much darker (light theme) or much lighter (dark theme) than the background: the text.
  const auto pixelsTexte = [&](bool AClairs) {
    const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
    int n = 0;
    for (int y = 10; y < 60; ++y)
      for (int x = 10; x < 300; ++x) {
        const TColor c = image.Couleur(x, y);
        // The mean of the three channels gives the lightness. Values from 110 to 180 count in
        // neither theme, which leaves out the half-tones at the edges of the letters. The
        // comparison adds 1 or 0 to n.
        const int l = (RougeDe(c) + VertDe(c) + BleuDe(c)) / 3;
        n += AClairs ? l > 180 : l < 110;
      }
    return n;
  };
  EXPECT_GT(pixelsTexte(false), 50) << "no dark text on the light background";
  Skin()->SetThemeSombre(true);
  E.Pilote.JusquAuRepos();
  EXPECT_GT(pixelsTexte(true), 50) << "no light text on the dark background";
  Skin()->SetThemeSombre(false);
}

// ---- Selection, copy, links

TEST_F(HtmlViewerTest, DraggingOverThreeLinesSelectsAndCopiesThem) {
  Charger("<p>premiere ligne</p><p>deuxieme ligne</p><p>troisieme ligne</p><p>quatrieme ligne</p>");
  Glisser(Sur(Noeud("deuxieme"), 0.5), Sur(Noeud("quatrieme"), 0.4));
  const std::string t = V->TexteSelection();
  // Two breaks for three lines: the end of the second paragraph, the whole of the third and the
  // start of the fourth, with no break after the last one.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 2) << t;
  EXPECT_EQ(t.find("premiere"), std::string::npos);
  EXPECT_NE(t.find("troisieme ligne\r\n"), std::string::npos) << t;
  V->SetFocus();
  E.Pilote.Touche('C', ssCtrl);
  EXPECT_EQ(E.Systeme.LirePressePapiers(), t);
}

TEST_F(HtmlViewerTest, DraggingBackwardsWithinALineSelectsBetweenThePoints) {
  Charger("<p><b>un</b> <i>deux</i> <b>trois</b> <i>quatre</i> <b>cinq</b></p>");
  // The drag goes from right to left, so its start comes after its end in the text and the viewer
  // has to put the two in order. Both end words are expected whole although the pointer was only
  // at their middle, and their neighbours must stay out.
  Glisser(Sur(Noeud("quatre"), 0.5), Sur(Noeud("deux"), 0.5));
  const std::string t = V->TexteSelection();
  EXPECT_EQ(t.find("un"), std::string::npos) << t;
  EXPECT_EQ(t.find("cinq"), std::string::npos) << t;
  EXPECT_NE(t.find("deux"), std::string::npos) << t;
  EXPECT_NE(t.find("trois"), std::string::npos) << t;
  EXPECT_NE(t.find("quatre"), std::string::npos) << t;
  EXPECT_EQ(t.find('\n'), std::string::npos) << t;
}

TEST_F(HtmlViewerTest, ClickOnTextLeavesNoSelectionAndFiresTheNodeClick) {
  Charger("<p onclick=\"ProcClic\">un texte cliquable</p>");
  std::vector<std::string> journal;
  V->NodeOnMouseClick = [&](TVrCustomHTMLViewer*, TShiftState, const std::string& AId, THtmlContent*) { journal.push_back(AId); };
  V->OnHitTestClick = [&](auto*, auto, auto&, auto&) { journal.push_back("hittest"); };
  V->OnViewerMouseUp = [&](auto*, auto, auto, int, int) { journal.push_back("up"); };
  Cliquer(Sur(Noeud("cliquable")));
  EXPECT_TRUE(V->Selection().empty());
  // The order is part of the contract: the node's own click first, then the hit test, then the
  // mouse release. The text of the onclick attribute is not run; it is passed to the handler as
  // the identifier.
  EXPECT_EQ(journal, (std::vector<std::string>{"ProcClic", "hittest", "up"}));
}

TEST_F(HtmlViewerTest, CtrlASelectsAllAndSelectTextFalseSelectsNothing) {
  Charger("<p>alpha</p><p>beta</p>");
  V->SetFocus();
  E.Pilote.Touche('A', ssCtrl);
  // Selecting everything joins the paragraphs with CR LF and adds none after the last one.
  EXPECT_EQ(V->TexteSelection(), "alpha\r\nbeta");
  V->SelectText = false;
  Charger("<p>alpha beta gamma</p>");
  Glisser(Sur(Noeud("alpha"), 0.1), Sur(Noeud("alpha"), 0.9));
  EXPECT_TRUE(V->Selection().empty());
}

TEST_F(HtmlViewerTest, ALinkOpensThroughTheSafeOpenerUnlessRefused) {
  Charger("<p>Voir <a href=\"https://aide.example/page\">l'aide</a> en ligne.</p>");
  const TPoint p = Sur(Noeud("l'aide"));
  E.Pilote.Deplacer(p);
  EXPECT_EQ(V->Cursor, crHandPoint);
  Cliquer(p);
  EXPECT_EQ(Ouverts, std::vector<std::string>{"https://aide.example/page"});
  // Attached only after the first click, so relache tells about the refused click alone. A refusal
  // through AExecuter keeps the link from opening and also suppresses the viewer's mouse-up event.
  bool relache = false;
  V->OnViewerMouseUp = [&](auto*, auto, auto, int, int) { relache = true; };
  V->OnBeforeBrowse = [](TVrCustomHTMLViewer*, THtmlContent* AHC, bool& AExecuter) {
    EXPECT_TRUE(AHC->TypeToString() == "a");
    AExecuter = false;
  };
  Cliquer(p);
  EXPECT_EQ(Ouverts.size(), 1u);
  EXPECT_FALSE(relache);
}

// A press and a release a few pixels apart are a click within the system's double-click
// rectangle, which is twice as large on a screen at 192 pixels per inch as at 96.
struct CasGlissementCourt {
  const char* Nom;
  int Ppi;
  int Ecart;
  bool Ouvert;
};

class GlissementCourtTest : public HtmlViewerTest, public ::testing::WithParamInterface<CasGlissementCourt> {};

TEST_P(GlissementCourtTest, ALinkOpensWhenTheReleaseIsWithinTheDoubleClickRectangle) {
  if (GetParam().Ppi != 96) {
    // Scaling comes before the text is loaded, so the layout is made at the new density. The form
    // is told its density separately, because the size of the click rectangle depends on it.
    Principale->ScaleBy(GetParam().Ppi, 96);
    Principale->PixelsPerInch = GetParam().Ppi;
  }
  Charger("<p>Voir <a href=\"https://aide.example/page\">l'aide en ligne</a> maintenant.</p>");
  // Pressing at 0.3 of the link's width leaves the larger part of it on the right, where the
  // release lands, so that the distance alone decides.
  const TPoint p = Sur(Noeud("l'aide"), 0.3);
  const TPoint q{p.X + GetParam().Ecart, p.Y};
  E.Pilote.Appuyer(p);
  E.Pilote.Deplacer(q, ssLeft);
  E.Pilote.Relacher(q);
  E.Pilote.Avancer(1000);
  EXPECT_EQ(Ouverts.size(), GetParam().Ouvert ? 1u : 0u);
  // The two outcomes exclude each other: a short movement opens the link and selects nothing, a
  // longer one selects text and opens nothing.
  EXPECT_EQ(V->Selection().empty(), GetParam().Ouvert);
}

// At 96 pixels per inch the limit lies between 4 and 6 pixels, at 192 between 6 and 10. The same
// 6-pixel movement is therefore a drag in one case and a click in the other.
INSTANTIATE_TEST_SUITE_P(HtmlViewer, GlissementCourtTest,
                         ::testing::Values(CasGlissementCourt{"FourPixelsAt96", 96, 4, true},
                                           CasGlissementCourt{"SixPixelsAt96", 96, 6, false},
                                           CasGlissementCourt{"SixPixelsAt192", 192, 6, true},
                                           CasGlissementCourt{"TenPixelsAt192", 192, 10, false}),
                         testsolvard::NomDuCas());

TEST_F(HtmlViewerTest, ARollOverLinkIsUnderlinedOnlyWhileHovered) {
  Charger("<p>Voir <a class=\"over\" href=\"https://aide.example\">aide</a></p>");
  const THtmlInLine* lien = Noeud("aide");
  const TRect r = lien->Rects()[0];
  // The row the underline takes, in the form's picture.
  const TPoint bas = Principale->ScreenToClient(TEcranVirtuel::Ecran(*V, (r.Left + r.Right) / 2, r.Bottom - 1));
  // Takes a new picture at each call, so comparing two calls compares the screen before and after
  // the move.
  auto pixel = [&] { return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(bas.X, bas.Y); };
  const TColor repos = pixel();
  E.Pilote.Deplacer(Sur(lien));
  EXPECT_EQ(V->LienSurvole(), lien);
  EXPECT_NE(pixel(), repos);
  // Leaving the window without a move over the viewer: the hover ends within 200 ms.
  E.Pilote.Deplacer({5, 5});
  E.Pilote.Avancer(250);
  EXPECT_EQ(V->LienSurvole(), nullptr);
  EXPECT_EQ(pixel(), repos);
}

TEST_F(HtmlViewerTest, TheHintIsTheTitleUnderThePointer) {
  Charger("<p><span title=\"Explication &amp; d&eacute;tail\">survolez-moi</span></p>");
  // The hint message carries the pointer in the viewer's client coordinates, so the screen point
  // from Sur is converted back.
  const TPoint p = V->ScreenToClient(Sur(Noeud("survolez")));
  std::string texte;
  THintInfo info;
  info.CursorPos = p;
  // The handler writes through this pointer into the local string. A result of 0 lets the hint be
  // shown, and the title arrives with its entities decoded.
  info.HintStr = &texte;
  EXPECT_EQ(V->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info)), 0);
  EXPECT_EQ(texte, "Explication & détail");
  EXPECT_EQ(info.HideTimeout, 5000);
}

TEST_F(HtmlViewerTest, NodeEventsVeilTheElementAndEndWhenThePointerLeaves) {
  Charger("<p><span onmouseover=\"Survol\" onmouseout=\"Sortie\">zone active</span> et du texte calme</p>");
  std::vector<std::string> journal;
  // The handler chooses the effect by writing to AEffet; the viewer then draws it over the element
  // for as long as the pointer stays there.
  V->NodeOnMouseOver = [&](auto*, TShiftState, const std::string& AId, THtmlContent*, TypeNodeOverEffect& AEffet) {
    journal.push_back(AId);
    AEffet = EffetNoeud({noeSelection, noeEncadre});
  };
  V->NodeOnMouseOut = [&](auto*, TShiftState, const std::string& AId, THtmlContent*) { journal.push_back(AId); };
  const THtmlInLine* zone = Noeud("zone");
  E.Pilote.Deplacer(Sur(zone));
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "Survol");
  // The veil: the focus colour over the element.
  const TImage avec = E.Pilote.Image(Principale->Fenetre().Id());
  const TPoint p = Principale->ScreenToClient(Sur(zone, 0.5));
  // The same pixel, 4 rows above the middle of the element, is read with the pointer over it and
  // again after it has left: only the veil can make the two differ.
  const TColor c = avec.Couleur(p.X, p.Y - 4);
  E.Pilote.Deplacer(Sur(Noeud("calme")));
  EXPECT_EQ(journal.back(), "Sortie");
  const TImage sans = E.Pilote.Image(Principale->Fenetre().Id());
  EXPECT_NE(c, sans.Couleur(p.X, p.Y - 4));
}

TEST_F(HtmlViewerTest, AResizeLaysOutAgain50msAfterTheLastChange) {
  Charger(Paragraphes(30));
  const int avant = V->Range();
  V->SetBounds(10, 10, 150, 200);
  V->SetBounds(10, 10, 120, 200);
  // Neither of the two resizes has laid out anything yet. After 60 ms the text is laid out for the
  // last width, 120 pixels, where more lines wrap and the range grows.
  EXPECT_EQ(V->Range(), avant);
  E.Pilote.Avancer(60);
  EXPECT_GT(V->Range(), avant);
}

// ---- Form fields

TEST_F(HtmlViewerTest, ACheckBoxTogglesUnlessRefused) {
  Charger("<p><input type=\"checkbox\" name=\"c\" checked/> option</p>");
  THtmlInLine* c = Noeud("c", hiInput);
  int changes = 0;
  V->OnInlineChanged = [&](auto*, THtmlInLine*) { ++changes; };
  // Refusing through AAccept must leave the box as it was and also keep OnInlineChanged silent.
  // Removing the handler then lets the same click go through.
  V->OnCanCheck = [](auto*, THtmlInLine*, bool& AAccept, bool) { AAccept = false; };
  Cliquer(Sur(c));
  EXPECT_TRUE(c->Checked());
  EXPECT_EQ(changes, 0);
  V->OnCanCheck = nullptr;
  Cliquer(Sur(c));
  EXPECT_FALSE(c->Checked());
  EXPECT_EQ(changes, 1);
}

TEST_F(HtmlViewerTest, ARadioChecksItselfAndUnchecksItsGroup) {
  Charger("<p><input type=\"radio\" name=\"g\" value=\"1\" checked/>un <input type=\"radio\" name=\"g\" value=\"2\"/>deux "
          "<input type=\"radio\" name=\"g\" value=\"3\"/>trois</p>");
  // The three buttons share one name, so Noeud would return the first for each of them. Collecting
  // them in document order allows access by index.
  std::vector<THtmlInLine*> radios;
  for (THtmlContent* n : V->Document().FlatChildNodes())
    if (V->Document().TestInLineType(n, EnsembleInLines({hiInput}))) radios.push_back(static_cast<THtmlInLine*>(n));
  ASSERT_EQ(radios.size(), 3u);
  bool nouvelEtat = false;
  // This handler leaves the acceptance flag alone, and the click still works: a check is accepted
  // by default. The last argument is the state the button is about to take.
  V->OnCanCheck = [&](auto*, THtmlInLine*, bool&, bool AChecked) { nouvelEtat = AChecked; };
  Cliquer(Sur(radios[2]));
  EXPECT_TRUE(nouvelEtat);
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_FALSE(radios[1]->Checked());
  EXPECT_TRUE(radios[2]->Checked());
}

TEST_F(HtmlViewerTest, ATextFieldIsEditedInPlaceAndEnterOrEscapeCommit) {
  Charger("<p>Nom : <input type=\"text\" name=\"nom\" value=\"Dupont\"/></p><p>suite</p>");
  THtmlInLine* champ = Noeud("nom", hiInput);
  std::vector<std::string> changes;
  V->OnInlineChanged = [&](auto*, THtmlInLine* AHI) { changes.push_back(AHI->Value()); };
  Cliquer(Sur(champ));
  ASSERT_NE(V->EditeurCourant(), nullptr);
  EXPECT_EQ(V->ChampEdite(), champ);
  auto* ed = dynamic_cast<TEdit*>(V->EditeurCourant());
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->Text(), "Dupont");
  EXPECT_TRUE(ed->Focused());
  // No caret movement comes before the typing, so the result "Dupont-Durand" also shows that the
  // editor opens with the caret at the end of the value.
  E.Pilote.Taper("-Durand");
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(V->EditeurCourant(), nullptr);
  EXPECT_EQ(champ->Value(), "Dupont-Durand");
  Cliquer(Sur(champ));
  E.Pilote.Taper("!");
  // Escape commits here just as Enter does; it does not restore the earlier value. Each of the two
  // edits reports one change.
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_EQ(Noeud("nom", hiInput)->Value(), "Dupont-Durand!");
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(HtmlViewerTest, ATextAreaIsEditedInAMemoAndALengthOfZeroOpensItReadOnly) {
  Charger("<p><textarea name=\"avis\" maxlength=\"20\">Bien</textarea></p><p><textarea name=\"fige\" maxlength=\"0\">Fixe</textarea></p>");
  THtmlInLine* avis = Noeud("avis", hiTextArea);
  Cliquer(Sur(avis));
  auto* memo = dynamic_cast<TMemo*>(V->EditeurCourant());
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text(), "Bien");
  EXPECT_FALSE(memo->ReadOnly);
  E.Pilote.Touche(VK_RETURN);
  E.Pilote.Taper("tres bien, vraiment parfait");
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_EQ(V->EditeurCourant(), nullptr);
  // 20 units in the memo; the document keeps a text area's text on one line.
  EXPECT_EQ(Noeud("avis", hiTextArea)->ClearText(), "Bientres bien, vrai");
  Cliquer(Sur(Noeud("fige", hiTextArea)));
  memo = dynamic_cast<TMemo*>(V->EditeurCourant());
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->ReadOnly);
}

TEST_F(HtmlViewerTest, AClickElsewhereOrTheLossOfTheFocusCommits) {
  Charger("<p>Ville <input type=\"text\" name=\"ville\" value=\"\"/></p><p>texte autour</p>");
  THtmlInLine* champ = Noeud("ville", hiInput);
  Cliquer(Sur(champ));
  E.Pilote.Taper("Lyon");
  Cliquer(Sur(Noeud("autour")));
  EXPECT_EQ(V->EditeurCourant(), nullptr);
  EXPECT_EQ(champ->Value(), "Lyon");
  auto* autre = new TEdit(Principale);
  autre->SetParent(Principale);
  // Below the viewer, whose bottom edge is at 210, so the two controls do not overlap.
  autre->SetBounds(10, 250, 100, 20);
  Cliquer(Sur(champ));
  E.Pilote.Taper(" 3");
  autre->SetFocus();
  // Unlike the click elsewhere, losing the focus commits after a short delay, so time has to pass
  // before the editor is gone. The commit must not take the focus back from the other control.
  E.Pilote.Avancer(60);
  EXPECT_EQ(V->EditeurCourant(), nullptr);
  EXPECT_EQ(champ->Value(), "Lyon 3");
  EXPECT_TRUE(autre->Focused());
}

TEST_F(HtmlViewerTest, ARefusedEditLeavesTheFieldAndPrepareEditCanEraseIt) {
  Charger("<p><input type=\"text\" name=\"code\" value=\"1234\"/></p>");
  THtmlInLine* champ = Noeud("code", hiInput);
  // peEraseAll opens the editor empty instead of with the field's value.
  V->OnPrepareEdit = [](auto*, THtmlInLine*, const std::string&, TypePrepareEdit& AMode) { AMode = peEraseAll; };
  // The text is judged when the edit ends. "99" has 2 characters and not 4, so the field keeps
  // "1234", and the editor closes all the same.
  V->OnCanEdit = [](auto*, THtmlInLine*, bool& AAccept, const std::string& ATexte) { AAccept = ATexte.size() == 4; };
  Cliquer(Sur(champ));
  EXPECT_EQ(dynamic_cast<TEdit*>(V->EditeurCourant())->Text(), "");
  E.Pilote.Taper("99");
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(champ->Value(), "1234");
  EXPECT_EQ(V->EditeurCourant(), nullptr);
}

TEST_F(HtmlViewerTest, ASelectOpensItsListUnderTheFieldAndTakesTheChoice) {
  Charger("<p>Pays <select name=\"pays\"><option>France</option><option>Belgique</option><option>Suisse</option></select></p>");
  THtmlInLine* champ = Noeud("pays", hiSelect);
  Cliquer(Sur(champ));
  auto* liste = dynamic_cast<TVrListBox*>(V->EditeurCourant());
  ASSERT_NE(liste, nullptr);
  EXPECT_EQ(liste->Items(), (std::vector<std::string>{"France", "Belgique", "Suisse"}));
  EXPECT_EQ(liste->Top(), champ->Rects()[0].Bottom);
  // Items count from 0, so item 1 is "Belgique". One click chooses it, closes the list and writes
  // it into the field.
  Cliquer(TEcranVirtuel::Ecran(*liste, 5, liste->ItemRect(1).Top + 2));
  EXPECT_EQ(V->EditeurCourant(), nullptr);
  EXPECT_EQ(champ->ClearText(), "Belgique");
  // The field shows the choice: it looks as a select whose first option is the choice.
  const TRect r = champ->Rects()[0];
  const TPoint coin = Principale->ScreenToClient(TEcranVirtuel::Ecran(*V, r.Left, r.Top - V->Position()));
  // Cuts the field's rectangle out of a new picture of the form. It reads r and coin by reference,
  // so it is only valid for a field that lies at exactly the same place.
  auto champVu = [&] {
    const TImage i = E.Pilote.Image(Principale->Fenetre().Id());
    TImage c(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x) c.SetPixel(x, y, i.Couleur(coin.X + x, coin.Y + y));
    return c;
  };
  const TImage apres = champVu();
  Charger("<p>Pays <select name=\"pays\"><option>Belgique</option><option>France</option><option>Suisse</option></select></p>");
  // The options are the same in another order, so the field should keep its size. Without equal
  // rectangles the two cut-outs would not show the same area, and the comparison without tolerance
  // below would mean nothing.
  ASSERT_EQ(Noeud("pays", hiSelect)->Rects()[0], r);
  const TImage attendu = champVu();
  EXPECT_EQ(PixelsDifferents(apres, attendu, 0), 0);
}

TEST_F(HtmlViewerTest, ASelectNearTheRightEdgeOpensItsListNarrowed) {
  Charger("<p>Un texte assez long pour pousser le champ loin vers la droite <select name=\"choix\">"
          "<option>Une option dont le texte est vraiment tres long</option><option>b</option></select></p>");
  THtmlInLine* champ = Noeud("choix", hiSelect);
  Cliquer(Sur(champ));
  auto* liste = dynamic_cast<TVrListBox*>(V->EditeurCourant());
  ASSERT_NE(liste, nullptr);
  // The list keeps the field's left edge and gives up width instead of moving left, so the long
  // option does not push it past the viewer's right side, where 2 pixels stay free.
  EXPECT_LE(liste->Left() + liste->Width(), V->Width() - 2);
  EXPECT_EQ(liste->Left(), champ->Rects()[0].Left);
}

TEST_F(HtmlViewerTest, WithoutABarKeysDoNothingAndTheTextCursorFollowsSelectText) {
  Charger("<p>court</p>");
  ASSERT_FALSE(V->BarreVisible());
  V->SetFocus();
  E.Pilote.Touche(VK_NEXT);
  EXPECT_EQ(V->Position(), 0);
  V->SelectText = false;
  const auto avant = V->Cursor;
  E.Pilote.Deplacer(Sur(Noeud("court")));
  EXPECT_EQ(V->Cursor, avant);
  V->SelectText = true;
  // A different point from the previous move, so that the pointer really moves and the cursor is
  // chosen again.
  E.Pilote.Deplacer(Sur(Noeud("court"), 0.3));
  EXPECT_EQ(V->Cursor, crIBeam);
}

TEST_F(HtmlViewerTest, DisabledFieldsAndANonEditableViewerIgnoreClicks) {
  Charger("<p><input type=\"checkbox\" name=\"a\"/> <input type=\"checkbox\" name=\"b\" disabled/></p>");
  Cliquer(Sur(Noeud("b", hiInput)));
  EXPECT_FALSE(Noeud("b", hiInput)->Checked());
  // The first box is not disabled itself: here it is the viewer as a whole that refuses the
  // change.
  V->SetEditable(false);
  Cliquer(Sur(Noeud("a", hiInput)));
  EXPECT_FALSE(Noeud("a", hiInput)->Checked());
}

TEST_F(HtmlViewerTest, AButtonIsReported) {
  Charger("<p><input type=\"button\" name=\"ok\" value=\"Valider\"/></p>");
  THtmlInLine* clique = nullptr;
  V->OnButtonClick = [&](auto*, THtmlInLine* AHI) { clique = AHI; };
  Cliquer(Sur(Noeud("ok", hiInput)));
  EXPECT_EQ(clique, Noeud("ok", hiInput));
  // The button is drawn pressed only while the mouse holds it, so it must be up again once the
  // click is over.
  EXPECT_FALSE(clique->Down());
}

// ---- Plain text and the context menu

struct CasTexteBrut {
  const char* Nom;
  const char* Html;
  const char* Attendu;
};

class TexteBrutTest : public ::testing::TestWithParam<CasTexteBrut> {};

// Works on a document alone, with neither viewer nor form: the conversion depends on the parsed
// nodes and not on a layout on the screen.
TEST_P(TexteBrutTest, ConvertsAsAReaderWouldCopy) {
  THtmlDocument d;
  d.SetHTMLString(GetParam().Html);
  EXPECT_EQ(TexteBrutDocument(d), GetParam().Attendu);
}

// Each run of text is written with one space before it, so "un" and "deux" are separated although
// their tags touch, and the space already before "trois" is not doubled. List items are separated
// by CR LF with none at the end. A table's frame has lines that do not follow the width of its
// cells.
INSTANTIATE_TEST_SUITE_P(
    Textes, TexteBrutTest,
    ::testing::Values(CasTexteBrut{"Espaces", "<b>un</b><i>deux</i> trois", " un deux trois"},
                      CasTexteBrut{"SautDeLigne", "un<br/>deux", " un\r\n deux"},
                      CasTexteBrut{"Liste", "<ul><li>a</li><li>b</li><li>c</li></ul>", "●  a\r\n●  b\r\n●  c"},
                      CasTexteBrut{"Tableau", "<p>avant<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table></p>",
                                   " avant\r\n┌─────────────────────────────────────────────────┐\r\n│  a│  b│ \r\n│  "
                                   "c│  d│ \r\n└─────────────────────────────────────────────────┘\r\n"},
                      CasTexteBrut{"EnTeteIgnore", "<head><meta/></head>texte", " texte"}),
    testsolvard::NomDuCas());

TEST_F(HtmlViewerTest, TheContextMenuOffersCopyAndPlainTextAndToolsOnlyInDebug) {
  Charger("<p>un texte</p>");
  TPoint montre{-1, -1};
  int avant = 0;
  V->OnBeforePopup = [&](TVrCustomHTMLViewer*) { ++avant; };
  V->OnAfficherMenu = [&](TVrCustomHTMLViewer*, TPoint AEcran) { montre = AEcran; };
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*V), TBoutonSouris::mbRight);
  EXPECT_EQ(avant, 1);
  EXPECT_EQ(montre, TEcranVirtuel::Centre(*V));
  auto& m = V->Menu();
  // Relies on the order of the enumeration: the developer entries and their separator must stay
  // together between these two values. The copy entry is shown but disabled, because nothing is
  // selected.
  for (int i = emContoursBlocs; i <= emSeparateur; ++i) EXPECT_FALSE(m[i].Visible) << m[i].Caption;
  EXPECT_TRUE(m[emCopier].Visible);
  EXPECT_FALSE(m[emCopier].Enabled);
  EXPECT_EQ(m[emCopier].Caption, "Copier la sélection");
  EXPECT_EQ(m[emTexteBrut].Caption, "Transformer en texte brut");
  // The clipboard receives the same conversion as in the table above, hence the space at the
  // start.
  m[emTexteBrut].OnClick();
  EXPECT_EQ(E.Systeme.LirePressePapiers(), " un texte");

  OptionsLibrairiesGlobales().debug = true;
  V->SelectText = false;
  // Works out the entries' states again without a mouse click. m refers to the viewer's own menu,
  // so the checks below read the new states. Automatic navigation stays disabled because no
  // debugger is open.
  V->MenuContextuel({5, 5});
  EXPECT_TRUE(m[emDebugger].Visible);
  EXPECT_FALSE(m[emCopier].Visible);
  EXPECT_FALSE(m[emNavigation].Enabled);
  const TDbgCommandList commandes = V->CommandesDebug();
  EXPECT_EQ(commandes.size(), 10u);  // every entry but the separator and the automatic navigation
  EXPECT_EQ(commandes.front().Caption, "Afficher les contours des blocs");
}

// A right click over the viewer shows the viewer's menu alone, not also the one of the window it
// lies on.
TEST_F(HtmlViewerTest, ARightClickShowsTheViewersMenuAndNotItsParentsToo) {
  Charger("<p>un texte</p>");
  auto* menuFiche = new TPopupMenu(Principale);
  int fiche = 0, visionneuse = 0;
  menuFiche->OnPopup = [&](TComponent*) { ++fiche; };
  Principale->PopupMenu = menuFiche;
  V->OnAfficherMenu = [&](TVrCustomHTMLViewer*, TPoint) { ++visionneuse; };
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*V), TBoutonSouris::mbRight);
  EXPECT_EQ(visionneuse, 1);
  EXPECT_EQ(fiche, 0);
  // Beside the viewer, the window's own menu still comes.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Principale, 400, 300), TBoutonSouris::mbRight);
  EXPECT_EQ(fiche, 1);
  EXPECT_EQ(visionneuse, 1);
  Principale->PopupMenu = nullptr;
}

TEST_F(HtmlViewerTest, TheSkinnedPopupShowsTheEntriesAndRunsTheChosenOne) {
  Charger("<p>un <b>texte</b></p>");
  std::vector<std::string> montres;
  V->Popup()->OnNiveauOuvert = [&](TMenuItem* AParent) {
    for (int i = 0; i < AParent->Count(); ++i) montres.push_back(AParent->Items(i)->Caption());
    // The keys are posted and not pressed here, so they arrive once this handler has returned and
    // the menu is waiting for input. With nothing chosen yet, Up goes to the last entry and Enter
    // runs it.
    E.Systeme.Poster([&] {
      E.Pilote.Touche(VK_UP);
      E.Pilote.Touche(VK_RETURN);
    });
  };
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*V), TBoutonSouris::mbRight);
  // The hidden developer entries must not appear in the popup at all, not even disabled.
  EXPECT_EQ(montres, (std::vector<std::string>{"Copier la sélection", "Transformer en texte brut"}));
  EXPECT_EQ(E.Systeme.LirePressePapiers(), " un texte");
}

namespace {
// Stands for the debugger window: it hands the viewer a real form, which it does not own, and
// counts how often it is shown.
struct TFauxDebugger : TObjetInterfacable, IHtmlTVDebugger {
  explicit TFauxDebugger(TForm* AF) : TObjetInterfacable(true), F(AF) {}
  void SelectionnerNoeud(THtmlContent*) override {}
  void Montrer() override { ++Montre; }
  TForm* Fenetre() override { return F; }
  TForm* F;
  int Montre = 0;
};
// Stands for the source window: it keeps the text it is given and the callback, so the test can
// apply a changed source as a developer would.
struct TFauxMemo : TObjetInterfacable, IHTMLMemoDebug {
  TFauxMemo() : TObjetInterfacable(true) {}
  void InsererSuggestion(const std::string&) override {}
  bool AfficherSourceHTML(const std::string& AHtml, TRect&, TApplyProc ARappel) override {
    Texte = AHtml;
    Appliquer = std::move(ARappel);
    return true;
  }
  std::string Texte;
  TApplyProc Appliquer;
};
// The component registry with the two developer windows' factories.
struct TFauxRegistre : TObjetInterfacable, IInstanciateursServicesComposants, IInstanciateurTVDebugger, IInstanciateurMemoDebugger {
  TFauxRegistre() : TObjetInterfacable(true) {}
  IPtr<IInstanciateurToast> InstanciateurToast() override { return nullptr; }
  IPtr<IInterface> InstanciateurSpellRichEditDialog() override { return nullptr; }
  IPtr<IInterface> InstanciateurMemoDebugger() override { return IPtr<IInterface>(static_cast<IInstanciateurMemoDebugger*>(this)); }
  IPtr<IInterface> InstanciateurTVDebugger() override { return IPtr<IInterface>(static_cast<IInstanciateurTVDebugger*>(this)); }
  IPtr<IInterface> InstanciateurSearchPopupMenuItem() override { return nullptr; }
  IPtr<IHtmlTVDebugger> CreerDebugger(TControl*) override {
    ++Creations;
    // A skinned window, as the program's debugger is: it comes back where it was left.
    TForm* f = Application().CreateForm<TVrSkinForm>(0);
    f->SetBounds(0, 0, 200, 100);
    return CreerInterface<IHtmlTVDebugger, TFauxDebugger>(f);
  }
  IPtr<IHTMLMemoDebug> CreerMemoDebugger(TComponent*) override {
    ++Memos;
    Memo = Creer<TFauxMemo>();
    return IPtr<IHTMLMemoDebug>(Memo);
  }
  int Creations = 0, Memos = 0;
  // A plain pointer to the last memo made, for the test to look into; the interface pointer
  // returned by CreerMemoDebugger is what carries the reference.
  TFauxMemo* Memo = nullptr;
};
}  // namespace

TEST_F(HtmlViewerTest, TheDeveloperWindowsComeFromTheRegisteredFactories) {
  Charger("<p id=\"p1\">le source</p>");
  auto& m = V->Menu();
  m[emSource].OnClick();  // nothing registered: nothing happens
  auto* registre = Creer<TFauxRegistre>();
  // The registry is global, so it is taken out again at the end of the test. From this point the
  // interface pointer holds it, and registre is only used to read the counters.
  InstanciateursServicesComposants() = IPtr<IInstanciateursServicesComposants>(registre);
  m[emSource].OnClick();
  ASSERT_NE(registre->Memo, nullptr);
  EXPECT_EQ(registre->Memo->Texte, "<p id=\"p1\">le source</p>");
  auto recharger = registre->Memo->Appliquer;
  // Plays the developer applying an edited source: the callback must reload the viewer's document.
  // Opening the source entry again afterwards must not make a second memo.
  recharger("<p>nouveau</p>");
  EXPECT_EQ(V->Document().HTMLString(), "<p>nouveau</p>");
  E.Pilote.JusquAuRepos();
  m[emSource].OnClick();
  EXPECT_EQ(registre->Memos, 1) << "the source window is made once";

  m[emDebugger].OnClick();
  // The window is already open, so asking for it again must use the same one, and the creation
  // count stays at 1.
  V->AfficherDebugger(true);
  EXPECT_EQ(registre->Creations, 1);
  EXPECT_TRUE(m[emDebugger].Checked);
  EXPECT_TRUE(m[emNavigation].Enabled);
  m[emDebugger].OnClick();
  EXPECT_FALSE(m[emDebugger].Checked);
  EXPECT_FALSE(m[emNavigation].Enabled);
  // Closed by its own close box: the entry is unchecked and the next window opens where it was.
  V->AfficherDebugger(true);
  ASSERT_NE(V->Debugger(), nullptr);
  TForm* fenetre = V->Debugger()->Fenetre();
  fenetre->SetBounds(40, 50, 210, 110);
  fenetre->Close();
  // The viewer lets go of its debugger only once the pending messages of the close have run.
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(V->Debugger(), nullptr);
  EXPECT_FALSE(m[emDebugger].Checked);
  V->AfficherDebugger(true);
  ASSERT_NE(V->Debugger(), nullptr);
  // The factory creates each window at (0, 0, 200, 100), so these bounds can only come from the
  // viewer, which kept them when the previous window closed.
  EXPECT_EQ(V->Debugger()->Fenetre()->BoundsRect(), RectTaille(40, 50, 210, 110));
  // A window destroyed by its owner leaves the viewer without a debugger.
  delete V->Debugger()->Fenetre();
  EXPECT_EQ(V->Debugger(), nullptr);
  InstanciateursServicesComposants() = nullptr;
}

// "Afficher les parents" frames every element from the one under the menu's point up to the
// document and numbers them; the labels go round the left edge, the top edge and the right edge.
TEST_F(HtmlViewerTest, TheParentChainsLabelsGoRoundLeftTopAndRight) {
  // Four nested paddings take 96 pixels on each side, so the viewer and the form are enlarged to
  // leave space for the frames and their labels.
  V->SetBounds(10, 10, 360, 300);
  Principale->SetBounds(100, 100, 400, 340);
  Charger("<div id=\"a\" style=\"padding:24px\"><div id=\"b\" style=\"padding:24px\"><div id=\"c\" style=\"padding:24px\">"
          "<p id=\"d\" style=\"padding:24px\">mot</p></div></div></div>");
  OptionsLibrairiesGlobales().debug = true;
  // An empty handler keeps the popup out of the test, while the right click still sets the point
  // from which the chain of parents starts.
  V->OnAfficherMenu = [](TVrCustomHTMLViewer*, TPoint) {};
  E.Pilote.Cliquer(Sur(Noeud("mot")), TBoutonSouris::mbRight);
  V->Menu()[emParents].OnClick();
  E.Pilote.JusquAuRepos();
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  const TPoint origine = V->ClientToScreen({0, 0}), fenetre = Principale->ClientToScreen({0, 0});
  TCanvasDiffere mesure;
  mesure.Font = V->Font();
  // The share of a box (document coordinates) painted in the labels' background colour.
  auto partEtiquette = [&](TPoint AHautGauche, const std::string& ATexte) {
    const TSize t = mesure.TextExtent(ATexte);
    int dans = 0, total = 0;
    for (int y = AHautGauche.Y + 1; y < AHautGauche.Y + t.cy - 1; ++y)
      for (int x = AHautGauche.X + 1; x < AHautGauche.X + t.cx - 1; ++x) {
        ++total;
        // Goes from document coordinates to the form's picture: the viewer's offset within the
        // form is added and the scroll position is taken off. The mask drops the top byte, so only
        // the colour is compared.
        if ((image.Couleur(origine.X - fenetre.X + x, origine.Y - fenetre.Y + y - V->Position()) & 0xFFFFFF) == 0x000080) ++dans;
      }
    return total ? dans * 100 / total : 0;
  };
  THtmlContent* b = nullptr;
  // Looked up by its id, since Noeud only finds inline nodes and this one is a block.
  for (THtmlContent* n : V->Document().FlatChildNodes())
    if (n->Id() == "b") b = n;
  ASSERT_NE(b, nullptr);
  const TRect rb = b->Rects().empty() ? TRect{} : b->Rects().front();
  ASSERT_FALSE(rb.IsEmpty());
  const std::string texte = "4 [b]";
  const TSize t = mesure.TextExtent(texte);
  // The text is 1, p 2, the third div 3: the second div's label comes back to the left edge.
  EXPECT_GE(partEtiquette({rb.Left, (rb.Top + rb.Bottom - t.cy) / 2}, texte), 40);
  EXPECT_LT(partEtiquette({(rb.Left + rb.Right - t.cx) / 2, rb.Bottom - t.cy / 2}, texte), 20);
}

// "SaveToFile" writes the source as a new file of the user's private temporary folder and hands it
// to the desktop's opener (here one of the test's own, which notes what it is given).
TEST_F(HtmlViewerTest, SaveToFileWritesANewFileInThePrivateTemporaryFolderAndOpensIt) {
  // The process number keeps two runs at the same time out of each other's folder, and anything
  // left by an earlier process with the same number is removed first.
  const std::string dossier = DossierTemporairePrive() + "/viewer-" + std::to_string(getpid()) + "/";
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  {
    const testsolvard::TOuvreurEnregistreur ouvreur(dossier);
    const std::string prive = DossierTemporairePrive();
    Charger("<p>source</p>");
    V->Menu()[emSauver].OnClick();
    const std::string f = V->DernierFichierSauve();
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(std::filesystem::path(f).parent_path(), std::filesystem::path(prive)) << f;
    EXPECT_NE(f.find("Html "), std::string::npos);
    std::ifstream lu(f, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(lu)), {}), "<p>source</p>");
    // The mask keeps the nine access bits, which must be exactly read and write for the owner and
    // nothing for the others.
    EXPECT_EQ(std::filesystem::status(f).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A second save at once keeps the first file.
    V->Menu()[emSauver].OnClick();
    const std::string f2 = V->DernierFichierSauve();
    EXPECT_NE(f2, f);
    EXPECT_TRUE(std::filesystem::exists(f));
    EXPECT_TRUE(std::filesystem::exists(f2));
    // The recorder puts "|" after each path, so this checks both the order and that nothing else
    // was opened.
    EXPECT_EQ(ouvreur.Ouverts(), f + "|" + f2 + "|");
  }
  std::filesystem::remove_all(dossier);
}

// The saved copy's name tells the day in the words of the user's regional settings.
TEST_F(HtmlViewerTest, TheSavedCopysNameTellsTheDayInTheUsersWords) {
  const std::string dossier = DossierTemporairePrive() + "/viewer-nom-" + std::to_string(getpid()) + "/";
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  DefinirLocaleRegionale("fr-FR");
  {
    const testsolvard::TOuvreurEnregistreur ouvreur(dossier);
    Charger("<p>source</p>");
    int annee, mois, jour;
    const TDateTime maintenant = MillisecondesVersDateHeure(HeureSystemeMs(), false);
    DecodeDate(maintenant, annee, mois, jour);
    V->Menu()[emSauver].OnClick();
    const std::string nom = std::filesystem::path(V->DernierFichierSauve()).filename().string();
    // DayOfWeek and the month both count from 1 while the name tables count from 0, hence the two
    // subtractions. The day always takes two digits: 5 is written "05".
    const std::string attendu = ParametresRegionaux().ShortDayNames[static_cast<size_t>(DayOfWeek(maintenant) - 1)] + " " +
                                (jour < 10 ? "0" : "") + std::to_string(jour) + " " +
                                ParametresRegionaux().ShortMonthNames[static_cast<size_t>(mois - 1)] + " ";
    EXPECT_NE(nom.find(" - " + attendu), std::string::npos) << nom << " (" << attendu << ")";
    EXPECT_EQ(nom.substr(nom.size() - 5), ".html");
    // The saved copy is deleted by its own path and not left to the removal of the test's folder.
    std::filesystem::remove(V->DernierFichierSauve());
  }
  DefinirLocaleRegionale("");
  std::filesystem::remove_all(dossier);
}

// ---- Pictures

struct CasImageViewer {
  const char* Nom;
  bool Sombre;
};

class ImagesHtmlViewerTest : public HtmlViewerTest, public ::testing::WithParamInterface<CasImageViewer> {};

TEST_P(ImagesHtmlViewerTest, ViewerInTheTheme) {
  // The dark mode is set both in the options and in the skin before the text is loaded, so the
  // layout and the picture use the same theme.
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = GetParam().Sombre;
  Skin()->SetThemeSombre(GetParam().Sombre);
  V->SetBounds(10, 10, 380, 260);
  std::string t = "<h2>Hébergement</h2><p>Le service répond. Voir <a href=\"https://aide.example\">l'aide</a>.</p>"
                  "<p>Nom : <input type=\"text\" name=\"nom\" value=\"Dupont\"/> <input type=\"checkbox\" name=\"c\" checked/> actif</p>"
                  "<table border=\"1\"><tr><td>Code</td><td>42</td></tr></table>";
  t += Paragraphes(12);
  Charger(t);
  const THtmlInLine* ligne = Noeud("service");
  // The paragraph may wrap, so the drag starts in its first rectangle and ends in its last, which
  // puts a selection over all its lines in the picture.
  Glisser(Sur(ligne, 0.1), Sur(ligne, 0.9, static_cast<int>(ligne->Rects().size()) - 1));
  E.Pilote.JusquAuRepos();
  // The space between the check box and its word is a few pixels: 0.05 % shows its loss.
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), std::string("visionneuse_html_") + GetParam().Nom, 5);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesHtmlViewerTest, ::testing::Values(CasImageViewer{"clair", false}, CasImageViewer{"sombre", true}),
                         testsolvard::NomDuCas());

// ---- The recording canvas

TEST(CanvasDiffere, PlayingABandGivesWhatDrawingTheDocumentShiftedGives) {
  const std::string html = "<h2>Titre</h2><p style=\"background-color:#E0E0FF\">Texte <b>gras</b> et <a href=\"x\">lien</a>.</p>"
                           "<table border=\"1\"><tr><td>a</td><td>b</td></tr></table><ul><li>un</li><li>deux</li></ul>" +
                           Paragraphes(20);
  constexpr int KDecalage = 90, KLargeur = 300, KHauteur = 200;
  // Two documents with the same source, so that drawing one leaves no layout behind for the other.
  THtmlDocument direct, differe;
  direct.SetHTMLString(html);
  differe.SetHTMLString(html);
  TypeDrawErrors e = 0;
  TImage attendue(KLargeur, KHauteur, clWhite);
  {
    TCanvasImage c(attendue);
    // The reference: the document is drawn 90 pixels higher, so the picture shows its rows 90 to
    // 290.
    direct.Draw(c, Rect(0, -KDecalage, KLargeur, 100000), Options({doViewerMode}), e);
  }
  TCanvasDiffere enregistrement;
  differe.Draw(enregistrement, Rect(0, 0, KLargeur, 100000), Options({doViewerMode}), e);
  TImage obtenue(KLargeur, KHauteur, clWhite);
  {
    TCanvasImage c(obtenue);
    // The recording was made with the document at 0. Playing it shifted by 90, for the band from
    // 90 to 290 only, must give the same rows.
    enregistrement.Rejouer(c, KDecalage, KDecalage, KDecalage + KHauteur);
  }
  // Allows 300 different pixels out of 60000, or 0.5 %. The check after it rules out two blank
  // pictures, which would also be equal.
  EXPECT_LE(PixelsDifferents(attendue, obtenue), KLargeur * KHauteur / 200);
  EXPECT_GT(PixelsDifferents(attendue, TImage(KLargeur, KHauteur, clWhite)), 500);  // something was drawn
}

// The developer entries of the context menu come from the language module, as the others.
TEST_F(HtmlViewerTest, TheMenusEntriesComeFromTheLanguageModule) {
  const TChargeurChaineRessource avant = ChargeurChaineRessource();
  // Gives two entries a translation by their key and lets the others fall back to their built-in
  // text, as "Extraire le texte" shows.
  DefinirChargeurChaineRessource([](const TResourceString& R) {
    const std::string cle = R.Cle;
    if (cle == "VrHTMLViewer_RS_Recharger") return std::string("Reload");
    if (cle == "VrHTMLViewer_RS_Source") return std::string("View source");
    return std::string(R.Texte);
  });
  // A new viewer is needed because the fixture's own was built before the loader was changed. The
  // former loader is put back at once, and the captions read below are still translated: they are
  // resolved while the viewer is constructed.
  auto* v = new TVrHTMLViewer(Principale);
  DefinirChargeurChaineRessource(avant);
  v->SetParent(Principale);
  EXPECT_EQ(v->Menu()[emRecharger].Caption, "Reload");
  EXPECT_EQ(v->Menu()[emSource].Caption, "View source");
  EXPECT_EQ(v->Menu()[emExtraire].Caption, "Extraire le texte");
}
