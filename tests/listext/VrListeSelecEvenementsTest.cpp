// A selection list bound to a real skinned list on the headless screen, whose rows come from a small
// table with groups: what the user does to the grid's groups and buttons reaches the content
// provider (a group folded by its arrow and unfolded again, the deploy button, a grouping row's own
// button and its hint, the columns' fitting, the links and nodes of HTML cells), the right button,
// the pointer's filters, and the cell controls that go when the list scrolls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "list/HintsListe.h"
#include "list/PeintreCellules.h"
#include "list/VrSkinListe.h"
#include "listext/ContenuGroupesTest.h"
#include "listext/ContenuSelecTest.h"
#include "listext/VrListeSelec.h"

using testlistext::TContenuGroupes;
using testlistext::TControleTest;

namespace {

class ListeSelecEvenementsTest : public FormesTest {
 protected:
  void Monter(TypeOptionsListeSelec AOptions = {}, std::vector<int32_t> AColonnes = {0}, std::vector<int32_t> ALargeurs = {200}) {
    Principale->SetBounds(100, 100, 320, 260);
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 290, 220);
    Selec.Initialiser(AColonnes, ALargeurs);
    Selec.NombreLignesFixes = 1;
    ASSERT_TRUE(Selec.DefinirContenu(&Contenu, AOptions));
    Selec.AttacherListeChoix(L);
    E.Pilote.JusquAuRepos();
    Contenu.Journal.clear();
  }
  void TearDown() override {
    Selec.DetacherListeChoix();
    FormesTest::TearDown();
  }
  // The grid row of an article.
  int32_t Ligne(uint32_t ANumero) { return L->FixedRows() + Contenu.Table.Fournisseur()->GetIndexTri()->RangDeNumero(ANumero) - 1; }
  xi::TypeInfoCumul Cumul(int32_t ALigne) {
    xi::TypeInfoCumul c;
    EXPECT_TRUE(L->Liste().InfosCumulLigne(ALigne, c));
    return c;
  }
  TPoint Point(int32_t ALigne, int AX) {
    L->Liste().CalculerInfosDessin();
    const TRect r = L->Liste().CellRect(0, ALigne);
    return TEcranVirtuel::Ecran(L->Liste(), AX, (r.Top + r.Bottom) / 2);
  }
  // The point of a grouping row's arrow, and of its "+" button.
  TPoint PointFleche(int32_t ALigne) { return Point(ALigne, L->Liste().Peintre()->LargeurPrefixeCumul(Cumul(ALigne)) - 2); }
  TPoint PointBouton(int32_t ALigne) {
    return Point(ALigne, L->Liste().Peintre()->PositionBoutonCumul(Cumul(ALigne), xi::bcPlus) + 2);
  }
  void Cliquer(TPoint AEcran) {
    E.Pilote.Cliquer(AEcran);
    E.Pilote.Avancer(1000);  // never a double click
    E.Pilote.JusquAuRepos();
  }

  TContenuGroupes Contenu;
  TListeSelec Selec;
  TVrSkinListe* L = nullptr;
};

TEST_F(ListeSelecEvenementsTest, AGroupFoldedByItsArrowReachesTheProvider) {
  Monter();
  ASSERT_EQ(L->RowCount(), 1 + 5);
  Cliquer(PointFleche(Ligne(Contenu.G1)));
  EXPECT_EQ(Contenu.Journal, (std::vector<std::string>{"SurDeploiement replier", "GetNombreLignes 3"}));
  EXPECT_EQ(Selec.NombreLignes(), 3);
  EXPECT_EQ(L->RowCount(), 1 + 3);
  // The rows left show their own texts.
  for (const auto& [y, texte] : {std::pair<int, const char*>{1, "Europe"}, {2, "Afrique"}, {3, "Dakar"}}) {
    TypeInfosCell c;
    xi::TypeInfoCumul cumul;
    TRect r;
    if (L->Liste().InfosCumulCellule(0, y, cumul, c) && !cumul.Texte.empty()) EXPECT_EQ(cumul.Texte, texte);
    else EXPECT_TRUE(L->Liste().GetInfosCellule(0, y, c, r) && c.FTexte == texte) << texte;
  }
  Contenu.Journal.clear();
  Cliquer(PointFleche(Ligne(Contenu.G1)));
  EXPECT_EQ(Contenu.Journal, (std::vector<std::string>{"SurDeploiement deployer", "GetNombreLignes 5"}));
  EXPECT_EQ(Selec.NombreLignes(), 5);
  EXPECT_EQ(L->RowCount(), 1 + 5);
}

// In cell-selection mode a fold forgets the selected cells, the list's and the grid's; a deploy
// keeps them on their articles.
TEST_F(ListeSelecEvenementsTest, AFoldForgetsTheSelectedCells) {
  Contenu.Cellules = true;
  Monter({cSelecSelectionCellule});
  const int32_t dakar = Ligne(Contenu.G2) + 1;
  Cliquer(Point(dakar, 60));
  ASSERT_EQ(Selec.GetCellulesSelectionnees(), (std::vector<TypeCoordListeSelec>{{0, 4}}));
  Cliquer(PointFleche(Ligne(Contenu.G1)));
  EXPECT_TRUE(Selec.GetCellulesSelectionnees().empty());
  EXPECT_TRUE(L->Liste().CellsSelection().Vide());
  Cliquer(Point(Ligne(Contenu.G2) + 1, 60));
  ASSERT_FALSE(L->Liste().CellsSelection().Vide());
  Cliquer(PointFleche(Ligne(Contenu.G1)));
  EXPECT_FALSE(L->Liste().CellsSelection().Vide()) << "deployed";
  EXPECT_EQ(Selec.GetCellulesSelectionnees(), (std::vector<TypeCoordListeSelec>{{0, 4}})) << "Dakar at its row";
}

TEST_F(ListeSelecEvenementsTest, TheDeployButtonTellsTheProviderItsState) {
  Monter();
  L->SetAvecBouton(bDeploiement, true);
  E.Pilote.JusquAuRepos();
  TVrSkinListeBoutonImage& b = L->GetBouton(bDeploiement);
  for (int clic = 0; clic < 2; ++clic) {
    SCOPED_TRACE(clic);
    Contenu.Journal.clear();
    Cliquer(b.ClientToScreen({b.Width() / 2, b.Height() / 2}));
    ASSERT_FALSE(Contenu.Journal.empty());
    EXPECT_EQ(Contenu.Journal.back(), b.EstEnfonce() ? "SurBoutonDeploiement enfonce" : "SurBoutonDeploiement releve");
    // Released, everything is folded: the two groups are left.
    EXPECT_EQ(L->RowCount(), 1 + (b.EstEnfonce() ? 5 : 2));
  }
}

TEST_F(ListeSelecEvenementsTest, AGroupingRowsButtonAndItsHintGoToTheProviderWithTheRow) {
  Monter();
  const int32_t afrique = Ligne(Contenu.G2);
  Cliquer(PointBouton(afrique));
  EXPECT_EQ(Contenu.Journal, (std::vector<std::string>{"SurClicBoutonCumul 3"}));
  std::string texte;
  THintInfo info;
  info.HintControl = &L->Liste();
  info.CursorPos = L->Liste().ScreenToClient(PointBouton(afrique));
  info.HintStr = &texte;
  ComposerHintGrille(L->Liste(), info);
  EXPECT_EQ(texte, "Ajouter au groupe 3");
}

TEST_F(ListeSelecEvenementsTest, AColumnIsFittedToItsContentOnlyWhenTheProviderAllows) {
  Monter({cSelecAvecColonnesManuelles});
  L->Liste().CalculerInfosDessin();
  const int32_t avant = L->Liste().GetColWidths(0);
  const TRect r = L->Liste().CellRect(0, 0);
  E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(L->Liste(), r.Right - 1, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Contenu.Journal, (std::vector<std::string>{"AjusterLargeurColonne 0"}));
  EXPECT_EQ(L->Liste().GetColWidths(0), avant);
}

// A link of an HTML cell, a grouping row's or a data row's, asks the provider first, which keeps it shut; a release on another part of
// an HTML cell tells the provider the cell and the parts under the mouse.
TEST_F(ListeSelecEvenementsTest, TheLinksAndNodesOfHtmlCellsGoToTheProvider) {
  Contenu.Html = true;
  Monter({cSelecAvecDocumentHtml});
  std::vector<std::string> ouvertes;
  L->Liste().OuvrirAdresse = [&](const std::string& A) { ouvertes.push_back(A); };
  auto centre = [&](THtmlDocument& ADoc) {
    for (THtmlContent* n : ADoc.FlatChildNodes())
      if (!n->EstBlock() && !n->ZoneRect().IsEmpty()) {
        const TRect r = n->ZoneRect();
        return TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      }
    ADD_FAILURE() << "the document was not painted";
    return TPoint{};
  };
  Cliquer(centre(Contenu.Lien));
  Cliquer(centre(Contenu.Gras));
  Cliquer(centre(Contenu.LienDakar));
  EXPECT_EQ(Contenu.Journal, (std::vector<std::string>{"AvantNavigationHtml 0 0 https://exemple.fr/europe",
                                                       "SurClicNoeudHtml 0 3 colonne texte",
                                                       "AvantNavigationHtml 0 4 https://exemple.fr/dakar"}));
  EXPECT_TRUE(ouvertes.empty());
}

// Fitting the rows to their texts, the articles of the first grouping levels take the whole row
// when the provider tells the article of a row; the detail rows keep their own cell.
TEST_F(ListeSelecEvenementsTest, TheGroupsOfTheFirstLevelsAreFittedAcrossTheWholeRow) {
  const std::string long_ = "Europe de l'Ouest, du Nord et du Sud, sans les îles";
  for (const bool numeros : {true, false}) {
    SCOPED_TRACE(numeros ? "with the articles" : "without them");
    Contenu.Numeros = numeros;
    Contenu.Textes = {{0, long_}, {1, long_}};  // Europe and Lyon
    Monter({cSelecAdapterHauteurLignes}, {0, 1}, {60, 60});
    TTremalinListe& g = L->Liste();
    const int32_t seule = g.GetColWidths(0), lesDeux = seule + Selec.LargeurLigne + g.GetColWidths(1);
    EXPECT_EQ(g.GetRowHeights(Ligne(Contenu.G1)), g.Peintre()->HauteurTexte(numeros ? lesDeux : seule, long_, 0));
    EXPECT_EQ(g.GetRowHeights(Ligne(Contenu.G1) + 1), g.Peintre()->HauteurTexte(seule, long_, 0)) << "Lyon";
    if (numeros) {
      EXPECT_LT(g.GetRowHeights(Ligne(Contenu.G1)), g.GetRowHeights(Ligne(Contenu.G1) + 1));
    }
    Selec.DetacherListeChoix();
  }
}

TEST_F(ListeSelecEvenementsTest, TheRightButtonOnADataRowGoesToTheWindow) {
  Monter();
  std::vector<std::string> clics;
  Selec.SurClicDroit = [&](TListeSelec*, int32_t ARang, int32_t AColonne, TPoint) {
    clics.push_back(std::to_string(ARang) + " " + std::to_string(AColonne));
  };
  for (int32_t y : {Ligne(Contenu.G2) + 1, 0}) {
    E.Pilote.Cliquer(Point(y, 60), TBoutonSouris::mbRight);
    E.Pilote.Avancer(1000);
    E.Pilote.JusquAuRepos();
  }
  EXPECT_EQ(clics, (std::vector<std::string>{"4 0"})) << "Dakar, not the title";
}

// A press on a data cell, then on the title row, reaches the provider with the point pressed (in
// the list's coordinates), the title by its zone.
TEST_F(ListeSelecEvenementsTest, APressReachesTheProviderWithItsPointOnACellOrOnTheTitle) {
  Monter();
  std::vector<std::string> attendus;
  for (int32_t y : {Ligne(Contenu.G2) + 1, 0}) {
    const TRect r = L->Liste().CellRect(0, y);
    const std::string point = "60," + std::to_string((r.Top + r.Bottom) / 2);
    attendus.push_back(y == 0 ? "SurClicHorsCellule -1 0 " + point : "SurClicCellule 4 0 " + point);
    Cliquer(Point(y, 60));
  }
  EXPECT_EQ(Contenu.Clics, attendus);
}

// A press on the list's empty part, below its last row, reaches the provider with zone 0, the
// column under the point and the point; the frame does nothing else with it.
TEST_F(ListeSelecEvenementsTest, APressOnTheEmptyPartOfTheListReachesTheProviderOutsideTheCells) {
  Monter();
  L->Liste().CalculerInfosDessin();
  const int32_t dessous = L->Liste().CellRect(0, L->RowCount() - 1).Bottom + 20;
  ASSERT_LT(dessous, L->Height() - 40);
  const int32_t courant = Selec.RangCourant;
  Cliquer(TEcranVirtuel::Ecran(L->Liste(), 60, dessous));
  EXPECT_EQ(Contenu.Clics, (std::vector<std::string>{"SurClicHorsCellule 0 0 60," + std::to_string(dessous)}));
  EXPECT_EQ(Selec.RangCourant, courant);
}

TEST_F(ListeSelecEvenementsTest, TheWindowFiltersTheCursorOverTheCellsAndHearsTheMouseLeave) {
  Monter();
  std::vector<std::string> survols;
  int quittes = 0;
  Selec.FiltreSurvolCellule = [&](TListeSelec*, int32_t ARang, int32_t AColonne, bool ADehors, int& ACurseur) {
    survols.push_back(std::to_string(ARang) + " " + std::to_string(AColonne) + (ADehors ? " dehors" : ""));
    if (!ADehors) ACurseur = crHandPoint;
  };
  Selec.FiltreQuitteListe = [&](TListeSelec*) { ++quittes; };
  E.Pilote.Deplacer(Point(Ligne(Contenu.G1) + 1, 60));
  E.Pilote.JusquAuRepos();
  ASSERT_FALSE(survols.empty());
  EXPECT_EQ(survols.back(), "1 0");
  EXPECT_EQ(L->Liste().Cursor, crHandPoint);
  E.Pilote.Deplacer(Point(0, 60));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(survols.back(), "-1 0 dehors") << "the title row";
  E.Pilote.Deplacer({Principale->Left() + 5, Principale->Top() + 250});
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(quittes, 1);
}

// A control given to the frame goes as soon as the list scrolls; the scroll is over once no step
// came for 50 ms after the first visible row moved.
TEST_F(ListeSelecEvenementsTest, ACellControlGoesWhenTheListScrolls) {
  Monter();
  L->SetBounds(10, 10, 290, 90);
  E.Pilote.JusquAuRepos();
  TControleTest controle;
  (void)Selec.Perform(KMessageControleParesseux, 7, reinterpret_cast<intptr_t>(&controle));
  (void)Selec.Perform(KMessageRafraichirControleParesseux, 0, reinterpret_cast<intptr_t>(&controle));
  ASSERT_EQ(Selec.ControlesParesseux().size(), 1u);
  Contenu.Journal.clear();
  E.Pilote.Molette(Point(Ligne(Contenu.G1) + 1, 60), -120);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(controle.Journal, (std::vector<std::string>{"Installer 7 grille", "Rafraichir", "Retirer"}));
  EXPECT_TRUE(Selec.ControlesParesseux().empty());
  EXPECT_EQ(Contenu.Journal, (std::vector<std::string>{"ApresNettoyageControles"}));
  EXPECT_TRUE(Selec.EnDefilement());
  E.Pilote.Avancer(50);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(Selec.EnDefilement());
}

}  // namespace
