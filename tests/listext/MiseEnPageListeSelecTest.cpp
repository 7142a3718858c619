// The selection list's set-up on the bound list, on the headless screen: the layout column the
// selected row is brought into view with, the declared widths taken again by fixed-width columns
// when no layout was saved, and the captions under the rows counting on their own again.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "forms/VrComboBox.h"
#include "graphics/VrDPI.h"
#include "list/VrSkinListe.h"
#include "list/MoniteurTest.h"
#include "listext/ContenuSelecTest.h"
#include "listext/VrListeSelec.h"

using namespace testlistext;

namespace {

// Rows "Ligne 0" to "Ligne 39".
std::vector<std::string> Textes() {
  std::vector<std::string> t;
  for (int i = 0; i < 40; ++i) t.push_back("Ligne " + std::to_string(i));
  return t;
}

class MiseEnPageListeSelecTest : public FormesTest {
 protected:
  // The frame on the form, its columns declared, the contents attached and the frame's own list bound.
  void Monter(TypeOptionsListeSelec AOptions, std::vector<int32_t> AColonnes, std::vector<int32_t> ALargeurs,
              std::vector<int32_t> AMasquees = {}) {
    Principale->SetBounds(100, 100, 360, 300);
    Cadre = new TListeSelec(IPtr<IContainerListeSelec>(&Conteneur), Principale);
    Cadre->SetParent(Principale);
    Cadre->SetBounds(10, 10, 330, 260);
    Cadre->PersistanceColonnes = Persistance;
    std::vector<std::string> noms;
    for (int32_t c : AColonnes) noms.push_back("Col" + std::to_string(c));
    Cadre->Initialiser(AColonnes, ALargeurs, AMasquees, noms);
    Cadre->NombreLignesFixes = 1;
    ASSERT_TRUE(Cadre->DefinirContenu(&Contenu, AOptions));
    Cadre->AttacherListeChoix();
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    delete Cadre;
    Cadre = nullptr;
    FormesTest::TearDown();
  }
  TTremalinListe& Grille() { return Cadre->ListeInterne().Liste(); }
  // The grid column fully in view: between the first scrolled column shown and the client's edge.
  bool ColonneALaVue(int32_t ACol) {
    const TRect r = Grille().CellRect(ACol, 0);
    return ACol >= Grille().LeftCol() && !r.IsEmpty() && r.Right <= Grille().ClientRect().Width();
  }
  bool LigneALaVue(int32_t ARang) {
    const TRect r = Grille().CellRect(Grille().LeftCol(), ARang + Grille().FixedRows());
    return !r.IsEmpty() && r.Bottom <= Grille().ClientRect().Height() && ARang + Grille().FixedRows() >= Grille().TopRow();
  }
  // The user drags the right edge of the first title ADx pixels to the right.
  void ElargirPremiereColonne(int ADx) {
    const TRect r = Grille().CellRect(0, 0);
    const TPoint bord = TEcranVirtuel::Ecran(Grille(), r.Right, (r.Top + r.Bottom) / 2);
    E.Pilote.Appuyer(bord);
    E.Pilote.Deplacer({bord.X + ADx / 2, bord.Y}, ssLeft);
    E.Pilote.Deplacer({bord.X + ADx, bord.Y}, ssLeft);
    E.Pilote.Relacher({bord.X + ADx, bord.Y});
    E.Pilote.JusquAuRepos();
  }

  TContenuTest Contenu{Textes()};
  TConteneurTest Conteneur;
  IPtr<IPersistanceColonnes> Persistance;
  TListeSelec* Cadre = nullptr;  // the form's
};

struct TCasMiseEnPage {
  const char* Nom;
  std::vector<int32_t> ColonnesMiseEnPage, Masquees;
  TypeOptionsListeSelec Options;
  int32_t Parametre;      // the layout column the grid was given
  int32_t ColonneALaVue;  // the grid column shown with the selected row (-1: the selection is not brought)
};

class ColonneMiseEnPageTest : public MiseEnPageListeSelecTest, public ::testing::WithParamInterface<TCasMiseEnPage> {};

// Four columns of 150 pixels, wider than the frame: the selected row far down is brought into view
// with the first shown layout column, the first shown column when none is.
TEST_P(ColonneMiseEnPageTest, LaLigneChoisieVientALaVueAvecSaColonne) {
  const TCasMiseEnPage& c = GetParam();
  Contenu.SelectionInitiale = {30};
  // The layout columns are read when the columns are built.
  Principale->SetBounds(100, 100, 360, 300);
  Cadre = new TListeSelec(IPtr<IContainerListeSelec>(&Conteneur), Principale);
  Cadre->SetParent(Principale);
  Cadre->ColonnesMiseEnPage = c.ColonnesMiseEnPage;
  Cadre->Initialiser({0, 1, 2, 3}, {150, 150, 150, 150}, c.Masquees, {"A", "B", "C", "D"});
  // The window holds the frame narrower than its columns.
  Cadre->SetBounds(10, 10, 330, 260);
  Cadre->NombreLignesFixes = 1;
  ASSERT_TRUE(Cadre->DefinirContenu(&Contenu, c.Options));
  Cadre->AttacherListeChoix();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille().Colonnes().ParametreMiseEnPage(), c.Parametre);
  if (c.ColonneALaVue < 0) {
    EXPECT_EQ(Grille().TopRow(), Grille().FixedRows()) << "nothing scrolled";
    return;
  }
  EXPECT_TRUE(LigneALaVue(30)) << Grille().TopRow();
  EXPECT_TRUE(ColonneALaVue(c.ColonneALaVue)) << Grille().LeftCol();
  // Scrolled back to the top left, the selection comes back into view with its column.
  Grille().DeplacerTopLeft(Grille().FixedCols(), Grille().FixedRows());
  Cadre->ListeInterne().RendreSelectionVisible();
  EXPECT_TRUE(LigneALaVue(30));
  EXPECT_TRUE(ColonneALaVue(c.ColonneALaVue));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ColonneMiseEnPageTest,
    ::testing::Values(TCasMiseEnPage{"SansColonneDeMiseEnPage", {}, {}, {cSansAjusterLargeurAuto}, 0, 0},
                      TCasMiseEnPage{"LaColonneDonnee", {3}, {}, {cSansAjusterLargeurAuto}, 3, 3},
                      TCasMiseEnPage{"LaPremiereMontree", {3, 2}, {1}, {cSansAjusterLargeurAuto}, 1, 1},
                      TCasMiseEnPage{"UneColonneMasqueeNeComptePas", {1}, {1}, {cSansAjusterLargeurAuto}, 0, 0},
                      TCasMiseEnPage{"ApresLaColonneDesCoches", {2}, {}, {cSansAjusterLargeurAuto, cSelecAvecCheck}, 3,
                                     -1}),
    [](const auto& I) { return std::string(I.param.Nom); });

// Columns of fixed widths sized by hand take their declared widths again at the next set-up,
// unless a saved layout gives them back.
TEST_F(MiseEnPageListeSelecTest, LesLargeursFixesRedeviennentLesLargeursDeclarees) {
  Monter({cSansAjusterLargeurAuto, cSelecAvecColonnesManuelles}, {0, 1, 2}, {100, 100, 100});
  ElargirPremiereColonne(30);
  ASSERT_GT(Cadre->LargeurCourante(0), 100);
  ASSERT_TRUE(Cadre->DefinirContenu(&Contenu, {cSansAjusterLargeurAuto, cSelecAvecColonnesManuelles}));
  E.Pilote.JusquAuRepos();
  for (int32_t c : {0, 1, 2}) {
    EXPECT_EQ(Cadre->LargeurCourante(c), 100) << c;
    EXPECT_EQ(Grille().GetColWidths(c), 100) << c;
  }
}

// A frame whose minimum width is larger than its columns need gives the room left to its last
// column of positive width; shared out by the widths in force, that column keeps it.
TEST_F(MiseEnPageListeSelecTest, LaLargeurMinimaleDuCadreVaASaDerniereColonneDePoids) {
  Principale->SetBounds(100, 100, 460, 300);
  Cadre = new TListeSelec(IPtr<IContainerListeSelec>(&Conteneur), Principale);
  Cadre->SetParent(Principale);
  Cadre->SetConstraints({400, 0, 0, 0});
  Cadre->SetBounds(10, 10, 330, 260);
  ASSERT_EQ(Cadre->Width(), 400);
  Cadre->Initialiser({0, 1, 2}, {100, 100, -60}, {}, {"A", "B", "C"});
  EXPECT_EQ(Cadre->LargeurPreferee(), 400);
  EXPECT_EQ(Cadre->LargeurCourante(0), 100);
  EXPECT_GT(Cadre->LargeurCourante(1), 100);
  EXPECT_EQ(Cadre->LargeurCourante(2), -60) << "a fixed width stays";
  Cadre->NombreLignesFixes = 1;
  ASSERT_TRUE(Cadre->DefinirContenu(&Contenu, {cSelecAvecColonnesManuelles}));
  Cadre->AttacherListeChoix();
  E.Pilote.JusquAuRepos();
  EXPECT_GT(Grille().GetColWidths(1), Grille().GetColWidths(0) + 100);
  EXPECT_EQ(Grille().GetColWidths(2), 60);
  EXPECT_EQ(Grille().GetColWidths(0) + Grille().GetColWidths(1) + Grille().GetColWidths(2),
            Cadre->Width() - Cadre->Bordures());
}

// A frame not yet set up takes the width its columns want when they are declared; once set up,
// its window decides and the grid shares out the width the frame has.
TEST_F(MiseEnPageListeSelecTest, LesColonnesDeclareesDonnentSaLargeurAuCadrePasEncoreMisEnPlace) {
  Principale->SetBounds(100, 100, 460, 300);
  Cadre = new TListeSelec(IPtr<IContainerListeSelec>(&Conteneur), Principale);
  Cadre->SetParent(Principale);
  Cadre->SetBounds(10, 10, 330, 260);
  Cadre->Initialiser({0, 1, 2}, {100, 100, -60}, {}, {"A", "B", "C"});
  EXPECT_EQ(Cadre->LargeurPreferee(), 265);
  EXPECT_EQ(Cadre->Width(), 265);
  EXPECT_EQ(Cadre->Height(), 260) << "the height waits for the rows";
  Cadre->NombreLignesFixes = 1;
  ASSERT_TRUE(Cadre->DefinirContenu(&Contenu, {}));
  Cadre->AttacherListeChoix();
  E.Pilote.JusquAuRepos();
  const int32_t largeur = Cadre->Width();
  EXPECT_EQ(Grille().GetColWidths(0) + Grille().GetColWidths(1) + Grille().GetColWidths(2), largeur - Cadre->Bordures());
  // Declared again on a frame set up, the columns only tell the window the width they want.
  Cadre->Initialiser({0, 1}, {200, 200}, {}, {"A", "B"});
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Cadre->Width(), largeur);
  EXPECT_EQ(Grille().GetColWidths(0) + Grille().GetColWidths(1), largeur - Cadre->Bordures());
}

// Columns declared again on a frame set up and sorted: the rows are sorted again by the same key
// over the new columns and loaded again.
TEST_F(MiseEnPageListeSelecTest, DeNouvellesColonnesSontTrieesParLaMemeCle) {
  Monter({}, {0, 1}, {100, 100});
  Cadre->ColonneTri1 = 1;
  Contenu.Journal.clear();
  Cadre->Initialiser({0, 1, 2}, {100, 100, 100}, {}, {"Col0", "Col1", "Col2"});
  EXPECT_EQ(Cadre->ColonneTri1, 1);
  const auto tri = std::find(Contenu.Journal.begin(), Contenu.Journal.end(), "SurTri 1 -1");
  ASSERT_NE(tri, Contenu.Journal.end());
  EXPECT_NE(std::find(tri, Contenu.Journal.end(), "Recharger"), Contenu.Journal.end()) << "loaded after the sort";
  EXPECT_EQ(Cadre->ListeInterne().GetNomColonneTri(1), "Col1");
  EXPECT_EQ(Cadre->ListeInterne().NombreColonnes(), 3);
}

// Every layout pass brings the chosen row back into view: the user scrolled away with the wheel,
// then picks another sort in the combo.
TEST_F(MiseEnPageListeSelecTest, UnePasseDeMiseEnPageRameneLaLigneChoisieALaVue) {
  Contenu.SelectionInitiale = {30};
  Monter({}, {0}, {100});
  ASSERT_TRUE(LigneALaVue(30)) << Grille().TopRow();
  Cadre->DefinirTris({"Ville", "Pays"}, 0, nullptr);
  E.Pilote.JusquAuRepos();
  const TRect r = Grille().CellRect(0, Grille().TopRow());
  for (int i = 0; i < 40 && Grille().TopRow() > Grille().FixedRows(); ++i) {  // a row a notch
    E.Pilote.Molette(TEcranVirtuel::Ecran(Grille(), r.Left + 10, r.Top + 5), 120);
    E.Pilote.JusquAuRepos();
  }
  ASSERT_EQ(Grille().TopRow(), Grille().FixedRows());
  ASSERT_FALSE(LigneALaVue(30));
  Cadre->ComboBoxTri().SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(0x28);  // down: the second sort
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Cadre->ComboBoxTri().ItemIndex(), 1);
  EXPECT_TRUE(LigneALaVue(30)) << Grille().TopRow();
  EXPECT_EQ(Cadre->GetRangsSelectionnes(), (TypeRangs{30}));
}

struct TCasSeparateurs {
  const char* Nom;
  TypeOptionsListeSelec Options;
  bool Lignes;  // lines between the columns
};

class SeparateursListeSelecTest : public MiseEnPageListeSelecTest,
                                  public ::testing::WithParamInterface<TCasSeparateurs> {};

// The grid draws the lines between the columns unless the frame goes without them; the rows keep
// theirs, and the height the frame asks for counts them.
TEST_P(SeparateursListeSelecTest, LesColonnesSontSepareesSelonLeCadre) {
  const TCasSeparateurs& c = GetParam();
  Contenu.Textes.resize(3);
  Contenu.Etats.resize(3);
  Monter(c.Options, {0, 1}, {100, 100});
  EXPECT_EQ(Grille().AOption(goVertLine), c.Lignes);
  EXPECT_EQ(Grille().AOption(goFixedVertLine), c.Lignes);
  EXPECT_EQ(Grille().CellRect(1, 1).Left, Grille().CellRect(0, 1).Right + (c.Lignes ? 1 : 0));
  EXPECT_EQ(Grille().CellRect(0, 2).Top, Grille().CellRect(0, 1).Bottom + 1);
  TVrSkinListe& L = Cadre->ListeInterne();
  const int32_t derniere = Grille().RowCount() - 1;
  EXPECT_EQ(Cadre->HauteurPreferee(), Grille().CellRect(0, derniere).Bottom + 1 + L.Height() - Grille().Height() + 2);
  EXPECT_EQ(Conteneur.Hauteur, Cadre->HauteurPreferee());
}

INSTANTIATE_TEST_SUITE_P(Cas, SeparateursListeSelecTest,
                         ::testing::Values(TCasSeparateurs{"AvecLignes", {}, true},
                                           TCasSeparateurs{"SansSeparateur", {cSelecSansSeparateurColonne}, false}),
                         [](const auto& I) { return std::string(I.param.Nom); });

struct TCasResolution {
  const char* Nom;
  TypeOptionsListeSelec Options;
  bool Partage;  // the weighted column takes the frame's room (else its declared width)
};

class ResolutionListeSelecTest : public MiseEnPageListeSelecTest, public ::testing::WithParamInterface<TCasResolution> {
 protected:
  void TearDown() override {
    MiseEnPageListeSelecTest::TearDown();
    DefinirDPIEcranCourant(96);
  }
};

// At 144 dots per inch (the form on a monitor at that resolution) the declared widths are shown
// half as wide again, fixed ones included.
TEST_P(ResolutionListeSelecTest, LesLargeursDeclareesSuiventLaResolution) {
  const TCasResolution& c = GetParam();
  DeplacerSurMoniteur(E, *Principale, 144);
  DefinirDPIEcranCourant(144);
  Monter(c.Options, {0, 1}, {100, -40});
  EXPECT_EQ(Cadre->LargeurDeclaree(1), -40);
  EXPECT_EQ(Cadre->LargeurCourante(1), -60);
  EXPECT_EQ(Grille().GetColWidths(1), 60);
  EXPECT_EQ(Grille().GetColWidths(0), c.Partage ? Cadre->Width() - Cadre->Bordures() - 60 : 150);
}

INSTANTIATE_TEST_SUITE_P(Cas, ResolutionListeSelecTest,
                         ::testing::Values(TCasResolution{"LargeursFixes", {cSansAjusterLargeurAuto}, false},
                                           TCasResolution{"PlacePartagee", {}, true}),
                         [](const auto& I) { return std::string(I.param.Nom); });

// Captions the frame wrote count on their own again after the next set-up, once the frame no
// longer gives their texts.
TEST_F(MiseEnPageListeSelecTest, LesLibellesSousLesLignesRedeviennentAutomatiques) {
  Monter({}, {0}, {100});
  Cadre->TexteLibelleSelection = [] { return std::string("Trois villes"); };
  Cadre->TexteLibelleExtraction = [] { return std::string("Toutes"); };
  ASSERT_TRUE(Cadre->DefinirContenu(&Contenu, {}));
  E.Pilote.JusquAuRepos();
  TVrSkinListe& L = Cadre->ListeInterne();
  ASSERT_EQ(L.LibelleSelection().Caption(), "Trois villes");
  ASSERT_EQ(L.LibelleExtraction().Caption(), "Toutes");
  Cadre->TexteLibelleSelection = nullptr;
  Cadre->TexteLibelleExtraction = nullptr;
  ASSERT_TRUE(Cadre->DefinirContenu(&Contenu, {}));
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(L.LibelleSelection().Automatique());
  EXPECT_TRUE(L.LibelleExtraction().Automatique());
  EXPECT_NE(L.LibelleSelection().Caption(), "Trois villes");
  EXPECT_NE(L.LibelleExtraction().Caption(), "Toutes");
}

}  // namespace
