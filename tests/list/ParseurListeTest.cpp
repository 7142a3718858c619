// The row a typed text designates in one column: values, texts, prefixes, dates and numbers in the
// regional formats, by a table of named cases.

#include "list/ParseurListe.h"

#include <gtest/gtest.h>

#include <functional>

#include "VerificationsTest.h"
#include "core/DateHeure.h"
#include "core/ParametresRegionaux.h"
#include "platform/thread/Horloge.h"

namespace {

// One cell a row, from row 1 on.
std::vector<TypeInfosCell> Colonne(const std::vector<std::function<void(TypeInfosCell&)>>& AFaire) {
  // Builder i fills the cell of row i + 1, so the builder at index 1 gives row 2. The expected
  // rows of the table use this numbering from 1, while the vector itself stays zero-based.
  std::vector<TypeInfosCell> r(AFaire.size());
  for (size_t i = 0; i < AFaire.size(); ++i) {
    AFaire[i](r[i]);
    r[i].FCellPos = {0, static_cast<int>(i) + 1};
  }
  return r;
}

auto Nombre(double V) {
  return [V](TypeInfosCell& C) { C.CreateNombre(V, 0, azDefaut, false); };
}
auto Texte(const char* T) {
  return [T](TypeInfosCell& C) { C.CreateStd(T, taLeftJustify, {}); };
}
auto Date(int A, int M, int J) {
  return [=](TypeInfosCell& C) { C.CreateDate(EncodeDate(A, M, J), 0, 0); };
}
// Pairs a value with a suffix, so that two cells can share the value 3 and differ by kg or l,
// which the text 3l has to tell apart.
auto ValTexte(double V, const char* S) {
  return [=](TypeInfosCell& C) { C.CreateValTexte(V, S, "", 0, azDefaut); };
}

// One search with its expected result. The locale decides how the text is read: 03/05/2025 under
// en-US and 05/03/2025 under fr-FR are both 5 March.
struct TCas {
  const char* Nom;
  const char* Locale;
  TypeDrawCell Genre;
  std::vector<std::function<void(TypeInfosCell&)>> Cellules;
  const char* Tape;
  int32_t Ligne;  // -1: none
  TypeMethodeParseur Methode;
  double Distance;
};

class ParseurListe : public ::testing::TestWithParam<TCas> {
 protected:
  void SetUp() override { DefinirLocaleRegionale(GetParam().Locale); }
  // The clock is a local variable of the test body, so its registered pointer is withdrawn once
  // the body has ended. Locale and clock are global settings that would otherwise carry over into
  // the next test.
  void TearDown() override {
    DefinirLocaleRegionale("");
    DefinirHorloge(nullptr);
  }
};

TEST_P(ParseurListe, DesignatesTheRowOfTheBestCandidate) {
  // The day number becomes seconds, is shifted by two fixed offsets and turned into milliseconds;
  // twelve more hours set the clock to noon.
  const TCas& c = GetParam();
  // Today is 17 December 2026 for dates typed without their year.
  THorlogeVirtuelle horloge(1'000'000, (static_cast<int64_t>(EncodeDate(2026, 12, 17) * 86400.0) + 11'644'473'600LL -
                                        25'569LL * 86400LL) * 1000 + 12 * 3600 * 1000);
  DefinirHorloge(&horloge);
  std::vector<TypeInfosCell> cellules = Colonne(c.Cellules);
  const TMatchParse r = ::ParserListe(c.Tape, cellules, c.Genre);
  EXPECT_EQ(r.Index, c.Ligne);
  // A case expecting -1 leaves method and distance unchecked, whatever its line of the table
  // states.
  if (c.Ligne >= 0) {
    EXPECT_EQ(r.Methode, c.Methode);
    EXPECT_DOUBLE_EQ(r.Distance, c.Distance);
  }
}

// For a near match the distance is a gap: 11 finds 15 with 15 - 11 = 4, bz stops on beta with the
// codes of z and e, 122 - 101 = 21, and 1 February to 5 March makes 32 days. A partial date is
// completed from the cells: 05/03 finds 2025 although the clock says 2026.
INSTANTIATE_TEST_SUITE_P(
    Cas, ParseurListe,
    ::testing::Values(
        TCas{"AnEqualNumber", "fr-FR", dwNombre, {Nombre(5), Nombre(10), Nombre(15)}, "10", 2, apValeur, 0},
        TCas{"TheFirstNumberAbove", "fr-FR", dwNombre, {Nombre(5), Nombre(10), Nombre(15)}, "11", 3, apValeurPresque, 4},
        TCas{"EveryNumberBelowGivesTheLastCell", "fr-FR", dwNombre, {Nombre(5), Nombre(10), Nombre(15)}, "20", 3, apPire, 3},
        TCas{"ADecimalInTheRegionalFormat", "fr-FR", dwNombre, {Nombre(1.5), Nombre(2.25), Nombre(3)}, "2,25", 2, apValeur, 0},
        TCas{"ANumberWithTheRegionalThousandsSeparator", "fr-FR", dwNombre, {Nombre(5), Nombre(1000), Nombre(2000)},
             "1\u202F000", 2, apValeur, 0},
        TCas{"ADecimalInAnotherRegion", "en-US", dwNombre, {Nombre(1.5), Nombre(2.25), Nombre(3)}, "2.25", 2, apValeur, 0},
        TCas{"ATextPrefixStopsThePass", "fr-FR", dwTexte, {Texte("alpha"), Texte("beta"), Texte("gamma")}, "b", 2, apStartsWith, 0},
        TCas{"TheDeepestCommonPrefixWins", "fr-FR", dwTexte, {Texte("alpha"), Texte("beta"), Texte("gamma")}, "bz", 2, apOrd, 21},
        TCas{"AccentsAndCaseDoNotMatter", "fr-FR", dwTexte, {Texte("alpha"), Texte("ete"), Texte("hiver")}, "É", 2, apStartsWith, 0},
        TCas{"AnAccentedCellFoundByAPlainText", "fr-FR", dwTexte, {Texte("Noël"), Texte("Été")}, "ete", 2, apStartsWith, 0},
        TCas{"OnlyTheFirstTwentyCharactersCount", "fr-FR", dwTexte,
             {Texte("abcdefghijklmnopqrst-un"), Texte("zzz")}, "abcdefghijklmnopqrstXYZ", 1, apStartsWith, 0},
        TCas{"ACompleteDate", "fr-FR", dwDate, {Date(2025, 1, 10), Date(2025, 3, 5), Date(2025, 6, 1)}, "05/03/2025", 2, apValeur, 0},
        TCas{"ADateWithoutItsYearTakesTheFirstCells", "fr-FR", dwDate,
             {Date(2025, 1, 10), Date(2025, 3, 5), Date(2025, 6, 1)}, "05/03", 2, apValeur, 0},
        TCas{"ADayAloneTakesTheFirstCellsMonth", "fr-FR", dwDate,
             {Date(2025, 1, 10), Date(2025, 1, 20), Date(2025, 6, 1)}, "20", 2, apValeur, 0},
        TCas{"AnAmericanDateInItsOrder", "en-US", dwDate,
             {Date(2025, 1, 10), Date(2025, 3, 5), Date(2025, 6, 1)}, "03/05/2025", 2, apValeur, 0},
        TCas{"TheNextDateAfterTheSearchedOne", "fr-FR", dwDate, {Date(2025, 1, 10), Date(2025, 3, 5)}, "01/02/2025", 2,
             apValeurPresque, EncodeDate(2025, 3, 5) - EncodeDate(2025, 2, 1)},
        TCas{"ValueAndSuffix", "fr-FR", dwValTexte, {ValTexte(3, "kg"), ValTexte(3, "l"), ValTexte(5, "kg")}, "3l", 2, apStartsWith, 0},
        TCas{"NoCellOfTheKindNorMatch", "fr-FR", dwTexte, {Texte("1"), Texte("")}, "12", -1, apPire, 0}),
    testsolvard::NomDuCas());

TEST(ParseurListeEntree, TheTypedTextIsNormalisedLikeTheCellsParserTexts) {
  // Typed text and cell text must be folded alike; if one side kept an accent or a capital that
  // the other drops, ÉTÉ would no longer find its own cell.
  TypeInfosCell c;
  c.CreateStd("ÉTÉ Indien", taLeftJustify, {});
  EXPECT_EQ(NormaliserTexteRecherche("ÉTÉ Indien"), c.ToString(iceParseur));
}

}  // namespace
