// The drawn controls a list's cells host, on a real panel on the headless screen: the grid is their
// host, so they follow the list's zoom and cell font, draw only when the grid may take it and show
// what they draw on their own.

#include <cmath>

#include "graphics/VrDPI.h"
#include "list/ElementsCelluleTest.h"
#include "platform/canvas/CanvasCairo.h"

namespace {

class HoteControlesListeTest : public ElementsCelluleTest {
 protected:
  HoteControlesListeTest() : ElementsCelluleTest(false) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, "<b>x</b>", {"Durand", "Bernard"}, 170);
    Case = L->Liste().Controles().CreerCheckbox("paye", "Payé", "", nullptr, dckInnerCells);
    Fiche->Decrire = [this](uint32_t, TypeInfosCell& ACell) {
      ACell.CreateDrawControl(Case, taLeftJustify, taVerticalCenter);
    };
    E.Pilote.JusquAuRepos();
    L->Liste().SetFocus();
    E.Pilote.JusquAuRepos();
  }
  TCellCheckbox* Case = nullptr;
};

TEST_F(HoteControlesListeTest, ACellsControlFollowsTheZoomAndTheCellsFont) {
  // Ctrl with the keypad's plus, twice, then minus once.
  for (const int touche : {0, 107, 107, 109}) {
    if (touche) E.Pilote.Touche(touche, ssCtrl);
    E.Pilote.JusquAuRepos();
    const double zoom = L->Liste().Zoom();
    const int h = TailleSelonPoliceParDefaut(static_cast<int>(std::trunc(11 * zoom)));
    TImage image(1, 1);
    TCanvasImage c(image);
    L->Liste().PreparerPolice(c);
    EXPECT_EQ(Case->Hauteur(), h) << zoom;
    EXPECT_EQ(Case->LargeurNaturelle(), 2 * h + c.TextExtent("Payé").cx) << zoom;
  }
  EXPECT_GT(L->Liste().Zoom(), 1.0);
}

// A control whose state changes outside a paint is drawn there and then, and shown; during an
// export pass or while a column describes its cell mid-paint it draws nothing.
TEST_F(HoteControlesListeTest, AControlDrawsOnlyWhenTheGridMayTakeIt) {
  ASSERT_TRUE(Case->Visible());
  ASSERT_TRUE(Case->OnAvantDessin(Case));
  int dessins = 0;
  Case->OnApresDessin = [&, montrer = Case->OnApresDessin](TDrawControl* C) {
    ++dessins;
    montrer(C);
  };
  Case->FixerEnabled(false);
  EXPECT_EQ(dessins, 1);
  // Described during an export of the rows: the column changes its caption, nothing is drawn.
  int descriptions = 0;
  Fiche->Decrire = [&](uint32_t, TypeInfosCell& ACell) {
    ++descriptions;
    Case->FixerCaption(Case->Caption() == "Payé" ? "Réglé" : "Payé");
    ACell.CreateDrawControl(Case, taLeftJustify, taVerticalCenter);
  };
  L->CopierSelection(false);
  EXPECT_GT(descriptions, 0);
  EXPECT_EQ(dessins, 1);
}

}  // namespace
