// Menus built from action lists: categories as sub-menus, the list's images merged into the
// menu's, the visibility of category sub-menus, and the leading separator.

#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "inputs/UtilAffichageListeActions.h"

namespace {

using TUtil = TUtilAffichageListeActions;

// Niveaux is the expected return value, true when the category has at least one level below its
// root. Attendus lists those levels as title and image index, with -1 for no image.
struct CasCategorie {
  const char* Nom;
  const char* Categorie;
  bool Niveaux;
  std::vector<std::pair<std::string, int>> Attendus;
};

class CategorieTest : public ::testing::TestWithParam<CasCategorie> {};

TEST_P(CategorieTest, SplitsTheCategoryIntoLevels) {
  std::string racine;
  std::vector<TUtil::TypeInfoCategorie> niveaux;
  EXPECT_EQ(TUtil::DecouperCategorie(GetParam().Categorie, racine, niveaux), GetParam().Niveaux);
  std::vector<std::pair<std::string, int>> obtenus;
  for (const auto& n : niveaux) obtenus.emplace_back(n.FTitre, n.FIndiceImage);
  EXPECT_EQ(obtenus, GetParam().Attendus);
}

// The part before the first slash is the root and never appears among the levels. A number between
// angle brackets becomes the image index; when it is not a number, the brackets still leave the
// title, and the index stays -1.
INSTANTIATE_TEST_SUITE_P(
    Actions, CategorieTest,
    ::testing::Values(CasCategorie{"NoSlash", "Liste", false, {}},
                      CasCategorie{"OneLevel", "Liste/Export", true, {{"Export", -1}}},
                      CasCategorie{"TwoLevels", "Liste/Export/Fichiers", true, {{"Export", -1}, {"Fichiers", -1}}},
                      CasCategorie{"ImageNumber", "Liste/Export<3>", true, {{"Export", 3}}},
                      CasCategorie{"NotANumber", "Liste/Export<x>", true, {{"Export", -1}}}),
    testsolvard::NomDuCas());

// Items are created with Menu as owner and actions with Liste, so the tests delete none of them.
// The helpers only prepare the two sides; each test calls ConstruireMenu itself.
class ConstruireMenuTest : public ::testing::Test {
 protected:
  ConstruireMenuTest() : Menu(nullptr), Liste(nullptr), Images(nullptr) {
    // Four images of different greys. The merge tests count on this number: 2 existing + 4 added =
    // 6.
    for (int i = 0; i < 4; ++i) Images.Add(TImage(16, 16, static_cast<TColor>(0x101010 * (i + 1))));
  }
  // ACategorie alone decides where the action will land in the menu; an AImage of -1 means no
  // image.
  TCustomAction* Action(const std::string& ACaption, const std::string& ACategorie, int AImage = -1) {
    auto* a = new TAction(&Liste);
    a->SetActionList(&Liste);
    a->SetCaption(ACaption);
    a->Category = ACategorie;
    a->SetImageIndex(AImage);
    return a;
  }
  TMenuItem* Item(const std::string& ACaption) {
    auto* i = new TMenuItem(&Menu);
    i->SetCaption(ACaption);
    Menu.Items()->Add(i);
    return i;
  }
  TPopupMenu Menu;
  TActionList Liste;
  TImageList Images;
};

TEST_F(ConstruireMenuTest, CategoriesBecomeNestedSubMenusAndTheRootGivesNoItem) {
  Item("Copier");
  Action("CSV", "Liste/Export");
  Action("PDF", "Liste/Export/Fichiers");
  // A category without a slash has no level, so this action goes straight into the target menu,
  // and no item named "Liste" appears.
  Action("Actualiser", "Liste");
  // The separator, each change of sub-menu (Export, then Fichiers) and Actualiser.
  EXPECT_EQ(TUtil::ConstruireMenu(&Liste, Menu.Items(), true), 4);
  TMenuItem* racine = Menu.Items();
  // Copier, the separator, Export and Actualiser. Fichiers is not here, since it sits inside
  // Export.
  ASSERT_EQ(racine->Count(), 4);
  EXPECT_TRUE(racine->Items(1)->IsLine());
  TMenuItem* exporter = racine->Items(2);
  EXPECT_EQ(exporter->Caption(), "Export");
  EXPECT_EQ(racine->Items(3)->Caption(), "Actualiser");
  ASSERT_EQ(exporter->Count(), 2);
  EXPECT_EQ(exporter->Items(0)->Caption(), "CSV");
  EXPECT_EQ(exporter->Items(1)->Caption(), "Fichiers");
  EXPECT_EQ(exporter->Items(1)->Items(0)->Caption(), "PDF");
  EXPECT_EQ(exporter->Items(1)->Items(0)->Action(), Liste.Actions(1));
  // Building again reuses the category sub-menus.
  Action("XML", "Liste/Export");
  TUtil::ConstruireMenu(&Liste, Menu.Items(), true);
  // A second build adds the actions again but not their sub-menus: Export held CSV and Fichiers,
  // then gains CSV once more and XML, so 2 + 2 = 4.
  EXPECT_EQ(exporter->Count(), 4);
}

TEST_F(ConstruireMenuTest, ImagesAreMergedAndLevelImagesMapped) {
  TMenuItem* cible = Item("Cible");
  Item("Autre");
  Liste.Images = &Images;
  auto* existantes = new TImageList(cible);
  existantes->Add(TImage(16, 16));
  existantes->Add(TImage(16, 16));
  cible->SubMenuImages = existantes;
  // An item already present makes the target a menu in use, with its own image list to extend,
  // unlike the empty target of the next test.
  auto* sous = new TMenuItem(&Menu);
  sous->SetCaption("Déjà là");
  cible->Add(sous);
  Action("Tableur", "Liste/Export<3>", 1);
  TUtil::ConstruireMenu(&Liste, cible, false);
  // The list's four images are appended after the two already there, so every index coming from
  // the action list moves up by 2.
  EXPECT_EQ(existantes->Count(), 6);
  TMenuItem* exporter = cible->Find("Export");
  ASSERT_NE(exporter, nullptr);
  // The level's image 3 becomes 2 + 3 = 5, and below, the action's image 1 becomes 2 + 1 = 3.
  EXPECT_EQ(exporter->ImageIndex(), 5);
  EXPECT_EQ(exporter->Items(0)->ImageIndex(), 3);
}

TEST_F(ConstruireMenuTest, AnEmptyTargetTakesACopyOfTheImages) {
  TMenuItem* cible = Item("Cible");
  Liste.Images = &Images;
  Action("Tableur", "Liste", 2);
  TUtil::ConstruireMenu(&Liste, cible, true);
  ASSERT_NE(cible->SubMenuImages, nullptr);
  EXPECT_EQ(cible->SubMenuImages->Count(), 4);
  // The target had no images of its own, so the copy starts at 0 and the action's index 2 needs no
  // shift.
  EXPECT_EQ(cible->Items(0)->ImageIndex(), 2);
  EXPECT_FALSE(cible->Items(0)->IsLine());  // no separator in an empty menu
}

TEST_F(ConstruireMenuTest, ACategoryWithOnlyHiddenActionsIsHiddenUntilOneShows) {
  TCustomAction* a = Action("CSV", "Liste/Export");
  // Hidden before the build, so the sub-menu is created at once but starts invisible.
  a->SetVisible(false);
  TUtil::ConstruireMenu(&Liste, Menu.Items(), false);
  TMenuItem* exporter = Menu.Items()->Find("Export");
  ASSERT_NE(exporter, nullptr);
  EXPECT_FALSE(exporter->Visible());
  a->SetVisible(true);
  // The sub-menu works out its visibility again when its action is initiated, which is why this
  // call comes before the check.
  exporter->InitiateAction();
  EXPECT_TRUE(exporter->Visible());
}

// Avant holds the captions already in the menu, where "-" makes a separator line. Ajoute is both
// the expected return value and whether the count grows by one.
struct CasSeparateur {
  const char* Nom;
  std::vector<std::string> Avant;
  int Position;
  bool Ajoute;
};

class SeparateurTest : public ::testing::TestWithParam<CasSeparateur> {};

TEST_P(SeparateurTest, ASeparatorOnlyWhereNoneIs) {
  TPopupMenu menu(nullptr);
  for (const std::string& c : GetParam().Avant) {
    auto* i = new TMenuItem(&menu);
    i->SetCaption(c);
    menu.Items()->Add(i);
  }
  EXPECT_EQ(TUtil::AjouterSeparateur(menu.Items(), GetParam().Position), GetParam().Ajoute);
  EXPECT_EQ(menu.Items()->Count(), static_cast<int>(GetParam().Avant.size()) + (GetParam().Ajoute ? 1 : 0));
}

// In LastIsASeparator, position 1 is the "-" itself, so nothing is added; in AfterAnItem, position
// 0 is an ordinary item, so a line is. An empty menu never gets one.
INSTANTIATE_TEST_SUITE_P(Actions, SeparateurTest,
                         ::testing::Values(CasSeparateur{"EmptyMenu", {}, -1, false},
                                           CasSeparateur{"LastIsASeparator", {"Copier", "-"}, 1, false},
                                           CasSeparateur{"AfterAnItem", {"Copier"}, 0, true},
                                           CasSeparateur{"InTheMiddle", {"Copier", "Coller"}, 1, true}),
                         testsolvard::NomDuCas());

TEST(ActionsVides, AnEmptyListLeavesTheMenuAsItWas) {
  TPopupMenu menu(nullptr);
  TActionList liste(nullptr);
  TImageList images(nullptr);
  images.Add(TImage(16, 16));
  liste.Images = &images;
  auto* i = new TMenuItem(&menu);
  i->SetCaption("Copier");
  menu.Items()->Add(i);
  // A separator is requested and the list has images, yet with no action to show, neither is
  // added: the result is 0 and SubMenuImages stays null.
  EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(&liste, menu.Items(), true), 0);
  EXPECT_EQ(menu.Items()->Count(), 1);
  EXPECT_EQ(menu.Items()->SubMenuImages, nullptr);
}

}  // namespace
