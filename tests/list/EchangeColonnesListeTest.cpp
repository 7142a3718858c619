// A list's column layout: a chosen order applied, the layout saved into the program's settings
// store and read back into a list whose columns changed since (one added, one removed).

#include "list/EchangeColonnesListe.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"
#include "list/PersistanceColonnesXml.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/PersistanceParametresApplicatif.h"

namespace {

namespace fs = std::filesystem;

// Actuels is the order the list has now, Connus the names known elsewhere, and Attendus the merged
// order.
struct TCasFusion {
  std::string Nom;
  std::vector<std::string> Actuels, Connus, Attendus;
};
class FusionOrdreTest : public ::testing::TestWithParam<TCasFusion> {};
TEST_P(FusionOrdreTest, GardeLOrdreDesNomsConnus) {
  EXPECT_EQ(FusionnerOrdreColonnes(GetParam().Actuels, GetParam().Connus), GetParam().Attendus);
}
// The current names keep their own order and the missing ones are inserted after the known name
// that precedes them. In the first case D has nothing before it and goes first, while E goes just
// after B. In the third, X follows C; A stands earlier than C, so it does not pull Y back, and Y
// comes after X.
INSTANTIATE_TEST_SUITE_P(
    Cas, FusionOrdreTest,
    ::testing::Values(TCasFusion{"InsereAvantEtApres", {"A", "B", "C"}, {"D", "B", "E"}, {"D", "A", "B", "E", "C"}},
                      TCasFusion{"RienDeConnu", {"A", "B"}, {}, {"A", "B"}},
                      TCasFusion{"LePointNeReculePas", {"A", "B", "C"}, {"C", "X", "A", "Y"}, {"A", "B", "C", "X", "Y"}},
                      TCasFusion{"ListeVide", {}, {"X", "Y"}, {"X", "Y"}}),
    [](const auto& AInfo) { return AInfo.param.Nom; });

// A column the list makes for a name it does not have.
class TInstanciateurTest : public TObjetInterfacable, public virtual IInstanciateurInfoColonne {
 public:
  explicit TInstanciateurTest(TTableClients& ATable) : TObjetInterfacable(true), FTable(ATable) {}
  TAbstractInfoColonne* CreerColonne(const std::string& ANom, const IPtr<IUtilitaireAffichageColonneStr>&,
                                     TTremalinListe*) override {
    auto* c = new TColonneClient(FTable, 3);
    c->Create(ANom, ANom, ANom, 70, "", false, nullptr);
    // Remembers each name asked for, so a test can check that columns the list already has are not
    // created again.
    Noms.push_back(ANom);
    return c;
  }
  std::vector<std::string> Noms;

 private:
  // A reference, so the table must outlive this object; the tests pass the fixture's own table.
  TTableClients& FTable;
};

// Gives each test a list of three columns, Nom, Montant and Ville, over three clients, and a
// private folder for the settings file. Tests change the list, or write the file by hand, then go
// through Store to save or load.
class EchangeColonnesTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    RecenserPersistanceParametresApplicatif();
    // The process number and the test name keep tests that run at the same time out of each
    // other's files.
    Dossier = DossierTemporairePrive() + "/echange-colonnes-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A folder left by an earlier run with the same process number would otherwise supply old
    // settings; some tests rely on starting without a file.
    fs::remove_all(Dossier);
    fs::create_directories(Dossier);
    Principale->SetBounds(100, 100, 420, 320);
    L = PoserEcranClients(Principale, 390, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Petit", 80, "Lille")});
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    fs::remove_all(Dossier);
    FormesTest::TearDown();
  }
  // Names of the shown columns from left to right; hidden ones are absent, unlike in Ordonnees.
  std::vector<std::string> Affichees(TVrCustomSkinListe& AListe) {
    std::vector<std::string> r;
    for (int k = 0; k < AListe.Liste().Colonnes().NombreVisibles(); ++k)
      r.push_back(AListe.Liste().Colonnes().InfoColonneVisible(k)->Nom);
    return r;
  }
  // Names of all the columns in display order, hidden ones included, which shows where a hidden
  // column would come back.
  std::vector<std::string> Ordonnees(TVrCustomSkinListe& AListe) {
    std::vector<std::string> r;
    for (int k = 0; k < AListe.Liste().Colonnes().NombreColonnes(); ++k)
      r.push_back(AListe.Liste().Colonnes().InfoColonneOrdonnee(k)->Nom);
    return r;
  }
  // The settings file holding the list's section with AAttributs and AColonnes.
  void EcrireParametres(const std::string& AAttributs, const std::string& AColonnes) {
    // The stream is a temporary, so the file is written and closed by the end of this statement
    // and can be opened right after. AAttributs follows the PPI attribute directly, so it must
    // begin with a space when it is not empty.
    std::ofstream(Dossier + "/listes.xcfg") << "<?xml version=\"1.0\"?><ROOT Version=\"1\"><ListeClients Version=\"1\" PPI=\"96\""
                                            << AAttributs << ">" << AColonnes << "</ListeClients></ROOT>";
  }
  // Opens the settings file again at each call, under the same section name that EcrireParametres
  // writes.
  IPtr<TPersistanceColonnesXml> Store() {
    const IPtr<IPersistanceParametresApplicatif> p = OuvrirPersistanceParametres(Dossier + "/listes.xcfg", "1");
    return Creer<TPersistanceColonnesXml>(p, "ListeClients");
  }

  std::string Dossier;
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

TEST_F(EchangeColonnesTest, UnOrdreChoisiPlaceEtMontreLesColonnes) {
  std::vector<std::vector<std::string>> changements;
  Table.Interfaceur()->SetSurChangementColonnes(
      [&](const std::vector<std::string>& ANoms) { changements.push_back(ANoms); });
  AppliquerOrdreColonnes(*L, {{"Ville", true}, {"Nom", true}, {"Montant", true}});
  EXPECT_EQ(Affichees(*L), (std::vector<std::string>{"Ville", "Nom", "Montant"}));
  EXPECT_TRUE(changements.empty());  // only the order changed
  AppliquerOrdreColonnes(*L, {{"Ville", true}, {"Nom", false}, {"Montant", true}});
  EXPECT_EQ(Affichees(*L), (std::vector<std::string>{"Ville", "Montant"}));
  // Hiding Nom changes which columns are shown, so the table is told once, with the remaining
  // names in their display order.
  ASSERT_EQ(changements.size(), 1u);
  EXPECT_EQ(changements[0], (std::vector<std::string>{"Ville", "Montant"}));
}

TEST_F(EchangeColonnesTest, LesColonnesFixesRestentMontrees) {
  L->SetFixedCols(2);
  // All three are asked to hide, but the first two positions are fixed, so Ville alone disappears.
  AppliquerOrdreColonnes(*L, {{"Nom", false}, {"Montant", false}, {"Ville", false}});
  EXPECT_EQ(Affichees(*L), (std::vector<std::string>{"Nom", "Montant"}));
}

TEST_F(EchangeColonnesTest, UnNomInconnuEstCreeASaPlace) {
  IPtr<TInstanciateurTest> instanciateur(Creer<TInstanciateurTest>(Table));
  // The list holds its own counted pointer, and the local one stays available to read Noms
  // afterwards.
  L->Liste().InstanciateurColonnes = IPtr<IInstanciateurInfoColonne>(instanciateur.get());
  AppliquerOrdreColonnes(*L, {{"Nom", true}, {"Code", true}, {"Montant", true}, {"Ville", true}});
  EXPECT_EQ(instanciateur->Noms, (std::vector<std::string>{"Code"}));
  EXPECT_EQ(Affichees(*L), (std::vector<std::string>{"Nom", "Code", "Montant", "Ville"}));
  // The list lives on until the fixture is torn down, so it lets go of the creator while the test
  // still holds it.
  L->Liste().InstanciateurColonnes = nullptr;
}

// The whole layout goes into the settings file and comes back into a list that lost "Montant" and
// gained "Code" since.
TEST_F(EchangeColonnesTest, LaDispositionFaitLAllerRetourParLeFichierDeParametres) {
  L->SetOptions(Avec(L->GetOptions(), goColSizing));
  L->SetLargeurColonne("Nom", 150);
  // Position 1 is the first one, so the order to be saved is Ville, Nom, Montant.
  L->DeplacerColonne("Ville", 1);
  L->SetColonneVisible("Montant", false);
  L->SetNomColonneTri(1, "Ville");
  // Key 1 is made descending through the table's interface; the saved direction is expected to be
  // this -1.
  L->Liste().InterfaceurListe()->SetSensTris({-1, 1});
  L->SetEtatListe(3);
  L->SetNombreNiveaux(2);
  L->SetNiveauCourant(2);
  {
    auto p = Store();
    // SauverColonnes fills the store, and the file is written by Enregistrer. The block then
    // releases this store before the file is read.
    SauverColonnes(*L, *p, KColToutes);
    ASSERT_TRUE(p->Enregistrer());
  }
  std::ifstream f(Dossier + "/listes.xcfg");
  std::stringstream contenu;
  contenu << f.rdbuf();
  EXPECT_NE(contenu.str().find("<Colonne Nom=\"Ville\""), std::string::npos) << contenu.str();

  TTableClients table2;
  auto* l2 = new TVrSkinListe(Principale);
  l2->SetParent(Principale);
  l2->SetBounds(10, 10, 390, 260);
  const char* noms[] = {"Nom", "Ville", "Code"};
  for (int i = 0; i < 3; ++i) {
    // The column belongs to the unique_ptr until release() hands it to the list.
    auto c = std::make_unique<TColonneClient>(table2, i == 0 ? 1 : 3);
    // The width of 60 differs from the saved 150, so the checks can tell a loaded width from one
    // left alone.
    c->Create(noms[i], noms[i], noms[i], 60, "", false, nullptr);
    (void)l2->AjouterInfoColonne(c.release());
  }
  l2->SetOptions(Avec(l2->GetOptions(), goColSizing));
  l2->SetNombreTris(1);
  l2->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(table2.Interfaceur()));
  l2->SetAvecBoutonSansCumul(true);

  auto p2 = Store();
  ASSERT_TRUE(ChargerColonnes(*l2, *p2, KColToutes));
  // Ville and Nom take their saved order. The saved Montant has no column here and is skipped, and
  // Code, which has no saved place, stays last.
  EXPECT_EQ(Ordonnees(*l2), (std::vector<std::string>{"Ville", "Nom", "Code"}));
  EXPECT_EQ(Affichees(*l2), (std::vector<std::string>{"Ville", "Nom", "Code"}));
  EXPECT_EQ(l2->Liste().Colonnes().InfoColonneParNom("Nom")->Largeur, 150);
  EXPECT_EQ(l2->Liste().Colonnes().InfoColonneParNom("Code")->Largeur, 60);
  EXPECT_EQ(l2->GetNomColonneTri(1), "Ville");
  EXPECT_EQ(l2->GetCurseurTri(1).SensTri(), -1);
  // The direction has to reach the table as well as the cursor, as the table holds its own copy
  // for each key.
  EXPECT_EQ(table2.Interfaceur()->GetSensTris()[0], -1);
  EXPECT_EQ(l2->GetEtatListe(), 3);
  EXPECT_EQ(l2->NombreNiveaux(), 2);
  EXPECT_EQ(l2->NiveauCourant(), 2);
  // The list reads table2, a local of this test, so it is destroyed before the table goes out of
  // scope.
  delete l2;
}

TEST_F(EchangeColonnesTest, UneSourceQuiNeConnaitAucuneColonneNeChangeRien) {
  L->SetNombreNiveaux(2);
  // Levels and state are set to values other than zero so that an unwanted reset would be seen.
  L->SetEtatListe(5);
  const auto avant = Ordonnees(*L);
  auto p = Store();
  // The folder is new and holds no file, so the store knows none of the columns: loading answers
  // false and leaves the levels alone as well.
  EXPECT_FALSE(ChargerColonnes(*L, *p, KColToutes));
  EXPECT_EQ(Ordonnees(*L), avant);
  EXPECT_EQ(L->NombreNiveaux(), 2);
  EXPECT_EQ(L->GetEtatListe(), 5);
}

TEST_F(EchangeColonnesTest, SansNiveauxSauvesLaListeRevientAZero) {
  {
    auto p = Store();
    // Ranks and visibility alone are saved, so the file knows the columns but says nothing of
    // levels.
    SauverColonnes(*L, *p, KColRangs | KColVisibles);
    ASSERT_TRUE(p->Enregistrer());
  }
  // Set after saving, to give the list levels to lose. Since the store knows columns this time,
  // absent levels count as 0, where a store without columns would leave them at 3.
  L->SetNombreNiveaux(3);
  auto p = Store();
  EXPECT_TRUE(ChargerColonnes(*L, *p, KColToutes));
  EXPECT_EQ(L->NombreNiveaux(), 0);
  EXPECT_EQ(L->NiveauCourant(), 0);
}

// A saved key for one column only, on a list showing two keys: key 1 moves to that column with the
// saved direction, key 2 stays on its column with its direction.
TEST_F(EchangeColonnesTest, UneSeuleCleSauveeGardeLaDeuxiemeCle) {
  std::ofstream(Dossier + "/listes.xcfg")
      << "<?xml version=\"1.0\"?><ROOT Version=\"1\"><ListeClients Version=\"1\" PPI=\"96\">"
         "<Colonne Nom=\"Ville\" Tri=\"1\" Sens=\"-1\"/></ListeClients></ROOT>";
  L->SetNombreTris(2);
  L->SetNomColonneTri(1, "Nom");
  L->SetNomColonneTri(2, "Montant");
  // Records the same column again with direction -1: key 2 becomes descending without moving, so
  // that a reset to 1 during loading would show.
  L->GetCurseurTri(2).Enregistrer(L->GetCurseurTri(2).NumeroColonne(), -1);
  auto p = Store();
  EXPECT_TRUE(ChargerColonnes(*L, *p, KColTris));
  EXPECT_EQ(L->NombreTris(), 2);
  EXPECT_EQ(L->GetNomColonneTri(1), "Ville");
  EXPECT_EQ(L->GetCurseurTri(1).SensTri(), -1);
  EXPECT_EQ(L->GetNomColonneTri(2), "Montant");
  EXPECT_EQ(L->GetCurseurTri(2).SensTri(), -1);
  // The first -1 comes from the file, the second from the direction key 2 already had.
  EXPECT_EQ(Table.Interfaceur()->GetSensTris(), (std::array<int8_t, 2>{-1, -1}));
}

// A settings file marking three columns as sort keys (key 1 twice): the list keeps two keys, each
// on the first column that holds it, and loads the rest of the layout.
TEST_F(EchangeColonnesTest, TroisColonnesMarqueesCommeClesDeTriGardentDeuxCles) {
  EcrireParametres("",
                   "<Colonne Nom=\"Nom\" Tri=\"1\" Sens=\"1\" Rang=\"3\"/><Colonne Nom=\"Montant\" Tri=\"2\" Sens=\"-1\" "
                   "Rang=\"1\"/><Colonne Nom=\"Ville\" Tri=\"1\" Sens=\"-1\" Visible=\"0\" Rang=\"2\"/>");
  auto p = Store();
  EXPECT_TRUE(ChargerColonnes(*L, *p, KColToutes));
  EXPECT_EQ(L->NombreTris(), 2);
  // Nom comes first in the file with key 1, so Ville's later claim to that key is dropped together
  // with its direction of -1.
  EXPECT_EQ(L->GetNomColonneTri(1), "Nom");
  EXPECT_EQ(L->GetCurseurTri(1).SensTri(), 1);
  EXPECT_EQ(L->GetNomColonneTri(2), "Montant");
  EXPECT_EQ(L->GetCurseurTri(2).SensTri(), -1);
  EXPECT_EQ(Table.Interfaceur()->GetSensTris(), (std::array<int8_t, 2>{1, -1}));
  // Ranks 1, 2 and 3 belong to Montant, Ville and Nom. Ville lost its sort key but still gets its
  // rank and its hidden state.
  EXPECT_EQ(Ordonnees(*L), (std::vector<std::string>{"Montant", "Ville", "Nom"}));
  EXPECT_FALSE(L->EstColonneVisibleParNom("Ville"));
}

// Values the file holds out of their range are not taken.
TEST_F(EchangeColonnesTest, DesValeursHorsLimitesNeSontPasLues) {
  std::ofstream(Dossier + "/listes.xcfg")
      << "<?xml version=\"1.0\"?><ROOT Version=\"1\"><ListeClients Version=\"1\" PPI=\"96\" Niveaux=\"42\" "
         "NiveauCourant=\"1\"><Colonne Nom=\"Nom\" Largeur=\"-5\" Rang=\"x\" Visible=\"7\"/>"
         "<Colonne Nom=\"Ville\" Largeur=\"192\" Rang=\"1\"/></ListeClients></ROOT>";
  auto p = Store();
  // The column counts as known because its element exists, even though none of its three values
  // can be used.
  EXPECT_TRUE(p->ConnaitColonne("Nom"));
  EXPECT_EQ(p->Largeur("Nom", 96), std::nullopt);
  EXPECT_EQ(p->Rang("Nom"), std::nullopt);
  EXPECT_EQ(p->Visible("Nom"), std::nullopt);
  EXPECT_EQ(p->Niveaux(), std::nullopt);
  // Widths are scaled from the saved density to the one asked for: 192 * 192 / 96 = 384.
  EXPECT_EQ(p->Largeur("Ville", 192), 384);  // saved at 96 dpi
  EXPECT_FALSE(p->ConnaitColonne("Montant"));
}

// A screen's column-settings utility: the list saves through it when it goes.
class TUtilitaireTest : public TObjetInterfacable, public virtual IUtilitaireAffichageColonneStr {
 public:
  explicit TUtilitaireTest(IPtr<IPersistanceColonnes> AP) : TObjetInterfacable(true), P(std::move(AP)) {}
  bool EstEditable(const std::string&) override { return true; }
  int32_t LargeurMM(const std::string&) override { return 0; }
  IPtr<IPersistanceColonnes> Persistance() override { return P; }
  // Ancienne is a column the list does not have; its place must survive when the list saves.
  std::vector<std::string> NomsConnus() override { return {"Ancienne", "Montant"}; }
  // Counts the calls, so the test can check that the list ends its utility exactly once.
  void Terminer() override { ++Terminaisons; }
  IPtr<IPersistanceColonnes> P;
  int Terminaisons = 0;
};

TEST_F(EchangeColonnesTest, LaListeSauveParSonUtilitaireEnPartant) {
  auto p = Store();
  IPtr<TUtilitaireTest> u(Creer<TUtilitaireTest>(IPtr<IPersistanceColonnes>(p.get())));
  L->Liste().UtilitaireColonnes = IPtr<IUtilitaireAffichageColonneStr>(u.get());
  // Destroying the list is what triggers the save. The utility and the store are held by the test
  // too, so both can still be examined.
  delete L;
  L = nullptr;
  EXPECT_EQ(u->Terminaisons, 1);
  // The list's Nom, Montant, Ville is merged with the known Ancienne, Montant. Ancienne has no
  // known name before it and goes first, Montant is already present, and the ranks run from 1 to
  // 4.
  EXPECT_EQ(p->Rang("Ancienne"), 1);
  EXPECT_EQ(p->Rang("Nom"), 2);
  EXPECT_EQ(p->Rang("Montant"), 3);
  EXPECT_EQ(p->Rang("Ville"), 4);
  EXPECT_EQ(p->Visible("Ville"), true);
}

}  // namespace
