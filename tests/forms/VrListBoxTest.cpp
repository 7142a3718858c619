/*
 * Drives the drop-down list and the plain list box with a simulated mouse and keyboard, then
 * checks geometry, selection and closing. The drop-down tests share a fixture with a focused host
 * button: a helper drops the list from that button, and the list's callbacks record each selection
 * and closing for the checks. Further tests reach the same behaviour through the combo box
 * binding, and run the plain list box both with its own items and with items supplied on request.
 * The last ones compare the dropped list with a reference picture in each theme.
 */
#include "forms/VrListBox.h"

#include "EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Texts count from 1 while indexes count from 0: Elements(3) ends with "Élément 3" at index 2.
std::vector<std::string> Elements(int N) {
  std::vector<std::string> v;
  for (int i = 0; i < N; ++i) v.push_back("Élément " + std::to_string(i + 1));
  return v;
}

class ListeDeroulanteTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Hote = new TButton(Principale);
    Hote->SetParent(Principale);
    Hote->SetBounds(20, 30, 150, 22);
    Hote->TabStop = true;
    Liste = new TAutoCloseListBox(Principale, Principale);
    // Keeping every index, not just the last, lets a test prove both the value and the number of
    // calls.
    Liste->OnSelection = [this](TControl*) { Selections.push_back(Liste->ItemIndex()); };
    Liste->OnFermeture = [this](TControl*) { ++Fermetures; };
    E.Pilote.JusquAuRepos();
    // The host takes the focus so that tests can check that dropping the list does not steal it.
    Hote->SetFocus();
  }
  // Gives the list its owner's rectangle, then drops it at the host's top left with the host's
  // size, from which the list works out its place. AChoisi is the index selected at opening.
  void Derouler(int N, int AChoisi = 0) {
    Liste->SetRectProprietaire(Hote->BoundsRect());
    Liste->DropDown(Hote->BoundsRect().TopLeft(), Elements(N), Hote->Width(), Hote->Height(), AChoisi);
    E.Pilote.JusquAuRepos();
  }
  // The centre of an item on the screen.
  TPoint Element(int N) {
    // N must be an existing index, because ItemRect stops the program on others, and it must be
    // scrolled into view for a click to land on it.
    const TRect r = Liste->ItemRect(N);
    return Liste->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  TButton* Hote = nullptr;
  TAutoCloseListBox* Liste = nullptr;
  std::vector<int> Selections;
  int Fermetures = 0;
};

TEST_F(ListeDeroulanteTest, DropsUnderItsHostAndAClickSelectsAndCloses) {
  Derouler(3);
  ASSERT_TRUE(Liste->DroppedDown());
  const TPoint hote = Hote->ClientToScreen({0, 0});
  EXPECT_EQ(Liste->BornesListe().Left, hote.X);
  // Opening downward leaves one pixel under the host: with its top at 30 and height 22, the list
  // starts at 53 in the form's coordinates.
  EXPECT_EQ(Liste->BornesListe().Top, hote.Y + Hote->Height() + 1);
  EXPECT_GE(Liste->BornesListe().Width(), Hote->Width());
  EXPECT_EQ(Liste->FenetreListe().BoundsRect().Top, Liste->BornesListe().Top);
  E.Pilote.Deplacer(Element(1));
  E.Pilote.Cliquer(Element(1));
  EXPECT_FALSE(Liste->DroppedDown());
  EXPECT_EQ(Selections, std::vector<int>{1});
  EXPECT_EQ(Fermetures, 1);
  EXPECT_TRUE(Hote->Focused()) << "the host form keeps its focused control";
}

TEST_F(ListeDeroulanteTest, TwentyItemsShowEightRowsAndTheWidthHoldsTheScrollBar) {
  Derouler(20);
  EXPECT_EQ(Liste->LignesVisibles(), 8);
  EXPECT_TRUE(Liste->BarreDefilementVisible());
  TCanvas& c = Liste->Canvas();
  // The texts are measured in the list's own font, otherwise the width compared below would not
  // match.
  c.Font = Liste->Font();
  int large = 0;
  for (const auto& s : Elements(20)) large = std::max(large, c.TextWidth(s));
  EXPECT_EQ(Liste->LargeurContenu(), large + TVrListBox::LargeurBarreDefilement() + c.TextHeight("0"));
  // Eight rows plus 4 pixels: rows of 16 would give 132.
  EXPECT_EQ(Liste->BornesListe().Height(), Liste->ItemHeight() * 8 + 4);
}

TEST_F(ListeDeroulanteTest, NearTheBottomOfTheScreenItOpensUpwardWithinTheRoomAbove) {
  // The form starts at 944 and the host 30 lower, so under 30 pixels remain beneath the host
  // before 1024, too few for eight rows.
  Principale->SetBounds(100, 1024 - 80, 400, 70);
  E.Pilote.JusquAuRepos();
  Derouler(8);
  const int hautHote = Hote->ClientToScreen({0, 0}).Y;
  // Opening upward leaves no gap, unlike the one pixel left when opening downward.
  EXPECT_EQ(Liste->BornesListe().Bottom, hautHote);
  // The bottom edge sits at hautHote, so a height within that value keeps the top edge on the
  // screen.
  EXPECT_LE(Liste->BornesListe().Height(), hautHote);
}

TEST_F(ListeDeroulanteTest, EscapeClosesWithoutSelectingAndEnterSelects) {
  Derouler(5, 2);
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(Liste->DroppedDown());
  EXPECT_TRUE(Selections.empty());
  EXPECT_EQ(Fermetures, 1);
  // The same list is dropped again. Down moves from 2 to 3 before Enter, and the exact {3} below
  // shows that Escape had recorded nothing.
  Derouler(5, 2);
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_FALSE(Liste->DroppedDown());
  EXPECT_EQ(Selections, std::vector<int>{3});
}

TEST_F(ListeDeroulanteTest, APressOnTheScrollBarReleasedOverAnItemDoesNotSelect) {
  Derouler(20);
  const TRect cr = Liste->ClientRect();
  // Four pixels in from the bottom right corner falls on the lower part of the scroll bar.
  const TPoint barre = Liste->ClientToScreen({cr.Right - 4, cr.Bottom - 4});
  E.Pilote.Appuyer(barre);
  EXPECT_GT(Liste->TopIndex(), 0);
  // The press has already scrolled the list, so the item is picked from the new top row to be sure
  // it is in view.
  E.Pilote.Relacher(Element(Liste->TopIndex() + 1));
  EXPECT_TRUE(Liste->DroppedDown());
  EXPECT_TRUE(Selections.empty());
}

TEST_F(ListeDeroulanteTest, APressOutsideTheListClosesIt) {
  Derouler(3);
  E.Pilote.Cliquer(Principale->ClientToScreen({300, 250}));
  EXPECT_FALSE(Liste->DroppedDown());
  EXPECT_TRUE(Selections.empty());
  EXPECT_EQ(Fermetures, 1);
}

TEST_F(ListeDeroulanteTest, TheComboBoxBindingForwardsToTheList) {
  TAutoCloseListBoxAbstractLinker lien(Principale);
  // Starts at -1, which no item has, so a callback that did not run would show.
  int choisi = -1;
  lien.SetOnSelection([&] { choisi = lien.GetElementChoisi(); });
  lien.SetDropDownCount(4);
  // Item 6 is already chosen at opening, so Enter alone must report it.
  lien.DropDown({20, 60}, Elements(10), 80, 20, 6);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(lien.DroppedDown());
  EXPECT_EQ(lien.Liste().LignesVisibles(), 4);
  EXPECT_EQ(lien.GetElementChoisi(), 6);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_FALSE(lien.DroppedDown());
  EXPECT_EQ(choisi, 6);
}

TEST_F(ListeDeroulanteTest, AnItemRectangleOutsideTheItemsStopsTheProgram) {
  // This style runs the test again from its start in a new process, which suits a program that may
  // have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Derouler(3);
  EXPECT_EQ(Liste->ItemRect(2).Top, 2 * (Liste->ItemRect(1).Top - Liste->ItemRect(0).Top) + Liste->ItemRect(0).Top);
  // With three items, 3 is the first index past the end. Both calls expect the same text, as one
  // assertion covers both bounds.
  EXPECT_DEATH((void)Liste->ItemRect(3), "assertion failed: AIndex >= 0");
  EXPECT_DEATH((void)Liste->ItemRect(-1), "assertion failed: AIndex >= 0");
}

// The same list box holding its items, or showing items its owner keeps (the virtual mode).
class ListBoxModesTest : public FormesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ListBoxModesTest, TheListBoxMovesItsSelectionWithTheArrowsAndTheMouse) {
  auto* l = new TVrListBox(Principale);
  l->SetParent(Principale);
  l->SetBounds(10, 10, 150, 100);
  const std::vector<std::string> elements = Elements(30);
  // The list receives views into elements, so the vector must outlive the virtual mode; the
  // SetItems call at the end leaves that mode before the vector is destroyed.
  if (GetParam())
    l->SetElementsVirtuels(30, [&elements](int AIndex) -> std::string_view { return elements[static_cast<size_t>(AIndex)]; });
  else
    l->SetItems(elements);
  EXPECT_EQ(l->NombreElements(), 30);
  EXPECT_EQ(l->Element(29), "Élément 30");
  int changements = 0;
  l->OnChange = [&](TControl*) { ++changements; };
  E.Pilote.JusquAuRepos();
  l->FocusSiPossible();
  EXPECT_TRUE(l->Focused());
  l->DeplacerSelection(false);
  EXPECT_EQ(l->ItemIndex(), 0);
  for (int i = 0; i < 10; ++i) E.Pilote.Touche(VK_DOWN);
  EXPECT_EQ(l->ItemIndex(), 10);
  EXPECT_GT(l->TopIndex(), 0) << "the selection stays in view";
  // Three pixels into the first visible row. That row is not the selected one, so the click counts
  // as a change.
  E.Pilote.Cliquer(l->ClientToScreen({20, l->ItemRect(l->TopIndex()).Top + 3}));
  EXPECT_EQ(l->ItemIndex(), l->TopIndex());
  // One change from DeplacerSelection, ten from the arrow keys and one from the click.
  EXPECT_EQ(changements, 12);
  // Items set again leave the virtual mode.
  l->SetItems({"seul"});
  EXPECT_EQ(l->NombreElements(), 1);
  EXPECT_EQ(l->Element(0), "seul");
  EXPECT_EQ(l->ItemIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(ListBox, ListBoxModesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "Virtual" : "OwnItems"; });

class ImagesListeTest : public ListeDeroulanteTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesListeTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam());
  // Item 3 is selected and the pointer goes to item 5, so the picture holds a selected row and a
  // separate row under the pointer.
  Derouler(12, 3);
  E.Pilote.Deplacer(Element(5));
  // The picture is taken from the list's own window, not from the form.
  ComparerAvecReference(E.Pilote.Image(Liste->FenetreListe().Fenetre().Id()),
                        GetParam() ? "formes_liste_sombre" : "formes_liste_clair");
  Liste->Hide();
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesListeTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace
