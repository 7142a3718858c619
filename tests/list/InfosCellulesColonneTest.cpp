// The cells of a column as the statistics load them over the clients screen: a cell its column does
// not describe is painted and read back (a typed value guessed from its text, the pictures of the
// program's resources as its elements, the owner's SurAccederHint for a cell that shows no text), and
// a cell covered by a merged cell at its left is empty.

#include "forms/EnvironnementFormes.h"
#include "graphics/I_GestionCacheImages.h"
#include "list/EcranClientsTest.h"
#include "list/PeintreCellules.h"
#include "list/StatistiquesListe.h"

namespace {

// Describes nothing; paints, by client, a text, a picture alone, or nothing.
class TColonnePeinte : public TInfoColonne {
 public:
  TColonnePeinte(TTableClients& ATable, TVrSkinListe& AListe) : FTable(ATable), FListe(AListe) {}
  bool GetInfosCell(uint32_t, TListOruDrawState&, TypeInfosCell&) override { return false; }
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOruDrawState AState) override {
    TPeintreCellules* p = Grille() ? Grille()->Peintre() : nullptr;
    const uint32_t n = FListe.Liste().NumeroArticle(ARow);
    if (!p || n == 0) return;
    const std::string& nom = FTable.Lire(n).Nom;
    if (nom == "Bernard")
      (void)p->DrawStdCell(ARect, "125", AState, taRightJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter, -1);
    else if (nom == "Durand")
      (void)p->DrawPicCell(ARect, &GestionCacheImages::Image("CocheVerte")->Image(), AState, taCenter,
                           taVerticalCenter, "", taLeftJustify, 0, 0, TBrushStyle::bsSolid);
  }

 private:
  TTableClients& FTable;
  TVrSkinListe& FListe;
};

// The name spans the next column on Martin's row.
class TColonneNomFusionnee : public TColonneClient {
 public:
  using TColonneClient::TColonneClient;
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AEtat, TypeInfosCell& ACell) override {
    (void)TColonneClient::GetInfosCell(ANumero, AEtat, ACell);
    if (ACell.FTexte == "Martin") ACell.ColSpan = 2;
    return true;
  }
};

class InfosCellulesColonneTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 420, 260);
    for (const TypeClient& c : {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"),
                                Client("Martin", 4500, "Paris")})
      (void)Table.Ajouter(c);
    Table.Reinitialiser();
    auto nom = std::make_unique<TColonneNomFusionnee>(Table, 1);
    nom->Create("Nom", "Nom", "Nom", 120, "", false, nullptr);
    (void)L->AjouterInfoColonne(nom.release());
    auto montant = std::make_unique<TColonneClient>(Table, 2);
    montant->Create("Montant", "Montant", "Montant", 80, "", false, nullptr);
    (void)L->AjouterInfoColonne(montant.release());
    auto peinte = std::make_unique<TColonnePeinte>(Table, *L);
    peinte->Create("Alerte", "Alerte", "Alerte", 60, "", false, nullptr);
    (void)L->AjouterInfoColonne(peinte.release());
    L->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Table.Interfaceur()));
    E.Pilote.JusquAuRepos();
    Source = Creer<TGenStatsObjectListe>(&L->Liste());
  }
  // The cells the statistics load for the shown column ACol, by client name.
  std::map<std::string, TypeInfosCell> Cellules(int ACol) {
    TAbstractInfoColonne* c = L->Liste().Colonnes().InfoColonneVisible(ACol);
    c->FStatInfosCell.clear();
    EXPECT_TRUE(Source->ChargerCellulesColonne(c));
    std::map<std::string, TypeInfosCell> r;
    for (int32_t y = L->FixedRows(); y < L->RowCount(); ++y)
      r[Table.Lire(L->Liste().NumeroArticle(y)).Nom] = c->FStatInfosCell[static_cast<size_t>(y)];
    return r;
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
  IPtr<TGenStatsObjectListe> Source;
};

TEST_F(InfosCellulesColonneTest, APaintedCellIsReadBackFromWhatItsPainterLeft) {
  auto cellules = Cellules(2);
  // A text: the value it shows.
  EXPECT_EQ(cellules["Bernard"].FDrawCell, dwNombre);
  EXPECT_DOUBLE_EQ(cellules["Bernard"].FValue, 125);
  // A picture alone: its resource name among the cell's elements.
  const TypeInfosCell& durand = cellules["Durand"];
  EXPECT_EQ(durand.FDrawCell, dwCustom);
  ASSERT_EQ(durand.FLeftElementInfos.size(), 1u);
  EXPECT_EQ(durand.FLeftElementInfos[0].FText, "CocheVerte");
  EXPECT_TRUE(durand.FRightElementInfos.empty()) << "the pass's earlier pictures stay with their cells";
  // Nothing painted: nothing known.
  EXPECT_EQ(cellules["Martin"].FDrawCell, dwDefault);

  // The owner's text stands for the picture, which stays among the elements.
  std::vector<std::string> demandes;
  L->SurAccederHint = [&](TVrCustomSkinListe*, int ACol, int ARang, const std::string& ANom, int&) {
    demandes.push_back(std::to_string(ACol) + " " + std::to_string(ARang) + " " + ANom);
    return std::string("vérifié");
  };
  cellules = Cellules(2);
  EXPECT_EQ(cellules["Durand"].ToString(iceDefault), "vérifié");
  ASSERT_EQ(cellules["Durand"].FLeftElementInfos.size(), 1u);
  EXPECT_EQ(cellules["Bernard"].FDrawCell, dwNombre) << "a cell with a text is not asked";
  // Sorted by name: Durand on the second row.
  EXPECT_EQ(demandes, (std::vector<std::string>{"3 2 Alerte"}));
}

TEST_F(InfosCellulesColonneTest, ACellCoveredByAMergedCellAtItsLeftIsEmpty) {
  const auto cellules = Cellules(1);
  EXPECT_EQ(cellules.at("Martin").FDrawCell, dwDefault);
  EXPECT_EQ(cellules.at("Durand").ToString(iceCsv), "1 200");
  EXPECT_EQ(Cellules(0).at("Martin").ToString(iceCsv), "Martin");
}

}  // namespace

namespace {
// A change of the grid's size (here a column hidden) empties what the statistics read of the cells
// at the old size: the grid's column pass and the columns' lists, read again when next asked.
TEST_F(InfosCellulesColonneTest, AChangeOfSizeEmptiesTheCellsTheStatisticsRead) {
  TAbstractInfoColonne* montant = L->Liste().Colonnes().InfoColonneVisibleParNom("Montant");
  ASSERT_NE(montant, nullptr);
  ASSERT_TRUE(Source->ChargerCellulesColonne(montant));
  ASSERT_FALSE(montant->FStatInfosCell.empty());
  ASSERT_FALSE(L->Liste().InfosCellulesColonne().empty());
  L->Liste().SetColonneVisible("Alerte", false);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(L->Liste().InfosCellulesColonne().empty());
  EXPECT_TRUE(montant->FStatInfosCell.empty());
  EXPECT_TRUE(Source->ChargerCellulesColonne(montant));
  EXPECT_EQ(montant->FStatInfosCell.size(), static_cast<size_t>(L->RowCount()));
}
}  // namespace
