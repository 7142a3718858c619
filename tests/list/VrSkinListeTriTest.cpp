// A click on a column's title sorts the list on that column, through a real panel on the headless
// screen: a one-column list as much as a wider one, each further click reversing the order.

#include "list/FormeClientsTest.h"

namespace {

struct TCasTri {
  const char* Nom;
  int Colonnes;  // the first columns of the clients' screen the list shows
};

class TriTitreTest : public FormesTest, public ::testing::WithParamInterface<TCasTri> {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 390, 260);
    for (const char* n : {"Durand", "Bernard", "Martin"}) (void)Table.Ajouter(Client(n, 1, "Lyon"));
    Table.Reinitialiser();
    const char* noms[] = {"Nom", "Montant", "Ville"};
    for (int i = 0; i < GetParam().Colonnes; ++i) {
      auto c = std::make_unique<TColonneClient>(Table, i + 1);
      c->Create(noms[i], noms[i], noms[i], 100, "", false, nullptr);
      (void)L->AjouterInfoColonne(c.release());
    }
    L->SetNombreTris(1);
    L->SurTrierColonnes = [this](TVrCustomSkinListe* A, TypeTrisChanges) {
      Table.ColonneTri = A->GetCurseurTri(1).NumeroColonne();
      Table.Reinitialiser();
    };
    L->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Table.Interfaceur()));
    L->SetNomColonneTri(1, "Nom");
    E.Pilote.JusquAuRepos();
  }
  std::vector<std::string> Noms() {
    std::vector<std::string> r;
    for (int y = L->FixedRows(); y < L->RowCount(); ++y) r.push_back(Table.Lire(L->Liste().NumeroArticle(y)).Nom);
    return r;
  }
  void CliquerTitreNom() {
    int col = 0;
    while (L->Liste().Colonnes().InfoColonneVisible(col)->Nom != "Nom") ++col;
    const TRect t = L->Liste().CellRect(col, 0);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2));
    E.Pilote.JusquAuRepos();
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

TEST_P(TriTitreTest, EachClickOnTheKeysTitleReversesTheOrder) {
  const std::vector<std::string> croissant{"Bernard", "Durand", "Martin"}, decroissant{"Martin", "Durand", "Bernard"};
  ASSERT_EQ(Noms(), croissant);
  CliquerTitreNom();
  EXPECT_EQ(L->GetCurseurTri(1).SensTri(), -1);
  EXPECT_EQ(Noms(), decroissant);
  CliquerTitreNom();  // at once, as a double click
  EXPECT_EQ(Noms(), croissant);
  E.Pilote.Avancer(2000);
  CliquerTitreNom();
  EXPECT_EQ(Noms(), decroissant);
}

INSTANTIATE_TEST_SUITE_P(Listes, TriTitreTest,
                         ::testing::Values(TCasTri{"OneColumn", 1}, TCasTri{"ThreeColumns", 3}),
                         [](const auto& I) { return std::string(I.param.Nom); });

}  // namespace
