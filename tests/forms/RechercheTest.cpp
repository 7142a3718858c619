// The incremental search: ranking and highlighting on their own, then the edit and its drop-down
// driven from the keyboard and the mouse on the headless screen, and one picture of the
// drop-down in each theme.

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/VrSmartSearch.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrJeuxCouleurs.h"

// Types into a search edit placed on the main form and checks what comes out. Keystrokes go
// through the pilot, the simulated clock is moved past the search delay, and the results are then
// read from OnSearchDone or from the rows of the drop-down. The fixture counts searches and
// choices, so a test can tell a search that ran from one that was held back, and a choice from a
// mere closing. The derived classes reuse it for tables of ranking cases and for pictures in both
// themes.
class RechercheTest : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Principale->SetBounds(100, 100, 400, 300);
    // Principale owns the edit, so no test deletes it. The base SetUp must run first, as it
    // provides the form.
    S = new TVrSmartSearch(Principale);
    S->SetParent(Principale);
    S->SetBounds(20, 20, 200, 20);
    S->OnUpdateValueNeeded = [this](TControl*, const std::string&) { ++Recherches; };
    S->OnItemSelected = [this](TControl*) { ++Selections; };
    E.Pilote.JusquAuRepos();
    S->SetFocus();
  }
  void TearDown() override {
    DefinirResolveurCouleurSysteme(nullptr);
    FormesCouleursTest::TearDown();
  }
  void Entrees(std::initializer_list<const char*> ATextes) {
    // The entry's object is the address of the literal itself, a distinct value that stays valid
    // for the whole run. The tests compare this pointer to learn which entry was chosen; the
    // const_cast is there just to fit the parameter type.
    for (const char* t : ATextes) S->AjouterEntree(t, const_cast<char*>(t));
  }
  void Taper(const std::string& ATexte) {
    E.Pilote.Taper(ATexte);
    // The search waits for a pause in the typing, so without this step the rows would still be
    // those of the previous text.
    E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
  }
  std::vector<std::string> Lignes() {
    const TVrListBox& l = S->DropDown().Liste();
    std::vector<std::string> r;
    for (int k = 0; k < l.NombreElements(); ++k) r.emplace_back(l.Element(k));
    return r;
  }
  TVrSmartSearch* S = nullptr;
  int Recherches = 0;
  int Selections = 0;
};

// ---- ranking ----

struct CasClassement {
  const char* Nom;
  std::vector<const char*> Entrees;
  const char* Texte;
  TVrSmartSearch::TypeSearchDepth Profondeur;
  std::vector<std::pair<std::string, int>> Attendu;  // text, level, best first
};

class ClassementTest : public RechercheTest, public ::testing::WithParamInterface<CasClassement> {};

TEST_P(ClassementTest, ResultsComeRankedBestFirst) {
  for (const char* t : GetParam().Entrees) S->AjouterEntree(t, nullptr);
  S->SearchDepth = GetParam().Profondeur;
  // Keeps the drop-down out of the ranking tests; the results are collected from OnSearchDone,
  // which has to be set before typing.
  S->AcceptDropDown = false;
  std::vector<std::pair<std::string, int>> obtenu;
  S->OnSearchDone = [&](TControl*, const std::string&, TSearchResults& R) {
    for (const auto& r : R) obtenu.emplace_back(r.FString, r.FMatchLevel);
  };
  Taper(GetParam().Texte);
  EXPECT_EQ(obtenu, GetParam().Attendu);
}

// An entry equal to the text apart from accents gets 99, and one that goes on after it gets 49, as
// "Parisienne" does. Words found apart fall below zero: for "jean pont", "Jean Dupont" gets -9 in
// the typed order and "Dupont Jean" -61 in the reverse one. sdPosDependant refuses the reverse
// order, and sdExactContains refuses words that do not follow each other.
INSTANTIATE_TEST_SUITE_P(
    Recherche, ClassementTest,
    ::testing::Values(
        CasClassement{"WholeTextThenRun",
                      {"Parisienne", "paris", "PARIS", "Paris"},
                      "paris",
                      TVrSmartSearch::sdPosIndependant,
                      {{"PARIS", 100}, {"paris", 99}, {"Paris", 99}, {"Parisienne", 49}}},
        CasClassement{"AccentOnTheEntry", {"Évry", "Evreux"}, "evry", TVrSmartSearch::sdPosIndependant, {{"Évry", 99}}},
        CasClassement{"AccentInTheText", {"Evry"}, "évry", TVrSmartSearch::sdPosIndependant, {{"Evry", 99}}},
        CasClassement{"OutOfOrderRefusedWhenOrderMatters",
                      {"Jean Dupont"},
                      "dupont jean",
                      TVrSmartSearch::sdPosDependant,
                      {}},
        CasClassement{"OutOfOrderRanksBelowInOrder",
                      {"Jean Dupont", "Jean Le Pontet"},
                      "dupont jean",
                      TVrSmartSearch::sdPosIndependant,
                      {{"Jean Dupont", -57}}},
        CasClassement{"WordsApartInOrder",
                      {"Jean Dupont", "Dupont Jean"},
                      "jean pont",
                      TVrSmartSearch::sdPosIndependant,
                      {{"Jean Dupont", -9}, {"Dupont Jean", -61}}},
        CasClassement{"ExactContainsOnly", {"Jean Dupont"}, "jean pont", TVrSmartSearch::sdExactContains, {}},
        CasClassement{"ExpandingLetter", {"Groß"}, "gross", TVrSmartSearch::sdPosIndependant, {{"Groß", 99}}},
        // Entries with units beyond 255 (Œ) among entries of bytes, searched both ways.
        CasClassement{"WideTextFindsOnlyWideEntries",
                      {"Œuvre", "Oeuvre", "Œuvre complète"},
                      "œuvre",
                      TVrSmartSearch::sdPosIndependant,
                      {{"Œuvre", 99}, {"Œuvre complète", 49}}},
        CasClassement{"NarrowTextFindsWideEntries",
                      {"Œuvre complète", "Complete"},
                      "complete",
                      TVrSmartSearch::sdPosIndependant,
                      {{"Complete", 99}, {"Œuvre complète", 43}}},
        CasClassement{"WideWordApart",
                      {"Œuvre de Paris", "Paris"},
                      "paris œuvre",
                      TVrSmartSearch::sdPosIndependant,
                      {{"Œuvre de Paris", -61}}}),
    testsolvard::NomDuCas());

TEST_F(RechercheTest, EntriesChangedUnderAnOpenDropDownLeaveItsRowsAsTheyWere) {
  Entrees({"Montpellier", "Montauban"});
  Taper("mont");
  ASSERT_EQ(Lignes(), (std::vector<std::string>{"Montauban", "Montpellier"}));
  // Enough entries added to move the stored ones: the rows shown keep their texts and objects.
  for (int i = 0; i < 200; ++i) (void)S->AjouterEntree("Ville " + std::to_string(i), nullptr);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Montauban", "Montpellier"}));
  // The result list is emptied when entries change while the rows remain, so code that handles a
  // shown row must not look it up in Resultats().
  EXPECT_TRUE(S->DropDown().Resultats().empty());
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(S->Text(), "Montpellier");
  EXPECT_EQ(S->ObjetSelectionne(), S->DropDown().Entrees()[0].Objet);
  // The next search reads the new entries.
  S->SetText("ville 19");
  E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
  // Eleven of the 200 entries match, "Ville 19" and "Ville 190" to "Ville 199", but the list stops
  // at eight rows.
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Ville 19", "Ville 190", "Ville 191", "Ville 192", "Ville 193",
                                                 "Ville 194", "Ville 195", "Ville 196"}));
}

TEST_F(RechercheTest, HighlightingLandsOnTheCharactersShown) {
  Entrees({"Mme Élodie Straße"});
  Taper("elo strasse");
  ASSERT_EQ(Lignes().size(), 1u);
  // É is one unit, ß two normalised ones: the ranges are in the row's own text.
  const auto plages = S->DropDown().PlagesSurlignees(0);
  // Ranges count from 0 and exclude their end. Units 4 to 6 are "Élo" and 11 to 16 are "Straße":
  // six units shown for the seven letters typed, so offsets taken from the normalised text would
  // run one too far.
  EXPECT_EQ(plages, (std::vector<std::pair<int, int>>{{4, 7}, {11, 17}}));
}

// ---- the edit and its drop-down ----

TEST_F(RechercheTest, ABurstOfKeystrokesGivesOneSearchAndTheKeyboardPicks) {
  Entrees({"Montpellier", "Montélimar", "Montauban"});
  E.Pilote.Taper("m");
  E.Pilote.Taper("o");
  E.Pilote.Avancer(100);
  E.Pilote.Taper("n");
  E.Pilote.Avancer(100);
  // 200 ms have passed since the first key, but no gap was longer than 100, and each key starts
  // the wait again. The single search comes after the pause of 150 ms that follows the "t".
  EXPECT_EQ(Recherches, 0);
  E.Pilote.Taper("t");
  E.Pilote.Avancer(150);
  EXPECT_EQ(Recherches, 1);
  ASSERT_TRUE(S->DropDown().Visible());
  // Equal ranks in text order, without case ("P" before "é").
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Montauban", "Montpellier", "Montélimar"}));
  EXPECT_EQ(S->DropDown().Liste().ItemIndex(), 0);
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_DOWN);  // stops at the last row
  EXPECT_EQ(S->DropDown().Liste().ItemIndex(), 2);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_FALSE(S->DropDown().Visible());
  EXPECT_EQ(S->Text(), "Montélimar");
  // The object is that of the second entry added, although it stands on the third row: rows are
  // sorted, while Entrees() keeps the order of adding.
  EXPECT_EQ(S->ObjetSelectionne(), S->DropDown().Entrees()[1].Objet);
  EXPECT_EQ(S->TexteSelectionne(), "Montélimar");
  EXPECT_EQ(Selections, 1);
  E.Pilote.Avancer(1000);
  EXPECT_EQ(Recherches, 1);  // the choice set the text without a new search
}

TEST_F(RechercheTest, UpOnTheFirstRowAndEscapeCloseWithoutChoosing) {
  Entrees({"Lyon", "Lyonnais"});
  Taper("lyo");
  ASSERT_TRUE(S->DropDown().Visible());
  E.Pilote.Touche(VK_UP);
  EXPECT_FALSE(S->DropDown().Visible());
  EXPECT_EQ(S->Text(), "lyo");
  // Closing the list keeps its rows, so Down can show them again without a new search.
  E.Pilote.Touche(VK_DOWN);  // shows the rows again
  ASSERT_TRUE(S->DropDown().Visible());
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(S->DropDown().Visible());
  EXPECT_EQ(S->Text(), "lyo");
  EXPECT_EQ(Selections, 0);
}

TEST_F(RechercheTest, OneCharacterDoesNotSearchAndEmptyingReportsAnEmptyChoice) {
  Entrees({"Nantes", "Nancy"});
  Taper("n");
  EXPECT_FALSE(S->DropDown().Visible());
  EXPECT_TRUE(Lignes().empty());
  Taper("a");
  EXPECT_EQ(Lignes().size(), 2u);
  int changements = 0;
  // Set after "na" has been searched, so it counts the emptying alone. The two deletions fall
  // within one delay and give one report with an empty text and a null object; that report also
  // counts as a selection.
  S->OnDropDownChange = [&](TControl*, const std::string& T, void* O, void*, int&) {
    ++changements;
    EXPECT_EQ(T, "");
    EXPECT_EQ(O, nullptr);
  };
  E.Pilote.Touche(VK_BACK);
  E.Pilote.Touche(VK_BACK);
  E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
  EXPECT_TRUE(Lignes().empty());
  EXPECT_FALSE(S->DropDown().Visible());
  EXPECT_EQ(changements, 1);
  EXPECT_EQ(Selections, 1);
  EXPECT_EQ(S->TexteSelectionne(), "");
}

TEST_F(RechercheTest, LosingTheActivationClosesTheDropDownWithoutChoosing) {
  Entrees({"Toulouse", "Toulon"});
  Taper("toul");
  ASSERT_TRUE(S->DropDown().Visible());
  const auto autre = ActiverAutreFenetre();
  EXPECT_FALSE(S->DropDown().Visible());
  EXPECT_EQ(S->Text(), "toul");
  EXPECT_EQ(Selections, 0);
  EXPECT_FALSE(Principale->Active());  // closing does not take the activation back
  Principale->Activer();
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(VK_DOWN);
  ASSERT_TRUE(S->DropDown().Visible());
  // The message that cancels modes closes the list as Escape does: the typed text stays as it was.
  S->Perform(WM_CANCELMODE);
  EXPECT_FALSE(S->DropDown().Visible());
  EXPECT_EQ(S->Text(), "toul");
}

TEST_F(RechercheTest, TheMouseChoosesARowAndTheClearButtonEmpties) {
  Entrees({"Brest", "Bresse"});
  Taper("bres");
  ASSERT_TRUE(S->DropDown().Visible());
  TVrListBox& l = S->DropDown().Liste();
  // Row 1 is "Brest", the first entry added. Moving over the row is enough to select it, and the
  // click then chooses it and leaves the focus in the edit.
  const TRect r = l.ItemRect(1);
  const TPoint p = l.ClientToScreen({r.Left + 5, (r.Top + r.Bottom) / 2});
  E.Pilote.Deplacer(p);
  EXPECT_EQ(l.ItemIndex(), 1);
  E.Pilote.Cliquer(p);
  EXPECT_FALSE(S->DropDown().Visible());
  EXPECT_EQ(S->Text(), "Brest");  // "Bresse" ranks first
  EXPECT_TRUE(S->Focused());
  int finies = 0;
  // Installed after the first search, so it sees the clearing alone, which must report an empty
  // text and no results exactly once.
  S->OnSearchDone = [&](TControl*, const std::string& T, TSearchResults& R) {
    ++finies;
    EXPECT_EQ(T, "");
    EXPECT_TRUE(R.empty());
  };
  E.Pilote.JusquAuRepos();
  const TRect b = S->RectBouton();
  E.Pilote.Avancer(1000);
  E.Pilote.Cliquer(S->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));
  EXPECT_EQ(S->Text(), "");
  EXPECT_EQ(finies, 1);
}

TEST_F(RechercheTest, TheClearButtonClosesTheDropDownWithoutASearchDoneHandler) {
  Entrees({"Brest", "Bresse"});
  Taper("bres");
  ASSERT_TRUE(S->DropDown().Visible());
  const TRect b = S->RectBouton();
  E.Pilote.Cliquer(S->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));
  EXPECT_EQ(S->Text(), "");
  EXPECT_FALSE(S->DropDown().Visible());
  // Clearing with the button while the list is open is not a choice, unlike emptying the edit with
  // the keyboard, which reports one empty selection.
  EXPECT_EQ(Selections, 0);
  EXPECT_TRUE(S->Focused());
}

TEST_F(RechercheTest, ADropDownWithoutRoomBelowOpensAboveWithinTheLargerRoom) {
  const TRect travail = TSystemeFenetres::Courant()->ZoneTravail();
  // Fewer than 60 pixels remain under the edit, while eight rows of 16 plus 2 need 130. The list
  // therefore opens upwards, its bottom on the top edge of the edit.
  Principale->SetBounds(100, travail.Bottom - 60, 400, 50);
  for (int i = 0; i < 8; ++i) S->AjouterEntree("Rennes " + std::to_string(i), nullptr);
  E.Pilote.JusquAuRepos();
  Taper("rennes");
  ASSERT_TRUE(S->DropDown().Visible());
  const TRect d = S->DropDown().Fenetre().BoundsRect();
  const TPoint o = S->ClientToScreen({0, 0});
  EXPECT_EQ(d.Bottom, o.Y);
  EXPECT_EQ(d.Height(), 8 * 16 + 2);
}

// On a second, taller monitor the drop-down has room under the edit: it opens there, not above
// as if it passed the primary monitor's bottom.
TEST_F(RechercheTest, OnASecondMonitorTheDropDownOpensBelowTheEdit) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 1024, 768), Rect(1024, 0, 2048, 1200)});
  // The form lies on the second monitor at a height of 700. A list of 130 pixels under the edit
  // would pass 768, the bottom of the primary monitor, but fits well within 1200.
  Principale->SetBounds(1100, 700, 400, 300);
  for (int i = 0; i < 8; ++i) S->AjouterEntree("Rennes " + std::to_string(i), nullptr);
  E.Pilote.JusquAuRepos();
  Taper("rennes");
  ASSERT_TRUE(S->DropDown().Visible());
  const TRect d = S->DropDown().Fenetre().BoundsRect();
  const TPoint o = S->ClientToScreen({0, 0});
  // The list overlaps the last pixel row of the edit and starts two pixels to its left.
  EXPECT_EQ(d.Top, o.Y + S->Height() - 1);
  EXPECT_EQ(d.Left, o.X - 2);
  E.Systeme.SetMoniteurs({});
}

TEST_F(RechercheTest, TwentyRowsShowEightWithAScrollBarAndPageDownMovesEight) {
  // With this depth the twenty matches are all listed, eight visible at a time. The scroll bar's
  // width is added to that of the edit instead of being taken from the rows.
  S->SearchDepth = TVrSmartSearch::sdCustom;
  for (int i = 0; i < 20; ++i) S->AjouterEntree("Ville " + std::to_string(i), nullptr);
  Taper("vi");
  ASSERT_TRUE(S->DropDown().Visible());
  TVrListBox& l = S->DropDown().Liste();
  EXPECT_EQ(l.NombreElements(), 20);
  EXPECT_EQ(l.LignesVisibles(), 8);
  EXPECT_EQ(S->DropDown().Fenetre().Width(), S->Width() + TVrListBox::LargeurBarreDefilement());
  EXPECT_EQ(l.ItemIndex(), 0);
  E.Pilote.Touche(VK_NEXT);
  EXPECT_EQ(l.ItemIndex(), 8);
  // From row 8 the next page leads to 16, and the one after would be 24, so it stops at the last
  // row, 19.
  E.Pilote.Touche(VK_NEXT);
  E.Pilote.Touche(VK_NEXT);
  EXPECT_EQ(l.ItemIndex(), 19);
}

TEST_F(RechercheTest, AutoCompleteKeepsTheTypedTextAndEndsTheWord) {
  S->AutoComplete = true;
  Entrees({"Toulouse", "Toulon"});
  Taper("toul");
  ASSERT_TRUE(S->DropDown().Visible());
  // With AutoComplete no row is selected at first, so the first Down goes to row 0. It changes the
  // selected object but leaves the typed text, and Enter then adds a space after it.
  EXPECT_EQ(S->DropDown().Liste().ItemIndex(), -1);
  E.Pilote.Touche(VK_DOWN);
  EXPECT_EQ(S->Text(), "toul");
  EXPECT_EQ(S->ObjetSelectionne(), S->DropDown().Entrees()[1].Objet);  // Toulon ranks first
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(S->Text(), "toul ");
}

// In the dark theme the highlighted characters are drawn in dark text on their light blue, not
// in the theme's white, which does not read on it.
TEST_F(RechercheTest, HighlightedCharactersReadOnTheirLightBlueInTheDarkTheme) {
  Skin()->SetThemeSombre(true);
  Entrees({"Hébergement Lyon", "Lyonnaise des eaux"});
  Taper("lyon");
  ASSERT_TRUE(S->DropDown().Visible());
  E.Pilote.JusquAuRepos();
  // The picture is that of the drop-down's own window, so pixels of the form cannot be counted.
  const TImage i = E.Pilote.Image(S->DropDown().Fenetre().Fenetre().Id());
  // On each pixel row, between the first and the last light blue pixel of the one highlighted
  // word of a row, the glyphs' pixels are dark.
  int bleus = 0, sombres = 0;
  for (int y = 0; y < i.Height(); ++y) {
    int premier = -1, dernier = -1;
    for (int x = 0; x < i.Width(); ++x)
      if (i.Couleur(x, y) == 0x00E6D8AD) {
        if (premier < 0) premier = x;
        dernier = x;
        ++bleus;
      }
    // A pixel row without light blue leaves premier at -1 and is skipped. Both ends are excluded,
    // so just what lies within the highlight is measured.
    for (int x = premier + 1; premier >= 0 && x < dernier; ++x)
      if (LuminanceRelative(i.Couleur(x, y)) < 0.05) ++sombres;
  }
  EXPECT_GT(bleus, 0);
  EXPECT_GT(sombres, 10);
}

class ImagesRechercheTest : public RechercheTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesRechercheTest, TheDropDownMatchesItsReference) {
  Skin()->SetThemeSombre(GetParam());
  Entrees({"Hébergement Lyon", "Hébergement Paris", "Serveur de Lyon", "Lyonnaise des eaux"});
  Taper("lyon");
  ASSERT_TRUE(S->DropDown().Visible());
  // Moves the selection to the second row, so the picture shows a selected row that is not the
  // first.
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(S->DropDown().Fenetre().Fenetre().Id()),
                        std::string("recherche_") + (GetParam() ? "sombre" : "clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesRechercheTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });
