/*
 * Checks the controls drawn inside a list's cells, with a fake host in place of the list.
 * TControlesCellules asks the host for a surface and for sizes, and tells it of each control
 * created and of redraws; the host counts these last two so that the tests can read them. The
 * tests cover creation, search by name and type, removal by type, radio groups and title buttons.
 */
#include "list/ControlesCellules.h"

#include <gtest/gtest.h>

#include "platform/canvas/CanvasCairo.h"

namespace {

class THoteControles : public IHoteControlesCellules {
 public:
  THoteControles() : Image(200, 100), Canvas(Image) {}
  // Two kinds have a surface here. For another kind S is left untouched and the answer is false,
  // which lets a test ask for a control that cannot be placed.
  bool SurfaceControles(TypeDrawCtrlKind AGenre, TSurfaceControles& S) override {
    if (AGenre != dckInnerCells && AGenre != dckInnerCellsOverlay) return false;
    S = {&Canvas, &Canvas, this};
    return true;
  }
  // Each class has its own size (0 gives 20, 1 gives 18, 2 gives 16), so a size found in a test
  // tells which class was used.
  int TailleControle(int AClasse) override { return 20 - 2 * AClasse; }
  int MargeStd() override { return 4; }
  void InvaliderGrille() override { ++Invalidations; }
  void ControleInscrit(TDrawControl*, TypeDrawCtrlKind) override { ++Inscrits; }
  // Must stay declared before Canvas, which is built from it: members are initialised in
  // declaration order.
  TImage Image;
  TCanvasImage Canvas;
  int Invalidations = 0;
  int Inscrits = 0;
};

TEST(ControlesCellulesTest, CreationRechercheEtSuppression) {
  THoteControles h;
  TControlesCellules c(h);
  EXPECT_EQ(c.CreerCheckbox("x", "X", "", nullptr, dckFixedBottomCells), nullptr);
  EXPECT_EQ(c.CreerCheckbox("x", "X", "", nullptr, static_cast<TypeDrawCtrlKind>(9)), nullptr);
  TCellButton* b = c.CreerBoutonGlyphe("b", 0xF013, "indice", nullptr, 0, 20, dckInnerCells);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(b->TaillePicto().cy, 20);
  // The width given was 0, so the size of class 1 is taken, 18, while the given height of 20 is
  // kept.
  EXPECT_EQ(b->TaillePicto().cx, h.TailleControle(1));
  TCellCheckbox* k = c.CreerCheckbox("k", "Case", "", nullptr, dckInnerCellsOverlay);
  EXPECT_EQ(c.ChercherDrawButton("b"), b);
  EXPECT_EQ(c.ChercherDrawControl<TDrawCheckbox>("k"), k);
  // The name exists but belongs to a button: a search by type does not return a control of another
  // type.
  EXPECT_EQ(c.ChercherDrawControl<TDrawCheckbox>("b"), nullptr);
  EXPECT_EQ(c.GenreDrawControl(k), dckInnerCellsOverlay);
  // The two refused checkboxes were not announced to the host.
  EXPECT_EQ(h.Inscrits, 2);
  c.SupprimerDrawControls<TDrawButton>();
  EXPECT_EQ(c.ChercherDrawButton("b"), nullptr);
  EXPECT_EQ(c.Controles().size(), 1u);
}

TEST(ControlesCellulesTest, UnBoutonRadioCocheDecocheSonGroupeSeulement) {
  THoteControles h;
  TControlesCellules c(h);
  TCellRadioButton* a = c.CreerRadioButton("a", "A", "", 1, nullptr, dckInnerCells);
  TCellRadioButton* b = c.CreerRadioButton("b", "B", "", 1, nullptr, dckInnerCells);
  TCellRadioButton* d = c.CreerRadioButton("d", "D", "", 2, nullptr, dckInnerCells);
  b->FixerCoche(true);
  d->FixerCoche(true);
  // Checked last, so that b, of the same group 1, has to give way while d, in group 2, keeps its
  // check.
  a->FixerCoche(true);
  EXPECT_TRUE(a->Coche());
  EXPECT_FALSE(b->Coche());
  EXPECT_TRUE(d->Coche());
  EXPECT_GE(h.Invalidations, 1);
}

TEST(ControlesCellulesTest, BoutonsDeTitre) {
  THoteControles h;
  TControlesCellules c(h);
  TDrawButton* p = nullptr;
  c.DeclarerBoutonTitreParametre("", nullptr, p);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Hint(), "Ouvrir les paramètres");
  TDrawButton* avant = p;
  // p is no longer null, so the same button is kept with its new hint and no second control is
  // added.
  c.DeclarerBoutonTitreParametre("Réglages", nullptr, p);
  EXPECT_EQ(p, avant);
  EXPECT_EQ(p->Hint(), "Réglages");
  EXPECT_EQ(c.Controles().size(), 1u);
  TDrawButton* o = nullptr;
  c.DeclarerBoutonTitrePopup(nullptr, "", nullptr, o);
  EXPECT_EQ(o->Hint(), "Afficher les options");
  EXPECT_EQ(o->TaillePicto().cx, h.TailleControle(2));
}

}  // namespace
