// The multi-line editor driven as a user would on the headless screen.
#include <gtest/gtest.h>

#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/Memo.h"

namespace {

class MemoTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so the virtual screen stands before the next line
  // creates the form.
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  TMemo* M = nullptr;
  void SetUp() override {
    F->SetBounds(100, 100, 300, 200);
    M = new TMemo(F);
    M->SetParent(F);
    M->SetBounds(10, 10, 200, 120);
    F->Show();
    E.Pilote.JusquAuRepos();
  }
  // Aims at half the line's height below the position's point, so a press falls inside the line
  // and not on the border between two.
  TPoint Ecran(int APosition) {
    const TPoint p = M->PointDePosition(APosition);
    return M->ClientToScreen({p.X, p.Y + M->HauteurLigne() / 2});
  }
};

TEST_F(MemoTest, TypingEnterAndUtf8MakeParagraphsCountedInUtf16Units) {
  E.Pilote.Taper("été");
  E.Pilote.Touche(VK_RETURN);
  E.Pilote.Taper("😀b");
  EXPECT_EQ(M->Text(), "été\n😀b");
  EXPECT_EQ(M->NombreParagraphes(), 2);
  // Three letters, one line break, two units for the emoji and one for "b" make 7.
  EXPECT_EQ(M->LongueurTexte(), 7);
  EXPECT_EQ(M->SelStart(), 7);
  E.Pilote.Touche(VK_LEFT);
  // From 6 the caret steps over both halves of the surrogate pair at once, to 4; a step of one
  // unit would cut the character in two.
  E.Pilote.Touche(VK_LEFT, ssShift);
  EXPECT_EQ(M->SelText(), "😀");
  E.Pilote.Touche(VK_UP);
  EXPECT_EQ(M->ParagrapheDePosition(M->SelStart()), 0);
  E.Pilote.Touche(VK_END, ssCtrl | ssShift);
  EXPECT_EQ(M->SelLength(), M->LongueurTexte() - M->SelStart());
}

TEST_F(MemoTest, BackspaceJoinsParagraphsAndUndoRedoTakeWholeRunsOfTyping) {
  M->SetText("un\r\ndeux");
  EXPECT_EQ(M->NombreParagraphes(), 2);
  // The CR LF pair is stored as a single break, so position 3 is the start of "deux" and Backspace
  // there removes the break.
  M->SetSel(3, 0);
  E.Pilote.Touche(VK_BACK);
  EXPECT_EQ(M->Text(), "undeux");
  E.Pilote.Taper(" trois");
  EXPECT_EQ(M->Text(), "un troisdeux");
  // The six typed characters go in one undo step; the next undo brings the break back.
  E.Pilote.Touche('Z', ssCtrl);
  EXPECT_EQ(M->Text(), "undeux");
  E.Pilote.Touche('Z', ssCtrl);
  EXPECT_EQ(M->Text(), "un\ndeux");
  // SetText leaves nothing to undo: only the two edits made by keys could be taken back.
  EXPECT_FALSE(M->CanUndo());
  E.Pilote.Touche('Y', ssCtrl);
  E.Pilote.Touche('Y', ssCtrl);
  EXPECT_EQ(M->Text(), "un troisdeux");
}

TEST_F(MemoTest, ClipboardGoesThroughTheWindowLayerWithLineBreaks) {
  M->SetText("abc\ndef");
  // The arguments are a start and a length: 2 and 3 cover "c", the break and "d".
  M->SetSel(2, 3);
  E.Pilote.Touche('C', ssCtrl);
  EXPECT_EQ(E.Systeme.LirePressePapiers(), "c\nd");
  E.Pilote.Touche('X', ssCtrl);
  EXPECT_EQ(M->Text(), "abef");
  E.Systeme.EcrirePressePapiers("1\r\n2");
  // The cut left the caret at 2, so the paste lands between "ab" and "ef", its CR LF reduced to
  // one break.
  E.Pilote.Touche('V', ssCtrl);
  EXPECT_EQ(M->Text(), "ab1\n2ef");
  // Read-only has to stop both ways in, the paste and the typed character.
  M->ReadOnly = true;
  E.Pilote.Touche('V', ssCtrl);
  E.Pilote.Taper("x");
  EXPECT_EQ(M->Text(), "ab1\n2ef");
}

TEST_F(MemoTest, MouseClickDragAndDoubleClickSelect) {
  M->SetText("bonjour le monde");
  E.Pilote.Appuyer(Ecran(3));
  E.Pilote.Deplacer(Ecran(10), ssLeft);
  E.Pilote.Relacher(Ecran(10));
  EXPECT_EQ(M->SelStart(), 3);
  EXPECT_EQ(M->SelLength(), 7);
  // Time passes so that the drag's press is not counted together with the double click that
  // follows.
  E.Pilote.Avancer(1000);
  // 13 lies inside "monde", which begins at 11; the whole word is taken whichever letter is hit.
  E.Pilote.DoubleCliquer(Ecran(13));
  EXPECT_EQ(M->SelText(), "monde");
}

TEST_F(MemoTest, LongParagraphsWrapAndTheViewScrollsToTheCaret) {
  std::string t;
  for (int i = 0; i < 60; ++i) t += "mot" + std::to_string(i) + " ";
  M->SetText(t);
  EXPECT_EQ(M->NombreParagraphes(), 1);
  EXPECT_GT(M->NombreLignesVisuelles(), 5);
  EXPECT_FALSE(M->RectBarreDefilement().IsEmpty());
  E.Pilote.Touche(VK_END, ssCtrl);
  EXPECT_GT(M->PremiereLigneVisible(), 0);
  E.Pilote.Touche(VK_HOME, ssCtrl);
  EXPECT_EQ(M->PremiereLigneVisible(), 0);
  // A notch of -120 scrolls down by three visual lines.
  E.Pilote.Molette(Ecran(0), -120);
  EXPECT_EQ(M->PremiereLigneVisible(), 3);
  // Without wrapping the single paragraph is a single visual line, so reaching its end needs a
  // sideways scroll.
  M->SetWordWrap(false);
  EXPECT_EQ(M->NombreLignesVisuelles(), 1);
  E.Pilote.Touche(VK_END);
  // The point depends on the scroll offset, so it is read after End has moved the view.
  const TPoint fin = M->PointDePosition(M->LongueurTexte());
  EXPECT_LE(fin.X, M->ZoneTexte().Right) << "the view follows the caret sideways";
  // Converting the point back must give the same position, which holds only if both directions
  // apply the same offset.
  EXPECT_EQ(M->PositionAuPoint(fin), M->LongueurTexte());
}

TEST_F(MemoTest, UnderlinesFollowTheTextAndGoWhenTheirWordIsTouched) {
  M->SetText("un motx\nici fautte la");
  // Each mark starts with a position and a length: 3 and 4 cover "motx", 12 and 6 cover "fautte".
  M->SetSoulignements({{3, 4, clRed, false}, {12, 6, clRed, false}});
  M->SetSel(0, 0);
  E.Pilote.Taper("ah ");  // before both words: they move
  std::vector<TSoulignement> s = M->Soulignements();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].Debut, 6);
  EXPECT_EQ(s[1].Debut, 15);
  // Three characters were inserted, so "motx" now runs from 6 to 9 and Delete at 8 takes its "t".
  // That mark goes, and the second moves back from 15 to 14.
  M->SetSel(8, 0);  // inside "motx"
  E.Pilote.Touche(VK_DELETE);
  s = M->Soulignements();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].Debut, 14);
  EXPECT_EQ(M->TexteEntre(s[0].Debut, s[0].Longueur), "fautte");
}

TEST_F(MemoTest, OverwriteModeReplacesTheNextCharacterButNotALineBreak) {
  M->SetText("abc\nd");
  M->SetSel(1, 0);
  E.Pilote.Touche(VK_INSERT);
  EXPECT_TRUE(M->Remplacement);
  // X replaces "b" and Y replaces "c"; Z meets the line break and is inserted before it, so the
  // paragraphs stay apart.
  E.Pilote.Taper("XYZ");
  EXPECT_EQ(M->Text(), "aXYZ\nd");
}

TEST_F(MemoTest, EnterWithoutWantReturnsGoesToTheDialogAndShiftEnterBreaksTheLine) {
  M->WantReturns = false;
  E.Pilote.Taper("a");
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(M->Text(), "a");
  // Shift+Enter still breaks the line when plain Enter is left to the dialog.
  E.Pilote.Touche(VK_RETURN, ssShift);
  EXPECT_EQ(M->Text(), "a\n");
}

TEST_F(MemoTest, CtrlArrowsMoveByWordsAndTheScrollBarPagesAndDrags) {
  M->SetText("un deux, trois");
  M->SetSel(0, 0);
  E.Pilote.Touche(VK_RIGHT, ssCtrl);
  EXPECT_EQ(M->SelStart(), 3);
  // A word step takes the punctuation and space after the word: from 3 the caret goes to 9, the
  // start of "trois".
  E.Pilote.Touche(VK_RIGHT, ssCtrl | ssShift);
  EXPECT_EQ(M->SelText(), "deux, ");
  // Going back from 9 stops at the start of "deux" and drops the selection.
  E.Pilote.Touche(VK_LEFT, ssCtrl);
  EXPECT_EQ(M->SelStart(), 3);
  std::string t;
  for (int i = 0; i < 40; ++i) t += "ligne " + std::to_string(i) + "\n";
  M->SetText(t);
  const TRect barre = M->RectBarreDefilement();
  ASSERT_FALSE(barre.IsEmpty());
  // The view is at the top, so three pixels above the bar's lower end is well below the thumb.
  E.Pilote.Cliquer(M->ClientToScreen({barre.Left + 3, barre.Bottom - 3}));
  const int page = M->PremiereLigneVisible();
  EXPECT_GT(page, 0) << "a press below the thumb pages down";
  // Keeps the next press from being paired with the click just made.
  E.Pilote.Avancer(1000);
  // The thumb's top is worked out in proportion: first visible line over all visual lines, times
  // the bar's height. Four pixels more put the press inside the thumb, so it starts a drag and not
  // another page.
  E.Pilote.Appuyer(M->ClientToScreen({barre.Left + 5, barre.Top + barre.Height() * page / M->NombreLignesVisuelles() + 4}));
  E.Pilote.Deplacer(M->ClientToScreen({barre.Left + 5, barre.Bottom + 50}), ssLeft);
  E.Pilote.Relacher(M->ClientToScreen({barre.Left + 5, barre.Bottom + 50}));
  // The last possible first line is the number of visual lines less the whole lines that fit in
  // the text area.
  EXPECT_EQ(M->PremiereLigneVisible(), M->NombreLignesVisuelles() - M->ZoneTexte().Height() / M->HauteurLigne())
      << "dragging the thumb to the end shows the last lines";
  EXPECT_EQ(M->SelStart(), 0) << "the scroll bar never moves the caret";
  // The caret is still at 0 while the view shows the end; Page Down moves the caret itself, past
  // paragraph 5.
  E.Pilote.Touche(VK_NEXT);
  EXPECT_GT(M->ParagrapheDePosition(M->SelStart()), 5);
}

}  // namespace
