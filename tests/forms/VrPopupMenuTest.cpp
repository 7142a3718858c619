// The skinned popup menu and the context-menu model: the search entry, the HTML table, the theme's
// drawing of items, filling at each opening, and one picture of an open menu in each theme.

#include <string>
#include <vector>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/MenuContextuel.h"
#include "forms/Theme.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrPopupMenu.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"

namespace {

// The tests open a real popup, act on it from inside with a posted script, and read in Journal
// which commands and events ran, and in what order.
class PopupSkinTest : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Menu = new TVrPopupMenu(Principale);
  }
  // Makes a handler that logs the caption of the item clicked, without its accelerator mark:
  // "&Copier" is logged as "Copier". The sender is cast without a check, so the handler may only
  // be given to menu items.
  TMenuEvent Noter() {
    return [this](TComponent* S) { Journal.push_back(SansAccelerateur(static_cast<TMenuItem*>(S)->Caption())); };
  }
  // Opens the menu at a point of the main form and runs AScript once it is up.
  void OuvrirPuis(std::function<void()> AScript) {
    // Popup returns only once the menu has closed, so the script cannot simply follow it. It is
    // posted when the root level opens; the test on P keeps the opening of a submenu from posting
    // it a second time.
    Menu->OnNiveauOuvert = [this, AScript](TMenuItem* P) {
      if (P == Menu->Items()) E.Systeme.Poster(AScript);
    };
    const TPoint p = TEcranVirtuel::Ecran(*Principale, 20, 20);
    Menu->Popup(p.X, p.Y);
  }
  // The middle of an item in screen coordinates, ready for a click. The item has to belong to a
  // menu that is open at that moment.
  static TPoint Centre(const TMenuItem* AItem) {
    const TRect r = RectItemMenuOuvert(AItem);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The main form owns the menu. The test that deletes it early sets this pointer to null.
  TVrPopupMenu* Menu = nullptr;
  std::vector<std::string> Journal;
};

// One count of commands and whether the search entry is expected with it. The limit lies between
// 15 and 16 visible commands.
struct CasRecherche {
  const char* Nom;
  int Commandes;
  int Cachees;  // hidden items on top of the commands
  bool Recherche;
};

class RechercheMenuTest : public PopupSkinTest, public ::testing::WithParamInterface<CasRecherche> {};

TEST_P(RechercheMenuTest, TheSearchEntryComesWithMoreThanFifteenCommands) {
  for (int i = 0; i < GetParam().Commandes; ++i) Menu->AjouterItem("Commande " + std::to_string(i), Noter());
  // Fifteen commands and three hidden items make eighteen entries, yet no search entry is
  // expected: only visible ones count.
  for (int i = 0; i < GetParam().Cachees; ++i) Menu->AjouterItem("Cachée", Noter())->SetVisible(false);
  // The menu is opened twice because the entry is added at opening; the second time must not add
  // another.
  for (int fois = 0; fois < 2; ++fois) OuvrirPuis([this] { Menu->CloseMenu(); });
  int recherches = 0;
  for (int i = 0; i < Menu->Items()->Count(); ++i) recherches += Menu->Items()->Items(i)->Tag == TVrPopupMenu::KTagRecherche;
  EXPECT_EQ(recherches, GetParam().Recherche ? 1 : 0);
  if (GetParam().Recherche) {
    EXPECT_EQ(Menu->Items()->Items(0)->Tag, TVrPopupMenu::KTagRecherche);
    EXPECT_EQ(Menu->Items()->Items(0)->Caption(), "Chercher dans ce menu...");
    EXPECT_TRUE(Menu->Items()->Items(1)->IsLine());
    // The two extra items are the search entry and the line under it.
    EXPECT_EQ(Menu->Items()->Count(), GetParam().Commandes + GetParam().Cachees + 2);
  }
}

INSTANTIATE_TEST_SUITE_P(PopupSkin, RechercheMenuTest,
                         ::testing::Values(CasRecherche{"FifteenCommands", 15, 0, false},
                                           CasRecherche{"SixteenCommands", 16, 0, true},
                                           CasRecherche{"HiddenItemsDoNotCount", 15, 3, false}),
                         testsolvard::NomDuCas());

// Stands in for the search and only records the menus it is asked to search.
struct TRechercheFactice : TObjetInterfacable, IInstanciateurSearchPopupMenuItem {
  TRechercheFactice() : TObjetInterfacable(true) {}
  void Rechercher(TVrPopupMenu* AMenu) override { Menus.push_back(AMenu); }
  std::vector<TVrPopupMenu*> Menus;
};
// The source installed below is a lambda without captures, so it reaches the object through this
// function. The static pointer outlives the test, which therefore empties it at the end.
IPtr<TRechercheFactice>& Recherche() {
  static IPtr<TRechercheFactice> r;
  return r;
}

TEST_F(PopupSkinTest, TheSearchEntryOpensTheInstalledSearch) {
  for (int i = 0; i < 16; ++i) Menu->AjouterItem("Commande " + std::to_string(i), Noter());
  // The search entry is the first item, so one Down reaches it and Return chooses it.
  auto chercher = [this] {
    E.Pilote.Touche(VK_DOWN);
    E.Pilote.Touche(VK_RETURN);
  };
  OuvrirPuis(chercher);  // nothing installed: nothing happens
  Recherche() = IPtr<TRechercheFactice>(Creer<TRechercheFactice>());
  DefinirSourceRechercheMenu([]() -> IPtr<IInstanciateurSearchPopupMenuItem> { return Recherche(); });
  OuvrirPuis(chercher);
  // The source is not tied to the menu or the fixture, so it is taken out before the checks and
  // cannot serve a later test.
  DefinirSourceRechercheMenu(nullptr);
  // Exactly one menu is recorded although there were two openings: the first had no search
  // installed. The empty Journal below shows that no ordinary command ran in its place.
  EXPECT_EQ(Recherche()->Menus, std::vector<TVrPopupMenu*>{Menu});
  EXPECT_TRUE(Journal.empty());
  Recherche() = nullptr;
}

TEST_F(PopupSkinTest, TheEventsFrameTheOpeningAndTheChoiceComesBetween) {
  Menu->AjouterItem("&Copier", Noter());
  Menu->OnInitBeforePopup = [this](TComponent*) { Journal.push_back("avant"); };
  Menu->OnPopupClosed = [this](TComponent*) { Journal.push_back("fermé"); };
  // The accelerator letter chooses the item and closes the menu, so the whole sequence has run
  // when OuvrirPuis returns.
  OuvrirPuis([this] { E.Pilote.Taper("c"); });
  EXPECT_EQ(Journal, (std::vector<std::string>{"avant", "Copier", "fermé"}));
}

// A command that frees its menu (its window closes) ends the popup without touching the menu.
TEST_F(PopupSkinTest, ACommandThatFreesItsMenuEndsThePopupCleanly) {
  Menu->AjouterItem("&Fermer", [this](TComponent*) {
    Journal.push_back("Fermer");
    delete Menu;
    Menu = nullptr;
  });
  // Set so that its absence can be seen: the handler goes away with the menu, and "fermé" must not
  // appear in Journal.
  Menu->OnPopupClosed = [this](TComponent*) { Journal.push_back("fermé"); };
  OuvrirPuis([this] { E.Pilote.Taper("f"); });
  EXPECT_EQ(Journal, (std::vector<std::string>{"Fermer"}));
  EXPECT_EQ(Menu, nullptr);
}

TEST_F(PopupSkinTest, TheHtmlTableDescribesTheTree) {
  // A menu without items gives an empty text, not an empty table.
  EXPECT_EQ(Menu->EnTableHTML(), "");
  TDrawMenuItem* fichier = Menu->AjouterItem("&Fichier <1>", nullptr);
  auto* ouvrir = new TMenuItem(Menu);
  ouvrir->SetCaption("Ouvrir");
  ouvrir->OnClick = Noter();
  ouvrir->SetShortCut(ShortCut('O', ssCtrl));
  ouvrir->SetEnabled(false);
  fichier->Add(ouvrir);
  Menu->AjouterItem("-", nullptr);
  Menu->AjouterItem("Caché", Noter())->SetVisible(false);
  // Each item is a row, with submenu items indented by 20 pixels and the shortcut in a second
  // cell. A disabled item is gray, a hidden one is still listed but in red, and a separator
  // becomes a row of dashes. Captions lose their accelerator mark and have their brackets escaped:
  // "&Fichier <1>" gives "Fichier &lt;1&gt;".
  EXPECT_EQ(Menu->EnTableHTML(),
            "<table cellpadding=\"0\">"
            "<tr><td style=\"padding-left: 0px;border-top: 1px;\"><div style=\"border-color: gray; padding-left: 5px; "
            "padding-right: 5px;border-width: 0 1 1 1px;\">Fichier &lt;1&gt;</div></td></tr>"
            "<tr><td style=\"padding-left: 20px;color: gray;\"><div style=\"border-color: gray; padding-left: 5px; "
            "padding-right: 5px;border-width: 0 1 1 1px;\">Ouvrir</div></td><td>Ctrl+O</td></tr>"
            "<tr><td style=\"padding-left: 0px;text-align: center; font-weight: bold;\"><div style=\"border-color: "
            "gray; padding-left: 5px; padding-right: 5px;border-width: 0 1 0 1px;\">-----------------</div></td></tr>"
            "<tr><td style=\"padding-left: 0px;color: red;\"><div style=\"border-color: gray; padding-left: 5px; "
            "padding-right: 5px;border-width: 0 1 1 1px;\">Caché</div></td></tr>"
            "</table>");
}

// One state of an item in one theme. Fond and Texte are names of theme colours, looked up when the
// case runs, so the test holds even if a theme's values change.
struct CasDessin {
  const char* Nom;
  bool Sombre;
  uint32_t Etat;
  const char* Fond;
  const char* Texte;
};

class DessinItemTest : public PopupSkinTest, public ::testing::WithParamInterface<CasDessin> {};

TEST_P(DessinItemTest, TheBackgroundAndTextFollowTheStateAndTheme) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  TDrawMenuItem* item = Menu->AjouterItem("WWWWWWWW", nullptr);
  TImage image(200, 24);
  TCanvasImage c(image);
  // The item is painted straight onto an image, so no menu has to be opened and the state can be
  // given as flags.
  Menu->PeindreItem(item, c, Rect(0, 0, 200, 24), GetParam().Etat);
  // This corner lies outside the caption and shows the background alone.
  EXPECT_EQ(image.Couleur(2, 2), ThemeCourant().Couleur(GetParam().Fond));
  // Some pixel of the caption has the text colour.
  bool texte = false;
  // Smoothed letters have many pixels of mixed colour, so the scan looks for a single one with the
  // exact text colour and stops there.
  for (int x = 30; x < 150 && !texte; ++x)
    for (int y = 4; y < 20 && !texte; ++y) texte = image.Couleur(x, y) == ThemeCourant().Couleur(GetParam().Texte);
  EXPECT_TRUE(texte);
}

// Selection changes the background but keeps the normal text colour; disabling changes the text.
// An item both selected and disabled has a background of its own.
INSTANTIATE_TEST_SUITE_P(
    PopupSkin, DessinItemTest,
    ::testing::Values(CasDessin{"LightNormal", false, 0, "menu.fond", "menu.texte"},
                      CasDessin{"LightSelected", false, edMenuSelectionne, "menu.selection.fond", "menu.texte"},
                      CasDessin{"LightSelectedDisabled", false, edMenuSelectionne | edMenuDesactive,
                                "menu.selection.desactive.fond", "menu.desactive.texte"},
                      CasDessin{"DarkNormal", true, 0, "menu.fond", "menu.texte"},
                      CasDessin{"DarkDisabled", true, edMenuGrise, "menu.fond", "menu.desactive.texte"}),
    testsolvard::NomDuCas());

struct CasImageMenu {
  const char* Nom;
  bool Sombre;
};

class ImagesMenuTest : public PopupSkinTest, public ::testing::WithParamInterface<CasImageMenu> {};

TEST_P(ImagesMenuTest, AnOpenMenuMatchesItsReference) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  Menu->AjouterItemGlyphe("&Copier", TypeInfoChar::CreateBasic(0xF002, clNone, efsNormal, rGrand), Noter())
      ->SetShortCut(ShortCut('C', ssCtrl));
  Menu->AjouterItem("Co&ller", Noter())->SetEnabled(false);
  Menu->AjouterItem("-", nullptr);
  TDrawMenuItem* affichage = Menu->AjouterItem("&Affichage", nullptr);
  for (const char* t : {"&Grille", "&Liste"}) {
    // The radio items are given to the submenu's parent directly, since AjouterItem adds to the
    // root of the menu.
    auto* i = new TDrawMenuItem(Menu);
    i->SetCaption(t);
    i->RadioItem = true;
    i->OnClick = Noter();
    affichage->Add(i);
  }
  affichage->Items(1)->SetChecked(true);
  Menu->AjouterItem("&Tout sélectionner", Noter())->SetChecked(true);
  TImage image;
  OuvrirPuis([&] {
    // With nothing selected yet, the first Up goes to the last item, and the second passes to the
    // one above it, Affichage.
    E.Pilote.Touche(VK_UP);
    E.Pilote.Touche(VK_UP);  // on Affichage
    E.Pilote.Touche(VK_RIGHT);
    const std::vector<TForm*> f = FenetresMenuOuvertes();
    ASSERT_EQ(f.size(), 2u);
    // The windows come in order of opening: the root menu first, then its submenu.
    const TRect a = f[0]->BoundsRect(), b = f[1]->BoundsRect();
    // The image covers both windows from the root's top left corner, with 4 pixels more on the
    // right and below. What neither window covers keeps the form's background colour.
    image = TImage(b.Right - a.Left + 4, std::max(a.Bottom, b.Bottom) - a.Top + 4, CouleurFondForme());
    TCanvasImage c(image);
    c.Draw(0, 0, E.Pilote.Image(f[0]->Fenetre().Id()));
    // The submenu is placed at its distance from the root window, so the picture also checks where
    // it opened.
    c.Draw(b.Left - a.Left, b.Top - a.Top, E.Pilote.Image(f[1]->Fenetre().Id()));
    // One Escape for each level. The root has to close as well, or Popup would not return.
    E.Pilote.Touche(VK_ESCAPE);
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_TRUE(Journal.empty());
  ComparerAvecReference(image, std::string("menu_popup_") + GetParam().Nom);
}

INSTANTIATE_TEST_SUITE_P(PopupSkin, ImagesMenuTest,
                         ::testing::Values(CasImageMenu{"clair", false}, CasImageMenu{"sombre", true}),
                         testsolvard::NomDuCas());

// The columns of an image that hold ink of another colour than AFond, between AGauche and ADroite
// on rows AHaut to ABas: first and last, or {-1, -1}.
std::pair<int, int> ColonnesEncre(const TImage& AImage, int AGauche, int AHaut, int ADroite, int ABas, TColor AFond) {
  int premiere = -1, derniere = -1;
  for (int x = AGauche; x < ADroite; ++x)
    for (int y = AHaut; y < ABas; ++y) {
      const TColor c = AImage.Couleur(x, y);
      // The channel that differs most decides, and it must differ by more than 96, which leaves
      // out the faint edges of smoothed letters. On white, a gray of 200 differs by 55 and is
      // ignored; one of 100 differs by 155 and counts as ink.
      if (std::max({std::abs(RougeDe(c) - RougeDe(AFond)), std::abs(VertDe(c) - VertDe(AFond)),
                    std::abs(BleuDe(c) - BleuDe(AFond))}) <= 96)
        continue;
      // The first column is set once and the last moves on with each column that has ink. One
      // pixel is enough, so the break goes straight to the next column.
      if (premiere < 0) premiere = x;
      derniere = x;
      break;
    }
  return {premiere, derniere};
}

// An item's caption is written in the windows' font: as wide as the same text in a window's label.
TEST_F(PopupSkinTest, ItemsAreWrittenInTheWindowsFont) {
  const std::string texte = "Ouvrir Tremalin maintenant";
  Menu->AjouterItem(texte, Noter());
  // Stays at -1 if the script never measures, while 0 means it ran and found no ink; neither can
  // pass for a real width.
  int largeurMenu = -1;
  OuvrirPuis([&] {
    const std::vector<TForm*> f = FenetresMenuOuvertes();
    ASSERT_EQ(f.size(), 1u);
    const TRect a = f[0]->BoundsRect(), r = RectItemMenuOuvert(Menu->Items()->Items(0));
    const TImage image = E.Pilote.Image(f[0]->Fenetre().Id());
    // Item rectangles are in screen coordinates and the picture starts at the window's corner, so
    // the window's position is subtracted.
    const TRect i = Rect(r.Left - a.Left, r.Top - a.Top, r.Right - a.Left, r.Bottom - a.Top);
    // One pixel is left out on every side to avoid the item's edge. The background colour is taken
    // near the top right corner, beyond the end of the caption.
    const auto [g, d] = ColonnesEncre(image, i.Left + 1, i.Top + 1, i.Right - 1, i.Bottom - 1, image.Couleur(i.Right - 2, i.Top + 1));
    // Both columns are included: ink from column 30 to 129 is 100 wide.
    largeurMenu = g < 0 ? 0 : d - g + 1;
    E.Pilote.Touche(VK_ESCAPE);
  });
  auto* label = new TVrLabel(Principale);
  TImage reference(400, 40, clWhite);
  TCanvasImage c(reference);
  c.Font = label->Font();
  // Set after the font is copied, because the copy brings the label's own colour with it, and the
  // measurement needs strong contrast with the white.
  c.Font.Color = clBlack;
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(10, 10, texte);
  // The drawing is completed before the pixels are read back.
  c.Terminer();
  const auto [g, d] = ColonnesEncre(reference, 0, 0, 400, 40, clWhite);
  ASSERT_GE(g, 0);
  EXPECT_NEAR(largeurMenu, d - g + 1, 1) << "the menu's caption is not in the windows' font";
}

TEST_F(PopupSkinTest, TheSkinnedMenuBarOpensItsMenusInTheThemeColours) {
  Skin()->SetThemeSombre(true);
  auto* principal = new TVrMainMenu(Principale);
  auto* fichier = new TMenuItem(principal);
  fichier->SetCaption("&Fichier");
  principal->Items()->Add(fichier);
  auto* quitter = new TDrawMenuItem(principal);
  quitter->SetCaption("&Quitter");
  quitter->OnClick = Noter();
  fichier->Add(quitter);
  auto* barre = new TBarreMenu(Principale);
  barre->SetParent(Principale);
  barre->SetMenu(principal);
  E.Pilote.JusquAuRepos();
  // Near the right end the bar has no menu title, so the pixel shows its bare background.
  EXPECT_EQ(E.Pilote.Image(Principale->Fenetre().Id()).Couleur(barre->Width() - 3, 3), ThemeCourant().Couleur("menu.fond"));
  TColor item = clNone, menu = clNone;
  principal->OnNiveauOuvert = [&](TMenuItem*) {
    // The pictures are taken from a posted step, once the menu is up, and the click on Quitter
    // then closes it.
    E.Systeme.Poster([&] {
      const TRect r = barre->RectItem(0);
      // The title is read while its menu is open, when it must have the selection colour.
      item = E.Pilote.Image(Principale->Fenetre().Id()).Couleur(r.Left + 2, r.Top + 3);
      menu = E.Pilote.Image(FenetresMenuOuvertes().at(0)->Fenetre().Id()).Couleur(5, 5);
      E.Pilote.Cliquer(Centre(quitter));
    });
  };
  const TRect r = barre->RectItem(0);
  // This click returns only after the menu it opens has closed, so both colours and the Journal
  // are filled in when the checks below run.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*barre, r.Left + 5, r.Top + 5));
  EXPECT_EQ(item, ThemeCourant().Couleur("menu.selection.fond"));
  EXPECT_EQ(menu, ThemeCourant().Couleur("menu.fond"));
  EXPECT_EQ(Journal, std::vector<std::string>{"Quitter"});
}

// ---- the context-menu model ----

class MenuContextuelTest : public PopupSkinTest {
 protected:
  // The base SetUp comes first because the model is built on the Menu it creates.
  void SetUp() override {
    PopupSkinTest::SetUp();
    Sources = new TPopupMenu(Principale);
    Modele = IPtr<TMenuContextuel>(Creer<TMenuContextuel>(Menu));
  }
  // Adds a command to Sources, a menu that is never opened: the model takes its entries from there
  // and builds the items of Menu from them. With AParent the command goes under that item.
  TMenuItem* Source(const std::string& ACaption, TMenuItem* AParent = nullptr) {
    auto* i = new TMenuItem(Sources);
    i->SetCaption(ACaption);
    i->OnClick = Noter();
    (AParent ? AParent : Sources->Items())->Add(i);
    return i;
  }
  // Lists the root items in order, with hidden ones in parentheses, so that one comparison covers
  // order, captions and visibility.
  std::vector<std::string> Captions() {
    std::vector<std::string> r;
    for (int i = 0; i < Menu->Items()->Count(); ++i) {
      TMenuItem* m = Menu->Items()->Items(i);
      r.push_back(m->Visible() ? m->Caption() : "(" + m->Caption() + ")");
    }
    return r;
  }
  TPopupMenu* Sources = nullptr;
  IPtr<TMenuContextuel> Modele;
};

TEST_F(MenuContextuelTest, GroupsAreSortedAndSeparated) {
  Modele->Ajouter(Source("Deux-a"), 2);
  Modele->Ajouter(Source("Un"), 1);
  Modele->Ajouter(Source("Deux-b"), 2);
  // Same group and same third argument as the next entry, so the caption decides: Abeille comes
  // before zèbre although it was added after it.
  Modele->Ajouter(Source("zèbre"), 3, 7);
  Modele->Ajouter(Source("Abeille"), 3, 7);
  Modele->Remplir();
  // The groups come out as 1, 2, 3 whatever the order of adding, with a line between two groups
  // but none at either end.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Un", "-", "Deux-a", "Deux-b", "-", "Abeille", "zèbre"}));
}

TEST_F(MenuContextuelTest, HiddenSourcesAndDisabledParentsGiveHiddenItems) {
  // It is the entry returned by the model that is hidden here; the source item itself stays
  // visible.
  Modele->Ajouter(Source("Caché"), 1)->SetVisible(false);
  TMenuItem* parent = Source("Parent");
  parent->SetEnabled(false);
  // The child is enabled, but its parent is not, and that is enough to hide the item made from it.
  Modele->Ajouter(Source("Enfant", parent), 1);
  Modele->Ajouter(Source("Visible"), 1);
  Modele->Remplir();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"(Caché)", "(Enfant)", "Visible"}));
}

TEST_F(MenuContextuelTest, ADisabledEntryTakesItsDisabledImage) {
  TMenuItem* s = Source("Image");
  s->SetImageIndex(4);
  s->SetEnabled(false);
  // The last two arguments are the images for the enabled and the disabled state. The source is
  // disabled, so the second one, -1, is used and not the source's own image 4.
  Modele->Liste().Ajouter(s, 1, 1, {}, -1, -1);
  // Here the source is enabled and the entry itself is disabled, which also selects the second
  // image, 5. The caption given replaces the source's "Autre".
  Modele->Liste().Ajouter(Source("Autre"), 1, 2, "Titre forcé", 2, 5)->SetEnabled(false);
  Modele->Remplir();
  EXPECT_EQ(Menu->Items()->Items(0)->ImageIndex(), -1);
  EXPECT_EQ(Menu->Items()->Items(1)->ImageIndex(), 5);
  EXPECT_EQ(Menu->Items()->Items(1)->Caption(), "Titre forcé");
}

TEST_F(MenuContextuelTest, TheMenuIsFilledAtEachOpeningAndClicksReachTheSource) {
  TMenuItem* exporter = Source("E&xporter");
  Modele->Ajouter(exporter, 1);
  // An entry without a source: it has its own caption and serves only to open the submenu given to
  // it below.
  TMenuContextuelItem* sous = Modele->Liste().Ajouter(nullptr, 2, 1, "&Plus");
  sous->ListeSousMenus = std::make_unique<TListeMenuContextuelItem>();
  sous->ListeSousMenus->Ajouter(Source("&Imprimer"), 1, 1);
  int remplissages = 0;
  Modele->OnApresRemplissage = [&](TComponent* S) {
    EXPECT_EQ(S, Menu);
    ++remplissages;
  };
  OuvrirPuis([this] { E.Pilote.Taper("x"); });
  // Changed between two openings. The next one must show the new caption, which proves that the
  // items are built again and not kept.
  exporter->SetCaption("E&xporter tout");
  OuvrirPuis([this] {
    EXPECT_EQ(Menu->Items()->Items(0)->Caption(), "E&xporter tout");
    // The first letter opens the submenu Plus and the second chooses Imprimer in it.
    E.Pilote.Taper("p");
    E.Pilote.Taper("i");
  });
  // One filling for each opening of the menu; going into the submenu does not count as another.
  EXPECT_EQ(remplissages, 2);
  EXPECT_EQ(Journal, (std::vector<std::string>{"Exporter", "Imprimer"}));
}

}  // namespace
