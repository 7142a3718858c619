// Popup menus, menu items, actions and the menu bar driven as a user would on the headless
// screen: the keyboard, the mouse, sub-menus, accelerators, shortcuts and radio items.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Every test starts from the same menu: Ouvrir, Enregistrer, a separator, Exporter with its
// sub-menu of PDF, CSV and a disabled item, a hidden item, then Quitter. Clicked items write their
// bare captions to Journal, so a test can check what was chosen, in which order and how often.
class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Forme = Application().CreateForm<TForm>();
    Forme->SetBounds(100, 100, 400, 300);
    Forme->Show();
    Menu = new TPopupMenu(Forme);
    Forme->PopupMenu = Menu;
    Ouvrir = Ajouter(Menu->Items(), "&Ouvrir");
    Enregistrer = Ajouter(Menu->Items(), "&Enregistrer");
    Enregistrer->SetShortCut(ShortCut('S', ssCtrl));
    // The caption "-" makes a separator, which the arrow keys must pass over.
    Ajouter(Menu->Items(), "-");
    Exporter = Ajouter(Menu->Items(), "E&xporter");
    Ajouter(Exporter, "&PDF");
    Csv = Ajouter(Exporter, "&CSV");
    Ajouter(Exporter, "&Désactivé")->SetEnabled(false);
    // Hidden, this item takes no row: Quitter stands directly below Exporter, and the tests that
    // aim by row height count on it.
    Ajouter(Menu->Items(), "&Caché")->SetVisible(false);
    Ajouter(Menu->Items(), "&Quitter");
    E.Pilote.JusquAuRepos();
  }
  // AParent may be the menu's root or another item, which then gets a sub-menu. Menu owns the item
  // in each case. The handler reads the caption when clicked, so a later change of caption shows
  // in Journal.
  TMenuItem* Ajouter(TMenuItem* AParent, const std::string& ACaption) {
    auto* i = new TMenuItem(Menu);
    i->SetCaption(ACaption);
    // A separator gets no handler.
    if (ACaption != "-")
      i->OnClick = [this](TComponent* S) { Journal.push_back(SansAccelerateur(static_cast<TMenuItem*>(S)->Caption())); };
    AParent->Add(i);
    return i;
  }
  // Opens the menu with a right click in the form and runs AScript while it is up.
  void OuvrirPuis(std::function<void()> AScript) {
    // Posted and not called directly, because OnPopup runs before the menu's windows are there to
    // inspect. The script then runs inside the menu's own loop. AScript is captured by value,
    // since the handler stays set after this method returns.
    Menu->OnPopup = [this, AScript](TComponent*) { E.Systeme.Poster(AScript); };
    // The click returns only once the menu has closed, so a script must end by closing it, and may
    // refer to the caller's locals. Journal is complete when this method returns.
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Forme, 50, 40), TBoutonSouris::mbRight);
  }
  // Works only for an item whose menu level is open: otherwise the rectangle is empty. EXPECT is
  // used since an ASSERT cannot leave a function that returns a value; the failure is recorded and
  // a point is returned all the same.
  TPoint Centre(const TMenuItem* AItem) {
    const TRect r = RectItemMenuOuvert(AItem);
    EXPECT_FALSE(r.IsEmpty());
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  // Built with the fixture, so the virtual screen is there before SetUp creates the form.
  TEcranVirtuel E;
  TForm* Forme = nullptr;
  TPopupMenu* Menu = nullptr;
  TMenuItem *Ouvrir = nullptr, *Enregistrer = nullptr, *Exporter = nullptr, *Csv = nullptr;
  std::vector<std::string> Journal;
};

struct CasClavier {
  const char* Nom;
  // Keys: "v" down, "^" up, ">" right, "<" left, "E" Enter, "X" Escape, "fin" End; "'c" types c.
  std::vector<std::string> Touches;
  // Captions without their "&", in the order of the clicks; empty when the keys must choose
  // nothing.
  std::vector<std::string> Attendu;
};

// MenusTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class ClavierMenuTest : public MenusTest, public ::testing::WithParamInterface<CasClavier> {};

TEST_P(ClavierMenuTest, ChoosesWhatTheKeysSay) {
  // Tells whether the keys closed the menu by themselves, noted before the script closes it.
  bool fermeApres = false;
  OuvrirPuis([&] {
    for (const std::string& t : GetParam().Touches) {
      if (t == "v") E.Pilote.Touche(VK_DOWN);
      else if (t == "^") E.Pilote.Touche(VK_UP);
      else if (t == ">") E.Pilote.Touche(VK_RIGHT);
      else if (t == "<") E.Pilote.Touche(VK_LEFT);
      else if (t == "E") E.Pilote.Touche(VK_RETURN);
      else if (t == "X") E.Pilote.Touche(VK_ESCAPE);
      else if (t == "fin") E.Pilote.Touche(VK_END);
      else E.Pilote.Taper(t.substr(1));
    }
    fermeApres = !Menu->EnCours();
    // A menu left open would keep its loop running, and OuvrirPuis would never return.
    if (Menu->EnCours()) Menu->CloseMenu();
  });
  // The lambda ran inside OuvrirPuis, so its results can be read here.
  EXPECT_EQ(Journal, GetParam().Attendu);
  // A choice must close the menu. Rows without one are exempt, as Enter on a disabled item may
  // leave it up.
  EXPECT_TRUE(fermeApres || GetParam().Attendu.empty());
  EXPECT_FALSE(Menu->EnCours());
  EXPECT_TRUE(FenetresMenuOuvertes().empty());
}

// Three Downs reach Exporter because the separator is skipped. End lands on Quitter, and two Ups
// then pass Exporter and the separator to Enregistrer. After "'x" the letter "c" is looked up in
// the sub-menu, so CSV answers and not the hidden item of the first level. Escape in the sub-menu
// returns to Exporter, from where Down skips the hidden item to Quitter. The disabled row is
// reached by Up in the sub-menu and Enter does nothing there.
INSTANTIATE_TEST_SUITE_P(
    Menus, ClavierMenuTest,
    ::testing::Values(CasClavier{"EnterOnTheFirstItem", {"v", "E"}, {"Ouvrir"}},
                      CasClavier{"UpWrapsToTheLastVisibleItem", {"^", "E"}, {"Quitter"}},
                      CasClavier{"EndThenUpSkipsTheSeparator", {"fin", "^", "^", "E"}, {"Enregistrer"}},
                      CasClavier{"RightOpensTheSubMenuOnItsFirstItem", {"v", "v", "v", ">", "v", "E"}, {"CSV"}},
                      CasClavier{"LeftClosesTheSubMenu", {"v", "v", "v", ">", "<", "^", "E"}, {"Enregistrer"}},
                      CasClavier{"AcceleratorsOpenAndChoose", {"'x", "'c"}, {"CSV"}},
                      CasClavier{"AcceleratorsIgnoreCase", {"'Q"}, {"Quitter"}},
                      CasClavier{"EscapeClosesOneLevelAtATime", {"'x", "X", "v", "E"}, {"Quitter"}},
                      CasClavier{"ADisabledItemIsNotChosen", {"'x", "^", "E"}, {}},
                      CasClavier{"EscapeClosesWithoutChoice", {"v", "X"}, {}}),
    [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(MenusTest, TheMouseOpensSubMenusOnHoverAndChoosesOnRelease) {
  OuvrirPuis([&] {
    E.Pilote.Deplacer(Centre(Exporter));
    EXPECT_EQ(FenetresMenuOuvertes().size(), 1u) << "a sub-menu waits until the pointer rests";
    // The virtual clock is moved by exactly the sub-menu delay, so the test does not wait in real
    // time.
    E.Pilote.Avancer(KDelaiSousMenu);
    EXPECT_EQ(FenetresMenuOuvertes().size(), 2u);
    EXPECT_EQ(Menu->ItemSelectionne(), nullptr);  // nothing chosen yet in the sub-menu
    // The delay starts anew over Ouvrir; only when it has run out does the sub-menu close.
    E.Pilote.Deplacer(Centre(Ouvrir));
    EXPECT_EQ(FenetresMenuOuvertes().size(), 2u) << "passing over another item closes nothing yet";
    E.Pilote.Avancer(KDelaiSousMenu);
    EXPECT_EQ(FenetresMenuOuvertes().size(), 1u);  // resting on another item of the first level closes it
    // The sub-menu has just closed, so it must open again before Centre(Csv) can find a rectangle.
    E.Pilote.Deplacer(Centre(Exporter));
    E.Pilote.Avancer(KDelaiSousMenu);
    E.Pilote.Cliquer(Centre(Csv));
  });
  // A single entry also shows that resting on Exporter and Ouvrir clicked neither.
  EXPECT_EQ(Journal, std::vector<std::string>{"CSV"});
}

TEST_F(MenusTest, ASubMenuStaysOpenWhileThePointerHeadsIntoIt) {
  OuvrirPuis([&] {
    E.Pilote.Deplacer(Centre(Exporter));
    E.Pilote.Avancer(KDelaiSousMenu);
    ASSERT_EQ(FenetresMenuOuvertes().size(), 2u);
    // Diagonally down towards "CSV": the path crosses "Quitter", below "Exporter".
    const TRect exporter = RectItemMenuOuvert(Exporter), csv = RectItemMenuOuvert(Csv);
    const TPoint depart = Centre(Exporter);
    // Three pixels inside the right edge of the first level and at CSV's height: as close to the
    // sub-menu as the pointer gets without leaving the first window.
    const TPoint passage{exporter.Right - 3, (csv.Top + csv.Bottom) / 2};
    // Four equal steps give the menu a path to judge; one jump would not show the pointer crossing
    // the rows between.
    for (int pas = 1; pas <= 4; ++pas)
      E.Pilote.Deplacer({depart.X + (passage.X - depart.X) * pas / 4, depart.Y + (passage.Y - depart.Y) * pas / 4});
    EXPECT_EQ(FenetresMenuOuvertes().size(), 2u);
    // "Exporter" keeps the selection: the items crossed on the way are not taken.
    TForm* niveau = FenetresMenuOuvertes()[0];
    // The highlight is read from the painted window, so this checks what the user sees and not
    // only the menu's state. The image uses the window's own coordinates, hence the conversion
    // from screen points below.
    const TImage image = E.Pilote.Image(niveau->Fenetre().Id());
    const TPoint dansExporter = niveau->ScreenToClient({exporter.Left + 4, depart.Y});
    const TPoint dansQuitter = niveau->ScreenToClient({exporter.Left + 4, passage.Y});
    EXPECT_EQ(image.Couleur(dansExporter.X, dansExporter.Y), CouleurSysteme(clHighlight));
    EXPECT_NE(image.Couleur(dansQuitter.X, dansQuitter.Y), CouleurSysteme(clHighlight));
    // Half the delay is a pause on the way: too short for the item under the pointer to take over.
    E.Pilote.Avancer(KDelaiSousMenu / 2);
    E.Pilote.Deplacer(Centre(Csv));
    // A full delay over CSV shows that no closing left pending by the crossing takes effect later.
    E.Pilote.Avancer(KDelaiSousMenu);
    EXPECT_EQ(FenetresMenuOuvertes().size(), 2u);
    EXPECT_EQ(Menu->ItemSelectionne(), Csv);
    E.Pilote.Cliquer(Centre(Csv));
  });
  EXPECT_EQ(Journal, std::vector<std::string>{"CSV"});
}

TEST_F(MenusTest, APointerThatStopsBesideTheSubMenuGivesItsItemTheHand) {
  OuvrirPuis([&] {
    E.Pilote.Deplacer(Centre(Exporter));
    E.Pilote.Avancer(KDelaiSousMenu);
    ASSERT_EQ(FenetresMenuOuvertes().size(), 2u);
    // Straight down onto "Quitter" (not towards the sub-menu), then resting there.
    const TRect exporter = RectItemMenuOuvert(Exporter);
    // Half a row below Exporter's bottom is the middle of Quitter. Going back to the left edge at
    // the same time leads away from the sub-menu, so the path is not taken for one heading into
    // it.
    E.Pilote.Deplacer({exporter.Left + 4, exporter.Bottom + exporter.Height() / 2});
    E.Pilote.Avancer(KDelaiSousMenu);
    // One delay is enough: Exporter's sub-menu has closed and Quitter can be clicked.
    EXPECT_EQ(FenetresMenuOuvertes().size(), 1u);
    E.Pilote.Cliquer({exporter.Left + 4, exporter.Bottom + exporter.Height() / 2});
  });
  EXPECT_EQ(Journal, std::vector<std::string>{"Quitter"});
}

TEST_F(MenusTest, APressOutsideClosesWithoutChoosing) {
  OuvrirPuis([&] {
    ASSERT_EQ(FenetresMenuOuvertes().size(), 1u);
    // A point by the form's lower right corner, far from the menu opened at 50, 40. The press has
    // to end the loop by itself, as the script does not call CloseMenu.
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Forme, 390, 290));
  });
  EXPECT_TRUE(Journal.empty());
  EXPECT_FALSE(Menu->EnCours());
}

TEST_F(MenusTest, TheMenuOpensAtThePointerAndStaysOnTheWorkArea) {
  TRect racine;
  OuvrirPuis([&] {
    // The bounds are copied while the menu is up, since its window is gone once the loop has
    // ended.
    racine = FenetresMenuOuvertes().at(0)->BoundsRect();
    Menu->CloseMenu();
  });
  EXPECT_EQ(racine.TopLeft(), TEcranVirtuel::Ecran(*Forme, 50, 40));
  const TRect travail = TSystemeFenetres::Courant()->ZoneTravail();
  // Replaces the handler set by OuvrirPuis, because this second opening uses Popup and not a
  // click. The references stay valid: Popup returns only after the posted script has closed the
  // menu.
  Menu->OnPopup = [&](TComponent*) {
    E.Systeme.Poster([&] {
      racine = FenetresMenuOuvertes().at(0)->BoundsRect();
      Menu->CloseMenu();
    });
  };
  // Five pixels from the corner there is no room for the menu, so it must shift left and up.
  Menu->Popup(travail.Right - 5, travail.Bottom - 5);
  EXPECT_LE(racine.Right, travail.Right);
  EXPECT_LE(racine.Bottom, travail.Bottom);
  // Being pushed back from the right must not send it off the left side.
  EXPECT_GE(racine.Left, travail.Left);
}

TEST_F(MenusTest, AMenuTallerThanTheScreenScrollsToItsSelection) {
  // The fixture's items leave the menu here, so Ouvrir, Csv and the others are not used below.
  Menu->Items()->Clear();
  std::vector<TMenuItem*> items;
  for (int i = 0; i < 80; ++i) items.push_back(Ajouter(Menu->Items(), "Article " + std::to_string(i)));
  const TRect travail = TSystemeFenetres::Courant()->ZoneTravail();
  OuvrirPuis([&] {
    const TRect fenetre = FenetresMenuOuvertes().at(0)->BoundsRect();
    // Eighty rows need more than the work area, so the window is cut to exactly its height and the
    // rows scroll inside.
    EXPECT_EQ(fenetre.Height(), travail.Height());
    // Rectangles are given for rows outside the window too, which is how the test can tell that
    // the last one is still out of sight.
    EXPECT_TRUE(RectItemMenuOuvert(items.back()).Top >= fenetre.Bottom);  // below the window at first
    E.Pilote.Touche(VK_END);
    const TRect dernier = RectItemMenuOuvert(items.back());
    EXPECT_GE(dernier.Top, fenetre.Top);
    EXPECT_LE(dernier.Bottom, fenetre.Bottom);
    // Taken after End, when the first row has been scrolled up; its top then serves to measure the
    // wheel.
    const int avant = RectItemMenuOuvert(items.front()).Top;
    E.Pilote.Molette(Centre(items.back()), 120);  // back up by three rows
    EXPECT_GT(RectItemMenuOuvert(items.front()).Top, avant);
    // The wheel has moved the rows, so End brings the last one back before Enter chooses it.
    E.Pilote.Touche(VK_END);
    E.Pilote.Touche(VK_RETURN);
  });
  EXPECT_EQ(Journal, std::vector<std::string>{"Article 79"});
}

TEST_F(MenusTest, TheLoopEndsWhenTheApplicationTerminates) {
  // Terminate alone must end the menu's loop: the script closes nothing, and a loop that ignored
  // it would hang the test.
  OuvrirPuis([&] { Application().Terminate(); });
  EXPECT_FALSE(Menu->EnCours());
  EXPECT_TRUE(Journal.empty());
}

TEST_F(MenusTest, AMenuFreedWhileOpenEndsItsLoopSafely) {
  OuvrirPuis([&] {
    // The menu is destroyed from inside its own loop, so on the way out the loop must not touch it
    // again.
    delete Menu;
    Menu = nullptr;
    // The form must not keep a pointer to the freed menu.
    Forme->PopupMenu = nullptr;
  });
  // Menu is null now, so the end of the loop is checked by the open windows and not by EnCours.
  EXPECT_TRUE(FenetresMenuOuvertes().empty());
  EXPECT_TRUE(Journal.empty());
}

TEST_F(MenusTest, ShortcutsAndRadioItems) {
  // IsShortCut also clicks the item it finds. Of the three calls only this one matches an enabled
  // item with the right modifiers, which is why Journal holds a single entry below.
  EXPECT_TRUE(Menu->IsShortCut('S', ssCtrl));
  EXPECT_FALSE(Menu->IsShortCut('S', 0));
  Enregistrer->SetEnabled(false);
  EXPECT_FALSE(Menu->IsShortCut('S', ssCtrl));
  EXPECT_EQ(Journal, std::vector<std::string>{"Enregistrer"});
  // The text uses the French key name "Maj" for Shift.
  EXPECT_EQ(ShortCutToText(ShortCut('S', ssCtrl | ssShift)), "Ctrl+Maj+S");

  auto* a = new TMenuItem(Menu);
  auto* b = new TMenuItem(Menu);
  for (TMenuItem* r : {a, b}) {
    // The three settings work together: AutoCheck lets a click set the mark, RadioItem makes it
    // exclusive, and GroupIndex names the set. Clicking b therefore clears a, both being in group
    // 3 under Exporter.
    r->RadioItem = true;
    r->AutoCheck = true;
    r->GroupIndex = 3;
    Exporter->Add(r);
  }
  a->Click();
  b->Click();
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
}

// Accel is the lower-case letter to type, or 0 when the caption marks none.
struct CasCaption {
  const char* Nom;
  const char* Caption;
  const char* Sans;
  char32_t Accel;
};

class CaptionMenuTest : public ::testing::TestWithParam<CasCaption> {};

TEST_P(CaptionMenuTest, AcceleratorAndBareCaption) {
  EXPECT_EQ(SansAccelerateur(GetParam().Caption), GetParam().Sans);
  EXPECT_EQ(Accelerateur(GetParam().Caption), GetParam().Accel);
}

// "&&" stands for one shown ampersand and marks nothing, so in "Pertes && &profits" the
// accelerator is "p". A lone "&" at the end is dropped and marks nothing. "É" gives "é", so
// lowering the case reaches beyond ASCII.
INSTANTIATE_TEST_SUITE_P(Menus, CaptionMenuTest,
                         ::testing::Values(CasCaption{"Plain", "Fichier", "Fichier", 0},
                                           CasCaption{"Marked", "&Fichier", "Fichier", U'f'},
                                           CasCaption{"DoubledAmpersand", "Pertes && &profits", "Pertes & profits", U'p'},
                                           CasCaption{"AccentedLetter", "&Édition", "Édition", U'é'},
                                           CasCaption{"TrailingMark", "Fin&", "Fin", 0}),
                         [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(MenusTest, AnItemBoundToAnActionFollowsAndExecutesIt) {
  TActionList liste(nullptr);
  auto* action = new TAction(&liste);
  action->SetActionList(&liste);
  action->SetCaption("&Actualiser");
  int executions = 0;
  action->OnExecute = [&](TCustomAction*) { ++executions; };
  // Runs before the menu shows and enables the action again, so the state set below lasts only
  // until then.
  action->OnUpdate = [](TCustomAction* A) { A->SetEnabled(true); };
  Ouvrir->SetAction(action);
  EXPECT_EQ(Ouvrir->Caption(), "&Actualiser");
  action->SetEnabled(false);
  EXPECT_FALSE(Ouvrir->Enabled());
  // "a" is the accelerator of the action's caption "&Actualiser", no longer that of "&Ouvrir".
  OuvrirPuis([&] { E.Pilote.Taper("a"); });  // the update before showing enables it again
  EXPECT_EQ(executions, 1);
  // The item must drop its link when the action goes, or it would point to freed memory.
  delete action;
  EXPECT_EQ(Ouvrir->Action(), nullptr);
}

TEST_F(MenusTest, TheBarOpensItsMenusAndMovesBetweenThem) {
  // Lives on the stack, so the bar that shows it is deleted at the end of the test, before
  // principal goes.
  TMainMenu principal(nullptr);
  auto* fichier = new TMenuItem(&principal);
  fichier->SetCaption("&Fichier");
  principal.Items()->Add(fichier);
  auto* aide = new TMenuItem(&principal);
  aide->SetCaption("&Aide");
  principal.Items()->Add(aide);
  // The first element is written as std::pair to fix the list's type; the braces after it convert
  // to that type.
  for (auto [parent, texte] : {std::pair{fichier, "&Nouveau"}, {fichier, "&Fermer"}, {aide, "À &propos"}}) {
    auto* i = new TMenuItem(&principal);
    i->SetCaption(texte);
    i->OnClick = [this](TComponent* S) { Journal.push_back(SansAccelerateur(static_cast<TMenuItem*>(S)->Caption())); };
    parent->Add(i);
  }
  auto* barre = new TBarreMenu(Forme);
  barre->SetParent(Forme);
  barre->SetMenu(&principal);
  auto* saisie = new TEdit(Forme);  // the form's keys go through its focused control
  saisie->SetParent(Forme);
  saisie->SetBounds(10, 100, 100, 20);
  saisie->SetFocus();
  E.Pilote.JusquAuRepos();
  // Alt+F, then Right to the help menu, Enter on its first item.
  principal.OnNiveauOuvert = [&](TMenuItem* P) {
    // Each level opened posts its next key: Right while Fichier is open, which opens Aide and
    // calls the handler again, then Enter. P is captured by value because the posted script runs
    // after the handler has returned.
    E.Systeme.Poster([&, P] { E.Pilote.Touche(P == fichier ? VK_RIGHT : VK_RETURN); });
  };
  E.Pilote.Touche('F', ssAlt);
  EXPECT_EQ(Journal, std::vector<std::string>{"À propos"});
  // A click on the bar, then on an item.
  principal.OnNiveauOuvert = [&](TMenuItem*) { E.Systeme.Poster([&] { E.Pilote.Cliquer(Centre(fichier->Items(1))); }); };
  // Item 0 of the bar is Fichier, whose item 1 is "&Fermer", the one clicked by the handler above.
  const TRect r = barre->RectItem(0);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*barre, r.Left + 5, r.Top + 5));
  EXPECT_EQ(Journal, (std::vector<std::string>{"À propos", "Fermer"}));
  // The bar goes while the menu it shows still exists.
  delete barre;
}

}  // namespace

namespace {

// On a screen of 192 pixels per inch an item is twice as high and as wide as at 96, its caption
// included: the width follows the caption's measure.
TEST_F(MenusTest, OnAScreenOf192AnItemIsTwiceItsSize) {
  TRect a96, a192;
  OuvrirPuis([&] {
    a96 = RectItemMenuOuvert(Ouvrir);
    // Escape ends the loop so that OuvrirPuis can return; the rectangle was read before it.
    E.Pilote.Touche(VK_ESCAPE);
  });
  E.Systeme.SetPPIEcran(192);
  OuvrirPuis([&] {
    a192 = RectItemMenuOuvert(Ouvrir);
    E.Pilote.Touche(VK_ESCAPE);
  });
  // Put back before the assertion, which would leave the test at once if it failed.
  E.Systeme.SetPPIEcran(96);
  // Two empty rectangles would pass the comparisons below as 0 against 0.
  ASSERT_FALSE(a96.IsEmpty());
  // The small margins leave room for rounding when sizes are scaled.
  EXPECT_NEAR(a192.Height(), 2 * a96.Height(), 2);
  EXPECT_NEAR(a192.Width(), 2 * a96.Width(), 4);
}

}  // namespace
