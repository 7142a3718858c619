// Type-ahead on a column declaring its cells' kind, on the clients screen: after a keystroke the
// rows the search did not reach are described in blocks while the program waits for the next key,
// so a text found far down then reads what is kept, and finds the row the whole description finds;
// over rows kept in the column's order, a far key finds its row by halving them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"
#include "platform/ui/StdCtrls.h"

namespace {

class RechercheClavierAvanceTest : public FormesTest {
 protected:
  static constexpr int KClients = 3000;
  // What the binary searches of a few keystrokes compare, at most: a few dozen cells a key.
  static constexpr int64_t KComparees = 150;
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    std::vector<TypeClient> clients;
    // Inserted from the largest amount down: the sort on the amount reverses them.
    for (int i = KClients; i >= 1; --i) clients.push_back(Client("c" + std::to_string(i), 10 * i, "Lyon"));
    L = PoserEcranClients(Principale, 390, Table, clients);
    L->SetNomColonneTri(1, "Montant");
    Montant = L->Liste().Colonnes().InfoColonneParNom("Montant");
    ASSERT_NE(Montant, nullptr);
    E.Pilote.JusquAuRepos();
    L->Liste().SetFocus();
    E.Pilote.JusquAuRepos();
  }
  std::vector<uint32_t> Selection() { return L->Liste().LignesSelectionnees().EnTableauCopie(); }
  int64_t Decrites() { return L->Liste().CellulesRecherchees(); }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
  TAbstractInfoColonne* Montant = nullptr;
};

TEST_F(RechercheClavierAvanceTest, TheRowsPastTheFirstMatchAreReadWhileTheProgramWaitsForTheNextKey) {
  Montant->GenreCellules = dwNombre;
  E.Pilote.Taper("1");
  EXPECT_LE(Decrites(), 2);  // 10: above 1, and its text begins with it
  EXPECT_TRUE(L->Liste().LectureAvanceRechercheActive());
  // The program waits: the rest of the column is read, block by block, and the reading stops.
  E.Pilote.Avancer(200);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Decrites(), KClients);
  EXPECT_FALSE(L->Liste().LectureAvanceRechercheActive());
  // The typed text forgotten, an amount far down is found from the sorted values: the few cells
  // the keys compare as texts are described again.
  E.Pilote.Avancer(3000);
  E.Pilote.Taper("29980");
  EXPECT_LE(Decrites(), KClients + KComparees);
  const std::vector<uint32_t> declaree = Selection();
  ASSERT_EQ(declaree.size(), 1u);
  EXPECT_EQ(L->Liste().DernierResultatRecherche().Methode, apValeur);
  // The same row as the whole column's description (the kind changes just before the key).
  E.Pilote.Avancer(3000);
  Montant->GenreCellules = dwDefault;
  L->Liste().SelectionnerLigne({0, 1});
  E.Pilote.Taper("29980");
  EXPECT_EQ(Selection(), declaree);
  EXPECT_EQ(L->Liste().DernierResultatRecherche().Methode, apValeur);
}

TEST_F(RechercheClavierAvanceTest, ANameFarDownIsFoundInTheSortedColumnAsTheWholeDescriptionFindsIt) {
  L->SetNomColonneTri(1, "Nom");
  TAbstractInfoColonne* nom = L->Liste().Colonnes().InfoColonneParNom("Nom");
  ASSERT_NE(nom, nullptr);
  nom->GenreCellules = dwTexte;
  E.Pilote.JusquAuRepos();
  E.Pilote.Taper("c");
  EXPECT_EQ(L->Liste().OctetsIndexRecherche(), 0u);
  E.Pilote.Avancer(200);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Decrites(), KClients);
  // The column's texts are sorted: 2 bytes a row.
  EXPECT_GE(L->Liste().OctetsIndexRecherche(), 2u * KClients);
  E.Pilote.Avancer(3000);
  // An exact name, a prefix, and a typing mistake that finds the closest name: only the cells the
  // binary searches compare are described again, and the rows and ways of matching are those of
  // the whole column's description.
  const std::vector<const char*> tapes = {"c2987", "c29", "c2x"};
  std::vector<std::vector<uint32_t>> lignes;
  std::vector<TypeMethodeParseur> methodes;
  for (const char* tape : tapes) {
    L->Liste().SelectionnerLigne({0, 1});
    const int64_t avant = Decrites();
    E.Pilote.Taper(tape);
    EXPECT_LE(Decrites() - avant, KComparees) << tape;
    lignes.push_back(Selection());
    methodes.push_back(L->Liste().DernierResultatRecherche().Methode);
    E.Pilote.Avancer(3000);
  }
  EXPECT_EQ(methodes, (std::vector<TypeMethodeParseur>{apStartsWith, apStartsWith, apOrd}));
  for (size_t k = 0; k < tapes.size(); ++k) {
    // The kind changes (or the rows) just before the key: the column is described whole.
    nom->GenreCellules = dwDefault;
    L->Liste().DonneesChangees();
    L->Liste().SelectionnerLigne({0, 1});
    E.Pilote.Taper(tapes[k]);
    EXPECT_EQ(Selection(), lignes[k]) << tapes[k];
    EXPECT_EQ(L->Liste().DernierResultatRecherche().Methode, methodes[k]) << tapes[k];
    E.Pilote.Avancer(3000);
  }
}

TEST_F(RechercheClavierAvanceTest, TheReadingAheadStopsWhenTheSortChanges) {
  Montant->GenreCellules = dwNombre;
  E.Pilote.Taper("1");
  ASSERT_TRUE(L->Liste().LectureAvanceRechercheActive());
  const int64_t avant = Decrites();
  ASSERT_LE(avant, 2);
  // The sort changes before the program waits: the kept cells are stale, nothing more is read of
  // the amounts; the focused grid reads the names, once.
  L->SetNomColonneTri(1, "Nom");
  E.Pilote.Avancer(200);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Decrites(), avant + KClients);
  EXPECT_FALSE(L->Liste().LectureAvanceRechercheActive());
}

// The focused grid reads its searched column while the program waits: keys typed back to back
// then find their rows from the column's index, describing only the cells it compares, and the
// rows the whole description finds. A column that does not declare its kind has it found by the
// same reading.
class LectureAvanceFocusTest : public FormesTest {
 protected:
  static constexpr int KClients = 20000;  // five blocks of rows
  static constexpr int64_t KComparees = 400;
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    std::vector<TypeClient> clients;
    for (int i = 1; i <= KClients; ++i) clients.push_back(Client("c" + std::to_string(i), 10 * i, "Lyon"));
    L = PoserEcranClients(Principale, 390, Table, clients);
    L->SetNomColonneTri(1, "Nom");
    Nom = L->Liste().Colonnes().InfoColonneParNom("Nom");
    ASSERT_NE(Nom, nullptr);
    E.Pilote.JusquAuRepos();
  }
  int64_t Decrites() { return L->Liste().CellulesRecherchees(); }
  std::vector<uint32_t> Selection() { return L->Liste().LignesSelectionnees().EnTableauCopie(); }
  // The texts typed back to back, the rows found and the way of matching.
  std::pair<std::vector<uint32_t>, TypeMethodeParseur> Taper(const std::string& ATexte) {
    for (size_t k = 0; k < ATexte.size(); ++k) E.Pilote.Taper(ATexte.substr(k, 1));
    std::pair r{Selection(), L->Liste().DernierResultatRecherche().Methode};
    E.Pilote.Avancer(3000);  // the typed text forgotten
    L->Liste().SelectionnerLigne({0, 1});
    return r;
  }
  // What the whole column's description finds: the rows change just before the key.
  std::pair<std::vector<uint32_t>, TypeMethodeParseur> TaperSansLecture(const std::string& ATexte) {
    L->Liste().DonneesChangees();
    E.Pilote.Taper(ATexte);
    std::pair r{Selection(), L->Liste().DernierResultatRecherche().Methode};
    E.Pilote.Avancer(3000);
    L->Liste().SelectionnerLigne({0, 1});
    return r;
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
  TAbstractInfoColonne* Nom = nullptr;
};

TEST_F(LectureAvanceFocusTest, KeysTypedBackToBackAfterAPauseOnTheFocusedGridDescribeOnlyTheCellsTheyCompare) {
  const std::vector<std::string> tapes = {"c19987", "c7", "c19x", "d"};
  TEdit* autre = new TEdit(Principale);
  autre->SetParent(Principale);
  autre->SetBounds(0, 0, 50, 20);
  for (TypeDrawCell genre : {dwTexte, dwDefault}) {
    SCOPED_TRACE(genre == dwTexte ? "declared" : "undeclared");
    Nom->GenreCellules = genre;
    // The grid takes the focus.
    autre->SetFocus();
    L->Liste().SetFocus();
    E.Pilote.JusquAuRepos();
    // The grid has the focus and the program waits: the column is read once, then no more.
    E.Pilote.Avancer(2000);
    EXPECT_FALSE(L->Liste().LectureAvanceRechercheActive());
    std::vector<std::pair<std::vector<uint32_t>, TypeMethodeParseur>> trouves;
    for (const std::string& t : tapes) {
      const int64_t avant = Decrites();
      trouves.push_back(Taper(t));
      EXPECT_LE(Decrites() - avant, KComparees) << t;
      EXPECT_EQ(trouves.back().first.size(), 1u) << t;
    }
    // The index keeps the rows' order, not their cells.
    EXPECT_LT(L->Liste().OctetsRecherche(), 40u * KClients);
    for (size_t k = 0; k < tapes.size(); ++k) EXPECT_EQ(TaperSansLecture(tapes[k]), trouves[k]) << tapes[k];
    E.Pilote.Avancer(2000);
  }
}

// Keys typed back to back right after the grid takes the focus, before the reading ahead has read
// anything: the first key that goes far down reads the rows it crosses, and sorts them for the
// index as the reading would; the keys after it (more characters, a correction) answer from the
// index and read a bounded number of cells, a near key only a few, and every key finds the row
// and the way of matching of the whole column's description.
struct TCasFrappes {
  const char* Nom;
  const char* Colonne;
  TypeDrawCell Genre;
  std::vector<std::string> Touches;
  size_t Lointaine;  // the first key that goes far down
};
void PrintTo(const TCasFrappes& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class FrappesAvantLectureTest : public LectureAvanceFocusTest, public ::testing::WithParamInterface<TCasFrappes> {
 protected:
  // A block of rows walked again from its first row (the one the far key stopped in), and the
  // cells the binary searches compare.
  static constexpr int64_t KLuesApres = 4096 + KComparees;
  int64_t Lues() { return L->Liste().CellulesLuesRecherche(); }
};

TEST_P(FrappesAvantLectureTest, KeysAfterTheFirstFarKeyReadABoundedNumberOfCells) {
  const TCasFrappes& cas = GetParam();
  L->SetNomColonneTri(1, cas.Colonne);
  TAbstractInfoColonne* colonne = L->Liste().Colonnes().InfoColonneParNom(cas.Colonne);
  ASSERT_NE(colonne, nullptr);
  colonne->GenreCellules = cas.Genre;
  E.Pilote.JusquAuRepos();
  L->Liste().SetFocus();
  E.Pilote.JusquAuRepos();
  std::vector<std::pair<std::vector<uint32_t>, TypeMethodeParseur>> trouves;
  for (size_t k = 0; k < cas.Touches.size(); ++k) {
    SCOPED_TRACE("key " + std::to_string(k));
    const int64_t lues = Lues(), decrites = Decrites();
    E.Pilote.Taper(cas.Touches[k]);
    trouves.push_back({Selection(), L->Liste().DernierResultatRecherche().Methode});
    EXPECT_TRUE(L->Liste().LectureAvanceRechercheActive());
    const int64_t n = Lues() - lues;
    if (k == 0) {
      EXPECT_LE(Decrites() - decrites, 2);  // a near key: its first rows
    } else if (k == cas.Lointaine) {
      EXPECT_GT(n, KLuesApres);
    } else if (k > cas.Lointaine) {
      EXPECT_LE(n, KLuesApres);
    }
  }
  // The same keys on the column described whole (its kind not declared).
  E.Pilote.Avancer(3000);
  colonne->GenreCellules = dwDefault;
  L->Liste().DonneesChangees();
  L->Liste().SelectionnerLigne({0, 1});
  for (size_t k = 0; k < cas.Touches.size(); ++k) {
    E.Pilote.Taper(cas.Touches[k]);
    EXPECT_EQ(Selection(), trouves[k].first) << "key " << k;
    EXPECT_EQ(L->Liste().DernierResultatRecherche().Methode, trouves[k].second) << "key " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Colonnes, FrappesAvantLectureTest,
    ::testing::Values(TCasFrappes{"TextPrefixes", "Nom", dwTexte, {"c", "9", "9", "9", "9", "\b", "9", "x"}, 1},
                      TCasFrappes{"Amounts", "Montant", dwNombre, {"1", "9", "9", "9", "9", "0", "\b", "0"}, 2}),
    [](const ::testing::TestParamInfo<TCasFrappes>& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(LectureAvanceFocusTest, TheFirstKeyOnAColumnWithoutItsKindAfterAPauseDoesNotDescribeTheColumn) {
  L->Liste().SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(2000);
  const int64_t lues = Decrites();
  EXPECT_EQ(lues, KClients);  // read once while the program waited
  E.Pilote.Taper("c1");
  EXPECT_LE(Decrites() - lues, KComparees);
  EXPECT_EQ(L->Liste().DernierResultatRecherche().Methode, apStartsWith);
}

TEST_F(LectureAvanceFocusTest, AFocusedGridReadsItsColumnAgainAfterItsSortChanges) {
  Nom->GenreCellules = dwTexte;
  L->Liste().SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(2000);
  ASSERT_EQ(Decrites(), KClients);
  // The list is sorted on the amount while it has the focus: the amount's column is read.
  L->SetNomColonneTri(1, "Montant");
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(2000);
  EXPECT_EQ(Decrites(), 2 * KClients);
  EXPECT_FALSE(L->Liste().LectureAvanceRechercheActive());
  const int64_t avant = Decrites();
  E.Pilote.Taper("19980");
  EXPECT_LE(Decrites() - avant, KComparees);
}

TEST_F(LectureAvanceFocusTest, AGridThatLosesTheFocusStopsReadingAhead) {
  Nom->GenreCellules = dwTexte;
  TEdit* autre = new TEdit(Principale);
  autre->SetParent(Principale);
  autre->SetBounds(0, 0, 50, 20);
  L->Liste().SetFocus();
  E.Pilote.Taper("c5");
  ASSERT_TRUE(L->Liste().LectureAvanceRechercheActive());
  const int64_t avant = Decrites();
  autre->SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(2000);
  EXPECT_EQ(Decrites(), avant);
  EXPECT_FALSE(L->Liste().LectureAvanceRechercheActive());
  // Back on the grid, the reading goes on where it stopped, and reads every row once.
  L->Liste().SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(2000);
  EXPECT_FALSE(L->Liste().LectureAvanceRechercheActive());
  EXPECT_LE(Decrites(), KClients + avant);
}

// Rows their provider keeps in the order of the searched column's cells, as the column declares:
// keys typed back to back right after the grid takes the focus over rows just changed (nothing read
// ahead) find where the walk stops by halving the rows, the far keys too, and every key finds the
// row and the way of matching the column described whole finds; a typed text no cell begins with
// is walked as before. Names with accents, capitals, duplicates and empty ones, in both directions.
struct TCasOrdre {
  const char* Nom;
  const char* Colonne;
  TypeDrawCell Genre;
  std::function<TypeClient(int)> Client;  // client i of 1..KClients
  bool OrdreRecherche;                     // the table sorts names as type-ahead compares them
  bool Descendant;
  std::vector<std::string> Textes;  // each typed key by key
};
void PrintTo(const TCasOrdre& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class FrappesColonneTrieeTest : public FormesTest, public ::testing::WithParamInterface<TCasOrdre> {
 protected:
  static constexpr int KClients = 20000;
  // The halving's cells for one key (about twice the log of the rows, and the rows between).
  static constexpr int64_t KLues = 200;
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    const TCasOrdre& cas = GetParam();
    std::vector<TypeClient> clients;
    for (int i = 1; i <= KClients; ++i) clients.push_back(cas.Client(i));
    Table.OrdreRecherche = cas.OrdreRecherche;
    L = PoserEcranClients(Principale, 390, Table, clients);
    if (cas.Descendant) {
      Table.Interfaceur()->SetSensTris({-1, 1});
      Table.Reinitialiser();
    }
    L->SetNomColonneTri(1, cas.Colonne);
    Colonne = L->Liste().Colonnes().InfoColonneParNom(cas.Colonne);
    ASSERT_NE(Colonne, nullptr);
    Autre = new TEdit(Principale);
    Autre->SetParent(Principale);
    Autre->SetBounds(0, 0, 50, 20);
    E.Pilote.JusquAuRepos();
  }
  struct TTrouve {
    std::vector<uint32_t> Selection;
    TypeMethodeParseur Methode;
    int32_t Ponderation;
    bool operator==(const TTrouve&) const = default;
  };
  // Each text typed key by key right after the grid takes the focus over rows just changed; the
  // most cells one key of a text that some cell begins with read.
  std::vector<TTrouve> Taper(const std::vector<std::string>& ATextes, int64_t& APlusLues) {
    std::vector<TTrouve> r;
    APlusLues = 0;
    for (const std::string& texte : ATextes) {
      Autre->SetFocus();
      L->Liste().DonneesChangees();
      E.Pilote.JusquAuRepos();
      L->Liste().SetFocus();
      E.Pilote.JusquAuRepos();
      for (size_t k = 0; k < texte.size(); ++k) {
        if ((static_cast<unsigned char>(texte[k]) & 0xC0) == 0x80) continue;
        size_t n = 1;
        while (k + n < texte.size() && (static_cast<unsigned char>(texte[k + n]) & 0xC0) == 0x80) ++n;
        const int64_t lues = L->Liste().CellulesLuesRecherche();
        E.Pilote.Taper(texte.substr(k, n));
        const TResultatRecherche& m = L->Liste().DernierResultatRecherche();
        r.push_back({L->Liste().LignesSelectionnees().EnTableauCopie(), m.Methode, m.Ponderation});
        if (m.Methode == apStartsWith || m.Methode == apValeur)
          APlusLues = std::max(APlusLues, L->Liste().CellulesLuesRecherche() - lues);
      }
      E.Pilote.Avancer(3000);  // the typed text forgotten
      L->Liste().SelectionnerLigne({0, 1});
    }
    return r;
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
  TEdit* Autre = nullptr;
  TAbstractInfoColonne* Colonne = nullptr;
};

TEST_P(FrappesColonneTrieeTest, EveryKeyFindsWhereTheWalkStopsReadingAFewCells) {
  const TCasOrdre& cas = GetParam();
  Colonne->GenreCellules = cas.Genre;
  Colonne->CellulesTriees = true;
  int64_t plusLues = 0;
  const std::vector<TTrouve> trouves = Taper(cas.Textes, plusLues);
  EXPECT_LE(plusLues, KLues);
  // The same keys on the column described whole.
  Colonne->GenreCellules = dwDefault;
  Colonne->CellulesTriees = false;
  int64_t lues = 0;
  const std::vector<TTrouve> entiere = Taper(cas.Textes, lues);
  ASSERT_EQ(trouves.size(), entiere.size());
  for (size_t k = 0; k < trouves.size(); ++k) {
    EXPECT_EQ(trouves[k].Selection, entiere[k].Selection) << "key " << k;
    EXPECT_EQ(trouves[k].Methode, entiere[k].Methode) << "key " << k;
    EXPECT_EQ(trouves[k].Ponderation, entiere[k].Ponderation) << "key " << k;
  }
}

const char* const KNomsOrdre[] = {"Élodie", "elodie", "ELODIE", "Émile", "emile", "Ève", "", "Zoé", "zoe",
                                  "Œuvre", "ça", "Ça va", "Dupont", "du", "d", "1\u202F000", "1 000"};
INSTANTIATE_TEST_SUITE_P(
    Colonnes, FrappesColonneTrieeTest,
    ::testing::Values(
        TCasOrdre{"ClientNames", "Nom", dwTexte, [](int I) { return Client("c" + std::to_string(I), I, "Lyon"); },
                  false, false, {"c19999", "c9999", "c1\b9", "c99x"}},
        TCasOrdre{"ClientNamesDescending", "Nom", dwTexte,
                  [](int I) { return Client("c" + std::to_string(I), I, "Lyon"); }, false, true,
                  {"c19999", "c1", "c10000"}},
        TCasOrdre{"Amounts", "Montant", dwNombre, [](int I) { return Client("c" + std::to_string(I), I, "Lyon"); },
                  false, false, {"19999", "9999\b8", "20001", "-1"}},
        TCasOrdre{"AmountsDescending", "Montant", dwNombre,
                  [](int I) { return Client("c" + std::to_string(I), I, "Lyon"); }, false, true, {"19999", "7"}},
        TCasOrdre{"AccentsCapitalsAndDuplicates", "Nom", dwTexte,
                  [](int I) { return Client(std::string(KNomsOrdre[(I * 7919) % 17]) + (I % 3 ? "" : " " + std::to_string(I)), I, "Lyon"); },
                  true, false, {"ÉLO", "emile 1", "Ève", "zoé", "œ", "Ça", "1\u202F0", "1 000", "d", "dupont x"}},
        TCasOrdre{"AccentsDescending", "Nom", dwTexte,
                  [](int I) { return Client(std::string(KNomsOrdre[(I * 7919) % 17]) + (I % 3 ? "" : " " + std::to_string(I)), I, "Lyon"); },
                  true, true, {"élodie 3", "Zo", "du", "ça va"}}),
    [](const ::testing::TestParamInfo<TCasOrdre>& AInfo) { return std::string(AInfo.param.Nom); });

// In a tree, the search stays among the anchor's siblings, kept in the order of their names: the
// far keys find their rows by halving the siblings' rows, as the column described whole finds them.
class FrappesArbreTrieTest : public FormesTest {};

TEST_F(FrappesArbreTrieTest, KeysAmongTheAnchorsSiblingsFindTheirRowsByHalvingThem) {
  Principale->SetBounds(100, 100, 420, 320);
  TTableClients table(true);
  constexpr int KGroupes = 4, KEnfants = 5000;
  for (int g = 0; g < KGroupes; ++g) {
    TypeClient c = Client("groupe " + std::to_string(g), 0, "");
    c.FEstUnCumul = true;
    c.FEstDeploye = true;
    const uint32_t n = table.Ajouter(c);
    for (int i = 0; i < KEnfants; ++i) {
      char nom[32];
      std::snprintf(nom, sizeof nom, "c%d-%04d", g, i);
      TypeClient e = Client(nom, i, "Lyon");
      e.FNumeroPere = n;
      (void)table.Ajouter(e);
    }
  }
  TVrSkinListe* l = PoserEcranClients(Principale, 390, table, {});
  table.Rafraichir();
  E.Pilote.JusquAuRepos();
  TAbstractInfoColonne* nom = l->Liste().Colonnes().InfoColonneParNom("Nom");
  ASSERT_NE(nom, nullptr);
  // The first child of the third group, and the rows of its siblings.
  const int32_t premier = l->Liste().FixedRows() + 2 * (KEnfants + 1) + 1, dernier = premier + KEnfants - 1;
  auto taper = [&](const std::string& ATexte, int64_t& APlusLues) {
    std::vector<std::pair<int32_t, TypeMethodeParseur>> r;
    l->Liste().DonneesChangees();
    E.Pilote.JusquAuRepos();
    l->Liste().SelectionnerLigne({0, premier});
    l->Liste().SetFocus();
    E.Pilote.JusquAuRepos();
    APlusLues = 0;
    for (char c : ATexte) {
      const int64_t lues = l->Liste().CellulesLuesRecherche();
      E.Pilote.Taper(std::string(1, c));
      const TResultatRecherche& m = l->Liste().DernierResultatRecherche();
      r.push_back({m.Index, m.Methode});
      if (m.Methode == apStartsWith) APlusLues = std::max(APlusLues, l->Liste().CellulesLuesRecherche() - lues);
    }
    E.Pilote.Avancer(3000);
    return r;
  };
  for (const std::string texte : {"c2-4990", "c2-0", "c1-", "c2-49x"}) {
    SCOPED_TRACE(texte);
    nom->GenreCellules = dwTexte;
    nom->CellulesTriees = true;
    int64_t plusLues = 0;
    const auto trouves = taper(texte, plusLues);
    EXPECT_LE(plusLues, 200);
    for (const auto& [ligne, methode] : trouves) {
      EXPECT_GE(ligne, premier);
      EXPECT_LE(ligne, dernier);
    }
    nom->GenreCellules = dwDefault;
    nom->CellulesTriees = false;
    EXPECT_EQ(taper(texte, plusLues), trouves);
  }
}

}  // namespace
