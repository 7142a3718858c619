// The drag object of the lists: the feedback state of each action, acceptance and place, its
// sentence and icon, the caption saved when the source is left and put back at every change of
// target, and the picture under the mouse.

#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/VrDragControlTremalin.h"
#include "platform/ui/Controles.h"

namespace {

// Where the pointer is relative to the drag: over the control it started from, over another
// control, or over none.
enum TLieu { lSource, lAutre, lNulle };

// One line of the state table: action, acceptance and place go in; state number, sentence and icon
// code are expected out.
struct CasEtat {
  const char* Nom;
  TDragAction Action;
  bool Accepte;
  TLieu Lieu;
  int Etat;
  const char* Texte;
  TypeCodeChar Icone;  // 0: none
};

class EtatRetourTest : public ::testing::TestWithParam<CasEtat> {};

TEST_P(EtatRetourTest, StateSentenceAndIcon) {
  const CasEtat& c = GetParam();
  TControl source(nullptr), autre(nullptr);
  // Built with no default action, so the state can come only from the action, acceptance and
  // target set below.
  TDragControlTremalin d(&source, dlaAucun);
  d.SetDragTarget(c.Lieu == lSource ? &source : c.Lieu == lAutre ? &autre : nullptr);
  d.SetLookDragAction(c.Action);
  d.SetAcceptDrag(c.Accepte);
  EXPECT_EQ(d.EtatRetour(), c.Etat);
  EXPECT_EQ(d.TexteRetour(), c.Texte);
  // The icon is asked of the state number alone, through a static method, so it does not depend on
  // this drag object.
  EXPECT_EQ(TDragControlTremalin::IconeEtat(c.Etat).FCodeChar, c.Icone);
}

// Most actions have a pair of states, accepted then refused: a move to another control gives 2 or
// 3. A change of rank also depends on the place: refused it gives 5 on another control but 7 on
// the source. Deletion gives 1 even when refused and with no target, while an accepted move with
// no target falls back to 0, with no sentence or icon.
INSTANTIATE_TEST_SUITE_P(
    Etats, EtatRetourTest,
    ::testing::Values(CasEtat{"SuppressionNullePart", dlaSuppression, false, lNulle, 1, "Supprimer la sélection", 0xF00D},
                      CasEtat{"SuppressionSurSource", dlaSuppression, true, lSource, 1, "Supprimer la sélection", 0xF00D},
                      CasEtat{"DeplacementAccepte", dlaDeplacement, true, lAutre, 2, "Déplacement", 0xF0EC},
                      CasEtat{"DeplacementRefuse", dlaDeplacement, false, lAutre, 3,
                              "Ce déplacement ne peut pas être effectué", 0xE945},
                      CasEtat{"RangAilleursAccepte", dlaChangerPosition, true, lAutre, 4, "Insérer au rang", 0xE9EA},
                      CasEtat{"RangAilleursRefuse", dlaChangerPosition, false, lAutre, 5,
                              "L'insertion à ce rang n'est pas possible", 0xE945},
                      CasEtat{"RangSurSource", dlaChangerPosition, true, lSource, 6, "Changer de rang", 0xF074},
                      CasEtat{"RangReserve", dlaChangerPosition, false, lSource, 7, "Ce rang est réservé", 0xE945},
                      CasEtat{"DedansAccepte", dlaInsererDedans, true, lAutre, 8, "Déposer dedans", 0xF090},
                      CasEtat{"DedansRefuseSansIcone", dlaInsererDedans, false, lAutre, 9, "Impossible d'ajouter ici", 0},
                      CasEtat{"ExtraireAccepte", dlaExtraire, true, lSource, 10, "Retirer", 0xF08B},
                      CasEtat{"ExtraireRefuse", dlaExtraire, false, lAutre, 11, "Impossible de retirer", 0xE945},
                      CasEtat{"AucuneAction", dlaAucun, true, lAutre, 0, "", 0},
                      CasEtat{"DeplacementNullePart", dlaDeplacement, true, lNulle, 0, "", 0}),
    testsolvard::NomDuCas());

TEST(DragControlTremalin, TheDropLineNamesTheReorderOnTheSource) {
  TControl source(nullptr);
  TDragControlTremalin d(&source, dlaAucun);
  d.SetDragTarget(&source);
  d.SetLookDragAction(dlaChangerPosition);
  d.SetAcceptDrag(true);
  // The drop line refines the sentence of state 6: "Changer de rang" becomes "Déplacer au-dessus"
  // or "Déplacer en-dessous". Inside a row there is no rank to announce, so the sentence is empty.
  d.OverlayLine = TDragControlTremalin::dlpTop;
  EXPECT_EQ(d.TexteRetour(), "Déplacer au-dessus");
  d.OverlayLine = TDragControlTremalin::dlpBottom;
  EXPECT_EQ(d.TexteRetour(), "Déplacer en-dessous");
  d.OverlayLine = TDragControlTremalin::dlpInside;
  EXPECT_EQ(d.TexteRetour(), "");
  // A hint set by the owner takes precedence over the computed sentence, even where that one is
  // empty.
  d.Hint = "Ranger ici";
  EXPECT_EQ(d.TexteRetour(), "Ranger ici");
}

TEST(DragControlTremalin, TheSourceCaptionIsSavedOnceAndComesBackOverTheSource) {
  TControl source(nullptr), a(nullptr), b(nullptr);
  TDragControlTremalin d(&source, dlaDeplacement);
  d.Title = "Durand";
  int changements = 0;
  d.OnNotifyTargetChange = [&](TDragControlTremalin*) { ++changements; };
  // Over the source nothing is saved: a target change that never happens changes nothing.
  d.SetDragTarget(&source);
  // The target is the source from the start, so the first call must not count as a change.
  EXPECT_EQ(d.GetDragCursor(true, 0, 0), 0);
  EXPECT_EQ(changements, 0);
  // Restoring when nothing has been saved must leave the title alone, not blank it.
  d.Restore();
  EXPECT_EQ(d.Title, "Durand");
  // Leaving: the caption is saved, the look reset to the default action, refused.
  d.SetDragTarget(&a);
  (void)d.GetDragCursor(false, 0, 0);
  EXPECT_EQ(changements, 1);
  // dlaDeplacement is the action given to the constructor. Each new target starts from it and from
  // a refusal, so it has to accept explicitly.
  EXPECT_EQ(d.DragAction(), dlaDeplacement);
  EXPECT_FALSE(d.AcceptDrag());
  // The first target leaves its own caption, width and hint behind, to show that none of them
  // reaches the next one.
  d.Title = "Dans A";
  d.DefaultWidth = 400;
  d.Hint = "Mot de A";
  d.SetDragTarget(&b);
  (void)d.GetDragCursor(false, 0, 0);
  // Moving from one target to another puts back the source's title, the width of 240 and an empty
  // hint before the new target writes its own.
  EXPECT_EQ(d.Title, "Durand");
  EXPECT_EQ(d.DefaultWidth, 240);
  EXPECT_EQ(d.Hint, "");
  d.Title = "Dans B";
  d.SetDragTarget(&source);
  (void)d.GetDragCursor(false, 0, 0);
  EXPECT_EQ(d.Title, "Durand") << "the caption saved when the source was first left";
  // Three changes: source to a, a to b, b back to source. The title is "Durand" and not "Dans A",
  // so later changes do not overwrite the first saved caption.
  EXPECT_EQ(changements, 3);
}

TEST(DragControlTremalin, APictureHoldsTheCaptionAndTheSentenceUnderIt) {
  TControl source(nullptr), autre(nullptr);
  TDragControlTremalin d(&source, dlaAucun);
  d.RecreateImgDrag(&autre);
  EXPECT_TRUE(d.ImageDrag().Empty()) << "no title, no picture";
  d.Title = "Durand";
  d.RecreateImgDrag(&source);
  // Taken while the state is 0, so it holds the caption alone and gives the height to compare with
  // once a sentence is added.
  const TImage seul = d.ImageDrag();
  ASSERT_FALSE(seul.Empty());
  d.SetDragTarget(&autre);
  d.SetLookDragAction(dlaDeplacement);
  d.SetAcceptDrag(true);
  d.RecreateImgDrag(&autre);
  EXPECT_GT(d.ImageDrag().Height(), seul.Height()) << "the feedback box under the caption";
  // This is the icon of state 2, an accepted move over another control, chosen while the picture
  // was being rebuilt.
  EXPECT_EQ(d.Icone().FCodeChar, 0xF0EC);
  // The corner is transparent, the caption box white with its grey frame.
  EXPECT_EQ(d.ImageDrag().Alpha(d.ImageDrag().Width() - 1, 0), 0);
  EXPECT_EQ(d.ImageDrag().Couleur(0, 0), static_cast<TColor>(0xC0C0C0));
  EXPECT_EQ(d.ImageDrag().Couleur(20, 3), clWhite);
  // An icon chosen by the owner stays.
  d.SetIcone(TypeInfoChar::CreateBasic(0xE941, clNone, efsNormal, rGrand));
  d.RecreateImgDrag(&autre);
  EXPECT_EQ(d.Icone().FCodeChar, 0xE941);
}

TEST(DragControlTremalin, TheGridsEmptyPictureShowsNothing) {
  const TImage i = ImageDragVide();
  // The picture is one transparent pixel rather than an empty image; the size is asserted first so
  // that pixel (0, 0) exists.
  ASSERT_EQ(i.Width(), 1);
  EXPECT_EQ(i.Alpha(0, 0), 0);
}

}  // namespace
