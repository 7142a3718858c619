// The cell selection answers membership from its counts exactly as a search through its ordered list
// would, after every kind of change (cells repeated in a list given whole, cells off the grid).

#include "list/SelectionCellules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Runs a scripted series of edits on an empty selection, then compares its row and cell queries
// with a linear scan of the list it exposes. The expectations inside a case check return values
// and sizes along the way, while the shared test body sees only the final state. Covering another
// kind of change takes one more entry in the table.
struct CasSelection {
  const char* Nom;
  std::function<void(TGridCellsSelection&)> Changer;
};

class SelectionCellulesTest : public ::testing::TestWithParam<CasSelection> {};

TEST_P(SelectionCellulesTest, LesComptesSuiventLaListe) {
  TGridCellsSelection s;
  GetParam().Changer(s);
  const std::vector<TListCoord>& liste = s.Cellules();
  // The window from -2 to 7 spans every coordinate the cases use, from {-2, -2} to {7, 7}; a cell
  // outside it would go unchecked.
  for (int32_t y = -2; y < 8; ++y) {
    EXPECT_EQ(s.ContientLigne(y), std::any_of(liste.begin(), liste.end(), [&](const TListCoord& c) { return c.Y == y; }))
        << "row " << y;
    for (int32_t x = -2; x < 8; ++x)
      EXPECT_EQ(s.Contient({x, y}), std::find(liste.begin(), liste.end(), TListCoord{x, y}) != liste.end())
          << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changements, SelectionCellulesTest,
    ::testing::Values(
        CasSelection{"AjouterDeuxFois",
                     [](TGridCellsSelection& S) {
                       EXPECT_TRUE(S.Ajouter({1, 2}));
                       EXPECT_FALSE(S.Ajouter({1, 2}));
                       EXPECT_EQ(S.Nombre(), 1);
                     }},
        CasSelection{"RetirerLaSeuleCelluleDeLaLigne",
                     [](TGridCellsSelection& S) {
                       S.Ajouter({1, 2});
                       S.Ajouter({3, 4});
                       EXPECT_TRUE(S.Retirer({1, 2}));
                       // Row 2 has lost its only cell while row 4 keeps {3, 4}, so the row query
                       // must tell them apart.
                       EXPECT_FALSE(S.Retirer({1, 2}));
                     }},
        CasSelection{"DefinirAvecUneCelluleRepeteePuisEnRetirerUne",
                     [](TGridCellsSelection& S) {
                       // The repeat counts too: row 1 starts with three entries, two of them the
                       // same cell.
                       S.Definir({{0, 1}, {2, 1}, {0, 1}});
                       EXPECT_TRUE(S.Retirer({0, 1}));  // one copy stays
                     }},
        CasSelection{"RetirerAEtRemplacer",
                     [](TGridCellsSelection& S) {
                       S.Definir({{0, 0}, {1, 5}, {6, 3}});
                       S.RetirerA(0);
                       S.Remplacer(0, {2, 6});
                     }},
        CasSelection{"CellulesHorsGrille",
                     [](TGridCellsSelection& S) {
                       // One negative coordinate at a time, then both; the first two cells stay in
                       // for the final comparison.
                       S.Ajouter({-1, 3});
                       S.Ajouter({2, -1});
                       S.Ajouter({-2, -2});
                       EXPECT_TRUE(S.Retirer({-2, -2}));
                     }},
        CasSelection{"ViderPuisAjouter",
                     [](TGridCellsSelection& S) {
                       S.Definir({{7, 7}, {1, 1}});
                       S.Vider();
                       // Counts left over from rows 7 and 1 would show up in the comparison.
                       S.Ajouter({4, 0});
                       EXPECT_EQ(S.Nombre(), 1);
                     }}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace
