// A cell edited in place on the clients screen while the list scrolls under it (an owner's edit
// procedure showing the rows around the edited one): the edited rectangles follow the cell.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"
#include "list/MoniteurTest.h"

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
    L = PoserEcranClients(Principale, 390, Table, ClientsNumerotes(10, 40));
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

// A list on a form moved alone to a screen at 192 dpi, the main form staying at 96: the frame of its
// edited cell is 4 pixels of accent, the 2 of 96 dpi at the list's own resolution.
TEST_F(EditionDefilementEcranTest, TheFrameOfTheEditedCellOfAListOnAFormMovedAloneFollowsItsResolution) {
  TForm* secondaire = MontrerFormeSecondaire();
  E.Pilote.JusquAuRepos();
  TTableClients table;
  TVrSkinListe* l = PoserEcranClients(secondaire, 360, table, {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes")});
  auto c = std::make_unique<TColonneVilleEditee>(table, 3);
  c->Create("Agence", "Agence", "Agence", 80, "", false, nullptr);
  TColonneVilleEditee* agence = c.get();
  (void)l->AjouterInfoColonne(c.release());
  l->SetOruOptions(Avec(l->GetOruOptions(), AvecModification));
  E.Pilote.JusquAuRepos();
  DeplacerSurMoniteur(E, *secondaire, 192);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Principale->PixelsPerInch, 96);
  TTremalinListe& g = l->Liste();
  ASSERT_EQ(g.PPIListe(), 192);
  std::vector<TColor> gauche;  // the 6 pixels left of the edited rectangle, outwards
  TColor accent = clNone;
  agence->Pendant = [&] {
    E.Pilote.JusquAuRepos();
    if (const char* dossier = std::getenv("SOLVARD_IMAGES_GESTES"))
      E.Pilote.EnregistrerPng(secondaire->Fenetre().Id(), std::string(dossier) + "/cadre_edition_seule_192.png");
    const TRect r = g.RectEdition();
    const TPoint p = g.PositionDansForme();
    const TImage image = E.Pilote.Image(secondaire->Fenetre().Id());
    for (int k = 1; k <= 6; ++k) gauche.push_back(image.Couleur(p.X + r.Left - k, p.Y + (r.Top + r.Bottom) / 2));
    accent = g.CouleurAccent;
  };
  const int32_t col = g.Colonnes().IndiceVisible(agence);
  const TRect r = g.CellRect(col, g.FixedRows());
  E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(gauche.size(), 6u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(gauche[k], accent) << (k + 1) << " pixels left of the edited rectangle";
  EXPECT_NE(gauche[5], accent);
}

}  // namespace
