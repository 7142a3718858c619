// The list panel on the headless screen: a fresh panel, its buttons, the update mode, the
// arrangement of the grid and the bars, the captions, the sort keys and the grouping levels.

#include "list/VrSkinListe.h"

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"
#include "core/ParametresRegionaux.h"

namespace {

// Each test gets a panel with no data behind it, so counts and captions come from the panel's own
// defaults.
class VrSkinListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 360, 260);
    // Lets the pending layout and painting finish, so the tests read settled positions.
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    // This flag is global. Resetting it here covers a test that stops on a failed assertion before
    // restoring it itself.
    ExportsListesInterdits = false;
    FormesTest::TearDown();
  }
  TVrSkinListe* L = nullptr;
};

TEST_F(VrSkinListeTest, AFreshPanelHasFiveColumnsAndRowsBothBarsAndTheExportButton) {
  EXPECT_EQ(L->ColCount(), 5);
  EXPECT_EQ(L->RowCount(), 5);
  EXPECT_EQ(L->FixedCols(), 1);
  EXPECT_EQ(L->FixedRows(), 1);
  EXPECT_TRUE(L->AscenseurV().Visible());
  EXPECT_TRUE(L->AscenseurH().Visible());
  EXPECT_TRUE(L->GetAvecBouton(bExport));
  EXPECT_EQ(L->Liste().Name, "Liste");
  EXPECT_EQ(L->Liste().Parent(), L);
  EXPECT_EQ(L->ControlCount(), 3);
  EXPECT_EQ(L->NombreTris(), 0);
  EXPECT_EQ(L->NiveauCourant(), 0);
}

TEST_F(VrSkinListeTest, ExportsForbiddenKeepTheExportButtonHidden) {
  ExportsListesInterdits = true;
  // A fresh panel shows this button, so asking for it while exports are forbidden actually removes
  // it. Once the flag is lowered the button is requested again, since the flag is consulted when
  // the button is set.
  L->SetAvecBouton(bExport, true);
  EXPECT_FALSE(L->GetAvecBouton(bExport));
  ExportsListesInterdits = false;
  L->SetAvecBouton(bExport, true);
  EXPECT_TRUE(L->GetAvecBouton(bExport));
}

TEST_F(VrSkinListeTest, TheArrowButtonsGoTogether) {
  L->SetAvecBouton(bFlecheHaut, true);
  EXPECT_TRUE(L->GetAvecBouton(bFlecheHaut));
  EXPECT_TRUE(L->GetAvecBouton(bFlecheBas));
}

TEST_F(VrSkinListeTest, ExtraButtonsAreAppendedOrInserted) {
  // An index of -1 appends, and so does one past the end such as 99, while 0 inserts in front: 3 +
  // 1 + 1 makes five buttons.
  for (int i = 0; i < 3; ++i) L->AjouterBoutonAscenseur(true, -1);
  auto* dernier = L->AjouterBoutonAscenseur(true, 99);
  auto* premier = L->AjouterBoutonAscenseur(true, 0);
  ASSERT_EQ(L->AscenseurV().Boutons().size(), 5u);
  EXPECT_EQ(L->AscenseurV().Boutons().back(), dernier);
  EXPECT_EQ(L->AscenseurV().Boutons().front(), premier);
}

TEST_F(VrSkinListeTest, UpdateCallsDoNotNestAndTheArrangementRunsOnceAtTheEnd) {
  ASSERT_TRUE(L->BeginUpdate());
  // The inner call returns false and opens no second level, so a single EndUpdate leaves the
  // update mode and runs the postponed arrangement. A caller that got false must not call
  // EndUpdate, or it would end the outer update early.
  EXPECT_FALSE(L->BeginUpdate());
  const TRect avant = L->Liste().BoundsRect();
  L->SetBounds(10, 10, 300, 200);
  EXPECT_EQ(L->Liste().BoundsRect(), avant);  // deferred
  L->EndUpdate();
  EXPECT_FALSE(L->EnMiseAJour());
  EXPECT_NE(L->Liste().BoundsRect(), avant);
}

TEST_F(VrSkinListeTest, HorizontalScrollBarsOnlyKeepTheVerticalButtonBar) {
  L->SetScrollBars(TScrollStyle::ssHorizontal);
  // The vertical bar is a container for a scroll bar and buttons: the scroll bar can go while the
  // container stays for its buttons.
  EXPECT_FALSE(L->AscenseurV().ScrollBar().Visible());
  EXPECT_TRUE(L->AscenseurV().Visible());  // the export button is still there
  EXPECT_TRUE(L->AscenseurH().ScrollBar().Visible());
}

TEST_F(VrSkinListeTest, WithAllColumnsFittingTheVerticalBarSitsAfterTheLastColumn) {
  const TRect cellule = L->Liste().CellRect(L->ColCount() - 1, 0);
  // The bar is not pushed against the panel's right edge. The cell is in grid coordinates, hence
  // the grid's Left added below, with 2 pixels of tolerance.
  EXPECT_LT(L->AscenseurV().Left(), L->Width() - L->GetLargeurAscenseurV());
  EXPECT_LE(L->AscenseurV().Left(), L->Liste().Left() + cellule.Right + 2);
}

TEST_F(VrSkinListeTest, TheSelectionCaptionIsGreyWithNothingSelected) {
  L->MettreAJourLibelles();
  EXPECT_EQ(L->AscenseurH().LabelSelection().Color(), TColor(0x00808080));
  EXPECT_EQ(L->AscenseurH().LabelSelection().Caption(), "0");
  // Five rows less the fixed one leave four to count.
  EXPECT_EQ(L->AscenseurH().LabelExtraction().Caption(), "4");
}

TEST_F(VrSkinListeTest, TheNumberOfSortKeysIsClampedAndTheMenuNeedsTwo) {
  L->SetNombreTris(5);
  // Out-of-range values are clamped here, 5 to 2 and -1 to 0, whereas SetNombreNiveaux ignores a
  // number that is too large.
  EXPECT_EQ(L->NombreTris(), 2);
  ASSERT_NE(L->MenuTri(), nullptr);
  EXPECT_EQ(L->MenuTri()->Items()->Count(), 2);  // without a row provider
  EXPECT_EQ(L->MenuTri()->Items()->Items(1)->Caption(), "Tri 2");
  L->SetNombreTris(-1);
  EXPECT_EQ(L->NombreTris(), 0);
}

TEST_F(VrSkinListeTest, GroupingLevels) {
  L->SetNombreNiveaux(10);
  // Ten levels are refused outright: the previous value, 0, stays.
  EXPECT_EQ(L->NombreNiveaux(), 0);
  L->SetNombreNiveaux(3);
  EXPECT_EQ(L->NiveauCourant(), 1);
  EXPECT_EQ(L->AscenseurV().BoutonNiveau(0)->Name, "_3Cumul");
  L->SetNiveauCourant(0);
  // Level 0 means no grouping and is refused while its button is missing, so the level stays at 1;
  // the same call works once the button is there.
  EXPECT_EQ(L->NiveauCourant(), 1);
  L->SetAvecBoutonSansCumul(true);
  EXPECT_TRUE(L->GetAvecBoutonSansCumul());
  L->SetNiveauCourant(0);
  EXPECT_EQ(L->NiveauCourant(), 0);
  int clics = 0;
  L->OnBoutonNiveauClick = [&](TVrCustomSkinListe*) { ++clics; };
  Cliquer(L->AscenseurV().BoutonNiveau(1));
  // Button indices start at 0 and levels at 1, so button 1 selects level 2 and raises the event
  // once.
  EXPECT_EQ(L->NiveauCourant(), 2);
  EXPECT_EQ(clics, 1);
}

// With no handler assigned, the permission questions answer yes, while DoCreation and the arrow
// state answer false, meaning that nobody dealt with them.
TEST_F(VrSkinListeTest, UnassignedQuestionsGetTheirFixedAnswers) {
  const TListCoord c{1, 1};
  EXPECT_TRUE(L->DoRequeteSelection(c));
  EXPECT_TRUE(L->DoRequeteCreation(c));
  EXPECT_TRUE(L->DoRequeteModification(c));
  EXPECT_TRUE(L->DoRequeteSuppression(c));
  EXPECT_TRUE(L->DoRequeteDeplacement(c));
  EXPECT_FALSE(L->DoCreation());
  EXPECT_TRUE(L->DoTerminerCreation());
  bool bas = true, haut = true;
  EXPECT_FALSE(L->DoUpdateEtatBoutonsFleches(bas, haut));
  // Once assigned, the handler's answer replaces the default yes.
  L->SurRequeteSuppression = [](TVrCustomSkinListe*, const TListCoord&) { return false; };
  EXPECT_FALSE(L->DoRequeteSuppression(c));
}

}  // namespace

namespace {

TEST_F(VrSkinListeTest, APressOnThePanelsOwnAreaGivesTheGridTheFocus) {
  int presses = 0;
  // The columns fit, so the bar sits after the last one and leaves bare panel on its right. A
  // click there reaches the panel's own event once and still hands the focus to the grid.
  L->OnMouseDown = [&](TVrCustomSkinListe*, TBoutonSouris, TShiftState, int, int) { ++presses; };
  // Right of the vertical bar: the panel's own background.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*L, L->Width() - 3, 5));
  EXPECT_TRUE(L->Liste().Focused());
  EXPECT_EQ(presses, 1);
}

}  // namespace

// A column group's header spans all its columns, those past the right edge too: its title sits over
// the middle of the whole group while that stays on the screen.
TEST_F(VrSkinListeTest, AColumnGroupsHeaderSpansItsColumnsPastTheRightEdge) {
  TTableClients table;
  TVrSkinListe* l = PoserEcranClients(Principale, 212, table,
                                      {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes")});
  // The second fixed row gives the group title a line of its own above the column names.
  l->SetFixedRows(2);
  for (const char* nom : {"Nom", "Montant", "Ville"}) (void)l->Liste().AjouterColonneAuGroupe(nom, 3, 0, "Client");
  // The group's rectangle is worked out during painting, so a repaint has to finish before it is
  // read.
  l->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = l->Liste();
  const int32_t ville = g.Colonnes().IndiceVisible(g.Colonnes().InfoColonneVisibleParNom("Ville"));
  // Guards the premise: if Ville were visible, the test would pass without checking a group that
  // runs off the edge.
  ASSERT_GT(ville, g.DrawInfo().LastColVisible);  // Ville is out of sight
  TGroupeColonne client;
  ASSERT_TRUE(g.Colonnes().ChercherGroupe(3, client, 0));
  EXPECT_TRUE(client.PeintureOk);
  const int32_t l1 = g.DrawInfo().EffectiveHorzLineWidth;
  // The right edge is added up from the first column of the group, as the last one is off screen:
  // its left, three widths and the two lines between them. A left of 20, widths of 60, 70 and 80
  // and lines of 1 would give 232.
  EXPECT_EQ(client.Rect.Right, g.CellRect(ville - 2, 0).Left + g.GetColWidths(ville - 2) + g.GetColWidths(ville - 1) +
                                   g.GetColWidths(ville) + 2 * l1);
}
