// The movement keys on the clients screen, as a user presses them on the focused list: rows the
// owner does not let the user select are passed over, and the first one still comes into view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"

namespace {

class NavigationClavierEcranTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    L = PoserEcranClients(Principale, 390, Table, ClientsNumerotes(10, 40));
    // The first row is a title of the owner's: never selected.
    L->SurRequeteSelection = [](TVrCustomSkinListe* AListe, const TListCoord& ACell) {
      return ACell.Y != AListe->Liste().FixedRows();
    };
    E.Pilote.JusquAuRepos();
    L->Liste().SetFocus();
    L->Liste().SelectionnerLigne({0, L->Liste().FixedRows() + 1});
    E.Pilote.JusquAuRepos();
  }
  std::vector<uint32_t> Selection() { return L->Liste().LignesSelectionnees().EnTableauCopie(); }
  TTremalinListe& G() { return L->Liste(); }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

struct TCasHaut {
  const char* Nom;
  TShiftState Shift;
};

class HautVersUnTitre : public NavigationClavierEcranTest, public ::testing::WithParamInterface<TCasHaut> {};

// Scrolled one row down, the title row above the first selectable row is out of sight: Up (the
// current row moves onto it) and Ctrl+Up (only the list scrolls) both bring it back, and the
// selection stays where it was.
TEST_P(HautVersUnTitre, RameneLaPremiereLigneNonSelectionnableEnVue) {
  const int32_t premiere = G().FixedRows();
  G().SetTopRow(premiere + 1);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(G().TopRow(), premiere + 1);
  E.Pilote.Touche(VK_UP, GetParam().Shift);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(G().TopRow(), premiere);
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{2}));
  EXPECT_EQ(G().CelluleCourante().Y, GetParam().Shift == ssCtrl ? premiere + 1 : premiere);
  // Down goes on from the current row: back to the first row the user may select after Up, to the
  // next one after Ctrl+Up.
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.JusquAuRepos();
  const uint32_t rang = GetParam().Shift == ssCtrl ? 3 : 2;
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{rang}));
  EXPECT_EQ(G().CelluleCourante().Y, premiere + static_cast<int32_t>(rang) - 1);
}

INSTANTIATE_TEST_SUITE_P(NavigationClavierEcran, HautVersUnTitre,
                         ::testing::Values(TCasHaut{"Haut", 0}, TCasHaut{"CtrlHaut", ssCtrl}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// A title row in the middle is still passed over: Up goes from the row under it to the row above.
TEST_F(NavigationClavierEcranTest, UnTitreAuMilieuResteSaute) {
  const int32_t f = G().FixedRows();
  L->SurRequeteSelection = [f](TVrCustomSkinListe*, const TListCoord& ACell) { return ACell.Y != f + 4; };
  G().SelectionnerLigne({0, f + 5});
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(VK_UP);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{4}));
  EXPECT_EQ(G().CelluleCourante().Y, f + 3);
}

}  // namespace
