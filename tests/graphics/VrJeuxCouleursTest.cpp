/*
 * Checks the colours and fonts chosen by theme, the predefined colour sets and the choice of a
 * cell's background. The theme is a global flag read again at each call, so a test switches it in
 * mid-course and expects the same functions to answer differently. The fixture puts the flag back
 * after each test.
 */
#include "graphics/VrJeuxCouleurs.h"

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"

namespace {

class ThemeTest : public ::testing::Test {
 protected:
  void TearDown() override { OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false; }
};

TEST_F(ThemeTest, RoleColoursFollowTheDarkFlagOnEveryCall) {
  EXPECT_EQ(CouleurFondForme(), 0x00F8F8F8);
  EXPECT_EQ(CouleurTexteParDefaut(true), clWindowText);
  EXPECT_EQ(CouleurRouge(true), 0x00918BF5);
  EXPECT_EQ(CouleurRouge(false), 0x001E00DC);
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = true;
  EXPECT_EQ(CouleurFondForme(), clBlack);
  EXPECT_EQ(CouleurTexteParDefaut(true), clWhite);
  // In the dark theme the lighter red is given even when false asks for the other one.
  EXPECT_EQ(CouleurRouge(false), 0x00918BF5);
}

TEST_F(ThemeTest, FontsAndSizeSteps) {
  TFont f;
  InitialiserPoliceControle(&f, clWindowText);
  EXPECT_EQ(f.Name, "Arial");
  EXPECT_EQ(f.Style, fsBold);
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Color, CouleurTexteParDefaut(true));
  // The same font is set up again, which shows that an explicit colour replaces the earlier one.
  InitialiserPoliceControle(&f, clRed);
  EXPECT_EQ(f.Color, clRed);
  InitialiserPolice(nullptr, 0, 8, clRed);  // ignored
  // The steps start from 8: the small size takes one off, 8 - 1 = 7, and an offset of 3 gives 11.
  EXPECT_EQ(DecalageTaillePolice(0, fontSmall), 7);
  EXPECT_EQ(DecalageTaillePolice(3, fontDefault), 11);
}

TEST_F(ThemeTest, SetsAndColourNames) {
  const auto jeux = JeuxCouleursPredefinis();
  ASSERT_EQ(jeux.size(), 17u);
  // Sets are found by position, so inserting one in the middle would shift these indexes.
  EXPECT_EQ(jeux[6].Nom, "Mûre");
  EXPECT_EQ(jeux[16].CouleurFoncee, jeux[16].CouleurSombre);
  EXPECT_EQ(jeux[2].GetCouleur(fcMoyen), 0x00CDC2F8);
  EXPECT_EQ(DecrireCouleur(0x00E2E2E2), "$00E2E2E2 [JCNEUTRE] Claire");
  EXPECT_EQ(DecrireCouleur(0x00F8F8F8), "$00F8F8F8 [JCNeutre] Light");
  EXPECT_EQ(DecrireCouleur(0x00B3B3B3), "$00B3B3B3 [JCGRIS] Moyen");
  // A system colour is described by its name alone, with a blank after it and no set.
  EXPECT_EQ(DecrireCouleur(clWindowText), "clWindowText ");
}

TEST_F(ThemeTest, CellColourByDrawState) {
  const auto& c = CouleursFondCellulesClair;
  // Flags can be combined, but the answer is one entry of the table; with no flag it is entry 7.
  EXPECT_EQ(CouleurEtatSelonFlags(EtatCellule(gdDeactivate) | EtatCellule(gdAlternate1), c), c[8]);
  EXPECT_EQ(CouleurEtatSelonFlags(EtatCellule(gdNotEditable) | EtatCellule(gdFixed), c), c[2]);
  EXPECT_EQ(CouleurEtatSelonFlags(EtatCellule(gdAlternate2), c), c[5]);
  EXPECT_EQ(CouleurEtatSelonFlags(0, c), c[7]);
}

}  // namespace
