#include "graphics/VrDPI.h"

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"
#include "graphics/VrJeuxCouleurs.h"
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

class Controle2 : public IControleSkinne {
 public:
  bool ParentBackground = true, ParentDoubleBuffered = true, DoubleBuffered = true;
  TStyleElements Elements = seFont | seClient | seBorder;
  int Recreations = 0;
  void SetParentBackground(bool v) override { ParentBackground = v; }
  void SetParentDoubleBuffered(bool v) override { ParentDoubleBuffered = v; }
  void SetDoubleBuffered(bool v) override { DoubleBuffered = v; }
  TStyleElements StyleElements() const override { return Elements; }
  void SetStyleElements(TStyleElements v) override { Elements = v; }
  void RecreerFenetre() override { ++Recreations; }
};

// A form of the window layer that also lets the window system draw parts of it.
class FormeSkinnee : public TForm, public Controle2 {
 public:
  FormeSkinnee() : TForm(nullptr) {}
};

TEST_F(DPITest, NewFormGetsTheDefaultLook) {
  TEcranVirtuel ecran;
  TForm f(nullptr);
  f.Font().Name = "Verdana";
  f.Font().Height = -20;
  InitialiserFormeParDefaut(f);
  EXPECT_EQ(f.Color(), TColor(0x00F8F8F8));
  EXPECT_EQ(f.PixelsPerInch, 96);
  EXPECT_EQ(f.Font().Name, "Arial");
  EXPECT_EQ(f.Font().Height, -11);
  EXPECT_EQ(f.Font().Color, CouleurTexteParDefaut(true));
  FormeSkinnee s;
  InitialiserFormeParDefaut(s);
  EXPECT_EQ(s.Elements, seBorder);
  EXPECT_FALSE(s.ParentBackground);
  EXPECT_FALSE(s.DoubleBuffered);
  EXPECT_EQ(s.Recreations, 0);
}

// A form laid out at another resolution before it shows goes back to the 96 pixels per inch its
// layout is given at, its controls with it; a form that knows the screen's keeps it.
TEST_F(DPITest, ANewFormIsLaidOutAt96UntilItKnowsTheScreen) {
  TEcranVirtuel ecran;
  TForm f(nullptr);
  f.SetBounds(0, 0, 400, 200);
  TWinControl enfant(&f);
  enfant.SetParent(&f);
  enfant.SetBounds(10, 10, 100, 40);
  f.ChangerResolution(192);
  InitialiserFormeParDefaut(f);
  EXPECT_EQ(f.PixelsPerInch, 96);
  EXPECT_EQ(enfant.Width(), 100);
  TForm montree(nullptr);
  montree.SetBounds(0, 0, 100, 50);
  montree.Show();
  const int ppi = montree.PixelsPerInch;
  montree.ChangerResolution(ppi * 2);
  InitialiserFormeParDefaut(montree);
  EXPECT_EQ(montree.PixelsPerInch, ppi * 2);
  montree.Hide();
}

TEST_F(DPITest, WithoutVisualStylesAStyledFormIsRecreatedOnce) {
  TEcranVirtuel ecran;
  auto& o = OptionsLibrairiesGlobales();
  o.GestionThemesVCL.themeactif = false;
  o.GestionThemesVCL.ModeSombre = true;
  FormeSkinnee f;
  InitialiserFormeParDefaut(f);
  EXPECT_EQ(f.Elements, 0);
  EXPECT_EQ(f.Recreations, 1);
  EXPECT_EQ(f.Color(), clBlack);
  InitialiserFormeParDefaut(f);
  EXPECT_EQ(f.Recreations, 1);
  o.GestionThemesVCL.themeactif = true;
  o.GestionThemesVCL.ModeSombre = false;
}

// A control that carries the skin state, on a form laid out at twice the reference resolution.
class ControleSkinne : public TWinControl, public Controle2 {
 public:
  using TWinControl::TWinControl;
};

TEST_F(DPITest, ButtonsAndEditsGetTheirDefaultSizesAtTheirFormsResolution) {
  TEcranVirtuel ecran;
  PreparerBouton(nullptr);
  PreparerControleSaisie(nullptr, 0);
  TForm f(nullptr);
  f.ChangerResolution(192);
  ControleSkinne b(&f);
  b.SetParent(&f);
  b.SetBounds(7, 9, 300, 200);
  PreparerBouton(&b);
  EXPECT_EQ(b.BoundsRect(), RectTaille(7, 9, 138, 44));
  EXPECT_EQ(b.Elements, seClient | seBorder);
  EXPECT_FALSE(b.ParentBackground);
  EXPECT_FALSE(b.ParentDoubleBuffered);
  EXPECT_FALSE(b.DoubleBuffered);
  PreparerControleSaisie(&b, seBorder);
  EXPECT_EQ(b.BoundsRect(), RectTaille(7, 9, 120, 40));
  EXPECT_EQ(b.Elements, seBorder);
  // Off any form, at the reference resolution; a control without skin state only gets its size.
  TWinControl seul(nullptr);
  PreparerControleSaisie(&seul, seBorder);
  EXPECT_EQ(seul.Width(), 60);
  EXPECT_EQ(seul.Height(), 20);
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
