// The list's scroll bars on the headless screen over a list of given column and row sizes: the
// range and the page, whole-item scrolling, hidden rows, the refusal while a cell is edited, the
// layout of the horizontal bar and the button bar of the vertical one.

#include "forms/EnvironnementFormes.h"
#include "list/AscenseursListe.h"
#include "core/OptionsLibrairies.h"
#include "list/HoteAscenseursTest.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {

// Two bars share one test host: a test sets its columns, rows and flags, acts on a bar, then reads
// what the bar changed or logged in the host. The horizontal bar lies under the vertical one, and
// the two meet at x 360 and y 250.
class AscenseursListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    H = new TVrAscenseurHListe(Principale, Hote);
    H->SetParent(Principale);
    H->SetBounds(0, 250, 360, 18);
    V = new TVrAscenseurVListe(Principale, Hote);
    V->SetParent(Principale);
    V->SetBounds(360, 0, 18, 250);
  }
  THoteAscenseursTest Hote;
  TVrAscenseurHListe* H = nullptr;
  TVrAscenseurVListe* V = nullptr;
};

TEST_F(AscenseursListeTest, TheRangeIsTheScrollableColumnsInPixels) {
  H->Actualiser();
  EXPECT_TRUE(H->ScrollBar().Enabled());
  // Each of the five columns takes its 80 pixels plus one, and the last position is one less than
  // the total: 5 * 81 - 1 = 404.
  EXPECT_EQ(H->ScrollBar().Max(), 5 * 80 + 4);
  EXPECT_EQ(H->ScrollBar().PageSize(), 300 - 30 - 1);
}

TEST_F(AscenseursListeTest, AllColumnsFittingDisableTheBarWhichKeepsItsRange) {
  H->Actualiser();
  // The two columns after the first need 40 + 1 + 40 = 81 pixels, well under the page of 269. Only
  // the enabled state changes: Max stays at the 404 of the earlier call.
  Hote.Colonnes = {30, 40, 40};
  H->Actualiser();
  EXPECT_FALSE(H->ScrollBar().Enabled());
  EXPECT_EQ(H->ScrollBar().Max(), 404);
  // With no column left to scroll the bar must be disabled too.
  Hote.Colonnes = {30};
  H->Actualiser();
  EXPECT_FALSE(H->ScrollBar().Enabled());
}

TEST_F(AscenseursListeTest, HiddenRowsCountNeitherInTheRangeNorInThePosition) {
  Hote.Lignes[3] = 0;
  Hote.Lignes[4] = 0;
  V->Actualiser();
  // The two rows of height 0 drop out whole, with their extra pixel: 98 rows of 21 pixels, less
  // one, give 2057.
  EXPECT_EQ(V->ScrollBar().Max(), 98 * 21 - 1);
  Hote.Haut = 10;
  V->MettreAJourPosition();
  // Rows 1 to 9 lie above row 10, and rows 3 and 4 are hidden, so seven rows count: 7 * 21 = 147.
  EXPECT_EQ(V->ScrollBar().Position(), 7 * 21);
}

TEST_F(AscenseursListeTest, DraggingTheThumbIntoAColumnShowsItFromItsStart) {
  H->Actualiser();
  // Each column takes 81 pixels, so 130 falls within the second, which runs from 81 to 161. The
  // list shows it from its start at once, while the thumb moves back to 81 only when the drag
  // ends.
  H->ScrollBar().Defiler(TScrollCode::scTrack, 130);
  EXPECT_EQ(Hote.Gauche, 2);
  H->ScrollBar().Defiler(TScrollCode::scEndScroll);
  EXPECT_EQ(H->ScrollBar().Position(), 81);
  EXPECT_EQ(Hote.Journal, (std::vector<std::string>{"debut", "fin"}));
  EXPECT_GE(Hote.Recherches, 1);
}

TEST_F(AscenseursListeTest, WhileACellIsEditedTheBarsDoNotScroll) {
  V->Actualiser();
  Hote.Edition = true;
  // Both the list and the thumb must stay put. If the thumb moved alone, it would no longer match
  // the first row shown.
  V->ScrollBar().Defiler(TScrollCode::scLineDown);
  V->ScrollBar().Defiler(TScrollCode::scPageDown);
  EXPECT_EQ(Hote.Haut, 1);
  EXPECT_EQ(V->ScrollBar().Position(), 0);
  Hote.Edition = false;
  V->ScrollBar().Defiler(TScrollCode::scLineDown);
  EXPECT_EQ(Hote.Haut, 2);
}

TEST_F(AscenseursListeTest, TheZoomButtonsZoomAndHideWhenTheyDoNotFit) {
  H->Actualiser();
  H->Disposer();
  EXPECT_TRUE(H->BoutonZoomPlus().Visible());
  Cliquer(&H->BoutonZoomPlus());
  Cliquer(&H->BoutonZoomPlus());
  Cliquer(&H->BoutonZoomMoins());
  // Zooms is a net count: two clicks on plus and one on minus leave 1.
  EXPECT_EQ(Hote.Zooms, 1);
  // The button may touch the scroll bar but not cover it.
  EXPECT_LT(H->BoutonZoomPlus().Left() + H->BoutonZoomPlus().Width(), H->ScrollBar().Left() + 1);
  // The change of width is enough to lay the bar out again; no call to Disposer is needed.
  H->SetWidth(40);
  EXPECT_FALSE(H->BoutonZoomPlus().Visible());
  EXPECT_FALSE(H->BoutonZoomMoins().Visible());
}

TEST_F(AscenseursListeTest, TheCaptionsAreSizedByTheirTextAndTheScrollBarStartsUnderTheScrollableColumns) {
  H->LabelExtraction().SetCaption("1 234");
  H->LabelSelection().SetCaption("12");
  // Has to be set before Disposer, which reads it to place the scroll bar.
  H->FLargeurColonnesFixes = 32;
  H->Disposer();
  EXPECT_EQ(H->LabelSelection().Left(), 1);
  EXPECT_EQ(H->LabelExtraction().Left(), H->LabelSelection().Left() + H->LabelSelection().Width());
  // Not an equality, since wide captions can push the scroll bar further right than the fixed
  // columns. Its right edge stays at 360 in either case.
  EXPECT_GE(H->ScrollBar().Left(), 32);
  EXPECT_EQ(H->ScrollBar().Left() + H->ScrollBar().Width(), 360);
}

TEST_F(AscenseursListeTest, ABarTooNarrowForItsButtonsMovesThemLeftOverTheCaptions) {
  H->LabelExtraction().SetCaption("123 456 789");
  for (int i = 0; i < 3; ++i) H->AjouterBouton(-1);
  H->SetWidth(120);
  H->Actualiser();
  H->Disposer();
  // The room needed on the right: three buttons with one pixel each between them, plus four times
  // the bar's height kept for the scroll bar itself. The first button starts there even if a
  // caption is underneath.
  const int r = 3 * (H->Boutons()[0]->Width() + 1) + 4 * H->ScrollBar().Height();
  EXPECT_EQ(H->Boutons()[0]->Left(), 120 - r);
}

TEST_F(AscenseursListeTest, ThreeLevelsMakeThreeButtonsShownLevelOneFirst) {
  Hote.Niveaux = 3;
  V->CreerBoutonsNiveaux();
  // The index runs against the number in the name: with three levels, index 0 is level 3 and index
  // 2 is level 1. Index 9 is set apart for the no-grouping button.
  EXPECT_EQ(V->BoutonNiveau(0)->Name, "_3Cumul");
  EXPECT_EQ(V->BoutonNiveau(1)->Name, "_2Cumul");
  EXPECT_EQ(V->BoutonNiveau(2)->Name, "_1Cumul");
  EXPECT_EQ(V->BoutonNiveau(2)->Hint, "Réduire / Déployer le 1er niveau");
  V->AfficherBoutonSansCumul(true);
  V->Disposer();
  // From top to bottom the order is 9, 2, 1, 0: no grouping first, then level 1 down to level 3.
  EXPECT_LT(V->BoutonNiveau(9)->Top(), V->BoutonNiveau(2)->Top());
  EXPECT_LT(V->BoutonNiveau(2)->Top(), V->BoutonNiveau(1)->Top());
  EXPECT_LT(V->BoutonNiveau(1)->Top(), V->BoutonNiveau(0)->Top());
  Cliquer(V->BoutonNiveau(1));
  Cliquer(V->BoutonNiveau(9));
  // The host receives the button's index and not the number in its name: the button "_2Cumul"
  // reports 1.
  EXPECT_EQ(Hote.Journal, (std::vector<std::string>{"niveau 1", "niveau 9"}));
  // A new number of levels frees the no-grouping button until it is asked for again.
  Hote.Niveaux = 2;
  V->CreerBoutonsNiveaux();
  EXPECT_EQ(V->BoutonNiveau(9), nullptr);
  EXPECT_EQ(V->BoutonNiveau(2), nullptr);
}

TEST_F(AscenseursListeTest, TheNoGroupingButtonNeedsLevels) {
  // Asking for the button while there are no levels must create nothing.
  V->AfficherBoutonSansCumul(true);
  EXPECT_EQ(V->BoutonNiveau(9), nullptr);
}

TEST_F(AscenseursListeTest, TheButtonBarStacksTheShownButtonsAboveTheScrollBar) {
  // The buttons are shown in another order than they are stacked: the search comes out on top
  // although the bin was shown first. Their place doesn't depend on the order of the calls.
  V->BoutonInterne(bPoubelle).Show();
  V->BoutonInterne(bRecherche).Show();
  V->BoutonInterne(bCle);  // created, hidden
  V->BoutonInterne(bExport).Show();
  V->Disposer();
  EXPECT_EQ(V->BoutonInterne(bRecherche).Name, "_bRecherche");
  EXPECT_EQ(V->BoutonInterne(bRecherche).Top(), 1);
  EXPECT_EQ(V->BoutonInterne(bPoubelle).Top(), 1 + 17);
  EXPECT_EQ(V->BoutonInterne(bExport).Top(), 1 + 2 * 17);
  // Three visible buttons of 17 pixels after a margin of 1 put the scroll bar at 52. The hidden
  // key button takes no room, and a last pixel is left free under the bar, at 249 of 250.
  EXPECT_EQ(V->ScrollBar().Top(), 1 + 3 * 17);
  EXPECT_EQ(V->ScrollBar().Top() + V->ScrollBar().Height(), 249);
  Cliquer(&V->BoutonInterne(bPoubelle));
  EXPECT_EQ(Hote.Journal, (std::vector<std::string>{"bPoubelle"}));
  EXPECT_EQ(Hote.Focus, 1);
  Cliquer(&V->BoutonInterne(bRecherche));
  EXPECT_EQ(Hote.Focus, 1);  // the search keeps the focus for its edit
}

TEST_F(AscenseursListeTest, TheExportMenuHasTwoItemsAndTheSelectionOneNeedsASelection) {
  V->BoutonInterne(bExport).Show();
  V->PreparerCopieLignes();
  ASSERT_EQ(V->MenuExport()->Items()->Count(), 2);
  EXPECT_EQ(V->ItemExportCSV()->Caption(), "Copier dans le presse-papiers (texte séparé par des tabulations)");
  EXPECT_FALSE(V->ItemExportSelCSV()->Enabled());
  Hote.Selection = true;
  // The enabled state is worked out by this call, so it has to be made again after the selection
  // changes.
  V->PreparerCopieLignes();
  EXPECT_TRUE(V->ItemExportSelCSV()->Enabled());
  V->ItemExportSelCSV()->Click();
  V->ItemExportCSV()->Click();
  // The copy of the whole list goes through the same host call as the copies by level, with -1 for
  // all rows.
  EXPECT_EQ(Hote.Journal, (std::vector<std::string>{"copier selection", "copier liste -1"}));
}

TEST_F(AscenseursListeTest, WithoutTheStructureSpyTheMenuNeverHasCopyItemsByLevel) {
  // Levels and a statistics factory are both present, so only the option that is off can explain
  // the short menu.
  Hote.NiveauMin = 1;
  Hote.NiveauMax = 3;
  Hote.FabriqueStatistiques = true;
  V->BoutonInterne(bExport).Show();
  V->PreparerCopieLignes();
  EXPECT_EQ(V->MenuExport()->Items()->Count(), 2);
  EXPECT_EQ(V->ItemExportCSV()->Count(), 0);
  EXPECT_EQ(V->ItemModeStatistiques(), nullptr);
  EXPECT_EQ(V->BoutonInterne(bExport).Hint, "Copier dans le presse-papiers (texte séparé par des tabulations)");
}

class MenuExportEspionTest : public AscenseursListeTest {
 protected:
  void SetUp() override {
    AscenseursListeTest::SetUp();
    // The option is global, and TearDown must switch it off again for the tests that expect the
    // menu without it.
    OptionsLibrairiesGlobales().EspionStructureTremalin = true;
    V->BoutonInterne(bExport).Show();
  }
  void TearDown() override {
    OptionsLibrairiesGlobales().EspionStructureTremalin = false;
    AscenseursListeTest::TearDown();
  }
  // Caption and Tag of each copy item under the first item.
  std::vector<std::pair<std::string, intptr_t>> ItemsCopie() {
    // A separator is given 0 without its Tag being read. An item can have Tag 0 as well, so the
    // caption "-" is what tells them apart.
    std::vector<std::pair<std::string, intptr_t>> r;
    for (int i = 0; i < V->ItemExportCSV()->Count(); ++i)
      r.emplace_back(V->ItemExportCSV()->Items(i)->Caption(),
                     V->ItemExportCSV()->Items(i)->IsLine() ? 0 : V->ItemExportCSV()->Items(i)->Tag);
    return r;
  }
};

TEST_F(MenuExportEspionTest, TheLevelButtonsNameTheCopyItems) {
  Hote.Niveaux = 3;
  V->CreerBoutonsNiveaux();
  Hote.NiveauMin = 1;
  Hote.NiveauMax = 3;
  V->PreparerCopieLignes();
  EXPECT_EQ(V->BoutonInterne(bExport).Hint, "Export, tableur et statistiques");
  using I = std::pair<std::string, intptr_t>;
  // Each level takes the hint of its button, from button 0 for level 3 to button 2 for level 1.
  // The Tag is the level to copy, and the item without groupings carries the deepest one, 3.
  EXPECT_EQ(ItemsCopie(), (std::vector<I>{{"Copier toutes les lignes avec les groupements", -1},
                                          {"-", 0},
                                          {"Copier les lignes affichées de niveau \"Réduire / Déployer le 3ème niveau\"", 3},
                                          {"Copier les lignes affichées de niveau \"Réduire / Déployer le 2ème niveau\"", 2},
                                          {"Copier les lignes affichées de niveau \"Réduire / Déployer le 1er niveau\"", 1},
                                          {"Copier les lignes sans les groupements", 3}}));
  // Item 3, counting the separator, has Tag 2, and that Tag is what reaches the host.
  V->ItemExportCSV()->Items(3)->Click();
  V->ItemExportCSV()->Items(0)->Click();
  // The first item only opens its copy items.
  V->ItemExportCSV()->Click();
  EXPECT_EQ(Hote.Journal, (std::vector<std::string>{"copier liste 2", "copier liste -1"}));
}

TEST_F(MenuExportEspionTest, WithoutLevelButtonsTheLevelsAreNumbered) {
  Hote.NiveauMin = 0;
  Hote.NiveauMax = 2;
  V->PreparerCopieLignes();
  using I = std::pair<std::string, intptr_t>;
  // With no buttons the levels go up instead of down, and the item without groupings opens the
  // menu. Level 0 has no numbered item: it is the one that this first item copies.
  EXPECT_EQ(ItemsCopie(), (std::vector<I>{{"Copier les lignes sans les groupements", 0},
                                          {"Copier toutes les lignes avec les groupements", -1},
                                          {"-", 0},
                                          {"Copier les lignes affichées de niveau 1", 1},
                                          {"Copier les lignes affichées de niveau 2", 2}}));
  // One level only: no copy items.
  Hote.NiveauMax = 1;
  V->PreparerCopieLignes();
  // The menu is rebuilt on each call, so the five items of the previous one must be gone.
  EXPECT_EQ(V->ItemExportCSV()->Count(), 0);
}

TEST_F(MenuExportEspionTest, TheStatisticsItemShowsOnlyWithItsFactory) {
  // With the option on, the item exists before the menu is prepared. Its visibility alone follows
  // the factory, and it is worked out at each preparation.
  ASSERT_NE(V->ItemModeStatistiques(), nullptr);
  V->PreparerCopieLignes();
  EXPECT_FALSE(V->ItemModeStatistiques()->Visible());
  Hote.FabriqueStatistiques = true;
  V->PreparerCopieLignes();
  EXPECT_TRUE(V->ItemModeStatistiques()->Visible());
  EXPECT_EQ(V->ItemModeStatistiques()->Caption(), "DEBUG - Activer");
  V->ItemModeStatistiques()->Click();
  // The click itself changes the caption, without a new call to PreparerCopieLignes.
  EXPECT_EQ(V->ItemModeStatistiques()->Caption(), "DEBUG - Quitter");
  EXPECT_EQ(Hote.Journal, (std::vector<std::string>{"statistiques"}));
}

TEST_F(AscenseursListeTest, TheSearchDisablesSomeButtonsAndGivesTheirStatesBack) {
  auto& plus = V->BoutonInterne(bPlus);
  auto& deploiement = V->BoutonInterne(bDeploiement);
  auto& poubelle = V->BoutonInterne(bPoubelle);
  // Disabled before the save, so that restoring shows whether the old state comes back or
  // everything is simply enabled.
  plus.SetEnabled(false);
  deploiement.SetEnfonce(true);
  V->SauverEtatBoutons();
  // Saving also disables: the deployment button is switched off at once, while the bin stays
  // usable during the search.
  EXPECT_FALSE(deploiement.Enabled());
  EXPECT_TRUE(poubelle.Enabled());
  // Changed between the save and the restore, to show that the pressed state is given back as well
  // as the enabled one.
  deploiement.SetEnfonce(false);
  V->RestaurerEtatBoutons();
  EXPECT_FALSE(plus.Enabled());
  EXPECT_TRUE(deploiement.Enabled());
  EXPECT_TRUE(deploiement.EstEnfonce());
  EXPECT_FALSE(V->EtatBoutonsSauve());
}

TEST_F(AscenseursListeTest, InUpdateModeTheVisibilityIsDeferred) {
  Hote.MiseAJour = true;
  H->MettreAJourVisibilite();
  V->MettreAJourVisibilite();
  // One deferral for each bar, and no layout while the update lasts.
  EXPECT_EQ(Hote.Differees, 2);
  EXPECT_EQ(Hote.Dispositions, 0);
  Hote.MiseAJour = false;
  H->ScrollBar().Hide();
  H->LabelExtraction().Hide();
  H->LabelSelection().Hide();
  // With its scroll bar and both captions hidden the bar has nothing left to show, so it hides
  // itself and asks the host for one new layout.
  H->MettreAJourVisibilite();
  EXPECT_FALSE(H->Visible());
  EXPECT_EQ(Hote.Dispositions, 1);
}

}  // namespace

namespace {

// The parameter is true for the dark theme and false for the light one; each has its own reference
// picture.
class ImagesAscenseursTest : public AscenseursListeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesAscenseursTest, MatchesItsReference) {
  // The theme comes first because the colours on the next lines are read once, at the call.
  Skin()->SetThemeSombre(GetParam());
  Principale->SetColor(CouleurFondForme());
  H->SetColor(CouleurGrilleSeparateur());
  V->SetColor(CouleurGrilleSeparateur());
  H->LabelExtraction().SetCaption("12 345");
  H->LabelSelection().SetCaption("3");
  H->FLargeurColonnesFixes = 31;
  Hote.Niveaux = 3;
  V->CreerBoutonsNiveaux();
  for (TypeBoutonInterne k : {bRecherche, bCle, bPlus, bPoubelle, bDeploiement, bExport, bFlecheHaut, bFlecheBas})
    V->BoutonInterne(k).Show();
  // Captions, buttons and ranges must all be in place before Disposer, which computes positions
  // from them.
  H->Actualiser();
  V->Actualiser();
  H->Disposer();
  V->Disposer();
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()),
                        GetParam() ? "liste_ascenseurs_sombre" : "liste_ascenseurs_clair");
}

INSTANTIATE_TEST_SUITE_P(Ascenseurs, ImagesAscenseursTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace
