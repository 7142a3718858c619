// The skinned masked edit driven as a user would: typing skips literals and refuses what a
// position does not take, Backspace blanks, the caret jumps over literals, paste and undo, the check
// when the edit is left, the validation hook, the inner button and the look in both themes.

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/VrMaskEdit.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"

class MaskEditTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    InstallerCouleursSystemeTheme();
    Application().OnException = [this](const Exception& AE) { Erreurs.push_back(AE.Message()); };
    Masque = new TVrEditMask(Principale);
    Masque->SetParent(Principale);
    Masque->SetBounds(20, 20, 160, 50);
    Masque->DateSeparator = '/';
    Masque->SetEditMask("!99/99/0000;1;_");
    Autre = new TVrEdit(Principale);
    Autre->SetParent(Principale);
    Autre->SetBounds(20, 60, 160, 20);
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    Application().OnException = nullptr;
    DefinirResolveurCouleurSysteme(nullptr);
    FormesTest::TearDown();
  }
  void Focus(TWinControl* AC) {
    AC->SetFocus();
    E.Pilote.JusquAuRepos();
  }
  TVrEditMask* Masque = nullptr;
  TVrEdit* Autre = nullptr;
  std::vector<std::string> Erreurs;
};

TEST_F(MaskEditTest, TypingFillsPositionsAndStepsOverLiterals) {
  Focus(Masque);
  EXPECT_EQ(Masque->EditText(), "__/__/____");
  E.Pilote.Taper("1205x2024");  // the letter is refused
  EXPECT_EQ(Masque->EditText(), "12/05/2024");
  EXPECT_EQ(Masque->Text(), "12/05/2024");
  E.Pilote.Touche(VK_BACK);
  E.Pilote.Touche(VK_BACK);
  EXPECT_EQ(Masque->EditText(), "12/05/20__");
  E.Pilote.Touche(VK_HOME);
  E.Pilote.Touche(VK_RIGHT);
  E.Pilote.Touche(VK_RIGHT);  // over the '/'
  EXPECT_EQ(Masque->SelStart(), 3);
  E.Pilote.Touche(VK_LEFT);
  EXPECT_EQ(Masque->SelStart(), 1);
  E.Pilote.Touche(VK_RIGHT, ssShift);
  E.Pilote.Touche(VK_RIGHT, ssShift);
  EXPECT_EQ(Masque->SelText(), "2/0");
  E.Pilote.Touche(VK_DELETE);
  EXPECT_EQ(Masque->EditText(), "1_/_5/20__");
  E.Pilote.Touche('Z', ssCtrl);
  EXPECT_EQ(Masque->EditText(), "12/05/20__");
  // A refused character typed over a selection loses nothing.
  Masque->SelectAll();
  E.Pilote.Taper("x");
  EXPECT_EQ(Masque->EditText(), "12/05/20__");
  E.Pilote.Taper("3");
  EXPECT_EQ(Masque->EditText(), "3_/__/____");
  E.Pilote.Touche('Z', ssCtrl);
  EXPECT_EQ(Masque->EditText(), "12/05/20__");
}

TEST_F(MaskEditTest, PasteGoesThroughTheTypingRules) {
  Focus(Masque);
  E.Systeme.EcrirePressePapiers("31/12/1999");
  E.Pilote.Touche('V', ssCtrl);
  EXPECT_EQ(Masque->Text(), "31/12/1999");
  Masque->SelectAll();
  E.Pilote.Touche('C', ssCtrl);
  EXPECT_EQ(E.Systeme.LirePressePapiers(), "31/12/1999");
}

TEST_F(MaskEditTest, LeavingAnIncompleteTextSaysSoAndShowsWhere) {
  Focus(Masque);
  E.Pilote.Taper("1205");
  Focus(Autre);
  ASSERT_EQ(Erreurs.size(), 1u);
  EXPECT_EQ(Erreurs[0], RS_SaisieMasqueInvalide);
  EXPECT_EQ(Masque->SelStart(), 6);
  EXPECT_EQ(Masque->EditText(), "12/05/____");  // nothing is lost
  // Still short when left again, even untouched this time.
  Focus(Masque);
  Focus(Autre);
  EXPECT_EQ(Erreurs.size(), 2u);
  // The owner may accept what the mask refuses.
  Masque->OnValidation = [](TControl*, bool& AAccepte) { AAccepte = true; };
  Focus(Masque);
  Focus(Autre);
  EXPECT_EQ(Erreurs.size(), 2u);
}

TEST_F(MaskEditTest, AnEditLeftUntouchedIsNotChecked) {
  // Tabbing through an empty optional date says nothing.
  Focus(Masque);
  Focus(Autre);
  EXPECT_TRUE(Erreurs.empty());
  Masque->SetText("12/05/");
  Focus(Masque);
  Focus(Autre);
  EXPECT_TRUE(Erreurs.empty());
  EXPECT_EQ(Masque->EditText(), "12/05/____");
}

TEST_F(MaskEditTest, EscapeGivesBackTheTextTheEditWasEnteredWith) {
  Masque->SetText("01/02/2003");
  Focus(Masque);
  E.Pilote.Taper("99");
  EXPECT_EQ(Masque->Text(), "99/02/2003");
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_EQ(Masque->Text(), "01/02/2003");
}

TEST_F(MaskEditTest, EnterIsRoutedThroughOnModalResult) {
  bool sortie = false;
  Masque->OnExit = [&](TControl*) { sortie = true; };
  Masque->OnModalResult = [](TControl*, TModalResult& R) { R = mrNone; };
  Focus(Masque);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_FALSE(sortie);
  Masque->OnModalResult = nullptr;
  Masque->SetText("01/02/2003");
  E.Pilote.Touche(VK_RETURN);
  EXPECT_TRUE(sortie);
}

TEST_F(MaskEditTest, ReleasingTheButtonLeavesTheFocusWhereItWas) {
  int enfonce = 0, relache = 0;
  Masque->SetButtonGlyph("\xEF\x81\xB3");
  Masque->OnButtonDown = [&](TControl*) { ++enfonce; };
  Masque->OnButtonUp = [&](TControl*) { ++relache; };
  Focus(Autre);
  const TRect b = Masque->RectBouton();
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Masque, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(enfonce, 1);
  EXPECT_EQ(relache, 1);
  EXPECT_TRUE(Autre->Focused());
  EXPECT_EQ(Masque->Height(), 20);
}

struct CasImageMasque {
  const char* Nom;
  bool Sombre;
};

class ImagesMasquesTest : public MaskEditTest, public ::testing::WithParamInterface<CasImageMasque> {};

TEST_P(ImagesMasquesTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  Principale->SetColor(CouleurFondForme());
  auto* tel = new TVrEditMask(Principale);
  tel->SetParent(Principale);
  tel->SetBounds(20, 100, 160, 20);
  tel->SetEditMask("(999) 000-0000;0;_");
  tel->SetText("555123");
  tel->SetButtonGlyph("\xEF\x82\x95");
  Focus(Masque);
  E.Pilote.Taper("0703");
  E.Pilote.JusquAuRepos();
  // At most 0.01 % of the pixels: a caret or an edge moved by one column shows.
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), std::string("masques_") + GetParam().Nom, 1);
}

INSTANTIATE_TEST_SUITE_P(Masques, ImagesMasquesTest,
                         ::testing::Values(CasImageMasque{"clair", false}, CasImageMasque{"sombre", true}),
                         testsolvard::NomDuCas());
