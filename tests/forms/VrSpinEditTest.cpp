// The spin box driven as a user would: its buttons step within the bounds and repeat while held,
// the inner edit's keys step it too, its layout, its enabled state and its focus; and the picture
// of the numeric edits in both themes.

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "core/ParametresRegionaux.h"
#include "forms/VrSpinEdit.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"

class SpinTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    DefinirLocaleRegionale("fr-FR");
    InstallerCouleursSystemeTheme();
    Avant = new TVrEdit(Principale);
    Avant->SetParent(Principale);
    Avant->SetBounds(20, 60, 100, 20);
    Spin = new TVrSpinEdit(Principale);
    Spin->SetParent(Principale);
    Spin->SetBounds(20, 20, 80, 20);
    Spin->SetMinValue(0);
    Spin->SetMaxValue(10);
    Spin->SetValue(10);
    Spin->OnUpButtonClick = [this](TControl* S) { Hauts.push_back(S); };
    Spin->OnDownButtonClick = [this](TControl* S) { Bas.push_back(S); };
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    DefinirResolveurCouleurSysteme(nullptr);
    DefinirLocaleRegionale("");
    FormesTest::TearDown();
  }
  TVrEdit* Avant = nullptr;
  TVrSpinEdit* Spin = nullptr;
  std::vector<TControl*> Hauts, Bas;
};

TEST_F(SpinTest, TheButtonsStepWithinTheBounds) {
  Spin->SetFocus();
  E.Pilote.JusquAuRepos();
  Cliquer(&Spin->BoutonHaut());
  EXPECT_EQ(Spin->Value(), 10);
  EXPECT_TRUE(Hauts.empty());
  Cliquer(&Spin->BoutonBas());
  EXPECT_EQ(Spin->Value(), 9);
  ASSERT_EQ(Bas.size(), 1u);
  EXPECT_EQ(Bas[0], &Spin->BoutonBas());
  // The buttons never take the focus from the entry.
  EXPECT_TRUE(Spin->Edit().Focused());
}

TEST_F(SpinTest, AHeldButtonRepeatsUntilTheBound) {
  Spin->SetValue(5);
  E.Pilote.Appuyer(TEcranVirtuel::Centre(Spin->BoutonHaut()));
  EXPECT_EQ(Spin->Value(), 5);  // a click steps on release
  // The first repeat at 450 ms, then one every 150 ms, as the flat buttons repeat.
  E.Pilote.Avancer(449);
  EXPECT_EQ(Spin->Value(), 5);
  E.Pilote.Avancer(1);
  EXPECT_EQ(Spin->Value(), 6);
  E.Pilote.Avancer(149);
  EXPECT_EQ(Spin->Value(), 6);
  E.Pilote.Avancer(1);
  EXPECT_EQ(Spin->Value(), 7);
  E.Pilote.Avancer(10 * 150);
  EXPECT_EQ(Spin->Value(), 10);
  E.Pilote.Relacher(TEcranVirtuel::Centre(Spin->BoutonHaut()));
  EXPECT_EQ(Spin->Value(), 10);
  EXPECT_EQ(Hauts.size(), 5u);  // no event once held at the bound
  ASSERT_FALSE(Hauts.empty());
  EXPECT_EQ(Hauts[0], &Spin->BoutonHaut());
}

TEST_F(SpinTest, ADoubleClickStepsTwice) {
  Spin->SetValue(5);
  E.Pilote.DoubleCliquer(TEcranVirtuel::Centre(Spin->BoutonBas()));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Spin->Value(), 3);
  EXPECT_EQ(Bas.size(), 2u);
}

TEST_F(SpinTest, TheInnerEditsArrowsStepAndTellTheSpinBox) {
  Spin->SetValue(3);
  Avant->SetFocus();
  E.Pilote.Touche(VK_TAB);  // the tab lands in the inner edit
  ASSERT_TRUE(Spin->Edit().Focused());
  E.Pilote.Touche(VK_UP);
  EXPECT_EQ(Spin->Value(), 4);
  ASSERT_EQ(Hauts.size(), 1u);
  EXPECT_EQ(Hauts[0], Spin);
  E.Pilote.Taper("7");  // at the caret, kept where it was: 74, read within the bounds
  EXPECT_EQ(Spin->Edit().Text(), "74");
  EXPECT_EQ(Spin->Value(), 10);
}

TEST_F(SpinTest, ButtonsSitAtTheRightEndOneAboveTheOther) {
  EXPECT_EQ(Spin->Height(), 20);
  EXPECT_EQ(Spin->BoutonHaut().BoundsRect(), RectTaille(80 - 15, 1, 14, 9));
  EXPECT_EQ(Spin->BoutonBas().BoundsRect(), RectTaille(80 - 15, 10, 14, 9));
  EXPECT_EQ(Spin->Edit().Width(), 65);
}

TEST_F(SpinTest, DisablingReachesTheButtonsAndTheEdit) {
  Spin->SetEnabled(false);
  EXPECT_FALSE(Spin->BoutonHaut().Enabled());
  EXPECT_FALSE(Spin->BoutonBas().Enabled());
  EXPECT_FALSE(Spin->Edit().Enabled());
  Spin->SetValue(5);
  Cliquer(&Spin->BoutonBas());
  EXPECT_EQ(Spin->Value(), 5);
}

TEST_F(SpinTest, SpecialKeysReachTheSpinBox) {
  struct TSpinTouches : TVrSpinEdit {
    using TVrSpinEdit::TVrSpinEdit;
    bool DoSpecialKey(uint16_t AKey) override {
      Touches.push_back(AKey);
      return false;
    }
    std::vector<uint16_t> Touches;
  };
  auto* s = new TSpinTouches(Principale);
  s->SetParent(Principale);
  s->SetBounds(150, 20, 80, 20);
  s->SetFocus();
  // The spin box leaves Escape to the form, which then asks to close: it stays open here.
  int demandes = 0;
  Principale->OnCloseQuery = [&](TForm*, bool& AOk) {
    ++demandes;
    AOk = false;
  };
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(VK_ESCAPE);
  E.Pilote.Touche(VK_RETURN);
  E.Pilote.Touche(VK_TAB);
  EXPECT_EQ(s->Touches, (std::vector<uint16_t>{VK_ESCAPE, VK_RETURN, VK_TAB}));
  EXPECT_EQ(demandes, 1);
  Principale->OnCloseQuery = nullptr;
}

struct CasImageNumerique {
  const char* Nom;
  bool Sombre;
};

class ImagesNumeriquesTest : public SpinTest, public ::testing::WithParamInterface<CasImageNumerique> {};

TEST_P(ImagesNumeriquesTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  Principale->SetColor(CouleurFondForme());
  Spin->SetValue(7);
  auto* prix = new TVrNumericEdit(Principale);
  prix->SetParent(Principale);
  prix->SetBounds(150, 20, 120, 20);
  prix->SetValueType(vtFloat);
  prix->SetShowDigits(true);
  prix->SetValue(1234.5);
  prix->SetUnitText("€");
  auto* heure = new TVrNumericEdit(Principale);
  heure->SetParent(Principale);
  heure->SetBounds(150, 60, 80, 20);
  heure->SetValueType(vtTime);
  heure->SetValue(9.3);
  heure->SetFocus();
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), std::string("numeriques_") + GetParam().Nom);
}

INSTANTIATE_TEST_SUITE_P(Numeriques, ImagesNumeriquesTest,
                         ::testing::Values(CasImageNumerique{"clair", false}, CasImageNumerique{"sombre", true}),
                         testsolvard::NomDuCas());
