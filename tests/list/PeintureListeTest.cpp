// The paint pass of the grid: only the visible cells are described (the same number for a thousand
// rows as for a million), a modified article repaints its row only, hidden rows are never painted,
// the owner may stop a paint, and the picture shows the cells of the provider.

#include <filesystem>

#include "GrilleTest.h"
#include "platform/ui/StdCtrls.h"
#include "VerificationsTest.h"

namespace {

class PeintureTest : public GrilleTest {
 protected:
  void LierSynthetique(int32_t ANombre) {
    Fournisseur = CreerInterface<xi::IInterfaceurListe, TFournisseurSynthetique>(ANombre);
    if (Colonnes.empty())
      AjouterColonnes([](uint32_t n) { return "ligne " + std::to_string(n); },
                      [](uint32_t n) { return std::to_string(n * 3); });
    Grille->SetInterfaceurListe(Fournisseur);
    Grille->DefinirNombreLignes(ANombre, 0, 0);
  }
  void Peindre() {
    Grille->Invalidate();
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    GrilleTest::TearDown();
    Fournisseur = nullptr;
  }
  IPtr<xi::IInterfaceurListe> Fournisseur;
};

TEST_F(PeintureTest, LeCoutDUnePeintureNeDependPasDuNombreDeLignes) {
  LierSynthetique(1'000);
  Peindre();
  const int64_t mille = Grille->CellulesDecrites();
  EXPECT_GT(mille, 0);
  LierSynthetique(1'000'000);
  Peindre();
  EXPECT_EQ(Grille->CellulesDecrites(), mille);
  // Scrolled to the end: the same again.
  Grille->DeplacerTopLeft(Grille->LeftCol(), Grille->TopLeftMax({2, Grille->RowCount() - 1}).Y);
  Peindre();
  EXPECT_EQ(Grille->CellulesDecrites(), mille);
  EXPECT_EQ(Grille->MetaInfosCells().back().front().FNumeroArticle, 1'000'000u);
}

TEST_F(PeintureTest, UnArticleModifieRepeintSaLigneSeulement) {
  Remplir(30);
  LierTable();
  Peindre();
  const int64_t tout = Grille->CellulesDecrites();
  ASSERT_GT(tout, 3);
  TypeArticle a = Table.Lire(Grille->NumeroArticle(4));
  a.Nom = "modifié";
  ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(4), a));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDecrites(), 3);  // the three cells of that row
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({0, 4}).FInfosCell.ToString(), "modifié");
  // An article out of sight costs nothing.
  a = Table.Lire(Grille->NumeroArticle(29));
  a.Nom = "loin";
  ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(29), a));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDecrites(), 3);
  // An article inserted after the visible rows changes none of them.
  (void)Table.Ajouter(Article("dernier", 10'000));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDecrites(), 0);
  // A deletion moves the rows below it only.
  Grille->CalculerInfosDessin();
  const int32_t derniere = Grille->DrawInfo().LastRowVisible;
  const uint32_t n8 = Grille->NumeroArticle(8);
  ASSERT_TRUE(Table.Supprimer(std::span<const uint32_t>(&n8, 1)));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDecrites(), 3 * (derniere - 8 + 1));
  // An insertion at the top moves every visible row.
  (void)Table.Ajouter(Article("premier", 1));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDecrites(), 3 * derniere);
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({0, 1}).FInfosCell.ToString(), "premier");
  // A rollback may have changed any article: everything visible is described again.
  Table.DebuterTransaction();
  TypeArticle e = Table.Lire(Grille->NumeroArticle(2));
  e.Nom = "provisoire";
  ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(2), e));
  E.Pilote.JusquAuRepos();
  Table.AnnulerTransaction();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDecrites(), tout);
  EXPECT_NE(Grille->MetaInfosCelluleAffichee({0, 2}).FInfosCell.ToString(), "provisoire");
  // What the partial paints left is what a whole paint draws.
  Grille->SelectionnerLigne({0, 5});
  const uint32_t n3 = Grille->NumeroArticle(3);
  ASSERT_TRUE(Table.Supprimer(std::span<const uint32_t>(&n3, 1)));
  E.Pilote.JusquAuRepos();
  const TImage partielle = Grille->BitmapPeinture();
  Peindre();
  EXPECT_EQ(Grille->CellulesDecrites(), tout);
  const TImage& complete = Grille->BitmapPeinture();
  ASSERT_EQ(partielle.Width(), complete.Width());
  EXPECT_TRUE(std::equal(partielle.Pixels(), partielle.Pixels() + partielle.Width() * partielle.Height(),
                         complete.Pixels()));
}

TEST_F(PeintureTest, UnControlePoseSurLaGrilleNeFaitQueRecopierSonImage) {
  Remplir(30);
  LierTable();
  Peindre();
  ASSERT_GT(Grille->CellulesDecrites(), 0);
  const TImage avant = Grille->BitmapPeinture();
  int peintures = 0;
  Grille->SurEtapePeinture = [&peintures](TTremalinListe*, int32_t APhase) {
    peintures += APhase == 0;
    return true;
  };
  auto* dessus = new TButton(Forme);
  dessus->SetParent(Forme);
  dessus->SetBounds(20, 30, 80, 24);
  E.Pilote.JusquAuRepos();
  peintures = 0;
  dessus->Invalidate();
  E.Pilote.JusquAuRepos();
  // The window system asked the grid again for what lies under the button: its bitmap is copied.
  EXPECT_GE(peintures, 1);
  EXPECT_EQ(Grille->CellulesDecrites(), 0);
  EXPECT_TRUE(std::equal(avant.Pixels(), avant.Pixels() + avant.Width() * avant.Height(),
                         Grille->BitmapPeinture().Pixels()));
  // A change of the grid's own paints its cells again.
  Grille->SelectionnerLigne({0, 2});
  E.Pilote.JusquAuRepos();
  EXPECT_GT(Grille->CellulesDecrites(), 0);
}

TEST_F(PeintureTest, UneLigneDeHauteurNulleNEstJamaisPeinte) {
  Remplir(10);
  LierTable();
  Grille->SetRowHeights(3, 0);
  Peindre();
  const TRect r2 = Grille->MetaInfosCelluleAffichee({0, 2}).FCellRect;
  const TRect r4 = Grille->MetaInfosCelluleAffichee({0, 4}).FCellRect;
  EXPECT_EQ(r4.Top, r2.Bottom + 1);
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({0, 3}).FPositionCell.X, -1);
  EXPECT_EQ(Colonnes[0]->Descriptions, Colonnes[1]->Descriptions);
}

TEST_F(PeintureTest, LeProprietairePeutArreterUnePeinture) {
  Remplir(10);
  LierTable();
  Peindre();
  const TImage avant = Grille->BitmapPeinture();
  Grille->SurEtapePeinture = [](TTremalinListe*, int32_t APhase) { return APhase != 0; };
  Grille->SelectionnerLigne({0, 2});
  Peindre();
  EXPECT_EQ(Grille->BitmapPeinture().Pixels()[0], avant.Pixels()[0]);
  EXPECT_TRUE(std::equal(avant.Pixels(), avant.Pixels() + avant.Width() * avant.Height(),
                         Grille->BitmapPeinture().Pixels()));
}

TEST_F(PeintureTest, LaSelectionEtLesCellulesSontPeintes) {
  Remplir(10);
  LierTable();
  Grille->SelectionnerLigne({0, 2});
  Peindre();
  TypeMetaInfosCell m = Grille->MetaInfosCelluleAffichee({1, 2});
  EXPECT_TRUE(Dans(m.FState, gdSelected));
  EXPECT_EQ(m.FInfosCell.ToString(), "20");
  EXPECT_EQ(m.FNumeroArticle, Grille->NumeroArticle(2));
  const TImage image = E.Pilote.Image(Forme->Fenetre().Id());
  const TPoint p{(m.FCellRect.Left + m.FCellRect.Right) / 2, m.FCellRect.Top + 2};
  const TColor fond = Grille->Peintre()->Palette().FCouleurSelection;
  EXPECT_EQ(image.Couleur(p.X + Grille->Left(), p.Y + Grille->Top()) & 0xFFFFFF, CouleurSysteme(fond) & 0xFFFFFF);
  const auto chemin = std::filesystem::current_path() / "grille_liste.png";
  E.Pilote.EnregistrerPng(Forme->Fenetre().Id(), chemin.string());
  EXPECT_TRUE(std::filesystem::exists(chemin));
}

TEST_F(PeintureTest, UneCelluleFusionneeCouvreSesVoisines) {
  Remplir(10);
  LierTable();
  const uint32_t n2 = Grille->NumeroArticle(2);
  Colonnes[0]->Span = [n2](uint32_t n) { return n == n2 ? 2 : 0; };
  Peindre();
  const TypeMetaInfosCell m = Grille->MetaInfosCelluleAffichee({1, 2});
  EXPECT_EQ(m.FPositionCell, (TListCoord{0, 2}));
  EXPECT_EQ(m.FRightCol, 1);
  EXPECT_EQ(m.FCellRect.Right, Grille->RectCellule(1, 2).Right);
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({2, 2}).FPositionCell, (TListCoord{2, 2}));
  EXPECT_EQ(Grille->OrigineFusion({1, 2}), (TListCoord{0, 2}));
  Grille->SetOptions(Avec(Grille->Options(), goCellSelect));
  Grille->SelectionnerCellule({1, 2});
  EXPECT_EQ(Grille->CellsSelection()[0], (TListCoord{0, 2}));
  const int selections = Hote.Selections;
  Grille->SelectionnerCellule({0, 2});  // the same merged cell: nothing changes
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 1);
  EXPECT_EQ(Hote.Selections, selections + 1);
}

TEST_F(PeintureTest, LaFlecheDeTriEstDansLeTitreDeSaColonne) {
  Remplir(5);
  LierTable();
  Peindre();
  const TRect titre = Grille->RectCellule(1, 0);
  const TImage sans = Grille->BitmapPeinture();
  Hote.ColonnesTri = {"Valeur"};
  Peindre();
  const TImage& avec = Grille->BitmapPeinture();
  int differents = 0, dehors = 0;
  for (int y = 0; y < titre.Bottom; ++y)
    for (int x = 0; x < avec.Width(); ++x)
      if (avec.Couleur(x, y) != sans.Couleur(x, y)) (x >= titre.Left && x < titre.Right ? differents : dehors)++;
  EXPECT_GT(differents, 10);
  EXPECT_EQ(dehors, 0);
  E.Pilote.EnregistrerPng(Forme->Fenetre().Id(), (std::filesystem::current_path() / "grille_tri.png").string());
}

TEST_F(PeintureTest, LesMotsDeLaRechercheIntelligenteSontDonnesAuxPeintres) {
  Remplir(3);
  LierTable();
  Hote.Recherche = "  Élan  a2 ";
  Peindre();
  EXPECT_EQ(Grille->MotsRecherche(), (std::vector<std::string>{"ELAN", "A2"}));
  Hote.Recherche.clear();
  Peindre();
  EXPECT_TRUE(Grille->MotsRecherche().empty());
}

TEST_F(PeintureTest, LaLigneDeCreationPorteSonLibelle) {
  Remplir(3);
  LierTable();
  Grille->SetOruOptions(Avec(Grille->OruOptions(), AvecCreation));
  Grille->SetFixedRows(2);
  Grille->LibelleCreationCourt = "Créer";
  Grille->LibelleCreationLong = "Créer un nouvel article";
  Grille->CouleurLigneCreation = 0x00FFFFFF;
  Peindre();
  const TRect creation = Grille->RectCellule(0, 1);
  // The label's background covers the creation row, the long label is drawn on it (dark pixels).
  const TImage& b = Grille->BitmapPeinture();
  int fonces = 0;
  for (int x = creation.Left; x < Grille->DrawInfo().ListBoundaryX - 1; ++x)
    for (int y = creation.Top; y < creation.Bottom; ++y)
      if ((b.Couleur(x, y) & 0xFF) < 0x80) ++fonces;
  EXPECT_GT(fonces, 20);
  EXPECT_EQ(b.Couleur(Grille->DrawInfo().ListBoundaryX - 3, creation.Top + 1) & 0xFFFFFF, 0xFFFFFFu);
  E.Pilote.EnregistrerPng(Forme->Fenetre().Id(), (std::filesystem::current_path() / "grille_creation.png").string());
}

TEST_F(PeintureTest, LesCadresAnimesAvancentAvecLHorloge) {
  Remplir(5);
  LierTable();
  Peindre();
  const TRect r = Grille->RectCellule(1, 2);
  Grille->DefinirRectsAnimes({r});
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->PhaseAnimation(), 0);
  E.Pilote.Avancer(40);
  EXPECT_EQ(Grille->PhaseAnimation(), 1);
  E.Pilote.Avancer(80);
  EXPECT_EQ(Grille->PhaseAnimation(), 3);
  const TImage image = E.Pilote.Image(Forme->Fenetre().Id());
  int verts = 0;
  for (int x = r.Left; x < r.Right; ++x)
    if ((image.Couleur(x + Grille->Left(), r.Top + Grille->Top()) & 0xFFFFFF) == 0x008000) ++verts;
  EXPECT_GT(verts, 0);
  Grille->DefinirRectsAnimes({});
  E.Pilote.Avancer(200);
  EXPECT_EQ(Grille->PhaseAnimation(), 3);
}

}  // namespace
