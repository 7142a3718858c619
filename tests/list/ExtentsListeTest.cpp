/*
 * Checks the arrays that hold row or column sizes: growing, shrinking, refused changes and moves.
 * Slot 0 stores the number of entries and entry i sits in slot i + 1, while an array without
 * entries is completely empty. Growing fills only the new entries with the given default.
 */
#include "list/ExtentsListe.h"

#include <gtest/gtest.h>

#include "VerificationsTest.h"

namespace {

TEST(ExtentsListe, UnTableauVideCompteZeroEtGrandiAvecLaValeurParDefaut) {
  TExtents e;
  EXPECT_EQ(NombreEntreesExtent(e), 0);
  MettreAJourExtent(e, 3, 64);
  ASSERT_EQ(NombreEntreesExtent(e), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(EntreeExtent(e, i), 64);
  DefinirEntreeExtent(e, 1, 20);
  MettreAJourExtent(e, 5, 30);
  EXPECT_EQ(EntreeExtent(e, 1), 20);
  EXPECT_EQ(EntreeExtent(e, 3), 30);
  EXPECT_EQ(EntreeExtent(e, 4), 30);
  MettreAJourExtent(e, 2, 0);
  EXPECT_EQ(NombreEntreesExtent(e), 2);
  EXPECT_EQ(EntreeExtent(e, 1), 20);
  MettreAJourExtent(e, 0, 0);
  EXPECT_TRUE(e.empty());
}

TEST(ExtentsListe, LesErreursDEtendueLaissentLeTableauIntact) {
  TExtents e;
  MettreAJourExtent(e, 2, 10);
  const TExtents avant = e;
  EXPECT_LEVE(EInvalidListOperation, "Index de grille hors limites", ModifierExtent(e, 3, 1, 0));
  EXPECT_LEVE(EInvalidListOperation, "Index de grille hors limites", ModifierExtent(e, -1, 1, 0));
  // Index 2, just past the last entry, is accepted as a position; the refusal comes from removing
  // three entries where two exist.
  EXPECT_LEVE(EInvalidListOperation, "Trop de lignes ou colonnes supprimées", ModifierExtent(e, 2, -3, 0));
  EXPECT_LEVE(EInvalidListOperation, "Grille trop grande pour l'opération", ModifierExtent(e, 2, 0x7FFFFFE, 0));
  EXPECT_EQ(e, avant);
  ModifierExtent(e, 1, 0, 99);  // nothing to do
  EXPECT_EQ(e, avant);
}

TEST(ExtentsListe, DeplacerDecaleLesEntreesEntreLesDeuxPlaces) {
  TExtents e;
  MettreAJourExtent(e, 4, 0);
  for (int i = 0; i < 4; ++i) DefinirEntreeExtent(e, i, 10 * (i + 1));
  // Entry 0 goes to place 2 and the entries between slide back: 10 20 30 40 becomes 20 30 10 40.
  DeplacerExtent(e, 0, 2);
  EXPECT_EQ(e, (TExtents{4, 20, 30, 10, 40}));
  DeplacerExtent(e, 3, 0);
  EXPECT_EQ(e, (TExtents{4, 40, 20, 30, 10}));
  DeplacerExtent(e, 1, 9);  // outside: nothing
  EXPECT_EQ(e, (TExtents{4, 40, 20, 30, 10}));
}

}  // namespace
