#include "graphics/VrDPI.h"

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/Formes.h"

namespace {

class Controle : public IControleEchelle {
 public:
  int PPI = 96;
  int PPICourant() const override { return PPI; }
};

class DPITest : public ::testing::Test {
 protected:
  void TearDown() override { DefinirDPIEcranCourant(96); }
};

TEST_F(DPITest, ScalingTruncatesTowardZero) {
  EXPECT_EQ(ScaleDPI(20), 20);
  EXPECT_EQ(TailleSelonPoliceParDefaut(37), 37);
  DefinirDPIEcranCourant(144);
  EXPECT_TRUE(EstHautDPI());
  EXPECT_EQ(ScaleDPI(15), 22);
  EXPECT_EQ(MulDiv96(15, 144), 22);
  EXPECT_EQ(MargeStandardDPI(), 30);
  EXPECT_GT(TailleSelonPoliceParDefaut(100), 100);
}

TEST_F(DPITest, ScaleRecordKeepsTheResolutionOfEachValue) {
  Controle c;
  TypeEchelleDPI e;
  InitialiserEchelleDPI(e, &c);
  FixerLargeurEchelle(e, 50);
  FixerHauteurEchelle(e, 10);
  c.PPI = 192;
  EXPECT_EQ(LargeurMiseAEchelle(e), 100);
  EXPECT_EQ(HauteurMiseAEchelle(e), 20);
  FixerLargeurEchelle(e, 50);
  EXPECT_EQ(LargeurMiseAEchelle(e), 50);
  ViderEchelleDPI(e);
  EXPECT_EQ(HauteurMiseAEchelle(e), 0);
}

class Forme : public IFormeSkinnee {
 public:
  bool ParentBackground = true, ParentDoubleBuffered = true, DoubleBuffered = true;
  TStyleElements Elements = seFont | seClient | seBorder;
  int Largeur = 300, Hauteur = 200, PPI = 120, Recreations = 0;
  TColor Couleur = clBtnFace;
  TFont Police;
  void SetParentBackground(bool v) override { ParentBackground = v; }
  void SetParentDoubleBuffered(bool v) override { ParentDoubleBuffered = v; }
  void SetDoubleBuffered(bool v) override { DoubleBuffered = v; }
  TStyleElements StyleElements() const override { return Elements; }
  void SetStyleElements(TStyleElements v) override { Elements = v; }
  void SetTaille(int l, int h) override { Largeur = l, Hauteur = h; }
  void SetColor(TColor c) override { Couleur = c; }
  void SetPixelsPerInch(int p) override { PPI = p; }
  TFont& Font() override { return Police; }
  void RecreerFenetre() override { ++Recreations; }
};

TEST_F(DPITest, NewFormGetsTheDefaultLook) {
  Forme f;
  InitialiserFormeParDefaut(f);
  EXPECT_EQ(f.Couleur, TColor(0x00F8F8F8));
  EXPECT_EQ(f.Elements, seBorder);
  EXPECT_FALSE(f.ParentBackground);
  EXPECT_FALSE(f.DoubleBuffered);
  EXPECT_EQ(f.PPI, 96);
  EXPECT_EQ(f.Police.Name, "Arial");
  EXPECT_EQ(f.Police.Height, -11);
  EXPECT_EQ(f.Recreations, 0);
}

TEST_F(DPITest, WithoutVisualStylesAStyledFormIsRecreatedOnce) {
  auto& o = OptionsLibrairiesGlobales();
  o.GestionThemesVCL.themeactif = false;
  o.GestionThemesVCL.ModeSombre = true;
  Forme f;
  InitialiserFormeParDefaut(f);
  EXPECT_EQ(f.Elements, 0);
  EXPECT_EQ(f.Recreations, 1);
  EXPECT_EQ(f.Couleur, clBlack);
  o.GestionThemesVCL.themeactif = true;
  o.GestionThemesVCL.ModeSombre = false;
}

TEST_F(DPITest, ButtonsAndEditsGetTheirDefaultSizes) {
  PreparerBouton(nullptr);
  Forme b;
  PreparerBouton(&b);
  EXPECT_EQ(b.Largeur, 69);
  EXPECT_EQ(b.Hauteur, 22);
  EXPECT_EQ(b.Elements, seClient | seBorder);
  PreparerControleSaisie(&b, 0);
  EXPECT_EQ(b.Largeur, 60);
  EXPECT_EQ(b.Hauteur, 20);
}

}  // namespace

// Without a pinned value the painters take the screen's resolution, then the main form's once it
// is on the screen: a main form the desktop moves to a monitor of another scale takes the painters
// with it (they kept the start-up resolution before).
TEST(DPIEcranCourantSuit, LEcranPuisLaFormePrincipaleSurSonMoniteur) {
  DefinirDPIEcranCourant(0);
  TEcranVirtuel E;
  E.Systeme.SetPPIEcran(192);
  const int sansForme = DPIEcranCourant();
  TForm* f = Application().CreateForm<TForm>();
  f->SetBounds(0, 0, 200, 100);
  const int avantAffichage = DPIEcranCourant();
  f->Show();
  E.Pilote.JusquAuRepos();
  const int affichee = DPIEcranCourant();
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geEchelle;
  e.Fenetre = f->Fenetre().Id();
  e.X = 96;
  E.Systeme.Empiler(e);
  E.Pilote.JusquAuRepos();
  const int surAutreMoniteur = DPIEcranCourant();
  const int echelle = ScaleDPI(20);
  DefinirDPIEcranCourant(144);
  const int imposee = DPIEcranCourant();
  DefinirDPIEcranCourant(0);
  EXPECT_EQ(sansForme, 192);
  EXPECT_EQ(avantAffichage, 192) << "a main form not yet shown is still at its design resolution";
  EXPECT_EQ(affichee, 192);
  EXPECT_EQ(surAutreMoniteur, 96);
  EXPECT_EQ(echelle, 20);
  EXPECT_EQ(imposee, 144);
}
