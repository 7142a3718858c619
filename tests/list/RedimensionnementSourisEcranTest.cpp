// Sizing columns with the mouse on the clients screen, in a list too narrow for its columns: the
// column cut by the list's right edge is sized from that edge, as the edges in sight are.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"
#include "list/MoniteurTest.h"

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

// While a column is sized, two arrows of the text's height in the accent colour, their tops under
// the titles, stand either side of the edge the mouse drags, at 96 and at 192 pixels per inch.
class FlechesRedimensionnementTest : public RedimensionnementSourisEcranTest, public ::testing::WithParamInterface<int> {};

TEST_P(FlechesRedimensionnementTest, DeuxFlechesEncadrentLeBordDeplace) {
  if (GetParam() != 96) DeplacerSurMoniteur(E, *Principale, GetParam());
  TTremalinListe& g = G();
  g.CalculerInfosDessin();
  const TRect r = g.CellRect(Colonne("Nom"), 0);
  const int y = (r.Top + r.Bottom) / 2;
  const int pas = 20 * GetParam() / 96;
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(g, r.Right, y));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, r.Right + pas / 2, y));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, r.Right + pas, y));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(g.EtatGrille(), egRedimColonne);
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  if (const char* dossier = std::getenv("SOLVARD_IMAGES_GESTES"))
    E.Pilote.EnregistrerPng(Principale->Fenetre().Id(),
                            std::string(dossier) + "/redim_colonne_" + std::to_string(GetParam()) + ".png");
  const int bord = r.Right + pas, h = g.TailleCaractere().cy, haut = g.DrawInfo().FixedBoundaryY;
  const int demi = (h | 1) / 2;
  auto couleur = [&](int AX, int AY) {
    const TPoint p = Principale->ScreenToClient(g.ClientToScreen({AX, AY}));
    return image.Couleur(p.X, p.Y);
  };
  auto proche = [](TColor A, TColor B) {
    for (int k = 0; k < 24; k += 8)
      if (std::abs(static_cast<int>((A >> k) & 0xFF) - static_cast<int>((B >> k) & 0xFF)) > 8) return false;
    return true;
  };
  const TColor accent = g.CouleurAccent;
  EXPECT_TRUE(proche(couleur(bord - h + demi - 1, haut + demi + 1), accent));  // the one pointing left
  EXPECT_TRUE(proche(couleur(bord + h / 2 + 2, haut + demi + 1), accent));     // the one pointing right
  // Between them, on the edge, the veil and the cells show.
  EXPECT_FALSE(proche(couleur(bord + 1, haut + demi + 1), accent));
  E.Pilote.Relacher(TEcranVirtuel::Ecran(g, r.Right + pas, y));
  E.Pilote.JusquAuRepos();
}

INSTANTIATE_TEST_SUITE_P(RedimensionnementSourisEcran, FlechesRedimensionnementTest, ::testing::Values(96, 192),
                         [](const auto& AInfo) { return "Ppp" + std::to_string(AInfo.param); });

// A column dragged by its title over the next one: the screen shows the order the drop would give,
// the amounts slid left into the names' place and the names' picture after them, at 96 and at 192
// pixels per inch.
class DeplacementColonneTest : public RedimensionnementSourisEcranTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeplacementColonneTest, LEcranMontreLOrdreQueDonneraitLeDepot) {
  if (GetParam() != 96) DeplacerSurMoniteur(E, *Principale, GetParam());
  L->SetOptions(Avec(L->GetOptions(), goColMoving));
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = G();
  g.CalculerInfosDessin();
  const TRect nom = g.CellRect(Colonne("Nom"), 0), montant = g.CellRect(Colonne("Montant"), 0);
  const int y = (nom.Top + nom.Bottom) / 2;
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(g, nom.Left + 10, y));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, (nom.Right + montant.Left) / 2 + 20, y));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, (montant.Left + montant.Right) / 2, y));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(g.EtatGrille(), egDeplacementColonne);
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  if (const char* dossier = std::getenv("SOLVARD_IMAGES_GESTES"))
    E.Pilote.EnregistrerPng(Principale->Fenetre().Id(),
                            std::string(dossier) + "/deplacement_colonne_" + std::to_string(GetParam()) + ".png");
  const TImage& bitmap = g.BitmapPeinture();
  const int w = montant.Left - nom.Left;  // the names' column with its line
  auto ecran = [&](int AX, int AY) {
    const TPoint p = Principale->ScreenToClient(g.ClientToScreen({AX, AY}));
    return image.Couleur(p.X, p.Y);
  };
  // Every pixel of the amounts' column shows a column's width to the left.
  int differents = 0, vus = 0;
  for (int x = montant.Left; x < montant.Right; x += 2)
    for (int yy = 0; yy < g.DrawInfo().ListBoundaryY; yy += 3, ++vus)
      if (ecran(x - w, yy) != bitmap.Couleur(x, yy)) ++differents;
  EXPECT_GT(vus, 100);
  EXPECT_EQ(differents, 0);
  E.Pilote.Relacher(TEcranVirtuel::Ecran(g, (montant.Left + montant.Right) / 2, y));
  E.Pilote.JusquAuRepos();
}

INSTANTIATE_TEST_SUITE_P(RedimensionnementSourisEcran, DeplacementColonneTest, ::testing::Values(96, 192),
                         [](const auto& AInfo) { return "Ppp" + std::to_string(AInfo.param); });

// A row dragged down by its fixed cell shows its picture over the row below the destination, where
// the drop would put it, framed in the accent colour.
TEST_F(RedimensionnementSourisEcranTest, UneLigneDescendueSeMontreSousSaDestination) {
  L->SetFixedCols(1);
  L->SetOptions(Avec(L->GetOptions(), goRowMoving));
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = G();
  g.CalculerInfosDessin();
  const int32_t o = g.FixedRows() + 1, d = o + 2;
  const TRect ro = g.CellRect(0, o), rd = g.CellRect(0, d);
  const int x = (ro.Left + ro.Right) / 2;
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(g, x, (ro.Top + ro.Bottom) / 2));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, x, ro.Bottom + 4));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, x, (rd.Top + rd.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(g.EtatGrille(), egDeplacementLigne);
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  const TImage& bitmap = g.BitmapPeinture();
  auto ecran = [&](int AX, int AY) {
    const TPoint p = Principale->ScreenToClient(g.ClientToScreen({AX, AY}));
    return image.Couleur(p.X, p.Y);
  };
  // The frame's top edge lies on the destination's bottom; the names drawn there are the moved row's.
  EXPECT_EQ(ecran(x, rd.Bottom), g.CouleurAccent);
  EXPECT_NE(ecran(x, rd.Top), g.CouleurAccent);
  // Under the veil (the accent blended at 30 of 255), every pixel of the slot is the moved row's.
  const int decalage = rd.Bottom - (ro.Top - g.DrawInfo().EffectiveVertLineWidth);
  auto voile = [&](TColor AC) {
    TColor r = 0;
    for (int k = 0; k < 24; k += 8) {
      const int a = static_cast<int>((AC >> k) & 0xFF), b = static_cast<int>((g.CouleurAccent >> k) & 0xFF);
      r |= static_cast<TColor>((a * 225 + b * 30 + 127) / 255) << k;
    }
    return r;
  };
  auto proche = [](TColor A, TColor B) {
    for (int k = 0; k < 24; k += 8)
      if (std::abs(static_cast<int>((A >> k) & 0xFF) - static_cast<int>((B >> k) & 0xFF)) > 3) return false;
    return true;
  };
  const TRect n = g.CellRect(1, d + 1);
  int vus = 0, autres = 0;
  for (int xx = n.Left; xx < n.Right; ++xx)
    for (int yy = n.Top + 2; yy < n.Bottom - 2; ++yy, ++vus)
      if (!proche(ecran(xx, yy), voile(bitmap.Couleur(xx, yy - decalage)))) ++autres;
  EXPECT_GT(vus, 100);
  EXPECT_EQ(autres, 0);
  E.Pilote.Relacher(TEcranVirtuel::Ecran(g, x, (rd.Top + rd.Bottom) / 2));
  E.Pilote.JusquAuRepos();
}

}  // namespace
