// The class library's scroll bar and scrolled box driven as a user would on the headless screen:
// arrows, track, thumb drag, wheel and keys; the box's bars follow its content.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/ScrollBox.h"

namespace {

// The table is indexed by the enumerator's value, so its order must stay that of TScrollCode.
std::string NomCode(TScrollCode C) {
  static const char* noms[] = {"ligne-", "ligne+", "page-", "page+", "position", "suivi", "haut", "bas", "fin"};
  return noms[static_cast<int>(C)];
}

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    F->SetBounds(100, 100, 300, 300);
    B = new TScrollBar(F);
    B->SetParent(F);
    B->SetKind(TScrollBarKind::sbVertical);
    B->SetBounds(10, 10, 16, 216);  // arrows 16, track 184
    // The range is 0 to 99, and the page of 10 set next makes 90 the last position: 99 - 10 + 1.
    B->SetParams(0, 0, 99);
    B->SetPageSize(10);
    B->SetSmallChange(1);
    // Logs the code with the position offered. P comes by reference, so a handler can also change
    // it.
    B->OnScroll = [this](TControl*, TScrollCode C, int& P) { Journal.push_back(NomCode(C) + " " + std::to_string(P)); };
    F->Show();
    E.Pilote.JusquAuRepos();
  }
  TPoint Ecran(int AX, int AY) { return TEcranVirtuel::Ecran(*B, AX, AY); }
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  TScrollBar* B = nullptr;
  std::vector<std::string> Journal;
};

struct CasClic {
  const char* Nom;
  int Y;  // the press, in the bar
  int Depart;
  int Attendu;
};

class ClicBarreTest : public ScrollBarTest, public ::testing::WithParamInterface<CasClic> {};

TEST_P(ClicBarreTest, MovesByItsStepAndEndsTheScroll) {
  B->SetPosition(GetParam().Depart);
  E.Pilote.Cliquer(Ecran(8, GetParam().Y));
  EXPECT_EQ(B->Position(), GetParam().Attendu);
  ASSERT_FALSE(Journal.empty());
  // Even a click that moves nothing, such as an arrow at the end of the range, closes with "fin"
  // and the final position.
  EXPECT_EQ(Journal.back(), "fin " + std::to_string(GetParam().Attendu));
}

// Arrows cover 0 to 16 and 200 to 216, so 5 and 210 hit them. At position 50 the thumb starts near
// 108 and is 18 high: 20 is above it and 195 below, each a page of 10. The last two rows stay at
// the limits 0 and 90.
INSTANTIATE_TEST_SUITE_P(Parties, ClicBarreTest,
                         ::testing::Values(CasClic{"FlecheHaut", 5, 50, 49}, CasClic{"FlecheBas", 210, 50, 51},
                                           CasClic{"PisteAvant", 20, 50, 40}, CasClic{"PisteApres", 195, 50, 60},
                                           CasClic{"FlecheHautAuDebut", 5, 0, 0}, CasClic{"FlecheBasALaFin", 210, 90, 90}),
                         [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(ScrollBarTest, AHeldArrowRepeatsUntilReleased) {
  E.Pilote.Appuyer(Ecran(8, 210));
  EXPECT_EQ(B->Position(), 1);
  // The press itself made the first step. Repeats begin after 400 ms and then come every 50: at
  // 400, 450, 500, 550 and 600, five more steps to 6.
  E.Pilote.Avancer(400 + 50 * 4);
  EXPECT_EQ(B->Position(), 6);
  E.Pilote.Relacher(Ecran(8, 210));
  E.Pilote.Avancer(500);
  EXPECT_EQ(B->Position(), 6);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
  const TGeometrieBarre g = B->Geometrie();
  ASSERT_EQ(g.Pouce.Top, 16);
  // Four pixels below the thumb's top. The drag must keep that distance, so only the pointer's
  // travel counts.
  E.Pilote.Appuyer(Ecran(8, 20));
  // The thumb is 18 high in a track of 184, leaving 166 to travel; 83 is half of it, hence 45 of
  // 90.
  E.Pilote.Deplacer(Ecran(8, 20 + 83), ssLeft);  // half of the free track (184 - 18)
  EXPECT_TRUE(B->PouceTenu());
  EXPECT_EQ(B->Position(), 45);
  EXPECT_EQ(Journal.back(), "suivi 45");
  E.Pilote.Deplacer(Ecran(8, 400), ssLeft);  // far past the end
  E.Pilote.Relacher(Ecran(8, 400));
  EXPECT_EQ(B->Position(), 90);
  ASSERT_GE(Journal.size(), 2u);
  // Release reports twice: the position finally set, then the end of the scroll.
  EXPECT_EQ(Journal[Journal.size() - 2], "position 90");
  EXPECT_EQ(Journal.back(), "fin 90");
}

TEST_F(ScrollBarTest, TheWheelTurnsThreeLinesANotch) {
  B->SetPosition(50);
  // One notch is three small changes: 50 to 53. Two notches the other way take off six.
  E.Pilote.Molette(Ecran(8, 100), -KCranMolette);
  EXPECT_EQ(B->Position(), 53);
  E.Pilote.Molette(Ecran(8, 100), 2 * KCranMolette);
  EXPECT_EQ(B->Position(), 47);
}

TEST_F(ScrollBarTest, KeysScrollWhenFocused) {
  B->TabStop = true;
  B->SetFocus();
  // The keys build on each other: one line to 1, a page of 10 to 11, the end at 90, then back by a
  // line, a page and to the start.
  for (auto [touche, attendu] : {std::pair{VK_DOWN, 1}, {VK_NEXT, 11}, {VK_END, 90}, {VK_UP, 89}, {VK_PRIOR, 79}, {VK_HOME, 0}}) {
    E.Pilote.Touche(touche);
    EXPECT_EQ(B->Position(), attendu) << touche;
  }
  EXPECT_EQ(Journal.back(), "fin 0");
}

TEST_F(ScrollBarTest, AHandlerMayChangeThePosition) {
  // What the handler writes to P becomes the position, here the ten below.
  B->OnScroll = [](TControl*, TScrollCode, int& P) { P = P / 10 * 10; };
  B->SetPosition(35);
  E.Pilote.Cliquer(Ecran(8, 195));  // page down: 45, rounded to 40
  EXPECT_EQ(B->Position(), 40);
}

TEST(TModeleDefilementTest, StaysInItsRangeWhateverTheInput) {
  TModeleDefilement m{.Min = 0, .Max = 99, .PageSize = 10, .Position = 5};
  EXPECT_EQ(m.PositionMax(), 90);
  // 5 less a page of 10 would be -5; the target is held at 0.
  EXPECT_EQ(m.Cible(TScrollCode::scPageUp), 0);
  EXPECT_EQ(m.Cible(TScrollCode::scTrack, 1'000'000), 90);
  // The product of these two values does not fit in 32 bits, yet the result must stay at the limit
  // and not wrap round.
  EXPECT_EQ(m.ApresMolette(-1'000'000'000, 1'000'000), 90);
  m.PageSize = 200;  // the page shows all: nothing scrolls
  EXPECT_FALSE(m.Defilable());
  // With nothing to scroll the geometry has no thumb at all.
  EXPECT_TRUE(TGeometrieBarre::Calculer(Rect(0, 0, 16, 100), TScrollBarKind::sbVertical, m).Pouce.IsEmpty());
}

// ---- the scroll box ----

class ScrollBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    F->SetBounds(100, 100, 400, 400);
    Boite = new TScrollBox(F);
    Boite->SetParent(F);
    // Without a border the box's 200 by 200 is shared by the content and the bars only.
    Boite->BorderStyle = TFormBorderStyle::bsNone;
    Boite->SetBounds(0, 0, 200, 200);
    Contenu = new TCustomControl(F);
    Contenu->SetParent(Boite);
    Contenu->SetBounds(0, 0, 180, 600);
    F->Show();
    E.Pilote.JusquAuRepos();
  }
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  TScrollBox* Boite = nullptr;
  TCustomControl* Contenu = nullptr;
};

TEST_F(ScrollBoxTest, ShowsABarOnlyWhereTheContentIsLarger) {
  EXPECT_TRUE(Boite->VertScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(Boite->HorzScrollBar().IsScrollBarVisible());  // 180 fits beside the bar
  EXPECT_EQ(Boite->VertScrollBar().Range(), 600);
  Contenu->SetHeight(150);
  // Realign makes the box measure its content again after the change of height.
  Boite->Realign();
  EXPECT_FALSE(Boite->VertScrollBar().IsScrollBarVisible());
}

TEST_F(ScrollBoxTest, TheWheelAndTheBarMoveTheContent) {
  // Three lines (Increment 8) a notch.
  E.Pilote.Molette(TEcranVirtuel::Ecran(*Boite, 50, 50), -2 * KCranMolette);
  // Two notches of three lines at 8 pixels make 48; the content moves up by as much.
  EXPECT_EQ(Boite->VertScrollBar().Position(), 48);
  EXPECT_EQ(Contenu->Top(), -48);
  TScrollBar* barre = Boite->VertScrollBar().Barre();
  ASSERT_NE(barre, nullptr);
  EXPECT_EQ(barre->Position(), 48);
  // A press on the bar's lower arrow: one line further.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*barre, 8, barre->Height() - 4));
  EXPECT_EQ(Contenu->Top(), -56);
  // Far down: never past the end.
  for (int i = 0; i < 40; ++i) E.Pilote.Molette(TEcranVirtuel::Ecran(*Boite, 50, 50), -KCranMolette);
  EXPECT_EQ(Boite->VertScrollBar().Position(), 600 - Boite->Defilement().ZoneVisible().Height());
}

TEST_F(ScrollBoxTest, KeysScrollAFocusedBoxAndTheOwnerHearsOfEachMove) {
  int mouvements = 0;
  Boite->Defilement().OnDefilement = [&](TDefilement&) { ++mouvements; };
  Boite->TabStop = true;
  Boite->SetFocus();
  // A page is the visible height, read from the box so that the test does not fix its size.
  const int page = Boite->Defilement().ZoneVisible().Height();
  E.Pilote.Touche(VK_NEXT);
  EXPECT_EQ(Boite->VertScrollBar().Position(), page);
  E.Pilote.Touche(VK_DOWN);
  EXPECT_EQ(Boite->VertScrollBar().Position(), page + 8);
  E.Pilote.Touche(VK_END);
  EXPECT_EQ(Boite->VertScrollBar().Position(), Boite->VertScrollBar().PositionMax());
  E.Pilote.Touche(VK_HOME);
  EXPECT_EQ(Contenu->Top(), 0);
  // Four keys, four calls: each move is told once, whether it is a step or a jump to an end.
  EXPECT_EQ(mouvements, 4);
}

TEST_F(ScrollBoxTest, ScrollInViewBringsAChildIntoSight) {
  auto* bas = new TCustomControl(F);
  bas->SetParent(Contenu);
  bas->SetBounds(0, 500, 10, 20);
  Boite->ScrollInView(bas);
  // The child ends at 500 + 20 = 520. The box scrolls no further than needed, bringing that lower
  // edge to the bottom of the visible area.
  EXPECT_EQ(Boite->VertScrollBar().Position(), 520 - Boite->Defilement().ZoneVisible().Height());
}

}  // namespace
