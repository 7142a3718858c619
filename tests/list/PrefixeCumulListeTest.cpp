// A grouping row's expand triangle and buttons answer the mouse where the paint drew them, on a real
// grid of the headless screen: rows drawn as one line or by cells, beside the check-box column, at a
// deeper level, and scrolled to the right past columns of unequal widths.

#include <algorithm>
#include <functional>
#include <vector>

#include "GrilleTest.h"
#include "VerificationsTest.h"

namespace {

struct TCasPrefixe {
  const char* Nom;
  xi::TypeDessinCumul Dessin;
  int32_t Niveau;        // the group row's level, with one level below it
  bool Coches;           // column 0 is the check-box column
  int32_t ColonneGauche; // the first scrolled column shown (0: not scrolled)
  std::vector<int32_t> Largeurs; // the columns' widths from column 0, the last one for the columns after
  int32_t ColonnePrefixe; // the grid column that shows the triangle
};

// Columns of unequal widths, wider together than the grid.
const std::vector<int32_t> KInegales{120, 60, 150, 80, 130, 70, 110, 90};

class PrefixeCumulTest : public GrilleTest, public ::testing::WithParamInterface<TCasPrefixe> {
 protected:
  void SetUp() override {
    GrilleTest::SetUp();
    const TCasPrefixe& c = GetParam();
    Table.Arborescente();
    TypeArticle groupe = Article("G1", 1, 0, true);
    groupe.FEstDeploye = false;
    Groupe = Table.Ajouter(groupe);
    (void)Table.Ajouter(Article("a", 2, Groupe));
    Table.AjusterCumul = [c](xi::TypeInfoCumul& AInfo, const TypeArticle& E) {
      AInfo.DessinCumul = c.Dessin;
      AInfo.FLevel = c.Niveau;
      AInfo.FLevelMax = c.Niveau + 1;
      AInfo.BoutonsCumul = {xi::bcPlus};
    };
    Table.Reinitialiser();
    Table.Rafraichir();
    LierTable();
    // Five more columns, so that the deeper levels' columns can be scrolled out of view.
    for (int k = 0; k < 5; ++k) {
      auto colonne = TInfoColonne::CreerNom<TColonneChamp>("Champ" + std::to_string(k), 100, "");
      colonne->Texte = [](uint32_t n) { return std::to_string(n); };
      Grille->AjouterInfoColonne(colonne.release());
    }
    Grille->NombreNiveaux = c.Niveau + 1;
    for (int32_t k = 0; k < Grille->ColCount(); ++k)
      Grille->SetColWidths(k, c.Largeurs[std::min(static_cast<size_t>(k), c.Largeurs.size() - 1)]);
    if (c.Coches) {
      Grille->SetColonneCoches(true);
      Grille->SetFixedCols(1);
    }
    if (c.ColonneGauche > 0) Grille->SetLeftCol(c.ColonneGauche);
    E.Pilote.JusquAuRepos();
  }
  // The centre of the painted pixels of a colour on the group row, (-1, -1) when none.
  TPoint CentrePeint(TColor ACouleur) {
    const TRect r = Grille->CellRect(Grille->DrawInfo().LastColVisible, 1);
    int64_t sx = 0, sy = 0, n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = 0; x < Grille->DrawInfo().ListWidth; ++x)
        if (Grille->BitmapPeinture().Couleur(x, y) == ACouleur) {
          sx += x;
          sy += y;
          ++n;
        }
    if (n == 0) return {-1, -1};
    return {static_cast<int>(sx / n), static_cast<int>(sy / n)};
  }
  uint32_t Groupe = 0;
};

TEST_P(PrefixeCumulTest, ClicksOnTheDrawnTriangleAndButtonReachThem) {
  ASSERT_EQ(Grille->NumeroArticle(1), Groupe);
  ASSERT_EQ(Grille->LeftCol(), std::max(GetParam().ColonneGauche, Grille->FixedCols()));
  const auto& couleurs = Grille->Peintre()->Palette().FCouleursBoutonsCumul;
  // A collapsed group's triangle is filled with the second colour, its button drawn with the fourth.
  const TPoint triangle = CentrePeint(couleurs[1]);
  const TPoint bouton = CentrePeint(couleurs[3]);
  ASSERT_GE(triangle.X, 0) << "no triangle drawn";
  ASSERT_GE(bouton.X, 0) << "no button drawn";
  EXPECT_GT(bouton.X, triangle.X);
  const TRect prefixe = Grille->CellRect(GetParam().ColonnePrefixe, 1);
  EXPECT_TRUE(triangle.X >= prefixe.Left && triangle.X < prefixe.Right)
      << triangle.X << " outside [" << prefixe.Left << ", " << prefixe.Right << ")";
  // It starts the column, after the margin.
  const auto& peintre = *Grille->Peintre();
  EXPECT_LT(triangle.X, prefixe.Left + peintre.Metriques().MargeStd() + peintre.TailleBoutonCumul(false));

  E.Pilote.Cliquer(Ecran(bouton.X, bouton.Y));
  EXPECT_EQ(Hote.BoutonsCumul, std::vector<uint32_t>{Groupe});
  EXPECT_TRUE(Hote.Deploiements.empty());

  E.Pilote.Cliquer(Ecran(triangle.X, triangle.Y));
  EXPECT_EQ(Hote.Deploiements, std::vector<bool>{true});
  EXPECT_EQ(Hote.BoutonsCumul.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    PrefixeCumul, PrefixeCumulTest,
    ::testing::Values(TCasPrefixe{"line", xi::dcLigne, 1, false, 0, {100}, 0},
                      TCasPrefixe{"line_beside_the_check_column", xi::dcLigne, 1, true, 0, {100}, 1},
                      TCasPrefixe{"custom_line_beside_the_check_column", xi::dcLigneCustom, 1, true, 0, {100}, 1},
                      TCasPrefixe{"cells", xi::dcCellule, 1, false, 0, {100}, 0},
                      TCasPrefixe{"cells_at_the_second_level", xi::dcCellule, 2, false, 0, {100}, 1},
                      TCasPrefixe{"cells_beside_the_check_column", xi::dcCellule, 1, true, 0, {100}, 1},
                      TCasPrefixe{"cells_scrolled_past_the_level_column", xi::dcCellule, 1, false, 1, {250}, 1},
                      TCasPrefixe{"custom_cells_beside_the_check_column", xi::dcCustom, 2, true, 0, {100}, 2},
                      TCasPrefixe{"unequal_cells_scrolled_at_the_first_level", xi::dcCellule, 1, false, 2, KInegales, 2},
                      TCasPrefixe{"unequal_cells_scrolled_at_the_second_level", xi::dcCellule, 2, false, 2, KInegales, 3},
                      TCasPrefixe{"unequal_cells_scrolled_at_the_third_level", xi::dcCellule, 3, false, 3, KInegales, 5},
                      TCasPrefixe{"unequal_cells_scrolled_short_of_the_third_level", xi::dcCellule, 3, false, 1, KInegales, 2},
                      TCasPrefixe{"unequal_custom_cells_scrolled_at_the_third_level", xi::dcCustom, 3, false, 4, KInegales, 6}),
    testsolvard::NomDuCas());

}  // namespace
