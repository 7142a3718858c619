// The skinned edits driven as a user would on the headless screen: typing, selection, undo, the
// clipboard, the length limit, refused input, Enter, the placeholder, and the password edit.

#include <algorithm>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/Theme.h"
#include "forms/VrComCtrls.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrMaskEdit.h"
#include "forms/VrStdCtrls.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"

// Puts a plain skinned edit and, below it, a password edit on one form, sends them keys, clicks
// and clipboard contents through the virtual pilot, and checks what the controls report or paint.
// Input goes to screen points and to the focused control, so a test takes the focus before it
// types, and JusquAuRepos lets pending work finish before a position or a picture is read. The
// clipboard belongs to E.Systeme, which tests can also fill directly. Derived fixtures run a table
// of named cases through a single test body, and the picture cases compare the painted form with
// stored references.
class EditTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    InstallerCouleursSystemeTheme();  // as the application does at start-up
    Edit = new TVrEdit(Principale);
    Edit->SetParent(Principale);
    // The edit keeps its standard height of 20 instead of the 50 asked for here, so it spans 20 to
    // 40 and stays clear of the password edit placed at 60.
    Edit->SetBounds(20, 20, 200, 50);
    Mdp = new TVrEditPassword(Principale);
    Mdp->SetParent(Principale);
    Mdp->SetBounds(20, 60, 200, 20);
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    // The resolver is set through a free function and is not tied to the fixture, so it is cleared
    // here instead of staying in force for the test that runs next.
    DefinirResolveurCouleurSysteme(nullptr);
    FormesTest::TearDown();
  }
  // Takes the focus as a user does, with a click 5 pixels inside the control, so the click can
  // also move the caret. A test that needs a given selection in that control therefore sets it
  // after this call.
  void Focus(TWinControl* AC) {
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(*AC, 5, 5));
    E.Pilote.Avancer(1000);  // no double click with what follows
  }
  // A letter's virtual key has the value of its upper case character, so callers pass 'V', not
  // 'v': the lower case value 0x76 is the code of VK_F7.
  void Ctrl(uint16_t ATouche) { E.Pilote.Touche(ATouche, ssCtrl); }
  std::string Presse() { return E.Systeme.LirePressePapiers(); }
  // Turns the middle of the button, given in the edit's own coordinates, into a screen point. The
  // rectangle is read at the time of the call and is not checked for being empty, so a caller that
  // depends on a real button asserts on RectBouton first.
  TPoint CentreBouton(TVrCustomEdit* AE) {
    const TRect b = AE->RectBouton();
    return TEcranVirtuel::Ecran(*AE, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  }
  TVrEdit* Edit = nullptr;
  TVrEditPassword* Mdp = nullptr;
};

TEST_F(EditTest, TypedUtf8IsKeptAndCountedInUtf16Units) {
  Focus(Edit);
  E.Pilote.Taper("é😀a");
  EXPECT_EQ(Edit->Text(), "é😀a");
  EXPECT_EQ(Edit->SelStart(), 4);  // é 1, the emoji 2, a 1
  E.Pilote.Touche(VK_LEFT);
  // The first Left goes from 4 to 3, before the a. This one crosses the whole surrogate pair, from
  // 3 to 1 without a stop at 2, so one character is selected but the length is 2.
  E.Pilote.Touche(VK_LEFT, ssShift);
  EXPECT_EQ(Edit->SelText(), "😀");
  EXPECT_EQ(Edit->SelLength(), 2);
}

// SetUp asked for 50 through SetBounds and this test asks for 45 through SetHeight; both ways of
// resizing have to end at 20.
TEST_F(EditTest, TheStandardHeightHoldsWhateverIsAsked) {
  EXPECT_EQ(Edit->Height(), 20);
  Edit->SetHeight(45);
  EXPECT_EQ(Edit->Height(), 20);
}

TEST_F(EditTest, KeyboardAndMouseSelect) {
  Focus(Edit);
  E.Pilote.Taper("bonjour");
  E.Pilote.Touche(VK_HOME);
  E.Pilote.Touche(VK_RIGHT, ssShift);
  E.Pilote.Touche(VK_RIGHT, ssShift);
  EXPECT_EQ(Edit->SelText(), "bo");
  // A drag from the start to the far right selects everything.
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(*Edit, 2, 10));
  // The move carries ssLeft, as it does in a real drag. At 190 the pointer is past the seven
  // letters, so the selection ends at the end of the text.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*Edit, 190, 10), ssLeft);
  E.Pilote.Relacher(TEcranVirtuel::Ecran(*Edit, 190, 10));
  EXPECT_EQ(Edit->SelText(), "bonjour");
}

TEST_F(EditTest, ALongLineScrollsToKeepTheCaretInView) {
  Focus(Edit);
  std::string t;
  // The letters are all ASCII, so a position in the text equals the number of letters before it.
  for (int i = 0; i < 300; ++i) t += static_cast<char>('a' + i % 26);
  E.Pilote.Taper(t);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Edit->PositionAuPoint(Edit->Width() - 4), 300);  // the end shows at the right
  // More than 200 of the 300 letters are hidden on the left, which shows that the text has
  // scrolled and not merely that the caret is at the end.
  EXPECT_GT(Edit->PositionAuPoint(4), 200);
  E.Pilote.Touche(VK_HOME);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Edit->PositionAuPoint(2), 0);
  // After Home a click lands in the first part of the text.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Edit, 100, 10));
  // The bounds are loose so as not to depend on the exact width of the letters. Had the text
  // stayed scrolled to its end, the click would have given a position above 200.
  EXPECT_GT(Edit->SelStart(), 5);
  EXPECT_LT(Edit->SelStart(), 60);
}

TEST_F(EditTest, ClipboardGoesThroughTheBackendAndUndoTakesBackEachChange) {
  Focus(Edit);
  E.Pilote.Taper("abc");
  Ctrl('A');
  Ctrl('C');
  EXPECT_EQ(Presse(), "abc");
  // Ctrl+A left the whole text selected. End drops that selection so that the paste appends;
  // otherwise it would replace abc with abc and the text would look unchanged.
  E.Pilote.Touche(VK_END);
  Ctrl('V');
  EXPECT_EQ(Edit->Text(), "abcabc");
  Ctrl('Z');
  EXPECT_EQ(Edit->Text(), "abc");
  Ctrl('Z');  // the typed word is one change
  EXPECT_EQ(Edit->Text(), "");
  E.Pilote.Taper("ab");
  // SetSel takes a start and a length, so this selects just the a. The cut that follows is a
  // change of its own, and a single undo brings the a back.
  Edit->SetSel(0, 1);
  Ctrl('X');
  EXPECT_EQ(Presse(), "a");
  EXPECT_EQ(Edit->Text(), "b");
  Ctrl('Z');
  EXPECT_EQ(Edit->Text(), "ab");
}

TEST_F(EditTest, UndoKeepsTheLastHundredChanges) {
  Focus(Edit);
  std::string mots;
  for (int i = 0; i < 150; ++i) mots += "a ";  // 150 words, one change each
  E.Pilote.Taper(mots);
  // There are more undos than recorded changes: the ones beyond the hundredth find nothing to take
  // back and have to leave the text alone.
  for (int i = 0; i < 200; ++i) Ctrl('Z');
  // Of the 150 changes the last 100 are undone and the 50 oldest can no longer be. At two
  // characters each, those 50 leave the first 100 characters.
  EXPECT_EQ(Edit->Text(), mots.substr(0, 100));
  EXPECT_FALSE(Edit->CanUndo());
}

// Characters typed one after the other are undone a word at a time; anything else in between
// starts a new change.
class FrappesAnnuleesTest;
struct CasFrappes {
  const char* Nom;
  // Takes the fixture by reference, which is why the class is declared ahead of this structure and
  // defined after it.
  std::function<void(FrappesAnnuleesTest& T)> Actions;
  const char* ApresAnnulation;  // the text after one Ctrl+Z
  int SelStart, SelLength;      // and the selection then: the one before the change
};

// Opens to the case lambdas what they need from the fixture: they are not members of it and could
// not reach the protected Edit by themselves.
class FrappesAnnuleesTest : public EditTest, public ::testing::WithParamInterface<CasFrappes> {
 public:
  TPiloteVirtuel& Pilote() { return E.Pilote; }
  TVrEdit& Saisie() { return *Edit; }
  void Touche(uint16_t ATouche, TShiftState AShift = {}) { E.Pilote.Touche(ATouche, AShift); }
};

// A single undo follows the actions of the case, so whatever is left shows where the last change
// began. The selection is checked as well as the text, because undo has to put back both.
TEST_P(FrappesAnnuleesTest, OneUndoTakesBackTheLastRunOfTyping) {
  Focus(Edit);
  GetParam().Actions(*this);
  Ctrl('Z');
  EXPECT_EQ(Edit->Text(), GetParam().ApresAnnulation);
  EXPECT_EQ(Edit->SelStart(), GetParam().SelStart);
  EXPECT_EQ(Edit->SelLength(), GetParam().SelLength);
}

// Spaces belong to the word before them: undoing "bonjour  le" removes le and leaves the caret at
// 7 + 2 = 9, while undoing "un deux " removes the second word with its space and leaves it at 3.
// The last argument names the tests; googletest wants such names unique and made of letters,
// digits and underscores, so a new row has to keep to that.
INSTANTIATE_TEST_SUITE_P(
    Edits, FrappesAnnuleesTest,
    ::testing::Values(
        CasFrappes{"UnMot", [](FrappesAnnuleesTest& T) { T.Pilote().Taper("bonjour"); }, "", 0, 0},
        CasFrappes{"DeuxMots",
                   [](FrappesAnnuleesTest& T) { T.Pilote().Taper("bonjour  le"); }, "bonjour  ", 9, 0},
        CasFrappes{"EspacesApresLeMot",
                   [](FrappesAnnuleesTest& T) { T.Pilote().Taper("un deux "); }, "un ", 3, 0},
        CasFrappes{"ApresUnDeplacement",
                   [](FrappesAnnuleesTest& t) {
                     t.Pilote().Taper("ab");
                     // Left and then Right bring the caret back to 2, where typing would have gone
                     // on anyway. The run is therefore cut by the moves themselves and not by a
                     // different position.
                     t.Touche(VK_LEFT);
                     t.Touche(VK_RIGHT);
                     t.Pilote().Taper("c");
                   },
                   "ab", 2, 0},
        CasFrappes{"ApresUnClic",
                   [](FrappesAnnuleesTest& t) {
                     t.Pilote().Taper("ab");
                     t.Pilote().Cliquer(TEcranVirtuel::Ecran(t.Saisie(), 150, 10));  // past the end
                     t.Pilote().Avancer(1000);
                     t.Pilote().Taper("c");
                   },
                   "ab", 2, 0},
        CasFrappes{"ApresUnEffacement",
                   [](FrappesAnnuleesTest& t) {
                     t.Pilote().Taper("abc");
                     // Leaves ab, and de then starts a new run. One undo goes back to ab, not to
                     // the abc that was there before the erasing.
                     t.Touche(VK_BACK);
                     t.Pilote().Taper("de");
                   },
                   "ab", 2, 0},
        CasFrappes{"SurUneSelection",
                   [](FrappesAnnuleesTest& t) {
                     t.Pilote().Taper("abc");
                     // Selects the b. The x replaces it and the y joins the same run, giving axyc;
                     // one undo restores abc with the b selected again, hence 1 and 1.
                     t.Saisie().SetSel(1, 1);
                     t.Pilote().Taper("xy");
                   },
                   "abc", 1, 1},
        CasFrappes{"ApresUnCollage",
                   [](FrappesAnnuleesTest& t) {
                     t.Pilote().Taper("ab");
                     t.Saisie().SelectAll();
                     t.Touche('C', ssCtrl);
                     // Drops the selection so that the paste gives abab instead of replacing ab.
                     // The z typed afterwards is then undone without the paste.
                     t.Touche(VK_END);
                     t.Touche('V', ssCtrl);
                     t.Pilote().Taper("z");
                   },
                   "abab", 4, 0}),
    testsolvard::NomDuCas());

TEST_F(EditTest, APasteCutByTheLimitSaysSo) {
  Edit->MaxLength = 10;
  Focus(Edit);
  E.Pilote.Taper("abcdefgh");
  Edit->SetSel(2, 3);
  E.Systeme.EcrirePressePapiers("123456");
  Ctrl('V');  // 8 - 3 + 6 = 11 > 10
  // The paste replaces cde, which leaves 5 characters and room for 10 - 5 = 5 more. The pasted
  // text is what gets cut, to 12345; the fgh after the selection is kept.
  EXPECT_EQ(Edit->Text(), "ab12345fgh");
  EXPECT_EQ(Edit->InfoTip(), "Le nombre de caractères étant limité, seuls les 10 premiers ont été pris en compte");
  E.Pilote.Taper("x");  // full: nothing more, and the tip closes
  EXPECT_EQ(Edit->Text(), "ab12345fgh");
  EXPECT_EQ(Edit->InfoTip(), "");
}

// The edits' tips come from the language module, as the program's other texts.
TEST_F(EditTest, TheTipsComeFromTheLanguageModule) {
  // The loader is shared by the whole program, so the current one is kept here to be put back.
  const TChargeurChaineRessource avant = ChargeurChaineRessource();
  DefinirChargeurChaineRessource([](const TResourceString& R) {
    const std::string cle = R.Cle;
    if (cle == "VrComCtrls_RS_ReadOnly") return std::string("This field cannot be changed");
    if (cle == "VrComCtrls_RS_MaxLengthClip") return std::string("Only the first %d characters were kept");
    // Resources with other keys keep their built-in text, so the replacement changes just the two
    // tips under test.
    return std::string(R.Texte);
  });
  Edit->MaxLength = 4;
  Focus(Edit);
  E.Systeme.EcrirePressePapiers("123456");
  Ctrl('V');
  const std::string coupe = Edit->InfoTip();
  Edit->SetReadOnly(true);
  E.Pilote.Taper("z");
  const std::string lecture = Edit->InfoTip();
  // The loader is restored before the checks, with the tips already copied into local strings, so
  // a failed check cannot leave the replacement in place for other tests.
  DefinirChargeurChaineRessource(avant);
  EXPECT_EQ(coupe, "Only the first 4 characters were kept");
  EXPECT_EQ(lecture, "This field cannot be changed");
}

TEST_F(EditTest, AReadOnlyEditRefusesLettersButNotTheDialogKeys) {
  Edit->SetText("fixe");
  Edit->SetReadOnly(true);
  EXPECT_EQ(Edit->Color(), CouleurFondSaisie(true));
  Focus(Edit);
  // Tab is no attempt to change the text, so no tip may open. It can also take the focus
  // elsewhere, which is why the edit is clicked again before the letter is typed.
  E.Pilote.Touche(VK_TAB);
  EXPECT_EQ(Edit->InfoTip(), "");
  Focus(Edit);
  E.Pilote.Taper("z");
  EXPECT_EQ(Edit->Text(), "fixe");
  EXPECT_EQ(Edit->InfoTip(), "Ce champ ne peut pas être modifié");
  // The tip closes by itself after five seconds.
  E.Pilote.Avancer(5000);
  EXPECT_EQ(Edit->InfoTip(), "");
  // Copying changes nothing either, so it is accepted without a tip even though the edit is
  // read-only.
  Ctrl('C');
  EXPECT_EQ(Edit->InfoTip(), "");
}

// A disabled edit has the same background as a read-only one, the colour returned by
// CouleurFondSaisie(true).
TEST_F(EditTest, DisablingGreysTheBackgroundAndEnablingRestoresIt) {
  Edit->SetEnabled(false);
  EXPECT_EQ(Edit->Color(), CouleurFondSaisie(true));
  Edit->SetEnabled(true);
  EXPECT_EQ(Edit->Color(), CouleurFondSaisie(false));
}

struct CasEntree {
  const char* Nom;
  bool Assigne;
  // What the handler writes into its result. It counts only when Assigne is true: in the
  // Unassigned row no handler is set and mrOk is not used.
  TModalResult Reponse;
  bool SortieAttendue;
  bool BoutonAttendu;
};

class EntreeTest : public EditTest, public ::testing::WithParamInterface<CasEntree> {};

TEST_P(EntreeTest, EnterIsRoutedThroughOnModalResult) {
  const CasEntree c = GetParam();
  bool sortie = false, clic = false;
  auto* b = new TButton(Principale);
  b->SetParent(Principale);
  b->SetBounds(20, 100, 75, 25);
  // As the default button it answers an Enter that reaches the dialog, so its click tells whether
  // the edit let the key through.
  b->Default = true;
  b->OnClick = [&](TControl*) { clic = true; };
  Edit->OnExit = [&](TControl*) { sortie = true; };
  if (c.Assigne) Edit->OnModalResult = [&](TControl*, TModalResult& R) { R = c.Reponse; };
  Focus(Edit);
  // Clears whatever was recorded while the focus was being set up, so that just an exit caused by
  // Enter counts.
  sortie = false;
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(sortie, c.SortieAttendue);
  EXPECT_EQ(clic, c.BoutonAttendu);
}

// Without a handler, Enter both runs the exit and reaches the default button. mrNone stops both,
// while another result such as mrCancel skips the exit but still lets the key through to the
// dialog.
INSTANTIATE_TEST_SUITE_P(Edits, EntreeTest,
                         ::testing::Values(CasEntree{"Unassigned", false, mrOk, true, true},
                                           CasEntree{"NoneSwallowsTheKey", true, mrNone, false, false},
                                           CasEntree{"OtherResultOnlyReachesTheDialog", true, mrCancel, false, true}),
                         testsolvard::NomDuCas());

TEST_F(EditTest, AClickRightAfterADoubleClickSelectsAll) {
  Edit->SetText("un deux trois");
  Focus(Edit);
  const TPoint p = TEcranVirtuel::Ecran(*Edit, 30, 10);
  E.Pilote.DoubleCliquer(p);
  // Drops the word selected by the double click, so a full selection afterwards can come from the
  // next click alone. Its length is 2 + 1 + 4 + 1 + 5 = 13.
  Edit->SetSel(1, 0);
  E.Pilote.Cliquer(p);
  EXPECT_EQ(Edit->SelLength(), 13);
  E.Pilote.DoubleCliquer(p);
  Edit->SetSel(1, 0);
  // After a second's pause the click no longer continues the double click: it places the caret and
  // selects nothing.
  E.Pilote.Avancer(1000);
  E.Pilote.Cliquer(p);
  EXPECT_EQ(Edit->SelLength(), 0);
}

TEST_F(EditTest, ThePasswordIsHeldApartAndShownWhileItsButtonIsHeld) {
  Focus(Mdp);
  E.Pilote.Taper("sécr😀t");
  EXPECT_EQ(Mdp->Text(), "sécr😀t");
  // The cast picks the Text of the base edit, which holds the mask. There are six stars for six
  // characters, although the emoji takes two UTF-16 units.
  EXPECT_EQ(static_cast<TEdit*>(Mdp)->Text(), "******");
  E.Pilote.Touche(VK_BACK);
  EXPECT_EQ(Mdp->Text(), "sécr😀");
  ASSERT_FALSE(Mdp->RectBouton().IsEmpty());
  const TPoint b = CentreBouton(Mdp);
  E.Pilote.Appuyer(b);
  EXPECT_TRUE(Mdp->Revele());
  E.Pilote.Relacher(b);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(Mdp->Revele());
  // Five characters remain after the Backspace, and the position counts stars of the mask: in
  // UTF-16 units of the real text the end would be 6.
  EXPECT_EQ(Mdp->SelStart(), 5);
  // Held too long, or the pointer moved away: hidden again.
  E.Pilote.Appuyer(b);
  EXPECT_TRUE(Mdp->Revele());
  // The button is still down here, so it is the time limit that hides the password and not a
  // release. The release and new press that follow start another display.
  E.Pilote.Avancer(5000);
  EXPECT_FALSE(Mdp->Revele());
  E.Pilote.Relacher(b);
  E.Pilote.Appuyer(b);
  E.Pilote.Deplacer({b.X - 40, b.Y}, ssLeft);
  E.Pilote.Avancer(100);
  EXPECT_FALSE(Mdp->Revele());
  E.Pilote.Relacher({b.X - 40, b.Y});
}

TEST_F(EditTest, TheHeldEyeIgnoresWhereTheDesktopSaysThePointerIs) {
  // A window manager's frame on X11, or Wayland's lack of a global position: the pointer read from
  // the desktop is not where the edit's own events put it.
  E.Systeme.SetDecalagePositionSouris({0, 30});
  Focus(Mdp);
  E.Pilote.Taper("Secret1");
  const TPoint b = CentreBouton(Mdp);
  E.Pilote.Appuyer(b);
  E.Pilote.Avancer(1000);
  EXPECT_TRUE(Mdp->Revele());
  E.Pilote.Deplacer({b.X + 2, b.Y + 1}, ssLeft);  // a hand's tremor keeps it shown
  E.Pilote.Avancer(100);
  EXPECT_TRUE(Mdp->Revele());
  E.Pilote.Relacher({b.X + 2, b.Y + 1});
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(Mdp->Revele());
  E.Systeme.SetDecalagePositionSouris({0, 0});
}

TEST_F(EditTest, AnEmptyOrUnfocusedPasswordHasNoButtonToPress) {
  Focus(Mdp);
  E.Pilote.Appuyer(CentreBouton(Mdp));
  EXPECT_FALSE(Mdp->Revele());
  E.Pilote.Relacher(CentreBouton(Mdp));
  Mdp->SetText("abc");
  Focus(Edit);
  // Now there is text but the focus is in the other edit. The press may well bring the focus back,
  // yet it must not also count as a press on the button.
  E.Pilote.Appuyer(CentreBouton(Mdp));
  EXPECT_FALSE(Mdp->Revele());
  E.Pilote.Relacher(CentreBouton(Mdp));
}

TEST_F(EditTest, TheClearModeEmptiesThePassword) {
  Mdp->SetButtonMode(TVrEditPassword::TModeBouton::mbEffacer);
  Focus(Mdp);
  E.Pilote.Taper("abc");
  // In this mode the button empties the edit instead of showing the password. Its centre is
  // computed after typing, once there is text to clear.
  E.Pilote.Cliquer(CentreBouton(Mdp));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Mdp->Text(), "");
}

TEST_F(EditTest, WithoutItsButtonThePasswordShowsItsOwnMaskAndNeverReveals) {
  Mdp->SetButtonMode(TVrEditPassword::TModeBouton::mbSansBouton);
  EXPECT_FALSE(Mdp->HasButton());
  Focus(Mdp);
  // Where the button would be: a click there only puts the caret after the text.
  const TPoint b = TEcranVirtuel::Ecran(*Mdp, Mdp->Width() - 8, Mdp->Height() / 2);
  E.Pilote.Taper("ab\xE2\x82\xAC");  // a, b, euro sign
  EXPECT_EQ(Mdp->TEdit::Text(), "***");  // the edit below holds only the mask
  // Changing the mask character redoes the mask of the text already there, so three bullets, of
  // three UTF-8 bytes each, replace the three stars.
  Mdp->SetPasswordChar(U'\u2022');
  EXPECT_EQ(Mdp->TEdit::Text(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
  E.Pilote.Appuyer(b);
  E.Pilote.Avancer(100);
  EXPECT_FALSE(Mdp->Revele());
  E.Pilote.Relacher(b);
  E.Pilote.Taper("c");
  // The literal is split because a hexadecimal escape takes in as many hexadecimal digits as
  // follow: written in one piece, the c would become part of the \xAC escape.
  EXPECT_EQ(Mdp->Text(), "ab\xE2\x82\xAC" "c");
  EXPECT_EQ(Mdp->TEdit::Text(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
}

// What a revealed password must never allow.
struct CasFuite {
  const char* Nom;
  std::function<void(TPiloteVirtuel& P, TVrEditPassword* M)> Action;
};

class FuiteMotDePasseTest : public EditTest, public ::testing::WithParamInterface<CasFuite> {};

TEST_P(FuiteMotDePasseTest, ARevealedPasswordLeaksNothing) {
  Focus(Mdp);
  E.Pilote.Taper("Secret1");
  // A marker: whatever the action manages to copy or cut would replace it.
  E.Systeme.EcrirePressePapiers("avant");
  const TPoint b = CentreBouton(Mdp);
  E.Pilote.Appuyer(b);
  // The actions run while the button is held down. If the password were not shown at this point
  // the case would prove nothing, so the test stops here.
  ASSERT_TRUE(Mdp->Revele());
  Mdp->SetSel(0, 7);
  GetParam().Action(E.Pilote, Mdp);
  EXPECT_EQ(Presse(), "avant");
  // Compares seven characters and not the whole text, because the Undo case adds an x at the end.
  // It also shows that the cutting keys removed nothing.
  EXPECT_EQ(Mdp->Text().substr(0, 7), "Secret1");
  E.Pilote.Relacher(b);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FuiteMotDePasseTest,
    ::testing::Values(CasFuite{"CtrlC", [](TPiloteVirtuel& P, TVrEditPassword* M) { P.Touche('C', ssCtrl); }},
                      CasFuite{"CtrlInsert", [](TPiloteVirtuel& P, TVrEditPassword* M) { P.Touche(VK_INSERT, ssCtrl); }},
                      CasFuite{"CtrlX", [](TPiloteVirtuel& P, TVrEditPassword* M) { P.Touche('X', ssCtrl); }},
                      CasFuite{"ShiftDelete", [](TPiloteVirtuel& P, TVrEditPassword* M) { P.Touche(VK_DELETE, ssShift); }},
                      CasFuite{"Undo",
                               [](TPiloteVirtuel& P, TVrEditPassword* M) {
                                 // SetSel(0, 7) has just selected the whole password; without End
                                 // the x would replace it. The x then survives Ctrl+Z because the
                                 // password edit offers no undo.
                                 P.Touche(VK_END);
                                 P.Taper("x");
                                 P.Touche('Z', ssCtrl);
                                 EXPECT_EQ(M->Text(), "Secret1x");
                                 EXPECT_FALSE(M->CanUndo());
                               }},
                      CasFuite{"Drag",
                               [](TPiloteVirtuel& P, TVrEditPassword* M) {
                                 // The pointer is held by the button: moving over the text selects
                                 // nothing and carries nothing away.
                                 M->SetSel(7, 0);
                                 P.Deplacer(TEcranVirtuel::Ecran(*M, 3, 10), ssLeft);
                                 EXPECT_EQ(M->SelLength(), 0);
                               }},
                      CasFuite{"Hint",
                               [](TPiloteVirtuel& P, TVrEditPassword* M) {
                                 std::string h = "Secret1";
                                 THintInfo i;
                                 i.HintControl = M;
                                 i.HintStr = &h;
                                 // A non-zero answer to CM_HINTSHOW refuses the hint. The string
                                 // is preset to the password, so accepting would display it in
                                 // clear.
                                 EXPECT_NE(M->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&i)), 0);
                               }},
                      CasFuite{"SpellCheck",
                               [](TPiloteVirtuel& P, TVrEditPassword* M) { EXPECT_FALSE(M->VerificationOrthographePermise()); }}),
    testsolvard::NomDuCas());

TEST_F(EditTest, EveryBufferOfThePasswordIsWipedBeforeItIsFreed) {
  int effaces = 0;
  bool propre = true;
  // Called with a buffer being wiped, it counts the call and checks that the contents are all
  // zero. One failure keeps propre false for the rest of the test.
  TVrEditPassword::ObservateurEffacement = [&](const char32_t* ATampon, size_t ATaille) {
    ++effaces;
    propre = propre && std::all_of(ATampon, ATampon + ATaille, [](char32_t c) { return c == 0; });
  };
  Focus(Mdp);
  E.Pilote.Taper("motdepasse");
  const int apresFrappe = effaces;
  delete Mdp;
  Mdp = nullptr;
  // The observer is static and refers to local variables of this test, so it has to go before they
  // do, but after the deletion whose wipe is also counted.
  TVrEditPassword::ObservateurEffacement = nullptr;
  // Ten letters were typed, and each one replaces the stored text, so at least ten buffers have
  // been wiped.
  EXPECT_GE(apresFrappe, 10);
  EXPECT_GT(effaces, apresFrappe);  // the last one at destruction
  EXPECT_TRUE(propre);
}

struct CasImageEdit {
  const char* Nom;
  bool Sombre;
};

class ImagesEditsTest : public EditTest, public ::testing::WithParamInterface<CasImageEdit> {};

TEST_P(ImagesEditsTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  // Comes after the change of theme because CouleurFondForme answers for the theme in force.
  Principale->SetColor(CouleurFondForme());
  Edit->SetText("Hébergement 4521");
  // Selects "Hébergemen". The focus goes to the password edit later, so the picture shows this
  // selection in an edit without the focus.
  Edit->SetSel(0, 10);
  auto* vide = new TVrEdit(Principale);
  vide->SetParent(Principale);
  vide->SetBounds(20, 100, 200, 20);
  vide->SetTexteComplement("Adresse e-mail");
  auto* lecture = new TVrEdit(Principale);
  lecture->SetParent(Principale);
  lecture->SetBounds(20, 140, 200, 20);
  lecture->SetText("Lecture seule");
  lecture->SetReadOnly(true);
  Focus(Mdp);
  E.Pilote.Taper("secret");
  E.Pilote.JusquAuRepos();
  // At most 0.01 % of the pixels: a caret or an edge moved by one column shows.
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), std::string("edits_") + GetParam().Nom, 1);
}

INSTANTIATE_TEST_SUITE_P(Edits, ImagesEditsTest,
                         ::testing::Values(CasImageEdit{"clair", false}, CasImageEdit{"sombre", true}),
                         testsolvard::NomDuCas());

// An edit invalidates itself once until its next paint: keystrokes that come faster than the
// screen is painted, and a change made while its parent was hidden, all show once it is painted.
TEST_F(EditTest, TheScreenShowsEveryChangeThoughTheEditInvalidatesItselfOnceAPaint) {
  auto* panneau = new TCustomPanel(Principale);
  panneau->SetParent(Principale);
  panneau->SetBounds(20, 100, 220, 40);
  auto* cache = new TVrEdit(Principale);
  cache->SetParent(panneau);
  cache->SetBounds(10, 10, 200, 20);
  E.Pilote.JusquAuRepos();
  const auto ecran = [&] { return E.Pilote.Image(Principale->Fenetre().Id()); };
  // Photographs the form as it stands, forces a full repaint and compares the two pictures. Had a
  // change not been invalidated, the first picture would be out of date and differ. Sizes are
  // checked first because std::equal reads as many pixels from both images.
  const auto commeRepeintEntier = [&](const char* ACas) {
    const TImage avant = ecran();
    Principale->Invalidate();
    E.Pilote.JusquAuRepos();
    const TImage entier = ecran();
    ASSERT_EQ(avant.Width(), entier.Width());
    ASSERT_EQ(avant.Height(), entier.Height());
    EXPECT_TRUE(std::equal(avant.Pixels(), avant.Pixels() + avant.Width() * avant.Height(), entier.Pixels())) << ACas;
  };
  for (TVrCustomEdit* e : {static_cast<TVrCustomEdit*>(Edit), static_cast<TVrCustomEdit*>(Mdp)}) {
    Focus(e);
    // Perform hands over the characters directly, one after the other, so all three arrive before
    // the next paint.
    for (const char c : std::string("abc")) e->Perform(WM_CHAR, c);
    E.Pilote.JusquAuRepos();
    commeRepeintEntier(e == Edit ? "three keystrokes, one paint" : "the same in the password edit");
  }
  panneau->SetVisible(false);
  cache->SetText("avant");
  E.Pilote.JusquAuRepos();  // painted without the hidden edit
  panneau->SetVisible(true);
  E.Pilote.JusquAuRepos();
  // The change made while hidden was not followed by a paint of this edit. If it still counted as
  // invalidated, this second change would ask for nothing and stay off the screen.
  cache->SetText("apres");
  E.Pilote.JusquAuRepos();
  commeRepeintEntier("changed after its parent showed again");
}

TEST_F(EditTest, APictureServesAsTheInnerButtonAtItsOwnSize) {
  TImage image(12, 10, RGBCouleur(200, 30, 30));
  Edit->SetButtonPicture(image);
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(Edit->HasButton());
  const TRect b = Edit->RectBouton();
  EXPECT_EQ(b.Width(), 12);
  EXPECT_EQ(b.Height(), 10);
  EXPECT_EQ(b.Right, Edit->Width() - b.Top) << "as far from the right edge as from the top";
  EXPECT_EQ(Edit->RectTexte().Right, b.Left) << "the text stops before the picture";
  const TImage ecran = E.Pilote.Image(Principale->Fenetre().Id());
  // The picture starts at the corner of the form, so the edit's offset in the form is added to a
  // point in its own coordinates before a pixel is read.
  const TPoint o = Edit->ClientToScreen({0, 0}), f = Principale->ClientToScreen({0, 0});
  EXPECT_EQ(ecran.Couleur(o.X - f.X + (b.Left + b.Right) / 2, o.Y - f.Y + (b.Top + b.Bottom) / 2), RGBCouleur(200, 30, 30));
  // A glyph replaces the picture.
  Edit->SetButtonGlyph("\xEF\x80\x8C");
  EXPECT_EQ(Edit->ButtonPicture(), nullptr);
  Edit->ClearButton();
  EXPECT_FALSE(Edit->HasButton());
}

TEST_F(EditTest, ShownAsALabelTheEditIsFlatReadOnlyAndMovedOnce) {
  const int haut = Edit->Top();
  Edit->AfficherCommeLibelle();
  Edit->AfficherCommeLibelle();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(Edit->ReadOnly);
  // The edit has moved down by 3 although the method was called twice; moving again would have
  // given 6.
  EXPECT_EQ(Edit->Top(), haut + 3);
  EXPECT_EQ(Edit->Color(), CouleurFondForme());
  const TImage ecran = E.Pilote.Image(Principale->Fenetre().Id());
  const TPoint o = Edit->ClientToScreen({0, 0}), f = Principale->ClientToScreen({0, 0});
  EXPECT_EQ(ecran.Couleur(o.X - f.X, o.Y - f.Y + Edit->Height() / 2), CouleurFondForme()) << "no frame";
}

// Each control starts at the default size of its kind; what it sizes itself by afterwards (the
// theme's button height, the standard height of a one-line edit) wins.
TEST_F(EditTest, NewControlsStartAtTheDefaultSizeOfTheirKind) {
  auto* bouton = new TVrButton(Principale);
  EXPECT_EQ(bouton->Width(), 69);
  EXPECT_EQ(bouton->Height(), ThemeCourant().Metrique("bouton.hauteur"));
  auto* masque = new TVrEditMask(Principale);
  auto* barre = new TVrScrollBar(Principale);
  // None of these has been given a parent or bounds, so the sizes come from construction. The list
  // type is spelled out because the three pointers differ in type and could not be deduced from
  // the braces.
  for (TControl* c : std::initializer_list<TControl*>{new TVrEdit(Principale), masque, barre}) {
    EXPECT_EQ(c->Width(), 60);
    EXPECT_EQ(c->Height(), 20);
  }
}
