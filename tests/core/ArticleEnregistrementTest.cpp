/*
 * Checks record descriptions that copy and clear a structure through its address. A record holding
 * a string and a list is flagged as having managed fields, and its copy shares the list's storage;
 * a record of plain numbers is not flagged, and its described size is that of the structure.
 */
#include "core/ArticleEnregistrement.h"

#include <gtest/gtest.h>

#include <string>

#include "core/GenericsListe.h"

namespace {
// The shape of the tree list's node: texts and a list of child numbers beside plain fields.
struct TypeNoeudEssai {
  std::string Libelle;
  TypeListe<uint32_t> Enfants;
  uint32_t Parent = 0;
  bool Deplie = false;
};
struct TypeBrut {
  int32_t A = 0;
  double B = 0;
};
}  // namespace

TEST(ArticleEnregistrement, ManagedRecordsShareUntilWritten) {
  auto d = DecrireEnregistrement<TypeNoeudEssai>();
  EXPECT_TRUE(d.AvecChampsGeres);
  TypeNoeudEssai source;
  source.Libelle = "racine";
  source.Enfants.Initialiser();
  source.Enfants.AjouterTableau({2, 3});
  source.Parent = 7;
  TypeNoeudEssai copie;
  d.Copier(&source, &copie);
  EXPECT_TRUE(copie.Enfants.PartageStockage(source.Enfants));
  // Writing to the copy separates the two lists: source keeps {2, 3} while copie gains a third
  // element.
  copie.Enfants.Ajouter(4);
  EXPECT_EQ(source.Enfants.Nombre(), 2);
  EXPECT_EQ(copie.Parent, 7u);
  d.Vider(&copie);
  EXPECT_EQ(copie.Libelle, "");
  EXPECT_EQ(copie.Enfants.Nombre(), 0);
  EXPECT_EQ(copie.Parent, 0u);
  EXPECT_FALSE(copie.Deplie);
}

TEST(ArticleEnregistrement, PlainRecordsCopiedAsBytes) {
  auto d = DecrireEnregistrement<TypeBrut>();
  EXPECT_FALSE(d.AvecChampsGeres);
  EXPECT_EQ(d.Taille, sizeof(TypeBrut));
  TypeBrut a{5, 2.5}, b;
  d.Copier(&a, &b);
  EXPECT_EQ(b.A, 5);
  EXPECT_EQ(b.B, 2.5);
}
