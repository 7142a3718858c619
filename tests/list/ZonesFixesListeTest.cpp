// The fixed bottom rows and fixed right columns of the list panel: their cells follow the grid's
// counts, their sizes follow the default row height, the zoom and the resolution, the panel makes
// room for them, the hit tests and the hover find their cells, and the copied text carries them,
// quoted like every field and read back equal by Python's csv module.

#include "list/ZonesFixesListe.h"

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/EcranClientsTest.h"
#include "list/ExportListe.h"
#include "list/ScriptPythonTest.h"

namespace {

// A column that also describes its fixed cells: the total of the amounts in the bottom rows, a
// note per client in a right column, footers under it.
class TColonneNote : public TInfoColonne {
 public:
  explicit TColonneNote(TTableClients& ATable) : FTable(ATable) {}
  bool GetFixedInfosCell(uint32_t ANumero, TypeFixedCellKind AGenre, int32_t AIndex, TListOruDrawState&,
                         TypeInfosCell& ACell) override {
    switch (AGenre) {
      case fckFixedRightCol: ACell.CreateStd(ANumero ? "note \"" + FTable.Lire(ANumero).Nom + "\"\t!" : "", taLeftJustify, ""); return true;
      case fckFooter: ACell.CreateStd("pied " + std::to_string(AIndex) + " ; fin", taLeftJustify, ""); return true;
      default: return false;
    }
  }

 private:
  TTableClients& FTable;
};

constexpr int64_t KTotal = 1200 + 300 + 4500 + 80 + 2600;

class TColonneTotal : public TColonneClient {
 public:
  using TColonneClient::TColonneClient;
  bool GetFixedInfosCell(uint32_t, TypeFixedCellKind AGenre, int32_t AIndex, TListOruDrawState&,
                         TypeInfosCell& ACell) override {
    if (AGenre != fckFixedBottomRow) return false;
    const int64_t total = KTotal;
    ACell.CreateStd(AIndex == 0 ? "Total " + std::to_string(total) : "Moyenne \"" + std::to_string(total / 5) + "\"",
                    taRightJustify, "");
    return true;
  }
  bool GetFixedBottomTitleInfosCell(int32_t AIndex, TListOruDrawState&, TypeInfosCell& ACell) override {
    ACell.CreateStd(AIndex == 0 ? "Totaux" : "Moyennes", taLeftJustify, "");
    return true;
  }
};

class ZonesFixesListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 520, 340);
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 480, 300);
    for (const TypeClient& c : {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"),
                                Client("Martin", 4500, "Paris"), Client("Petit", 80, "Lille"),
                                Client("Leroy", 2600, "Brest")})
      (void)Table.Ajouter(c);
    Table.Reinitialiser();
    const char* noms[] = {"Nom", "Montant", "Ville"};
    for (int i = 0; i < 3; ++i) {
      auto c = i == 1 ? std::make_unique<TColonneTotal>(Table, 2) : std::make_unique<TColonneClient>(Table, i + 1);
      c->Create(noms[i], noms[i], noms[i], i == 0 ? 120 : 90, "", false, nullptr);
      (void)L->AjouterInfoColonne(c.release());
    }
    L->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Table.Interfaceur()));
    Note.Create("Note", "Note", "Note client", 110, "", false, nullptr);
    E.Pilote.JusquAuRepos();
  }
  TZonesFixesListe& Z() { return *L->ZonesFixes(); }
  // Two bottom rows under a title over the first column, and a right column with two footers.
  void MonterZones() {
    L->SetNombreFixedBottomRows(2);
    L->SetColonnesTitreBas(1);
    (void)Z().AjouterColonneDroite(&Note, 2);
    E.Pilote.JusquAuRepos();
  }

  TTableClients Table;
  TColonneNote Note{Table};
  TVrSkinListe* L = nullptr;
};

TEST_F(ZonesFixesListeTest, BottomRowsKeepOneCellPerColumn) {
  const int colonnes = L->ColCount();
  L->SetNombreFixedBottomRows(2);
  ASSERT_EQ(Z().NombreLignesBas(), 2);
  EXPECT_EQ(Z().LigneBas(0).Cellules.size(), static_cast<size_t>(colonnes));
  L->SetColCount(colonnes + 2);
  EXPECT_EQ(Z().LigneBas(1).Cellules.size(), static_cast<size_t>(colonnes + 2));
  L->SetNombreFixedBottomRows(0);
  EXPECT_EQ(Z().NombreLignesBas(), 0);
  EXPECT_EQ(L->HauteurLignesFixesBas(), 0);
}

TEST_F(ZonesFixesListeTest, RightColumnsKeepOneCellPerRowAndTheirFooters) {
  (void)Z().AjouterColonneDroite(&Note, 2);
  EXPECT_EQ(Z().ColonneDroite(0).Cellules.size(), static_cast<size_t>(L->RowCount() + 2));
  (void)Table.Ajouter(Client("Moreau", 10, "Metz"));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Z().ColonneDroite(0).Cellules.size(), static_cast<size_t>(L->RowCount() + 2));
  EXPECT_TRUE(L->EstColonneFixeDroite(Note.Numero));
  EXPECT_EQ(L->LargeurColonnesFixesDroite(), L->Liste().DefaultColWidth());
  Z().ColonneDroite(0).SetLargeur(70);
  EXPECT_EQ(L->LargeurColonnesFixesDroite(), 70);
}

TEST_F(ZonesFixesListeTest, BottomRowHeightFollowsTheDefaultUntilSetThenTheResolution) {
  L->SetNombreFixedBottomRows(1);
  TypeFixedBottomRow& r = Z().LigneBas(0);
  EXPECT_EQ(r.GetHauteur(), L->Liste().DefaultRowHeight());
  r.SetHauteur(30);
  EXPECT_FALSE(r.HauteurParDefaut);
  EXPECT_EQ(r.GetHauteur(), 30);
  L->ScaleBy(3, 2);
  EXPECT_EQ(r.Hauteur, 45);
}

TEST_F(ZonesFixesListeTest, ThePanelMakesRoomUnderTheRowsAndRightOfTheColumns) {
  MonterZones();
  const TRect grille = L->Liste().BoundsRect();
  const int HB = L->HauteurLignesFixesBas();
  // The grid shrinks to its rows: the bottom rows sit right under the last row, the bar under them.
  EXPECT_EQ(L->AscenseurH().Top(), grille.Bottom + HB);
  EXPECT_EQ(Z().LigneBas(0).Cellules[1].Rect.Top, grille.Bottom);
  // The right column starts right of the grid, the vertical bar right of it.
  EXPECT_EQ(L->AscenseurV().Left(), grille.Right + L->LargeurColonnesFixesDroite());
  EXPECT_EQ(Z().ColonneDroite(0).Cellules[static_cast<size_t>(L->FixedRows())].Rect.Left, grille.Right + 1);
}

TEST_F(ZonesFixesListeTest, HitTestsAnswerTheColumnAndTheCell) {
  L->SetNombreFixedBottomRows(1);
  L->SetColonnesTitreBas(1);
  E.Pilote.JusquAuRepos();
  // The title over the first column is kept by the first cell after it.
  const TypeFixedCell& titre = Z().LigneBas(0).Cellules[1];
  ASSERT_FALSE(titre.RectTitre.IsEmpty());
  TListCoord c;
  EXPECT_EQ(Z().LigneBasAuPoint({titre.RectTitre.Left + 2, titre.RectTitre.Top + 2}, c), L->Liste().InfoColonneVisible(0));
  EXPECT_EQ(c, (TListCoord{0, 0}));
  const TRect r2 = Z().LigneBas(0).Cellules[2].Rect;
  ASSERT_FALSE(r2.IsEmpty());
  EXPECT_EQ(Z().LigneBasAuPoint({r2.Left + 2, r2.Top + 2}, c), L->Liste().InfoColonneVisible(2));
  EXPECT_EQ(c, (TListCoord{1, 0}));
  EXPECT_EQ(Z().LigneBasAuPoint({1, 1}, c), nullptr);
  EXPECT_EQ(c, TListCoord::Aucune());
}

TEST_F(ZonesFixesListeTest, HoveringAFixedCellVeilsIt) {
  MonterZones();
  const TRect r = Z().LigneBas(0).Cellules[2].Rect;
  const TPoint p{r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  const TImage avant = E.Pilote.Image(Principale->Fenetre().Id());
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*L, p.X, p.Y));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Z().ZoneSurvolee(), fckFixedBottomRow);
  EXPECT_EQ(Z().CelluleSurvolee(), (TListCoord{1, 0}));
  const TImage apres = E.Pilote.Image(Principale->Fenetre().Id());
  const TPoint e = L->ClientToScreen(p);
  const TPoint f = Principale->ScreenToClient(e);
  EXPECT_NE(avant.Couleur(f.X, f.Y), apres.Couleur(f.X, f.Y));
  // Leaving it for the grid forgets it.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*L, 2, 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Z().CelluleSurvolee(), TListCoord::Aucune());
}

TEST_F(ZonesFixesListeTest, TheCopiedTextCarriesTheFixedZonesQuotedLikeEveryField) {
  MonterZones();
  const std::string texte = TexteLignesExport(TExportListe(L->Liste()).ExporterLignes('\t', -1, false, false));
  const auto lignes = LireAvecPython(texte, "zones-fixes-");
  ASSERT_EQ(lignes.size(), 1u + 5u + 2u);
  // The title row ends with the right column's long title.
  EXPECT_EQ(lignes[0].back(), "Note client");
  // Every data row ends with its note, whose tab and quotes come back as they were.
  for (size_t i = 1; i <= 5; ++i) {
    ASSERT_EQ(lignes[i].size(), lignes[0].size()) << i;
    EXPECT_EQ(lignes[i].back(), "note \"" + lignes[i][0] + "\"\t!") << i;
  }
  // The bottom rows: their title over the names, the total under the amounts, then the footer.
  const int64_t total = KTotal;
  EXPECT_EQ(lignes[6][0], "Totaux");
  EXPECT_EQ(lignes[6][1], "Total " + std::to_string(total));
  EXPECT_EQ(lignes[6].back(), "pied 0 ; fin");
  EXPECT_EQ(lignes[7][1], "Moyenne \"" + std::to_string(total / 5) + "\"");
  EXPECT_EQ(lignes[7].back(), "pied 1 ; fin");
  // A selection leaves the bottom rows out but keeps the right column.
  L->AjouterLigneSelection(2);
  const auto selection =
      LireAvecPython(TexteLignesExport(TExportListe(L->Liste()).ExporterLignes('\t', -1, true, false)), "zones-fixes-");
  ASSERT_EQ(selection.size(), 1u);
  EXPECT_EQ(selection[0].back(), "note \"Durand\"\t!");
}

class ImagesZonesFixesTest : public ZonesFixesListeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesZonesFixesTest, MatchesItsReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  MonterZones();
  L->GetZoneLibre().SetCaption("Cinq clients, total 8 680 ; montants en euros");
  L->GetZoneLibre().SetVisible(true);
  L->Invalidate();
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()),
                        std::string("liste_zones_fixes_zone_libre_") + (sombre ? "sombre" : "clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesZonesFixesTest, ::testing::Bool());

}  // namespace
