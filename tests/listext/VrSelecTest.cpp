// The pop-up selection window on the headless screen: where it opens beside its anchor, Escape
// and Annuler cancel, Valider and a double click validate and return the picked rows, a provider
// with nothing to load abandons, a click elsewhere cancels a window that does not stay.

#include "listext/VrSelec.h"

#include <gtest/gtest.h>

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "listext/ContenuSelecTest.h"

using namespace testlistext;

TEST(VrSelec, LaFenetreSOuvreAuPresDeSonAncreSansSortirDeLEcran) {
  struct TCas {
    const char* Nom;
    TRect Ancre;
    int32_t Largeur, Hauteur;
    TPoint Attendu;
    int32_t HauteurAttendue;
  };
  const TRect zone{0, 0, 1000, 700};
  const TCas cas[] = {
      {"ADroiteEtEnDessous", {100, 100, 200, 120}, 250, 300, {205, 125}, 300},
      {"BordDroitSeulRecule", {850, 100, 950, 120}, 250, 300, {750, 125}, 300},
      {"BasSeulRemonte", {100, 600, 200, 620}, 250, 300, {205, 400}, 300},
      {"CoinPlusHauteQueLargeAuDessus", {900, 650, 990, 680}, 250, 300, {750, 345}, 300},
      {"CoinPlusLargeQueHauteAGauche", {900, 650, 990, 680}, 300, 200, {595, 500}, 200},
      {"TropHauteRemplitLaZoneDepuisLeHaut", {100, 650, 200, 680}, 250, 900, {205, 0}, 700},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    int32_t h = c.Hauteur;
    const TPoint p = PositionSelecPresDe(c.Ancre, c.Largeur, h, zone);
    EXPECT_EQ(p.X, c.Attendu.X);
    EXPECT_EQ(p.Y, c.Attendu.Y);
    EXPECT_EQ(h, c.HauteurAttendue);
    EXPECT_GE(p.X, zone.Left);
    EXPECT_LE(p.X + c.Largeur, zone.Right);
    EXPECT_GE(p.Y, zone.Top);
    EXPECT_LE(p.Y + h, zone.Bottom);
  }
}

namespace {

class VrSelecEcranTest : public FormesTest {
 protected:
  TContenuTest Contenu{{"Lyon", "Nantes", "Paris", "Lille"}};
  // Clicks a cell of a content row in the window's list.
  void CliquerLigne(TVrSelec& F, int32_t ARang, int32_t AColonneGrille, TShiftState AShift = 0) {
    TTremalinListe& g = F.ListeChoix().Liste();
    const TRect r = g.CellRect(AColonneGrille, ARang + g.FixedRows());
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), TBoutonSouris::mbLeft,
                     AShift);
  }
};

}  // namespace

TEST_F(VrSelecEcranTest, EchapAnnule) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  Ensuite([&] { E.Pilote.Touche(VK_ESCAPE); });
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck}), rsAnnule);
}

TEST_F(VrSelecEcranTest, TroisCochesPuisValiderRendentLesLignes) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  bool valideAvant = true;
  Ensuite([&] {
    valideAvant = f.BoutonValider->Enabled();
    for (int r : {0, 1, 3}) {
      CliquerLigne(f, r, 0);
      E.Pilote.Avancer(1000);
    }
    E.Pilote.JusquAuRepos();
    Cliquer(f.BoutonValider);
  });
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck}), rsValide);
  EXPECT_FALSE(valideAvant);
  EXPECT_EQ(Contenu.ValideS, (TypeRangs{0, 1, 3}));
  EXPECT_EQ(f.Liste().GetRangsSelectionnes(), (TypeRangs{0, 1, 3}));
}

TEST_F(VrSelecEcranTest, UnDoubleClicSurUneLigneValide) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  Ensuite([&] {
    CliquerLigne(f, 2, 0);
    CliquerLigne(f, 2, 0, ssDouble);
  });
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {}), rsValide);
  EXPECT_EQ(Contenu.ValideS, (TypeRangs{2}));
}

TEST_F(VrSelecEcranTest, RienAChargerAbandonne) {
  Contenu.RienACharger = true;
  TVrSelec f("Villes", {});
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {}), rsAbandonne);
}

TEST_F(VrSelecEcranTest, UnClicAilleursAnnuleUneFenetreQuiNeResteePas) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  std::unique_ptr<TForm> autre;
  Ensuite([&] { autre = ActiverAutreFenetre(); });
  EXPECT_EQ(f.Executer(&Contenu, 0, {cSelecAvecCheck}), rsAnnule);
}

// The window beside its anchor with two rows checked, in each theme.
class ImagesVrSelecTest : public VrSelecEcranTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesVrSelecTest, RessembleASaReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  TVrSelec f("Villes", {120, 120, 200, 140});
  TImage image;
  Ensuite([&] {
    CliquerLigne(f, 0, 0);
    E.Pilote.Avancer(1000);
    CliquerLigne(f, 2, 0);
    E.Pilote.Avancer(1000);
    E.Pilote.JusquAuRepos();
    image = E.Pilote.Image(f.Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck}), rsAnnule);
  ComparerAvecReference(image, std::string("fenetre_selection") + (sombre ? "_sombre" : "_clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesVrSelecTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

TEST_F(VrSelecEcranTest, LaSaisieDEnumerationsRendLesValeursChoisiesOuRienSiAnnulee) {
  int resultat = -1;
  Ensuite([&] {
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    // The general box of the title: every value.
    TTremalinListe& g = f->ListeChoix().Liste();
    const TRect r = g.CellRect(0, 0);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    E.Pilote.JusquAuRepos();
    Cliquer(f->BoutonValider);
  });
  TypeRangs choix = TSaisieStd::SaisirEnumerationsAvecRetourModalResult(
      "Jours", {"Lundi", "Mardi", "Mercredi\r\n(milieu)"}, {}, {}, {}, {1}, {120, 120, 200, 140},
      OptionSelec(cSelecModale), {cSelecAvecCheck}, "Jour", nullptr, resultat);
  EXPECT_EQ(resultat, rsValide);
  EXPECT_EQ(choix, (TypeRangs{0, 1, 2}));

  Ensuite([&] { E.Pilote.Touche(VK_ESCAPE); });
  choix = TSaisieStd::SaisirEnumerationsAvecRetourModalResult("Jours", {"Lundi", "Mardi"}, {}, {}, {}, {1}, {},
                                                             OptionSelec(cSelecModale), {cSelecAvecCheck}, "", nullptr,
                                                             resultat);
  EXPECT_EQ(resultat, rsAnnule);
  EXPECT_TRUE(choix.empty());
}
