// The stored form of the options and the cell coordinate.

#include "listext/Type_ListeSelec.h"

#include <gtest/gtest.h>

TEST(Type_ListeSelec, UnEnsembleDOptionsEstUnMotDeBits) {
  EXPECT_EQ(TypeOptionsListeSelec({cSelecAvecCheck}).Mot(), 2u);
  EXPECT_EQ(TypeOptionsListeSelec({cSelecParseurSurColonneDeTri}).Mot(), 0x08000000u);
  EXPECT_EQ(TypeOptionsListeSelec({cSelecAvecMultiSelection, cSelecCentrer}).Mot(), 9u);
  // A stored word with bits beyond the last option reads back without them.
  TypeOptionsListeSelec lu = TypeOptionsListeSelec::DepuisMot(0xFFFFFFFFu);
  EXPECT_EQ(lu.Mot(), 0x0FFFFFFFu);
  EXPECT_TRUE(lu.Contient(cSelecParseurSurColonneDeTri));
  TypeOptionsListeSelec o;
  o.Inclure(cSelecLectureSeule);
  EXPECT_TRUE(o.ContientUne({cSelecCentrer, cSelecLectureSeule}));
  o.Exclure(cSelecLectureSeule);
  EXPECT_TRUE(o.EstVide());
}

TEST(Type_ListeSelec, DeuxCoordonneesSontEgalesParColonneEtRang) {
  EXPECT_EQ(TypeCoordListeSelec::Create(1, 2), TypeCoordListeSelec::Create(1, 2));
  EXPECT_NE(TypeCoordListeSelec::Create(1, 2), TypeCoordListeSelec::Create(2, 1));
}
