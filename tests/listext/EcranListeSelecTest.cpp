// A selection list on a skinned form, on the headless screen: the rows of the contents in the
// inner skinned list, the check column and its general box, checking rows by clicking their
// boxes, the choice kept in the list's sets; and its pictures in both themes.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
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

TEST_F(EcranListeSelecTest, LesLignesSuiventLeurContenuQuandLOptionLeDemande) {
  Contenu.Textes[2] = "Paris\nIle-de-France";
  Monter({cSelecAdapterHauteurLignes});
  const int32_t h = Selec.HauteurLigneDefaut;
  EXPECT_EQ(L->Liste().GetRowHeights(L->FixedRows() + 1), h);
  EXPECT_EQ(L->Liste().GetRowHeights(L->FixedRows() + 2), 2 * h);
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
