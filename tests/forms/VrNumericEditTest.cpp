// The numeric, hours and time edit driven as a user would, with the French regional settings
// (comma for decimals, colon for times): the text is normalised as it is typed, refused input is
// said in the tip, the value is brought into the bounds when the edit is left, and the keys and
// the wheel step it.

#include <cmath>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "core/ParametresRegionaux.h"
#include "forms/VrNumericEdit.h"
#include "forms/VrSmartSearch.h"
#include "graphics/VrJeuxCouleurs.h"

// Each test gets the numeric edit and a plain edit beside it. Giving the focus to the plain one is
// how a test leaves the number, which sets off the clamping and padding done on exit.
class NumericTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    // The expected texts depend on this locale for the comma and the colon, so it is set before
    // the edit exists. TearDown sets it again because it is not held by any object of the fixture.
    DefinirLocaleRegionale("fr-FR");
    InstallerCouleursSystemeTheme();
    Nombre = new TVrNumericEdit(Principale);
    Nombre->SetParent(Principale);
    Nombre->SetBounds(20, 20, 160, 20);
    Autre = new TVrEdit(Principale);
    Autre->SetParent(Principale);
    Autre->SetBounds(20, 60, 160, 20);
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    DefinirResolveurCouleurSysteme(nullptr);
    DefinirLocaleRegionale("");
    FormesTest::TearDown();
  }
  // Running until idle lets the effects of entering and leaving an edit finish before the next
  // line looks at its text.
  void Focus(TWinControl* AC) {
    AC->SetFocus();
    E.Pilote.JusquAuRepos();
  }
  // Empties the edit by keyboard, so the typing rules see the deletion, and leaves the focus in it
  // for the keys that follow.
  void Vider() {
    Focus(Nombre);
    Nombre->SelectAll();
    E.Pilote.Touche(VK_DELETE);
  }
  TVrNumericEdit* Nombre = nullptr;
  TVrEdit* Autre = nullptr;
};

// One typing case. Min and Max both at 0 mean no bounds: 1234,5 is accepted with them. For hours
// and times a bound is written as hours, point, minutes, so 23.59 stands for 23:59.
struct CasSaisie {
  const char* Nom;
  TypeValueType Genre;
  double Min, Max;
  const char* Frappe;
  const char* Texte;     // right after typing
  const char* Tip;       // right after typing
  const char* Sortie;    // after leaving the edit (nullptr: not left)
};

class SaisieNumeriqueTest : public NumericTest, public ::testing::WithParamInterface<CasSaisie> {};

TEST_P(SaisieNumeriqueTest, NormalisesWhatIsTyped) {
  const CasSaisie c = GetParam();
  Nombre->SetValueType(c.Genre);
  Nombre->SetMinValue(c.Min);
  Nombre->SetMaxValue(c.Max);
  Vider();
  E.Pilote.Taper(c.Frappe);
  EXPECT_EQ(Nombre->Text(), c.Texte);
  // The tip has to be read before the focus moves, since leaving the edit clears it.
  EXPECT_EQ(Nombre->InfoTip(), c.Tip);
  if (c.Sortie) {
    Focus(Autre);
    EXPECT_EQ(Nombre->Text(), c.Sortie);
    EXPECT_EQ(Nombre->InfoTip(), "");
  }
}

// The zero written after a typed separator is only a placeholder: "1." shows 1,0, but "1.234" ends
// as 1,23, where 2 took the place of the 0 and 4 was one decimal too many. In "12,5.7" the point
// only moves the caret back behind the comma, so 7 goes in before 5 and gives 12,75. On leaving,
// hours and minutes are corrected separately: 24:00 becomes 23:00, not 23:59, and 12:75 becomes
// 12:59.
INSTANTIATE_TEST_SUITE_P(
    Numeriques, SaisieNumeriqueTest,
    ::testing::Values(
        CasSaisie{"PointBecomesTheSeparator", vtFloat, 0, 0, "1.", "1,0", "", nullptr},
        CasSaisie{"DecimalsAreCut", vtFloat, 0, 0, "1.234", "1,23", "La partie fractionnaire est limitée à 2 chiffres",
                  nullptr},
        CasSaisie{"UnboundedDecimalsTakeManyWholeDigits", vtFloat, 0, 0, "1234.5", "1234,5", "", nullptr},
        CasSaisie{"SemicolonIsASeparator", vtFloat, 0, 1000, "12;", "12,0", "", nullptr},
        CasSaisie{"APointWhereTheSeparatorIsMovesTheCaretAfterIt", vtFloat, 0, 1000, "12,5.7", "12,75", "", nullptr},
        CasSaisie{"EleventhDigitIsCutSilently", vtInteger, 0, 0, "12345678901", "1234567890", "", nullptr},
        CasSaisie{"OutOfBoundsSaysSoAndIsClampedOnLeaving", vtInteger, 1, 100, "500", "500",
                  "Les valeurs saisies doivent être comprises entre 1 et 100", "100"},
        CasSaisie{"LettersAreRefused", vtInteger, 0, 0, "12a", "12", "Seuls les chiffres et le signe - sont autorisés",
                  nullptr},
        CasSaisie{"MinusWithoutNegativesIsRefused", vtInteger, 0, 10, "5-", "5",
                  "Les valeurs saisies doivent être comprises entre 0 et 10", nullptr},
        CasSaisie{"MinusTogglesTheSign", vtInteger, 0, 0, "42-", "-42", "", nullptr},
        CasSaisie{"TimeInsertsItsSeparator", vtTime, 0, 23.59, "123", "12:3", "", nullptr},
        CasSaisie{"TimeOfOneDigitIsPaddedOnLeaving", vtTime, 0, 23.59, "9", "9", "", "09:00"},
        CasSaisie{"ASeparatorFirstGetsALeadingZero", vtFloat, 0, 0, ".5", "0,5", "", "0,5"},
        CasSaisie{"AHugeDurationIsHeldToWholeHours", vtHours, 0, 0, "99999999999999999999", "99999999999999999999", "",
                  "2147483647:00"},
        CasSaisie{"HoursMinutesAboveFiftyNine", vtHours, 0, 0, "7:75", "7:75", "Le nombre de minutes est limité à 59", "7:59"},
        CasSaisie{"MinutesAboveFiftyNine", vtTime, 0, 23.59, "1275", "12:75", "Le nombre de minutes est limité à 59", "12:59"},
        CasSaisie{"TwentyFourHoursBecomesTwentyThree", vtTime, 0, 23.59, "2400", "24:00",
                  "Les valeurs saisies ne doivent pas dépasser 23:59", "23:00"},
        CasSaisie{"AccentsAndEmojiAreRefused", vtFloat, 0, 0, "3é😀", "3", "Seuls les chiffres et les caractères \", ; . -\" sont autorisés",
                  nullptr}),
    testsolvard::NomDuCas());

TEST_F(NumericTest, AnEmptiedTextMakesTheValueEmpty) {
  Nombre->SetMinValue(5);
  Nombre->SetMaxValue(50);
  Nombre->SetValue(20);
  EXPECT_EQ(Nombre->Text(), "20");
  Vider();
  // NaN marks the empty value and compares unequal even to itself, hence isnan. Value() hides it
  // from callers by answering the lower bound, here 5.
  EXPECT_TRUE(std::isnan(Nombre->ValeurBrute()));
  EXPECT_EQ(Nombre->Value(), 5);
  Nombre->SetValueType(vtHours);
  Vider();
  EXPECT_EQ(Nombre->Value(), 0);
  Focus(Autre);
  EXPECT_EQ(Nombre->Text(), "0:00");  // the zero text when left
}

TEST_F(NumericTest, HoursStepByMinutesAfterTheSeparator) {
  Nombre->SetValueType(vtHours);
  // The decimals are minutes, not a fraction of an hour: 7.5 is read as 7.50, seven hours fifty.
  Nombre->SetValue(7.5);
  EXPECT_EQ(Nombre->Text(), "7:50");
  EXPECT_EQ(Nombre->Hours(), 7);
  EXPECT_EQ(Nombre->Minutes(), 50);
  int montees = 0;
  Nombre->OnValueUp = [&](TControl*) { ++montees; };
  Focus(Nombre);
  // The caret position chooses what a step changes. Position 3 of 7:50 is past the colon, so Up
  // adds a minute; position 0, used further down, steps the hours.
  Nombre->SetSel(3, 0);
  E.Pilote.Touche(VK_UP);
  EXPECT_EQ(Nombre->Text(), "7:51");
  Nombre->SetValue(7.59);
  Nombre->SetSel(3, 0);
  E.Pilote.Touche(VK_UP);
  // Minutes carry into the hours: one step up from 7:59 gives 8:00, not 7:60.
  EXPECT_EQ(Nombre->Text(), "8:00");
  Nombre->SetSel(3, 0);
  E.Pilote.Touche(VK_DOWN);  // below the whole hour: the last minute of the hour before
  EXPECT_EQ(Nombre->Text(), "7:59");
  Nombre->SetSel(0, 0);
  E.Pilote.Touche(VK_PRIOR);  // ten steps of an hour
  // Ten hours are added to 7 and the 59 minutes are left as they were.
  EXPECT_EQ(Nombre->Text(), "17:59");
  // Two presses of Up and one of Page Up: the jump of ten hours raises the event once, and the
  // step down does not raise it.
  EXPECT_EQ(montees, 3);
}

TEST_F(NumericTest, TheWheelAndTheArrowsStepWithinTheBounds) {
  Nombre->SetMinValue(0);
  Nombre->SetMaxValue(10);
  Nombre->SetValue(9);
  int descentes = 0;
  Nombre->OnValueDown = [&](TControl*) { ++descentes; };
  Focus(Nombre);
  // A delta of 120 is one notch. The first takes 9 to 10, and the second finds the upper bound and
  // changes nothing.
  E.Pilote.Molette(TEcranVirtuel::Centre(*Nombre), 120);
  E.Pilote.Molette(TEcranVirtuel::Centre(*Nombre), 120);
  EXPECT_EQ(Nombre->Value(), 10);
  E.Pilote.Touche(VK_DOWN);
  EXPECT_EQ(Nombre->Value(), 9);
  EXPECT_EQ(descentes, 1);
  // From 9 a notch up would still be within the bounds, so a value that stays at 9 shows that the
  // flag itself stops the wheel.
  Nombre->SupportUpDownWheel = false;
  E.Pilote.Molette(TEcranVirtuel::Centre(*Nombre), 120);
  EXPECT_EQ(Nombre->Value(), 9);
}

// Turning the wheel over a number ends what the focused control of its form had under way: a
// search's open list closes without choosing, and the number steps.
TEST_F(NumericTest, TheWheelOverANumberClosesTheOpenListOfTheFocusedSearch) {
  auto* recherche = new TVrSmartSearch(Principale);
  recherche->SetParent(Principale);
  recherche->SetBounds(200, 20, 160, 20);
  recherche->AjouterEntree("Toulouse", nullptr);
  recherche->AjouterEntree("Toulon", nullptr);
  int choix = 0;
  recherche->OnItemSelected = [&](TControl*) { ++choix; };
  Nombre->SetValue(3);
  Focus(recherche);
  E.Pilote.Taper("toul");
  // The list is expected only after the search delay, so the test moves time on by exactly that
  // much instead of waiting.
  E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
  ASSERT_TRUE(recherche->DropDown().Visible());
  E.Pilote.Molette(TEcranVirtuel::Centre(*Nombre), 120);
  EXPECT_EQ(Nombre->Value(), 4);
  EXPECT_FALSE(recherche->DropDown().Visible());
  EXPECT_EQ(recherche->Text(), "toul");
  EXPECT_EQ(choix, 0);
  // A wheel the number does not take leaves the list alone.
  E.Pilote.Touche(VK_DOWN);
  // The focus has stayed on the search through the wheel turn, so the Down key reaches it and
  // opens the list again.
  ASSERT_TRUE(recherche->DropDown().Visible());
  Nombre->SupportUpDownWheel = false;
  E.Pilote.Molette(TEcranVirtuel::Centre(*Nombre), 120);
  EXPECT_TRUE(recherche->DropDown().Visible());
}

TEST_F(NumericTest, ALetterSeparatorIsTakenInEitherCase) {
  Nombre->SetValueType(vtHours);
  Nombre->SetCustomSeparator('h');
  Vider();
  E.Pilote.Taper("7H5");
  // The separator is written as it was set, in lower case, whatever case was typed.
  EXPECT_EQ(Nombre->Text(), "7h5");
  EXPECT_EQ(Nombre->InfoTip(), "");
  Focus(Autre);
  // A single minute digit counts as tens: 7h5 is completed to 7h50, not 7h05, just as the value
  // 7.5 means 7:50.
  EXPECT_EQ(Nombre->Text(), "7h50");
}

TEST_F(NumericTest, BackspaceTakesATrailingSeparatorAlong) {
  Nombre->SetValueType(vtFloat);
  Nombre->SetValue(12.5);
  Focus(Nombre);
  E.Pilote.Touche(VK_END);
  E.Pilote.Touche(VK_BACK);
  // Deleting the 5 of 12,5 would leave "12," with nothing behind the comma, so the comma goes with
  // it.
  EXPECT_EQ(Nombre->Text(), "12");
  EXPECT_EQ(Nombre->Value(), 12);
}

TEST_F(NumericTest, LeftAndRightKeepOneCharacterSelectedToOverwrite) {
  Nombre->SetValue(123);
  Focus(Nombre);
  E.Pilote.Touche(VK_HOME);
  E.Pilote.Touche(VK_RIGHT);
  // Home followed by Right selects the second character. The arrows move a selection one character
  // wide, which is why the 9 typed later replaces the 1 instead of being inserted before it.
  EXPECT_EQ(Nombre->SelText(), "2");
  E.Pilote.Touche(VK_LEFT);
  EXPECT_EQ(Nombre->SelText(), "1");
  E.Pilote.Taper("9");
  EXPECT_EQ(Nombre->Text(), "923");
}

TEST_F(NumericTest, TheUnitRightAlignsTheNumberAndKeepsItsDigitsOutOfItsBox) {
  // The using declaration makes the inherited ReserveDroite callable from the test, which needs
  // the width kept for the unit.
  struct TNombreVu : TVrNumericEdit {
    using TVrNumericEdit::TVrNumericEdit;
    using TVrNumericEdit::ReserveDroite;
  };
  auto* n = new TNombreVu(Principale);
  n->SetParent(Principale);
  n->SetBounds(20, 100, 70, 20);
  n->SetUnitText("kg/m²");
  EXPECT_EQ(n->Alignment(), taRightJustify);
  const int unite = n->ReserveDroite();
  EXPECT_GT(unite, 10);
  n->SetValue(12);
  Focus(n);
  // A short number ends against the unit.
  EXPECT_EQ(n->PositionAuPoint(3), 0);
  // The point just left of the unit falls at position 2, the end of "12", while the left edge
  // gives 0.
  EXPECT_EQ(n->PositionAuPoint(n->Width() - 4 - unite), 2);
  // A long one scrolls so that its last digits stay left of the unit.
  n->SetValue(123456789);
  E.Pilote.Touche(VK_END);
  E.Pilote.JusquAuRepos();
  // With nine digits, position 8 or 9 at that point means the end of the number has scrolled clear
  // of the unit.
  EXPECT_GE(n->PositionAuPoint(n->Width() - 4 - unite), 8);
}

TEST_F(NumericTest, TheUnitTextAndAutosizeWidenTheEdit) {
  Nombre->SetAutosize(true);
  const int sans = Nombre->Width();
  Nombre->SetUnitText("€");
  EXPECT_GT(Nombre->Width(), sans);
  EXPECT_EQ(Nombre->Height(), 20);
}

TEST_F(NumericTest, TheCaretBeforeTheFirstDigitLeavesTheDigitWhole) {
  Nombre->SetValueType(vtTime);
  Nombre->SetValue(9.30);
  Focus(Autre);
  const TPoint a = Nombre->ClientToScreen({0, 0}), b = Principale->ClientToScreen({0, 0});
  // The pictures are of the whole form, so the edit's origin is worked out relative to the form's
  // by subtracting their screen positions.
  const TPoint o{a.X - b.X, a.Y - b.Y};
  const TImage sans = E.Pilote.Image(Principale->Fenetre().Id());
  Focus(Nombre);
  // An empty selection at the start leaves the caret as the only difference; a selected digit
  // would change other columns too.
  Nombre->SetSel(0, 0);
  Nombre->Invalidate();
  E.Pilote.JusquAuRepos();
  const TImage avec = E.Pilote.Image(Principale->Fenetre().Id());
  // Inside the border, the only columns that change are the caret's; they hold no ink of the text.
  const TColor fond = sans.Couleur(o.X + 2, o.Y + 2);
  int colonnes = 0;
  for (int x = 2; x < Nombre->Width() - 2; ++x) {
    bool change = false;
    for (int y = 2; y < Nombre->Height() - 2; ++y)
      change |= sans.Couleur(o.X + x, o.Y + y) != avec.Couleur(o.X + x, o.Y + y);
    if (!change) continue;
    ++colonnes;
    for (int y = 2; y < Nombre->Height() - 2; ++y)
      EXPECT_EQ(sans.Couleur(o.X + x, o.Y + y), fond) << "the caret at column " << x << " covers ink at row " << y;
  }
  // Exactly one column must change. With none, the caret was not drawn and the ink check above
  // never ran.
  EXPECT_EQ(colonnes, 1);
}
