// The caption labels of the list's horizontal bar and the grouped counts they show.

#include "VerificationsTest.h"
#include "list/InfosLibelle.h"

#include "core/ParametresRegionaux.h"
#include "platform/rtl/Format.h"
#include "forms/EnvironnementFormes.h"
#include "list/AscenseursListe.h"
#include "list/HoteAscenseursTest.h"

namespace {

// Attendu marks each group break with '_', which the test swaps for the separator of the current
// regional settings, so the table holds whatever the locale.
struct TCasSeparateurs {
  std::string Nom;
  int64_t Valeur;
  std::string Attendu;
};

class SeparateursTest : public ::testing::TestWithParam<TCasSeparateurs> {};

TEST_P(SeparateursTest, GroupsByThreeWithTheUsersSeparator) {
  const std::string& s = ParametresRegionaux().ThousandSeparator;
  std::string attendu;
  // The separator is appended as a string because it can take several bytes: "1_234" gives "1",
  // the whole separator, then "234".
  for (const char c : GetParam().Attendu) attendu += c == '_' ? s : std::string(1, c);
  EXPECT_EQ(EntierEnChaineAvecSeparateurs(GetParam().Valeur), attendu);
}

// 999 and 1000 sit on either side of the first separator. INT64_MIN has no positive counterpart in
// int64_t, so a conversion that negates the value before grouping would overflow on it.
INSTANTIATE_TEST_SUITE_P(Cas, SeparateursTest,
                         ::testing::Values(TCasSeparateurs{"Zero", 0, "0"}, TCasSeparateurs{"TroisChiffres", 999, "999"},
                                           TCasSeparateurs{"Mille", 1000, "1_000"},
                                           TCasSeparateurs{"DeuxSeparateurs", 1234567, "1_234_567"},
                                           TCasSeparateurs{"Negatif", -1234, "-1_234"},
                                           TCasSeparateurs{"PlusPetit", INT64_MIN, "-9_223_372_036_854_775_808"}),
                         testsolvard::NomDuCas());

// The French thousands separator is the narrow no-break space U+202F, kept whole (three bytes), in
// the counts and in every number the formats write (it was cut to one byte, or left as a point).
TEST(SeparateursRegionauxTest, FrenchNumbersTakeTheNarrowNoBreakSpaceAndTheComma) {
  DefinirLocaleRegionale("fr-FR");
  // The guard is given the call that sets the locale again, as the en-US setting made further down
  // would otherwise reach the tests that follow.
  testsolvard::TGardeReglage garde([] { DefinirLocaleRegionale(""); });
  EXPECT_EQ(ParametresRegionaux().ThousandSeparator, "\u202F");
  EXPECT_EQ(EntierEnChaineAvecSeparateurs(1234567), "1\u202F234\u202F567");
  EXPECT_EQ(Format("%n", {1234567.5}), "1\u202F234\u202F567,50");
  // Neither number is long enough to be grouped, so this checks the decimal comma alone, with the
  // literal '<' signs passing through the format.
  EXPECT_EQ(Format("%.1f < X < %.1f", {0.0, 3.0}), "0,0 < X < 3,0");
  DefinirLocaleRegionale("en-US");
  EXPECT_EQ(EntierEnChaineAvecSeparateurs(1234567), "1,234,567");
  EXPECT_EQ(Format("%n", {1234567.5}), "1,234,567.50");
}

class InfosLibelleTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    H = new TVrAscenseurHListe(Principale, Hote);
    H->SetParent(Principale);
    H->SetBounds(0, 250, 360, 18);
    // The object works on the bar and on the bar's own extraction label. The callback counts the
    // refreshes it asks for, which lets a test tell a real change from a repeated value.
    L = std::make_unique<TInfosLibelle>(*H, H->LabelExtraction(), [this] { ++Rafraichissements; });
  }
  THoteAscenseursTest Hote;
  TVrAscenseurHListe* H = nullptr;
  std::unique_ptr<TInfosLibelle> L;
  int Rafraichissements = 0;
};

TEST_F(InfosLibelleTest, StartsAutomaticWithoutColours) {
  EXPECT_TRUE(L->Automatique());
  EXPECT_TRUE(L->Autosize());
  EXPECT_EQ(L->CustomColor(), KCouleurAutomatique);
  EXPECT_EQ(L->CustomFontColor(), KCouleurAutomatique);
}

// Three calls give one refresh: the first leaves the automatic colour, the second repeats the same
// colour, and the third gives the font the automatic value it already has.
TEST_F(InfosLibelleTest, AColourRefreshesTheCaptionsOnlyWhenItChanges) {
  L->SetCustomColor(0x00FF0000);
  L->SetCustomColor(0x00FF0000);
  L->SetCustomFontColor(KCouleurAutomatique);
  EXPECT_EQ(Rafraichissements, 1);
}

TEST_F(InfosLibelleTest, AHintTurnsTheLabelsHintOn) {
  EXPECT_FALSE(H->LabelExtraction().ShowHint);
  L->SetHint("Nombre de lignes");
  EXPECT_TRUE(H->LabelExtraction().ShowHint);
  EXPECT_EQ(L->Hint(), "Nombre de lignes");
}

// The two widths are compared with each other rather than with fixed numbers, so the test does not
// depend on the font's measurements.
TEST_F(InfosLibelleTest, ACaptionIsLaidOutByItsText) {
  L->SetCaption("12");
  const int court = H->LabelExtraction().Width();
  L->SetCaption("123 456 789");
  EXPECT_GT(H->LabelExtraction().Width(), court);
}

// The scroll bar and the selection label are hidden first, so the extraction label is the last
// part that keeps the bar on screen. Showing it again is enough to bring the bar back while the
// other two stay hidden.
TEST_F(InfosLibelleTest, HidingBothCaptionsAndTheScrollBarHidesTheBar) {
  H->ScrollBar().Hide();
  H->LabelSelection().Hide();
  L->SetVisible(false);
  EXPECT_FALSE(H->Visible());
  L->SetVisible(true);
  EXPECT_TRUE(H->Visible());
}

}  // namespace
