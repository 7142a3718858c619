// The enumeration selection's provider: the labels and their hints, where pictures go, the
// general check box choosing every value or none, and the lines a label is measured by.

#include "listext/ContenuSelecEnum.h"

#include <gtest/gtest.h>

#include "listext/VrListeSelec.h"

// One row without a picture is enough to send the pictures to the right; when every label has one
// they stay on the left, and GetImageCellule sets HAlign to match. Row 2 lies past the two labels
// and yields a null picture.
TEST(ContenuSelecEnum, LesImagesVontADroiteQuandUneLigneNEnAPas) {
  TImage image(4, 4);
  TContenuSelecEnum sans({"a", "b", "c"}, {}, {}, {}, "Valeurs");
  EXPECT_TRUE(sans.ImagesADroite());
  TContenuSelecEnum toutes({"a", "b"}, {}, {&image, &image}, {}, "");
  EXPECT_FALSE(toutes.ImagesADroite());
  TListeSelec l;
  TypeOptionsAffichageImageCellule o = TypeOptionsAffichageImageCellule::Create();
  EXPECT_EQ(toutes.GetImageCellule(&l, 0, 1, o), &image);
  EXPECT_EQ(o.HAlign, taLeftJustify);
  EXPECT_EQ(toutes.GetImageCellule(&l, 0, 2, o), nullptr);
}

// The hints may be fewer than the labels: row 1 has a label but no hint, so the text is empty and
// forcer, left true by row 0, is set back to false.
TEST(ContenuSelecEnum, LesLabelsEtLesIndicesForcesAuDelaDesTableauxSontVides) {
  TContenuSelecEnum c({"Lundi", "Mardi"}, {"premier"}, {}, {}, "Jours");
  TListeSelec l;
  bool forcer = false;
  EXPECT_EQ(c.GetTexteCellule(&l, 0, 1), "Mardi");
  EXPECT_EQ(c.GetTexteCellule(&l, 0, 5), "");
  EXPECT_EQ(c.GetHintCellule(&l, 0, 0, forcer), "premier");
  EXPECT_TRUE(forcer);
  EXPECT_EQ(c.GetHintCellule(&l, 0, 1, forcer), "");
  EXPECT_FALSE(forcer);
  EXPECT_EQ(c.GetLibelleTitre(&l, 0, -1), "Jours");
}

// One row chosen out of four gives the mixed state. A click on the title of the check box column
// (-1, -1) then chooses all four, and the next one clears them.
TEST(ContenuSelecEnum, LaCocheGeneraleChoisitToutPuisRien) {
  TContenuSelecEnum c({"a", "b", "c", "d"}, {}, {}, {}, "");
  TListeSelec l;
  l.DefinirContenuSimple(&c, 4, {1}, {cSelecAvecCheck}, 100);
  EXPECT_EQ(c.GetEtatCocheGenerale(&l), cEtatMixte);
  l.ClicSouris(-1, -1, 0, 100);
  EXPECT_EQ(l.GetRangsSelectionnes(), (TypeRangs{0, 1, 2, 3}));
  EXPECT_EQ(c.GetEtatCocheGenerale(&l), cEtatCoche);
  l.ClicSouris(-1, -1, 0, 2000);
  EXPECT_TRUE(l.GetRangsSelectionnes().empty());
  EXPECT_EQ(c.GetEtatCocheGenerale(&l), cEtatDecoche);
}

// Only the line break splits a label; the space in "deux lignes" does not.
TEST(ContenuSelecEnum, UnLabelSeMesureLigneParLigne) {
  EXPECT_EQ(TContenuSelecEnum::LignesLabel("un\r\ndeux lignes"), (std::vector<std::string>{"un", "deux lignes"}));
  EXPECT_EQ(TContenuSelecEnum::LignesLabel("seul"), (std::vector<std::string>{"seul"}));
}
