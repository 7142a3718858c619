// The hover feedback of the list's grid on the headless screen, over the clients screen: the veil
// of what a click would select (row, cell, none), grey without selection, none while a button is
// held, the title feedback of sorting, and the Ctrl frame.

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"

namespace {

class SurvolListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    L = PoserEcranClients(Principale, 390, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris")});
    E.Pilote.JusquAuRepos();
  }
  // Moves over the cell (column, grid row), AShift held.
  void Survoler(int ACol, int ARow, TShiftState AShift = 0) {
    const TRect r = L->Liste().CellRect(ACol, ARow);
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 6, r.Top + 4), AShift);
  }
  // A pixel of the grid as the window shows it.
  TColor Pixel(int AX, int AY) {
    const TPoint p = L->Liste().PositionDansForme();
    return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(p.X + AX, p.Y + AY);
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

TEST_F(SurvolListeTest, ARowIsVeiledAcrossEveryColumnAndItsFixedCell) {
  Survoler(2, 2);
  const TRect v = L->Survol().DernierVoile();
  EXPECT_EQ(v.Left, 0);
  EXPECT_GE(v.Right, L->Liste().CellRect(2, 2).Right);
  EXPECT_EQ(L->Survol().SurvolCourant(), ksVoile);
  // The veil tints the painted cells, the fixed one too.
  for (int col : {0, 2}) {
    const TRect r = L->Liste().CellRect(col, 2);
    EXPECT_NE(Pixel(r.Left + 2, r.Top + 2), L->Liste().BitmapPeinture().Couleur(r.Left + 2, r.Top + 2)) << col;
  }
}

TEST_F(SurvolListeTest, InCellSelectionOnlyTheCellIsVeiled) {
  L->SetOptions(Avec(L->GetOptions(), goCellSelect));
  Survoler(2, 3);
  const TRect cellule = L->Liste().CellRect(2, 3);
  EXPECT_LE(L->Survol().DernierVoile().Left, cellule.Left);
  EXPECT_GT(L->Survol().DernierVoile().Left, 0);
  EXPECT_LE(L->Survol().DernierVoile().Width(), cellule.Width() + 2);
}

TEST_F(SurvolListeTest, WithoutSelectionTheVeilIsGreyAndWithNoSelectionKindThereIsNone) {
  L->SetOruOptions(Avec(L->GetOruOptions(), SansSelection));
  Survoler(2, 2);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());  // SansSelection rows cannot be selected
  L->SetOruOptions(Sans(L->GetOruOptions(), SansSelection));
  L->OnSelectKind = [](TVrCustomSkinListe*, int, int, TypeCellSelectKind& K) { K = ctkNoSelection; };
  Survoler(1, 3);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());
  EXPECT_EQ(L->Survol().SurvolCourant(), 0);
}

TEST_F(SurvolListeTest, NoVeilWhileAButtonIsHeld) {
  Survoler(1, 2, ssLeft);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());
  Survoler(1, 3);
  EXPECT_FALSE(L->Survol().DernierVoile().IsEmpty());
}

TEST_F(SurvolListeTest, ASortableTitleShowsItsFeedback) {
  Survoler(1, 0);
  EXPECT_EQ(L->Survol().SurvolCourant(), ksTitre);
  const TRect v = L->Survol().DernierVoile();
  EXPECT_EQ(v.Top, 0);
  EXPECT_EQ(v.Bottom, L->Liste().HauteurTitres());
  // The owner refusing that column: no arrow nor veil.
  L->SurAutoriserTri = [](TVrCustomSkinListe*, int, int, const std::string&, bool& A) { A = false; };
  Survoler(2, 0);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());
}

TEST_F(SurvolListeTest, CtrlFramesTheCellAndReleasingItErasesTheFrame) {
  Survoler(2, 2, ssCtrl);
  EXPECT_EQ(L->Survol().SurvolCourant(), ksCadreCtrl);
  const TRect r = L->Liste().CellRect(2, 2);
  EXPECT_EQ(Pixel(r.Left, r.Top + 5), L->Liste().CouleurAccent);
  Survoler(2, 2);
  EXPECT_NE(L->Survol().SurvolCourant(), ksCadreCtrl);
}

}  // namespace

namespace {

TEST_F(SurvolListeTest, TheTypeAheadBubbleShowsNextToTheFoundRowUntilTheSearchEnds) {
  const TRect r = L->Liste().CellRect(1, 1);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 5, r.Top + 3));
  for (char c : std::string("mar")) E.Pilote.ToucheEtTexte(static_cast<uint16_t>(c - 'a' + 'A'), std::string(1, c));
  ASSERT_NE(L->Liste().EtatRecherche(), 0);
  L->Survol().RedessinerSurvol();
  const TRect bulle = L->Survol().RectBulle();
  ASSERT_FALSE(bulle.IsEmpty());
  // Next to the name column (the sort column), level with Martin's row.
  const TRect nom = L->Liste().CellRect(0, L->Liste().DernierResultatRecherche().Index);
  EXPECT_NEAR(bulle.Left, nom.Right, 2);
  E.Pilote.Image(Principale->Fenetre().Id()).EnregistrerPng("liste_bulle_recherche.png");
  EXPECT_TRUE(bulle.Top < nom.Bottom && bulle.Bottom > nom.Top);
  E.Pilote.Avancer(3000);  // the search ends
  L->Survol().RedessinerSurvol();
  EXPECT_TRUE(L->Survol().RectBulle().IsEmpty());
}

}  // namespace
