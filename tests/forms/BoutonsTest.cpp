// Flat image buttons, symbol-font glyph images, and check boxes and radio buttons with HTML
// captions, driven with the mouse and the keyboard on the headless screen; one picture per
// family in each theme.

#include <deque>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrLabel.h"
#include "forms/VrSarpFontImage.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/ui/Menus.h"
#include "platform/rtl/Ressources.h"

namespace {
// Default glyph code for the buttons made by Bouton, so a test names a code only when its picture
// must differ.
constexpr TypeCodeChar KCoeur = 0xF004;

// Files a drawn picture under ANom so that a test can load it as a program resource. The name and
// the encoded bytes live in static deques: push_back on a deque leaves references to earlier
// elements valid, so what was handed to RecenserRessource stays in place when later pictures are
// added. A vector could move its elements when it grows.
void RecenserPng(const std::string& ANom, const TImage& AImage) {
  static std::deque<std::vector<uint8_t>> octets;
  static std::deque<std::string> noms;
  // A name that already exists keeps its first picture, and AImage is then ignored. Two tests that
  // need different pictures must use different names.
  if (TrouverRessource(ANom, "PNG")) return;
  octets.push_back(AImage.VersPng());
  noms.push_back(ANom);
  // Registers the stored elements and not the arguments, since AImage and the result of VersPng()
  // may be gone once the caller moves on.
  RecenserRessource(noms.back(), "PNG", octets.back());
}
}  // namespace

// Shared ground for the button and check box tests: the helpers put controls on Principale, and
// E.Pilote plays the user's gestures on them. GoogleTest builds a new fixture for each test, so
// Clics starts at 0 every time.
class BoutonsTest : public FormesCouleursTest {
 protected:
  // Gives a 20 by 20 button whose clicks add to Clics. A test with several buttons therefore reads
  // one total for them together, and a test that needs to tell them apart has to look at their
  // states instead.
  TVrFlatBoutonImage* Bouton(int AX, int AY, TypeCodeChar ACode = KCoeur) {
    auto* b = new TVrFlatBoutonImage(Principale);
    b->SetParent(Principale);
    b->SetBounds(AX, AY, 20, 20);
    b->SetGlyphe(ACode, clNone);
    b->OnClick = [this](TControl*) { ++Clics; };
    return b;
  }
  // Makes a check box or a radio button, T being the class. The width of 20 is a starting value:
  // setting the caption afterwards widens a control that sizes itself. No click handler is set
  // here, so a test that counts events connects Clics itself.
  template <class T>
  T* Case(const std::string& ALibelle, int AY) {
    auto* c = new T(Principale);
    c->SetParent(Principale);
    c->SetBounds(10, AY, 20, 17);
    c->SetCaption(ALibelle);
    return c;
  }
  // Moves the pointer over the control without pressing, which leaves it in its hovered look.
  void Survoler(TControl* AC) { E.Pilote.Deplacer(TEcranVirtuel::Centre(*AC)); }
  int Clics = 0;
};

// ---- flat image button: the state table ----

struct CasEtat {
  const char* Nom;
  // Gestures played on a button that is already shown and at rest; an empty function leaves it as
  // built.
  std::function<void(TPiloteVirtuel&, TVrFlatBoutonImage*)> Actions;
  EnumFBITypeImage Attendu;
};

// BoutonsTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EtatsBoutonTest : public BoutonsTest, public ::testing::WithParamInterface<CasEtat> {};

TEST_P(EtatsBoutonTest, TheVisualStateFollowsTheTable) {
  auto* b = Bouton(20, 20);
  // Being in a group is what lets a click leave the button down, as the two "Down" rows expect.
  b->GroupIndex = 1;
  // Lets pending work finish first, so that the gestures meet a button that is laid out and
  // painted.
  E.Pilote.JusquAuRepos();
  GetParam().Actions(E.Pilote, b);
  EXPECT_EQ(b->EtatVisuel(), GetParam().Attendu);
}

// The rows differ by where the gesture ends. A press without release gives FBITI_Click; a full
// click leaves the button down with the pointer still on it, hence FBITI_DownMouseOn; moving away
// afterwards keeps it down but drops the hover, hence FBITI_Down.
INSTANTIATE_TEST_SUITE_P(
    Boutons, EtatsBoutonTest,
    ::testing::Values(
        CasEtat{"Normal", [](TPiloteVirtuel&, TVrFlatBoutonImage*) {}, FBITI_Normal},
        CasEtat{"Hot", [](TPiloteVirtuel& P, TVrFlatBoutonImage* B) { P.Deplacer(TEcranVirtuel::Centre(*B)); },
                FBITI_MouseOn},
        CasEtat{"Pressed", [](TPiloteVirtuel& P, TVrFlatBoutonImage* B) { P.Appuyer(TEcranVirtuel::Centre(*B)); },
                FBITI_Click},
        CasEtat{"DownAndHot", [](TPiloteVirtuel& P, TVrFlatBoutonImage* B) { P.Cliquer(TEcranVirtuel::Centre(*B)); },
                FBITI_DownMouseOn},
        CasEtat{"DownOutside",
                [](TPiloteVirtuel& P, TVrFlatBoutonImage* B) {
                  P.Cliquer(TEcranVirtuel::Centre(*B));
                  // A point off the button, which starts at (20, 20) in its form.
                  P.Deplacer({1, 1});
                },
                FBITI_Down},
        CasEtat{"Disabled", [](TPiloteVirtuel&, TVrFlatBoutonImage* B) { B->SetEnabled(false); }, FBITI_Disabled}),
    testsolvard::NomDuCas());

// The hand ("CurseurClic", number 25) reaches the window under the pointer over a flat button and
// a hyperlink label, and the arrow comes back beside them.
TEST_F(BoutonsTest, TheHandShowsOverAFlatButtonAndALinkLabel) {
  TVrFlatBoutonImage* b = Bouton(10, 10);
  auto* lien = new TVrLabel(Principale);
  lien->SetParent(Principale);
  lien->SetBounds(10, 60, 120, 16);
  lien->SetCaption("Voir l'aide");
  lien->SetLblStyle(TypeLblStyle::lHyperText);
  E.Pilote.Deplacer(TEcranVirtuel::Centre(*b));
  EXPECT_EQ(Principale->Fenetre().CurseurAffiche(), crHandPoint);
  // Clear of both controls: the button ends at x = 30 and the label covers x from 10 to 130 and y
  // from 60 to 76.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*Principale, 200, 150));
  EXPECT_EQ(Principale->Fenetre().CurseurAffiche(), crDefault);
  E.Pilote.Deplacer(TEcranVirtuel::Centre(*lien));
  EXPECT_EQ(Principale->Fenetre().CurseurAffiche(), crHandPoint);
  // The hourglass over every window wins while it is set.
  Application().SetCurseurGlobal(crHourGlass);
  // The pointer has not moved off the link since the last check, so the hourglass has to replace a
  // hand that would otherwise show.
  EXPECT_EQ(Principale->Fenetre().CurseurAffiche(), crHourGlass);
  // The application object outlives this test, so the global cursor is put back or later cursor
  // checks would read the hourglass.
  Application().SetCurseurGlobal(crDefault);
}

TEST_F(BoutonsTest, SpaceAndEnterClickTheFocusedButton) {
  auto* b = Bouton(20, 20);
  E.Pilote.JusquAuRepos();
  // Keys go to the focused control, so the focus is set before the two key strokes.
  b->SetFocus();
  E.Pilote.Touche(VK_SPACE);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(Clics, 2);
  b->SetEnabled(false);
  // Sends the key message straight to the button, whatever has the focus, to show that the
  // disabled state itself blocks the click.
  b->Perform(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(Clics, 2);
}

TEST_F(BoutonsTest, AutoRepeatClicksFromTheThirdTickWhileHeld) {
  auto* b = Bouton(20, 20);
  b->SetAutoRepeat(true);
  E.Pilote.JusquAuRepos();
  E.Pilote.Appuyer(TEcranVirtuel::Centre(*b));
  // Ticks come every 150 ms, at 150, 300, 450 and so on, and the first two do not click. At 400 ms
  // the count is therefore still 0.
  E.Pilote.Avancer(400);
  EXPECT_EQ(Clics, 0);
  E.Pilote.Avancer(100);  // 450 ms
  EXPECT_EQ(Clics, 1);
  // Time is now 800 ms: the ticks at 600 and 750 add two clicks to the one at 450, which makes 3.
  E.Pilote.Avancer(300);
  EXPECT_EQ(Clics, 3);
  E.Pilote.Relacher(TEcranVirtuel::Centre(*b));
  EXPECT_EQ(Clics, 4);  // the release's own click
  // Long enough for six more ticks, so an unchanged count shows that the release stopped the
  // repetition.
  E.Pilote.Avancer(1000);
  EXPECT_EQ(Clics, 4);
}

TEST_F(BoutonsTest, GroupedButtonsReleaseEachOtherAndStayDownWithoutAllowAllUp) {
  auto* a = Bouton(20, 20);
  auto* b = Bouton(50, 20);
  // Both buttons share group 3, so pressing one raises the other; the third button sits in group 4
  // as a witness.
  a->GroupIndex = b->GroupIndex = 3;
  auto* seul = Bouton(80, 20);
  seul->GroupIndex = 4;
  // Put down by code. This adds nothing to Clics, as the total at the end confirms.
  seul->SetEnfonce(true);
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*a));
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_FALSE(a->EstEnfonce());
  EXPECT_TRUE(b->EstEnfonce());
  EXPECT_TRUE(seul->EstEnfonce());  // another group
  // A second click on the button that is down. Without AllowAllUp the group must keep one button
  // down, so it stays.
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_TRUE(b->EstEnfonce());
  // Set on one button, the permission reaches the rest of its group, and the next click can then
  // leave the whole group up.
  b->SetAllowAllUp(true);
  EXPECT_TRUE(a->AllowAllUp());  // copied through the group
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_FALSE(b->EstEnfonce());
  // One click on a and three on b. The click that could not raise b counts too: the event follows
  // the click and not a change of state.
  EXPECT_EQ(Clics, 4);
}

TEST_F(BoutonsTest, APressWhileBusyMovesTheDownStateButFiresNothing) {
  auto* b = Bouton(20, 20);
  b->GroupIndex = 1;
  int images = 0;
  b->OnImageClick = [&](TControl*) { ++images; };
  // Puts the button in its busy state until DesactiverSurbrillance. In between, a click still
  // latches the button but both handlers stay silent.
  b->ActiverSurbrillance();
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_TRUE(b->EstEnfonce());
  EXPECT_EQ(Clics, 0);
  EXPECT_EQ(images, 0);
  b->DesactiverSurbrillance();
  // The first click left the button down, so the permission lets the second one raise it. Both
  // handlers then fire once, and the silent click is not made up for later.
  b->SetAllowAllUp(true);
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_EQ(Clics, 1);
  EXPECT_EQ(images, 1);
}

TEST_F(BoutonsTest, DisablingADownButtonReleasesItForGood) {
  auto* b = Bouton(20, 20);
  b->GroupIndex = 1;
  // Latches the button by code, so that there is a down state to lose.
  b->SetEnfonce(true);
  b->SetEnabled(false);
  EXPECT_FALSE(b->EstEnfonce());
  // Enabling again does not bring the old state back: disabling cleared it and did not merely hide
  // it.
  b->SetEnabled(true);
  EXPECT_FALSE(b->EstEnfonce());
  // Compares the whole set of states, so a leftover down, hover or busy bit would fail here as
  // well.
  EXPECT_EQ(b->Etats(), TVrFlatBoutonImage::BitActif);
}

TEST_F(BoutonsTest, SizingFollowsTheContent) {
  auto* g = Bouton(20, 20);
  g->Name = "Fermer";
  g->SetCaption("Fermer");  // the component's name: no caption
  EXPECT_FALSE(g->AvecLibelle());
  EXPECT_EQ(g->Width(), 20);
  EXPECT_EQ(g->Height(), 20);
  // Wider than high on purpose: 24 by 16 makes the square width of 16 and the picture's own width
  // of 24 tell apart the two sizing rules below.
  RecenserPng("BOUTONTEST", TImage(24, 16, clBlue));
  auto* p = new TVrFlatBoutonImage(Principale);
  p->SetParent(Principale);
  // One state in the picture, so its full 24 pixels belong to a single image.
  p->ButtonStates = bs1Etat;
  p->SetImageRessource("BOUTONTEST");
  EXPECT_EQ(p->Width(), 16);  // square with the face
  // Without the face the button takes the picture's own width, 24, and no longer the side of a
  // square.
  p->SetDrawButtonFace(false);
  EXPECT_EQ(p->Width(), 24);
  p->SetImageRessource("BOUTONTEST");
  EXPECT_EQ(p->ChargementsImage(), 1);  // the same name loads nothing
  // An unknown name still leaves something to draw: the source is neither null nor empty.
  p->SetImageRessource("ABSENTE");
  ASSERT_NE(p->ImageSource(), nullptr);  // the placeholder strip
  EXPECT_FALSE(p->ImageSource()->Empty());
}

// At twice the resolution a button sizes itself to its content again: a glyph button is twice
// as big, a picture button as big as its picture with its face, a caption beside the glyph as wide
// as the caption is at that resolution.
TEST_F(BoutonsTest, AtTwiceTheResolutionAButtonSizesItselfToItsContentAgain) {
  auto* g = Bouton(20, 20);
  RecenserPng("BOUTONTEST2X", TImage(24, 16, clBlue));
  auto* p = new TVrFlatBoutonImage(Principale);
  p->SetParent(Principale);
  p->ButtonStates = bs1Etat;
  p->SetImageRessource("BOUTONTEST2X");
  auto* l = Bouton(20, 60);
  l->CaptionLayout = ftlRight;
  l->CaptionLineCount = 1;
  l->SetCaption("Ajouter un client");
  E.Pilote.JusquAuRepos();
  // Counts the pure blue pixels inside the picture button as the window shows them. It reads the
  // bounds at each call, so the same lambda serves before and after the change of resolution.
  const auto bleus = [&] {
    const TImage i = E.Pilote.Image(Principale->Fenetre().Id());
    const TRect r = p->BoundsRect();
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += i.Couleur(x, y) == clBlue;
    return n;
  };
  // Both values must be read before ChangerResolution, which alters the size and the picture.
  const int pAvant = p->Width(), bleusAvant = bleus();
  // Without blue pixels at the start, the later comparison with three times that number would hold
  // for nothing.
  ASSERT_GT(bleusAvant, 0);
  // From 96 to 192 dots per inch, a factor of 2: the glyph button goes from 20 to 40.
  Principale->ChangerResolution(192);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(g->Width(), 40);
  EXPECT_EQ(g->Height(), 40);
  // The picture is made again at the new resolution: twice as high and wide, as its button.
  EXPECT_EQ(p->Width(), 2 * pAvant);
  // Doubling both sides gives about four times the area. Asking for three leaves room for edge
  // pixels blended by the scaling, yet fails if the small picture were kept.
  EXPECT_GE(bleus(), 3 * bleusAvant);
  // The caption's button is as wide as its content measures at this resolution.
  const int largeur = l->Width();
  // Measures the content again at the current resolution. If the width moves, the size set by the
  // change did not fit the caption.
  l->AjusterTaille();
  EXPECT_EQ(l->Width(), largeur) << "the caption is cut";
}

TEST_F(BoutonsTest, ACaptionOnTheLeftPutsTheImageAtTheRightEdge) {
  auto* b = Bouton(20, 20);
  // The button must keep the 120 pixels given below, which leaves slack between image and caption;
  // sized to its content it would not show which edge the image holds to.
  b->SetAutosize(false);
  b->CaptionLineCount = 1;
  b->CaptionLayout = ftlLeft;
  b->SetCaption("Réglages");
  b->SetBounds(20, 20, 120, 24);
  const TRect z = b->ZoneImage();
  const int a = b->MargeLibelle();
  // The same margin is expected on either side: with the caption on the left the image ends at 120
  // minus the margin, and with the caption on the right it starts at the margin.
  EXPECT_EQ(b->Width() - z.Right, a);
  b->CaptionLayout = ftlRight;
  EXPECT_EQ(b->ZoneImage().Left, a);
}

TEST_F(BoutonsTest, TheDropDownMenuOpensFromTheImageZoneOnly) {
  auto* b = Bouton(20, 20);
  // Glyph and image are both removed before the menu is attached, so that the button has to supply
  // its own symbol.
  b->SetGlyphe(0, clNone);
  b->SetImage(TypeInfoChar::Empty());
  int menus = 0;
  TPoint ou;
  b->SetMenuDeroulant([&](TPoint P) {
    ++menus;
    ou = P;
  });
  EXPECT_EQ(b->GlypheNormal().FCodeChar, 61703);  // the down angle
  b->SetAutosize(false);
  b->CaptionLineCount = 1;
  b->CaptionLayout = ftlRight;
  b->SetCaption("Actions");
  b->SetBounds(20, 20, 140, 24);
  E.Pilote.JusquAuRepos();
  // x = 130 of 140 falls in the caption, since the image is on the left. It is a plain click and
  // opens no menu.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*b, 130, 12));
  EXPECT_EQ(menus, 0);
  const TRect z = b->ZoneImage();
  // Two pixels inside the image zone, at half its height: the same button now opens the menu.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*b, z.Left + 2, (z.Top + z.Bottom) / 2));
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(ou, b->PointSousBouton());
  // Opening the menu does not replace the click event, so both clicks were counted.
  EXPECT_EQ(Clics, 2);
}

TEST_F(BoutonsTest, APopupMenuFreedBeforeTheButtonIsForgotten) {
  auto* b = Bouton(20, 20);
  auto* menu = new TPopupMenu(Principale);
  b->SetMenuDeroulant(menu);
  // The button still holds this menu. The click below would reach freed memory if the button had
  // not let go of it at this point.
  delete menu;
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_EQ(Clics, 1);
}

TEST_F(BoutonsTest, TheInterfaceAnswersForTheButtonWithoutOwningIt) {
  auto* b = Bouton(20, 20);
  IPtr<IVrFlatBoutonImage> i;
  // Supports starts from an IInterface, so the button is first seen through one of its interfaces.
  IInterface& brut = static_cast<IVrFlatBoutonImage&>(*b);
  ASSERT_TRUE(Supports<IVrFlatBoutonImage>(&brut, i));
  IPtr<IActionCmd> a;
  // Asks the interface just obtained, and not the button, for the second one: the query has to
  // work from either side.
  ASSERT_TRUE(Supports<IActionCmd>(static_cast<IInterface*>(i.get()), a));
  bool detruit = false;
  a->SetOnDestroy([&] { detruit = true; });
  a->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  // Both references are dropped before the button is deleted. The object survives that, because
  // its lifetime belongs to its owner and not to a count of references.
  i = nullptr;
  a = nullptr;
  EXPECT_FALSE(detruit);
  // Ends the button explicitly, and the destroy callback runs during this call, while detruit is
  // still in scope.
  delete b;
  EXPECT_TRUE(detruit);
}

// ---- glyph image ----

struct CasCarre {
  const char* Nom;
  // Cote is the fixed side of the glyph square; 0 means the smaller side of the control.
  int Largeur, Hauteur, Cote;
  TVerticalAlignment Alignement;
  TRect Attendu;
};

class CarreGlypheTest : public BoutonsTest, public ::testing::WithParamInterface<CasCarre> {};

TEST_P(CarreGlypheTest, TheGlyphSquareIsPlacedInTheControl) {
  auto* g = new TVrSarpFontImage(Principale);
  g->SetParent(Principale);
  g->SetBounds(0, 0, GetParam().Largeur, GetParam().Hauteur);
  g->SetGlyphSize(GetParam().Cote);
  g->SetVerticalAlignment(GetParam().Alignement);
  EXPECT_EQ(g->CarreGlyphe(), GetParam().Attendu);
  // No image was set, so the default glyph must be in place whatever the layout.
  EXPECT_EQ(g->Image().FCodeChar, TVrSarpFontImage::KGlypheDefaut);
}

// In 65 by 17 the side is 17 and the left edge (65 - 17) / 2 = 24. In 100 by 50 with a side of 24,
// the left edge is (100 - 24) / 2 = 38, and the top is 0 or 50 - 24 = 26 depending on the
// alignment.
INSTANTIATE_TEST_SUITE_P(Glyphes, CarreGlypheTest,
                         ::testing::Values(CasCarre{"SmallerSide", 65, 17, 0, taVerticalCenter, Rect(24, 0, 41, 17)},
                                           CasCarre{"FixedAtTheTop", 100, 50, 24, taAlignTop, Rect(38, 0, 62, 24)},
                                           CasCarre{"FixedAtTheBottom", 100, 50, 24, taAlignBottom, Rect(38, 26, 62, 50)}),
                         testsolvard::NomDuCas());

TEST_F(BoutonsTest, AFixedGlyphSideFollowsTheResolution) {
  auto* g = new TVrSarpFontImage(Principale);
  g->SetGlyphSize(16);
  // 16 * 192 / 96 = 32.
  g->ScaleBy(192, 96);
  EXPECT_EQ(g->GlyphSize(), 32);
  auto* libre = new TVrSarpFontImage(Principale);
  libre->ScaleBy(192, 96);
  // 0 stands for "follow the control" and is not a length, so scaling must leave it alone.
  EXPECT_EQ(libre->GlyphSize(), 0);
}

// ---- check boxes and radio buttons ----

struct CasLibelle {
  const char* Nom;
  const char* Libelle;
  // The inner part of the result; the test adds the surrounding pre element itself.
  const char* Html;
};

// The conversion is a static function, so these cases need no form and no virtual screen.
class LibelleHtmlTest : public ::testing::TestWithParam<CasLibelle> {};

TEST_P(LibelleHtmlTest, APlainCaptionBecomesEscapedHtml) {
  EXPECT_EQ(TVrCheckBox::LibelleVersHtml(GetParam().Libelle),
            std::string("<pre style=\"font-family: Arial;\">") + GetParam().Html + "</pre>");
}

// A doubled ampersand gives one escaped ampersand, a single one underlines the next character, and
// later or trailing ones vanish. The underline must take in the whole "é", which is more than one
// byte in UTF-8, and "\r\n" must give a single line break.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibelleHtmlTest,
    ::testing::Values(CasLibelle{"DoubledAmpersand", "Pertes && profits", "Pertes &amp; profits"},
                      CasLibelle{"Accelerator", "&Valider", "<span style=\"text-decoration: underline;\">V</span>alider"},
                      CasLibelle{"TrailingAmpersandDropped", "Fin&", "Fin"},
                      CasLibelle{"OnlyTheFirstAccelerator", "&a&b", "<span style=\"text-decoration: underline;\">a</span>b"},
                      CasLibelle{"AccentedAccelerator", "&été", "<span style=\"text-decoration: underline;\">é</span>té"},
                      CasLibelle{"UserMarkupStaysText", "<b>x</b> && \"y\"",
                                 "&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;"},
                      CasLibelle{"LineBreaks", "a\nb\r\nc", "a<br/>b<br/>c"}),
    testsolvard::NomDuCas());

TEST_F(BoutonsTest, ClickAndSpaceToggleACheckBoxWhoseEventFiresOnce) {
  auto* c = Case<TVrCheckBox>("Se souvenir de moi", 20);
  c->OnClick = [this](TControl*) { ++Clics; };
  E.Pilote.JusquAuRepos();
  // x = 5 is inside the box itself, left of the caption.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*c, 5, 8));
  EXPECT_TRUE(c->Checked());
  // The focus is not set here: the click above has already given it to the check box.
  E.Pilote.Touche(VK_SPACE);
  EXPECT_FALSE(c->Checked());
  EXPECT_EQ(Clics, 2);
  // Changes the box without raising the event, so the count stays at 2.
  c->SetCocheSansEvenement(true);
  EXPECT_TRUE(c->Checked());
  EXPECT_EQ(Clics, 2);
  c->AllowGrayed = true;
  // With the third state allowed, Space leads from checked to grayed and not to unchecked.
  E.Pilote.Touche(VK_SPACE);
  EXPECT_EQ(c->State(), cbGrayed);
}

TEST_F(BoutonsTest, RadioButtonsUncheckTheirOwnGroupOnly) {
  auto* a = Case<TVrRadioButton>("Carte", 10);
  auto* b = Case<TVrRadioButton>("Virement", 30);
  auto* autre = Case<TVrRadioButton>("Papier", 50);
  // Same parent but another group number, so clicks on the other two must leave it checked.
  autre->GroupeIndex = 2;
  a->OnClick = [this](TControl*) { ++Clics; };
  autre->SetCocheSansEvenement(true);
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*a, 5, 8));
  EXPECT_TRUE(a->Checked());
  EXPECT_EQ(Clics, 1);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*b, 5, 8));
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(autre->Checked());
  // The Tab key stops at the checked button of a group, so the one that lost its check gives up
  // its stop.
  EXPECT_FALSE(a->TabStop);
  // A group list reaches buttons that are not siblings.
  auto* loin = new TVrRadioButton(Principale);
  std::vector<TVrRadioButton*> groupe{a, b, loin};
  // The three buttons point to one list owned by the test. It is filled beforehand, and checking
  // one member unchecks the others found in it.
  loin->Groupe = a->Groupe = b->Groupe = &groupe;
  loin->SetChecked(true);
  EXPECT_FALSE(b->Checked());
}

TEST_F(BoutonsTest, AnEmptyAutoSizedCaptionLeavesOnlyTheBox) {
  auto* c = Case<TVrCheckBox>("", 20);
  // With no text, the width is that of the box alone: 11 for a check box and 12 for a radio
  // button.
  EXPECT_EQ(c->Width(), 11);
  auto* r = Case<TVrRadioButton>("", 40);
  EXPECT_EQ(r->Width(), 12);
  c->SetCaption("Un libellé assez long");
  EXPECT_GT(c->Width(), 60);
  // The text reaches the right edge exactly, so the caption is neither cut nor followed by a gap.
  EXPECT_EQ(c->RectTexte().Right, c->Width());
}

TEST_F(BoutonsTest, AClickOnALinkGoesToTheHandlerAndLeavesTheBox) {
  auto* c = Case<TVrCheckBox>("J'accepte les <a href=\"https://exemple.fr/cgu\">conditions</a>", 20);
  c->SetHTMLCaption(true);
  std::vector<std::string> adresses;
  bool cocher = false;
  // The handler settles two things separately: whether the link is opened, and whether the click
  // also toggles the box. The second answer comes from cocher, which the test changes between
  // clicks.
  c->OnBeforeBrowse = [&](TControl*, THtmlContent*, bool& AExecuter, bool& ACocher) {
    adresses.push_back(c->LienSousPointeur());
    AExecuter = false;  // no browser in tests
    ACocher = cocher;
  };
  E.Pilote.JusquAuRepos();
  const TRect t = c->RectTexte();
  // Twelve pixels before the end of the caption falls on its last word, which is the link.
  const TPoint lien = TEcranVirtuel::Ecran(*c, t.Right - 12, (t.Top + t.Bottom) / 2);
  E.Pilote.Deplacer(lien);
  EXPECT_EQ(c->Cursor, KCurseurClic);
  E.Pilote.Cliquer(lien);
  EXPECT_EQ(adresses, std::vector<std::string>{"https://exemple.fr/cgu"});
  EXPECT_FALSE(c->Checked());
  cocher = true;
  E.Pilote.Cliquer(lien);
  // The same click on the same link now checks the box, because the handler asked for it.
  EXPECT_TRUE(c->Checked());
  // Off the link, the caption toggles as the box does.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*c, t.Left + 3, (t.Top + t.Bottom) / 2));
  EXPECT_EQ(c->Cursor, crDefault);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*c, t.Left + 3, (t.Top + t.Bottom) / 2));
  EXPECT_FALSE(c->Checked());
}

TEST_F(BoutonsTest, AReleaseFarFromItsPressIsNoCaptionClick) {
  auto* c = Case<TVrCheckBox>("<b>Noeud</b> à signaler", 20);
  c->SetHTMLCaption(true);
  int noeuds = 0;
  c->HitNodeMouseUp = [&](TControl*, TShiftState, const auto&, const auto&) {
    ++noeuds;
    return true;
  };
  E.Pilote.JusquAuRepos();
  const TRect t = c->RectTexte();
  const int y = (t.Top + t.Bottom) / 2;
  // Press and release at one point count as a click on the node. The right button is used so that
  // the box itself does not toggle.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*c, t.Left + 8, y), TBoutonSouris::mbRight);
  EXPECT_EQ(noeuds, 1);
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(*c, t.Left + 8, y), TBoutonSouris::mbRight);
  // Released 22 pixels from the press, so the pair is no longer a click and the handler is not
  // called again.
  E.Pilote.Relacher(TEcranVirtuel::Ecran(*c, t.Left + 30, y), TBoutonSouris::mbRight);
  EXPECT_EQ(noeuds, 1);
  EXPECT_FALSE(c->Checked());
}

// A caption's title becomes the hint over the words that carry it.
TEST_F(BoutonsTest, ATitleInTheCaptionIsTheHintOverItsWords) {
  auto* c = Case<TVrCheckBox>("Garder <span title=\"Le mot de passe reste sur ce poste\">le mot de passe</span>", 20);
  c->SetHTMLCaption(true);
  c->ShowHint = true;
  E.Pilote.JusquAuRepos();
  const TRect t = c->RectTexte();
  // Near the end of the caption, on the words inside the span; "Garder" carries no title.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*c, t.Right - 12, (t.Top + t.Bottom) / 2));
  // The hint appears after a delay, so the virtual clock has to move on before it is looked for.
  E.Pilote.Avancer(600);
  EXPECT_TRUE(Application().HintVisible());
  EXPECT_EQ(Application().HintCourant(), "Le mot de passe reste sur ce poste");
}

// ---- pictures ----

struct CasFamille {
  // Ends the name of the reference picture as well, so renaming a case calls for renaming its
  // reference.
  const char* Nom;
  bool Sombre;
};

class ImagesBoutonsTest : public BoutonsTest, public ::testing::WithParamInterface<CasFamille> {
 protected:
  // Waits until the window is at rest before reading its pixels; a paint still pending would give
  // an unfinished picture.
  TImage Photo() {
    E.Pilote.JusquAuRepos();
    return E.Pilote.Image(Principale->Fenetre().Id());
  }
};

TEST_P(ImagesBoutonsTest, FlatButtonsMatchTheirReference) {
  // The theme comes before the form's colour and the controls, so that they are built under it.
  Skin()->SetThemeSombre(GetParam().Sombre);
  Principale->SetColor(CouleurFondForme());
  Bouton(10, 10);
  auto* enfonce = Bouton(40, 10, 0xF013);
  enfonce->GroupIndex = 1;
  enfonce->SetEnfonce(true);
  Bouton(70, 10)->SetEnabled(false);
  auto* rond = Bouton(100, 10, 0xF00C);
  rond->FaceStyle = TVrFlatBoutonImage::fsRoundRect;
  rond->SetFaceColor(0x00C07000);
  auto* libelle = Bouton(10, 50, 0xF0C7);
  // Sizing to the content is switched off so that the bounds given below hold and the layout stays
  // the same as in the reference.
  libelle->SetAutosize(false);
  libelle->CaptionLineCount = 1;
  libelle->CaptionLayout = ftlRight;
  libelle->SetCaption("Enregistrer");
  libelle->SetBounds(10, 50, 120, 26);
  auto* dessous = Bouton(150, 10, 0xF06E);
  dessous->SetAutosize(false);
  dessous->SetCaption("Courrier");
  dessous->SetBounds(150, 10, 70, 60);
  auto* journal = Bouton(240, 60);
  journal->InitialiserStyleJournal();
  auto* glyphe = new TVrSarpFontImage(Principale);
  glyphe->SetParent(Principale);
  glyphe->SetBounds(240, 10, 60, 40);
  glyphe->SetEncadre(true);
  // Done last, with the controls in place: the picture then includes one button in its hovered
  // look.
  Survoler(libelle);
  ComparerAvecReference(Photo(), std::string("boutons_plats_") + GetParam().Nom);
}

TEST_P(ImagesBoutonsTest, CheckBoxesAndRadioButtonsMatchTheirReference) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  Principale->SetColor(CouleurFondForme());
  Case<TVrCheckBox>("&Se souvenir de moi", 10)->SetCocheSansEvenement(true);
  auto* html = Case<TVrCheckBox>("J'accepte les <a href=\"https://exemple.fr\">conditions</a> <b>générales</b>", 32);
  // Turns the tags into markup. The disabled box further down skips this call, so its tags are
  // drawn as text.
  html->SetHTMLCaption(true);
  auto* gris = Case<TVrCheckBox>("Partiel", 54);
  // The third state is allowed before it is set.
  gris->AllowGrayed = true;
  gris->SetState(cbGrayed);
  Case<TVrCheckBox>("Inactive <b>&</b> cochée", 76)->SetEnabled(false);
  Case<TVrRadioButton>("Carte", 100)->SetCocheSansEvenement(true);
  Case<TVrRadioButton>("Virement", 122);
  // A space lost in the HTML caption moves some 200 pixels: under the usual tolerance.
  ComparerAvecReference(Photo(), std::string("cases_html_") + GetParam().Nom, 5);
}

// Two picture tests in two themes: four reference pictures.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesBoutonsTest,
                         ::testing::Values(CasFamille{"clair", false}, CasFamille{"sombre", true}),
                         testsolvard::NomDuCas());
