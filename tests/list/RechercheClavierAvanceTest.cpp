// Type-ahead on a column declaring its cells' kind, on the clients screen: after a keystroke the
// rows the search did not reach are described in blocks while the program waits for the next key,
// so a text found far down then reads what is kept, and finds the row the whole description finds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"

namespace {

class RechercheClavierAvanceTest : public FormesTest {
 protected:
  static constexpr int KClients = 3000;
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
  // The typed text forgotten, an amount far down costs no description, and is found.
  E.Pilote.Avancer(3000);
  E.Pilote.Taper("29980");
  EXPECT_EQ(Decrites(), KClients);
  const std::vector<uint32_t> declaree = Selection();
  ASSERT_EQ(declaree.size(), 1u);
  EXPECT_EQ(L->Liste().DernierResultatRecherche().Methode, apValeur);
  // The same row as the whole column's description.
  Montant->GenreCellules = dwDefault;
  E.Pilote.Avancer(3000);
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
  // An exact name, a prefix, and a typing mistake that finds the closest name: no cell described
  // again, and the rows and ways of matching of the whole column's description.
  const std::vector<const char*> tapes = {"c2987", "c29", "c2x"};
  std::vector<std::vector<uint32_t>> lignes;
  std::vector<TypeMethodeParseur> methodes;
  for (const char* tape : tapes) {
    L->Liste().SelectionnerLigne({0, 1});
    E.Pilote.Taper(tape);
    EXPECT_EQ(Decrites(), KClients) << tape;
    lignes.push_back(Selection());
    methodes.push_back(L->Liste().DernierResultatRecherche().Methode);
    E.Pilote.Avancer(3000);
  }
  EXPECT_EQ(methodes, (std::vector<TypeMethodeParseur>{apStartsWith, apStartsWith, apOrd}));
  nom->GenreCellules = dwDefault;
  for (size_t k = 0; k < tapes.size(); ++k) {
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
  // The sort changes before the program waits: the kept cells are stale, nothing more is read.
  L->SetNomColonneTri(1, "Nom");
  E.Pilote.Avancer(200);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Decrites(), avant);
  EXPECT_FALSE(L->Liste().LectureAvanceRechercheActive());
}

}  // namespace
