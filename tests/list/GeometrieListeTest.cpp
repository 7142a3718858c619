#include "list/GeometrieListe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Sizes of a small grid: every column AW wide, every row AH high, some overridden.
struct TTailles : ITaillesGrille {
  int32_t W = 50, H = 20;
  std::map<int32_t, int32_t> Colonnes, Lignes;
  int32_t LargeurColonne(int32_t c) const override {
    const auto it = Colonnes.find(c);
    return it == Colonnes.end() ? W : it->second;
  }
  int32_t HauteurLigne(int32_t l) const override {
    const auto it = Lignes.find(l);
    return it == Lignes.end() ? H : it->second;
  }
};

TParametresGeometrie Grille(int32_t ACols, int32_t ALignes, int32_t ALargeur = 200, int32_t AHauteur = 100) {
  TParametresGeometrie p;
  p.ColCount = ACols;
  p.RowCount = ALignes;
  p.FixedCols = 1;
  p.FixedRows = 1;
  p.TopLeft = {1, 1};
  p.Options = (1 << goFixedVertLine) | (1 << goFixedHorzLine) | (1 << goVertLine) | (1 << goHorzLine);
  p.ListLineWidth = 1;
  p.LargeurControle = ALargeur;
  p.HauteurControle = AHauteur;
  return p;
}

TEST(GeometrieListe, LesBornesFixesEtVisiblesSuiventLesTailles) {
  TTailles t;
  const auto p = Grille(10, 100);
  const TListOruDrawInfo i = CalculerInfosDessin(p, t, 200, 100);
  EXPECT_EQ(i.EffectiveHorzLineWidth, 1);
  EXPECT_EQ(i.FixedBoundaryX, 51);
  EXPECT_EQ(i.FixedBoundaryY, 21);
  // Columns 1..2 fit (51 + 51 + 51 = 153 <= 201); column 3 passes 201 with 48 pixels left: partly visible.
  EXPECT_EQ(i.LastFullVisibleCol, 2);
  EXPECT_EQ(i.LastColVisible, 3);
  EXPECT_EQ(i.FullVisBoundaryX, 153);
  EXPECT_EQ(i.ListBoundaryX, 200);
  // Rows 1..3 fit (21 * 4 = 84 <= 101); row 4 is partly visible.
  EXPECT_EQ(i.LastFullVisibleRow, 3);
  EXPECT_EQ(i.LastRowVisible, 4);
  EXPECT_EQ(i.ListBoundaryY, 100);
}

TEST(GeometrieListe, UneLigneDeHauteurNulleNOccupeAucunPixel) {
  TTailles t;
  t.Lignes[2] = 0;
  const auto p = Grille(3, 10);
  const TListOruDrawInfo i = CalculerInfosDessin(p, t, 200, 100);
  // Row 2 is skipped: row 3 starts where row 2 would have started.
  EXPECT_EQ(CoordDepuisPoint(p, t, i, 60, 25), (TListCoord{1, 1}));
  EXPECT_EQ(CoordDepuisPoint(p, t, i, 60, 45), (TListCoord{1, 3}));
  EXPECT_EQ(PositionLigne(p, t, i, 3), 42);
  EXPECT_EQ(i.LastFullVisibleRow, 4);
}

TEST(GeometrieListe, UnPointHorsDesCellulesNeDonneAucuneCellule) {
  TTailles t;
  const auto p = Grille(3, 3);
  const TListOruDrawInfo i = CalculerInfosDessin(p, t, 400, 300);
  EXPECT_EQ(CoordDepuisPoint(p, t, i, 10, 10), (TListCoord{0, 0}));
  EXPECT_EQ(CoordDepuisPoint(p, t, i, 300, 10), TListCoord::Aucune());  // right of the last column
  EXPECT_EQ(CoordDepuisPoint(p, t, i, 10, 200), TListCoord::Aucune());  // below the last row
  EXPECT_EQ(CoordDepuisPoint(p, t, i, -1, 10), TListCoord::Aucune());
}

TEST(GeometrieListe, LeDefilementDecaleLesCellulesApresLesFixes) {
  TTailles t;
  auto p = Grille(10, 100);
  p.TopLeft = {4, 50};
  const TListOruDrawInfo i = CalculerInfosDessin(p, t, 200, 100);
  EXPECT_EQ(CoordDepuisPoint(p, t, i, 60, 25), (TListCoord{4, 50}));
  EXPECT_EQ(CoordDepuisPoint(p, t, i, 10, 10), (TListCoord{0, 0}));
  EXPECT_EQ(PositionColonne(p, t, i, 2), -1);  // scrolled out
  EXPECT_EQ(RectCellules(p, t, i, 4, 50, 4, 50, false, false), (TRect{51, 21, 101, 41}));
  EXPECT_EQ(RectCellules(p, t, i, 4, 50, 4, 50, true, false), (TRect{51, 21, 102, 42}));
  // A block starting in the scrolled-out part starts at the first scrolled cell; one ending there is empty.
  EXPECT_EQ(RectCellules(p, t, i, 2, 50, 4, 50, false, false).Left, 51);
  EXPECT_TRUE(RectCellules(p, t, i, 1, 50, 2, 50, false, false).IsEmpty());
  EXPECT_TRUE(RectCellules(p, t, i, 5, 50, 4, 50, false, false).IsEmpty());
}

TEST(GeometrieListe, TopLeftMaxGardeLaCelluleEntierementVisible) {
  TTailles t;
  const auto p = Grille(10, 100);
  const TListOruDrawInfo i = CalculerInfosDessin(p, t, 200, 100);
  // 201 pixels hold the fixed column and two of 51; 101 hold the title and three rows of 21.
  EXPECT_EQ(TopLeftMax(p, t, i, {9, 99}), (TListCoord{8, 97}));
  // A coordinate inside the fixed area is kept.
  EXPECT_EQ(TopLeftMax(p, t, i, {0, 0}), (TListCoord{0, 0}));
}

TEST(GeometrieListe, LeCoutDuCalculNeDependPasDuNombreDeLignes) {
  // Only the rows from the top row to the bottom edge are read.
  struct TCompteur : TTailles {
    mutable int64_t Lectures = 0;
    int32_t HauteurLigne(int32_t l) const override {
      ++Lectures;
      return TTailles::HauteurLigne(l);
    }
  };
  TCompteur petit, grand;
  (void)CalculerInfosDessin(Grille(6, 1'001), petit, 400, 300);
  (void)CalculerInfosDessin(Grille(6, 1'000'001), grand, 400, 300);
  EXPECT_EQ(petit.Lectures, grand.Lectures);
  EXPECT_LT(grand.Lectures, 40);
}

// Sizes that know their rows taking room: the walks jump past the hidden ones.
struct TTaillesOccupees : TTailles {
  int32_t Fixes = 1, Nombre = 0;
  mutable int64_t Lectures = 0;
  int32_t HauteurLigne(int32_t l) const override {
    ++Lectures;
    return TTailles::HauteurLigne(l);
  }
  int32_t LigneOccupeeSuivante(int32_t r) const override {
    if (r < Fixes) return r;
    while (r < Nombre && TTailles::HauteurLigne(r) <= 0) ++r;
    return r;
  }
  int32_t LigneOccupeePrecedente(int32_t r) const override {
    if (r < Fixes) return r;
    while (r >= Fixes && TTailles::HauteurLigne(r) <= 0) --r;
    return r;
  }
};

struct TCasMasques {
  const char* Nom;
  int32_t Lignes;
  std::vector<int32_t> Montrees;  // the other data rows have height 0 (none listed: all shown)
  int32_t Haut;                   // top row
  int32_t Cellule;                // row that TopLeftMax keeps visible
};

class GeometrieMasques : public ::testing::TestWithParam<TCasMasques> {};

TEST_P(GeometrieMasques, SauterLesLignesCacheesDonneLesMemesBornesQueLesLire) {
  const TCasMasques& c = GetParam();
  TTailles lues;
  TTaillesOccupees sautees;
  sautees.Nombre = c.Lignes;
  if (!c.Montrees.empty())
    for (int32_t l = 1; l < c.Lignes; ++l)
      if (std::find(c.Montrees.begin(), c.Montrees.end(), l) == c.Montrees.end()) lues.Lignes[l] = 0;
  sautees.Lignes = lues.Lignes;
  auto p = Grille(6, c.Lignes, 300, 200);
  p.TopLeft.Y = c.Haut;
  const TListOruDrawInfo a = CalculerInfosDessin(p, lues, 300, 200);
  const TListOruDrawInfo b = CalculerInfosDessin(p, sautees, 300, 200);
  EXPECT_EQ(a.ListBoundaryY, b.ListBoundaryY);
  EXPECT_EQ(a.LastRowVisible, b.LastRowVisible);
  EXPECT_EQ(a.LastFullVisibleRow, b.LastFullVisibleRow);
  EXPECT_EQ(a.FullVisBoundaryY, b.FullVisBoundaryY);
  EXPECT_EQ(TopLeftMax(p, lues, a, {1, c.Cellule}), TopLeftMax(p, sautees, b, {1, c.Cellule}));
  // The rows read are the shown ones near the view, not the hidden ones.
  if (!c.Montrees.empty()) {
    EXPECT_LT(sautees.Lectures, 2 * static_cast<int64_t>(c.Montrees.size()) + 40);
  }
}

INSTANTIATE_TEST_SUITE_P(
    GeometrieListe, GeometrieMasques,
    ::testing::Values(TCasMasques{"ToutesMontrees", 200, {}, 1, 150},
                      TCasMasques{"QuelquesUnesSur100000", 100'000, {7, 4242, 50'000, 99'999}, 1, 99'999},
                      TCasMasques{"CacheesAvantLeHaut", 100'000, {3, 90'000, 90'001}, 50'000, 90'001},
                      TCasMasques{"AucuneApresLeHaut", 100'000, {2, 5}, 10, 10},
                      TCasMasques{"UneSurDeux", 400, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31}, 1, 31},
                      TCasMasques{"CelluleCachee", 1'000, {10, 500, 900}, 1, 700}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST(GeometrieListe, LaTailleDePageCompteLesLignesEntierementVisibles) {
  TTailles t;
  const auto p = Grille(10, 100);
  const TListOruDrawInfo i = CalculerInfosDessin(p, t, 200, 100);
  EXPECT_EQ(TaillePage(p, i), (TListCoord{1, 3}));
}

}  // namespace
