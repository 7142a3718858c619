// A real screen's path end to end on the headless screen: a table of clients bound to a
// TVrSkinListe on a skinned form through its table model and three column descriptors. Inserting,
// modifying and deleting articles updates the row count and the captions and keeps the selection
// on its article; the list reads the table only for the rows it shows.

#include "core/ParametresRegionaux.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/FormeClientsTest.h"

#include <functional>
#include <tuple>

namespace {

class EcranListeTest : public FormeClientsTest {
 protected:
  int Lignes() { return L->RowCount() - L->FixedRows(); }
  // The article shown at a rank.
  uint32_t ArticleAuRang(int ARang) { return Table.Liste()->NumeroParRang(ARang); }
  std::vector<std::string> Noms() {
    std::vector<std::string> r;
    for (int i = 1; i <= Lignes(); ++i) r.push_back(Table.Lire(ArticleAuRang(i)).Nom);
    return r;
  }
  uint32_t ArticleSelectionne() {
    EXPECT_EQ(L->GetNombreSelectionnees(), 1);
    return ArticleAuRang(static_cast<int>(L->GetLignesSelectionnees().Lire(0)));
  }
  // Clicks the data row of a rank, in its first column.
  void CliquerRang(int ARang, TShiftState AShift = 0) {
    const TRect r = L->Liste().CellRect(1, ARang + L->FixedRows() - 1);  // the fixed column does not select
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 5, r.Top + 3), TBoutonSouris::mbLeft, AShift);
  }
};

TEST_F(EcranListeTest, TheListShowsTheTableSortedWithItsCounts) {
  EXPECT_EQ(Lignes(), 5);
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Bernard", "Durand", "Leroy", "Martin", "Petit"}));
  EXPECT_EQ(L->AscenseurH().LabelExtraction().Caption(), "5");
  EXPECT_EQ(L->NombreColonnes(), 3);
}

TEST_F(EcranListeTest, InsertingModifyingAndDeletingKeepTheSelectionOnItsArticle) {
  CliquerRang(2);  // Durand
  ASSERT_EQ(ArticleSelectionne(), Numeros[0]);
  EXPECT_EQ(L->AscenseurH().LabelSelection().Caption(), "1");

  (void)Table.Ajouter(Client("Aubert", 50, "Metz"));  // comes first: Durand moves down
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Lignes(), 6);
  EXPECT_EQ(L->AscenseurH().LabelExtraction().Caption(), "6");
  EXPECT_EQ(ArticleSelectionne(), Numeros[0]);
  EXPECT_EQ(L->GetLignesSelectionnees().Lire(0), 3u);

  TypeClient d = Table.Lire(Numeros[0]);
  d.Montant = 99;
  ASSERT_TRUE(Table.Modifier(Numeros[0], d));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Lignes(), 6);
  EXPECT_EQ(ArticleSelectionne(), Numeros[0]);

  ASSERT_TRUE(Table.Supprimer(std::vector<uint32_t>{Numeros[1]}));  // Bernard, above the selection
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Lignes(), 5);
  EXPECT_EQ(L->AscenseurH().LabelExtraction().Caption(), "5");
  EXPECT_EQ(ArticleSelectionne(), Numeros[0]);
  EXPECT_EQ(L->GetLignesSelectionnees().Lire(0), 2u);
}

TEST_F(EcranListeTest, AModificationRepaintsOnlyTheRowOfTheArticle) {
  E.Pilote.JusquAuRepos();
  const int64_t avant = Table.Lectures;
  TypeClient d = Table.Lire(Numeros[2]);
  d.Montant = 4501;
  ASSERT_TRUE(Table.Modifier(Numeros[2], d));
  E.Pilote.JusquAuRepos();
  // Any visible row may show other articles than its own: the visible data rows are read again
  // (not the titles), and only the three cells of the changed row are drawn again.
  int32_t lignes = 0;
  for (int32_t r = L->Liste().TopRow(); r <= L->Liste().DrawInfo().LastRowVisible; ++r)
    lignes += L->Liste().NumeroArticle(r) != 0;
  EXPECT_EQ(Table.Lectures - avant, 3 * lignes);
  EXPECT_EQ(L->Liste().CellulesDessinees(), 3);
}

// Typed over a list sorted by amount, a number written with the regional thousands separator (the
// narrow no-break space of fr-FR) is the number itself, not the first amount above nothing.
TEST_F(EcranListeTest, TypeAheadReadsANumberWrittenWithTheRegionalThousandsSeparator) {
  DefinirLocaleRegionale("fr-FR");
  struct TFin {
    ~TFin() { DefinirLocaleRegionale(""); }
  } fin;
  ASSERT_EQ(ParametresRegionaux().ThousandSeparator, "\u202F");
  L->SetNomColonneTri(1, "Montant");
  Table.ColonneTri = 2;
  Table.Reinitialiser();
  E.Pilote.JusquAuRepos();
  L->Liste().SetFocus();
  E.Pilote.Taper("2\u202F600");
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Table.Lire(ArticleSelectionne()).Nom, "Leroy");
}

// Type-ahead describes the searched column once and keeps its index: the next keystrokes, and the
// next searches, compare a few of its cells again (at most one a row here) until the data, the
// order or the row heights change.
TEST_F(EcranListeTest, TypeAheadDescribesItsColumnOnceForManyKeystrokes) {
  L->Liste().SetFocus();
  const int64_t avant = L->Liste().CellulesRecherchees();
  // The column described AN times since the start, and a few of its cells compared again.
  auto decriteFois = [&](int64_t AN) {
    const int64_t n = L->Liste().CellulesRecherchees() - avant;
    EXPECT_GE(n, AN * Lignes());
    EXPECT_LE(n, 2 * AN * Lignes());
  };
  E.Pilote.Taper("mar");
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Table.Lire(ArticleSelectionne()).Nom, "Martin");
  decriteFois(1);
  E.Pilote.Avancer(3000);  // the typed text is forgotten
  E.Pilote.Taper("pe");
  EXPECT_EQ(Table.Lire(ArticleSelectionne()).Nom, "Petit");
  decriteFois(1);
  // A change of the data: the column is described again at the next keystroke.
  E.Pilote.Avancer(3000);
  TypeClient d = Table.Lire(Numeros[0]);
  d.Nom = "Albert";
  ASSERT_TRUE(Table.Modifier(Numeros[0], d));
  Table.Reinitialiser();
  E.Pilote.JusquAuRepos();
  E.Pilote.Taper("al");
  EXPECT_EQ(Table.Lire(ArticleSelectionne()).Nom, "Albert");
  decriteFois(2);
  // A re-sort through the list's title: again.
  const TRect titre = L->Liste().CellRect(1, 0);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), titre.Left + 10, titre.Top + 5));
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(3000);
  L->Liste().SetFocus();
  E.Pilote.Taper("1");
  decriteFois(3);
}

TEST_F(EcranListeTest, TheListReadsTheTableOnlyWhenItPaintsAndOnlyForTheRowsItShows) {
  E.Pilote.JusquAuRepos();
  const int64_t avant = Table.Lectures;
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Table.Lectures, avant);  // nothing changed, nothing read
  for (int i = 0; i < 500; ++i) (void)Table.Ajouter(Client("Client " + std::to_string(i), i, "Caen"));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Lignes(), 505);
  // One paint of the visible rows only, whatever the table holds.
  const int visibles = L->Liste().DrawInfo().LastRowVisible - L->TopRow() + 1;
  EXPECT_LE(Table.Lectures - avant, 3 * (visibles + 1) * 2);
}

TEST_F(EcranListeTest, ATitleClickSortsAndASecondOneReversesTheDirection) {
  const TRect titre = L->Liste().CellRect(1, 0);  // "Montant" (the first column is the fixed one)
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), titre.Left + 10, titre.Top + 5));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->GetNomColonneTri(1), "Montant");
  EXPECT_EQ(Noms().front(), "Petit");
  E.Pilote.Avancer(1000);  // not a double click
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), titre.Left + 10, titre.Top + 5));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->GetCurseurTri(1).SensTri(), -1);
  EXPECT_EQ(L->GetInterfaceurListe()->GetSensTris()[0], -1);
  EXPECT_EQ(Noms().front(), "Martin");
}

TEST_F(EcranListeTest, ASortKeepsTheSelectionOnItsArticle) {
  CliquerRang(1);  // Bernard
  const uint32_t bernard = ArticleSelectionne();
  L->SetNomColonneTri(1, "Ville");  // Brest, Lille, Lyon, Nantes, Paris
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(ArticleSelectionne(), bernard);
  EXPECT_EQ(L->GetLignesSelectionnees().Lire(0), 4u);
}

// The panel's own parts (bars, buttons, captions, frame) in each state and theme; the cells, which
// the painters' and the grid's pictures cover, are blanked out.
struct TEtatPanneau {
  std::string Nom;
  std::function<void(TVrSkinListe&)> Preparer;
};

class ImagesPanneauTest : public EcranListeTest, public ::testing::WithParamInterface<std::tuple<TEtatPanneau, bool>> {};

TEST_P(ImagesPanneauTest, MatchesItsReference) {
  const auto& [etat, sombre] = GetParam();
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  etat.Preparer(*L);
  E.Pilote.JusquAuRepos();
  TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  TRect cellules = L->Liste().BoundsRect();
  cellules.Offset(L->Left(), L->Top());
  image.RemplirRect(cellules, 0x00FF00FF);
  ComparerAvecReference(image, "liste_panneau_" + etat.Nom + (sombre ? "_sombre" : "_clair"));
}

INSTANTIATE_TEST_SUITE_P(
    Etats, ImagesPanneauTest,
    ::testing::Combine(
        ::testing::Values(
            TEtatPanneau{"lignes",
                         [](TVrSkinListe& L) {
                           L.SetAvecBouton(bRecherche, true);
                           L.SetAvecBouton(bPoubelle, true);
                           L.Liste().SelectionnerLigne({1, 3});
                         }},
            TEtatPanneau{"niveaux",
                         [](TVrSkinListe& L) {
                           L.SetNombreNiveaux(3);
                           L.SetAvecBoutonSansCumul(true);
                           L.SetAvecBouton(bDeploiement, true);
                           L.SetAvecBouton(bFlecheHaut, true);
                           L.SetScrollBars(TScrollStyle::ssVertical);
                         }},
            TEtatPanneau{"vide",
                         [](TVrSkinListe& L) {
                           L.SetAvecBouton(bExport, false);
                           L.SetInterfaceurListe(nullptr);
                           L.DefinirNombreLignes(0, 0, 0);
                         }}),
        ::testing::Bool()),
    [](const auto& I) { return std::get<0>(I.param).Nom + (std::get<1>(I.param) ? "_sombre" : "_clair"); });

}  // namespace

namespace {

TEST_F(EcranListeTest, TheSortMenuExchangesTheKeysWhenKeyTwoTakesKeyOnesColumn) {
  L->SetNombreTris(2);
  L->SetNomColonneTri(2, "Ville");
  ASSERT_EQ(L->MenuTri()->Items()->Count(), 4);  // a row provider: both directions of both keys
  std::vector<TypeTrisChanges> changes;
  L->SurTrierColonnes = [&](TVrCustomSkinListe*, TypeTrisChanges C) { changes.push_back(C); };
  // Opened on the title of "Nom" (key 1), then closed; the item "Tri 2 croissant".
  bool ouvert = false;
  Ensuite([&] {
    ouvert = true;
    E.Pilote.Touche(VK_ESCAPE);
  });
  L->TrierSurClicTitre("Nom", 5, 5);
  EXPECT_TRUE(ouvert);
  L->SurClicMenuTri(L->MenuTri()->Items()->Items(2));
  EXPECT_EQ(L->GetNomColonneTri(2), "Nom");
  EXPECT_EQ(L->GetNomColonneTri(1), "Ville");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], KTri1 | KTri2);
  // The item that matches the key's column and direction does nothing.
  L->SurClicMenuTri(L->MenuTri()->Items()->Items(2));
  EXPECT_EQ(changes.size(), 1u);
}

// Each item of the sort menu shows its direction's arrow: black for key 1, white for key 2.
TEST_F(EcranListeTest, TheSortMenuItemsShowTheirArrows) {
  L->SetNombreTris(2);
  ASSERT_EQ(L->MenuTri()->Items()->Count(), 4);
  const int taille = MulDiv96(15, PPIDe(*L));
  const int a = 2 * taille / 3;
  for (int i = 0; i < 4; ++i) {
    const TImage& image = L->MenuTri()->Items()->Items(i)->Bitmap;
    ASSERT_EQ(image.Width(), taille) << i;
    ASSERT_EQ(image.Height(), taille) << i;
    // The arrow is filled with the key's colour; the corners stay transparent.
    int remplis = 0;
    for (int y = 0; y < taille; ++y)
      for (int x = 0; x < taille; ++x)
        remplis += image.Alpha(x, y) == 255 && (image.Couleur(x, y) & 0xFFFFFF) == (i < 2 ? clBlack : clWhite);
    EXPECT_GE(remplis, a) << i;
    EXPECT_EQ(image.Alpha(0, 0), 0) << i;
  }
  // Up for ascending, down for descending: the two pictures of a key are each other's mirror.
  const TImage& haut = L->MenuTri()->Items()->Items(0)->Bitmap;
  const TImage& bas = L->MenuTri()->Items()->Items(1)->Bitmap;
  int differents = 0;
  for (int y = 0; y < taille; ++y)
    for (int x = 0; x < taille; ++x) differents += haut.Alpha(x, y) != bas.Alpha(x, y);
  EXPECT_GT(differents, 0);
}

// A sort moves the rows: the cells gathered for a column before it are dropped.
TEST_F(EcranListeTest, ASortDropsTheCellsGatheredForAColumn) {
  L->SetNombreTris(1);
  L->Liste().CollecterInfosColonne(0, 1);
  ASSERT_FALSE(L->Liste().InfosCellulesColonne().empty());
  const TRect titre = L->Liste().CellRect(2, 0);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (titre.Left + titre.Right) / 2, (titre.Top + titre.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(L->GetNomColonneTri(1), L->Liste().Colonnes().InfoColonneVisible(2)->Nom);
  EXPECT_TRUE(L->Liste().InfosCellulesColonne().empty());
}

TEST_F(EcranListeTest, CtrlKeysZoomAndResetTheZoom) {
  L->Liste().SetFocus();
  const double avant = L->Liste().Zoom();
  E.Pilote.Touche(107, ssCtrl);  // the keypad's plus
  EXPECT_GT(L->Liste().Zoom(), avant);
  E.Pilote.Touche('0', ssCtrl);
  EXPECT_EQ(L->Liste().Zoom(), avant);
}

TEST_F(EcranListeTest, InUpdateModeTheBarsAndTheArrangementWaitForTheEnd) {
  ASSERT_TRUE(L->BeginUpdate());
  for (int i = 0; i < 50; ++i) (void)Table.Ajouter(Client("Client " + std::to_string(i), i, "Caen"));
  // Nothing left on the horizontal bar: it goes, but only when the update ends.
  L->LibelleExtraction().SetVisible(false);
  L->LibelleSelection().SetVisible(false);
  L->SetScrollBars(TScrollStyle::ssVertical);
  EXPECT_TRUE(L->AscenseurH().Visible());
  const TRect grille = L->Liste().BoundsRect();
  L->EndUpdate();
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(L->AscenseurH().Visible());
  EXPECT_GT(L->Liste().Height(), grille.Height());  // the grid took the bar's room
  EXPECT_EQ(L->RowCount() - L->FixedRows(), 55);
}

}  // namespace

namespace {

TEST_F(EcranListeTest, TypingANameGoesToItsRow) {
  CliquerRang(1);
  for (char c : std::string("mar")) E.Pilote.ToucheEtTexte(static_cast<uint16_t>(c - 'a' + 'A'), std::string(1, c));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Table.Lire(ArticleSelectionne()).Nom, "Martin");
}

}  // namespace

namespace {

TEST_F(EcranListeTest, HidingTheSortedColumnMovesTheKeyToTheNearestShownColumn) {
  L->SetNomColonneTri(1, "Ville");
  L->SetColonneVisible("Ville", false);
  EXPECT_FALSE(L->EstColonneVisibleParNom("Ville"));
  EXPECT_EQ(L->GetNomColonneTri(1), "Montant");
  EXPECT_EQ(Table.ColonneTri, 2);  // the owner sorted again
}

}  // namespace

namespace {

TEST_F(EcranListeTest, TheArrowButtonsFollowTheSingleSelectedRow) {
  L->SetAvecBouton(bFlecheHaut, true);
  CliquerRang(1);
  EXPECT_FALSE(L->GetBouton(bFlecheHaut).Enabled());
  EXPECT_TRUE(L->GetBouton(bFlecheBas).Enabled());
  CliquerRang(5);
  EXPECT_TRUE(L->GetBouton(bFlecheHaut).Enabled());
  EXPECT_FALSE(L->GetBouton(bFlecheBas).Enabled());
  std::vector<intptr_t> clics;
  L->OnBoutonFlecheClick = [&](TVrCustomSkinListe*, intptr_t ATag) { clics.push_back(ATag); };
  Cliquer(&L->GetBouton(bFlecheHaut));
  EXPECT_EQ(clics, (std::vector<intptr_t>{-1}));
  // The owner's answer replaces the list's own rule.
  L->SurUpdateEtatBoutonsFleches = [](TVrCustomSkinListe*, bool& ABas, bool& AHaut) {
    ABas = true;
    AHaut = false;
  };
  L->MettreAJour();
  EXPECT_FALSE(L->GetBouton(bFlecheHaut).Enabled());
  EXPECT_TRUE(L->GetBouton(bFlecheBas).Enabled());
}

TEST_F(EcranListeTest, TheBinButtonAsksTheOwnerWhenItListens) {
  L->SetAvecBouton(bPoubelle, true);
  int clics = 0;
  L->OnBoutonPoubelleClick = [&](TVrCustomSkinListe*) { ++clics; };
  E.Pilote.JusquAuRepos();
  Cliquer(&L->GetBouton(bPoubelle));
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(Lignes(), 5);
}

}  // namespace

namespace {

TEST_F(EcranListeTest, TheSelectionCaptionCountsCellsOrABlock) {
  L->SetOptions(Avec(L->GetOptions(), goCellSelect));
  L->Liste().SelectionnerPlageCellules({1, 1}, {1, 3});
  L->MettreAJourLibelles();
  EXPECT_EQ(L->AscenseurH().LabelSelection().Caption(), "3");
  L->Liste().SelectionnerPlageCellules({1, 1}, {2, 4});
  L->MettreAJourLibelles();
  EXPECT_EQ(L->AscenseurH().LabelSelection().Caption(), "2x4");
  EXPECT_NE(L->AscenseurH().LabelSelection().Color(), TColor(0x00808080));  // something is selected
}

}  // namespace
