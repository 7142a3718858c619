// Fitting a column to its content measures its cells on an area of its own; the grid's drawing
// information is its own again at once, so that a click before the next paint lands on the cell
// under the pointer.

#include <gtest/gtest.h>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"

namespace {

class MesureColonneTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 460, 300);
    for (int i = 1; i <= 30; ++i) (void)Table.Ajouter(Client("Client " + std::to_string(i), 10 * i, "Lyon"));
    Table.Reinitialiser();
    Table.Rafraichir();
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 430, 260);
    MonterEcranClients(*L, Table);
    TTremalinListe& g = L->Liste();
    g.SetOptions(Avec(g.Options(), goColSizing));
    E.Pilote.JusquAuRepos();
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

// The second fit finds the width the first one gave: nothing is applied, only a paint is asked. The
// screen's paint is held back meanwhile, as a slow display would: the click comes first.
TEST_F(MesureColonneTest, AClickBeforeThePaintThatFollowsAFitLandsOnTheCellUnderThePointer) {
  TTremalinListe& g = L->Liste();
  auto bord = [&] {
    const TRect r = g.CellRect(0, 0);
    return TEcranVirtuel::Ecran(g, r.Right, (r.Top + r.Bottom) / 2);
  };
  E.Pilote.DoubleCliquer(bord());
  const int32_t largeur = g.GetColWidths(0);
  const TListOruDrawInfo ecran = g.DrawInfo();
  bool retenue = true;
  E.Systeme.DefinirPeinture([&] {
    if (!retenue) Principale->PeindreZoneSale();
  });
  E.Pilote.DoubleCliquer(bord());
  EXPECT_EQ(g.GetColWidths(0), largeur);
  const TListOruDrawInfo apres = g.DrawInfo();
  EXPECT_EQ(apres.ListWidth, ecran.ListWidth);
  EXPECT_EQ(apres.ListHeight, ecran.ListHeight);
  EXPECT_EQ(apres.CoinFixeDroitX, ecran.CoinFixeDroitX);
  EXPECT_EQ(apres.LastRowVisible, ecran.LastRowVisible);
  const int32_t ligne = g.FixedRows() + 3;
  const TRect cible = g.CellRect(2, ligne);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (cible.Left + cible.Right) / 2, (cible.Top + cible.Bottom) / 2));
  EXPECT_EQ(g.CelluleCourante().X, 2);
  EXPECT_EQ(g.CelluleCourante().Y, ligne);
  retenue = false;
  E.Pilote.JusquAuRepos();
}

}  // namespace
