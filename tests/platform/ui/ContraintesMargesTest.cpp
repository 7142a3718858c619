/*
 * Checks how margins and size constraints shape a control's bounds, and how a form's constraints
 * reach its desktop window. Panels are placed by the align layout in a 200 x 150 form, which some
 * tests then resize as the desktop would. Margins take room from the neighbours only while
 * AlignWithMargins is on; constraints clamp the size whether layout, code or the user asks for it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Formes.h"

namespace {

class ContraintesMargesTest : public ::testing::Test {
 protected:
  // Must stay declared before F: its constructor creates the application object that F's
  // initialiser uses, and its destructor frees the form, so the fixture deletes nothing itself.
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  void SetUp() override {
    F->SetBounds(100, 100, 200, 150);
    F->Show();
  }
  TCustomPanel* Panneau(TAlign AAlign, int AWidth, int AHeight) {
    auto* p = new TCustomPanel(F);
    p->SetParent(F);
    p->SetBounds(0, 0, AWidth, AHeight);
    p->SetAlign(AAlign);
    return p;
  }
  // The user resizes the window: the desktop gives it new bounds and tells the program.
  void RedimensionnerFenetre(int AWidth, int AHeight) {
    E.Redimensionner(F->Fenetre(), RectTaille(100, 100, AWidth, AHeight));
  }
};

struct CasMarges {
  std::string Nom;
  TAlign Align;
  TRect Attendu;      // the control in a 300 x 200 form, margins 4, 5, 6, 7
  TRect ResteClient;  // what an alClient neighbour without AlignWithMargins gets
};

class MargesAlignementTest : public ContraintesMargesTest, public ::testing::WithParamInterface<CasMarges> {};

TEST_P(MargesAlignementTest, LAlignementLaisseLesMargesAutourDuControleEtLesRetireDeLaPlace) {
  const CasMarges& cas = GetParam();
  TCustomPanel* p = Panneau(cas.Align, 30, 20);
  TCustomPanel* voisin = Panneau(TAlign::alClient, 10, 10);
  const TRect sansMarges = p->BoundsRect();
  p->SetMargins({4, 5, 6, 7});
  EXPECT_EQ(p->BoundsRect(), sansMarges) << "margins count only with AlignWithMargins";
  p->SetAlignWithMargins(true);
  // Worked case for alTop: left 4, top 5, right 300 - 6 = 294, bottom 5 + 20 = 25. The neighbour
  // then starts at 25 + 7 = 32, below the bottom margin.
  RedimensionnerFenetre(300, 200);
  EXPECT_EQ(p->BoundsRect(), cas.Attendu);
  EXPECT_EQ(voisin->BoundsRect(), cas.ResteClient);
  p->SetAlignWithMargins(false);
  EXPECT_FALSE(voisin->BoundsRect() == cas.ResteClient) << "turning it off gives the room back";
}

INSTANTIATE_TEST_SUITE_P(
    Alignements, MargesAlignementTest,
    ::testing::Values(CasMarges{"Haut", TAlign::alTop, Rect(4, 5, 294, 25), Rect(0, 32, 300, 200)},
                      CasMarges{"Bas", TAlign::alBottom, Rect(4, 173, 294, 193), Rect(0, 0, 300, 168)},
                      CasMarges{"Gauche", TAlign::alLeft, Rect(4, 5, 34, 193), Rect(40, 0, 300, 200)},
                      CasMarges{"Droite", TAlign::alRight, Rect(264, 5, 294, 193), Rect(0, 0, 260, 200)}),
    [](const auto& AInfo) { return AInfo.param.Nom; });

TEST_F(ContraintesMargesTest, UnClientAvecMargesOccupeLaFormeMoinsSesMarges) {
  TCustomPanel* p = Panneau(TAlign::alClient, 10, 10);
  EXPECT_EQ(p->Margins(), (TMargins{3, 3, 3, 3}));
  p->SetAlignWithMargins(true);
  EXPECT_EQ(p->BoundsRect(), Rect(3, 3, 197, 147));
  p->SetMargins({0, 10, 20, 0});
  // Margins are left, top, right, bottom, so the right edge is 200 - 20 = 180 and the bottom edge
  // stays at 150.
  EXPECT_EQ(p->BoundsRect(), Rect(0, 10, 180, 150));
}

TEST_F(ContraintesMargesTest, LesContraintesBornentLaTailleQuiQuelleSoitLaPlacement) {
  TCustomPanel* client = Panneau(TAlign::alClient, 10, 10);
  client->SetConstraints({.MinWidth = 0, .MinHeight = 180, .MaxWidth = 250, .MaxHeight = 0});
  // The form is only 150 high, so the minimum of 180 makes the panel overflow it; the width of 200
  // is already under the maximum of 250.
  EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 200, 180)) << "a new limit places the control again";
  RedimensionnerFenetre(300, 200);
  EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 250, 200)) << "the align layout stays within the maximum";

  auto* libre = new TCustomPanel(F);
  libre->SetParent(client);
  libre->SetConstraints({.MinWidth = 50, .MinHeight = 0, .MaxWidth = 40, .MaxHeight = 30});
  libre->SetBounds(5, 5, 10, 100);
  // Width 10 is raised to 50 although the maximum says 40, and height 100 is cut to 30.
  EXPECT_EQ(libre->BoundsRect(), RectTaille(5, 5, 50, 30)) << "the minimum wins over a smaller maximum";
  libre->SetConstraints({});
  libre->SetBounds(5, 5, 10, 100);
  EXPECT_EQ(libre->BoundsRect(), RectTaille(5, 5, 10, 100)) << "0 leaves the size free";
}

TEST_F(ContraintesMargesTest, UneFormeRameneeSousSonMinimumParLUtilisateurLeReprendEtLeRendASaFenetre) {
  F->SetConstraints({.MinWidth = 180, .MinHeight = 120, .MaxWidth = 0, .MaxHeight = 0});
  RedimensionnerFenetre(100, 80);
  EXPECT_EQ(F->BoundsRect(), RectTaille(100, 100, 180, 120));
  // The desktop had already made the window 100 x 80, so correcting the form alone would leave the
  // two out of step.
  EXPECT_EQ(F->Fenetre().Bornes(), RectTaille(100, 100, 180, 120));
}

TEST_F(ContraintesMargesTest, LaFenetreDUneFormeRecoitSesContraintesEtLeursChangements) {
  using L = TFenetreSysteme::TLimitesTaille;
  EXPECT_EQ(F->Fenetre().LimitesTaille(), L{}) << "no limits by default";
  F->SetConstraints({.MinWidth = 180, .MinHeight = 120, .MaxWidth = 400, .MaxHeight = 0});
  EXPECT_EQ(F->Fenetre().LimitesTaille(), (L{180, 120, 400, 0}));
  F->SetConstraints({.MinWidth = 0, .MinHeight = 90, .MaxWidth = 0, .MaxHeight = 300});
  EXPECT_EQ(F->Fenetre().LimitesTaille(), (L{0, 90, 0, 300})) << "a change reaches the window";

  // The desktop moves the window to a screen at twice the resolution: the limits grow with the pixels.
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geEchelle;
  e.Fenetre = F->Fenetre().Id();
  // For a scale event X carries the new dots per inch, here twice the usual 96. Limits 90 and 300
  // become 180 and 600, the height goes from 150 to 300, and a limit of 0 stays 0.
  e.X = 192;
  E.Systeme.Empiler(e);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(F->Fenetre().LimitesTaille(), (L{0, 180, 0, 600}));
  EXPECT_EQ(F->Height(), 300);

  // Limits set before the window exists are given to it when it is made.
  TForm* g = Application().CreateForm<TForm>();
  g->SetConstraints({.MinWidth = 50, .MinHeight = 60, .MaxWidth = 0, .MaxHeight = 0});
  ASSERT_FALSE(g->FenetreCreee());
  g->Show();
  EXPECT_EQ(g->Fenetre().LimitesTaille(), (L{50, 60, 0, 0}));
}

}  // namespace
