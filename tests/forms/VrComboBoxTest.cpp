// The skinned combo box driven as a user would on the headless screen: the list dropped and chosen
// with the keyboard and the mouse, typing in both styles, the default text, the header item, the
// list width, the hint, the wheel switch and the fixed height.

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/VrComboBox.h"
#include "forms/VrListBox.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"

// Places a combo box with four items and nothing chosen on a form, plays keys, clicks and wheel
// turns on it, and checks its text, its index and the list it drops. The list is a separate window
// whose control is found among the box's own components, so tests open the box before they look at
// it. Two counters record the change and selection events. The later tests cover measuring,
// drawing, scaling and freeing the box, and end with pictures of the form and of the open list.
class ComboTest : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Combo = new TVrComboBox(Principale);
    Combo->SetParent(Principale);
    Combo->SetBounds(20, 20, 150, 40);
    Combo->SetItems({"Responsable", "Administrateur", "Technicien", "Comptable"});
    Combo->OnChange = [this](TControl*) { ++Changements; };
    Combo->OnSelect = [this](TControl*) { ++Choix; };
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    DefinirResolveurCouleurSysteme(nullptr);
    FormesCouleursTest::TearDown();
  }
  // The list of the combo box while it is down.
  TAutoCloseListBox* Liste() {
    // The list is found by its type among the components the box owns. The result is null when
    // there is none, so callers that use it directly must have dropped the list first.
    for (int i = 0; i < Combo->ComponentCount(); ++i)
      if (auto* l = dynamic_cast<TAutoCloseListBox*>(Combo->Components(i))) return l;
    return nullptr;
  }
  TVrComboBox* Combo = nullptr;
  int Changements = 0, Choix = 0;
};

TEST_F(ComboTest, TheKeyboardDropsTheListAndChoosesInIt) {
  Cliquer(Combo);
  ASSERT_TRUE(Combo->DroppedDown());
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(Combo->DroppedDown());
  // Escape closes the list without choosing, so the index is still the -1 of a box where nothing
  // has been picked.
  EXPECT_EQ(Combo->ItemIndex(), -1);
  E.Pilote.Touche(VK_DOWN, ssAlt);
  ASSERT_TRUE(Combo->DroppedDown());
  // With nothing chosen, the first Down reaches item 0 and the second item 1, Administrateur.
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Administrateur");
  // Both counters are at one: neither the earlier Escape nor the moves through the list were
  // reported, just the choice made with Enter.
  EXPECT_EQ(Choix, 1);
  EXPECT_EQ(Changements, 1);
  EXPECT_TRUE(Combo->Focused());
  // Closed: the arrows and a typed letter choose at once.
  E.Pilote.Touche(VK_DOWN);
  EXPECT_EQ(Combo->Text(), "Technicien");
  // The letter finds Comptable although its case differs and the current item is the one before
  // it.
  E.Pilote.Taper("c");
  EXPECT_EQ(Combo->Text(), "Comptable");
}

TEST_F(ComboTest, TheMouseChoosesInTheListAndAPressOutsideClosesIt) {
  Cliquer(Combo);
  TAutoCloseListBox* l = Liste();
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(Combo->DroppedDown());
  // The list drops under the box, at least as wide.
  EXPECT_GE(l->FenetreListe().Top(), Combo->ClientToScreen({0, Combo->Height()}).Y);
  EXPECT_GE(l->FenetreListe().Width(), Combo->Width());
  E.Pilote.Cliquer(l->ClientToScreen({10, l->ItemRect(2).Top + 3}));
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 2);
  Cliquer(Combo);
  ASSERT_TRUE(Combo->DroppedDown());
  // The press alone has to close the list. The release is checked separately, because it must
  // neither open the list again nor change the choice.
  E.Pilote.Appuyer(Principale->ClientToScreen({300, 250}));
  EXPECT_FALSE(Combo->DroppedDown());
  E.Pilote.Relacher(Principale->ClientToScreen({300, 250}));
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 2);
}

TEST_F(ComboTest, AnEditableBoxCompletesTypedTextFromTheItems) {
  Combo->SetStyle(TComboBoxStyle::csDropDown);
  ASSERT_NE(Combo->Champ(), nullptr);
  Cliquer(Combo->Champ());
  E.Pilote.Taper("te");
  EXPECT_EQ(Combo->Text(), "Technicien");
  // The two letters typed stay outside the selection and the rest is selected, so the next letter
  // typed replaces the completion.
  EXPECT_EQ(Combo->Champ()->SelText(), "chnicien");
  EXPECT_EQ(Combo->ItemIndex(), 2);
  E.Pilote.Taper("x");  // replaces the completion: no item any more
  EXPECT_EQ(Combo->Text(), "Tex");  // the item's case stays
  EXPECT_EQ(Combo->ItemIndex(), -1);
  E.Pilote.Taper("é😀");
  EXPECT_EQ(Combo->Text(), "Texé😀");
  EXPECT_EQ(Combo->Champ()->SelStart(), 6);  // counted in UTF-16 units
  E.Pilote.Touche(VK_DOWN, ssAlt);
  ASSERT_TRUE(Combo->DroppedDown());
  // The typed text matches no item and the index is -1, so the first Down starts at item 0,
  // Responsable.
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(Combo->Text(), "Responsable");
  // An editable box never shows the default text.
  Combo->SetDefaultText("Choisir");
  Combo->SetItemIndex(-1);
  EXPECT_FALSE(Combo->DefaultTextVisible());
}

TEST_F(ComboTest, TheDefaultTextShowsOnlyWhileNothingIsChosen) {
  Combo->SetDefaultText("Choisir un rôle");
  EXPECT_TRUE(Combo->DefaultTextVisible());
  Combo->SetItemIndex(1);
  EXPECT_FALSE(Combo->DefaultTextVisible());
  Combo->SetItemIndex(-1);
  EXPECT_TRUE(Combo->DefaultTextVisible());
  EXPECT_EQ(Combo->SelectionnerTexte("Comptable"), 3);
  // An unknown text gives -1 but leaves the earlier choice in place, as the index of 3 on the next
  // line shows.
  EXPECT_EQ(Combo->SelectionnerTexte("Inconnu"), -1);
  EXPECT_EQ(Combo->ItemIndex(), 3);
}

TEST_F(ComboTest, TheListIsAsWideAsItsLongestItemUpToTwoThirdsOfTheScreen) {
  const int ecran = TSystemeFenetres::Courant()->ZoneTravail().Width();
  Cliquer(Combo);
  EXPECT_EQ(Liste()->FenetreListe().Width(), Combo->Width());  // short items
  E.Pilote.Touche(VK_ESCAPE);
  Combo->AddItem(std::string(400, 'W'));
  // Multiplying first loses less in the integer division: for a work area 1280 wide, 1280 * 2 / 3
  // is 853 and the expected width 880.
  EXPECT_EQ(Combo->LargeurListeNecessaire(), ecran * 2 / 3 + 17 + 10);
  Cliquer(Combo);
  EXPECT_EQ(Liste()->FenetreListe().Width(), ecran * 2 / 3 + 17 + 10);
  E.Pilote.Touche(VK_ESCAPE);
  // A header is measured half a row of the list wider.
  Combo->DeleteItem(4);
  const int sans = Combo->LargeurListeNecessaire();
  Cliquer(Combo);
  // The row height is read while the list is down, because it belongs to the list and not to the
  // closed box.
  const int rangee = Liste()->ItemHeight();
  E.Pilote.Touche(VK_ESCAPE);
  Combo->IndexEntete = 2;
  EXPECT_EQ(Combo->LargeurListeNecessaire(), sans + rangee / 2);
}

TEST_F(ComboTest, TheListWidthFollowsTheMonitorTheBoxIsOn) {
  // A narrow secondary monitor right of the primary one: two thirds of its width, not the primary's.
  E.Systeme.SetMoniteurs({Rect(0, 0, 1280, 984), Rect(1280, 0, 1880, 800)});
  // From 1300 with a width of 400, the form lies wholly on the second monitor, which runs from
  // 1280 to 1880. The list may then be 400 + 27 = 427 wide; the primary monitor would allow 880.
  Principale->SetBounds(1300, 100, 400, 300);
  E.Pilote.JusquAuRepos();
  Combo->AddItem(std::string(400, 'W'));
  EXPECT_EQ(Combo->LargeurListeNecessaire(), 600 * 2 / 3 + 17 + 10);
}

TEST_F(ComboTest, TheHeaderRowIsWholeUnderTheTopOfTheList) {
  Combo->IndexEntete = 0;
  Cliquer(Combo);
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(Combo->DroppedDown());
  const TImage i = E.Pilote.Image(Liste()->FenetreListe().Fenetre().Id());
  const int haut = Liste()->Top(), rangee = Liste()->ItemHeight();
  EXPECT_EQ(haut, 2);
  EXPECT_EQ(i.Height(), 4 * rangee + 2 * haut) << "a half margin above and below the rows";
  // A column near the right edge, beyond the short item texts, so the pixels read are those of the
  // row's background.
  const int x = i.Width() - 5;
  for (int y = 0; y < haut; ++y) EXPECT_EQ(i.Couleur(x, y), CouleurFondSaisie(false)) << "row " << y;
  for (int y = haut; y < haut + rangee; ++y) EXPECT_EQ(i.Couleur(x, y), CouleurSysteme(clGrayText)) << "row " << y;
  EXPECT_NE(i.Couleur(x, haut + rangee), CouleurSysteme(clGrayText));
}

TEST_F(ComboTest, TheItemHeightIsTakenAtEachOpeningAndTheOwnerMayMeasureItems) {
  Combo->ItemHeight = 30;
  Cliquer(Combo);
  EXPECT_EQ(Liste()->ItemHeight(), 30);
  E.Pilote.Touche(VK_ESCAPE);
  Combo->ItemHeight = 24;
  Cliquer(Combo);
  EXPECT_EQ(Liste()->ItemHeight(), 24) << "a change shows at the next opening";
  E.Pilote.Touche(VK_ESCAPE);
  std::vector<int> mesures;
  Combo->OnMeasureItem = [&](TWinControl*, int AIndex, int& AHeight) {
    mesures.push_back(AIndex);
    // Just item 2 changes the proposed height, yet all rows take the 40 because the list has a
    // single row height.
    if (AIndex == 2) AHeight = 40;
  };
  Cliquer(Combo);
  EXPECT_EQ(Liste()->ItemHeight(), 40) << "every row as tall as the tallest item";
  // The owner was asked once for each item, in order, during a single opening.
  EXPECT_EQ(mesures, (std::vector<int>{0, 1, 2, 3}));
  E.Pilote.Touche(VK_ESCAPE);
}

TEST_F(ComboTest, TheCharCaseOfAnEditableBoxAppliesToWhatIsTyped) {
  auto* editable = new TVrComboBox(Principale);
  editable->SetParent(Principale);
  editable->SetStyle(TComboBoxStyle::csDropDown);
  // Completion is off so that nothing but the character case can alter what is typed.
  editable->AutoComplete = false;
  editable->SetBounds(20, 100, 150, 20);
  editable->SetCharCase(TEditCharCase::ecUpperCase);
  E.Pilote.JusquAuRepos();
  editable->Champ()->SetFocus();
  E.Pilote.Taper("été b");
  EXPECT_EQ(editable->Text(), "ÉTÉ B");
  editable->SetCharCase(TEditCharCase::ecLowerCase);
  EXPECT_EQ(editable->Text(), "été b") << "the text there takes the new case";
}

TEST_F(ComboTest, FreeingTheBoxWhileItsListIsDownIsSafe) {
  // The header and the drawing handler give the list reasons to call back into the box while it is
  // down, so the deletion is tried with those links in place.
  Combo->IndexEntete = 1;
  Combo->OnComboBoxDrawItem = [](TWinControl*, TCanvas&, int, int, int, const TRect&, uint32_t) {};
  Cliquer(Combo);
  ASSERT_TRUE(Combo->DroppedDown());
  delete Combo;
  Combo = nullptr;
  // There is no expectation from here on: the test passes if pending work, a click and a key run
  // without reaching the freed box or its list.
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer({5, 5});
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.JusquAuRepos();
}

TEST_F(ComboTest, DrawingAnItemPastTheItemsStopsTheProgram) {
  // In this style the child process runs the test again from the start instead of going on from a
  // bare fork, which matters when the program has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TImage image(150, 20);
  TCanvasImage canvas(image);
  // An index of -1 is allowed and stands for no item. With four items, 3 is the last valid one, so
  // these two calls mark both ends of the range.
  Combo->DrawItem(canvas, -1, Rect(0, 0, 150, 20), odComboBoxEdit);
  Combo->DrawItem(canvas, 3, Rect(0, 0, 150, 20), 0);
  EXPECT_DEATH(Combo->DrawItem(canvas, 4, Rect(0, 0, 150, 20), 0), "assertion failed: AIndex >= -1");
  EXPECT_DEATH(Combo->DrawItem(canvas, -2, Rect(0, 0, 150, 20), 0), "assertion failed: AIndex >= -1");
}

TEST_F(ComboTest, TheWheelChoosesUnlessSwitchedOff) {
  // -120 is one notch towards the user, which moves the choice from -1 to 0. The second turn would
  // reach 1 if the switch did not stop it.
  E.Pilote.Molette(TEcranVirtuel::Centre(*Combo), -120);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  Combo->MoletteInactive = true;
  E.Pilote.Molette(TEcranVirtuel::Centre(*Combo), -120);
  EXPECT_EQ(Combo->ItemIndex(), 0);
}

TEST_F(ComboTest, AChosenTextTooWideForTheBoxIsOfferedInTheHint) {
  Combo->AddItem("Un rôle dont le nom ne tient pas dans la boîte fermée");
  Combo->SetItemIndex(4);
  E.Pilote.JusquAuRepos();
  std::string h;
  THintInfo i;
  i.HintControl = Combo;
  // The box answers by writing into the string this points to, so h holds the hint after the
  // message.
  i.HintStr = &h;
  Combo->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&i));
  EXPECT_EQ(h, "Un rôle dont le nom ne tient pas dans la boîte fermée");
  Combo->SetItemIndex(0);
  E.Pilote.JusquAuRepos();
  // Preset to another text to show that the box leaves the hint alone when the chosen item fits.
  h = "Aide";
  Combo->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&i));
  EXPECT_EQ(h, "Aide");
}

TEST_F(ComboTest, TheHeightStaysTheStandardHeight) {
  EXPECT_EQ(Combo->Height(), 20);
  Combo->SetHeight(50);
  EXPECT_EQ(Combo->Height(), 20);
  Principale->ScaleBy(2, 1);
  // 192 is twice the usual 96 pixels per inch, matching the scale of 2 to 1. The standard height
  // becomes 2 * 20 = 40, whatever SetHeight asks for.
  Principale->PixelsPerInch = 192;
  Combo->SetHeight(10);
  EXPECT_EQ(Combo->Height(), 40);
}

struct CasImageCombo {
  const char* Nom;
  bool Sombre;
};

class ImagesCombosTest : public ComboTest, public ::testing::WithParamInterface<CasImageCombo> {};

TEST_P(ImagesCombosTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  Principale->SetColor(CouleurFondForme());
  Combo->SetItemIndex(1);
  auto* defaut = new TVrComboBox(Principale);
  defaut->SetParent(Principale);
  defaut->SetBounds(200, 20, 150, 20);
  defaut->SetItems({"Un", "Deux"});
  defaut->SetDefaultText("Choisir un rôle");
  auto* editable = new TVrComboBox(Principale);
  editable->SetParent(Principale);
  editable->SetStyle(TComboBoxStyle::csDropDown);
  editable->SetBounds(200, 60, 150, 20);
  editable->SetText("Saisie libre");
  Combo->IndexEntete = 0;
  Cliquer(Combo);
  // Moves the highlight in the open list from item 1 to item 2 without choosing it, so the closed
  // part still shows item 1.
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), std::string("combos_") + GetParam().Nom);
  // The list is not part of the form's picture, so it is captured from its own window and has its
  // own reference.
  ComparerAvecReference(E.Pilote.Image(Liste()->FenetreListe().Fenetre().Id()),
                        std::string("combos_liste_") + GetParam().Nom);
}

INSTANTIATE_TEST_SUITE_P(Combos, ImagesCombosTest,
                         ::testing::Values(CasImageCombo{"clair", false}, CasImageCombo{"sombre", true}),
                         testsolvard::NomDuCas());
