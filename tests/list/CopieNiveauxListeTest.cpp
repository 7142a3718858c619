// The export button's copy of one grouping level, over regions (level 1) holding towns (level 2)
// holding clients (level 3): the button describes the rows as its menu opens, the item chosen with
// the pointer copies the rows of its level, read back with Python's csv module, and the rows the
// menu did not describe (added while it was open) are not copied.

#include "core/OptionsLibrairies.h"
#include "forms/EnvironnementFormes.h"
#include "list/AscenseursListe.h"
#include "list/EcranClientsTest.h"
#include "list/ScriptPythonTest.h"
#include "platform/ui/Menus.h"
#include "platform/ws/SystemeFenetres.h"

namespace {

// Each row's level is its depth; groups are drawn as lines.
class TTableRegions : public TTableClients {
 public:
  TTableRegions() : TTableClients(true) {}
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeClient& E) override {
    int32_t niveau = 1;
    for (uint32_t p = E.FNumeroPere; p != 0; p = Lire(p).FNumeroPere) ++niveau;
    AInfo = xi::TypeInfoCumul::CreateLevel(E.FEstDeploye, niveau, 3, xi::dcLigne);
    AInfo.OptionsCumul |= 1u << xi::ocSelectionnable;
    AInfo.NumeroArticle = ANumero;
    AInfo.Texte = E.Nom;
  }
};

class CopieNiveauxListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    OptionsLibrairiesGlobales().EspionStructureTremalin = true;
    Principale->SetBounds(100, 100, 460, 360);
    const uint32_t ouest = Ajouter("Ouest", 0, 0, "", true);
    const uint32_t nantes = Ajouter("Nantes", ouest, 0, "", true);
    (void)Ajouter("Bernard", nantes, 300, "Nantes", false);
    (void)Ajouter("Leroy", nantes, 2600, "Nantes", false);
    const uint32_t brest = Ajouter("Brest", ouest, 0, "", true);
    (void)Ajouter("Petit", brest, 80, "Brest", false);
    const uint32_t est = Ajouter("Est", 0, 0, "", true);
    const uint32_t lyon = Ajouter("Lyon", est, 0, "", true);
    (void)Ajouter("Durand", lyon, 1200, "Lyon", false);
    Table.Reinitialiser();
    Table.Rafraichir();
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 420, 320);
    MonterEcranClients(*L, Table);
    L->SetNombreNiveaux(3);
    L->SetAvecBouton(bExport, true);
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    OptionsLibrairiesGlobales().EspionStructureTremalin = false;
    FormesTest::TearDown();
  }
  uint32_t Ajouter(const char* ANom, uint32_t APere, int AMontant, const char* AVille, bool AGroupe) {
    TypeClient c = Client(ANom, AMontant, AVille);
    c.FEstUnCumul = AGroupe;
    c.FEstDeploye = AGroupe;
    c.FNumeroPere = APere;
    return Table.Ajouter(c);
  }
  // The copy item of the export menu whose caption begins with ADebut; null when there is none.
  TMenuItem* Item(const std::string& ADebut) {
    TMenuItem* parent = L->AscenseurV().ItemExportCSV();
    for (int i = 0; i < parent->Count(); ++i)
      if (parent->Items(i)->Caption().rfind(ADebut, 0) == 0) return parent->Items(i);
    return nullptr;
  }
  static TPoint Centre(const TMenuItem* AItem) {
    const TRect r = RectItemMenuOuvert(AItem);
    EXPECT_FALSE(r.IsEmpty());
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Opens the export button's menu, runs APendant while it is up, then takes the copy item that
  // begins with ADebut with the pointer; the copied rows as Python reads them.
  std::vector<std::vector<std::string>> CopierPar(const std::string& ADebut, std::function<void()> APendant = {}) {
    TSystemeFenetres::Courant()->EcrirePressePapiers("");
    TVrPopupMenu* menu = L->AscenseurV().MenuExport();
    menu->OnPopup = [&](TComponent*) {
      E.Systeme.Poster([&] {
        if (APendant) APendant();
        E.Pilote.Deplacer(Centre(L->AscenseurV().ItemExportCSV()));
        E.Pilote.Avancer(KDelaiSousMenu);
        TMenuItem* item = Item(ADebut);
        ASSERT_NE(item, nullptr) << ADebut;
        E.Pilote.Cliquer(Centre(item));
      });
    };
    Cliquer(&L->AscenseurV().BoutonInterne(bExport));
    E.Pilote.JusquAuRepos();
    menu->OnPopup = nullptr;
    return LireAvecPython(TSystemeFenetres::Courant()->LirePressePapiers(), "copie-niveaux-");
  }
  using TLignes = std::vector<std::vector<std::string>>;
  TTableRegions Table;
  TVrSkinListe* L = nullptr;
};

TEST_F(CopieNiveauxListeTest, TheItemOfALevelCopiesTheRowsOfThatLevel) {
  struct TCas {
    const char* Item;
    TLignes Lignes;
  };
  const TLignes titres{{"Nom", "Montant", "Ville"}};
  const TCas cas[] = {
      {"Copier les lignes affichées de niveau \"Réduire / Déployer le 1er niveau\"", {{"Est"}, {"Ouest"}}},
      {"Copier les lignes affichées de niveau \"Réduire / Déployer le 2ème niveau\"", {{"Lyon"}, {"Brest"}, {"Nantes"}}},
      {"Copier les lignes sans les groupements",
       {{"Durand", "1 200", "Lyon"}, {"Petit", "80", "Brest"}, {"Bernard", "300", "Nantes"}, {"Leroy", "2 600", "Nantes"}}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Item);
    TLignes attendu = titres;
    attendu.insert(attendu.end(), c.Lignes.begin(), c.Lignes.end());
    EXPECT_EQ(CopierPar(c.Item), attendu);
  }
  // Every row, groups and all.
  EXPECT_EQ(CopierPar("Copier toutes les lignes avec les groupements").size(), 10u);
}

TEST_F(CopieNiveauxListeTest, RowsTheMenuDidNotDescribeAreNotCopied) {
  const auto lignes = CopierPar("Copier les lignes affichées de niveau \"Réduire / Déployer le 1er niveau\"", [&] {
    // A region added below the others while the menu is open.
    (void)Ajouter("Sud", 0, 0, "", true);
    Table.Reinitialiser();
    Table.Rafraichir();
    E.Pilote.JusquAuRepos();
    ASSERT_EQ(L->RowCount() - L->FixedRows(), 10);
  });
  EXPECT_EQ(lignes, (TLignes{{"Nom", "Montant", "Ville"}, {"Est"}, {"Ouest"}}));
}

}  // namespace
