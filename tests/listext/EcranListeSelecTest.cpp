// A selection list on a skinned form, on the headless screen: the rows of the contents in the
// inner skinned list, the check column and its general box, checking rows by clicking their
// boxes, the choice kept in the list's sets; and its pictures in both themes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/OptionsLibrairies.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrComboBox.h"
#include "forms/VrControlesSkin.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/ExportListe.h"
#include "list/I_PersistanceColonnes.h"
#include "list/PeintreCellules.h"
#include "list/PersonnalisationListe.h"
#include "list/VrSkinListe.h"
#include "listext/ContenuSelecTest.h"
#include "listext/VrListeSelec.h"

using namespace testlistext;

namespace {

class EcranListeSelecTest : public FormesTest {
 protected:
  // The list with its columns (one of 200 pixels unless given) on the form.
  void Monter(TypeOptionsListeSelec AOptions, std::vector<int32_t> AColonnes = {0}, std::vector<int32_t> ALargeurs = {200}) {
    Principale->SetBounds(100, 100, 300, 260);
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 270, 220);
    Selec.Initialiser(AColonnes, ALargeurs);
    Selec.NombreLignesFixes = 1;  // one title row
    ASSERT_TRUE(Selec.DefinirContenu(&Contenu, AOptions));
    Selec.AttacherListeChoix(L);
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    Selec.DetacherListeChoix();
    FormesTest::TearDown();
  }
  // Clicks a cell of a content row (-1 the check column); below 0, the title row.
  void CliquerCellule(int32_t ARang, int32_t AColonneGrille, TShiftState AShift = 0) {
    const TRect r = L->Liste().CellRect(AColonneGrille, ARang + L->FixedRows());
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2),
                     TBoutonSouris::mbLeft, AShift);
    E.Pilote.Avancer(1000);  // never a double click
    E.Pilote.JusquAuRepos();
  }

  TContenuTest Contenu{{"Lyon", "Nantes", "Paris", "Lille", "Brest"}};
  TListeSelec Selec;
  TVrSkinListe* L = nullptr;
};

TEST_F(EcranListeSelecTest, LaListeMontreLesLignesDuContenuSousLaColonneDesCoches) {
  Monter({cSelecAvecCheck});
  EXPECT_EQ(L->RowCount() - L->FixedRows(), 5);
  EXPECT_TRUE(L->GetColonneCoches());
  EXPECT_EQ(L->NombreColonnes(), 2);
  EXPECT_EQ(L->NomColonneAffichee(1), "Check");
}

TEST_F(EcranListeSelecTest, TroisClicsDansLaColonneDesCochesCochentTroisLignes) {
  Monter({cSelecAvecCheck});
  CliquerCellule(0, 0);
  CliquerCellule(2, 0);
  CliquerCellule(4, 0);
  EXPECT_EQ(Selec.GetRangsSelectionnes(), (TypeRangs{0, 2, 4}));
  EXPECT_EQ(Selec.CocheAffichee(2, false), csCocheVerteAvecCadre);
  EXPECT_EQ(Selec.CocheAffichee(-1, true), csCocheGriseAvecCadre);
  EXPECT_EQ(L->AscenseurH().LabelSelection().Caption(), "3");
  // A click on a data cell checks too: the list has no row actions.
  CliquerCellule(1, 1);
  EXPECT_EQ(Selec.GetRangsSelectionnes(), (TypeRangs{0, 1, 2, 4}));
}

TEST_F(EcranListeSelecTest, LaCocheGeneraleDuTitreCocheEtDecocheTout) {
  Monter({cSelecAvecCheck});
  CliquerCellule(-1, 0);
  EXPECT_EQ(Selec.GetRangsSelectionnes(), (TypeRangs{0, 1, 2, 3, 4}));
  EXPECT_EQ(Selec.CocheAffichee(-1, true), csCocheVerteAvecCadre);
  CliquerCellule(-1, 0);
  EXPECT_TRUE(Selec.GetRangsSelectionnes().empty());
  EXPECT_EQ(Selec.CocheAffichee(-1, true), csCocheVideAvecCadre);
}

// The cell the user presses is the current one; the rows a column lets select follow it.
TEST_F(EcranListeSelecTest, LaCelluleDeLUtilisateurEstLaCourante) {
  Contenu.NonSelectionnables = {{0, 1}, {3, 1}};
  Monter({}, {0, 1}, {100, 100});
  CliquerCellule(2, 1);
  EXPECT_EQ(Selec.RangCourant, 2);
  EXPECT_EQ(Selec.ColonneCourante, 1);
  EXPECT_EQ(Selec.GetRangsSelectionnables(), (TypeRangs{1, 2, 4}));
  CliquerCellule(1, 0);
  EXPECT_EQ(Selec.ColonneCourante, 0);
  EXPECT_EQ(Selec.GetRangsSelectionnables(), (TypeRangs{0, 1, 2, 3, 4}));
}

// In cell-selection mode a press asks the provider how the cell under it is selected, and the grid
// follows; other lists never ask.
TEST_F(EcranListeSelecTest, LeFournisseurChoisitCommentUneCelluleSeSelectionne) {
  Contenu.GenresSelection = {{0, ctkRow}, {1, ctkCell}};
  Monter({cSelecSelectionCellule}, {0, 1}, {100, 100});
  CliquerCellule(2, 1);
  EXPECT_TRUE(L->Liste().AOption(goCellSelect));
  CliquerCellule(3, 0);
  EXPECT_FALSE(L->Liste().AOption(goCellSelect));
  EXPECT_NE(std::find(Contenu.Journal.begin(), Contenu.Journal.end(), "GenreSelection 0,3"), Contenu.Journal.end());
  CliquerCellule(1, 1);
  EXPECT_TRUE(L->Liste().AOption(goCellSelect));
  Selec.DetacherListeChoix();

  Contenu.Journal.clear();
  Monter({}, {0, 1}, {100, 100});
  const bool avant = L->Liste().AOption(goCellSelect);
  CliquerCellule(3, 0);
  EXPECT_EQ(L->Liste().AOption(goCellSelect), avant);
  EXPECT_EQ(std::count_if(Contenu.Journal.begin(), Contenu.Journal.end(),
                          [](const std::string& J) { return J.rfind("GenreSelection", 0) == 0; }),
            0);
}

// In cell-selection mode a click selects the cell under it in the grid, and the list keeps it as
// its selected cells; the arrow keys move the selected cell and the current one.
TEST_F(EcranListeSelecTest, UnClicSelectionneLaCelluleEtLesFlechesLaDeplacent) {
  Contenu.GenresSelection = {{0, ctkCell}, {1, ctkCell}};
  Monter({cSelecSelectionCellule}, {0, 1}, {100, 100});
  CliquerCellule(2, 1);
  ASSERT_TRUE(L->Liste().AOption(goCellSelect));
  EXPECT_EQ(L->Liste().CellsSelection().Cellules(), (std::vector<TListCoord>{{1, L->FixedRows() + 2}}));
  EXPECT_EQ(Selec.GetCellulesSelectionnees(), (std::vector<TypeCoordListeSelec>{{1, 2}}));
  struct TCas {
    const char* Nom;
    uint16_t Touche;
    TypeCoordListeSelec Attendue;
  };
  for (const TCas& cas : {TCas{"bas", VK_DOWN, {1, 3}}, TCas{"gauche", VK_LEFT, {0, 3}}, TCas{"haut", VK_UP, {0, 2}},
                          TCas{"droite", VK_RIGHT, {1, 2}}}) {
    SCOPED_TRACE(cas.Nom);
    E.Pilote.Touche(cas.Touche);
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(Selec.RangCourant, cas.Attendue.Rang);
    EXPECT_EQ(Selec.ColonneCourante, cas.Attendue.Colonne);
    EXPECT_EQ(Selec.GetCellulesSelectionnees(), (std::vector<TypeCoordListeSelec>{cas.Attendue}));
  }
  // A reload that keeps the choice keeps the cells; one that forgets it forgets them, in the grid too.
  ASSERT_TRUE(Selec.Recharger(true));
  EXPECT_EQ(Selec.GetCellulesSelectionnees(), (std::vector<TypeCoordListeSelec>{{1, 2}}));
  ASSERT_TRUE(Selec.Recharger(false));
  EXPECT_TRUE(Selec.GetCellulesSelectionnees().empty());
  EXPECT_TRUE(L->Liste().CellsSelection().Vide());
}

// The provider may correct whether a row can be selected, except in a range drawn with Shift in a
// multiple selection, which keeps its first answer.
TEST_F(EcranListeSelecTest, UnePlageAuShiftGardeLaPremiereReponseDuFournisseur) {
  Monter({cSelecAvecMultiSelection});
  auto ajustements = [&] {
    return std::count_if(Contenu.Journal.begin(), Contenu.Journal.end(),
                         [](const std::string& J) { return J.rfind("AjusterSelectionnable", 0) == 0; });
  };
  Contenu.Journal.clear();
  CliquerCellule(1, 0);
  EXPECT_GT(ajustements(), 0);
  Contenu.Journal.clear();
  E.Systeme.SetModificateursEnfonces(ssShift);  // held while the user clicks
  CliquerCellule(3, 0, ssShift);
  E.Systeme.SetModificateursEnfonces(0);
  EXPECT_EQ(ajustements(), 0);
  EXPECT_EQ(Selec.GetRangsSelectionnes(), (TypeRangs{1, 2, 3}));
}

// Rows selected by the caller are selected in the grid; outside check mode they are the choice.
TEST_F(EcranListeSelecTest, LesRangsSelectionnesParLAppelantLeSontDansLaGrille) {
  struct TCas {
    const char* Nom;
    TypeOptionsListeSelec Options;
    TypeRangs Choix;
  };
  const TCas cas[] = {
      {"SansCoches", {}, {1, 3}},
      {"CochesEtSelection", {cSelecAvecCheck, cSelecSupprPoubelle}, {}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Monter(c.Options);
    Selec.SelectionnerRangs({3, 1});
    EXPECT_EQ(L->GetLignesSelectionnees().EnTableauCopie(), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(Selec.GetRangsCourants(), (TypeRangs{1, 3}));
    EXPECT_EQ(Selec.GetRangsSelectionnes(), c.Choix);
    Selec.DetacherListeChoix();
  }
}

// The captions under the rows show the frame's texts when it has them; in check mode the count
// stands out once a row is checked.
TEST_F(EcranListeSelecTest, LesLibellesSousLesLignesMontrentLesTextesDuCadre) {
  Selec.TexteLibelleExtraction = [] { return std::string("12 villes"); };
  Selec.HintLibelleExtraction = [] { return std::string("Villes de France"); };
  Selec.TexteZoneLibre = [] { return std::string("Choisissez vos villes"); };
  Monter({cSelecAvecCheck});
  EXPECT_EQ(L->LibelleExtraction().Caption(), "12 villes");
  EXPECT_EQ(L->LibelleExtraction().Hint(), "Villes de France");
  EXPECT_EQ(L->GetZoneLibre().Caption(), "Choisissez vos villes");
  EXPECT_TRUE(L->GetZoneLibre().Visible());
  EXPECT_EQ(L->LibelleSelection().CustomColor(), static_cast<TColor>(0x808080));
  CliquerCellule(1, 0);
  EXPECT_EQ(L->LibelleSelection().Caption(), "1");
  EXPECT_EQ(L->LibelleSelection().CustomColor(), CouleurBordureFocus());
  Selec.TexteLibelleSelection = [] { return std::string("une ville"); };
  CliquerCellule(2, 0);
  EXPECT_EQ(L->LibelleSelection().Caption(), "une ville");
}

// A selection the provider answers with a reload is reloaded once the editability delay is over.
TEST_F(EcranListeSelecTest, UnRechargementDemandeParLaSelectionAttendLeDelaiDEditabilite) {
  Monter({});
  Contenu.CompleterRecharge = true;
  Contenu.Journal.clear();
  const TRect r = L->Liste().CellRect(0, 2 + L->FixedRows());
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Selec.GetRangsSelectionnes(), (TypeRangs{2}));
  EXPECT_FALSE(Contenu.AEntendu("Recharger"));
  const int64_t delai = OptionsLibrairiesGlobales().GuiTremalin.DelaiEditabiliteDoubleClicMultilignes;
  E.Pilote.Avancer(delai - 1);
  EXPECT_FALSE(Contenu.AEntendu("Recharger"));
  E.Pilote.Avancer(1);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(Contenu.AEntendu("Recharger"));
  EXPECT_EQ(Selec.GetRangsSelectionnes(), (TypeRangs{2}));
}

// With a search open, the general box checks and reads only the rows the search shows; the rows
// it hides keep their check.
TEST_F(EcranListeSelecTest, LaCocheGeneraleLaisseLesLignesMasqueesParLaRecherche) {
  Monter({cSelecAvecCheck}, {0}, {460});
  // Wide enough for the search edit to leave the general box uncovered.
  Principale->SetBounds(100, 100, 560, 260);
  L->SetBounds(10, 10, 520, 220);
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->GetAvecBouton(bRecherche));
  CliquerCellule(2, 0);  // Paris
  E.Pilote.Cliquer(TEcranVirtuel::Centre(L->GetBouton(bRecherche)));
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->RechercheVisible());
  E.Pilote.Taper("l");
  E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(L->Liste().GetRowHeights(L->FixedRows() + 1), 0) << "Nantes is hidden";
  ASSERT_GT(L->Liste().GetRowHeights(L->FixedRows() + 3), 0) << "Lille is shown";
  E.Pilote.Touche(VK_ESCAPE);  // the drop-down of the matches closes, the search stays
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->RechercheVisible());
  CliquerCellule(-1, 0);
  EXPECT_EQ(Selec.GetRangsSelectionnes(), (TypeRangs{0, 2, 3}));
  EXPECT_EQ(Selec.GetEtatCoche(-1), cEtatCoche);
  CliquerCellule(-1, 0);
  EXPECT_EQ(Selec.GetRangsSelectionnes(), (TypeRangs{2}));
  EXPECT_EQ(Selec.GetEtatCoche(-1), cEtatMixte);
}

TEST_F(EcranListeSelecTest, SansCochesLaSelectionDeLaListeEstLeChoix) {
  Monter({cSelecAvecMultiSelection});
  CliquerCellule(1, 0);
  CliquerCellule(3, 0, ssShift);
  EXPECT_EQ(Selec.GetRangsSelectionnes(), (TypeRangs{1, 2, 3}));
}

// The list with rows checked, mixed and locked, in each theme.
class ImagesListeSelecTest : public EcranListeSelecTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesListeSelecTest, RessembleASaReference) {
  const bool sombre = GetParam();
  Contenu.Etats[1] = cEtatMixte;
  Contenu.Etats[3] = cEtatCoche;
  Contenu.Verrouillees = {3};
  Monter({cSelecAvecCheck});
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  CliquerCellule(0, 0);
  E.Pilote.JusquAuRepos();
  TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  ComparerAvecReference(image, std::string("liste_selection_coches") + (sombre ? "_sombre" : "_clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesListeSelecTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace

namespace {

// A list of a window, resized by the window's layout while the frame keeps its size: the cell
// controls go and the rows take their heights again, while it is bound (and once bound again);
// unbound or once the frame is gone, its resizes reach no frame.
TEST_F(EcranListeSelecTest, UneListeRedimensionneeParSaFenetreRetireLesControlesEtRecaleSesLignes) {
  auto redimensionner = [this](int ALargeur, int AHauteur) {
    Principale->SetBounds(100, 100, ALargeur, AHauteur);
    E.Pilote.JusquAuRepos();
    E.Pilote.Avancer(10);
    E.Pilote.JusquAuRepos();
  };
  struct TCas {
    const char* Nom;
    bool Delier;
  };
  for (const TCas& cas : {TCas{"liee", false}, TCas{"deliee", true}}) {
    SCOPED_TRACE(cas.Nom);
    Contenu.Hauteurs.clear();
    Monter({});
    L->SetAlign(TAlign::alClient);
    redimensionner(300, 260);
    TControleTest controle;
    (void)Selec.Perform(KMessageControleParesseux, 3, reinterpret_cast<intptr_t>(&controle));
    const int32_t ligne = L->FixedRows() + 1;
    Contenu.Hauteurs[1] = 34;
    Contenu.Journal.clear();
    if (cas.Delier) Selec.DetacherListeChoix();
    const int32_t largeur = L->Width();
    redimensionner(380, 320);
    EXPECT_GT(L->Width(), largeur);
    if (cas.Delier) {
      EXPECT_EQ(controle.Journal, (std::vector<std::string>{"Installer 3 grille"}));
      EXPECT_FALSE(Contenu.AEntendu("ApresNettoyageControles"));
      // Bound again, the list is heard again.
      Selec.AttacherListeChoix(L);
      redimensionner(300, 260);
      EXPECT_EQ(controle.Journal, (std::vector<std::string>{"Installer 3 grille", "Retirer"}));
    } else {
      EXPECT_EQ(controle.Journal, (std::vector<std::string>{"Installer 3 grille", "Retirer"}));
      EXPECT_TRUE(Contenu.AEntendu("ApresNettoyageControles"));
      EXPECT_EQ(L->Liste().GetRowHeights(ligne), 34);
    }
    Selec.DetacherListeChoix();
    delete L;
    L = nullptr;
  }

  // A frame destroyed while the list stays: the list's next resizes run without it.
  Monter({});
  L->SetAlign(TAlign::alClient);
  auto* autre = new TListeSelec;
  autre->Initialiser({0}, {200});
  ASSERT_TRUE(autre->DefinirContenu(&Contenu, {}));
  autre->AttacherListeChoix(L);
  delete autre;
  redimensionner(340, 280);
  EXPECT_FALSE(L->OnPostResize);
}

TEST_F(EcranListeSelecTest, UnClicSurLaLigneNouveauCreeUneLigneColonneApresColonne) {
  Selec.Initialiser({0, 1}, {120, 80});
  Selec.DefinirColonnesEditables({0, 1}, {0, 1});
  Contenu.NouveauTexte = "Metz";
  Principale->SetBounds(100, 100, 300, 260);
  L = new TVrSkinListe(Principale);
  L->SetParent(Principale);
  L->SetBounds(10, 10, 270, 220);
  Selec.NombreLignesFixes = 1;
  ASSERT_TRUE(Selec.DefinirContenu(&Contenu, {cSelecAvecLigneNouveau, cSelecEditableDoubleClic}));
  Selec.AttacherListeChoix(L);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(L->FixedRows(), 2);
  CliquerCellule(-1, 0);
  EXPECT_EQ(Selec.NombreLignes(), 6);
  EXPECT_EQ(L->RowCount() - L->FixedRows(), 6);
  EXPECT_EQ(Contenu.Textes.back(), "Metz");
  EXPECT_TRUE(Contenu.AEntendu("ModifierCellule 2 0 -1"));
  EXPECT_TRUE(Contenu.AEntendu("ModifierCellule 2 1 -1"));
  EXPECT_TRUE(Contenu.AEntendu("SurEtatCreation 3"));
}

}  // namespace

namespace {

// With the option, a row is as high as the provider's height and as its cells' texts need at their
// widths, merged cells at the width they cover; a cell keeping the default height asks nothing.
TEST_F(EcranListeSelecTest, LesLignesSuiventLeurContenuQuandLOptionLeDemande) {
  const std::string long_ = "Paris, capitale de la France et chef-lieu de la région Île-de-France";
  struct TCas {
    const char* Nom;
    std::string Texte;
    std::function<void(TContenuTest&)> Preparer;
    // The width the text is laid out in (0: the row keeps the provider's height).
    std::function<int32_t(TTremalinListe&)> Largeur;
    int32_t Hauteur;  // the provider's height, when it gives one
  };
  auto premiere = [](TTremalinListe& g) { return g.GetColWidths(0); };
  auto lesDeux = [this](TTremalinListe& g) { return g.GetColWidths(0) + Selec.LargeurLigne + g.GetColWidths(1); };
  auto aucune = [](TTremalinListe&) { return 0; };
  auto rien = [](TContenuTest&) {};
  for (const TCas& cas : {
           TCas{"court", "Paris", rien, aucune, 0},
           TCas{"deux lignes", "Paris\nIle-de-France", rien, premiere, 0},
           TCas{"long", long_, rien, premiere, 0},
           TCas{"long sur deux colonnes", long_, [](TContenuTest& C) { C.Fusions[2] = {0, 1}; }, lesDeux, 0},
           TCas{"hauteur par defaut", long_, [](TContenuTest& C) { C.HauteurParDefaut = {2}; }, aucune, 0},
           TCas{"hauteur du fournisseur", "Paris", [](TContenuTest& C) { C.Hauteurs[2] = 40; }, aucune, 40},
       }) {
    SCOPED_TRACE(cas.Nom);
    Contenu.Textes[2] = cas.Texte;
    Contenu.Fusions.clear();
    Contenu.HauteurParDefaut.clear();
    Contenu.Hauteurs.clear();
    cas.Preparer(Contenu);
    Monter({cSelecAdapterHauteurLignes}, {0, 1}, {100, 100});
    TTremalinListe& g = L->Liste();
    const int32_t h = Selec.HauteurLigneDefaut, largeur = cas.Largeur(g);
    const int32_t attendue = largeur > 0 ? g.Peintre()->HauteurTexte(largeur, cas.Texte, 0) : cas.Hauteur > 0 ? cas.Hauteur : h;
    EXPECT_EQ(g.GetRowHeights(L->FixedRows() + 1), h);
    EXPECT_EQ(g.GetRowHeights(L->FixedRows() + 2), attendue);
    if (largeur > 0) {
      EXPECT_GT(attendue, h);
    }
    EXPECT_TRUE(L->Visible());
    Selec.DetacherListeChoix();
  }
}

}  // namespace

namespace {

TEST_F(EcranListeSelecTest, UnIndiceNApparaitQueSiLeTexteDepasseOuSiLeFournisseurLeForce) {
  Contenu.Hints[0] = "une ville";
  Monter({cSelecAvecCheck});
  int sup = 0;
  // Grid column 1 (the content column), rank 1 (content row 0): "Lyon" fits.
  EXPECT_EQ(L->SurAccederHint(L, 2, 1, "TListeSelec_0", sup), "");
  EXPECT_FALSE(L->SurForcerHint(L, 1, "TListeSelec_0"));
  Contenu.HintsForces = true;
  EXPECT_EQ(L->SurAccederHint(L, 2, 1, "TListeSelec_0", sup), "une ville");
  EXPECT_TRUE(L->SurForcerHint(L, 1, "TListeSelec_0"));
  // The check column has no hint (the provider's default).
  EXPECT_EQ(L->SurAccederHint(L, 1, 1, "Check", sup), "");
}

// A cell merged over the next column measures its text over both: a text wider than its own
// column but within the merged width needs no hint, and the hint is told how much wider the cell is.
TEST_F(EcranListeSelecTest, UneCelluleFusionneeMesureSonTexteSurToutesSesColonnes) {
  Contenu.Textes[0] = "Lyon, capitale des Gaules";
  Contenu.Hints[0] = "une ville";
  Monter({}, {0, 1}, {90, 160});
  int sup = 0;
  // Alone in its 90 pixels, the text does not fit.
  EXPECT_EQ(L->SurAccederHint(L, 1, 1, "TListeSelec_0", sup), "une ville");
  EXPECT_EQ(sup, 0);
  Contenu.Fusions[0] = {0, 1};
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->SurAccederHint(L, 1, 1, "TListeSelec_0", sup), "");
  // The next column and the line between them.
  const int plus = L->Liste().CellRect(1, L->FixedRows()).Right - L->Liste().CellRect(0, L->FixedRows()).Right;
  EXPECT_EQ(sup, plus);
  // Forced, it shows all the same, with the same extra width.
  Contenu.HintsForces = true;
  sup = 0;
  EXPECT_EQ(L->SurAccederHint(L, 1, 1, "TListeSelec_0", sup), "une ville");
  EXPECT_EQ(sup, plus);
}

TEST_F(EcranListeSelecTest, LaColonneDesCochesEtLesColonnesNonTriablesNeSeTrientPas) {
  Selec.ColonnesNonTriables = {1};
  Monter({cSelecAvecCheck}, {0, 1}, {100, 100});
  bool accepte = true;
  L->SurAutoriserTri(L, 5, 5, "Check", accepte);
  EXPECT_FALSE(accepte);
  L->SurAutoriserTri(L, 5, 5, "TListeSelec_1", accepte);
  EXPECT_FALSE(accepte);
  L->SurAutoriserTri(L, 5, 5, "TListeSelec_0", accepte);
  EXPECT_TRUE(accepte);
}

}  // namespace

namespace {

TEST_F(EcranListeSelecTest, UnChangementDeTriPrevientLeFournisseurEtRecharge) {
  Monter({cSelecAvecCheck}, {0, 1}, {100, 100});
  L->SetNombreTris(1);
  L->SetNomColonneTri(1, "TListeSelec_1");
  L->SurTrierColonnes(L, KTri1);
  EXPECT_EQ(Selec.ColonneTri1, 1);
  EXPECT_TRUE(Contenu.AEntendu("SurTri 1 -1"));
  EXPECT_TRUE(Contenu.AEntendu("Recharger"));
}

}  // namespace

// ---- The frame ----

namespace {

// A column store in memory: what a save wrote, read back by a load.
class TPersistanceMemoire : public TObjetInterfacable, public IPersistanceColonnes {
 public:
  TPersistanceMemoire() : TObjetInterfacable(true) {}
  struct TColonne {
    std::optional<int32_t> Rang, Largeur;
    std::optional<bool> Visible;
    std::optional<TypeCleTriColonne> Cle;
  };
  void DebuterEcriture(int32_t, TypeOptionsColonnes AFlags) override {
    ++Ecritures;
    Flags = AFlags;
    Colonnes.clear();
  }
  void DefinirRang(const std::string& N, int32_t R) override { Colonnes[N].Rang = R; }
  void DefinirLargeur(const std::string& N, int32_t L) override { Colonnes[N].Largeur = L; }
  void DefinirLargeurMM(const std::string&, int32_t) override {}
  void DefinirVisible(const std::string& N, bool V) override { Colonnes[N].Visible = V; }
  void DefinirAutorisee(const std::string&, bool) override {}
  void DefinirEditable(const std::string&, bool) override {}
  void DefinirCleTri(const std::string& N, bool AEstCle, int32_t ANumero, bool, int8_t ASens) override {
    if (AEstCle) Colonnes[N].Cle = TypeCleTriColonne{ANumero, ASens};
  }
  void DefinirEtatListe(int32_t) override {}
  void DefinirNiveaux(int32_t, int32_t) override {}
  bool ConnaitColonne(const std::string& N) override { return Colonnes.count(N) > 0; }
  std::optional<int32_t> Largeur(const std::string& N, int32_t) override { return Lire(N).Largeur; }
  std::optional<int32_t> LargeurMM(const std::string&) override { return std::nullopt; }
  std::optional<bool> Autorisee(const std::string&) override { return std::nullopt; }
  std::optional<bool> Editable(const std::string&) override { return std::nullopt; }
  std::optional<int32_t> Rang(const std::string& N) override { return Lire(N).Rang; }
  std::optional<bool> Visible(const std::string& N) override { return Lire(N).Visible; }
  std::optional<TypeCleTriColonne> CleTri(const std::string& N) override { return Lire(N).Cle; }
  std::optional<int32_t> EtatListe() override { return std::nullopt; }
  std::optional<std::pair<int32_t, int32_t>> Niveaux() override { return std::nullopt; }

  std::map<std::string, TColonne> Colonnes;
  int Ecritures = 0;
  TypeOptionsColonnes Flags = 0;

 private:
  TColonne Lire(const std::string& N) {
    auto i = Colonnes.find(N);
    return i == Colonnes.end() ? TColonne{} : i->second;
  }
};

// The frame on the form with three columns "Ville", "Code" and "Pays" (content columns 0, 1, 2).
class CadreListeSelecTest : public FormesTest {
 protected:
  void Monter(TypeOptionsListeSelec AOptions, bool ABoutonCle = true) {
    Principale->SetBounds(100, 100, 360, 300);
    Cadre = new TListeSelec(IPtr<IContainerListeSelec>(&Conteneur), Principale);
    Cadre->SetParent(Principale);
    Cadre->SetBounds(10, 10, 330, 260);
    Cadre->PersistanceColonnes = IPtr<IPersistanceColonnes>(Persistance.get());
    Cadre->ColonnesNiveaux = Niveaux;
    Cadre->Initialiser({0, 1, 2}, {100, 100, 100}, Masquees, {"Ville", "Code", "Pays"});
    Cadre->NombreLignesFixes = 1;
    Cadre->ListeInterne().SetAvecBouton(bCle, ABoutonCle);
    ASSERT_TRUE(Cadre->DefinirContenu(&Contenu, AOptions));
    Cadre->AttacherListeChoix();
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    // The frame goes before the window it reports to.
    delete Cadre;
    Cadre = nullptr;
    FormesTest::TearDown();
  }
  TTremalinListe& Grille() { return Cadre->ListeInterne().Liste(); }
  // The middle of a title cell of the grid, on the screen.
  TPoint Titre(int32_t AColonneGrille) {
    const TRect r = Grille().CellRect(AColonneGrille, 0);
    return TEcranVirtuel::Ecran(Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // The user drags a title from one grid column onto another.
  void GlisserTitre(int32_t ADe, int32_t AVers) {
    const TPoint a = Titre(ADe), b = Titre(AVers);
    E.Pilote.Appuyer(a);
    E.Pilote.Deplacer({a.X + (b.X - a.X) / 2, a.Y}, ssLeft);
    E.Pilote.Deplacer(b, ssLeft);
    E.Pilote.Relacher(b);
    E.Pilote.JusquAuRepos();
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
  std::vector<std::string> Affichees() {
    std::vector<std::string> r;
    for (int k = 0; k < Grille().Colonnes().NombreVisibles(); ++k) r.push_back(Grille().Colonnes().InfoColonneVisible(k)->Nom);
    return r;
  }

  // The sum of the widths the grid shows its content columns with.
  int32_t SommeLargeurs() {
    int32_t s = 0;
    for (int32_t c : Cadre->ColonnesVisibles()) {
      const int32_t i = Grille().Colonnes().IndiceVisible(Grille().Colonnes().InfoColonneParNom(Cadre->NomColonne(c)));
      s += Grille().GetColWidths(i);
    }
    return s;
  }

  std::vector<int32_t> Masquees, Niveaux;
  TContenuTest Contenu{{"Lyon", "Nantes", "Paris"}};
  TConteneurTest Conteneur;
  IPtr<TPersistanceMemoire> Persistance = Creer<TPersistanceMemoire>();
  TListeSelec* Cadre = nullptr;  // the form's
};

// In check mode, a double click on an editable cell edits it through the frame: the window hears
// of the edit and of the changed row, and the list shows the new text at once.
TEST_F(CadreListeSelecTest, UnDoubleClicEnModeCocheModifieLaCelluleEtRechargeLaListe) {
  Monter({cSelecAvecCheck, cSelecEditableDoubleClic});
  Cadre->DefinirColonnesEditables({0}, {});
  Contenu.TexteModifie = "Nancy";
  Contenu.Journal.clear();
  Conteneur.Editions.clear();
  Conteneur.Requetes.clear();
  const TRect r = Grille().CellRect(1, 1 + Grille().FixedRows());
  E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(Contenu.AEntendu("ModifierCellule 0 0 1"));
  EXPECT_EQ(Conteneur.Editions, (std::vector<bool>{true, false}));
  EXPECT_EQ(Conteneur.Requetes, (std::vector<std::pair<uint8_t, int32_t>>{{rtModification, 1}}));
  EXPECT_TRUE(Contenu.AEntendu("Recharger"));
  const std::vector<std::string> lignes = TExportListe(Grille()).ExporterLignes(' ', -1, false, false);
  ASSERT_GE(lignes.size(), 3u);
  EXPECT_NE(lignes[2].find("Nancy"), std::string::npos) << lignes[2];
}

// A double click edits a cell in place through its column: an edit that moves the row elsewhere
// chooses it there and edits it again at its new place; the window's edition state ends with it.
TEST_F(CadreListeSelecTest, UneCelluleModifieeEnPlaceSuitSaLigneDeplacee) {
  struct TCas {
    const char* Nom;
    int32_t Vers;  // where the provider moves the edited row, -1 nowhere
    std::vector<std::string> Modifications;
    TypeRangs Choix;
  };
  const TCas cas[] = {
      {"SurPlace", -1, {"ModifierCellule 0 0 2"}, {2}},
      {"VersLeHaut", 0, {"ModifierCellule 0 0 2", "ModifierCellule 0 0 0"}, {0}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Contenu.Textes = {"Lyon", "Nantes", "Paris"};
    Contenu.TexteModifie = "Nancy";
    Contenu.DeplacerApresEdition = c.Vers;
    Monter({cSelecEditableDoubleClic});
    Cadre->DefinirColonnesEditables({0}, {});
    Contenu.Journal.clear();
    Conteneur.Editions.clear();
    const TRect r = Grille().CellRect(0, 2 + Grille().FixedRows());
    E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    E.Pilote.JusquAuRepos();
    std::vector<std::string> modifications;
    for (const std::string& j : Contenu.Journal)
      if (j.rfind("ModifierCellule", 0) == 0) modifications.push_back(j);
    EXPECT_EQ(modifications, c.Modifications);
    EXPECT_EQ(Cadre->GetRangsSelectionnes(), c.Choix);
    ASSERT_FALSE(Conteneur.Editions.empty());
    EXPECT_TRUE(Conteneur.Editions.front());
    EXPECT_FALSE(Conteneur.Editions.back());
    delete Cadre;
    Cadre = nullptr;
  }
}

// A creation through the new-row line fills its columns in turn; the window's edition state lasts
// until the last one.
TEST_F(CadreListeSelecTest, UneCreationGardeLEditionJusquALaDerniereColonne) {
  Monter({cSelecAvecLigneNouveau, cSelecEditableDoubleClic});
  Cadre->DefinirColonnesEditables({0, 1}, {0, 1});
  Contenu.NouveauTexte = "Metz";
  Contenu.Journal.clear();
  Conteneur.Editions.clear();
  const TRect r = Grille().CellRect(0, Grille().FixedRows() - 1);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(Contenu.AEntendu("ModifierCellule 2 0 -1"));
  EXPECT_TRUE(Contenu.AEntendu("ModifierCellule 2 1 -1"));
  ASSERT_FALSE(Conteneur.Editions.empty());
  EXPECT_EQ(std::count(Conteneur.Editions.begin(), Conteneur.Editions.end(), false), 1);
  EXPECT_FALSE(Conteneur.Editions.back());
}

// The arrow buttons move the one selected row through the provider, and are enabled only where it
// can go.
TEST_F(CadreListeSelecTest, LesFlechesDeplacentLaLigneSelectionneeOuLeFournisseurLePermet) {
  Monter({cSelecAvecBoutonsFleches});
  TVrSkinListe& l = Cadre->ListeInterne();
  ASSERT_TRUE(l.GetAvecBouton(bFlecheBas));
  const auto cliquerLigne = [&](int32_t ARang) {
    const TRect r = Grille().CellRect(0, ARang + Grille().FixedRows());
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    E.Pilote.Avancer(1000);
    E.Pilote.JusquAuRepos();
  };
  cliquerLigne(0);
  EXPECT_FALSE(l.GetBouton(bFlecheHaut).Enabled());
  EXPECT_TRUE(l.GetBouton(bFlecheBas).Enabled());
  Conteneur.Requetes.clear();
  Cliquer(&l.GetBouton(bFlecheBas));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Contenu.Textes, (std::vector<std::string>{"Nantes", "Lyon", "Paris"}));
  EXPECT_EQ(Conteneur.Requetes, (std::vector<std::pair<uint8_t, int32_t>>{{rtDeplacement, KRangRequeteSansLigne}}));
  cliquerLigne(2);
  EXPECT_TRUE(l.GetBouton(bFlecheHaut).Enabled());
  EXPECT_FALSE(l.GetBouton(bFlecheBas).Enabled());
  // A provider that moves nothing: the rows are loaded again and the window hears of it all the same.
  Contenu.RefuserDeplacement = true;
  Conteneur.Requetes.clear();
  Contenu.Journal.clear();
  Cliquer(&l.GetBouton(bFlecheHaut));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Contenu.Textes, (std::vector<std::string>{"Nantes", "Lyon", "Paris"}));
  EXPECT_EQ(Conteneur.Requetes, (std::vector<std::pair<uint8_t, int32_t>>{{rtDeplacement, KRangRequeteSansLigne}}));
  EXPECT_TRUE(Contenu.AEntendu("Recharger"));
}

// The Delete key deletes the selected row; without one, or refused, nothing goes, and the window's
// edition state ends each time.
TEST_F(CadreListeSelecTest, LaToucheSupprTermineLEditionQuoiQuIlArrive) {
  struct TCas {
    const char* Nom;
    int32_t Ligne;  // the row clicked first, -1 none
    bool Confirmer;
    std::vector<std::string> Attendus;
  };
  const TCas cas[] = {
      {"SupprimeLaLigneSelectionnee", 1, true, {"Lyon", "Paris"}},
      {"SansLigneCouranteRienNePart", -1, true, {"Lyon", "Nantes", "Paris"}},
      {"RefuseeRienNePart", 1, false, {"Lyon", "Nantes", "Paris"}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Contenu.Textes = {"Lyon", "Nantes", "Paris"};
    Contenu.Etats.assign(3, cEtatDecoche);
    Contenu.Confirmer = c.Confirmer;
    Monter({cSelecSupprSansInfoFantome});
    Grille().SetFocus();
    if (c.Ligne >= 0) {
      const TRect r = Grille().CellRect(0, c.Ligne + Grille().FixedRows());
      E.Pilote.Cliquer(TEcranVirtuel::Ecran(Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
      E.Pilote.Avancer(1000);
      E.Pilote.JusquAuRepos();
    }
    Conteneur.Editions.clear();
    E.Pilote.Touche(0x2E);  // Delete
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(Contenu.Textes, c.Attendus);
    ASSERT_FALSE(Conteneur.Editions.empty());
    EXPECT_FALSE(Conteneur.Editions.back());
    delete Cadre;
    Cadre = nullptr;
  }
}

TEST_F(CadreListeSelecTest, LeCadreHabilleMontreSaListeEtCacheLePanneauDeTriVide) {
  Monter({});
  TVrSkinFrame* cadre = Cadre;
  EXPECT_NE(cadre, nullptr);
  EXPECT_EQ(Cadre->ListeInterne().Parent(), Cadre);
  EXPECT_EQ(Cadre->ListeChoix(), &Cadre->ListeInterne());
  EXPECT_EQ(Cadre->LabelPar().Caption(), "Regrouper par :");
  EXPECT_FALSE(Cadre->PanelTri().Visible());
  EXPECT_EQ(Cadre->ListeInterne().Top(), 0);
  EXPECT_EQ(Cadre->ListeInterne().Height(), Cadre->ClientRect().Height());
  // No CSV export button unless asked.
  EXPECT_FALSE(Cadre->ListeInterne().GetAvecBouton(bExport));
  Cadre->SetAvecBoutonExportCSV(true);
  EXPECT_TRUE(Cadre->ListeInterne().GetAvecBouton(bExport));
}

// What the layout pass asks of the window: the height that shows every row, within the limits.
TEST_F(CadreListeSelecTest, LeCadreDemandeASaFenetreLaHauteurDeSesLignesDansSesLimites) {
  struct TCas {
    const char* Nom;
    std::function<void(TListeSelec&)> Regler;
    std::function<int32_t(TListeSelec&)> Attendue;
  };
  auto lignes = [](TListeSelec& L, int32_t N) {
    TTremalinListe& g = L.ListeInterne().Liste();
    int32_t h = 0;
    for (int32_t y = 0; y < g.FixedRows() + N; ++y) h += g.GetRowHeights(y) + g.DrawInfo().EffectiveHorzLineWidth;
    return h + L.ListeInterne().Height() - g.Height() + 2;
  };
  const TCas cas[] = {
      {"ToutesLesLignes", [](TListeSelec&) {}, [&](TListeSelec& L) { return lignes(L, 3); }},
      {"AuPlusLesLignesVisibles", [](TListeSelec& L) { L.SetNombreLignesVisibles(2); },
       [&](TListeSelec& L) { return lignes(L, 2); }},
      {"LePanneauDeTriCompte", [](TListeSelec& L) { L.DefinirTris({"Ville"}, 0, nullptr); },
       [&](TListeSelec& L) { return lignes(L, 3) + L.PanelTri().Height(); }},
      {"AuPlusLaHauteurMax", [](TListeSelec& L) { L.HauteurMax = 40; }, [](TListeSelec&) { return 40; }},
      {"AuMoinsLaHauteurMin", [](TListeSelec& L) { L.SetHauteurMin(400); }, [](TListeSelec&) { return 400; }},
  };
  Monter({});
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    c.Regler(*Cadre);
    Cadre->MettreAJourAffichage(0);
    EXPECT_EQ(Conteneur.Hauteur, c.Attendue(*Cadre));
    EXPECT_EQ(Conteneur.Largeur, Cadre->LargeurPreferee());
    Cadre->SetNombreLignesVisibles(25);
    Cadre->HauteurMax = 2147483647;
    Cadre->SetHauteurMin(0);
    Cadre->DefinirTris({}, -1, nullptr);
  }
  // A frame lower than its smallest height grows to it; a reload that brings rows asks for them.
  Cadre->SetHauteurMin(500);
  EXPECT_EQ(Cadre->Height(), 500);
  Cadre->SetHauteurMin(0);
  Contenu.Textes.push_back("Metz");
  Contenu.Etats.push_back(cEtatDecoche);
  ASSERT_TRUE(Cadre->Recharger(true));
  EXPECT_EQ(Conteneur.Hauteur, lignes(*Cadre, 4));
}

// A control placed over the cells goes when they move: at the reload that follows a row deleted by
// the Delete key, and once the frame has been resized.
TEST_F(CadreListeSelecTest, UnControleDesCellulesPartQuandLesCellulesBougent) {
  struct TCas {
    const char* Nom;
    TypeOptionsListeSelec Options;
    std::function<void()> Geste;
  };
  const TCas cas[] = {
      {"Suppression", {cSelecSupprSansInfoFantome},
       [&] {
         const TRect r = Grille().CellRect(0, 1 + Grille().FixedRows());
         E.Pilote.Cliquer(TEcranVirtuel::Ecran(Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
         E.Pilote.Avancer(1000);
         E.Pilote.Touche(VK_DELETE);
         E.Pilote.JusquAuRepos();
       }},
      {"Redimensionnement", {},
       [&] {
         Cadre->SetBounds(10, 10, 280, 220);
         E.Pilote.JusquAuRepos();
         E.Pilote.Avancer(10);
         E.Pilote.JusquAuRepos();
       }},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Contenu.Textes = {"Lyon", "Nantes", "Paris"};
    Contenu.Etats.assign(3, cEtatDecoche);
    delete Cadre;
    Monter(c.Options);
    TControleTest controle;
    (void)Cadre->Perform(KMessageControleParesseux, 3, reinterpret_cast<intptr_t>(&controle));
    Contenu.Journal.clear();
    c.Geste();
    EXPECT_EQ(controle.Journal, (std::vector<std::string>{"Installer 3 grille", "Retirer"}));
    EXPECT_TRUE(Cadre->ControlesParesseux().empty());
    EXPECT_TRUE(Contenu.AEntendu("ApresNettoyageControles"));
  }
}

// Once the frame has been resized, fitted rows follow their columns' new widths; rows that are not
// fitted take the provider's heights.
TEST_F(CadreListeSelecTest, ApresUnRedimensionnementLesLignesReprennentLeursHauteurs) {
  const std::string long_ = "Nantes, préfecture de la Loire-Atlantique";
  Contenu.Textes[1] = long_;
  Monter({cSelecAdapterHauteurLignes});
  const int32_t ligne = Grille().FixedRows() + 1, avant = Grille().GetRowHeights(ligne);
  Cadre->SetBounds(10, 10, 150, 260);
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(10);
  E.Pilote.JusquAuRepos();
  EXPECT_GT(Grille().GetRowHeights(ligne), avant);
  EXPECT_EQ(Grille().GetRowHeights(ligne), Grille().Peintre()->HauteurTexte(Grille().GetColWidths(0), long_, 0));

  delete Cadre;
  Contenu.Hauteurs = {{0, 30}, {2, 26}};
  Monter({});
  Cadre->SetBounds(10, 10, 300, 260);
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(10);
  E.Pilote.JusquAuRepos();
  const int32_t f = Grille().FixedRows();
  EXPECT_EQ(Grille().GetRowHeights(f), 30);
  EXPECT_EQ(Grille().GetRowHeights(f + 1), Cadre->HauteurLigneDefaut);
  EXPECT_EQ(Grille().GetRowHeights(f + 2), 26);
}

// Declared again without the column it sorted on, the frame sorts on its first column.
TEST_F(CadreListeSelecTest, DesColonnesDeclareesSansLaColonneDeTriTrientSurLaPremiere) {
  Monter({});
  Cadre->ColonneTri1 = 2;
  Cadre->Initialiser({0, 1, 2}, {100, 100, 100}, {}, {"Ville", "Code", "Pays"});
  Contenu.Journal.clear();
  Cadre->Initialiser({0, 1, 2}, {100, 100, 100}, {2}, {"Ville", "Code", "Pays"});
  EXPECT_EQ(Cadre->ColonneTri1, 0);
  EXPECT_TRUE(Contenu.AEntendu("SurTri 0 -1"));
  EXPECT_TRUE(Contenu.AEntendu("Recharger"));
  EXPECT_EQ(Cadre->ListeInterne().GetNomColonneTri(1), "Ville");
  EXPECT_EQ(Cadre->ListeInterne().NombreColonnes(), 3);
}

TEST_F(CadreListeSelecTest, UnChoixDuComboDeTriPrevientLeFournisseurPuisLaFenetre) {
  Monter({});
  std::vector<int32_t> lignes;
  Cadre->DefinirTris({"Ville", "Pays"}, 0, [&](TListeSelec* AListe, int32_t ALigne) {
    EXPECT_EQ(AListe, Cadre);
    Contenu.Journal.push_back("SurChangementTri");
    lignes.push_back(ALigne);
  });
  Cadre->SetLibellePar("Trier selon la colonne :");
  Cadre->MettreAJourAffichage(0);
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(Cadre->PanelTri().Visible());
  EXPECT_EQ(Cadre->ComboBoxTri().ItemIndex(), 0);
  EXPECT_EQ(Cadre->ComboBoxTri().Left(), Cadre->LabelPar().Left() + Cadre->LabelPar().Width() + 3);
  EXPECT_EQ(Cadre->ListeInterne().Top(), Cadre->PanelTri().Height());
  EXPECT_GT(Cadre->ComboBoxTri().Left(), Cadre->LabelPar().Left() + Cadre->LabelPar().Width());
  EXPECT_GE(Cadre->LargeurPreferee(), Cadre->ComboBoxTri().Left() + Cadre->ComboBoxTri().Width());
  Contenu.Journal.clear();
  // The user picks the second line with the keyboard.
  Cadre->ComboBoxTri().SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(0x28);  // down
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Contenu.Journal, (std::vector<std::string>{"AvantChangementTri", "SurChangementTri", "ApresChangementTri"}));
  EXPECT_EQ(lignes, (std::vector<int32_t>{1}));
}

// Which header drags move a column, by the options and the list's key button.
struct TCasDeplacement {
  const char* Nom;
  TypeOptionsListeSelec Options;
  bool BoutonCle;
  int32_t De, Vers;
  bool Deplacee;
  std::vector<std::string> Attendues;
};

class DeplacementColonnesTest : public CadreListeSelecTest, public ::testing::WithParamInterface<TCasDeplacement> {};

TEST_P(DeplacementColonnesTest, GlisserUnTitre) {
  const TCasDeplacement& c = GetParam();
  Monter(c.Options, c.BoutonCle);
  int modifiees = 0;
  Cadre->SurColonnesModifiees = [&](TListeSelec*) { ++modifiees; };
  GlisserTitre(c.De, c.Vers);
  EXPECT_EQ(Affichees(), c.Attendues);
  EXPECT_EQ(modifiees, c.Deplacee ? 1 : 0);
  // The frame knows the new order in content columns.
  std::vector<std::string> ordre;
  for (int32_t col : Cadre->ColonnesVisibles()) ordre.push_back(Cadre->NomColonne(col));
  std::vector<std::string> sansCoche = c.Attendues;
  sansCoche.erase(std::remove(sansCoche.begin(), sansCoche.end(), "Check"), sansCoche.end());
  EXPECT_EQ(ordre, sansCoche);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DeplacementColonnesTest,
    ::testing::Values(
        TCasDeplacement{"ColonnesManuelles", {cSelecAvecColonnesManuelles}, true, 0, 2, true, {"Code", "Pays", "Ville"}},
        TCasDeplacement{"SansColonnesManuelles", {}, true, 0, 2, false, {"Ville", "Code", "Pays"}},
        TCasDeplacement{"SansBoutonCle", {cSelecAvecColonnesManuelles}, false, 0, 2, false, {"Ville", "Code", "Pays"}},
        TCasDeplacement{"ModeCocheVersLaDroite", {cSelecAvecColonnesManuelles, cSelecAvecCheck, cSelecEditableCrayon}, true, 1, 3,
                        true, {"Check", "Code", "Pays", "Ville"}},
        // Dragged onto the check column, the title stops at the last place it could take.
        TCasDeplacement{"ModeCocheSArreteAvantLaColonneDesCoches",
                        {cSelecAvecColonnesManuelles, cSelecAvecCheck, cSelecEditableCrayon}, true, 2, 0, true,
                        {"Check", "Code", "Ville", "Pays"}}),
    [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(CadreListeSelecTest, LOrdreDesColonnesEstSauveEtRetrouveAvecLaListe) {
  Monter({cSelecAvecColonnesManuelles});
  GlisserTitre(2, 0);
  ASSERT_EQ(Affichees(), (std::vector<std::string>{"Pays", "Ville", "Code"}));
  EXPECT_GE(Persistance->Ecritures, 1);
  EXPECT_NE(Persistance->Flags & KColRangs, 0);
  EXPECT_NE(Persistance->Flags & KColLargeurs, 0);
  EXPECT_EQ(Persistance->Colonnes["Pays"].Rang, 1);
  // Another frame over the same store shows the saved order.
  Cadre->DetacherListeChoix();
  delete Cadre;
  Cadre = nullptr;
  E.Pilote.JusquAuRepos();
  Monter({cSelecAvecColonnesManuelles});
  EXPECT_EQ(Affichees(), (std::vector<std::string>{"Pays", "Ville", "Code"}));
  EXPECT_EQ(Cadre->ColonnesVisibles(), (std::vector<int32_t>{2, 0, 1}));
}

TEST_F(CadreListeSelecTest, UneColonneElargieALaMainPrendSurLaDerniere) {
  Monter({cSelecAvecColonnesManuelles});
  const int32_t avant0 = Grille().GetColWidths(0), avant2 = Grille().GetColWidths(2);
  ElargirPremiereColonne(30);
  ASSERT_GT(Grille().GetColWidths(0), avant0);
  const int32_t gagne = Grille().GetColWidths(0) - avant0;
  EXPECT_EQ(Cadre->LargeurCourante(0), Grille().GetColWidths(0));
  EXPECT_EQ(Cadre->LargeurCourante(2), avant2 - gagne);
  EXPECT_EQ(Persistance->Colonnes["Ville"].Largeur, Grille().GetColWidths(0));
}

// Rows dragged with the list's own gesture: moved inside the list, or out of it to be deleted.
struct TCasGlisser {
  const char* Nom;
  TypeOptionsListeSelec Options;
  int32_t De;
  int32_t Vers;  // a row of the list, -1 outside the list
  bool Echap;    // Escape before the release
  std::vector<std::string> Attendus;
};

class GlisserLignesTest : public CadreListeSelecTest, public ::testing::WithParamInterface<TCasGlisser> {};

TEST_P(GlisserLignesTest, GlisserUneLigne) {
  const TCasGlisser& c = GetParam();
  Monter(c.Options);
  auto cellule = [&](int32_t ARang) {
    const TRect r = Grille().CellRect(0, ARang + Grille().FixedRows());
    return TEcranVirtuel::Ecran(Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  const TPoint a = cellule(c.De);
  const TPoint b = c.Vers >= 0 ? cellule(c.Vers) : TEcranVirtuel::Ecran(*Principale, 4, 4);
  E.Pilote.Appuyer(a);
  E.Pilote.Deplacer({a.X, a.Y + 8}, ssLeft);
  E.Pilote.Deplacer({(a.X + b.X) / 2, (a.Y + b.Y) / 2}, ssLeft);
  E.Pilote.Deplacer(b, ssLeft);
  if (c.Echap) E.Pilote.Touche(0x1B);
  E.Pilote.Relacher(b);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(Grille().Glisser().EnCours());
  // A move drag holds the window's edition state until it ends, however it ends.
  const bool deplacement = c.Options.Contient(cSelecDropAvecInfoFantome) && c.Options.Contient(cSelecAvecBoutonsFleches) &&
                           !c.Options.Contient(cSelecLectureSeule);
  if (deplacement) {
    EXPECT_FALSE(Conteneur.Editions.empty());
  }
  if (!Conteneur.Editions.empty()) {
    EXPECT_TRUE(Conteneur.Editions.front());
    EXPECT_FALSE(Conteneur.Editions.back());
  }
  EXPECT_EQ(Contenu.Textes, c.Attendus);
  EXPECT_EQ(Cadre->NombreLignes(), static_cast<int32_t>(c.Attendus.size()));
  // A drag that is no move of the arrows is the provider's to allow, given the drag it starts.
  if (!deplacement && c.Options.Contient(cSelecSupprAvecInfoFantome)) {
    EXPECT_EQ(Contenu.Glissers, (std::vector<std::pair<int32_t, bool>>{{c.De, true}}));
  }
  // The provider follows a drag of its rows over the list and hears of a drop on it last.
  if (c.Vers >= 0 && !Contenu.Survols.empty()) {
    EXPECT_EQ(Contenu.Survols.front().first, c.De);
    EXPECT_EQ(Contenu.Survols.back().second, c.Vers);
  }
  const bool depot = c.Vers >= 0 && !c.Echap && c.Options.Contient(cSelecDropAvecInfoFantome) &&
                     !c.Options.Contient(cSelecLectureSeule);
  using TDepots = std::vector<std::pair<int32_t, int32_t>>;
  const TDepots depots = depot ? TDepots{{c.De, c.Vers}} : TDepots{};
  EXPECT_EQ(Contenu.Depots, depots);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, GlisserLignesTest,
    ::testing::Values(
        TCasGlisser{"DansLaListeDeplaceLaLigne", {cSelecDropAvecInfoFantome, cSelecAvecBoutonsFleches}, 0, 2, false,
                    {"Paris", "Nantes", "Lyon"}},
        TCasGlisser{"VersLeHautDeplaceAussi", {cSelecDropAvecInfoFantome, cSelecAvecBoutonsFleches}, 2, 0, false,
                    {"Paris", "Nantes", "Lyon"}},
        TCasGlisser{"SansDepotRienNeBouge", {cSelecAvecBoutonsFleches}, 0, 2, false, {"Lyon", "Nantes", "Paris"}},
        TCasGlisser{"EnLectureSeuleRienNeBouge", {cSelecDropAvecInfoFantome, cSelecAvecBoutonsFleches, cSelecLectureSeule}, 0,
                    2, false, {"Lyon", "Nantes", "Paris"}},
        TCasGlisser{"EchapAnnuleLeDeplacement", {cSelecDropAvecInfoFantome, cSelecAvecBoutonsFleches}, 0, 2, true,
                    {"Lyon", "Nantes", "Paris"}},
        TCasGlisser{"HorsDeLaListeSupprime", {cSelecSupprAvecInfoFantome}, 1, -1, false, {"Lyon", "Paris"}},
        TCasGlisser{"EchapNeSupprimeRien", {cSelecSupprAvecInfoFantome}, 1, -1, true, {"Lyon", "Nantes", "Paris"}}),
    [](const auto& I) { return std::string(I.param.Nom); });

// The frame with its sort panel over checked rows, in each theme.
class ImagesCadreListeSelecTest : public CadreListeSelecTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesCadreListeSelecTest, RessembleASaReference) {
  const bool sombre = GetParam();
  Contenu.Etats[1] = cEtatCoche;
  Monter({cSelecAvecCheck});
  Cadre->DefinirTris({"Ville", "Pays"}, 0, nullptr);
  Cadre->MettreAJourAffichage(0);
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  E.Pilote.JusquAuRepos();
  TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  ComparerAvecReference(image, std::string("cadre_liste_selection") + (sombre ? "_sombre" : "_clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesCadreListeSelecTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

TEST_F(CadreListeSelecTest, LesLargeursParDefautReviennentAuxLargeursDeclarees) {
  Monter({cSelecAvecColonnesManuelles});
  ElargirPremiereColonne(30);
  ASSERT_GT(Cadre->LargeurCourante(0), 100);
  ASSERT_LT(Cadre->LargeurCourante(2), 100);
  DoActionPersoColonne(Cadre->ListeInterne());
  for (int32_t c : {0, 1, 2}) {
    EXPECT_EQ(Cadre->LargeurCourante(c), 100) << c;
    EXPECT_EQ(Grille().GetColWidths(c), 100) << c;
  }
}

TEST_F(CadreListeSelecTest, SansPersistanceRienNEstSauve) {
  Persistance = nullptr;
  Monter({cSelecAvecColonnesManuelles});
  GlisserTitre(0, 2);
  EXPECT_EQ(Affichees(), (std::vector<std::string>{"Code", "Pays", "Ville"}));
}


// What a saved layout shows: the store decides with the key button, the columns the frame keeps
// hidden stay hidden, and a store that hides everything leaves the first column.
struct TCasVisibilite {
  const char* Nom;
  bool BoutonCle;
  std::vector<int32_t> Masquees;
  std::map<std::string, bool> Stockees;
  std::vector<std::string> Attendues;
};

class VisibiliteChargeeTest : public CadreListeSelecTest, public ::testing::WithParamInterface<TCasVisibilite> {};

TEST_P(VisibiliteChargeeTest, ChargerLaDisposition) {
  const TCasVisibilite& c = GetParam();
  int32_t rang = 0;
  for (const char* nom : {"Ville", "Code", "Pays"}) {
    Persistance->Colonnes[nom].Rang = ++rang;
    if (auto i = c.Stockees.find(nom); i != c.Stockees.end()) Persistance->Colonnes[nom].Visible = i->second;
  }
  Masquees = c.Masquees;
  Monter({cSelecAvecColonnesManuelles}, c.BoutonCle);
  EXPECT_EQ(Affichees(), c.Attendues);
  std::vector<std::string> visibles;
  for (int32_t col : Cadre->ColonnesVisibles()) visibles.push_back(Cadre->NomColonne(col));
  EXPECT_EQ(visibles, c.Attendues);
  // Saved again, a column the user hid stays hidden in the store; the frame's own hidden ones
  // keep their places.
  Cadre->SauverDispositionColonnes();
  for (const char* nom : {"Ville", "Code", "Pays"}) {
    const bool montree = std::find(c.Attendues.begin(), c.Attendues.end(), nom) != c.Attendues.end();
    const bool masquee = Cadre->ColonnesMasquees().Contient(nom == std::string("Ville") ? 0 : nom == std::string("Code") ? 1 : 2);
    if (c.BoutonCle) {
      EXPECT_EQ(Persistance->Colonnes[nom].Visible, std::optional<bool>(montree || masquee)) << nom;
    }
    if (c.BoutonCle) {
      EXPECT_TRUE(Persistance->Colonnes[nom].Rang.has_value()) << nom;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, VisibiliteChargeeTest,
    ::testing::Values(
        TCasVisibilite{"UneColonneCacheeParLUtilisateurLeReste", true, {}, {{"Code", false}}, {"Ville", "Pays"}},
        TCasVisibilite{"UneColonneMontreeDansLeStoreRevient", true, {}, {{"Code", true}}, {"Ville", "Code", "Pays"}},
        TCasVisibilite{"SansBoutonCleLeStoreNeCachePas", false, {}, {{"Code", false}}, {"Ville", "Code", "Pays"}},
        TCasVisibilite{"UneColonneMasqueeParLeCadreResteMasquee", true, {2}, {{"Pays", true}}, {"Ville", "Code"}},
        TCasVisibilite{"UnStoreQuiCacheToutLaisseLaPremiere", true, {},
                       {{"Ville", false}, {"Code", false}, {"Pays", false}}, {"Ville"}}),
    [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(CadreListeSelecTest, LesColonnesRemplissentLeCadreEtLeSuiventQuandIlChange) {
  Monter({});
  const int32_t place = Cadre->Width() - Cadre->Bordures();
  EXPECT_EQ(SommeLargeurs(), place);
  // The last column ends before the scroll bar: nothing is cut off.
  const int32_t derniere = Grille().Colonnes().NombreVisibles() - 1;
  EXPECT_LE(Grille().CellRect(derniere, 0).Right, Grille().ClientRect().Width());
  Cadre->SetBounds(Cadre->Left(), Cadre->Top(), 300, Cadre->Height());
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(SommeLargeurs(), 300 - Cadre->Bordures());
  EXPECT_EQ(Cadre->LargeurPreferee(), 300);
  // Hidden, then shown again after a change of width: fitted again.
  Cadre->SetVisible(false);
  Cadre->SetBounds(Cadre->Left(), Cadre->Top(), 330, Cadre->Height());
  Cadre->SetVisible(true);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(SommeLargeurs(), 330 - Cadre->Bordures());
}

TEST_F(CadreListeSelecTest, SansAjustementLesColonnesGardentLeursLargeurs) {
  Monter({cSansAjusterLargeurAuto});
  Cadre->SetBounds(Cadre->Left(), Cadre->Top(), 300, Cadre->Height());
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(SommeLargeurs(), 300);
  for (int32_t c : {0, 1, 2}) EXPECT_EQ(Cadre->LargeurCourante(c), 100) << c;
}

// Column moves with grouping levels: the level columns stand in front, in the list's level zone.
struct TCasNiveaux {
  const char* Nom;
  std::vector<int32_t> Niveaux;
  int EtatListe;  // -1: the zone the frame gives
  int32_t De, Vers;
  bool Permis;
};

class NiveauxColonnesTest : public CadreListeSelecTest, public ::testing::WithParamInterface<TCasNiveaux> {};

TEST_P(NiveauxColonnesTest, PeutDeplacer) {
  const TCasNiveaux& c = GetParam();
  Niveaux = c.Niveaux;
  Monter({cSelecAvecColonnesManuelles});
  if (c.EtatListe >= 0) Cadre->ListeInterne().SetEtatListe(c.EtatListe);
  EXPECT_EQ(Cadre->PeutDeplacerColonne(c.De, c.Vers), c.Permis);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NiveauxColonnesTest,
    ::testing::Values(TCasNiveaux{"SansNiveauxToutVa", {}, -1, 2, 0, true},
                      TCasNiveaux{"UneColonneOrdinaireNEntrePasDansLaZone", {0, 1}, -1, 2, 0, false},
                      TCasNiveaux{"UneColonneOrdinaireBougeApresLaZone", {0, 1}, -1, 2, 2, true},
                      TCasNiveaux{"LesNiveauxSEchangentDansLaZone", {0, 1}, -1, 1, 0, true},
                      TCasNiveaux{"UnNiveauNeSortPasVersUneColonneOrdinaire", {0, 1}, -1, 0, 2, false},
                      TCasNiveaux{"UnNiveauSortQuandLaSuivanteEstUnNiveau", {0, 1}, 1, 0, 1, true},
                      TCasNiveaux{"UnNiveauHorsZoneVaPartout", {0, 1}, 1, 1, 0, true}),
    [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(CadreListeSelecTest, LesNiveauxSontDevantEtLaFenetreApprendLeurNouvelOrdre) {
  Niveaux = {2, 1};  // Pays and Code group the rows
  Monter({cSelecAvecColonnesManuelles});
  EXPECT_EQ(Affichees(), (std::vector<std::string>{"Code", "Pays", "Ville"}));
  EXPECT_EQ(Cadre->ListeInterne().GetEtatListe(), 2);
  EXPECT_EQ(Cadre->ListeInterne().NombreNiveaux(), 2);
  std::vector<std::vector<int32_t>> ordres;
  Cadre->SurOrdreColonnesModifie = [&](TListeSelec* AListe, const std::vector<int32_t>& AColonnes) {
    EXPECT_EQ(AListe, Cadre);
    ordres.push_back(AColonnes);
  };
  GlisserTitre(1, 0);
  EXPECT_EQ(Affichees(), (std::vector<std::string>{"Pays", "Code", "Ville"}));
  EXPECT_EQ(ordres, (std::vector<std::vector<int32_t>>{{2, 1}}));
  // The saved layout carries the levels.
  EXPECT_NE(Persistance->Flags & KColNiveaux, 0);
  EXPECT_NE(Persistance->Flags & KColEtatListe, 0);
}

TEST_F(CadreListeSelecTest, LesChampsEnPlaceSontFaconnesParLaListe) {
  Monter({});
  IPtr<ISaisieCustomEdition> saisie;
  ASSERT_TRUE(Supports<ISaisieCustomEdition>(static_cast<IListeSelec*>(Cadre), saisie));
  const TRect cellule = Grille().CellRect(0, 1);
  EXPECT_EQ(saisie->RectangleSaisie(cellule), Grille().RectangleSaisie(cellule));
  EXPECT_EQ(saisie->TaillePoliceSaisie(), Grille().TaillePoliceSaisie());
  // Without a list, the field keeps what it asked.
  Cadre->DetacherListeChoix();
  const TRect r = Rect(1, 2, 30, 40);
  EXPECT_EQ(saisie->RectangleSaisie(r), r);
  EXPECT_EQ(saisie->TaillePoliceSaisie(), Cadre->Font().Size());
}

}  // namespace
