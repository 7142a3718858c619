// The statistics mode of a list panel on the headless screen: the statistics command opens the
// statistics window the shell's factory makes, the list switches to its spreadsheet look and back
// with its options restored; the headers' pictures in both themes.

#include "list/ModeStatistiquesListe.h"

#include <algorithm>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "list/FormeClientsTest.h"

namespace {

// A window that records what the list asks of it.
class TFenetreTest : public TObjetInterfacable, public virtual IFenetreStatistiquesListe, public IWindowForm {
 public:
  TFenetreTest() : TObjetInterfacable(true) {}
  // Restarts are counted apart from refreshes, so a test can tell that the figures were begun anew
  // and not merely drawn again.
  void Recommencer() override { ++Reprises; }
  void Rafraichir() override {
    // The count and the cursor are taken before the clock moves: what is recorded is the cursor
    // shown when the computation starts, not the one left after it.
    ++Rafraichissements;
    // The cursor while the figures are computed, and the time they take.
    Curseurs.push_back(Application().CurseurGlobal());
    // Moving the virtual clock makes a refresh look slow without any real wait. With Horloge null,
    // the default, a refresh takes no time at all.
    if (Horloge) Horloge->Avancer(DureeCalculMs);
  }
  void SetDecalage(TPoint) override {}
  // Only the corner of the rectangle is kept, which is enough to check beside which point the list
  // asked for its window.
  void PositionnerPresDe(const TRect& ARect) override { Position = {ARect.Left, ARect.Top}; }
  void SetPositionFiche(TPosition) override {}
  void Liberer() override {}
  // Counted rather than acted upon: the object lives on through its references, and the tests
  // expect exactly one call when the window is closed or the list destroyed.
  void Release() override { ++Liberations; }
  void Montrer() override { Visible = true; }
  void Cacher() override { Visible = false; }
  // The handler is kept so that Fermer can play the user's part. Leaving the mode must empty it
  // again, which the tests read back through OnClose.
  void SetOnClose(std::function<void(TForm*, TCloseAction&)> AEvenement) override { OnClose = std::move(AEvenement); }
  void SetOnHide(TEvenementControle) override {}
  // The user closes it.
  void Fermer() {
    TCloseAction a = TCloseAction::caHide;
    // Without a handler nothing happens. Visible is left alone here, so a window found hidden
    // afterwards was hidden by the list's own call to Cacher.
    if (OnClose) OnClose(nullptr, a);
  }
  TPoint Position{-1, -1};
  bool Visible = false;
  int Liberations = 0, Reprises = 0, Rafraichissements = 0;
  std::vector<int> Curseurs;
  // Borrowed from the test's environment, not owned; it must outlive the refreshes that advance
  // it.
  THorlogeVirtuelle* Horloge = nullptr;
  int64_t DureeCalculMs = 0;
  std::function<void(TForm*, TCloseAction&)> OnClose;
};

// Stands in for the shell's factory. It notes what the list passes when it asks for a window and
// keeps the window made, so that the tests can drive it and read its counters.
class TInstanciateurTest : public TObjetInterfacable, public virtual IInstanciateursServicesListe {
 public:
  TInstanciateurTest() : TObjetInterfacable(true) {}
  bool AvecFenetreStatistiques() override { return true; }
  IPtr<IFenetreStatistiquesListe> CreerFenetreStatistiques(TVrCustomSkinListe& AListe, IInterface* ASource) override {
    Liste = &AListe;
    Source = ASource;
    // A new window replaces the previous one at each call. This extra reference keeps the window
    // readable after the list has let go of its own.
    Derniere = IPtr<TFenetreTest>(Creer<TFenetreTest>());
    return IPtr<IFenetreStatistiquesListe>(Derniere.get());
  }
  // Plain pointers to what the list passed, good for comparing addresses; they are not cleared
  // when the list goes away.
  TVrCustomSkinListe* Liste = nullptr;
  IInterface* Source = nullptr;
  IPtr<TFenetreTest> Derniere;
};

class ModeStatistiquesTest : public FormeClientsTest {
 protected:
  void TearDown() override {
    // The registry is shared by the whole program: a factory left there would reach the next test,
    // and the one that expects the command to do nothing without a factory would then open a
    // window.
    InstanciateursServicesListe() = nullptr;
    FormeClientsTest::TearDown();
  }
  // To be called before Basculer, since the window comes from the registered factory. Fabrique
  // keeps the concrete type, which gives access to Derniere, while the registry sees the interface
  // alone.
  void Recenser() {
    Fabrique = IPtr<TInstanciateurTest>(Creer<TInstanciateurTest>());
    InstanciateursServicesListe() = IPtr<IInstanciateursServicesListe>(Fabrique.get());
  }

  // The statistics mode on, its window taking two seconds of the clock for each refresh.
  void PreparerCalculLong() {
    Recenser();
    L->Statistiques().Basculer();
    E.Pilote.JusquAuRepos();
    // Entering the mode moves the grid, and the click points are worked out from CellRect, so the
    // drawing information is computed again first.
    L->Liste().CalculerInfosDessin();
    Fabrique->Derniere->Horloge = &E.Horloge;
    // The delay is set once the mode is open, so the refreshes made on entering cost nothing and
    // the two seconds count for the gesture under test.
    Fabrique->Derniere->DureeCalculMs = 2000;
    // Cursors noted on entering are dropped: the first one left in the vector then belongs to the
    // gesture.
    Fabrique->Derniere->Curseurs.clear();
  }

  IPtr<TInstanciateurTest> Fabrique;
};

// The key button (column choice) closes the statistics window before it acts.
TEST_F(ModeStatistiquesTest, LeBoutonClefFermeDAbordLaFenetreDesStatistiques) {
  Recenser();
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  ASSERT_NE(L->Statistiques().Fenetre(), nullptr);
  // The counter proves that the handler ran; the expectation inside it would otherwise be skipped
  // without a word.
  int clics = 0;
  L->OnBoutonCleClick = [&](TVrCustomSkinListe*) {
    ++clics;
    // Checked inside the handler because the order is what matters: after the click, the window
    // would be found closed even if it had been closed last.
    EXPECT_EQ(L->Statistiques().Fenetre(), nullptr);
  };
  L->SetAvecBouton(bCle, true);
  E.Pilote.JusquAuRepos();
  L->ClicBoutonInterne(bCle, &L->GetBouton(bCle));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(L->Statistiques().Fenetre(), nullptr);
  EXPECT_FALSE(Fabrique->Derniere->Visible);
}

// No call to Recenser here: with an empty registry, Basculer must leave the list out of the mode
// and without a window.
TEST_F(ModeStatistiquesTest, SansFabriqueLaCommandeNeFaitRien) {
  L->Statistiques().Basculer();
  EXPECT_FALSE(L->ModeStatistiques());
  EXPECT_EQ(L->Statistiques().Fenetre(), nullptr);
}

TEST_F(ModeStatistiquesTest, LaListeEntreEtSortAvecSesOptionsRendues) {
  // An option that the mode has to take away is set beforehand, so the test sees it disappear on
  // entering and come back on leaving.
  L->SetOruOptions(Avec(L->GetOruOptions(), SansSelection));
  const TListOptions options = L->GetOptions();
  const TOruOptions oru = L->GetOruOptions();
  const TRect avant = L->Liste().BoundsRect();
  Recenser();
  EXPECT_EQ(L->Statistiques().LibelleCommande(), "Activer le mode \"Tableur et statistiques\"");
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->ModeStatistiques());
  ASSERT_TRUE(Fabrique->Derniere);
  EXPECT_EQ(Fabrique->Liste, L);
  // The cast goes through IDataSourceListe so that the address compared is that of the IInterface
  // base reached by this path, the one the factory was handed.
  EXPECT_EQ(Fabrique->Source, static_cast<IInterface*>(static_cast<IDataSourceListe*>(L->Statistiques().Source())));
  // The reference outlives the closing below, because the factory's Derniere still holds the
  // window.
  TFenetreTest& f = *Fabrique->Derniere;
  EXPECT_TRUE(f.Visible);
  // The window is asked to stand at the panel's top right corner, given in screen coordinates.
  EXPECT_EQ(f.Position, L->ClientToScreen({L->Width(), 0}));
  EXPECT_EQ(L->Statistiques().LibelleCommande(), "Quitter le mode \"Tableur et statistiques\"");
  EXPECT_TRUE(Dans(L->GetOptions(), goRangeSelect));
  EXPECT_TRUE(Dans(L->GetOptions(), goCellSelect));
  EXPECT_TRUE(Dans(L->GetOruOptions(), AvecMultiSelec));
  EXPECT_TRUE(Dans(L->GetOruOptions(), AvecSelectionFixedCol));
  EXPECT_FALSE(Dans(L->GetOruOptions(), SansSelection));
  // The grid leaves room for the row numbers and the column letters.
  EXPECT_GT(L->Liste().Left(), avant.Left);
  EXPECT_GT(L->Liste().Top(), avant.Top);
  EXPECT_TRUE(L->Statistiques().DansCoin(2, 2));

  // No row moves while in the mode.
  L->SetAvecBouton(bFlecheHaut, true);
  // The row selected next is the third of five. It could move up or down, so the two arrow buttons
  // can be disabled only because of the mode, not because the row is at an end.
  L->SetAvecBouton(bFlecheBas, true);
  L->Liste().SelectionnerLigne({0, L->FixedRows() + 2});
  L->MettreAJour();
  EXPECT_FALSE(L->GetBouton(bFlecheHaut).Enabled());
  EXPECT_FALSE(L->GetBouton(bFlecheBas).Enabled());

  // Leaving is refused while the window is open.
  L->QuitterModeStatistiques();
  // The mode and its window end together: it is the window's closing, below, that takes the list
  // out of the mode.
  EXPECT_TRUE(L->ModeStatistiques());

  f.Fermer();
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(L->ModeStatistiques());
  EXPECT_EQ(L->Statistiques().Fenetre(), nullptr);
  EXPECT_FALSE(f.Visible);
  EXPECT_EQ(f.Liberations, 1);
  // A handler left on the window could call back into a list that has finished with it, or that no
  // longer exists.
  EXPECT_FALSE(f.OnClose);
  EXPECT_EQ(L->Statistiques().LibelleCommande(), "Activer le mode \"Tableur et statistiques\"");
  // Whole option sets are compared, not just the options checked above, so that an option
  // forgotten on the way out shows too.
  EXPECT_EQ(L->GetOptions(), options);
  EXPECT_EQ(L->GetOruOptions(), oru);
  EXPECT_EQ(L->Liste().BoundsRect(), avant);
}

TEST_F(ModeStatistiquesTest, LaSelectionVaAuxStatistiquesSansSurSelection) {
  Recenser();
  int selections = 0;
  // Set before the mode starts, so that selections made on entering would be counted as well as
  // the click.
  L->SurSelection = [&](TVrCustomSkinListe*) { ++selections; };
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->ModeStatistiques());
  // A click on the amount of the second row selects that cell.
  L->Liste().CalculerInfosDessin();
  const TRect r = L->Liste().CellRect(1, L->FixedRows() + 1);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(selections, 0);
  // The click reaches the statistics by way of the source: one cell selected, one cell given, and
  // it carries a number since column 1 holds the amounts.
  ASSERT_EQ(L->Statistiques().Source()->GetCellules().size(), 1u);
  EXPECT_EQ(L->Statistiques().Source()->GetCellules()[0].FDrawCell, dwNombre);
  EXPECT_GE(Fabrique->Derniere->Rafraichissements, 1);
  // The statistics of the columns start over when the list refreshes them.
  L->Liste().Colonnes().InfoColonneVisible(1)->FStatInfosCell.resize(3);
  EXPECT_EQ(L->Statistiques().Source()->GetCellules()[0].FValue, 1200);  // Durand, second by name
  L->RafraichirStatistiques();
  // The three entries put in the column beforehand must be gone; without them the vector might
  // have been empty from the start and the check would prove nothing.
  EXPECT_TRUE(L->Liste().Colonnes().InfoColonneVisible(1)->FStatInfosCell.empty());
  EXPECT_GE(Fabrique->Derniere->Reprises, 1);
  Fabrique->Derniere->Fermer();
}

TEST_F(ModeStatistiquesTest, LesEnTetesSelectionnentColonnesEtLignes) {
  Recenser();
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = L->Liste();
  g.CalculerInfosDessin();
  // The headers lie on the panel, outside the grid, so the points are given in the panel's
  // coordinates and the grid's own offset has to be added to what CellRect returns.
  auto enTete = [&](int AX, int AY) {
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(*L, AX, AY));
    E.Pilote.JusquAuRepos();
  };
  // The letter B: every amount.
  const TRect b = g.CellRect(1, 0);
  // Across, the middle of the column; down, the middle of the band left free above the grid.
  enTete(g.Left() + (b.Left + b.Right) / 2, g.Top() / 2);
  ASSERT_TRUE(L->Statistiques().Source());
  // Five clients, hence five cells for one column.
  EXPECT_EQ(L->Statistiques().Source()->GetCellules().size(), 5u);
  EXPECT_TRUE(g.Colonnes().InfoColonneVisible(1)->Selected);
  // With Shift, the letter C: the amounts and the towns.
  const TRect c = g.CellRect(2, 0);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*L, g.Left() + (c.Left + c.Right) / 2, g.Top() / 2), TBoutonSouris::mbLeft,
                   ssShift);
  E.Pilote.JusquAuRepos();
  // Shift extends from B to C instead of starting afresh: 2 columns of 5 rows give 10 cells.
  EXPECT_EQ(L->Statistiques().Source()->GetCellules().size(), 10u);
  // The number 2: the three cells of the second row.
  const TRect r = g.CellRect(0, g.FixedRows() + 1);
  enTete(g.Left() / 2, g.Top() + (r.Top + r.Bottom) / 2);
  // A plain click replaces the ten cells with those of the one row.
  EXPECT_EQ(L->Statistiques().Source()->GetCellules().size(), 3u);
  EXPECT_EQ(g.CellsSelection()[0].Y, g.FixedRows() + 1);
  Fabrique->Derniere->Fermer();
}

// Points of the panel over its headers, and the header each one makes hot.
struct CasSurvol {
  // The name becomes the suffix of the test's name, so it has to be unique and made of letters and
  // digits.
  const char* Nom;
  // The point over the panel, from the grid's geometry.
  TPoint (*Point)(TTremalinListe& AGrille);
  TModeStatistiquesListe::TEnTeteSurvole Genre;
  int32_t Indice;  // -2: the row of the second client
};

class SurvolEnTetesTest : public ModeStatistiquesTest, public ::testing::WithParamInterface<CasSurvol> {};

TEST_P(SurvolEnTetesTest, LEnTeteSousLePointeurEstChaud) {
  const CasSurvol& cas = GetParam();
  Recenser();
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = L->Liste();
  g.CalculerInfosDessin();
  const TPoint p = cas.Point(g);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*L, p.X, p.Y));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->Statistiques().EnTeteSurvole(), cas.Genre);
  // The cases are built before any grid exists, so the row can't be written in them: -2 is turned
  // into the real row here. With one fixed row, for instance, it becomes row 2.
  EXPECT_EQ(L->Statistiques().IndiceSurvole(), cas.Indice == -2 ? g.FixedRows() + 1 : cas.Indice);
  EXPECT_TRUE(g.CellsSelection().Vide()) << "hovering selects nothing";
  // Leaving the list: nothing stays hot.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*L, L->Width() + 10, L->Height() + 10));
  E.Pilote.JusquAuRepos();
  // Without this reset, a header would stay lit after the pointer has gone elsewhere.
  EXPECT_EQ(L->Statistiques().EnTeteSurvole(), TModeStatistiquesListe::TEnTeteSurvole::Aucun);
  Fabrique->Derniere->Fermer();
}

INSTANTIATE_TEST_SUITE_P(
    EnTetes, SurvolEnTetesTest,
    ::testing::Values(
        CasSurvol{"LettreB",
                  [](TTremalinListe& G) {
                    // The title cell of column 1 gives the horizontal place of its letter; the
                    // letter itself is drawn above the grid.
                    const TRect b = G.CellRect(1, 0);
                    return TPoint{G.Left() + (b.Left + b.Right) / 2, G.Top() / 2};
                  },
                  TModeStatistiquesListe::TEnTeteSurvole::Colonne, 1},
        CasSurvol{"NumeroDeLaDeuxiemeLigne",
                  [](TTremalinListe& G) {
                    // The cell gives the height of the row, and half of the grid's left offset
                    // gives the middle of the numbers.
                    const TRect r = G.CellRect(0, G.FixedRows() + 1);
                    return TPoint{G.Left() / 2, G.Top() + (r.Top + r.Bottom) / 2};
                  },
                  TModeStatistiquesListe::TEnTeteSurvole::Ligne, -2},
        CasSurvol{"Coin", [](TTremalinListe& G) { return TPoint{G.Left() / 2, G.Top() / 2}; },
                  TModeStatistiquesListe::TEnTeteSurvole::Coin, -1}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// Gestures of the headers and the keyboard, each with the number of cells handed to the statistics
// and the selection it leaves, cell by cell in selection order.
struct CasGeste {
  // The expected count and the expected cells are separate on purpose: the first is checked
  // against the statistics source, the second against the grid's selection. The lambdas capture
  // nothing, so they can be plain function pointers, and they take the grid when the test runs.
  const char* Nom;
  void (*Geste)(TEcranVirtuel& AE, TVrSkinListe& AListe);
  // The cells the statistics get, from the grid's column count.
  size_t (*Attendu)(TTremalinListe& AGrille);
  std::vector<TListCoord> (*Selection)(TTremalinListe& AGrille);
};

// The cells of data rows ADe..AA (ranks from 0) and columns ACol1..ACol2, row by row or column by column.
std::vector<TListCoord> Bloc(TTremalinListe& AGrille, int32_t ACol1, int32_t ACol2, int32_t ADe, int32_t AA,
                             bool AParColonne) {
  // Both ends of the ranges are included and the order counts, since the test compares vectors.
  // Bloc(G, 0, 1, 0, 4, true) gives 10 cells: the five of column 0 from top to bottom, then the
  // five of column 1. With false, the two cells of the first row come first.
  std::vector<TListCoord> cellules;
  const int32_t y0 = AGrille.FixedRows() + ADe, y1 = AGrille.FixedRows() + AA;
  if (AParColonne) {
    for (int32_t x = ACol1; x <= ACol2; ++x)
      for (int32_t y = y0; y <= y1; ++y) cellules.push_back({x, y});
  } else {
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = ACol1; x <= ACol2; ++x) cellules.push_back({x, y});
  }
  return cellules;
}

// ARang counts data rows from 0, so rank 1 is the row numbered 2 on the screen.
TPoint NumeroLigne(TVrSkinListe& AListe, int32_t ARang) {
  TTremalinListe& g = AListe.Liste();
  const TRect r = g.CellRect(0, g.FixedRows() + ARang);
  return TEcranVirtuel::Ecran(AListe, g.Left() / 2, g.Top() + (r.Top + r.Bottom) / 2);
}

class GestesStatistiquesTest : public ModeStatistiquesTest, public ::testing::WithParamInterface<CasGeste> {};

TEST_P(GestesStatistiquesTest, LesCellulesVontAuxStatistiques) {
  const CasGeste& cas = GetParam();
  Recenser();
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = L->Liste();
  g.CalculerInfosDessin();
  cas.Geste(E, *L);
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->Statistiques().Source());
  EXPECT_EQ(L->Statistiques().Source()->GetCellules().size(), cas.Attendu(g));
  // Once the button or the key is released, the grid must no longer be in the middle of a drag.
  EXPECT_EQ(g.EtatGrille(), egNormal);
  const std::vector<TListCoord> attendue = cas.Selection(g);
  EXPECT_EQ(g.CellsSelection().Cellules(), attendue);
  // The selection answers by row and by cell as well as by its list, and the three must agree.
  // Rows start from 0, so the fixed rows are covered too and must not be reported as selected.
  for (int32_t y = 0; y < g.RowCount(); ++y) {
    const bool ligne = std::any_of(attendue.begin(), attendue.end(), [&](const TListCoord& c) { return c.Y == y; });
    EXPECT_EQ(g.CellsSelection().ContientLigne(y), ligne) << "row " << y;
    for (int32_t x = 0; x < g.ColCount(); ++x)
      EXPECT_EQ(g.CellsSelection().Contient({x, y}), std::find(attendue.begin(), attendue.end(), TListCoord{x, y}) != attendue.end())
          << x << "," << y;
  }
  Fabrique->Derniere->Fermer();
}

INSTANTIATE_TEST_SUITE_P(
    Gestes, GestesStatistiquesTest,
    ::testing::Values(
        CasGeste{"CtrlASelectionneTout",
                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                   // Ctrl+A is a key of the grid, which needs the focus to receive it; no click
                   // has given it yet.
                   AListe.Liste().SetFocus();
                   AE.Pilote.Touche('A', ssCtrl);
                 },
                 [](TTremalinListe& G) { return static_cast<size_t>(5 * G.ColCount()); },
                 [](TTremalinListe& G) { return Bloc(G, 0, G.ColCount() - 1, 0, 4, false); }},
        CasGeste{"CtrlSurUnNumeroAjouteLaLigne",
                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                   // The plain click starts the selection and the Ctrl click adds to it. Ranks 1
                   // and 3 are not neighbours, so a range from one to the other would show up as
                   // an extra row.
                   AE.Pilote.Cliquer(NumeroLigne(AListe, 1));
                   AE.Pilote.Cliquer(NumeroLigne(AListe, 3), TBoutonSouris::mbLeft, ssCtrl);
                 },
                 [](TTremalinListe& G) { return static_cast<size_t>(2 * G.ColCount()); },
                 [](TTremalinListe& G) {
                   // Cells come in the order of the clicks, the row of rank 1 first.
                   std::vector<TListCoord> c = Bloc(G, 0, G.ColCount() - 1, 1, 1, false);
                   for (const TListCoord& k : Bloc(G, 0, G.ColCount() - 1, 3, 3, false)) c.push_back(k);
                   return c;
                 }},
        CasGeste{"CtrlSurUnNumeroSelectionneRetireLaLigne",
                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                   AE.Pilote.Cliquer(NumeroLigne(AListe, 1));
                   AE.Pilote.Cliquer(NumeroLigne(AListe, 3), TBoutonSouris::mbLeft, ssCtrl);
                   // The selection goes from row 1, to rows 1 and 3, to row 3 alone: Ctrl on a
                   // number already selected takes its row away.
                   AE.Pilote.Cliquer(NumeroLigne(AListe, 1), TBoutonSouris::mbLeft, ssCtrl);
                 },
                 [](TTremalinListe& G) { return static_cast<size_t>(G.ColCount()); },
                 [](TTremalinListe& G) { return Bloc(G, 0, G.ColCount() - 1, 3, 3, false); }},
        CasGeste{"GlisserSurLesNumerosSelectionneLesLignes",
                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                   // The button goes down on rank 0 and up on rank 2, passing through rank 1,
                   // which selects ranks 0 to 2. A drag lists its cells column by column, whereas
                   // the clicks above list them row by row.
                   AE.Pilote.Appuyer(NumeroLigne(AListe, 0));
                   AE.Pilote.Deplacer(NumeroLigne(AListe, 1), ssLeft);
                   AE.Pilote.Deplacer(NumeroLigne(AListe, 2), ssLeft);
                   AE.Pilote.Relacher(NumeroLigne(AListe, 2));
                 },
                 [](TTremalinListe& G) { return static_cast<size_t>(3 * G.ColCount()); },
                 [](TTremalinListe& G) { return Bloc(G, 0, G.ColCount() - 1, 0, 2, true); }},
        CasGeste{"GlisserSurLesLettresSelectionneLesColonnes",
                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                   TTremalinListe& g = AListe.Liste();
                   auto lettre = [&](int32_t ACol) {
                     const TRect r = g.CellRect(ACol, 0);
                     return TEcranVirtuel::Ecran(AListe, g.Left() + (r.Left + r.Right) / 2, g.Top() / 2);
                   };
                   AE.Pilote.Appuyer(lettre(0));
                   AE.Pilote.Deplacer(lettre(1), ssLeft);
                   AE.Pilote.Relacher(lettre(1));
                 },
                 [](TTremalinListe&) { return static_cast<size_t>(2 * 5); },
                 [](TTremalinListe& G) { return Bloc(G, 0, 1, 0, 4, true); }},
        CasGeste{"MajEtFlecheEtendentLaSelection",
                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                   TTremalinListe& g = AListe.Liste();
                   const TRect r = g.CellRect(1, g.FixedRows());
                   // The click fixes the cell from which Shift extends. Two presses of the down
                   // arrow then take the first, second and third amounts, 3 cells in column 1
                   // alone.
                   AE.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
                   AE.Pilote.Touche(VK_DOWN, ssShift);
                   AE.Pilote.Touche(VK_DOWN, ssShift);
                 },
                 [](TTremalinListe&) { return static_cast<size_t>(3); },
                 [](TTremalinListe& G) { return Bloc(G, 1, 1, 0, 2, false); }}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// Header presses that hand many cells to the statistics: the hourglass covers the press, even when
// the figures take seconds, and leaves with it.
struct CasSablier {
  const char* Nom;
  void (*Geste)(TEcranVirtuel& AE, TVrSkinListe& AListe);
};

TPoint LettreColonne(TVrSkinListe& AListe, int32_t ACol) {
  TTremalinListe& g = AListe.Liste();
  const TRect r = g.CellRect(ACol, 0);
  return TEcranVirtuel::Ecran(AListe, g.Left() + (r.Left + r.Right) / 2, g.Top() / 2);
}

class SablierEnTetesTest : public ModeStatistiquesTest, public ::testing::WithParamInterface<CasSablier> {};

TEST_P(SablierEnTetesTest, LeSablierCouvreLAppuiPuisPart) {
  PreparerCalculLong();
  // Read after the mode has been entered, so that the time measured is that of the gesture.
  const int64_t debut = E.Horloge.TickCountMs();
  GetParam().Geste(E, *L);
  E.Pilote.JusquAuRepos();
  const std::vector<int>& curseurs = Fabrique->Derniere->Curseurs;
  // An assertion and not an expectation: front() on an empty vector would be undefined.
  ASSERT_FALSE(curseurs.empty());
  EXPECT_EQ(curseurs.front(), crHourGlass) << "the figures of the press are computed under the hourglass";
  // One refresh alone moves the clock by 2000 ms, so this confirms that the slow computation did
  // take place during the gesture.
  EXPECT_GE(E.Horloge.TickCountMs() - debut, 2000);
  // Read from the window system rather than from the application, to check what is really shown.
  EXPECT_EQ(E.Systeme.CurseurGlobal(), crDefault) << "the cursor comes back once the press is handled";
  Fabrique->Derniere->Fermer();
}

INSTANTIATE_TEST_SUITE_P(
    EnTetes, SablierEnTetesTest,
    ::testing::Values(CasSablier{"Coin",
                                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                                   TTremalinListe& g = AListe.Liste();
                                   AE.Pilote.Cliquer(TEcranVirtuel::Ecran(AListe, g.Left() / 2, g.Top() / 2));
                                 }},
                      CasSablier{"Lettre",
                                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                                   AE.Pilote.Cliquer(LettreColonne(AListe, 1));
                                 }},
                      CasSablier{"CtrlSurUneLettre",
                                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                                   // Ctrl is pressed with nothing selected yet: the column is
                                   // added to an empty selection, and the wait is as long as for a
                                   // plain click.
                                   AE.Pilote.Cliquer(LettreColonne(AListe, 2), TBoutonSouris::mbLeft, ssCtrl);
                                 }},
                      CasSablier{"GlisserSurLesLettres",
                                 [](TEcranVirtuel& AE, TVrSkinListe& AListe) {
                                   // The selection changes while the button is down; the first
                                   // refresh noted must already be under the hourglass, whichever
                                   // step of the drag causes it.
                                   AE.Pilote.Appuyer(LettreColonne(AListe, 0));
                                   AE.Pilote.Deplacer(LettreColonne(AListe, 1), ssLeft);
                                   AE.Pilote.Deplacer(LettreColonne(AListe, 2), ssLeft);
                                   AE.Pilote.Relacher(LettreColonne(AListe, 2));
                                 }}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(ModeStatistiquesTest, UnSablierDejaAffichePersisteApresLAppui) {
  PreparerCalculLong();
  // A wait window already shows the hourglass: the press gives it back, not the arrow.
  Application().SetCurseurGlobal(crHourGlass);
  E.Pilote.Cliquer(LettreColonne(*L, 1));
  E.Pilote.JusquAuRepos();
  // The press must restore the cursor it found. Putting back crDefault would pass the previous
  // test and fail this one.
  EXPECT_EQ(E.Systeme.CurseurGlobal(), crHourGlass);
  // The global cursor belongs to the application, so the test puts it back itself.
  Application().SetCurseurGlobal(crDefault);
  Fabrique->Derniere->Fermer();
}

// The fixed bottom rows stay under the grid's columns when the row numbers push the grid right.
TEST_F(ModeStatistiquesTest, LesLignesFixesDuBasRestentSousLesColonnes) {
  L->SetNombreFixedBottomRows(1);
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = L->Liste();
  // Where the bottom cell of column 1 lies against the grid's cell, outside the mode.
  auto decalage = [&] {
    const TRect bas = L->ZonesFixes()->LigneBas(0).Cellules[1].Rect;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and would not compile in a
    // lambda that returns a point.
    EXPECT_FALSE(bas.IsEmpty());
    // The bottom cell is placed in the panel, the grid's cell in the grid, so the grid's offset is
    // added before subtracting. The vertical gap is taken from the grid's bottom edge.
    return TPoint{bas.Left - (g.Left() + g.CellRect(1, g.FixedRows()).Left), bas.Top - (g.Top() + g.Height())};
  };
  const TPoint avant = decalage();
  Recenser();
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  // Makes sure the grid has really been pushed right; if it had stayed in place, equal offsets
  // would prove nothing.
  ASSERT_GT(g.Left(), 2);
  const TPoint pendant = decalage();
  EXPECT_EQ(pendant.X, avant.X);
  EXPECT_EQ(pendant.Y, avant.Y);
  Fabrique->Derniere->Fermer();
}

TEST_F(ModeStatistiquesTest, CtrlAHorsDuModeNeSelectionneRien) {
  // Same focus and same key as in the case that selects everything in the mode, so the mode is
  // what makes the difference.
  L->Liste().SetFocus();
  E.Pilote.Touche('A', ssCtrl);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->Liste().NombreLignesSelectionnees(), 0);
  EXPECT_TRUE(L->Liste().CellsSelection().Vide());
}

TEST_F(ModeStatistiquesTest, DetruireLaListeFermeSaFenetre) {
  Recenser();
  L->Statistiques().Basculer();
  ASSERT_TRUE(L->ModeStatistiques());
  // A reference of the test's own, to read the window's state after the list is gone.
  IPtr<TFenetreTest> fenetre = Fabrique->Derniere;
  delete L;
  // The fixture must not keep the address of a deleted list.
  L = nullptr;
  EXPECT_EQ(fenetre->Liberations, 1);
  EXPECT_FALSE(fenetre->Visible);
  EXPECT_FALSE(fenetre->OnClose);
}

// A group row the table does not let the user select ("Ouest" over Bernard and Petit): the
// statistics take its cells all the same.
class TTableGroupesFermes : public TTableClients {
 public:
  TTableGroupesFermes() : TTableClients(true) {}
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeClient& E) override {
    TTableClients::RemplirInfoCumulT(AInfo, ANumero, E);
    // Clears the one bit that makes the row selectable and leaves the others as they are. The base
    // method has to run first, since it fills the options changed here.
    AInfo.OptionsCumul &= static_cast<xi::TypeOptionsCumul>(~(1u << xi::ocSelectionnable));
  }
};

class ModeStatistiquesGroupesTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    // The group's amount is the sum of its clients', 300 + 80, which lets a test notice a value
    // counted twice.
    TypeClient g = Client("Ouest", 380, "");
    g.FEstUnCumul = true;
    g.FEstDeploye = true;
    L = PoserEcranClients(Principale, 390, Table, {g});
    // The group's number is known only once it is in the table. It is read while the group is
    // still the first data row, before the clients that refer to it as their parent are added.
    const uint32_t pere = L->Liste().NumeroArticle(L->FixedRows());
    for (TypeClient c : {Client("Bernard", 300, "Nantes"), Client("Petit", 80, "Lille")}) {
      c.FNumeroPere = pere;
      (void)Table.Ajouter(c);
    }
    Table.Rafraichir();
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    InstanciateursServicesListe() = nullptr;
    FormesTest::TearDown();
  }
  TTableGroupesFermes Table;
  TVrSkinListe* L = nullptr;
};

TEST_F(ModeStatistiquesGroupesTest, UnClicSurUneLigneDeGroupeLaDonneAuxStatistiques) {
  auto fabrique = IPtr<TInstanciateurTest>(Creer<TInstanciateurTest>());
  InstanciateursServicesListe() = IPtr<IInstanciateursServicesListe>(fabrique.get());
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->ModeStatistiques());
  L->Liste().CalculerInfosDessin();
  const int groupe = L->FixedRows();
  // Makes sure the click below falls on the group and not on one of its clients, which would be
  // selectable anyway.
  ASSERT_EQ(Table.Lire(L->Liste().NumeroArticle(groupe)).Nom, "Ouest");
  const TRect r = L->Liste().CellRect(2, groupe);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(L->Statistiques().Source()->GetCellules().size(), 1u);
  EXPECT_EQ(L->Statistiques().Source()->GetCellules()[0].FCellPos.X, 2);
  EXPECT_EQ(L->Statistiques().Source()->GetCellules()[0].FCellPos.Y, groupe);
  fabrique->Derniere->Fermer();
}

// The letter of the amounts selects the whole column, the group row's cell too; the group, drawn as
// a line over the row, shows no amount: the statistics count the clients' amounts alone, as the
// column's own statistics do.
TEST_F(ModeStatistiquesGroupesTest, UneColonneSelectionneeNeComptePasLeMontantQuUnGroupeNAffichePas) {
  auto fabrique = IPtr<TInstanciateurTest>(Creer<TInstanciateurTest>());
  InstanciateursServicesListe() = IPtr<IInstanciateursServicesListe>(fabrique.get());
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->ModeStatistiques());
  TTremalinListe& g = L->Liste();
  g.CalculerInfosDessin();
  const TRect b = g.CellRect(1, 0);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*L, g.Left() + (b.Left + b.Right) / 2, g.Top() / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(g.Colonnes().InfoColonneVisible(1)->Selected);
  const std::vector<TypeInfosCell>& cellules = L->Statistiques().Source()->GetCellules();
  ASSERT_EQ(cellules.size(), 3u);
  double somme = 0;
  int nombres = 0;
  for (const TypeInfosCell& c : cellules) {
    // The group's cell is among the three but carries no number, so it is left out of the sum as
    // the statistics leave it out.
    if (c.FDrawCell != dwNombre) continue;
    somme += c.FValue;
    ++nombres;
  }
  // The count is needed beside the sum: the group's 380 taken alone would give the same total as
  // 300 + 80, but with one number instead of two. All three together would give 760.
  EXPECT_EQ(nombres, 2);
  EXPECT_EQ(somme, 380);  // Bernard and Petit, not the group's 380 again
  EXPECT_EQ(cellules[0].FCellPos.Y, g.FixedRows());
  EXPECT_EQ(cellules[0].FDrawCell, dwDefault);
  fabrique->Derniere->Fermer();
}

// The row numbers, the column letters and the marks of the selected cell's row and column, in
// each theme; the cells, which the grid's own pictures cover, are blanked out.
class ImagesModeStatistiquesTest : public ModeStatistiquesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesModeStatistiquesTest, MatchesItsReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  // Taken after the theme is set, because the form's background colour depends on it.
  Principale->SetColor(CouleurFondForme());
  Recenser();
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  L->Liste().CalculerInfosDessin();
  const TRect r = L->Liste().CellRect(2, L->FixedRows() + 2);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  TRect cellules = L->Liste().BoundsRect();
  // BoundsRect is relative to the panel while the picture is that of the whole form, so the
  // panel's position is added before blanking the cells.
  cellules.Offset(L->Left(), L->Top());
  image.RemplirRect(cellules, 0x00FF00FF);
  ComparerAvecReference(image, std::string("liste_mode_statistiques_") + (sombre ? "sombre" : "clair"));
  Fabrique->Derniere->Fermer();
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesModeStatistiquesTest, ::testing::Bool(),
                         [](const auto& AInfo) { return std::string(AInfo.param ? "Sombre" : "Clair"); });

}  // namespace

// In the statistics mode the row headers take room left of the grid: columns that would fit the
// panel without them need the horizontal bar, which then reaches the last column.
TEST_F(ModeStatistiquesTest, TheRowHeadersRoomIsLeftOutOfTheColumnsVisibleWidth) {
  Recenser();
  L->Statistiques().Basculer();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->ModeStatistiques());
  TTremalinListe& g = L->Liste();
  const int marge = g.Left();
  // Half of this room is used below; it must be wide enough for that half to be a real number of
  // pixels.
  ASSERT_GT(marge, 4);
  int fixes = 0;
  for (int c = 0; c < g.FixedCols(); ++c) fixes += g.GetColWidths(c) + g.DrawInfo().EffectiveHorzLineWidth;
  // What the columns would have without the row headers: the panel's width less 1, less the
  // vertical bar or 1 when it is hidden, less the fixed columns. A width of 390 with no bar and no
  // fixed column gives 390 - 1 - 1 = 388; with 30 pixels of headers, 358 are left.
  const int sansMarge = L->Width() - 1 - (L->AscenseurV().Visible() ? L->GetLargeurAscenseurV() : 1) - fixes;
  EXPECT_EQ(L->TailleVisibleColonnes(), sansMarge - marge);
  // The columns take what the panel would show without the headers, less half of their room.
  const int derniere = g.ColCount() - 1;
  int autres = 0;
  for (int c = g.FixedCols(); c < derniere; ++c) autres += g.GetColWidths(c) + g.DrawInfo().EffectiveHorzLineWidth;
  // The last column takes the remainder, so that the widths add up to a value between the two
  // limits. With 388 and 30 they make 373: less than 388, so they would fit without the headers,
  // but more than the 358 really available.
  g.SetColWidths(derniere, sansMarge - marge / 2 - autres);
  // The widths were set directly on the grid, so the panel's layout is computed again before its
  // bars are looked at.
  L->CalculerDisposition();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->AscenseurH().Visible());
  // A bar that is visible but disabled would leave the end of the last column out of reach.
  EXPECT_TRUE(L->AscenseurH().ScrollBar().Enabled());
  Fabrique->Derniere->Fermer();
}
