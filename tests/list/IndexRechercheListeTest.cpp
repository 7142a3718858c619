// The type-ahead's column index designates the row the parser designates walking the rows in their
// order, whether its blocks are all sorted, none, some, or those the searches walked whole (a
// search that says it walked a block whole asked for every row of it): a table of named columns
// (texts over several blocks, texts already in their order, blocks of one text, equal texts, ties
// either side, numbers in the French format, dates, a grouped range cut inside blocks, both
// orders), each typed with its texts. Over rows kept in their cells' order, halving the rows
// answers as that walk does whenever it answers, reading a few dozen cells.

#include "list/IndexRechercheListe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "core/DateHeure.h"
#include "core/ParametresRegionaux.h"

namespace {

// The parser's answer, field by field: the row, the match kind and everything its rank depends on.
void ExpectMemeReponse(const TMatchParse& AObtenu, const TMatchParse& AAttendu) {
  EXPECT_EQ(AObtenu.Index, AAttendu.Index);
  EXPECT_EQ(AObtenu.Methode, AAttendu.Methode);
  EXPECT_EQ(AObtenu.Ponderation, AAttendu.Ponderation);
  EXPECT_EQ(AObtenu.Distance, AAttendu.Distance);
  EXPECT_EQ(AObtenu.Profondeur, AAttendu.Profondeur);
  EXPECT_EQ(AObtenu.Avant, AAttendu.Avant);
  EXPECT_EQ(AObtenu.TypeCell, AAttendu.TypeCell);
}

// One cell a row (row 0 is the title row); the rows that are not candidates answer nullptr. The
// rows asked for since the last search, and the rows the search says it walked whole.
struct TColonne : TCellulesRecherche {
  std::vector<TCandidatParseur> Cellules;
  std::vector<uint8_t> Candidats;
  std::vector<uint8_t> Demandees;
  std::vector<std::pair<int32_t, int32_t>> Parcourus;
  const TCandidatParseur* Candidat(int32_t ARow) override {
    if (ARow < 0 || ARow >= static_cast<int32_t>(Cellules.size())) return nullptr;
    Demandees[static_cast<size_t>(ARow)] = 1;
    return ARow >= 1 && Candidats[static_cast<size_t>(ARow)] ? &Cellules[static_cast<size_t>(ARow)] : nullptr;
  }
  bool EstCandidat(int32_t ARow) override {
    return ARow >= 1 && ARow < static_cast<int32_t>(Cellules.size()) && Candidats[static_cast<size_t>(ARow)];
  }
  void Parcouru(int32_t ADebut, int32_t AFin) override { Parcourus.emplace_back(ADebut, AFin); }
};

// A fixed shuffle of 1..AN.
int32_t Melange(int32_t ARow, int32_t AN) { return static_cast<int32_t>((static_cast<int64_t>(ARow) * 7919) % AN) + 1; }

constexpr int32_t KLignes = 10'000;  // three blocks and a part

struct TCas {
  const char* Nom;
  TypeDrawCell Genre;
  std::function<void(int32_t, TypeInfosCell&)> Cellule;
  std::function<bool(int32_t)> EstCandidat;
  int32_t Premiere, Derniere;
  bool Descendant;
  std::vector<std::string> Tapes;  // with the ordered columns, also random ones drawn from the cells
  bool Ecarts = false;             // ordered: long runs of rows that are not candidates, some left to the walk
};
void PrintTo(const TCas& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

std::function<void(int32_t, TypeInfosCell&)> Textes(std::function<std::string(int32_t)> AF) {
  return [AF](int32_t R, TypeInfosCell& C) { C.CreateStd(AF(R), taLeftJustify, {}); };
}
auto Tous = [](int32_t) { return true; };
const std::vector<std::string> KClients = {"c",        "cl",       "client 9", "client 99", "client 999",
                                           "client 9987", "client 10000", "client 1", "client x", "client 0",
                                           "cx",       "a",        "zz",       "client 99999", "ç", "\u0301"};
std::string Client(int32_t R) { return "Client " + std::to_string(Melange(R, KLignes)); }
const char* const KNoms[] = {"dupont", "durand", "duval", "dumas", "du", "d", "", "dupontel", "Durand"};
std::string Nom(int32_t R) { return KNoms[Melange(R, 9973) % 9]; }
const std::vector<std::string> KTapesNoms = {"duq", "dut", "dux", "du",  "dub", "e",
                                             "c",   "dupontx", "durandz", "d", "dz", "dv"};
const std::vector<std::string> KTapesNombres = {"1", "99", "1\u202F000", "1 000", "5000", "99999999", "abc", "0", "-5",
                                                "12,5", "10 010", "7", "\u0301"};

class IndexRechercheListe : public ::testing::TestWithParam<TCas> {
 protected:
  void SetUp() override { DefinirLocaleRegionale("fr-FR"); }
  void TearDown() override { DefinirLocaleRegionale(""); }
};

// The parser over the candidates in their order.
std::optional<TMatchParse> Marche(TColonne& AC, const std::string& ATexte, const TCas& ACas) {
  std::vector<const TCandidatParseur*> v;
  for (int32_t y = ACas.Premiere; y <= ACas.Derniere; ++y)
    if (const TCandidatParseur* c = AC.Candidat(y)) v.push_back(c);
  if (ACas.Descendant) std::reverse(v.begin(), v.end());
  if (v.empty()) return std::nullopt;
  return ParserCandidats(ATexte, v, ACas.Genre);
}

TEST_P(IndexRechercheListe, DesignatesTheRowTheWalkDesignates) {
  const TCas& cas = GetParam();
  TColonne col;
  col.Cellules.resize(KLignes + 1);
  col.Candidats.assign(KLignes + 1, 0);
  col.Demandees.assign(KLignes + 1, 0);
  for (int32_t y = 1; y <= KLignes; ++y) {
    TypeInfosCell c;
    cas.Cellule(y, c);
    c.FCellPos = {0, y};
    col.Cellules[static_cast<size_t>(y)] = CandidatParseur(c);
    col.Candidats[static_cast<size_t>(y)] = cas.EstCandidat(y);
  }
  const bool valeurs = cas.Genre == dwNombre || cas.Genre == dwDate;
  const size_t blocs = KLignes / TIndexRechercheColonne::KBloc + 1;
  // No block sorted, every one, every other one, those the searches walked whole (sorted after
  // each search, for the next ones).
  for (int mode = 0; mode < 4; ++mode) {
    TIndexRechercheColonne index;
    for (size_t b = 0; b < blocs; ++b)
      if (mode == 1 || (mode == 2 && b % 2 == 0)) index.IndexerBloc(b, 1, KLignes, col, valeurs);
    for (const std::string& tape : cas.Tapes) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", typed \"" + tape + "\"");
      const std::optional<TMatchParse> attendu = Marche(col, tape, cas);
      col.Demandees.assign(KLignes + 1, 0);
      col.Parcourus.clear();
      const std::optional<TMatchParse> obtenu =
          index.Chercher(tape, col, cas.Premiere, cas.Derniere, cas.Descendant, cas.Genre);
      for (const auto& [debut, fin] : col.Parcourus) {
        // A walk said whole asked for every row of a block not sorted.
        EXPECT_FALSE(index.Couvre(debut, fin));
        for (int32_t y = debut; y <= fin; ++y) ASSERT_TRUE(col.Demandees[static_cast<size_t>(y)]) << y;
      }
      for (const auto& [debut, fin] : col.Parcourus) {
        const int32_t b = debut / TIndexRechercheColonne::KBloc;
        if (mode == 3 && debut == std::max(b * TIndexRechercheColonne::KBloc, 1) &&
            fin == std::min(b * TIndexRechercheColonne::KBloc + TIndexRechercheColonne::KBloc - 1, KLignes))
          index.IndexerBloc(static_cast<size_t>(b), 1, KLignes, col, valeurs);
      }
      ASSERT_EQ(obtenu.has_value(), attendu.has_value());
      if (!attendu) continue;
      ExpectMemeReponse(*obtenu, *attendu);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Colonnes, IndexRechercheListe,
    ::testing::Values(
        TCas{"TextPrefixesOverSeveralBlocks", dwTexte, Textes(Client), Tous, 1, KLignes, false, KClients},
        TCas{"TextPrefixesInTheDescendingOrder", dwTexte, Textes(Client), Tous, 1, KLignes, true, KClients},
        TCas{"TextsInTheirOwnOrder", dwTexte, Textes([](int32_t R) { return "Client " + std::to_string(R); }), Tous,
             1, KLignes, false, KClients},
        TCas{"TextsInTheirOwnOrderDescending", dwTexte, Textes([](int32_t R) { return "Client " + std::to_string(R); }),
             Tous, 1, KLignes, true, KClients},
        TCas{"BlocksOfOneText", dwTexte, Textes([](int32_t R) { return std::string(KNoms[R / 3000 % 4]); }), Tous, 1,
             KLignes, false, KTapesNoms},
        TCas{"EqualTextsAndTiesEitherSide", dwTexte, Textes(Nom), Tous, 1, KLignes, false, KTapesNoms},
        TCas{"EqualTextsDescending", dwTexte, Textes(Nom), Tous, 1, KLignes, true, KTapesNoms},
        TCas{"AGroupedRangeCutInsideBlocks", dwTexte, Textes(Nom), [](int32_t R) { return R % 3 == 0; }, 3000, 9000,
             false, KTapesNoms},
        TCas{"ProperPrefixesOnly", dwTexte, Textes([](int32_t R) { return std::string(R % 2 ? "ab" : ""); }), Tous, 1,
             KLignes, false, {"abc", "ab", "a", "b"}},
        TCas{"NumbersInTheFrenchFormat", dwNombre,
             [](int32_t R, TypeInfosCell& C) { C.CreateNombre(10.0 * Melange(R, KLignes), 0, azDefaut, false); }, Tous,
             1, KLignes, false, KTapesNombres},
        TCas{"NumbersDescendingWithGaps", dwNombre,
             [](int32_t R, TypeInfosCell& C) { C.CreateNombre(R % 7 == 0 ? 1.5 * R : 3.0 * R, 0, azDefaut, false); },
             [](int32_t R) { return R % 5 != 0; }, 2, KLignes - 3, true, KTapesNombres},
        TCas{"NumbersAmongTexts", dwNombre,
             [](int32_t R, TypeInfosCell& C) {
               if (R % 4 == 0)
                 C.CreateStd("n" + std::to_string(R), taLeftJustify, {});
               else
                 C.CreateNombre(R, 0, azDefaut, false);
             },
             Tous, 1, KLignes, false, {"n12", "n", "5", "20000", "x"}},
        TCas{"Dates", dwDate,
             [](int32_t R, TypeInfosCell& C) { C.CreateDate(EncodeDate(2020 + R % 9, 1 + R % 12, 1 + R % 28), 0, 0); },
             Tous, 1, KLignes, false, {"05/03/2025", "1/1", "12", "31/12/2030", "x", "29/02/2021", "2"}}),
    [](const ::testing::TestParamInfo<TCas>& AInfo) { return std::string(AInfo.param.Nom); });

// Columns whose provider keeps the candidates in the order of their cells (by value, or by parser
// text), along the search's order: the halving answers what the walk answers, or leaves it to the
// walk, and answers every exact value and every text beginning, reading a few dozen cells.
using TCasOrdonne = TCas;

const char* const KMots[] = {"Élodie", "elodie", "ELODIE", "Émile", "emile", "Ève", "eve", "", "Zoé", "zoe",
                             "Œuvre", "ça", "Ça va", "ça va", "1\u202F000", "1 000", "-5", "Dupont", "du", "d"};
const std::vector<std::string> KTapesMots = {"e",  "él", "ELO", "emil", "Èv", "zo", "zoé", "œ", "ça", "Ça v",
                                             "1\u202F0", "1 0", "-", "du", "dupont", "d", "dz", "a", "\u0301", "~"};

class RechercheDansOrdre : public ::testing::TestWithParam<TCasOrdonne> {
 protected:
  void SetUp() override { DefinirLocaleRegionale("fr-FR"); }
  void TearDown() override { DefinirLocaleRegionale(""); }
};

TEST_P(RechercheDansOrdre, AnswersAsTheWalkOrLeavesItToTheWalk) {
  const TCasOrdonne& cas = GetParam();
  // The cells, then those of the candidates put in their order along the search.
  std::vector<TCandidatParseur> cellules(KLignes + 1);
  std::vector<std::string> textes(KLignes + 1);
  for (int32_t y = 1; y <= KLignes; ++y) {
    TypeInfosCell c;
    cas.Cellule(y, c);
    c.FCellPos = {0, y};
    textes[static_cast<size_t>(y)] = c.FTexte.empty() ? c.ToString(iceParseur) : c.FTexte;
    cellules[static_cast<size_t>(y)] = CandidatParseur(c);
  }
  std::vector<int32_t> lignes;
  for (int32_t y = cas.Premiere; y <= cas.Derniere; ++y)
    if (cas.EstCandidat(y)) lignes.push_back(y);
  if (cas.Descendant) std::reverse(lignes.begin(), lignes.end());
  std::vector<TCandidatParseur> triees;
  for (int32_t y : lignes) triees.push_back(cellules[static_cast<size_t>(y)]);
  const bool valeurs = cas.Genre != dwTexte;
  std::stable_sort(triees.begin(), triees.end(), [&](const TCandidatParseur& A, const TCandidatParseur& B) {
    return valeurs ? A.Valeur < B.Valeur : A.Texte < B.Texte;
  });
  TColonne col;
  col.Cellules = cellules;
  col.Candidats.assign(KLignes + 1, 0);
  col.Demandees.assign(KLignes + 1, 0);
  for (size_t i = 0; i < lignes.size(); ++i) {
    const size_t y = static_cast<size_t>(lignes[i]);
    col.Cellules[y] = triees[i];
    col.Cellules[y].Ligne = lignes[i];
    col.Candidats[y] = 1;
  }
  // The typed texts: the case's, and beginnings of cells drawn at random, some in capitals.
  std::vector<std::string> tapes = cas.Tapes;
  std::mt19937 alea(61);
  for (int k = 0; k < 60; ++k) {
    const std::string& t = textes[1 + alea() % KLignes];
    std::string debut = t.substr(0, 1 + alea() % std::max<size_t>(t.size(), 1));
    while (!debut.empty() && (static_cast<unsigned char>(debut.back()) & 0xC0) == 0x80) debut.pop_back();
    while (!debut.empty() && static_cast<unsigned char>(debut.back()) >= 0xC0) debut.pop_back();
    if (k % 3 == 0) std::transform(debut.begin(), debut.end(), debut.begin(), [](char C) { return C >= 'a' && C <= 'z' ? C - 32 : C; });
    if (k % 5 == 0) debut += "x";
    if (!debut.empty()) tapes.push_back(debut);
  }
  int reponses = 0;
  for (const std::string& tape : tapes) {
    SCOPED_TRACE("typed \"" + tape + "\"");
    TCas marche{cas.Nom, cas.Genre, {}, {}, cas.Premiere, cas.Derniere, cas.Descendant, {}};
    const std::optional<TMatchParse> attendu = Marche(col, tape, marche);
    col.Demandees.assign(KLignes + 1, 0);
    const std::optional<TMatchParse> obtenu = TIndexRechercheColonne::ChercherDansOrdre(
        tape, col, cas.Premiere, cas.Derniere, cas.Descendant, cas.Genre);
    EXPECT_LE(std::count(col.Demandees.begin(), col.Demandees.end(), 1), 200);
    // The walk stopped on an exact value, or a text beginning with the typed one.
    const bool decisif = attendu && attendu->Methode == (valeurs ? apValeur : apStartsWith);
    if (cas.Ecarts)
      EXPECT_TRUE(decisif || !obtenu);
    else
      EXPECT_EQ(obtenu.has_value(), decisif);
    if (!obtenu || !attendu) continue;
    ++reponses;
    ExpectMemeReponse(*obtenu, *attendu);
  }
  if (!cas.Ecarts) {
    EXPECT_GT(reponses, 20);
  }
}

std::string Mot(int32_t R) { return KMots[Melange(R, 9973) % 20]; }
std::function<void(int32_t, TypeInfosCell&)> Nombres(std::function<double(int32_t)> AF) {
  return [AF](int32_t R, TypeInfosCell& C) { C.CreateNombre(AF(R), 2, azDefaut, false); };
}
const std::vector<std::string> KTapesValeurs = {"1\u202F000", "1 000", "-5", "-5,5", "12,5", "0", "99999999", "-99999999",
                                                "7", "abc", "", "1 000,25", "\u0301"};

INSTANTIATE_TEST_SUITE_P(
    Colonnes, RechercheDansOrdre,
    ::testing::Values(
        TCasOrdonne{"AccentsCaseEmptyAndDuplicates", dwTexte, Textes(Mot), Tous, 1, KLignes, false, KTapesMots},
        TCasOrdonne{"TextsDescending", dwTexte, Textes(Mot), Tous, 1, KLignes, true, KTapesMots},
        TCasOrdonne{"ClientNames", dwTexte, Textes(Client), Tous, 1, KLignes, false, KClients},
        TCasOrdonne{"GroupedRowsInARangeCutInsideBlocks", dwTexte, Textes(Mot), [](int32_t R) { return R % 3 == 0; },
                    3000, 9000, false, KTapesMots},
        TCasOrdonne{"RowsThatAreNotCandidatesInLongRuns", dwTexte, Textes(Client),
                    [](int32_t R) { return R % 500 < 5; }, 1, KLignes, false, KClients, true},
        TCasOrdonne{"NegativeAndDecimalNumbersWithDuplicates", dwNombre,
                    Nombres([](int32_t R) { return (Melange(R, KLignes) - 5000) / 4.0; }), Tous, 1, KLignes, false,
                    KTapesValeurs},
        TCasOrdonne{"ThousandsDescending", dwNombre, Nombres([](int32_t R) { return 1000.0 * (R % 37) + 0.25 * (R % 2); }),
                    [](int32_t R) { return R % 7 != 0; }, 2, KLignes - 3, true, KTapesValeurs},
        TCasOrdonne{"Durations", dwDuree,
                    [](int32_t R, TypeInfosCell& C) { C.CreateNombre(R % 500, 0, azDefaut, false); C.FDrawCell = dwDuree; },
                    Tous, 1, KLignes, false, KTapesValeurs},
        TCasOrdonne{"DatesWithTheFirstOneEmpty", dwDate,
                    [](int32_t R, TypeInfosCell& C) {
                      if (R % 97 == 1)
                        C.CreateStd("", taLeftJustify, {});
                      else
                        C.CreateDate(EncodeDate(2020 + R % 9, 1 + R % 12, 1 + R % 28), 0, 0);
                    },
                    Tous, 1, KLignes, true, {"05/03/2025", "1/1", "12", "31/12/2030", "x", "29/02/2021", "2"}}),
    [](const ::testing::TestParamInfo<TCasOrdonne>& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace
