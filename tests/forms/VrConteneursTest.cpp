// The skinned containers and small controls driven as a user would on the headless screen: the
// page control (mouse, Ctrl+Tab), the scroll box (bars, wheel, resizes), the tool bar and its
// actions, the drawing zone, the group box and activation, the session scroll bar, the panel edit,
// grouped buttons, the control utilities, and the scroll bars of forms and frames; one reference
// picture per control family in each theme.

#include <string>
#include <vector>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "core/I_MessageSimple.h"
#include "forms/VrConteneurs.h"
#include "forms/VrDrawingZone.h"
#include "forms/VrGroupBox.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "forms/VrStdCtrls.h"
#include "platform/canvas/CanvasCairo.h"
#include "forms/VrUtilitairesControles.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {

// Used directly by tests that need no set-up of their own, and derived from where several tests
// share the same controls. Principale and the driver E come from the base fixture.
class ConteneursTest : public FormesCouleursTest {
 protected:
  // The owner is always the main form, whatever AParent is, so the parent only decides the nesting
  // and the coordinates. SetParent comes before SetBounds because the bounds are meant in the
  // parent's coordinates. T needs a constructor that takes the owner.
  template <class T>
  T* Placer(TWinControl* AParent, int AL, int AT, int AW, int AH) {
    auto* c = new T(Principale);
    c->SetParent(AParent);
    c->SetBounds(AL, AT, AW, AH);
    return c;
  }
  // AX and AY are relative to the control: its place in the form is added, then the colour is read
  // from the picture of the main window. A control on another form would be read at the wrong
  // place. Tests let the driver come to rest first, so that pending painting is in the picture.
  TColor Pixel(TControl& AC, int AX, int AY) {
    const TPoint p = AC.PositionDansForme();
    return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(p.X + AX, p.Y + AY);
  }
};

// ---- page control ----

class PageControlTest : public ConteneursTest {
 protected:
  // Builds three pages with one focusable field each. Champs follows the page order, so Champs[0]
  // is on page 0. No page is activated here; the tests count on the first one being active.
  void SetUp() override {
    ConteneursTest::SetUp();
    Pages = Placer<TVrPageControl>(Principale, 10, 10, 300, 200);
    for (const char* titre : {"Général", "Réseau", "Journal"}) {
      auto* p = new TVrTabSheet(Principale);
      p->SetCaption(titre);
      p->SetPageControl(Pages);
      auto* e = new TCustomControl(Principale);
      // Lets the field take the focus, which the keyboard tests need in order to send keys from
      // inside a page.
      e->TabStop = true;
      e->SetParent(p);
      e->SetBounds(5, 5, 40, 20);
      Champs.push_back(e);
    }
    E.Pilote.JusquAuRepos();
  }
  // Aims at the middle of the tab, in the control's coordinates, then converts to the screen's.
  // RectOnglet refuses an index outside the pages, so AI must be between 0 and 2 here.
  void CliquerOnglet(int AI) {
    const TRect r = Pages->RectOnglet(AI);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Pages, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  TVrPageControl* Pages = nullptr;
  std::vector<TCustomControl*> Champs;
};

TEST_F(PageControlTest, AClickOnATabShowsItsPageAndHidesTheOthers) {
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
  int changements = 0;
  // Attached after the set-up, so the count holds the click's change alone and not those made
  // while the pages were added.
  Pages->OnChange = [&](TControl*) { ++changements; };
  CliquerOnglet(2);
  EXPECT_EQ(Pages->ActivePageIndex(), 2);
  EXPECT_TRUE(Pages->Pages(2)->Visible());
  EXPECT_FALSE(Pages->Pages(0)->Visible());
  EXPECT_EQ(changements, 1);
  EXPECT_EQ(Pages->Pages(2)->BoundsRect(), Pages->DisplayRect());
}

TEST_F(PageControlTest, ATabRectangleOutsideThePagesStopsTheProgram) {
  // The threadsafe style runs the test program again for each death statement instead of going on
  // in a bare fork, which matters when other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The last valid index is checked first, so the two deaths below come from the neighbouring
  // values 3 and -1 and not from a control that has no tabs. Both ends of the range are expected
  // to report the same assertion text.
  EXPECT_FALSE(Pages->RectOnglet(2).IsEmpty());
  EXPECT_DEATH((void)Pages->RectOnglet(3), "assertion failed: AIndex >= 0");
  EXPECT_DEATH((void)Pages->RectOnglet(-1), "assertion failed: AIndex >= 0");
}

TEST_F(PageControlTest, CtrlTabCyclesThroughThePagesFromInsideAPage) {
  // The focus goes to a field on the page, not to the page control, so the shortcut has to be
  // picked up from a descendant.
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*Champs[0]));
  ASSERT_TRUE(Champs[0]->Focused());
  E.Pilote.Touche(VK_TAB, ssCtrl);
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  E.Pilote.Touche(VK_TAB, ssCtrl | ssShift);
  // From page 1, the first step back gives 0 and the second wraps to 2, the last page.
  E.Pilote.Touche(VK_TAB, ssCtrl | ssShift);
  EXPECT_EQ(Pages->ActivePageIndex(), 2) << "backwards wraps round";
  // Plain Tab still moves the focus.
  E.Pilote.Touche(VK_TAB);
  EXPECT_EQ(Pages->ActivePageIndex(), 2);
}

TEST_F(PageControlTest, OnChangingMayRefuseAndHiddenTabsAreSkipped) {
  // The handler answers through its reference argument: with false, the click leaves page 0
  // active.
  Pages->OnChanging = [](TPageControl*, bool& AAllow) { AAllow = false; };
  CliquerOnglet(1);
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
  Pages->OnChanging = nullptr;
  // With tab 1 hidden, the next page after 0 is 2. An index still counts the hidden page, which is
  // why 2 is expected and not 1.
  Pages->Pages(1)->SetTabVisible(false);
  Pages->SelectNextPage(true);
  EXPECT_EQ(Pages->ActivePageIndex(), 2);
}

TEST_F(PageControlTest, TabsKeepTheirHeightScaledWithTheDensity) {
  EXPECT_EQ(Pages->TabHeight(), 20);
  // 20 x 144 / 96 = 30, and the way back gives 30 x 96 / 144 = 20: no height may be lost in the
  // round trip.
  Pages->ScaleBy(144, 96);
  EXPECT_EQ(Pages->TabHeight(), 30);
  // Back to a screen at 96 from one at 144 (they were 13 high).
  Pages->ScaleBy(96, 144);
  EXPECT_EQ(Pages->TabHeight(), 20);
  // A window that opens on a screen at 192 scales them once.
  auto* f = Application().CreateForm<TForm>();
  auto* p = new TVrPageControl(f);
  p->SetParent(f);
  // The density changes after the control is made and before the window shows, so the scaling has
  // to happen on opening. Done once it gives 20 x 192 / 96 = 40; done twice it would give 80.
  E.Systeme.SetPPIEcran(192);
  f->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(p->TabHeight(), 40);
  // Each tab is its caption's width and 10 pixels at 96 on each side of it, at that density too.
  auto* page = new TVrTabSheet(f);
  page->SetCaption("Préfixes réservés");
  page->SetPageControl(p);
  // This one-pixel image is never looked at: it only provides a canvas on which to measure text.
  // The font is the page control's own, read after the window has been scaled, so the width is the
  // one at 192.
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = p->Font();
  // The 10 pixels on each side become 20 at 192, hence 40 for both.
  EXPECT_EQ(p->RectOnglet(0).Width(), c.TextWidth("Préfixes réservés") + 40);
  f->Hide();
  delete f;
}

// ---- scroll box ----

class ScrollBoxTest : public ConteneursTest {
 protected:
  // The content is 600 high in a box of 150, so there is something to scroll vertically from the
  // start.
  void SetUp() override {
    ConteneursTest::SetUp();
    Boite = Placer<TVrScrollBox>(Principale, 10, 10, 200, 150);
    Contenu = Placer<TCustomControl>(Boite, 0, 0, 190, 600);
    E.Pilote.JusquAuRepos();
  }
  // A positive ACrans scrolls down. The sign is turned because a wheel rolled towards the user
  // gives a negative delta.
  void Molette(int ACrans) { E.Pilote.Molette(TEcranVirtuel::Ecran(*Boite, 50, 50), -ACrans * KCranMolette); }
  TVrScrollBox* Boite = nullptr;
  TCustomControl* Contenu = nullptr;
};

TEST_F(ScrollBoxTest, ShowsABarOnlyWhenTheContentIsLarger) {
  EXPECT_TRUE(Boite->VertScrollBar().IsScrollBarVisible());
  Contenu->SetBounds(0, 0, 200 - 16 - 10, 600);  // 10 pixels narrower than what the box shows
  EXPECT_FALSE(Boite->HorzScrollBar().IsScrollBarVisible());
  // 400 is more than the box's whole width, so the horizontal bar is needed whatever room the
  // vertical one takes.
  Contenu->SetWidth(400);
  EXPECT_TRUE(Boite->HorzScrollBar().IsScrollBarVisible());
  ASSERT_NE(Boite->VertScrollBar().Barre(), nullptr);
  EXPECT_NE(dynamic_cast<TVrScrollBar*>(Boite->VertScrollBar().Barre()), nullptr) << "the theme's bars";
}

TEST_F(ScrollBoxTest, TheWheelMovesTheView120PixelsANotch) {
  Molette(1);
  // Scrolling moves the child itself: its Top is the view's position with the sign changed.
  EXPECT_EQ(Contenu->Top(), -120);
  Molette(-1);
  EXPECT_EQ(Contenu->Top(), 0);
  Boite->MoletteDefilement = false;  // the class library's three lines of 8 pixels
  Molette(1);
  EXPECT_EQ(Contenu->Top(), -24);
}

TEST_F(ScrollBoxTest, TheOwnerMayCorrectTheScrollPosition) {
  std::vector<int> vus;
  // The handler receives the position by reference before it is applied. The integer division
  // rounds down to a multiple of 50: 130 / 50 * 50 gives 100. The values received are kept to
  // prove that the handler ran.
  Boite->OnVScroll = [&](TControl*, TScrollCode, int& APosition) {
    vus.push_back(APosition);
    APosition = APosition / 50 * 50;
  };
  TScrollBar* barre = Boite->VertScrollBar().Barre();
  // Taken before the drag, since the thumb moves with it; the three mouse points below are all
  // computed from where it stood at the start.
  const TGeometrieBarre g = barre->Geometrie();
  // A drag of the thumb goes through the handler, which snaps it to 50 pixels.
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(*barre, 8, g.Pouce.Top + 2));
  // The move says that the left button is held, as a real drag would. The pointer travels 30
  // pixels, from 2 to 32 below the thumb's old top.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*barre, 8, g.Pouce.Top + 32), ssLeft);
  E.Pilote.Relacher(TEcranVirtuel::Ecran(*barre, 8, g.Pouce.Top + 32));
  ASSERT_FALSE(vus.empty());
  EXPECT_EQ(Boite->VertScrollBar().Position() % 50, 0);
  // Zero is also a multiple of 50, so the line above would pass if nothing had moved; this one
  // rules that out.
  EXPECT_GT(Boite->VertScrollBar().Position(), 0);
  EXPECT_EQ(Contenu->Top(), -Boite->VertScrollBar().Position());
}

TEST_F(ScrollBoxTest, ABurstOfResizesGivesOnePostResize) {
  int fois = 0;
  Boite->OnPostResize = [&](TControl*) { ++fois; };
  // The first round asks for the width the box already has; the nine others change it. The handler
  // stays silent during the loop because its work is put off until the driver lets time pass.
  for (int i = 0; i < 10; ++i) Boite->SetWidth(200 + i);
  EXPECT_EQ(fois, 0);
  E.Pilote.Avancer(5);
  EXPECT_EQ(fois, 1);
}

// ---- tool bar ----

class ToolBarTest : public ConteneursTest {
 protected:
  // Three buttons in a row, of which only the first is tied to an action. Orpheline is tied to
  // none, for the test of an action that has no button.
  void SetUp() override {
    ConteneursTest::SetUp();
    Barre = Placer<TVrToolBar>(Principale, 0, 0, 380, 30);
    Barre->SetAlign(TAlign::alTop);
    for (const char* c : {"Connexion", "Certificat", "Quitter"}) {
      auto* b = new TToolButton(Principale);
      b->SetCaption(c);
      b->SetParent(Barre);
    }
    Connexion = new TAction(Principale);
    Connexion->SetCaption("Connexion");
    Connexion->OnExecute = [this](TCustomAction*) { ++Executions; };
    Orpheline = new TAction(Principale);
    // Done after the captions are set; the tests then change the action and look at the effect on
    // button 0.
    Barre->Buttons(0)->SetAction(Connexion);
    E.Pilote.JusquAuRepos();
  }
  TVrToolBar* Barre = nullptr;
  TAction* Connexion = nullptr;
  TAction* Orpheline = nullptr;
  int Executions = 0;
};

TEST_F(ToolBarTest, ButtonsAreLaidOutInARowAndAClickRunsTheAction) {
  // The bar was given a height of 30, but it takes that of its buttons.
  EXPECT_EQ(Barre->Height(), Barre->ButtonHeight);
  EXPECT_EQ(Barre->Buttons(1)->Left(), Barre->Buttons(0)->Left() + Barre->Buttons(0)->Width());
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*Barre->Buttons(0)));
  EXPECT_EQ(Executions, 1);
  // The action is disabled, not the button: the button has to follow it, and the count stays at 1
  // after the second click.
  Connexion->SetEnabled(false);
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*Barre->Buttons(0)));
  EXPECT_EQ(Executions, 1) << "a disabled action's button does nothing";
}

TEST_F(ToolBarTest, CaptionAndVisibilityFollowTheAction) {
  // Kept before the caption changes, because a longer button 0 pushes its neighbour to the right.
  const int gauche = Barre->Buttons(1)->Left();
  Barre->SetBoutonActionLibelle(Connexion, "Se connecter au service");
  EXPECT_EQ(Barre->Buttons(0)->Caption(), "Se connecter au service");
  EXPECT_EQ(Connexion->Caption(), "Se connecter au service");
  EXPECT_GT(Barre->Buttons(1)->Left(), gauche) << "laid out again";
  Barre->SetBoutonActionVisible(Connexion, false);
  EXPECT_FALSE(Barre->Buttons(0)->Visible());
  // The hidden button gives up its room, so the next one starts at the left edge.
  EXPECT_EQ(Barre->Buttons(1)->Left(), 0);
  Barre->SetBoutonActionVisible(Orpheline, false);
  EXPECT_FALSE(Orpheline->Visible()) << "an action without a button still changes";
  // The button must drop its pointer when the action dies first, or its next click would go
  // through a destroyed object.
  delete Connexion;  // the button forgets it
  EXPECT_EQ(Barre->Buttons(0)->Action(), nullptr);
}

TEST_F(ToolBarTest, PressedAndDisabledButtonsTakeTheColourSet) {
  TToolButton* b = Barre->Buttons(1);
  Barre->Buttons(2)->SetEnabled(false);
  // Pressed and held: the pixel is read before the release. Two pixels from the corner keeps the
  // reading away from the caption.
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(*b, 2, 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Pixel(*b, 2, 2), Barre->JeuCouleurs.CouleurFoncee);
  E.Pilote.Relacher(TEcranVirtuel::Ecran(*b, 2, 2));
  E.Pilote.Deplacer({0, 0});
  E.Pilote.JusquAuRepos();
  // A disabled button shows the bar's own background, not a colour of its own.
  EXPECT_EQ(Pixel(*Barre->Buttons(2), 2, 2), Barre->FondEffectif());
}

// ---- drawing zone ----

class DrawingZoneTest : public ConteneursTest {
 protected:
  void SetUp() override {
    ConteneursTest::SetUp();
    Zone = Placer<TVrDrawingZone>(Principale, 20, 20, 65, 17);
    // The three channels differ, so red and blue swapped on the way to the screen would make the
    // comparisons fail.
    Zone->SetColor(0x00336699);
    E.Pilote.JusquAuRepos();
  }
  TVrDrawingZone* Zone = nullptr;
};

TEST_F(DrawingZoneTest, WithoutAPainterItShowsItsColourAllOver) {
  EXPECT_EQ(Zone->DrawWidth(), 65);
  EXPECT_EQ(Zone->DrawHeight(), 17);
  EXPECT_EQ(Pixel(*Zone, 0, 0), 0x00336699u);
  // The last pixel of a 65 by 17 zone, so a fill one pixel short would be seen.
  EXPECT_EQ(Pixel(*Zone, 64, 16), 0x00336699u);
}

TEST_F(DrawingZoneTest, TheBufferFollowsTheSizeAndIsFilledBeforeThePainter) {
  std::vector<TColor> coins;
  // Reads the buffer's last pixel from inside the painter. At that moment it already has to be at
  // the new size and filled with the zone's colour, since the painter draws over it.
  Zone->OnCustomDraw = [&](TVrDrawingZone* Z, TCanvas&, TDrawContexts) {
    const TImage& t = Z->Tampon();
    coins.push_back(t.Couleur(t.Width() - 1, t.Height() - 1));
  };
  Zone->SetBounds(20, 20, 120, 60);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Zone->DrawWidth(), 120);
  EXPECT_EQ(Zone->DrawHeight(), 60);
  ASSERT_FALSE(coins.empty());
  EXPECT_EQ(coins.back(), 0x00336699u);
  // No rest is asked of the driver here: the drawing size follows the new bounds at once.
  Zone->SetBounds(20, 20, 30, 10);
  EXPECT_EQ(Zone->DrawWidth(), 30);
  EXPECT_EQ(Zone->DrawHeight(), 10);
  // Both values are out of range and are clamped, not refused: 100,000 comes down to 65535 and -5
  // up to 0.
  Zone->SetDrawSize(100'000, -5);
  EXPECT_EQ(Zone->DrawWidth(), 65535);
  EXPECT_EQ(Zone->DrawHeight(), 0);
}

TEST_F(DrawingZoneTest, TheDragPictureIsDrawnOnceForTheDrag) {
  std::vector<bool> glisser;
  // The context is a set of bits, tested here with the mask for dcDrag. Each call is recorded, and
  // its colour tells afterwards which picture it painted.
  Zone->OnCustomDraw = [&](TVrDrawingZone*, TCanvas& C, TDrawContexts D) {
    glisser.push_back(D & ContexteDe(dcDrag));
    C.Brush.Color = (D & ContexteDe(dcDrag)) ? clRed : clBlue;
    C.FillRect(Rect(0, 0, 5, 5));
  };
  const TImage image = Zone->ImageGlisser();
  // The painter runs twice: with the drag bit for the returned picture, then without it so that
  // the zone's buffer holds its ordinary drawing again. Hence red in the picture and blue in the
  // buffer.
  EXPECT_EQ(glisser, (std::vector<bool>{true, false}));
  EXPECT_EQ(image.Couleur(1, 1), static_cast<TColor>(clRed));
  EXPECT_EQ(Zone->Tampon().Couleur(1, 1), static_cast<TColor>(clBlue));
}

TEST_F(DrawingZoneTest, HintsComeFromTheOwner) {
  std::string texte;
  THintInfo info;
  // The message carries the address of info, which itself points to texte; the answer is written
  // there during Perform, so both must live until it returns.
  info.HintStr = &texte;
  info.CursorPos = {3, 4};
  Zone->OnGetHint = [](TControl*, int X, int Y, std::string& H) { H = X == 3 && Y == 4 ? "Détail" : ""; };
  Zone->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
  EXPECT_EQ(texte, "Détail");
  EXPECT_EQ(info.ReshowTimeout, 300);
  EXPECT_EQ(info.HideTimeout, 5000);
  // Its cursor position is left alone, so it is not the (3, 4) that has a hint. The text of the
  // first request is replaced by an empty one.
  THintInfo vide;
  vide.HintStr = &texte;
  Zone->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&vide));
  EXPECT_EQ(texte, "");
  EXPECT_EQ(vide.ReshowTimeout, 0) << "an empty hint leaves the time-outs";
}

// ---- group box and activation ----

TEST_F(ConteneursTest, DisablingAGroupBoxReachesItsDescendantsButNotInsideAnotherBox) {
  auto* groupe = Placer<TVrGroupBox>(Principale, 10, 10, 300, 200);
  groupe->SetCaption("Connexion");
  // The tree has two branches: groupe, panneau, petit on one side and groupe, interne, protege on
  // the other. The first checks that the state goes down more than one level, the second where it
  // stops.
  auto* panneau = Placer<TCustomControl>(groupe, 5, 20, 150, 100);
  auto* petit = Placer<TCustomControl>(panneau, 5, 5, 20, 20);
  auto* interne = Placer<TVrGroupBox>(groupe, 160, 20, 120, 100);
  // With this off, interne is still disabled along with its parent's other children, but what it
  // holds keeps its own state.
  interne->GestionActivation = false;
  auto* protege = Placer<TCustomControl>(interne, 5, 20, 20, 20);
  int activations = 0;
  groupe->SetSurActivation([&](TControl*) { ++activations; });
  groupe->SetEnabled(false);
  EXPECT_FALSE(panneau->Enabled());
  EXPECT_FALSE(petit->Enabled());
  EXPECT_FALSE(interne->Enabled());
  EXPECT_TRUE(protege->Enabled()) << "the inner box passes its state on itself";
  groupe->SetEnabled(true);
  EXPECT_TRUE(petit->Enabled());
  // One disabling and one enabling together give a single call.
  EXPECT_EQ(activations, 1);
}

TEST_F(ConteneursTest, AGroupBoxWithoutCaptionTakesBackTheCaptionLine) {
  auto* groupe = Placer<TVrGroupBox>(Principale, 10, 10, 200, 100);
  // Read while there is no caption yet, to compare with the area left once there is one.
  const TRect sans = groupe->ClientRectTypique();
  groupe->SetCaption("Titre");
  const TRect avec = groupe->ClientRectTypique();
  EXPECT_EQ(sans.Top, 5);  // the padding
  EXPECT_GT(avec.Top, sans.Top);
  // The height given is that of the inner area, not of the box, which ends up taller by its
  // caption line and padding.
  groupe->AjusterHauteur(80);
  EXPECT_EQ(groupe->ClientRectTypique().Height(), 80);
  auto* enfant = Placer<TCustomControl>(groupe, 0, 0, 10, 10);
  enfant->SetAlign(TAlign::alClient);
  // A child aligned to the client area fills exactly the rectangle that the box announces, caption
  // line excluded.
  EXPECT_EQ(enfant->BoundsRect(), groupe->ClientRectTypique());
}

TEST_F(PageControlTest, AGroupBoxOnAPageDrawsItsCaptionOnThePagesColourInBothThemes) {
  for (const bool sombre : {false, true}) {
    Skin()->SetThemeSombre(sombre);
    auto* groupe = Placer<TVrGroupBox>(Pages->Pages(0), 10, 40, 200, 100);
    // The two leading blanks leave a piece of the caption's background without any glyph on it,
    // where the pixel below is read.
    groupe->SetCaption("  Propriétés  ");
    Principale->Invalidate();
    E.Pilote.JusquAuRepos();
    // Inside the caption's leading blanks, over the top line.
    EXPECT_EQ(Pixel(*groupe, 7, 1), ThemeCourant().Couleur("onglet.actif.fond")) << sombre;
    // The next round puts a new box in the same place, so this one has to go first.
    delete groupe;
  }
}

// ---- session scroll bar ----

struct CasSession {
  // Names the case in the test's name, through NomDuCas.
  const char* Nom;
  std::vector<TScrollCode> Codes;
  // Added to the 100 ms that already follow the last step.
  int AttenteMs;
  int Debuts, Fins;
};

class SessionTest : public ConteneursTest, public ::testing::WithParamInterface<CasSession> {};

TEST_P(SessionTest, StepsFormOneSession) {
  auto* b = Placer<TVrScrollBar>(Principale, 10, 10, 200, 16);
  b->SetParams(50, 0, 100);
  int debuts = 0, fins = 0;
  b->OnBeginScroll = [&](TControl*) { ++debuts; };
  b->OnEndScroll = [&](TControl*) { ++fins; };
  // 100 ms pass after each step, the last one included, and that gap does not split a session in
  // two. The silence at the end is thus 250 + 100 = 350 ms for ThreeLinesThenSilence, which
  // closes, and 100 + 100 = 200 ms for ThreeLinesNotYet, which does not.
  for (TScrollCode c : GetParam().Codes) {
    b->Defiler(c);
    E.Pilote.Avancer(100);
  }
  E.Pilote.Avancer(GetParam().AttenteMs);
  EXPECT_EQ(debuts, GetParam().Debuts);
  EXPECT_EQ(fins, GetParam().Fins);
}

// A session ends on scEndScroll, on scPosition after a drag, or on silence after several steps. A
// single line step is not closed by silence: OneLineStaysOpen is still open after 1100 ms.
INSTANTIATE_TEST_SUITE_P(
    Cas, SessionTest,
    ::testing::Values(CasSession{"LineThenEnd", {TScrollCode::scLineDown, TScrollCode::scEndScroll}, 0, 1, 1},
                      CasSession{"ThreeLinesThenSilence", {TScrollCode::scLineDown, TScrollCode::scLineDown, TScrollCode::scPageUp}, 250, 1, 1},
                      CasSession{"ThreeLinesNotYet", {TScrollCode::scLineDown, TScrollCode::scLineDown, TScrollCode::scLineDown}, 100, 1, 0},
                      CasSession{"OneLineStaysOpen", {TScrollCode::scLineDown}, 1000, 1, 0},
                      CasSession{"DragThenPosition", {TScrollCode::scTrack, TScrollCode::scTrack, TScrollCode::scPosition}, 0, 1, 1}),
    testsolvard::NomDuCas());

TEST_F(ConteneursTest, AScrollBarChangeMayBeRefusedOrSilent) {
  auto* b = Placer<TVrScrollBar>(Principale, 10, 10, 200, 16);
  int changements = 0, defilements = 0;
  b->OnChange = [&](TControl*) { ++changements; };
  b->OnScroll = [&](TControl*, TScrollCode, int&) { ++defilements; };
  b->OnBeforeChange = [](TControl*, bool& AAllow) { AAllow = false; };
  b->Defiler(TScrollCode::scLineDown);
  // The refusal holds back the OnChange event and not the move: the position is 1 and the count
  // stays at 0.
  EXPECT_EQ(b->Position(), 1);
  EXPECT_EQ(changements, 0);
  b->OnBeforeChange = nullptr;
  b->SetPositionSansEvenement(40);
  EXPECT_EQ(b->Position(), 40);
  EXPECT_EQ(changements, 0);
  // The one scroll comes from Defiler above; a position set silently raises neither event.
  EXPECT_EQ(defilements, 1);
  b->DefinirPlage(0, 20, 5, 30);  // the page does not fit the range
  // A page of 30 is larger than the range from 0 to 20 and becomes 0, so the whole range stays
  // reachable. The position 5 is taken and, unlike the silent setter, this call does report the
  // change.
  EXPECT_EQ(b->PageSize(), 0);
  EXPECT_EQ(b->Position(), 5);
  EXPECT_EQ(changements, 1);
}

// ---- panel edit and buttons ----

TEST_F(ConteneursTest, APanelEditKeepsTheStandardHeightAndTellsItsTextArea) {
  auto* p = Placer<TVrPanelEdit>(Principale, 10, 10, 150, 60);
  // The 60 asked for is ignored.
  EXPECT_EQ(p->Height(), 20);
  const TRect t = p->RectTexte();
  EXPECT_EQ(t.Left, 3);
  // 150 less the same 3 pixels as on the left.
  EXPECT_EQ(t.Right, 147);
  EXPECT_NEAR((t.Top + t.Bottom) / 2, 10, 1);
}

TEST_F(ConteneursTest, GroupedButtonsStaySixPixelsApartAndNeverTooSmall) {
  auto* gauche = Placer<TVrButton>(Principale, 100, 200, 75, 25);
  auto* droite = Placer<TVrButton>(Principale, 200, 200, 75, 25);
  for (TVrButton* b : {gauche, droite}) {
    b->SetCaption("OK");
    b->SetAutoSize(true);
    // The same index puts both buttons in one group, which from then on places them relative to
    // each other.
    b->SetGroupeAlignementIndex(1);
  }
  // "OK" needs less than this: 69 by 22 is the floor below which automatic sizing does not go.
  EXPECT_EQ(droite->Width(), 69);
  EXPECT_EQ(droite->Height(), 22);
  // The fixed point of the next change: the longer caption must move the left edge, and the other
  // button with it to keep the gap.
  const int bordDroit = droite->Left() + droite->Width();
  droite->SetCaption("Enregistrer le profil");
  EXPECT_GT(droite->Width(), 69);
  EXPECT_EQ(droite->Left() + droite->Width(), bordDroit) << "a right-aligned button grows to the left";
  EXPECT_EQ(gauche->Left() + gauche->Width() + 6, droite->Left());
}

// The caption is measured again in a bolder face of the same height, and a colour alone sizes
// nothing.
TEST_F(ConteneursTest, AButtonSizesItselfToABolderFontButNotToANewColour) {
  auto* b = new TVrButton(Principale);
  b->SetParent(Principale);
  b->SetCaption("Enregistrer le profil");
  // The width comes from the caption alone, as no bounds were given.
  const int maigre = b->Width();
  TFont f = b->Font();
  f.Style = fsBold;
  b->SetFont(f);
  EXPECT_GT(b->Width(), maigre);
  const int gras = b->Width();
  // 40 pixels more than the bold caption needs, so that any new measuring would show as a change
  // of width.
  b->SetBounds(b->Left(), b->Top(), gras + 40, 24);
  f.Color = clRed;
  b->SetFont(f);
  EXPECT_EQ(b->Width(), gras + 40);
  EXPECT_EQ(b->Height(), 24);
}

// A window that places a button narrower than its caption does not cut the caption: the button
// widens to it, keeping its left edge, or its right edge when anchored to the right.
TEST_F(ConteneursTest, AButtonPlacedNarrowerThanItsCaptionWidensToIt) {
  auto* b = new TVrButton(Principale);
  b->SetParent(Principale);
  b->SetCaption("Lancer l'assistant d'importation");
  b->SetBounds(20, 20, 90, 24);
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = b->Font();
  const int texte = c.TextExtent(b->Caption()).cx;
  // The caption plus 6 pixels on each side is the least width.
  EXPECT_GE(b->Width(), texte + 2 * 6);
  EXPECT_EQ(b->Left(), 20);
  EXPECT_EQ(b->Height(), 24) << "a taller height than the caption needs stays";
  auto* d = new TVrButton(Principale);
  d->SetParent(Principale);
  d->SetCaption("Lancer l'assistant d'importation");
  d->SetAnchors(akTop | akRight);
  d->SetBounds(300, 60, 90, 24);
  // 300 + 90 = 390 is the right edge asked for; anchored to the right, the button widens from
  // there to the left.
  EXPECT_EQ(d->Left() + d->Width(), 390);
  EXPECT_GE(d->Width(), texte + 2 * 6);
  // A small button whose caption fits keeps the size it is given.
  auto* points = new TVrButton(Principale);
  points->SetParent(Principale);
  points->SetCaption("...");
  points->SetBounds(10, 100, 32, 28);
  EXPECT_EQ(points->BoundsRect(), Rect(10, 100, 42, 128));
}

// ---- utilities ----

TEST_F(ConteneursTest, TheForegroundFormIsTheTopModalOneUnlessExcluded) {
  EXPECT_EQ(FichePremierPlan(nullptr), Principale);
  TForm* vue = nullptr;
  TForm* exclue = nullptr;
  auto* dialogue = Application().CreateForm<TVrSkinForm>(1);
  dialogue->SetBounds(150, 150, 200, 100);
  // Queued before ShowModal because that call does not return until the dialog closes: the
  // function runs inside the modal loop. It must set the modal result at its end, or the test
  // would wait for ever.
  Ensuite([&] {
    vue = FichePremierPlan(nullptr);
    // With the dialog left out, the next candidate is the main form.
    exclue = FichePremierPlan(dialogue);
    dialogue->SetModalResult(mrOk);
  });
  dialogue->ShowModal();
  EXPECT_EQ(vue, dialogue);
  EXPECT_EQ(exclue, Principale);
}

// A dialog made first but shown last stands above the one made after it: the desktop's stacking
// order tells, not the order the forms were made in. A message box asked for meanwhile belongs to
// the top one.
TEST_F(ConteneursTest, TheForegroundFormIsTheTopOneInTheStackingOrder) {
  auto* premier = Application().CreateForm<TVrSkinForm>(1);
  premier->SetBounds(120, 120, 220, 120);
  auto* second = Application().CreateForm<TVrSkinForm>(1);
  second->SetBounds(150, 150, 220, 120);
  TForm* vue = nullptr;
  TForm* sansPremier = nullptr;
  TForm* proprietaireBoite = nullptr;
  TForm* ancreBoite = nullptr;
  // Each level is queued just before a call that blocks, and runs inside it: second is shown, then
  // premier over it, then the message box over both. The innermost function closes the box, then
  // sets the results that let the two dialogs return.
  Ensuite([&] {
    Ensuite([&] {
      vue = FichePremierPlan(nullptr);
      sansPremier = FichePremierPlan(premier);
      Ensuite([&] {
        // While the box is up it is the active form; leaving premier out makes sure that it is the
        // box that is examined.
        if (auto* f = dynamic_cast<TVrSkinForm*>(Application().ActiveForm()); f && f != premier) {
          proprietaireBoite = dynamic_cast<TForm*>(f->Owner());
          ancreBoite = f->Ancre();
          // Closes the box, so that AfficherInformationSimple returns.
          E.Pilote.Touche(VK_ESCAPE);
        }
        premier->SetModalResult(mrOk);
        second->SetModalResult(mrOk);
      });
      (void)AfficherInformationSimple("Au premier plan", "Premier plan");
    });
    premier->ShowModal();
  });
  second->ShowModal();
  EXPECT_EQ(vue, premier);
  // With the top dialog left out, the other modal one comes next, not the main form.
  EXPECT_EQ(sansPremier, second);
  EXPECT_EQ(proprietaireBoite, premier);
  EXPECT_EQ(ancreBoite, premier) << "the box stands on the form in front";
}

// A window manager may hand the activation back to the main window while a modal dialog is up
// (when a wait over the dialog ends): a message box made then still stands over the dialog, not
// under it beside the main window.
TEST_F(ConteneursTest, TheFormThatOwnsANewBoxIsTheModalOneWhicheverWindowIsActive) {
  TForm* proprietaire = nullptr;
  auto* dialogue = Application().CreateForm<TVrSkinForm>(1);
  dialogue->SetBounds(150, 150, 200, 100);
  Ensuite([&] {
    // Plays the window manager's part: the main window becomes active while the dialog is still
    // modal.
    Principale->Activer();
    proprietaire = FichePremierPlan();
    dialogue->SetModalResult(mrOk);
  });
  dialogue->ShowModal();
  EXPECT_EQ(proprietaire, dialogue);
  // With no modal window up, the active one.
  EXPECT_EQ(FichePremierPlan(), Principale);
}

TEST_F(ConteneursTest, SizesAndStackingFollowTheAlignments) {
  auto* boite = Placer<TCustomControl>(Principale, 0, 0, 300, 300);
  auto* haut = Placer<TCustomControl>(boite, 0, 0, 100, 20);
  haut->SetAlign(TAlign::alTop);
  auto* client = Placer<TCustomControl>(boite, 0, 0, 100, 30);
  client->SetAlign(TAlign::alClient);
  client->SetHeight(30);
  // Aligning to the client area may have changed the height given, so the expected sum uses the
  // one the control really has.
  EXPECT_EQ(TailleSelonEnfantsAlignes(boite, false).cy, 20 + client->Height());
  auto* gauche = Placer<TCustomControl>(boite, 0, 0, 10, 10);
  gauche->SetAlign(TAlign::alLeft);
  // haut is aligned to the top and gauche to the left. A list must share one alignment to be
  // stacked; otherwise 0 is returned.
  EXPECT_EQ(AjusterTailleAuContenu({haut, gauche}), 0) << "two alignments: nothing happens";
  auto* a = Placer<TCustomControl>(Principale, 0, 0, 50, 15);
  auto* b = Placer<TCustomControl>(Principale, 0, 0, 50, 25);
  auto* zone = Placer<TVrGroupBox>(Principale, 0, 0, 200, 200);
  a->SetParent(zone);
  b->SetParent(zone);
  a->SetAlign(TAlign::alTop);
  b->SetAlign(TAlign::alTop);
  // The order of the list decides the stacking, not the order of creation, and a null entry is
  // skipped. The result is the bottom of the last control: the area's top plus 25 + 15.
  const int fin = AjusterTailleAuContenu({b, nullptr, a});
  EXPECT_LT(b->Top(), a->Top());
  EXPECT_EQ(fin, zone->ClientRectTypique().Top + 40);
  // With their margins: each takes its top and bottom margins in the stacking.
  a->SetMargins({0, 3, 0, 4});
  a->SetAlignWithMargins(true);
  b->SetMargins({0, 5, 0, 0});
  b->SetAlignWithMargins(true);
  const int avecMarges = AjusterTailleAuContenu({b, a});
  // b takes 5 + 25 and a takes 3 + 15 + 4, so the result is 52 below the area's top; the bottom
  // margin of the last control counts too.
  EXPECT_EQ(avecMarges, zone->ClientRectTypique().Top + 5 + 25 + 3 + 15 + 4);
  EXPECT_EQ(a->Top(), b->Top() + 25 + 3);
}

TEST_F(ConteneursTest, AControlIsScrolledIntoViewThroughItsScrollingParents) {
  auto* boite = Placer<TVrScrollBox>(Principale, 10, 10, 150, 100);
  auto* panneau = Placer<TCustomControl>(boite, 0, 0, 120, 500);
  auto* champ = Placer<TCustomControl>(panneau, 10, 400, 50, 20);
  // The field's direct parent does not scroll, so the search has to go on up to the box.
  RendreVisibleDansParents(champ);
  // The field ends at 400 + 20 = 420. The view moves just enough to bring that edge to the bottom
  // of what the box shows, not to put the field at its top.
  EXPECT_EQ(boite->VertScrollBar().Position(), 420 - boite->Defilement().ZoneVisible().Height());
  EXPECT_EQ(champ->PositionDansForme().Y + 20, boite->PositionDansForme().Y + boite->Defilement().ZoneVisible().Height());
}

TEST_F(ConteneursTest, ADebuggerWindowComesBackWhereItWasLeft) {
  auto* f = Application().CreateForm<TVrSkinForm>(1);
  f->SetBounds(5, 5, 200, 100);
  TRect vide{};
  // An empty rectangle means that no place was kept, and the form stays where it is.
  AppliquerRectangleFenetreDebug(vide, f);
  EXPECT_EQ(f->BoundsRect(), Rect(5, 5, 205, 105));
  TRect laisse = Rect(100, 50, 500, 350);
  AppliquerRectangleFenetreDebug(laisse, f);
  f->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(f->BoundsRect(), laisse) << "the place asked is taken when the window shows";
}

TEST_F(ConteneursTest, TheCaptionBandPaintsNothingWithoutCaption) {
  TImage image(100, 40, clWhite);
  TCanvasImage c(image);
  // Not empty at the start, so that the check below proves the call has cleared it.
  TRect texte = Rect(1, 1, 2, 2);
  DessinerFondControle(c, clRed, Rect(0, 0, 100, 40), "", taCenter, taVerticalCenter, pcfDefault, texte);
  // The drawing has to be finished before pixels are read straight from the image.
  c.Terminer();
  EXPECT_TRUE(texte.IsEmpty());
  EXPECT_EQ(image.Couleur(50, 20), static_cast<TColor>(clWhite));
  DessinerFondControle(c, clRed, Rect(0, 0, 100, 40), "Titre", taRightJustify, taAlignTop, pcfMainInformation, texte);
  c.Terminer();
  // Bottom left, far from a caption aligned to the top right: the colour there is the band's fill.
  EXPECT_EQ(image.Couleur(2, 38), static_cast<TColor>(clRed));
  EXPECT_EQ(texte.Top, 0);
  // 100 less a gap of 2 pixels at the right edge.
  EXPECT_EQ(texte.Right, 98);
}

// The spy's "ShowCaption := True" on a panel draws its caption over its background and tells where;
// "ShowCaption := False" takes it away.
TEST_F(ConteneursTest, ThePanelsCaptionShowsWhenTheSpyAsksAndTellsWhereItIs) {
  auto* p = Placer<TVrSkinPanel>(Principale, 10, 10, 200, 40);
  p->SetCaption("Coordonnées");
  E.Pilote.JusquAuRepos();
  // Counts the panel's pixels that are not its background colour, on a fresh picture each time.
  // Zero means that nothing at all is drawn on the panel, neither text nor border.
  auto encre = [&] {
    const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
    const TPoint o = p->PositionDansForme();
    int n = 0;
    for (int y = 0; y < p->Height(); ++y)
      for (int x = 0; x < p->Width(); ++x) n += image.Couleur(o.X + x, o.Y + y) != ThemeCourant().Couleur("panneau.fond");
    return n;
  };
  EXPECT_EQ(encre(), 0) << "not shown by default";
  // The interface is looked for on the real object from its control base, as a tool that knows
  // only controls would have to do.
  auto* commandes = dynamic_cast<ICommandesDebug*>(static_cast<TControl*>(p));
  ASSERT_NE(commandes, nullptr);
  // Finds the command by its exact caption, then waits for the repaint. A caption that matches
  // nothing runs nothing, which the checks after each call would show.
  auto lancer = [&](const std::string& ACaption) {
    for (const TDbgCommand& c : commandes->CommandesDebug())
      if (c.Caption == ACaption) c.Executer();
    E.Pilote.JusquAuRepos();
  };
  lancer("ShowCaption := True");
  EXPECT_GT(encre(), 20);
  const TRect r = p->RectCaptionPanneau();
  EXPECT_FALSE(r.IsEmpty());
  EXPECT_NEAR((r.Left + r.Right) / 2, 100, 2) << "centred";
  // The argument is a mask, with one bit for each section wanted. The text of that section must
  // give the same left edge as the rectangle read above.
  EXPECT_NE(p->InfosDebug(1 << dgInfos).Info(dgInfos).find("LabelRect: (" + std::to_string(r.Left) + ", "),
            std::string::npos);
  EXPECT_EQ(p->CaptionFormat(), pcfDefault);
  TFont f = p->Font();
  f.SetSize(14);
  p->SetFont(f);
  EXPECT_EQ(p->CaptionFormat(), pcfCustomized) << "the panel's own font draws it";
  lancer("ShowCaption := False");
  EXPECT_EQ(encre(), 0);
  EXPECT_TRUE(p->RectCaptionPanneau().IsEmpty());
}

// Each size change is announced before it happens; the work after a burst of them runs once.
TEST_F(ConteneursTest, APanelAnnouncesEachResizeAndRunsItsPostResizeOnceAfterABurst) {
  auto* p = Placer<TVrSkinPanel>(Principale, 10, 10, 200, 40);
  E.Pilote.JusquAuRepos();
  int avant = 0, apres = 0;
  p->OnPreResize = [&](TControl*) { ++avant; };
  p->OnPostResize = [&](TControl*) { ++apres; };
  // Starts at 201 because the panel is already 200 wide: all ten are real changes, so ten
  // announcements are due and the last width is 210.
  for (int i = 0; i < 10; ++i) p->SetWidth(201 + i);
  EXPECT_EQ(avant, 10);
  EXPECT_EQ(apres, 0);
  E.Pilote.Avancer(5);
  EXPECT_EQ(apres, 1);
  EXPECT_EQ(p->Width(), 210);
}

// Needs no screen, hence no fixture. The comparator is shared by the whole program and stays
// reversed after this test, so later tests in the same process would see it.
TEST(ComparateurChainesTest, MayBeReplacedOnlyOnce) {
  EXPECT_LT(ComparateurChaines()("a", "b"), 0);
  // The ordinal order turned round, so that the sign alone tells which comparator answers.
  DefinirComparateurChaines([](const std::string& A, const std::string& B) { return -ComparerChainesOrdinal(A, B); });
  EXPECT_GT(ComparateurChaines()("a", "b"), 0);
  // Even a null replacement is refused once one has been installed.
  EXPECT_THROW(DefinirComparateurChaines(nullptr), ENotSupportedException);
  EXPECT_GT(ComparateurChaines()("a", "b"), 0) << "the first replacement stays";
}

// ---- scroll bars of forms and frames ----

TEST_F(ConteneursTest, AFormWiderThanTheScreenScrollsOverItsContent) {
  auto* f = Application().CreateForm<TVrSkinForm>(1);
  // Wider than the 1280 pixels of the test screen, with a control at 1500 that can only be reached
  // by scrolling.
  f->SetBounds(0, 100, 1600, 300);
  auto* bord = Placer<TCustomControl>(f, 1500, 10, 50, 50);
  int vus = 0;
  f->OnDefilementHorizontal = [&](TControl*, uint8_t, int&) { ++vus; };
  EXPECT_EQ(f->AjusterPositionEtTaille(), 5);
  EXPECT_TRUE(f->HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(f->HorzScrollBar().Range(), 1600);
  // The bar's 16 pixels are added to the height of 300, so it covers none of the content.
  EXPECT_EQ(f->Height(), 316);
  f->Show();
  E.Pilote.JusquAuRepos();
  TScrollBar* barre = f->HorzScrollBar().Barre();
  ASSERT_NE(barre, nullptr);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*barre, barre->Width() - 30, 8));  // a page to the right
  // The click asks for a page, but the position stops at the range less what is shown: 1600 - 1280
  // = 320.
  EXPECT_EQ(f->HorzScrollBar().Position(), 1600 - 1280);
  EXPECT_EQ(bord->Left(), 1500 - 320);
  EXPECT_GT(vus, 0);
  // Once the form fits again, the bar goes and gives its room back.
  f->SetBounds(0, 100, 1000, 316);
  // The range has to be less than the new width of 1000, or the bar would still be needed.
  f->HorzScrollBar().SetRange(900);
  (void)f->AjusterPositionEtTaille();
  EXPECT_FALSE(f->HorzScrollBar().IsScrollBarVisible());
  // 316 less the 16 of the bar that has gone.
  EXPECT_EQ(f->Height(), 300);
}

TEST_F(ConteneursTest, AFrameShowsItsBarExactlyWhileTheRangeExceedsIt) {
  auto* cadre = Placer<TVrSkinFrame>(Principale, 10, 10, 200, 400);
  // 500 against a height of 400 needs the bar; at 600 the frame shows everything, and back at 400
  // the bar is due again.
  cadre->VertScrollBar().SetRange(500);
  EXPECT_TRUE(cadre->VertScrollBar().IsScrollBarVisible());
  cadre->SetHeight(600);
  EXPECT_FALSE(cadre->VertScrollBar().IsScrollBarVisible());
  cadre->SetHeight(400);
  cadre->OnDefilementVertical = [](TControl*, uint8_t, int& APosition) { APosition = 7; };
  // The message asks for 90, but the handler puts 7 in its reference argument, and that is the
  // position kept.
  cadre->Perform(WM_VSCROLL, static_cast<intptr_t>(TScrollCode::scPosition), 90);
  EXPECT_EQ(cadre->VertScrollBar().Position(), 7);
}

// ---- pictures ----

struct CasImage {
  // Also the end of the reference picture's name, so renaming a case means renaming its picture.
  const char* Nom;
  bool Sombre;
  // Fills the form before it is shown; the same function serves both themes.
  void (*Construire)(TForm* AForme);
};

void ConstruireBarres(TForm* F) {
  auto* boite = new TVrScrollBox(F);
  boite->SetParent(F);
  boite->SetBounds(10, 10, 180, 120);
  auto* c = new TVrLabel(F);
  c->SetParent(boite);
  c->SetCaption("Contenu plus grand que la boîte");
  // Larger than the box both ways, so both bars are drawn. Scrolled by 40, the label, placed at
  // 45, shows 5 pixels from the top.
  c->SetBounds(5, 45, 300, 300);
  boite->VertScrollBar().SetPosition(40);
  auto* b = new TVrScrollBar(F);
  b->SetParent(F);
  b->SetBounds(10, 140, 180, 16);
  b->SetParams(30, 0, 100);
  b->SetPageSize(25);
}

void ConstruirePages(TForm* F) {
  auto* pc = new TVrPageControl(F);
  pc->SetParent(F);
  pc->SetBounds(10, 10, 180, 140);
  for (const char* t : {"Compte", "Proxy", "Avancé"}) {
    auto* p = new TVrTabSheet(F);
    p->SetCaption(t);
    p->SetPageControl(pc);
  }
  // The middle tab is active, so the picture has an inactive one on each side of it.
  pc->SetActivePageIndex(1);
}

void ConstruireOutils(TForm* F) {
  auto* tb = new TVrToolBar(F);
  tb->SetParent(F);
  tb->SetBounds(0, 10, 200, 30);
  for (const char* c : {"Ouvrir", "Envoyer", "Fermer"}) {
    auto* b = new TToolButton(F);
    b->SetCaption(c);
    b->SetParent(tb);
  }
  // One button held down, one ordinary and one disabled: three states in a single picture.
  tb->Buttons(0)->Down = true;
  tb->Buttons(2)->SetEnabled(false);
}

void ConstruireGroupe(TForm* F) {
  auto* g = new TVrGroupBox(F);
  g->SetParent(F);
  g->SetCaption("Identité");
  g->SetBounds(10, 10, 180, 90);
  auto* p = new TVrPanelEdit(F);
  p->SetParent(g);
  p->SetCaption("Administrateur");
  p->SetBounds(10, 25, 150, 20);
  auto* d = new TVrPanelEdit(F);
  d->SetParent(g);
  d->SetCaption("désactivé");
  d->SetBounds(10, 55, 150, 20);
  // Enabled and disabled edits side by side, so that the picture holds both sets of colours.
  d->SetEnabled(false);
  auto* b = new TVrButton(F);
  b->SetParent(F);
  b->SetCaption("Valider");
  b->SetBounds(100, 120, 75, 25);
  b->SetAutoSize(true);
}

class ImagesConteneursTest : public ConteneursTest, public ::testing::WithParamInterface<CasImage> {};

TEST_P(ImagesConteneursTest, MatchesItsReference) {
  // The theme is chosen before the form and its controls are made, so they start with its colours.
  Skin()->SetThemeSombre(GetParam().Sombre);
  auto* f = Application().CreateForm<TVrSkinForm>(1);
  f->SetBounds(200, 200, 200, 170);
  GetParam().Construire(f);
  f->Show();
  E.Pilote.JusquAuRepos();
  // 0.05 %: a text in the wrong colour is a few hundred pixels.
  ComparerAvecReference(E.Pilote.Image(f->Fenetre().Id()), std::string("conteneurs_") + GetParam().Nom, 5);
}

INSTANTIATE_TEST_SUITE_P(Familles, ImagesConteneursTest,
                         ::testing::Values(CasImage{"barres_clair", false, ConstruireBarres}, CasImage{"barres_sombre", true, ConstruireBarres},
                                           CasImage{"onglets_clair", false, ConstruirePages}, CasImage{"onglets_sombre", true, ConstruirePages},
                                           CasImage{"outils_clair", false, ConstruireOutils}, CasImage{"outils_sombre", true, ConstruireOutils},
                                           CasImage{"groupe_clair", false, ConstruireGroupe}, CasImage{"groupe_sombre", true, ConstruireGroupe}),
                         testsolvard::NomDuCas());

}  // namespace
