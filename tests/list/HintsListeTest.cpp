// The hint zones of the grid and the context menu of the list, over the clients screen.

#include "list/HintsListe.h"

#include "forms/EnvironnementFormes.h"
#include "forms/VrPopupMenu.h"
#include "list/EcranClientsTest.h"

namespace {

TEST(HintZoneAuPointTest, APictogramWinsOverTextAndTheLastDeclaredTextWins) {
  const std::vector<TypeDrawHint> zones = {{true, "picto", Rect(0, 0, 20, 20)},
                                           {false, "texte 1", Rect(0, 0, 100, 20)},
                                           {false, "texte 2", Rect(10, 0, 100, 20)}};
  EXPECT_EQ(HintZoneAuPoint(zones, {5, 5}, 200), "picto");
  EXPECT_EQ(HintZoneAuPoint(zones, {50, 5}, 200), "texte 2");
  EXPECT_EQ(HintZoneAuPoint(zones, {50, 5}, 40), "");  // beyond the grid's width
  EXPECT_EQ(HintZoneAuPoint(zones, {5, 50}, 200), "");
}

class MenuContextuelListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    L = PoserEcranClients(Principale, 380, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris"),
                           Client("Petit", 80, "Lille")});
    Menu = new TVrPopupMenu(Principale);
    Menu->OnInitBeforePopup = [this](TComponent*) { ++Ouvertures; };
    L->PopupMenu = Menu;
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    L->PopupMenu = nullptr;
    FormesTest::TearDown();
  }
  TPoint Ecran(int ACol, int ARow) {
    const TRect r = L->Liste().CellRect(ACol, ARow);
    return TEcranVirtuel::Ecran(L->Liste(), r.Left + 5, r.Top + 4);
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
  TVrPopupMenu* Menu = nullptr;
  int Ouvertures = 0;
};

TEST_F(MenuContextuelListeTest, OnlyOverTheSelection) {
  L->Liste().SelectionClicDroit = false;
  TPoint p;
  EXPECT_FALSE(PointMenuContextuel(L->Liste(), Ecran(1, 2), p));
  L->Liste().SelectionnerLigne({1, 2});
  ASSERT_TRUE(PointMenuContextuel(L->Liste(), Ecran(1, 2), p));
  EXPECT_EQ(p, Ecran(1, 2));
}

TEST_F(MenuContextuelListeTest, TheMenuKeyOpensUnderTheFirstSelectedRow) {
  TPoint p;
  EXPECT_FALSE(PointMenuContextuel(L->Liste(), {-1, -1}, p));
  L->Liste().SelectionnerLigne({1, 3});
  L->Liste().SelectionnerPlageLignes({1, 4});
  ASSERT_TRUE(PointMenuContextuel(L->Liste(), {-1, -1}, p));
  const TRect r = L->Liste().RectCellule(0, 3, false);
  EXPECT_EQ(p, L->Liste().ClientToScreen({r.Right, r.Bottom}));
}

TEST_F(MenuContextuelListeTest, ARightClickOnASelectedRowOpensTheListsMenu) {
  L->Liste().SelectionClicDroit = false;
  E.Pilote.Cliquer(Ecran(1, 2), TBoutonSouris::mbRight);
  EXPECT_EQ(Ouvertures, 0);
  L->Liste().SelectionnerLigne({1, 2});
  E.Pilote.Cliquer(Ecran(1, 2), TBoutonSouris::mbRight);
  EXPECT_EQ(Ouvertures, 1);
}

}  // namespace

namespace {

class HintsGrilleTest : public MenuContextuelListeTest {
 protected:
  std::string Hint(int ACol, int ARow) {
    const TRect r = L->Liste().CellRect(ACol, ARow);
    std::string texte;
    THintInfo info;
    info.HintControl = &L->Liste();
    info.CursorPos = {r.Left + 3, r.Top + 3};
    info.HintStr = &texte;
    L->DoHintGrille(info);
    EXPECT_EQ(info.ReshowTimeout, texte.empty() ? 0 : 400);
    return texte;
  }
};

TEST_F(HintsGrilleTest, ADataCellWhoseTextFitsHasNoHintUnlessForced) {
  EXPECT_EQ(Hint(2, 1), "");
  L->SurForcerHint = [](TVrCustomSkinListe*, int ARang, const std::string& ANom) { return ARang == 1 && ANom == "Ville"; };
  EXPECT_EQ(Hint(2, 1), "Nantes");  // Bernard's town: the rows are sorted by name
  EXPECT_EQ(Hint(2, 2), "");
}

TEST_F(HintsGrilleTest, ATextCutByItsColumnIsItsHint) {
  L->Liste().SetColWidths(0, 20);
  EXPECT_EQ(Hint(0, 1), "Bernard");
}

TEST_F(HintsGrilleTest, TheOwnersHintComesFirst) {
  L->SurAccederHint = [](TVrCustomSkinListe*, int ACol, int ALigne, const std::string& ANom, int&) {
    return ANom + " " + std::to_string(ACol) + "," + std::to_string(ALigne);
  };
  EXPECT_EQ(Hint(1, 3), "Montant 2,3");
}

TEST_F(HintsGrilleTest, TitleHintsOnlyWithShowHintTitre) {
  L->OnHintTitre = [](TVrCustomSkinListe*, int ACol, int) { return "Titre " + std::to_string(ACol); };
  EXPECT_EQ(Hint(1, 0), "");
  L->ShowHintTitre = true;
  EXPECT_EQ(Hint(1, 0), "Titre 1");
}

}  // namespace

namespace {

TEST_F(HintsGrilleTest, ThePointerRestingOnACutTextShowsIt) {
  L->Liste().SetColWidths(0, 20);
  E.Pilote.JusquAuRepos();
  const TRect r = L->Liste().CellRect(0, 1);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 3, r.Top + 3));
  E.Pilote.Avancer(Application().HintPause + 10);
  ASSERT_TRUE(Application().HintVisible());
  EXPECT_EQ(Application().HintCourant(), "Bernard");
}

}  // namespace
