// The grid model: construction, counts and options, sizes, zoom, binding to a row provider, the
// selection kept by article across changes of the table, expansion of groups.

#include "GrilleTest.h"
#include "graphics/VrDPI.h"
#include "list/SourisListe.h"
#include "list/MoniteurTest.h"
#include "VerificationsTest.h"

namespace {

// Checks the grid model mostly through its setters and getters, with the virtual mouse for the
// wheel. Remplir then LierTable fill the table and bind it to Grille, while Hote counts what the
// grid reports; tests that need neither build a grid with no owner. Once bound, row 0 holds the
// titles and articles start at row 1, so 3 articles make 4 rows. Selections are read as row ranks
// but must follow the articles when rows are added, removed, moved or collapsed. GroupesTest does
// the same on a tree of two groups.
TEST_F(GrilleTest, UneGrilleNeuveACinqSurCinqCellules) {
  TTremalinListe g(nullptr);
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_EQ(g.DefaultColWidth(), 64);
  EXPECT_EQ(g.TopLeft(), (TListCoord{1, 1}));
  EXPECT_EQ(g.CelluleCourante(), (TListCoord{1, 1}));
  EXPECT_TRUE(g.AOruOption(AvecMultiSelec));
  EXPECT_TRUE(g.AOption(goVertLine) && g.AOption(goHorzLine) && g.AOption(goThumbTracking));
  EXPECT_FALSE(g.AOption(goCellSelect));
}

// The four counts are compared after Action has run on a new grid of five by five with one fixed
// column and one fixed row.
struct TCasDimensions {
  const char* Nom;
  std::function<void(TTremalinListe&)> Action;
  int32_t Colonnes, Lignes, ColonnesFixes, LignesFixes;
};

class DimensionsGrille : public GrilleTest, public ::testing::WithParamInterface<TCasDimensions> {};

TEST_P(DimensionsGrille, LesNombresFixesSuiventLesNombres) {
  TTremalinListe g(nullptr);
  GetParam().Action(g);
  EXPECT_EQ(g.ColCount(), GetParam().Colonnes);
  EXPECT_EQ(g.RowCount(), GetParam().Lignes);
  EXPECT_EQ(g.FixedCols(), GetParam().ColonnesFixes);
  EXPECT_EQ(g.FixedRows(), GetParam().LignesFixes);
}

// The two axes differ at zero: no columns is allowed and takes the fixed column away, while a row
// count of 0 still leaves one row. Fixing 5 columns out of 5 is accepted, but asking for 7 widens
// the grid to 7 and fixes only 6.
INSTANTIATE_TEST_SUITE_P(
    TremalinListe, DimensionsGrille,
    ::testing::Values(
        TCasDimensions{"ZeroColonne", [](TTremalinListe& g) { g.SetColCount(0); }, 0, 5, 0, 1},
        TCasDimensions{"ZeroLigneGardeUneLigne", [](TTremalinListe& g) { g.SetRowCount(0); }, 5, 1, 1, 1},
        TCasDimensions{"DeuxColonnesAvecTroisFixes",
                       [](TTremalinListe& g) {
                         g.SetFixedCols(3);
                         // Shrinking below the fixed count brings the fixed columns back to 1, one
                         // less than the new count.
                         g.SetColCount(2);
                       },
                       2, 5, 1, 1},
        TCasDimensions{"DeuxLignesAvecTroisFixes",
                       [](TTremalinListe& g) {
                         g.SetFixedRows(3);
                         // Rows may all be fixed after shrinking: 3 fixed rows become 2 out of 2,
                         // where columns would have fallen to 1.
                         g.SetRowCount(2);
                       },
                       5, 2, 1, 2},
        TCasDimensions{"ToutesColonnesFixes", [](TTremalinListe& g) { g.SetFixedCols(5); }, 5, 5, 5, 1},
        TCasDimensions{"CreationSansLigneFixe",
                       [](TTremalinListe& g) {
                         g.SetFixedRows(0);
                         // The creation option brings back a fixed row even though the grid had
                         // just been left with none.
                         g.SetOruOptions(Avec(g.OruOptions(), AvecCreation));
                       },
                       5, 5, 1, 1},
        TCasDimensions{"ColonnesFixesAuDelaDuNombre", [](TTremalinListe& g) { g.SetFixedCols(7); }, 7, 5, 6, 1}),
    testsolvard::NomDuCas());

TEST_F(GrilleTest, SansSelectionRetireLaMultiSelection) {
  // Avec adds to the current options, so it is the setter that must drop the multi-selection
  // contradicting the new option.
  Grille->SetOruOptions(Avec(Grille->OruOptions(), SansSelection));
  EXPECT_TRUE(Grille->AOruOption(SansSelection));
  EXPECT_FALSE(Grille->AOruOption(AvecMultiSelec));
}

TEST_F(GrilleTest, LesErreursDEtendueLeventEInvalidListOperationEtRendentLesNombres) {
  // Valid indexes stop at ColCount() - 1, so ColCount() itself is the first one refused.
  EXPECT_LEVE(EInvalidListOperation, "Indice de grille hors limites", Grille->SetColWidths(Grille->ColCount(), 50));
  EXPECT_LEVE(EInvalidListOperation, "Indice de grille hors limites", Grille->SetRowHeights(-1, 5));
  // A height set beforehand serves as witness: the refused row count below must leave both the
  // count and the heights as they were.
  Grille->SetRowHeights(1, 30);
  const int32_t lignes = Grille->RowCount();
  EXPECT_LEVE(EInvalidListOperation, "Grille trop grande pour l'opération", Grille->SetRowCount(0x7FFFFFF));
  EXPECT_EQ(Grille->RowCount(), lignes);
  EXPECT_EQ(Grille->GetRowHeights(1), 30);
}

TEST_F(GrilleTest, LaLargeurMinimaleEtLaValeurParDefaut) {
  Grille->SetDefaultMinColWidth(16);
  // Widths under the minimum are raised, not refused: 3 becomes 16, and so does the default width
  // of 10 below.
  Grille->SetColWidths(2, 3);
  EXPECT_EQ(Grille->GetColWidths(2), 16);
  Grille->SetDefaultColWidth(10);
  EXPECT_EQ(Grille->DefaultColWidth(), 16);
  // Column 2 was given a width of its own just above, yet no stored width remains once a new
  // default has been set.
  EXPECT_FALSE(Grille->LargeursStockees());
  Grille->SetColWidths(1, 20);
  // Raising the minimum lifts what is already narrower: column 1 from 20, the default from 16,
  // both to 40.
  Grille->SetDefaultMinColWidth(40);
  EXPECT_EQ(Grille->GetColWidths(1), 40);
  EXPECT_EQ(Grille->DefaultColWidth(), 40);
  Grille->SetDefaultMinColWidth(16);
  // Lowering the minimum again does not bring back the 20 of before, since the raised width
  // replaced it.
  EXPECT_EQ(Grille->GetColWidths(1), 40);
}

TEST_F(GrilleTest, LeModeMiseAJourRegroupeLesNotifications) {
  // Setting up the grid may already have reported width changes, so the count starts again from
  // zero.
  Hote.ChangementsLargeurs = 0;
  Grille->DebuterMiseAJour();
  Grille->DebuterMiseAJour();  // calls do not nest
  for (int c = 0; c < 5; ++c) Grille->SetColWidths(c, 30 + c);
  EXPECT_EQ(Hote.ChangementsLargeurs, 0);
  // One call closes the two openings, and the five changes held back arrive as a single
  // notification.
  Grille->TerminerMiseAJour();
  EXPECT_EQ(Hote.ChangementsLargeurs, 1);
  EXPECT_FALSE(Grille->EnMiseAJour());
  // The widths differ from the previous ones, so that each call is a real change; outside the
  // update mode the five are reported one by one, 1 + 5 = 6.
  for (int c = 0; c < 5; ++c) Grille->SetColWidths(c, 40 + c);
  EXPECT_EQ(Hote.ChangementsLargeurs, 6);
}

TEST_F(GrilleTest, UnChangementDeResolutionMetLesTaillesALEchelle) {
  TTremalinListe g(nullptr);
  g.SetColWidths(1, 50);
  g.SetDefaultRowHeight(18);
  // The factor is 144 / 96 = 1.5: 50 gives 75 and a row of 18 gives 27. Column 2 has no width of
  // its own and follows the default, from 64 to 96.
  g.ScaleBy(144, 96);
  EXPECT_EQ(g.GetColWidths(1), 75);
  EXPECT_EQ(g.GetColWidths(2), 96);
  EXPECT_EQ(g.DefaultColWidth(), 96);
  EXPECT_EQ(g.DefaultRowHeight(), 27);
  EXPECT_EQ(g.HauteurTitreTri, 45);
  // With column sizing, a width read from the saved settings stays.
  Remplir(2);
  LierTable();
  Grille->SetOptions(Avec(Grille->Options(), goColSizing));
  // Without this mark the scaling by 1.5 would take the 123 below to about 184.
  Colonnes[0]->FLargeurLuePersistance = true;
  Grille->SetColWidths(0, 123);
  Grille->ScaleBy(144, 96);
  EXPECT_EQ(Grille->GetColWidths(0), 123);
}

TEST_F(GrilleTest, LaHauteurPeinteSuitLeZoom) {
  Grille->SetRowHeights(2, 22);
  // The zoom acts on the height read for painting, 22 * 1.5 = 33, while the defined height remains
  // 22; code that stores heights must not take the painted one.
  TTremalinListeTestApi::DefinirZoom(*Grille, 1.5);
  EXPECT_EQ(Grille->GetRowHeights(2), 33);
  EXPECT_EQ(Grille->HauteurLigneDefinie(2), 22);
}

TEST_F(GrilleTest, LesPasDeZoomRestentEntreUnEtSix) {
  // Steps beyond the range are cut, not refused: from 1, ten steps up stop at 6, then ten down
  // stop at 1. The pair given to the host is {true, false} at the top step and {false, true} at
  // the bottom one.
  Grille->ZoomerDe(+10);
  EXPECT_EQ(Grille->TaillePolice(), 6);
  EXPECT_EQ(Hote.Zoom, (std::pair<bool, bool>{true, false}));
  EXPECT_GT(Grille->Zoom(), 1.0);
  Grille->ZoomerDe(-10);
  EXPECT_EQ(Grille->TaillePolice(), 1);
  EXPECT_EQ(Hote.Zoom, (std::pair<bool, bool>{false, true}));
  EXPECT_DOUBLE_EQ(Grille->Zoom(), 1.0);
}

TEST_F(GrilleTest, LaMoletteAvecCtrlZoomeEtSansDefile) {
  Remplir(50);
  LierTable();
  E.Pilote.JusquAuRepos();
  // One notch is 120, negative towards the end of the list, and moves the grid by one row.
  E.Pilote.Molette(Ecran(100, 100), -120);
  EXPECT_EQ(Grille->TopRow(), 2);
  E.Pilote.Molette(Ecran(100, 100), 120);
  EXPECT_EQ(Grille->TopRow(), 1);
  // The first data row is already on top, so another notch up changes nothing.
  E.Pilote.Molette(Ecran(100, 100), 120);
  EXPECT_EQ(Grille->TopRow(), 1);
  E.Pilote.Molette(Ecran(100, 100), 120, ssCtrl);
  EXPECT_EQ(Grille->TaillePolice(), 2);
  // Six more notches from step 2 would reach 8; the size stops at 6.
  for (int i = 0; i < 6; ++i) E.Pilote.Molette(Ecran(100, 100), 120, ssCtrl);
  EXPECT_EQ(Grille->TaillePolice(), 6);
}

TEST_F(GrilleTest, LeNombreDeLignesSuitLaTable) {
  Remplir(3);
  LierTable();
  EXPECT_EQ(Grille->RowCount(), 4);
  EXPECT_EQ(Grille->ColCount(), 3);
  EXPECT_EQ(NomLigne(1), "a1");
  (void)Table.Ajouter(Article("b", 15));
  EXPECT_EQ(Grille->RowCount(), 5);
  // Rows follow the sort value: b, with 15, comes in right after a1. The grid hears of it from the
  // table, with no refresh asked here.
  EXPECT_EQ(NomLigne(2), "b");
  // The table deletes by article number, so the row has to be translated while it still shows the
  // article.
  const uint32_t premier = Grille->NumeroArticle(1);
  ASSERT_TRUE(Table.Supprimer(std::span<const uint32_t>(&premier, 1)));
  EXPECT_EQ(Grille->RowCount(), 4);
  EXPECT_EQ(NomLigne(1), "b");
}

TEST_F(GrilleTest, LaSelectionSuitSesArticlesQuandLaTableChange) {
  Remplir(5);
  LierTable();
  Grille->SelectionnerLigne({0, 3});  // a3
  // The range runs from row 3, selected just before, to row 4.
  Grille->SelectionnerPlageLignes({0, 4});
  ASSERT_EQ(NomsSelectionnes(), (std::vector<std::string>{"a3", "a4"}));
  (void)Table.Ajouter(Article("avant", 5));  // sorts first: every row moves down one
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"a3", "a4"}));
  // The inserted article pushed a3 from row 3 to row 4, where its number is now read.
  const uint32_t a3 = Grille->NumeroArticle(4);
  ASSERT_TRUE(Table.Supprimer(std::span<const uint32_t>(&a3, 1)));
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"a4"}));
  // A modification that moves the article in the order keeps it selected.
  TypeArticle a4 = Table.Lire(Grille->NumeroArticle(4));
  const uint32_t n4 = Grille->NumeroArticle(4);
  // With a3 gone, a4 came up to row 4. A value of 1, below the 5 of the first article, now sends
  // it to the top, and the selection has to go with it.
  a4.Valeur = 1;
  a4.FValeurTri = 1;
  ASSERT_TRUE(Table.Modifier(n4, a4));
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"a4"}));
}

TEST_F(GrilleTest, UneListeQuiRetrecitEnBasMontreSesDernieresLignes) {
  Remplir(50);
  LierTable();
  Grille->CalculerInfosDessin();
  // The last possible position shows rows 41 to 50, so ten rows fit in the window.
  Grille->DeplacerTopLeft(Grille->LeftCol(), Grille->TopLeftMax({2, 50}).Y);
  ASSERT_EQ(Grille->TopRow(), 41);
  // With 45 rows the old top of 41 would leave empty space below, so the grid goes back to rows 36
  // to 45. Three rows all fit, and the top returns to 1.
  Grille->DefinirNombreLignes(45, 0, 0);
  EXPECT_EQ(Grille->TopRow(), 36);
  Grille->DefinirNombreLignes(3, 0, 0);
  EXPECT_EQ(Grille->TopRow(), 1);
}

TEST_F(GrilleTest, LierUnSecondFournisseurDelieLePremier) {
  Remplir(3);
  LierTable();
  TTableArticles autre;
  autre.Plate();
  (void)autre.Ajouter(Article("x", 1));
  Grille->SetInterfaceurListe(autre.Fournisseur());
  const int32_t lignes = Grille->RowCount();
  (void)Table.Ajouter(Article("ignoree", 1));
  EXPECT_EQ(Grille->RowCount(), lignes);
  // Binding the second provider also takes the grid's callback off the first, which is why the
  // added article goes unnoticed.
  EXPECT_FALSE(Table.Interfaceur()->GetSurModificationArticles());
  EXPECT_TRUE(autre.Interfaceur()->GetSurModificationArticles());
  // This second table is local to the test and disappears before the fixture's grid, so it must be
  // unbound first.
  Grille->SetInterfaceurListe(nullptr);
}

TEST_F(GrilleTest, LesQuestionsAuProprietaireSansEvenement) {
  TTremalinListe g(nullptr);
  g.SetOruOptions(Avec(g.OruOptions(), AvecCreation));
  // The second fixed row is the creation row, under the titles; without handlers, the answers rest
  // on the options and the place of the cell.
  g.SetFixedRows(2);
  EXPECT_FALSE(g.DemandeCreation({1, 3}));  // a data row
  EXPECT_TRUE(g.DemandeCreation({1, 1}));   // the creation row
  EXPECT_FALSE(g.DemandeSuppression({1, 3}));
  g.SetOruOptions(Avec(g.OruOptions(), AvecSuppression));
  EXPECT_TRUE(g.DemandeSuppression({1, 3}));
  EXPECT_FALSE(g.DemandeSuppression({0, 3}));  // fixed column
  EXPECT_FALSE(g.DemandeSuppression({1, 0}));  // title row
  EXPECT_FALSE(g.Creer());
}

TEST_F(GrilleTest, RemplacerLaSelectionLaisseLesLignesCachees) {
  Remplir(5);
  LierTable();
  // A height of 0 hides the row; the selection below skips it silently and still takes rows 2 and
  // 4.
  Grille->SetRowHeights(3, 0);
  Grille->RemplacerLignesSelectionnees({2, 3, 4});
  EXPECT_EQ(Grille->LignesSelectionnees().EnTableauCopie(), (std::vector<uint32_t>{2, 4}));
}

// A negative LigneCourante means that the current row is not checked; 0 means that no row may be
// current.
struct TCasSelectionLignes {
  const char* Nom;
  std::function<void(TTremalinListe&)> Action;
  std::vector<uint32_t> Rangs;
  int32_t LigneCourante;
};

class SelectionLignes : public GrilleTest, public ::testing::WithParamInterface<TCasSelectionLignes> {};

TEST_P(SelectionLignes, LEnsembleDesRangs) {
  Remplir(10);
  LierTable();
  GetParam().Action(*Grille);
  EXPECT_EQ(Grille->LignesSelectionnees().EnTableauCopie(), GetParam().Rangs);
  if (GetParam().LigneCourante >= 0) {
    EXPECT_EQ(Grille->CelluleCourante().Y, GetParam().LigneCourante);
  }
}

// Rank 0, the title row, is dropped from a selection and the ranks are read back in ascending
// order. A range asked for with nothing selected has no anchor and selects nothing.
INSTANTIATE_TEST_SUITE_P(
    TremalinListe, SelectionLignes,
    ::testing::Values(
        TCasSelectionLignes{"SelectionnerLignesIgnoreZero", [](TTremalinListe& g) { g.SelectionnerLignes({0, 4, 2}); },
                            {2, 4}, 2},
        TCasSelectionLignes{"AjouterUneLigneDejaSelectionneeLaRendCourante",
                            [](TTremalinListe& g) {
                              g.SelectionnerLignes({3, 5});
                              // False tells that the set did not change, although the row does
                              // become the current one.
                              EXPECT_FALSE(g.AjouterLigneSelection(3));
                            },
                            {3, 5}, 3},
        TCasSelectionLignes{"AjouterUneLigneCacheeEstRefuse",
                            [](TTremalinListe& g) {
                              g.SetRowHeights(6, 0);
                              g.SelectionnerLignes({2});
                              EXPECT_FALSE(g.AjouterLigneSelection(6));
                            },
                            {2}, 2},
        TCasSelectionLignes{"ToutSelectionner", [](TTremalinListe& g) { g.ToutSelectionner(); },
                            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, -1},
        TCasSelectionLignes{"ToutSelectionnerSansMultiSelection",
                            [](TTremalinListe& g) {
                              // Without multi-selection, selecting everything selects nothing at
                              // all, not even one row.
                              g.SetOruOptions(Sans(g.OruOptions(), AvecMultiSelec));
                              g.ToutSelectionner();
                            },
                            {}, -1},
        TCasSelectionLignes{"PlageDepuisLAncre",
                            [](TTremalinListe& g) {
                              g.SelectionnerLigne({0, 5});
                              g.SelectionnerPlageLignes({0, 2});
                              // The anchor stays at 5: the range 2 to 5 is replaced by 5 to 7, not
                              // joined to it.
                              g.SelectionnerPlageLignes({0, 7});
                            },
                            {5, 6, 7}, -1},
        TCasSelectionLignes{"PlageSansSelectionNeSelectionneRien",
                            [](TTremalinListe& g) { g.SelectionnerPlageLignes({0, 4}); }, {}, -1},
        TCasSelectionLignes{"RetirerUneLigne",
                            [](TTremalinListe& g) {
                              g.SelectionnerLignes({2, 3});
                              EXPECT_TRUE(g.RetirerLigneSelection(2));
                              // The row has already left the set, so there is nothing more to
                              // remove.
                              EXPECT_FALSE(g.RetirerLigneSelection(2));
                            },
                            {3}, -1},
        TCasSelectionLignes{"DeselectionnerNeLaisseAucuneLigneCourante",
                            [](TTremalinListe& g) {
                              g.SelectionnerLignes({2});
                              g.DeselectionnerLignes();
                            },
                            {}, 0}),
    testsolvard::NomDuCas());

TEST_F(GrilleTest, LigneSelectionneeDonneLeNiemeRang) {
  Remplir(10);
  LierTable();
  Grille->SelectionnerLignes({3, 7, 9});
  // Positions count from 1, so the second of 3, 7 and 9 is 7. Outside 1 to 3 the answer is 0,
  // which can't be mistaken for a data row.
  EXPECT_EQ(Grille->LigneSelectionnee(2), 7u);
  EXPECT_EQ(Grille->LigneSelectionnee(0), 0u);
  EXPECT_EQ(Grille->LigneSelectionnee(4), 0u);
  EXPECT_TRUE(Grille->EstLigneSelectionnee(9));
  EXPECT_FALSE(Grille->EstLigneSelectionnee(8));
}

TEST_F(GrilleTest, UnePlageSautLesLignesRefuseesEtCachees) {
  Remplir(10);
  LierTable();
  // Row 4 is refused by the host and row 5 is hidden, so the range 2 to 7 keeps 2, 3, 6 and 7. It
  // counts as one block for the host even with this gap.
  Hote.Refusees[4] = true;
  Grille->SetRowHeights(5, 0);
  Grille->SelectionnerLigne({0, 2});
  Grille->SelectionnerPlageLignes({0, 7});
  EXPECT_EQ(Grille->LignesSelectionnees().EnTableauCopie(), (std::vector<uint32_t>{2, 3, 6, 7}));
  EXPECT_EQ(Hote.Blocs, 1);
}

TEST_F(GrilleTest, SelectionDeCellulesRectangleEtColonnes) {
  Remplir(10);
  LierTable();
  Grille->SetOptions(Avec(Grille->Options(), goCellSelect));
  Grille->SelectionnerCellule({1, 5});
  // The rectangle goes from the anchor {1, 5} up and left to {0, 3}: two columns by three rows,
  // six cells.
  Grille->SelectionnerPlageCellules(Grille->CellsSelection()[0], {0, 3});
  const auto& cellules = Grille->CellsSelection().Cellules();
  ASSERT_EQ(cellules.size(), 6u);
  EXPECT_EQ(cellules[0], (TListCoord{1, 5}));  // the anchor stays first
  EXPECT_TRUE(Grille->CellsSelection().Contient({0, 3}));
  EXPECT_TRUE(Grille->LignesSelectionnees().Nombre() == 0);
  // A whole column replaces the rectangle and covers the ten data rows without the title.
  Grille->SelectionnerUneColonne(2);
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 10);
  EXPECT_TRUE(Colonnes[2]->Selected);
  Grille->SelectionnerColonne(2, false);
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 0);
  // A row selection empties the cell selection.
  Grille->SelectionnerColonnes(0, 1);
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 20);
  // Leaving cell selection empties the cells, since the two modes never keep a selection together.
  Grille->SetOptions(Sans(Grille->Options(), goCellSelect));
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 0);
}

TEST_F(GrilleTest, GoCellSelectVideLesLignesSansNotification) {
  Remplir(5);
  LierTable();
  Grille->SelectionnerLignes({1, 2});
  // Only the difference matters: switching modes empties the rows, but the host's count must not
  // move.
  const int avant = Hote.Selections;
  Grille->SetOptions(Avec(Grille->Options(), goCellSelect));
  EXPECT_EQ(Grille->LignesSelectionnees().Nombre(), 0);
  EXPECT_EQ(Hote.Selections, avant);
}

TEST_F(GrilleTest, ColonnesAjouteesAfficheesMasqueesDeplacees) {
  Remplir(2);
  LierTable();
  EXPECT_EQ(Grille->Colonnes().ColonnesCreation(), (std::vector<int32_t>{1, 2, 3}));
  Grille->AfficherColonne(2, false);
  EXPECT_EQ(Grille->ColCount(), 2);
  // Displayed ranks start at 1, which leaves 0 for a column that exists but is hidden and -1 for
  // an unknown number.
  EXPECT_EQ(Grille->Colonnes().RangColonneAffichee(2), 0);
  EXPECT_EQ(Grille->Colonnes().RangColonneAffichee(9), -1);
  Grille->AfficherColonne(2, true);
  EXPECT_EQ(Grille->Colonnes().NomColonneAffichee(2), "Valeur");
  // A position past the end is brought back to the last one, so Nom becomes third; position 0
  // below is ignored.
  Grille->DeplacerColonneNumero(1, 10);
  EXPECT_EQ(Grille->Colonnes().NomColonneAffichee(3), "Nom");
  Grille->DeplacerColonneNumero(1, 0);
  EXPECT_EQ(Grille->Colonnes().NomColonneAffichee(3), "Nom");
  // A column marked this way refuses to be hidden, and the count stays at 3.
  Colonnes[1]->ToujoursVisible = true;
  Grille->AfficherColonne(2, false);
  EXPECT_EQ(Grille->ColCount(), 3);
  EXPECT_EQ(Grille->NomColonneAuPoint(0), "Valeur");
  // To the right of the columns the last one answers, whereas a negative position gives no name.
  EXPECT_EQ(Grille->NomColonneAuPoint(10'000), "Nom");
  EXPECT_EQ(Grille->NomColonneAuPoint(-1), "");
  bool change = false;
  const int32_t g = Grille->Colonnes().AjouterColonneAuGroupe("Nom", 7, 0, "Groupe", change);
  EXPECT_TRUE(change);
  // The same column and group number give the same index, and the other title does not count as a
  // change.
  EXPECT_EQ(Grille->Colonnes().AjouterColonneAuGroupe("Nom", 7, 0, "Autre", change), g);
  EXPECT_FALSE(change);
  Grille->ViderInfoColonnes();
  EXPECT_FALSE(Grille->Colonnes().AvecGroupesColonnes());
  EXPECT_EQ(Grille->ColCount(), 0);
  // The grid has dropped its columns, so the fixture's pointers to them are forgotten too.
  Colonnes.clear();
}

TEST_F(GrilleTest, BornesDeLargeurEtPositionsDesColonnes) {
  Remplir(2);
  LierTable();
  // The limits are multiples of the character width, which must be measured before it is read.
  Grille->MesurerCaractere();
  const int32_t cx = Grille->TailleCaractere().cx;
  EXPECT_EQ(Grille->BornerLargeurColonne(9, 1), 3 * cx);  // no such column: 3 to 100 widths of "0"
  EXPECT_EQ(Grille->BornerLargeurColonne(9, 100'000), 100 * cx);
  const int32_t m = Grille->Peintre()->Metriques().MargeStd();
  // A real column adds its margin on both sides: with a character of 7 and a margin of 4, the
  // least width is 3 * 7 + 2 * 4 = 29.
  EXPECT_EQ(Grille->BornerLargeurColonne(0, 1), 3 * cx + 2 * m);
  EXPECT_EQ(Grille->BornerLargeurColonne(0, 60), 60);
  EXPECT_EQ(Grille->PositionColonneX("Nom"), 1);
  // Columns start at x = 1 and are parted by one pixel: after a first column of 80, the second
  // begins at 82.
  EXPECT_EQ(Grille->PositionColonneX("Valeur"), 1 + Grille->GetColWidths(0) + 1);
  EXPECT_EQ(Grille->LargeurColonne("Valeur"), Colonnes[1]->Largeur);
}

TEST_F(GrilleTest, UnGroupeDeColonnesElargitSonTitre) {
  Remplir(2);
  LierTable();
  // Two title rows are needed here: the group's title goes in row 0, above the column titles in
  // row 1.
  Grille->SetFixedRows(2);
  EXPECT_EQ(Grille->AjouterColonneAuGroupe("Valeur", 7, 0, "Chiffres"), 0);
  EXPECT_EQ(Grille->AjouterColonneAuGroupe("Numero", 7, 0, "Chiffres"), 0);
  Grille->CalculerInfosDessin();
  TRect r = Grille->RectCellule(1, 0);
  // The rectangle is passed in and widened in place up to the right edge of Numero, the last
  // column of the group; the result is the group's number, 7.
  EXPECT_EQ(Grille->RectGroupeColonne("Valeur", 0, r), 7);
  EXPECT_EQ(r.Right, Grille->RectCellule(2, 0).Right);
  // A column out of any group spans both title rows.
  TRect t = Grille->RectCellule(0, 1);
  EXPECT_EQ(Grille->RectGroupeColonne("Nom", 1, t), -1);
  EXPECT_EQ(t.Top, Grille->RectCellule(0, 0).Top);
}

TEST_F(GrilleTest, LaLargeurDesElementsDUneCellule) {
  TDrawControl* bouton = Grille->Controles().CreerBoutonGlyphe("b", 0xF00C, "", nullptr, 0, 0, dckInnerCells);
  const int32_t w = bouton->LargeurParDefaut();
  ASSERT_GT(w, 0);
  const int32_t b = Grille->Peintre()->Metriques().MargeBouton(), m = Grille->Peintre()->Metriques().MargeStd();
  TypeInfosCell seul;
  seul.CreateDrawControl(bouton, taLeftJustify, taVerticalCenter);
  // A lone control counts its own width, one button margin and one standard margin.
  EXPECT_EQ(Grille->LargeurElementsCellule(seul), w + b + m);
  TypeInfosCell gauche;
  gauche.CreateStd("texte", taLeftJustify, "");
  gauche.FLeftElementInfos.push_back(TElementInfo::CreateDrawControl(bouton, taVerticalCenter));
  EXPECT_EQ(Grille->LargeurElementsCellule(gauche), w + 2 * b + m);  // the empty single element counts
  TypeInfosCell vide;
  vide.CreateStd("texte", taLeftJustify, "");
  // An element with nothing in it must reserve no room, margins included.
  vide.FRightElementInfos.push_back(TElementInfo());
  EXPECT_EQ(Grille->LargeurElementsCellule(vide), 0);
}

TEST_F(GrilleTest, LesTaillesDesPictogrammes) {
  EXPECT_EQ(Grille->TaillePicto(), 16);
  EXPECT_EQ(Grille->TailleControlePicto(rPetit), 10);
  Grille->AjusterPolice = true;
  EXPECT_EQ(Grille->TaillePicto(), 20);
  EXPECT_EQ(Grille->TailleControlePicto(rPetit), 12);
}

// The pictogram size follows the screen's resolution as well as the zoom (it stayed at its 96-DPI
// size before, the drawn controls shrinking to a few pixels on a 192-DPI screen).
TEST_F(GrilleTest, LesPictogrammesSuiventLaResolutionDeLEcran) {
  // Expected sizes for a resolution, a font option and a zoom, with the pictogram first, then the
  // small and medium controls.
  struct TCas {
    int Ppi;
    bool Ajuster;
    double Zoom;
    int Picto, ControlePetit, ControleMoyen;
  };
  // Sizes do not simply double with the resolution: 16 at 96 DPI becomes 22 at 144 and 28 at 192.
  // The zoom multiplies the result, 28 * 1.5 = 42.
  const TCas cas[] = {
      {96, false, 1.0, 16, 10, 12},  {192, false, 1.0, 28, 16, 20}, {192, true, 1.0, 36, 20, 24},
      {144, false, 1.0, 22, 14, 16}, {192, false, 1.5, 42, 30, 34},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.Ppi << " ppp, zoom " << c.Zoom << (c.Ajuster ? ", police ajustee" : ""));
    // The grid's form is moved to a monitor at that resolution, the painters with it.
    DeplacerSurMoniteur(E, *Forme, c.Ppi);
    // The current screen's resolution is set apart from the form's monitor, and the two must agree
    // for the sizes to be meaningful.
    DefinirDPIEcranCourant(c.Ppi);
    Grille->AjusterPolice = c.Ajuster;
    TTremalinListeTestApi::DefinirZoom(*Grille, c.Zoom);
    EXPECT_EQ(Grille->TaillePicto(), c.Picto);
    EXPECT_EQ(Grille->TailleControlePicto(rPetit), c.ControlePetit);
    EXPECT_EQ(Grille->TailleControlePicto(rMoyen), c.ControleMoyen);
    // A shape element takes the pictogram's width in the cell's layout.
    TypeInfosCell cellule;
    cellule.CreateStd("texte", taLeftJustify, "");
    TShapeInfos forme;
    forme.FShape = csCircle;
    cellule.FLeftElementInfos.push_back(TElementInfo::CreateShapeSarpFont(forme, TypeInfoChar(), taVerticalCenter));
    // The cell may add margins around the shape, so its width is only bounded from below.
    EXPECT_GE(Grille->LargeurElementsCellule(cellule), c.Picto);
  }
  DeplacerSurMoniteur(E, *Forme, 96);
  // This resolution is not held by the grid, so it is put back to 96 lest it change the measures
  // of later tests.
  DefinirDPIEcranCourant(96);
  TTremalinListeTestApi::DefinirZoom(*Grille, 1.0);
}

TEST_F(GrilleTest, LaPlaceDUneCelluleDansLaDispositionPeinte) {
  TTremalinListe g(nullptr);
  g.SetColCount(10);
  g.DeplacerTopLeft(4, 1);
  // Painted places are the fixed column, then the columns from 4 on: column 4 is at place 1 and
  // column 5 at place 2. Fixed columns do not shift, and rows don't either while the top is 1.
  EXPECT_EQ(g.DecalerColonneLigne({5, 3}), (TListCoord{2, 3}));
  EXPECT_EQ(g.DecalerColonneLigne({0, 3}), (TListCoord{0, 3}));
  // Column 2 lies between the fixed column and the first scrolled one, so it is out of view.
  EXPECT_FALSE(g.ColonneALEcran(g.DrawInfo(), 2));
}

TEST(SourisListe, UnIndexSuitLeDeplacementDUneLigne) {
  struct TCas {
    int32_t Index, De, Vers, Attendu;
  };
  // Moving row 3 to 7 brings rows 4 to 7 up by one, so 5 becomes 4, while 2 and 8 lie outside and
  // stay. Moving 7 to 3 pushes rows 3 to 6 down, so 5 becomes 6.
  for (const TCas& c : {TCas{3, 3, 7, 7}, TCas{5, 3, 7, 4}, TCas{7, 3, 7, 6}, TCas{8, 3, 7, 8}, TCas{2, 3, 7, 2},
                        TCas{5, 7, 3, 6}, TCas{3, 7, 3, 4}, TCas{7, 7, 3, 3}}) {
    int32_t i = c.Index;
    TSourisListe::AjusterIndexApresDeplacement(i, c.De, c.Vers);
    EXPECT_EQ(i, c.Attendu) << c.Index << " " << c.De << "->" << c.Vers;
  }
}

TEST_F(GrilleTest, ColonneEnXEtChoisirCellule) {
  Remplir(3);
  LierTable();
  Grille->CalculerInfosDessin();
  EXPECT_EQ(Grille->ColonneEnX(Grille->RectCellule(1, 0).Left + 3), Colonnes[1]);
  // Past the last column there is no column at all, unlike NomColonneAuPoint, which answers with
  // the last one.
  EXPECT_EQ(Grille->ColonneEnX(10'000), nullptr);
  const int clics = Hote.Clics;
  Grille->ChoisirCellule(2, 3);
  EXPECT_EQ(Grille->CelluleCourante(), (TListCoord{2, 3}));
  // A cell chosen by code is reported to the host as one click.
  EXPECT_EQ(Hote.Clics, clics + 1);
}

TEST_F(GrilleTest, LaCelluleSousLePointEtSaReference) {
  Remplir(10);
  LierTable();
  Grille->CalculerInfosDessin();
  const TRect r = Grille->RectCellule(1, 2);
  EXPECT_EQ(Grille->CoordDepuisPoint(r.Left + 1, r.Top + 1), (TListCoord{1, 2}));
  // Columns are lettered from A for index 0, while the row keeps its own number: {1, 2} is B2.
  EXPECT_EQ(Grille->ReferenceCellule({1, 2}), "B2");
  EXPECT_EQ(Grille->FlagsAlternance(1, 0), EtatCellule(gdAlternate1));
  // The alternation is added to the flags passed in, so a selected row keeps its selected state.
  EXPECT_EQ(Grille->FlagsAlternance(2, EtatCellule(gdSelected)), EtatCellule(gdSelected) | EtatCellule(gdAlternate2));
}

// ---- expansion of groups ----

class GroupesTest : public GrilleTest {
 protected:
  // Gives the rows G1, a, b, G2 and c, numbered 1 to 5 under the titles. The groups' numbers are
  // kept because their children name them as parent, and the table is refreshed before the grid is
  // bound to it.
  void SetUp() override {
    GrilleTest::SetUp();
    Table.Arborescente();
    G1 = Table.Ajouter(Article("G1", 1, 0, true));
    (void)Table.Ajouter(Article("a", 2, G1));
    (void)Table.Ajouter(Article("b", 3, G1));
    G2 = Table.Ajouter(Article("G2", 4, 0, true));
    (void)Table.Ajouter(Article("c", 5, G2));
    Table.Reinitialiser();
    Table.Rafraichir();
    LierTable();
    Grille->NombreNiveaux = 2;
  }
  // Works only on a group's row; elsewhere the expectation fails and an unfilled value is
  // returned.
  xi::TypeInfoCumul Cumul(int32_t ALigne) {
    xi::TypeInfoCumul c;
    EXPECT_TRUE(Grille->InfosCumulLigne(ALigne, c));
    return c;
  }
  uint32_t G1 = 0, G2 = 0;
};

TEST_F(GroupesTest, ReplierUnGroupeGardeLaSelectionParArticle) {
  ASSERT_EQ(Grille->RowCount(), 6);
  ASSERT_EQ(NomLigne(4), "G2");
  Grille->SelectionnerLignes({2, 5});  // a and c
  ASSERT_EQ(NomsSelectionnes(), (std::vector<std::string>{"a", "c"}));
  // Collapsing G1 removes rows 2 and 3: a leaves the selection with its row, while c stays
  // selected as it moves from row 5 to row 3.
  EXPECT_TRUE(Grille->DeployerLigne(Cumul(1), false));  // collapses G1
  EXPECT_EQ(Grille->RowCount(), 4);
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"c"}));
  EXPECT_EQ(Hote.Deploiements, (std::vector<bool>{false}));
  // Already collapsed: nothing, no notification.
  EXPECT_FALSE(Grille->DeployerLigne(Cumul(1), false));
  EXPECT_EQ(Hote.Deploiements.size(), 1u);
  EXPECT_TRUE(Grille->DeployerLigne(Cumul(1), true));
  EXPECT_EQ(Grille->RowCount(), 6);
  // Expanding again shows a, but its lost selection does not come back.
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"c"}));
}

TEST_F(GroupesTest, ToutReplierEtParNiveau) {
  Grille->SelectionnerLignes({5});  // c
  // Only the titles and the two groups remain, 3 rows, and c loses its selection as it is hidden.
  Grille->ToutDeployer(false);
  EXPECT_EQ(Grille->RowCount(), 3);
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{}));
  Grille->ToutDeployer(true);
  EXPECT_EQ(Grille->RowCount(), 6);
  // Level 2 is the deepest here, so everything stays open; level 1 below leaves just the groups.
  EXPECT_TRUE(Grille->DeployerNiveau(2));
  EXPECT_EQ(Grille->RowCount(), 6);
  (void)Grille->DeployerNiveau(1);
  EXPECT_EQ(Grille->RowCount(), 3);
}

TEST_F(GroupesTest, SelectionDeCellulesSuitSonArticle) {
  Grille->SetOptions(Avec(Grille->Options(), goCellSelect));
  Grille->SelectionnerCellule({1, 5});  // c
  EXPECT_TRUE(Grille->DeployerLigne(Cumul(1), false));
  ASSERT_EQ(Grille->CellsSelection().Nombre(), 1);
  // The two rows of G1 went away above c, so its cell moves from row 5 to row 3 and keeps its
  // column.
  EXPECT_EQ(Grille->CellsSelection()[0], (TListCoord{1, 3}));
  EXPECT_EQ(NomLigne(3), "c");
}

}  // namespace
