// Statistics of a list's cells: the five results of a column as typed cells (checked against
// Python's statistics module on random columns), the groups of the statistics source, and the
// source bound to a grid.

#include "list/StatistiquesListe.h"

#include <cmath>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "GrilleTest.h"
#include "ScriptPythonTest.h"
#include "VerificationsTest.h"
#include "core/DateHeure.h"
#include "core/ParametresRegionaux.h"
#include "list/PeintreCellules.h"
#include "list/ExtentsListe.h"

namespace {

// Stands for an empty number cell: the statistics below leave such cells out of the count as well
// as the figures, so 2, 5 and KNaN give a count of 2 and an average of 3.50.
constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();

// The cell is built with precision 0, so its own text has no decimals; the tests on close values
// and on the two-decimal sum rely on that. The default column is 3, while the other helpers fix
// theirs at 1 or 2.
TypeInfosCell Nombre(double AValeur, int32_t AColonne = 3, int32_t ANiveau = 0) {
  TypeInfosCell c;
  c.CreateNombre(AValeur, 0, azDefaut, false);
  c.FCellPos = {AColonne, 1};
  c.Level = ANiveau;
  return c;
}

TypeInfosCell Heure(int AH, int AM, int AS) {
  TypeInfosCell c;
  c.CreateTime(EncodeTime(AH, AM, AS));
  c.FCellPos = {1, 1};
  return c;
}

TypeInfosCell Texte(const std::string& ATexte, int32_t ANiveau = 0) {
  TypeInfosCell c;
  c.CreateStd(ATexte, taLeftJustify, "");
  c.FCellPos = {1, 1};
  c.Level = ANiveau;
  return c;
}

TypeInfosCell Montant(double AValeur, const std::string& ASuffixe) {
  TypeInfosCell c;
  // Currency holds ten-thousandths of a unit, so 0.0001 becomes 1. The product is rounded, since a
  // plain cast would cut a product such as 0.99999 down to 0.
  c.CreateMonetaire(static_cast<Currency>(std::llround(AValeur * 10000)), 2, ASuffixe, false);
  c.FCellPos = {2, 1};
  return c;
}

TypeInfosCell Date(int AAnnee, int AMois, int AJour) {
  TypeInfosCell c;
  c.CreateDate(EncodeDate(AAnnee, AMois, AJour), 0, 0);
  c.FCellPos = {1, 1};
  return c;
}

// The five texts (count, sum, average, minimum, maximum) over the cells, for one kind.
struct TCasStats {
  std::string Nom;
  std::vector<TypeInfosCell> Cellules;
  TypeDrawCell Type;
  // False when no usable cell of the requested kind exists: wrong kind, text, or nothing but
  // empties. Textes is then left empty and is not compared.
  bool Resultat;
  std::vector<std::string> Textes;  // count, sum, average, minimum, maximum (when Resultat)
};

// The texts of the table are written with the English regional settings, whatever the test's LANG.
class StatsColonneTest : public ::testing::TestWithParam<TCasStats> {
 protected:
  void SetUp() override { DefinirLocaleRegionale("en-US"); }
  void TearDown() override { DefinirLocaleRegionale(""); }
};

TEST_P(StatsColonneTest, CinqResultatsTypes) {
  const TCasStats& cas = GetParam();
  TXiStatsData stats;
  // The returned row number is dropped here; only the test on row order needs it.
  for (const TypeInfosCell& c : cas.Cellules) (void)stats.AjouterCellule(c);
  stats.Reinitialiser();
  TFuncResult r;
  // Column 0 does not filter: the number cells sit in column 3 and the times in column 1, and both
  // are found by the same query.
  ASSERT_EQ(CalculerStatsColonne(stats, cas.Type, 0, -1, r), cas.Resultat);
  if (!cas.Resultat) {
    // A refused computation must still leave its five results as number cells.
    for (TypeInfosCell& c : r) EXPECT_EQ(c.FDrawCell, dwNombre);
    return;
  }
  EXPECT_EQ((std::vector<std::string>{r[ftCnt].ToString(), r[ftSum].ToString(), r[ftAvg].ToString(),
                                      r[ftMin].ToString(), r[ftMax].ToString()}),
            cas.Textes);
}

// Count, sum and average are new cells, while minimum and maximum keep the text of the original
// cell: 2 and 5 give "7.00" and "3.50", but "2" and "5". Times have no meaningful sum, hence
// "00:00". The last three cases cover the ways to get no result: a kind without figures, only
// empties, and numbers queried as amounts.
INSTANTIATE_TEST_SUITE_P(
    Cas, StatsColonneTest,
    ::testing::Values(
        TCasStats{"NombresEtVide", {Nombre(2), Nombre(5), Nombre(KNaN)}, dwNombre, true, {"2", "7.00", "3.50", "2", "5"}},
        TCasStats{"Negatifs", {Nombre(-5), Nombre(-3)}, dwNombre, true, {"2", "-8.00", "-4.00", "-5", "-3"}},
        TCasStats{"Heures", {Heure(8, 30, 0), Heure(10, 45, 50)}, dwTime, true, {"2", "00:00", "09:37", "08:30", "10:45"}},
        TCasStats{"Texte", {Texte("a")}, dwTexte, false, {}},
        TCasStats{"QueDesVides", {Nombre(KNaN)}, dwNombre, false, {}},
        TCasStats{"AutreGenre", {Nombre(1)}, dwCurrency, false, {}}),
    [](const auto& AInfo) { return AInfo.param.Nom; });

// The seconds of each time are dropped before averaging, not after. 8:30 and 10:45 are 510 and 645
// minutes, whose mean is 577.5 minutes, or 9:37:30; keeping the 50 seconds would give 9:37:55. The
// table above cannot tell the two apart, because its text stops at the minutes.
TEST(StatsColonne, LaMoyenneDesHeuresLaisseLesSecondes) {
  TXiStatsData stats;
  (void)stats.AjouterCellule(Heure(8, 30, 0));
  (void)stats.AjouterCellule(Heure(10, 45, 50));
  TFuncResult r;
  ASSERT_TRUE(CalculerStatsColonne(stats, dwTime, 0, -1, r));
  int h, m, s, ms;
  DecodeTime(r[ftAvg].FValue, h, m, s, ms);
  EXPECT_EQ((std::vector<int>{h, m, s}), (std::vector<int>{9, 37, 30}));
  EXPECT_EQ(r[ftSum].FValue, 0.0);
  EXPECT_EQ(r[ftMax].FCellPos.X, 1);  // the extremes are the cells themselves
}

// Amounts with different suffixes are still added together, and the results take the suffix of the
// cell added last. That cell is also the smallest here, so neither the first row nor the largest
// amount could supply " F".
TEST(StatsColonne, LeMontantGardeLeSuffixeDeLaDerniereLigne) {
  TXiStatsData stats;
  (void)stats.AjouterCellule(Montant(1, " EUR"));
  (void)stats.AjouterCellule(Montant(2, " EUR"));
  (void)stats.AjouterCellule(Montant(0.0001, " F"));
  TFuncResult r;
  ASSERT_TRUE(CalculerStatsColonne(stats, dwCurrency, 2, -1, r));
  EXPECT_EQ(r[ftSum].FDrawCell, dwCurrency);
  EXPECT_EQ(r[ftSum].FSuffix, " F");
  EXPECT_EQ(r[ftAvg].FSuffix, " F");
  EXPECT_EQ(r[ftSum].FCurrency, 30001);  // 3.0001
  EXPECT_EQ(r[ftAvg].FCurrency, 10000);  // 1.00003 to four decimals
  // The 0.0001 amount, in ten-thousandths.
  EXPECT_EQ(r[ftMin].FCurrency, 1);
}

// Random columns of numbers (negatives, empties, three columns, three levels, amounts mixed in):
// every query by column and level gives Python's figures.
TEST(StatsColonne, ColonnesAleatoiresCommePythonStatistics) {
  // The seeds fix the generator, and the expected figures are computed by the script from the very
  // data drawn here, so no constant depends on how a standard library implements its
  // distributions.
  for (uint32_t graine : {1u, 29u, 4242u}) {
    std::mt19937 gen(graine);
    std::uniform_real_distribution<double> valeur(-1000.0, 1000.0);
    std::uniform_int_distribution<int> colonne(1, 3), niveau(0, 2), de(0, 9);
    TXiStatsData stats;
    nlohmann::json lignes = nlohmann::json::array();
    for (int i = 0; i < 600; ++i) {
      // The draw d picks the kind of row: 0 an amount, 1 an empty number, 2 a whole number, and 3
      // to 9 a number with decimals.
      const int c = colonne(gen), l = niveau(gen), d = de(gen);
      if (d == 0) {  // an amount: another kind, never in the numbers' figures
        TypeInfosCell m = Montant(valeur(gen), "");
        m.FCellPos = {c, 1};
        m.Level = l;
        (void)stats.AjouterCellule(m);
        // The amount goes to the statistics but not to the script's rows, so one that leaked into
        // the numbers' figures would show as a difference.
        continue;
      }
      const double v = d == 1 ? KNaN : (d == 2 ? std::round(valeur(gen)) : valeur(gen));
      (void)stats.AjouterCellule(Nombre(v, c, l));
      // JSON has no NaN, so an empty cell travels as null.
      lignes.push_back({c, l, std::isnan(v) ? nlohmann::json(nullptr) : nlohmann::json(v)});
    }
    stats.Reinitialiser();
    nlohmann::json requetes = nlohmann::json::array();
    // Twenty queries, four columns by five levels. Column 0 and level -1 go beyond the values
    // drawn, and level 3 is never drawn, so its queries exercise the answer without a result.
    for (int c = 0; c <= 3; ++c)
      for (int l = -1; l <= 3; ++l) requetes.push_back({c, l});
    const std::string sortie =
        ExecuterScriptListe("stats_colonne.py", nlohmann::json{{"lignes", lignes}, {"requetes", requetes}}.dump(),
                            "stats-colonne-", std::to_string(graine) + ".json");
    ASSERT_FALSE(sortie.empty());
    const nlohmann::json attendus = nlohmann::json::parse(sortie);
    ASSERT_EQ(attendus.size(), requetes.size());
    for (size_t q = 0; q < requetes.size(); ++q) {
      const int c = requetes[q][0], l = requetes[q][1];
      SCOPED_TRACE("graine " + std::to_string(graine) + ", colonne " + std::to_string(c) + ", niveau " +
                   std::to_string(l));
      const nlohmann::json& a = attendus[q];
      TFuncResult r;
      const bool ok = CalculerStatsColonne(stats, dwNombre, c, l, r);
      // Success must match exactly whether the script found at least one value, so a query without
      // data may not return zeros as if they were figures.
      ASSERT_EQ(ok, a["n"].get<int>() > 0);
      if (!ok) continue;
      EXPECT_EQ(r[ftCnt].FValue, a["n"].get<double>());
      // The extremes are values taken from the cells, with no arithmetic, so they are compared
      // exactly. The sum and average below get a tolerance because the order of the additions
      // changes the last bits.
      EXPECT_EQ(r[ftMin].FValue, a["min"].get<double>());
      EXPECT_EQ(r[ftMax].FValue, a["max"].get<double>());
      // The tolerance grows with the sum, and the added 1 keeps it above zero when the sum is
      // close to 0: for a sum of 4999 it is 0.000005.
      EXPECT_NEAR(r[ftSum].FValue, a["somme"].get<double>(), 1e-9 * (1 + std::fabs(a["somme"].get<double>())));
      EXPECT_NEAR(r[ftAvg].FValue, a["moyenne"].get<double>(), 1e-9 * (1 + std::fabs(a["moyenne"].get<double>())));
      EXPECT_NEAR(r[ftAvg].FValue, a["moyenne_exacte"].get<double>(), 1e-9);
      EXPECT_EQ(r[ftSum].FDrawCell, dwNombre);
      // Two decimals, although the cells added have precision 0.
      EXPECT_EQ(r[ftSum].FDigit, 2);
    }
  }
}

// Rows are ranked by kind, then column, then level. The number in column 1 comes first despite its
// level 5, then column 2 at level 0 and at level 1, and the amount comes last although its level
// is 0. The numbers returned on adding still designate their rows once Reinitialiser has ranked
// them.
TEST(StatsColonne, LesLignesSeRangentParGenreColonneEtNiveau) {
  TXiStatsData stats;
  const uint32_t a = stats.AjouterCellule(Nombre(1, 2, 1));
  const uint32_t b = stats.AjouterCellule(Montant(1, ""));  // column 2, level 0
  const uint32_t c = stats.AjouterCellule(Nombre(1, 2, 0));
  const uint32_t d = stats.AjouterCellule(Nombre(1, 1, 5));
  stats.Reinitialiser();
  EXPECT_EQ(stats.FNbLignesParType[dwNombre], 3);
  EXPECT_EQ(stats.FNbLignesParType[dwCurrency], 1);
  EXPECT_EQ((std::vector<int32_t>{stats.Ligne(d).FChampTri, stats.Ligne(c).FChampTri, stats.Ligne(a).FChampTri,
                                  stats.Ligne(b).FChampTri}),
            (std::vector<int32_t>{1, 2, 3, 4}));
  stats.Vider();
  EXPECT_EQ(stats.NbArticles(), 0u);
  // The counters per kind must be emptied with the rows.
  EXPECT_EQ(stats.FNbLignesParType[dwNombre], 0);
}

// ---- groups of the statistics source ----

class TSourceSeule : public TGenStatsObject {
 public:
  // The overrides answer with nothing, so the groups tested come only from the cells passed to
  // DefinirCellules, without a grid.
  TSourceSeule() = default;
  bool ChargerCellulesColonne(TAbstractInfoColonne*) override { return false; }
  std::vector<TAbstractInfoColonne*> GetColonnes(std::string&, std::string&) override { return {}; }
  std::string ReferenceCellule(const TListCoord&) override { return {}; }
  TAbstractInfoColonne* Colonne(int32_t) override { return nullptr; }
  std::vector<std::string> NomsNiveaux() override { return {}; }
  void SurlignerColonne(TAbstractInfoColonne*, TAbstractInfoColonne*) override {}
  void MontrerCellules(const std::vector<TListCoord>&) override {}
};

// Keeps the source's own order, which the tests check along with the keys.
std::vector<std::string> Cles(TGenStatsObject& ASource) {
  std::vector<std::string> r;
  for (const TGroupedValues& g : ASource.GetValeursGroupees()) r.push_back(g.FCaption);
  return r;
}

TEST(SourceStatistiques, TroisTextesDeuxGroupesColores) {
  TSourceSeule s;
  const std::vector<TypeInfosCell> cellules{Texte("a"), Texte("b"), Texte("a")};
  s.DefinirCellules(0, &cellules);
  // Groups come in increasing value: "b" occurs once and "a" twice, so "b" is first although "a"
  // was met first.
  ASSERT_EQ(Cles(s), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(s.GetValeursGroupees()[0].FValue, 1);
  EXPECT_EQ(s.GetValeursGroupees()[1].FValue, 2);
  EXPECT_EQ(s.GetValeursGroupees()[0].FColor, static_cast<TColor>(0xC0DCC0));
  EXPECT_EQ(s.GetValeursGroupees()[1].FColor, static_cast<TColor>(0xFF6666));
  // Positions count from 0 in the vector of cells, which lets a group be traced back to its cells.
  EXPECT_EQ(s.GetLignesParValeur().at("a"), (std::set<uint32_t>{0, 2}));
  EXPECT_EQ(s.GetTextes(), (std::vector<std::string>{"a", "b", "a"}));
}

TEST(SourceStatistiques, QuaranteTextesGroupesParPremiereLettre) {
  TSourceSeule s;
  std::vector<TypeInfosCell> cellules;
  // Gives a0, b1, c2, d3, a4 and so on: forty different texts but only four first letters, ten
  // texts each. The empty text added after them has no first letter and needs a group of its own.
  for (int i = 0; i < 40; ++i) cellules.push_back(Texte(std::string(1, static_cast<char>('a' + i % 4)) + std::to_string(i)));
  cellules.push_back(Texte(""));
  s.DefinirCellules(-1, &cellules);
  EXPECT_EQ(Cles(s), (std::vector<std::string>{"<vide>", "a", "b", "c", "d"}));
}

TEST(SourceStatistiques, DatesGroupeesParAnnee) {
  TSourceSeule s;
  const std::vector<TypeInfosCell> cellules{Date(2020, 3, 10), Date(2022, 7, 1), Date(2024, 5, 2), Date(2024, 1, 9)};
  s.DefinirCellules(0, &cellules);
  EXPECT_EQ(s.LibelleGroupement(), "(2020 - 2024)");
  EXPECT_EQ(Cles(s), (std::vector<std::string>{"2020", "2022", "2024"}));
}

TEST(SourceStatistiques, NombresParIntervallesNegatifsCompris) {
  DefinirLocaleRegionale("en-US");
  testsolvard::TGardeReglage garde([] { DefinirLocaleRegionale(""); });
  TSourceSeule s;
  std::vector<TypeInfosCell> cellules;
  for (int i = 0; i < 40; ++i) cellules.push_back(Nombre(-50 + i * 2.5));  // -50 .. 47.5
  s.DefinirCellules(0, &cellules);
  // The values span 97.5, and a tenth of that is the width of 9.75.
  EXPECT_EQ(s.LibelleGroupement(), " (groupés par 9.75)");
  const auto& groupes = s.GetLignesParValeur();
  // -5 (i = 18) lies between -9.75 and 0: it is not put with the values from 0 to 9.75.
  auto groupe = [&](uint32_t APosition) {
    for (const auto& [cle, positions] : groupes)
      if (positions.contains(APosition)) return cle;
    return std::string();
  };
  // Bounds are multiples of the width rounded downwards: -5 / 9.75 is about -0.51, which gives -1
  // and the interval from -9.75 to 0. Rounding towards zero would give 0 and mix it with the
  // positive values. The keys show one decimal, hence -9.8.
  EXPECT_EQ(groupe(18), "-9.8 < X < 0.0");
  // Position 20 holds exactly 0: despite the strict signs in the key, a value on a bound belongs
  // to the interval that starts there.
  EXPECT_EQ(groupe(20), "0.0 < X < 9.8");
  // -50 / 9.75 is about -5.13, rounded down to -6, so the first interval starts at -58.5 and not
  // at the smallest value.
  EXPECT_EQ(groupe(0), "-58.5 < X < -48.8");
}

TEST(SourceStatistiques, QuaranteNombresDeZeroACent) {
  DefinirLocaleRegionale("en-US");
  testsolvard::TGardeReglage garde([] { DefinirLocaleRegionale(""); });
  TSourceSeule s;
  std::vector<TypeInfosCell> cellules;
  for (int i = 0; i < 40; ++i) cellules.push_back(Nombre(i * 100.0 / 39));
  s.DefinirCellules(0, &cellules);
  EXPECT_TRUE(s.GetLignesParValeur().contains("20.0 < X < 30.0"));
}

// Under French regional settings the interval keys and the grouping width take the decimal comma
// (they kept the C-locale point before: nothing gave the regional separators to the number formats).
TEST(SourceStatistiques, LesIntervallesSuiventLesParametresRegionaux) {
  DefinirLocaleRegionale("fr-FR");
  testsolvard::TGardeReglage garde([] { DefinirLocaleRegionale(""); });
  TSourceSeule s;
  std::vector<TypeInfosCell> cellules;
  for (int i = 0; i < 40; ++i) cellules.push_back(Nombre(i * 30.0 / 39));
  s.DefinirCellules(0, &cellules);
  EXPECT_TRUE(s.GetLignesParValeur().contains("0,0 < X < 3,0"));
  EXPECT_TRUE(s.GetLignesParValeur().contains("27,0 < X < 30,0"));
  // The width is written without useless decimals, unlike the bounds in the keys.
  EXPECT_EQ(s.LibelleGroupement(), " (groupés par 3)");
}

TEST(SourceStatistiques, UnNiveauFiltreLesGroupesCommeLesStatistiques) {
  TSourceSeule s;
  const std::vector<TypeInfosCell> cellules{Texte("x", 0), Texte("y", 1), Nombre(4, 3, 0), Nombre(100, 3, 1)};
  s.DefinirCellules(0, &cellules);
  // Level 0 drops "y" and 100, which are at level 1; level -1 below keeps every cell.
  EXPECT_EQ(Cles(s), (std::vector<std::string>{"x", "4"}));
  s.DefinirCellules(-1, &cellules);
  EXPECT_EQ(Cles(s), (std::vector<std::string>{"x", "y", "4", "100"}));
}

TEST(SourceStatistiques, ValeursProchesRangeesDansUnOrdreExact) {
  TSourceSeule s;
  // Far larger than the spacing of doubles near 1, so it differs from 1.0, yet small enough that a
  // comparison with a tolerance would take the two as equal.
  const double presque = 1.0 + 1e-13;
  const std::vector<TypeInfosCell> cellules{Nombre(presque), Nombre(1.0), Nombre(presque), Nombre(1.0 + 3e-13)};
  // Texts of precision 0: every cell reads "1"; one group sums them all.
  s.DefinirCellules(0, &cellules);
  ASSERT_EQ(s.GetValeursGroupees().size(), 1u);
  // Keys of equal value come in key order; different values in value order, however close.
  std::map<std::string, TGroupedValues> dico{{"b", {"b", 1.0}}, {"a", {"a", 1.0}}, {"c", {"c", presque}}};
  const TDoubleComparer comparateur(dico);
  EXPECT_EQ(comparateur.Compare("a", "b"), -1);
  EXPECT_EQ(comparateur.Compare("b", "a"), 1);
  EXPECT_EQ(comparateur.Compare("c", "a"), 1);
  EXPECT_EQ(comparateur.Compare("a", "c"), -1);
  EXPECT_EQ(comparateur.Compare("a", "a"), 0);
}

TEST(SourceStatistiques, ViderOublieLesCellules) {
  TSourceSeule s;
  const std::vector<TypeInfosCell> cellules{Texte("a")};
  s.DefinirCellules(0, &cellules);
  s.Vider();
  EXPECT_TRUE(s.GetCellules().empty());
  EXPECT_TRUE(s.GetLignesParValeur().empty());
  // A null vector is accepted, and the level is still recorded.
  s.DefinirCellules(2, nullptr);
  EXPECT_EQ(s.Niveau(), 2);
}

// ---- the source bound to a grid ----

class SourceListeTest : public GrilleTest {
 protected:
  void SetUp() override {
    GrilleTest::SetUp();
    // The rows and the table come before the source, which is created on a grid already filled.
    Remplir(5);
    LierTable();
    Source = Creer<TGenStatsObjectListe>(Grille);
  }
  IPtr<TGenStatsObjectListe> Source;
};

TEST_F(SourceListeTest, LesCellulesDUneColonneViennentDeLaPasseDeMesure) {
  ASSERT_TRUE(Source->ChargerCellulesColonne(Colonnes[1]));
  const auto& cellules = Colonnes[1]->FStatInfosCell;
  // There is one entry per grid row, titles included, so a grid row indexes the vector directly
  // and the first data row is at FixedRows().
  ASSERT_EQ(cellules.size(), static_cast<size_t>(Grille->RowCount()));
  EXPECT_EQ(cellules[Grille->FixedRows()].ToString(), "10");
  EXPECT_EQ(Colonnes[1]->FStatTypeCell, dwTexte);
  Grille->SetColonneVisible("Numero", false);
  EXPECT_FALSE(Source->ChargerCellulesColonne(Colonnes[2]));
  EXPECT_FALSE(Source->ChargerCellulesColonne(nullptr));
}

// A column of 3 numbers, 3 dates and 5 empty texts is a column of numbers for the statistics, as
// for the type-ahead search: empty texts do not count, and a tie goes to the kind declared first.
class TColonneMelee : public TInfoColonne {
 public:
  // Article numbers start at 1, so the 11 rows give three numbers, three dates and five empty
  // texts.
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) override {
    if (ANumero <= 3)
      ACell.CreateNombre(ANumero, 0, azVide, false);
    else if (ANumero <= 6)
      ACell.CreateDate(45000 + ANumero, 0, 0);
    else
      ACell.CreateStd("", taLeftJustify, "");
    return true;
  }
};

TEST_F(GrilleTest, LeGenreDominantDesStatistiquesEstCeluiDuPeintre) {
  Remplir(11);
  LierTable();
  auto c = TInfoColonne::CreerNom<TColonneMelee>("Melee", 100, "");
  // Kept before release() empties the smart pointer, because the checks below still need the
  // column.
  TColonneMelee* melee = c.get();
  Grille->AjouterInfoColonne(c.release());
  IPtr<TGenStatsObjectListe> source(Creer<TGenStatsObjectListe>(Grille));
  ASSERT_TRUE(source->ChargerCellulesColonne(melee));
  // The 11 data rows plus the title row.
  ASSERT_EQ(melee->FStatInfosCell.size(), 12u);
  EXPECT_EQ(melee->FStatTypeCell, dwNombre);
  EXPECT_EQ(melee->FStatTypeCell, TPeintreCellules::TypeDessinDominant(melee->FStatInfosCell));
}

TEST_F(SourceListeTest, ColonnesReferencesEtNiveaux) {
  Hote.ColonnesTri = {"Valeur"};
  std::string t1, t2;
  EXPECT_EQ(Source->GetColonnes(t1, t2).size(), 3u);
  EXPECT_EQ(t1, "Valeur");
  EXPECT_EQ(t2, "");
  EXPECT_EQ(Source->Colonne(2), Colonnes[2]);
  EXPECT_LEVE(EInvalidListOperation, LoadResString(ExtentsListe_RS_IndiceHorsLimites), (void)Source->Colonne(3));
  EXPECT_EQ(Source->ReferenceCellule({1, Grille->FixedRows()}), Grille->ReferenceCellule({1, Grille->FixedRows()}));
  const auto noms = Source->NomsNiveaux();
  ASSERT_EQ(noms.size(), 9u);
  EXPECT_EQ(noms[0], "Niveau 1");
  Grille->NombreNiveaux = 3;
  Source->HintBoutonNiveau = [](int32_t k) { return k == 0 ? std::string("Tout") : std::string(); };
  // With three levels, the text for button 0 comes back at index 2: the buttons and the names are
  // not numbered alike.
  EXPECT_EQ(Source->NomsNiveaux()[2], "Tout");
}

TEST_F(SourceListeTest, SurlignerSelectionneUneSeuleColonne) {
  Source->SurlignerColonne(Colonnes[0], Colonnes[1]);
  EXPECT_TRUE(Colonnes[1]->Highlighted);
  EXPECT_FALSE(Colonnes[0]->Highlighted);
  // No column is named here, yet the highlight set by the previous call must go.
  Source->SurlignerColonne(nullptr, nullptr);
  EXPECT_FALSE(Colonnes[1]->Highlighted);
  const IPtr<IDataSourceListe> d(Source.get());
  EXPECT_TRUE(d);
  Source->MontrerCellules({{0, Grille->FixedRows()}});  // paints, then frames the cell
}

// The cells the statistics window points at take the accent frame: white, then two lines of the
// accent colour, around the cell.
TEST_F(SourceListeTest, LesCellulesMontreesPrennentLeCadreDAccent) {
  E.Pilote.JusquAuRepos();
  const TListCoord c{1, Grille->FixedRows() + 1};
  Source->MontrerCellules({c});
  const TRect r = Grille->RectCellule(c.X, c.Y, true);
  const TImage image = E.Pilote.Image(Forme->Fenetre().Id());
  // The image is that of the form's window, so the point goes from grid to screen to form
  // coordinates. Halfway down the left edge, it stays clear of the frame's corners.
  const TPoint p = Forme->ScreenToClient(Grille->ClientToScreen({r.Left, (r.Top + r.Bottom) / 2}));
  EXPECT_EQ(image.Couleur(p.X - 1, p.Y), clWhite);
  EXPECT_EQ(image.Couleur(p.X - 2, p.Y), Grille->CouleurAccent);
  EXPECT_EQ(image.Couleur(p.X - 3, p.Y), Grille->CouleurAccent);
}

}  // namespace
