/*
 * Checks fixed identities that other code may rely on: country codes and icon names, product codes
 * and display names, and default library options. The options are also reached through a list of
 * field descriptions, each pairing a name with the address of a field in the object supplied.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/OptionsLibrairies.h"
#include "core/Type_PaysDistribution.h"
#include "core/Type_ProduitTremalin.h"

namespace {

TEST(TypePaysDistribution, CodesFlagsAndFrance) {
  EXPECT_EQ(NomIconeDrapeau(CANADA), "flagCA");
  EXPECT_EQ(NomIconeDrapeau(ITALIE), "flagIT");
  EXPECT_EQ(CodePays(ANGLETERRE), "GB");
  EXPECT_FALSE(EstHorsFrance(FRANCE));
  EXPECT_TRUE(EstHorsFrance(SUISSE));
  EXPECT_EQ(PaysDepuisNom("PAYSBAS"), PAYSBAS);
  // Names are matched with their exact case, and an unknown one gives an empty optional.
  EXPECT_FALSE(PaysDepuisNom("paysbas").has_value());
  // A value outside the enumeration must give an empty code instead of reading past a table.
  EXPECT_EQ(CodePays(static_cast<TypePaysDistribution>(10)), "");
}

TEST(TypeProduitTremalin, CodesAndDisplayNames) {
  EXPECT_EQ(VersCode(PVR_NONASSIGNE), "");
  EXPECT_EQ(VersCode(PVR_SolvardKc), "SOLVARDKC");
  EXPECT_EQ(VersCode(PVR_Oru), "ORU");
  EXPECT_EQ(VersCode(static_cast<TypeProduitTremalin>(18)), "");
  EXPECT_EQ(NomAffiche(PVR_Kestrova), "KESTROVA");
  EXPECT_EQ(NomAffiche(PVR_Tm), "Dravelle");
  EXPECT_EQ(NomAffiche(PVR_SolvardTm), "SOLVARDTM");
  // Fixes the numeric value, so inserting a product before this one would be noticed.
  EXPECT_EQ(static_cast<int>(PVR_SolvardOru), 16);
}

TEST(TypeOptionsLibrairies, StartsWithTheDefaultsAndDescribesEveryField) {
  const TypeOptionsLibrairies& o = OptionsLibrairiesGlobales();
  EXPECT_EQ(o.Interlocuteur.DelaiAttenteMax, 300000);
  EXPECT_EQ(o.Interlocuteur.CleChiffrementInitiale, "5A17C38E429B06F17D23E84CB5901F6AD43871AF0CE2955B2986FD134EB760CA");
  EXPECT_EQ(o.LimiteBlocsRangeurOnglets, 3000);
  EXPECT_EQ(o.resultatbase.profondeurpileappels, -1);
  EXPECT_EQ(o.reseau.TaillePaquetsFlux, 64u);
  EXPECT_EQ(o.xi.SeuilSuppressionMultiple, 20);
  EXPECT_EQ(o.xi.decalagenumeros, cDecalageAucun);
  EXPECT_TRUE(o.xi.IgnoreCheckCurrent);
  EXPECT_TRUE(o.ComparaisonsParIcu);
  EXPECT_FALSE(o.debug);
  TypeOptionsLibrairies copie;
  // The addresses point into copie, so the write through the last description changes that object;
  // the pointer type used there must match the field.
  auto champs = DecrireOptionsLibrairies(copie);
  EXPECT_EQ(champs.size(), 51u);
  std::set<std::string> noms;
  for (const auto& c : champs) noms.insert(c.Nom);
  // The set drops duplicates, so equal sizes prove that no name is used twice.
  EXPECT_EQ(noms.size(), champs.size());
  EXPECT_EQ(champs.front().Nom, "debug");
  EXPECT_EQ(champs.back().Nom, "LimiteBlocsRangeurOnglets");
  *static_cast<int32_t*>(champs.back().Adresse) = 12;
  EXPECT_EQ(copie.LimiteBlocsRangeurOnglets, 12);
}

}  // namespace
