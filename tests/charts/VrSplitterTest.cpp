/*
 * Drives a form on a virtual screen to check a splitter and a thin separator line. The fixture
 * puts a left-aligned button 120 pixels wide against the splitter, shows the form and lets the
 * pilot settle before each test. The splitter tests then move and press the simulated mouse in
 * screen coordinates, and read back control sizes or window pixels.
 */
#include "charts/VrSplitter.h"

#include <gtest/gtest.h>

#include "graphics/ReferencesImages.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/StdCtrls.h"

namespace {

class SplitterTest : public ::testing::Test {
 protected:
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  TButton* Volet = nullptr;
  TVrSplitter* S = nullptr;
  void SetUp() override {
    F->SetBounds(0, 0, 400, 300);
    Volet = new TButton(F);
    Volet->SetParent(F);
    Volet->SetBounds(0, 0, 120, 300);
    Volet->SetAlign(TAlign::alLeft);
    S = new TVrSplitter(F);
    S->SetParent(F);
    S->SetBounds(120, 0, 40, 300);
    // Aligner comes after SetBounds because it sets the thickness: the width of 40 given just
    // above becomes 8.
    S->Aligner(TAlign::alLeft);
    F->Show();
    E.Pilote.JusquAuRepos();
  }
  TImage Fenetre() { return E.Pilote.Image(F->Fenetre().Id()); }
};

TEST_F(SplitterTest, HuitPixelsQuelQueSoitLeDessinEtLeCurseurDeSonSens) {
  EXPECT_EQ(S->Width(), 8);
  EXPECT_EQ(S->Cursor, crHSplit);
  EXPECT_EQ(S->Left(), 120);
  S->Aligner(TAlign::alBottom);
  EXPECT_EQ(S->Height(), 8);
  EXPECT_EQ(S->Cursor, crVSplit);
  S->Cursor = crDefault;
  S->Aligner(TAlign::alTop);
  // Bounds set after Aligner win: the height of 30 is kept, not brought back to 8.
  S->SetBounds(0, 0, 400, 30);
  EXPECT_EQ(S->Height(), 30);
}

TEST_F(SplitterTest, LeSurvolFonceLaLigneEtLaSortieLaRend) {
  const TImage avant = Fenetre();
  E.Pilote.Deplacer(F->ClientToScreen({S->Left() + 4, 150}));
  EXPECT_TRUE(S->Survole());
  const TImage survol = Fenetre();
  EXPECT_NE(survol.Couleur(S->Left() + 3, 150), avant.Couleur(S->Left() + 3, 150));
  EXPECT_EQ(survol.Couleur(S->Left() + 3, 150), TColor(0x004B4B4B));
  E.Pilote.Deplacer(F->ClientToScreen({300, 150}));
  EXPECT_FALSE(S->Survole());
  EXPECT_EQ(PixelsDifferents(avant, Fenetre(), 0), 0);
}

TEST_F(SplitterTest, GlisserRedimensionneLeVoletEnDirect) {
  ASSERT_EQ(S->Voisin(), Volet);
  const TPoint depart = F->ClientToScreen({S->Left() + 4, 150});
  E.Pilote.Appuyer(depart);
  E.Pilote.Deplacer({depart.X + 50, depart.Y}, ssLeft);
  EXPECT_EQ(Volet->Width(), 170);
  EXPECT_EQ(S->Left(), 170);
  // Followed exactly, the drag would give 120 - 200 = -80, so MinSize acts as the floor.
  E.Pilote.Deplacer({depart.X - 200, depart.Y}, ssLeft);
  EXPECT_EQ(Volet->Width(), S->MinSize);
  E.Pilote.Relacher({depart.X - 200, depart.Y});
  S->ResizeStyle = TResizeStyle::rsNone;
  E.Pilote.Appuyer(F->ClientToScreen({S->Left() + 4, 150}));
  // Under rsNone this drag to the right must leave the width at MinSize.
  E.Pilote.Deplacer({depart.X + 80, depart.Y}, ssLeft);
  EXPECT_EQ(Volet->Width(), S->MinSize);
}

TEST(LigneSeparation, ResteDeDeuxPixels) {
  TEcranVirtuel e;
  TForm* f = Application().CreateForm<TForm>();
  f->SetBounds(0, 0, 300, 200);
  auto* l = new TVrLineSep(f);
  l->SetParent(f);
  l->SetBounds(0, 0, 300, 40);
  EXPECT_EQ(l->Height(), 2);
  l->SetAlign(TAlign::alTop);
  f->SetBounds(0, 0, 500, 260);
  EXPECT_EQ(l->Height(), 2);
  EXPECT_EQ(l->Width(), 500);
  // Scaling by 2/1 would turn 2 pixels into 4; the line holds its thickness.
  l->ScaleBy(2, 1);
  EXPECT_EQ(l->Height(), 2);
  l->SetAlign(TAlign::alNone);
  l->SetVertical(true);
  EXPECT_EQ(l->Width(), 2);
}

}  // namespace
