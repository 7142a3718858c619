/*
 * Checks how a column index counted from 0 becomes spreadsheet letters and how a cell becomes a
 * reference such as C10, on chosen cases and then over 2000 columns in a row.
 */
#include "list/ReferencesCellule.h"

#include <gtest/gtest.h>

#include "VerificationsTest.h"

namespace {

struct TCasLettres {
  const char* Nom;
  int32_t Colonne;
  const char* Lettres;
};

class LettresColonne_ : public ::testing::TestWithParam<TCasLettres> {};

TEST_P(LettresColonne_, SuitLOrdreDUnTableur) { EXPECT_EQ(LettresColonne(GetParam().Colonne), GetParam().Lettres); }

INSTANTIATE_TEST_SUITE_P(ReferencesCellule, LettresColonne_,
                         ::testing::Values(TCasLettres{"Premiere", 0, "A"}, TCasLettres{"Troisieme", 2, "C"},
                                           TCasLettres{"Z", 25, "Z"}, TCasLettres{"ApresZ", 26, "AA"},
                                           TCasLettres{"AB", 27, "AB"}, TCasLettres{"AZ", 51, "AZ"},
                                           TCasLettres{"BA", 52, "BA"}, TCasLettres{"ZZ", 701, "ZZ"},
                                           TCasLettres{"AAA", 702, "AAA"}, TCasLettres{"Negative", -1, ""}),
                         testsolvard::NomDuCas());

// The second argument is the row of the first data line: row 11 gives 11 - 2 + 1 = 10. Rows above
// it get 0 or a negative number.
TEST(ReferencesCellule, LaPremiereLigneDeDonneesPorteLeNumeroUn) {
  EXPECT_EQ(ReferenceCellule({0, 2}, 2), "A1");
  EXPECT_EQ(ReferenceCellule({2, 11}, 2), "C10");
  EXPECT_EQ(NumeroLigneReference(1, 2), "0");
  EXPECT_EQ(NumeroLigneReference(0, 2), "-1");
}

TEST(ReferencesCellule, LesLettresSontDistinctesEtCroissantes) {
  std::string precedente;
  for (int32_t c = 0; c < 2000; ++c) {
    const std::string l = LettresColonne(c);
    // Length is compared first, because "AA" follows "Z" but sorts before it as plain text.
    EXPECT_TRUE(precedente.size() < l.size() || (precedente.size() == l.size() && precedente < l)) << c;
    precedente = l;
  }
}

}  // namespace
