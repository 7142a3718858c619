// The list copied by Ctrl+Shift+C over the clients screen, read back with Python's csv module: a
// column group gives its title once, in its first column, the group's other columns staying empty;
// a title that shows only a picture gives its column's title hint.

#include "forms/EnvironnementFormes.h"
#include "list/CopieClavierListeTest.h"
#include "list/EcranClientsTest.h"

namespace {

class ExportGroupesListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    L = PoserEcranClients(Principale, 360, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris")});
    L->SetAvecBouton(bExport, true);
    E.Pilote.JusquAuRepos();
  }
  // The list as Ctrl+Shift+C copies it, field by field.
  std::vector<std::vector<std::string>> Copie() { return CopieCtrlMajC(E, *L, "export-groupes-"); }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

TEST_F(ExportGroupesListeTest, AColumnGroupsTitleStandsOnceOverItsColumns) {
  struct TCas {
    const char* Nom;
    const char* Titre;
    std::vector<std::string> Titres;
  };
  const TCas cas[] = {
      {"sans groupe", nullptr, {"Nom", "Montant", "Ville"}},
      {"groupe titre", "Client", {"Client", "", "Ville"}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    if (c.Titre) {
      (void)L->Liste().AjouterColonneAuGroupe("Nom", 7, 0, c.Titre);
      (void)L->Liste().AjouterColonneAuGroupe("Montant", 7, 0, c.Titre);
    }
    const auto lignes = Copie();
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0], c.Titres);
    EXPECT_EQ(lignes[1], (std::vector<std::string>{"Bernard", "300", "Nantes"}));
  }
}

// A group whose columns are not side by side (another column between them) still gives its title
// once, in its first column.
TEST_F(ExportGroupesListeTest, AGroupsTitleIsNotRepeatedAfterAColumnOutsideIt) {
  (void)L->Liste().AjouterColonneAuGroupe("Nom", 7, 0, "Client");
  (void)L->Liste().AjouterColonneAuGroupe("Ville", 7, 0, "Client");
  const auto lignes = Copie();
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[0], (std::vector<std::string>{"Client", "Montant", ""}));
  EXPECT_EQ(lignes[1], (std::vector<std::string>{"Bernard", "300", "Nantes"}));
}

TEST_F(ExportGroupesListeTest, ATitleShowingOnlyAPictureGivesItsColumnsTitleHint) {
  TImage image(12, 12);
  auto c = std::make_unique<TColonneClient>(Table, 2);
  c->CreateNom("Alerte", 60, "Alerte de paiement");
  c->DefinirTitres("", "");
  c->ParametrerImageTitre(&image, ptpLeftPicCenterTxt);
  TColonneClient* alerte = c.get();
  (void)L->AjouterInfoColonne(c.release());
  E.Pilote.JusquAuRepos();
  auto lignes = Copie();
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[0], (std::vector<std::string>{"Nom", "Montant", "Ville", "Alerte de paiement"}));
  EXPECT_EQ(lignes[1], (std::vector<std::string>{"Bernard", "300", "Nantes", "300"}));
  // Without its picture the empty title stays empty.
  alerte->ParametrerImageTitre(nullptr, ptpLeftPicCenterTxt);
  lignes = Copie();
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[0], (std::vector<std::string>{"Nom", "Montant", "Ville", ""}));
}

}  // namespace
