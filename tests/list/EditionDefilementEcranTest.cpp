// A cell edited in place on the clients screen while the list scrolls under it (an owner's edit
// procedure showing the rows around the edited one): the edited rectangles follow the cell.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"

namespace {

// A town column edited in place; Pendant runs while the cell is edited.
class TColonneVilleEditee : public TColonneClient {
 public:
  using TColonneClient::TColonneClient;
  void AppliquerProcedureEdition(int32_t, int32_t, TypeToucheDeValidation& AToucheFinale, bool& AContinuer) override {
    if (Pendant) Pendant();
    AToucheFinale = tvAucune;
    AContinuer = false;
  }
  std::function<void()> Pendant;
};

class EditionDefilementEcranTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    std::vector<TypeClient> clients;
    for (int i = 10; i < 40; ++i) clients.push_back(Client("c" + std::to_string(i), 10 * i, "Lyon"));
    L = PoserEcranClients(Principale, 390, Table, clients);
    auto c = std::make_unique<TColonneVilleEditee>(Table, 3);
    c->Create("Agence", "Agence", "Agence", 80, "", false, nullptr);
    Agence = c.get();
    (void)L->AjouterInfoColonne(c.release());
    L->SetOruOptions(Avec(L->GetOruOptions(), AvecModification));
    E.Pilote.JusquAuRepos();
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
  TColonneVilleEditee* Agence = nullptr;
};

TEST_F(EditionDefilementEcranTest, LesRectanglesDeLaCelluleEditeeSuiventLeDefilement) {
  TTremalinListe& g = L->Liste();
  const int32_t col = g.Colonnes().IndiceVisible(Agence);
  const int32_t ligne = g.FixedRows() + 4;
  TRect avant{}, apres{}, attendu{}, ecran{};
  Agence->Pendant = [&] {
    avant = g.RectEdition();
    // The owner scrolls two rows down while the cell is being edited.
    g.SetTopRow(g.TopRow() + 2);
    apres = g.RectEdition();
    ecran = g.RectEditionEcran();
    attendu = g.RectEditionCellule(col, ligne, 0);
  };
  const TRect r = g.CellRect(col, ligne);
  E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_FALSE(avant.IsEmpty());
  EXPECT_EQ(apres, attendu);
  EXPECT_EQ(apres.Top, avant.Top - 2 * (g.GetRowHeights(ligne) + g.DrawInfo().EffectiveVertLineWidth));
  const TPoint o = g.ClientOrigin();
  EXPECT_EQ(ecran, Rect(apres.Left + o.X, apres.Top + o.Y, apres.Right + o.X, apres.Bottom + o.Y));
}

}  // namespace
