// The picker window driven as a user would: a colour typed or picked, accepted or cancelled.

#include "VerificationsTest.h"
#include "charts/VrPickColorDialog.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"

namespace {
// With the theme's system colours, as the application installs them.
class PickColorDialogTest : public FormesCouleursTest {
 protected:
  // The hexadecimal field shows with the control spy's option, which these tests use.
  void SetUp() override {
    // The base class prepares the forms first, and TearDown goes the other way round. The option
    // is global, so it has to be switched off again or it would show the field in later tests.
    FormesCouleursTest::SetUp();
    OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  }
  void TearDown() override {
    OptionsLibrairiesGlobales().EspionStructureTremalin = false;
    FormesCouleursTest::TearDown();
  }
  // Null when the active form is not a picker, so it is meaningful only while the dialog is open
  // and in front.
  static TVrPickColorDialog* Dialogue() { return dynamic_cast<TVrPickColorDialog*>(Application().ActiveForm()); }
  // Selects the whole content, so the first character typed replaces it. With an empty text
  // nothing is typed: the old content stays, merely selected.
  void Remplacer(TEdit* AChamp, const std::string& ATexte) {
    Cliquer(AChamp);
    E.Pilote.Touche('A', ssCtrl);
    E.Pilote.Taper(ATexte);
  }
};
}  // namespace

TEST_F(PickColorDialogTest, ATypedHexadecimalColourIsTakenOnValider) {
  TVrColorDialog c(Principale);
  c.Color = 0x0000FF;
  // Execute is modal and does not return before the picker closes, so the user's actions are
  // queued beforehand and run while it is open. The lambda has to end by closing the dialog, or
  // Execute would never come back.
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "Choix de couleur");
    // The text follows the stored number, blue first and red last, so 0000FF is pure red and the
    // red field reads 255.
    EXPECT_EQ(d->EdHexColor->Text(), "0000FF");
    EXPECT_EQ(d->EdR->Text(), "255");
    Remplacer(d->EdHexColor, "00FF00");
    EXPECT_EQ(d->EdG->Text(), "255");
    EXPECT_EQ(d->EdR->Text(), "0");
    Cliquer(d->Bouton(VrBOK));
  });
  ASSERT_TRUE(c.Execute());
  EXPECT_EQ(c.Color, 0x00FF00u);
}

TEST_F(PickColorDialogTest, RedGreenAndBlueFieldsMoveTheHue) {
  TVrColorDialog c(Principale);
  c.Options = cdFullOpen;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    Remplacer(d->EdR, "0");
    Remplacer(d->EdB, "255");
    EXPECT_EQ(d->EdHexColor->Text(), "FF0000");  // blue first, as stored
    // The hue circle has 240 steps, 0 to 239; blue sits at two thirds of it, which is 160.
    EXPECT_EQ(d->EdH->Text(), "160");
    // A field being typed with no number in it changes nothing.
    Remplacer(d->EdG, "x");
    EXPECT_EQ(d->EdHexColor->Text(), "FF0000");
    Cliquer(d->Bouton(VrBOK));
  });
  ASSERT_TRUE(c.Execute());
  EXPECT_EQ(c.Color, 0xFF0000u);
}

TEST_F(PickColorDialogTest, CancelKeepsTheColourAndTheCustomColours) {
  TVrColorDialog c(Principale);
  c.Color = 0x123456;
  // A custom colour is kept as a slot name, an equals sign and eight hexadecimal digits.
  c.CustomColors = {"ColorA=00ABCDEF"};
  c.Options = cdFullOpen;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    Remplacer(d->EdHexColor, "00FF00");
    // The slot is filled inside the open dialog; Escape then drops it together with the typed
    // colour, so the caller's list and colour are both as before.
    Cliquer(d->BtnAddPerso);
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_FALSE(c.Execute());
  EXPECT_EQ(c.Color, 0x123456u);
  EXPECT_EQ(c.CustomColors, std::vector<std::string>{"ColorA=00ABCDEF"});
}

TEST_F(PickColorDialogTest, AddedCustomColourIsKeptOnValider) {
  TVrColorDialog c(Principale);
  c.Options = cdFullOpen;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    Remplacer(d->EdHexColor, "00FF00");
    Cliquer(d->BtnAddPerso);
    Cliquer(d->Bouton(VrBOK));
  });
  ASSERT_TRUE(c.Execute());
  ASSERT_FALSE(c.CustomColors.empty());
  // The list was empty, so the new colour takes the first slot, ColorA, padded to eight digits.
  EXPECT_EQ(c.CustomColors[0], "ColorA=0000FF00");
}

TEST_F(PickColorDialogTest, OpensNarrowAndWidensOnceWithItsButton) {
  TVrColorDialog c(Principale);
  int etroite = 0, large = 0;
  bool bouton = true;
  // Widths and button state are copied into locals while the window exists; they are compared
  // after Execute has returned.
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    etroite = d->Selecteur->Width();
    EXPECT_FALSE(d->Large());
    EXPECT_FALSE(d->BtnHelp->Visible());
    Cliquer(d->BtnOpenPerso);
    large = d->Selecteur->Width();
    bouton = d->BtnOpenPerso->Enabled();
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_FALSE(c.Execute());
  EXPECT_EQ(etroite, 245) << "up to the right edge of the custom colours";
  EXPECT_EQ(large, 525) << "up to the right edge of the lightness arrow";
  EXPECT_FALSE(bouton) << "it never narrows again";
}

// One set of dialog options and what the window should look like with it: whether it opens wide,
// whether its widening button can be used, whether the help button shows.
struct CasOptions {
  const char* Nom;
  uint8_t Options;
  bool Large, BoutonLarge, Aide;
};

// Adds a parameter to the picker fixture, so that each case opens its own dialog with the same
// set-up and clean-up.
class OptionsPickColorTest : public PickColorDialogTest, public ::testing::WithParamInterface<CasOptions> {};

TEST_P(OptionsPickColorTest, TheOptionsShapeTheWindow) {
  TVrColorDialog c(Principale);
  c.Options = GetParam().Options;
  bool large = false, boutonLarge = false, aide = false;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    large = d->Large();
    boutonLarge = d->BtnOpenPerso->Enabled();
    aide = d->BtnHelp->Visible();
    E.Pilote.Touche(VK_ESCAPE);
  });
  // Escape closes the picker, so Execute reports that nothing was chosen, whatever the options.
  EXPECT_FALSE(c.Execute());
  EXPECT_EQ(large, GetParam().Large);
  EXPECT_EQ(boutonLarge, GetParam().BoutonLarge);
  EXPECT_EQ(aide, GetParam().Aide);
}

// The widening button is off in two opposite cases: already wide with cdFullOpen, and forbidden to
// widen with cdPreventFullOpen.
INSTANTIATE_TEST_SUITE_P(Cas, OptionsPickColorTest,
                         ::testing::Values(CasOptions{"None", 0, false, true, false},
                                           CasOptions{"FullOpen", cdFullOpen, true, false, false},
                                           CasOptions{"PreventFullOpen", cdPreventFullOpen, false, false, false},
                                           CasOptions{"ShowHelp", cdShowHelp, false, true, true}),
                         testsolvard::NomDuCas());

TEST_F(PickColorDialogTest, ADoubleClickOnAPaletteCellOrASlotAccepts) {
  TVrColorDialog c(Principale);
  // The middle cell of the fifth row is white.
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    // Cells are 26 pixels apart across and 21 down, starting at 6. Index 4 both ways plus 13 gives
    // the point (123, 103), inside the fifth cell of the fifth row.
    E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(*d->Selecteur, 6 + 4 * 26 + 13, 6 + 4 * 21 + 13));
  });
  ASSERT_TRUE(c.Execute());
  EXPECT_EQ(c.Color, 0xFFFFFFu);
  // Fills the first slot before the dialog opens again; the double click on slot 0 must then
  // return that colour without the OK button.
  c.CustomColors = {"ColorA=00123456"};
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    const TRect r = TVrSelecteurCouleur::RectCase(0);
    E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(*d->Selecteur, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  });
  ASSERT_TRUE(c.Execute());
  EXPECT_EQ(c.Color, 0x123456u);
}

TEST_F(PickColorDialogTest, TheHexadecimalFieldShowsOnlyWithTheControlSpy) {
  // Undoes what SetUp switched on, before the dialog is created.
  OptionsLibrairiesGlobales().EspionStructureTremalin = false;
  TVrColorDialog c(Principale);
  bool champ = true, diese = true;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    champ = Dialogue()->EdHexColor->Visible();
    // The hash sign goes with the field: left alone it would stand in front of nothing.
    diese = Dialogue()->LblHashTag->Visible();
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_FALSE(c.Execute());
  EXPECT_FALSE(champ);
  EXPECT_FALSE(diese);
}

// One reference picture: its name ends the file name, the flags choose the theme and the width.
struct CasImageCouleur {
  const char* Nom;
  bool Sombre, Large;
};

class ImagesPickColorTest : public PickColorDialogTest, public ::testing::WithParamInterface<CasImageCouleur> {};

TEST_P(ImagesPickColorTest, MatchesItsReference) {
  // The references show the window as users see it, without the hexadecimal field that SetUp makes
  // visible.
  OptionsLibrairiesGlobales().EspionStructureTremalin = false;
  // The theme is chosen before the picker is opened, so the window is drawn with it from the
  // start.
  Skin()->SetThemeSombre(GetParam().Sombre);
  TVrColorDialog c(Principale);
  c.Options = GetParam().Large ? cdFullOpen : 0;
  // A one-pixel image to be replaced by the capture, which has to happen in the lambda while the
  // window still exists. The comparison waits until the dialog is closed.
  TImage image(1, 1);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    image = E.Pilote.Image(Dialogue()->Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_FALSE(c.Execute());
  ComparerAvecReference(image, std::string("formes_choix_couleur_") + GetParam().Nom);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesPickColorTest,
                         ::testing::Values(CasImageCouleur{"clair", false, false}, CasImageCouleur{"sombre", true, false},
                                           CasImageCouleur{"large_clair", false, true},
                                           CasImageCouleur{"large_sombre", true, true}),
                         testsolvard::NomDuCas());

// The number fields step with the keys, 1 with the arrows and 10 with the page keys, within their
// range (the hue ends at 239); the hexadecimal field takes digits in upper case and nothing else.
TEST_F(PickColorDialogTest, TheFieldsStepWithinTheirRangeAndTheHexadecimalFieldFiltersItsCharacters) {
  TVrColorDialog c(Principale);
  c.Options = cdFullOpen;
  c.Color = 0x0000FF;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    ASSERT_NE(d, nullptr);
    Remplacer(d->EdH, "230");
    E.Pilote.Touche(VK_UP);
    EXPECT_EQ(d->EdH->Text(), "231");
    // Page Up would lead from 231 to 241, past the end, so it stops at 239; Page Down then counts
    // from the capped value and lands on 229.
    E.Pilote.Touche(VK_PRIOR);
    EXPECT_EQ(d->EdH->Text(), "239") << "the hue stops at 239";
    E.Pilote.Touche(VK_NEXT);
    EXPECT_EQ(d->EdH->Text(), "229");
    Cliquer(d->EdR);
    E.Pilote.Touche(VK_END);
    E.Pilote.Touche(VK_PRIOR);
    // Page Up from a red value near the top must not pass 255, the largest a colour byte can hold.
    EXPECT_LE(std::stoi(d->EdR->Text()), 255);
    // Types nothing but leaves the old digits selected, so the first accepted character below
    // replaces them.
    Remplacer(d->EdHexColor, "");
    // Each key is sent with its text, as a keyboard would. The g and the z are refused, the
    // letters a and f are raised to capitals, and the six characters left read A0F123.
    for (const char* t : {"a", "g", "0", "f", "z", "1", "2", "3"}) E.Pilote.ToucheEtTexte(static_cast<uint16_t>(std::toupper(t[0])), t);
    EXPECT_EQ(d->EdHexColor->Text(), "A0F123");
    Cliquer(d->Bouton(VrBOK));
  });
  ASSERT_TRUE(c.Execute());
  EXPECT_EQ(c.Color, 0xA0F123u);
}

// The picker opens over the form in front, whoever owns the dialog.
// Over the modal window in front (a picker opened from a dialog).
TEST_F(PickColorDialogTest, ThePickerOpensOverTheFormInFront) {
  // A second form shown modally above the main one. The dialog below is still given Principale as
  // its owner, so the two candidates differ.
  TForm* devant = Application().CreateForm<TVrSkinForm>(0);
  devant->SetBounds(200, 200, 300, 200);
  TVrColorDialog c(Principale);
  TComponent* proprietaire = nullptr;
  bool choisi = true;
  // Two modal loops are nested. The outer lambda runs once devant is shown; it queues the inner
  // one before Execute blocks it, and the inner one then runs while the picker is open.
  Ensuite([&] {
    Ensuite([&] {
      E.Pilote.JusquAuRepos();
      proprietaire = Dialogue()->Owner();
      E.Pilote.Touche(VK_ESCAPE);
    });
    choisi = c.Execute();
    // Reached after the picker has closed; it ends the modal loop of devant, which would otherwise
    // keep ShowModal from returning.
    devant->SetModalResult(mrOk);
  });
  devant->ShowModal();
  EXPECT_FALSE(choisi);
  // The owner was read while the picker was open: it is the form in front, not the owner handed to
  // the dialog.
  EXPECT_EQ(proprietaire, devant);
}
