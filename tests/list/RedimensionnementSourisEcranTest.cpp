// Sizing columns with the mouse on the clients screen, in a list too narrow for its columns: the
// column cut by the list's right edge is sized from that edge, as the edges in sight are.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"

namespace {

class RedimensionnementSourisEcranTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    std::vector<TypeClient> clients;
    for (int i = 10; i < 20; ++i) clients.push_back(Client("c" + std::to_string(i), 10 * i, "Lyon"));
    // The name (120) and the amount (80) fit, the town (80) is cut by the right edge.
    L = PoserEcranClients(Principale, 280, Table, clients);
    L->SetOptions(Avec(L->GetOptions(), goColSizing));
    E.Pilote.JusquAuRepos();
  }
  TTremalinListe& G() { return L->Liste(); }
  // The grid column of the column named ANom.
  int32_t Colonne(const char* ANom) {
    return G().Colonnes().IndiceVisible(G().Colonnes().InfoColonneParNom(ANom));
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

TEST_F(RedimensionnementSourisEcranTest, LaColonneCoupeeParLeBordDroitSeRetailleDepuisCeBord) {
  const int32_t ville = Colonne("Ville");
  ASSERT_GE(ville, 0);
  const TListOruDrawInfo& info = G().DrawInfo();
  ASSERT_EQ(info.LastColVisible, ville);
  ASSERT_LT(info.LastFullVisibleCol, ville);
  const TRect r = G().CellRect(ville, 0);
  ASSERT_GT(G().GetColWidths(ville), info.ListWidth - r.Left);  // cut
  const int y = (r.Top + r.Bottom) / 2;
  const int x = info.CoinFixeDroitX - 2;
  // The sizing cursor shows over the edge of the list.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(G(), x, y));
  EXPECT_EQ(G().EtatSurvol(), egRedimColonne);
  // Dragged 20 pixels left: the column ends there, its whole width in sight.
  const int tris = Table.Tris;
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(G(), x, y));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(G(), x - 10, y));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(G(), x - 20, y));
  E.Pilote.Relacher(TEcranVirtuel::Ecran(G(), x - 20, y));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(G().GetColWidths(ville), x - 20 - r.Left);
  EXPECT_EQ(G().DrawInfo().LastFullVisibleCol, ville);
  // No sort was asked by the press on the title.
  EXPECT_EQ(Table.Tris, tris);
}

// Off the edge the title keeps its own meaning: the cursor is the list's.
TEST_F(RedimensionnementSourisEcranTest, UnPeuAvantLeBordDroitLeTitreNeSeRetaillePas) {
  const int32_t ville = Colonne("Ville");
  const TRect r = G().CellRect(ville, 0);
  const int y = (r.Top + r.Bottom) / 2;
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(G(), G().DrawInfo().CoinFixeDroitX - 12, y));
  EXPECT_NE(G().EtatSurvol(), egRedimColonne);
}

}  // namespace
