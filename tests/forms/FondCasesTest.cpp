// A check box or a radio button shows its parent's background around its box and behind its
// caption, in both themes, on a skinned form that keeps the theme's own colour, as the settings
// dialogs do.

#include <gtest/gtest.h>

#include "forms/EnvironnementFormes.h"
#include "forms/VrRadioCheck.h"

namespace {

struct TCasFondCase {
  const char* Nom;
  bool Sombre;
  bool Radio;
};
void PrintTo(const TCasFondCase& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class FondCasesTest : public FormesTest, public ::testing::WithParamInterface<TCasFondCase> {};

TEST_P(FondCasesTest, TheCaptionSitsOnTheParentsBackground) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  TVrCheckBox* c = GetParam().Radio ? new TVrRadioButton(Principale) : new TVrCheckBox(Principale);
  c->SetParent(Principale);
  c->SetCaption("Utiliser des paramètres personnalisés");
  c->SetAlign(TAlign::alTop);
  E.Pilote.JusquAuRepos();
  const TImage photo = E.Pilote.Image(Principale->Fenetre().Id());
  const TPoint o = Principale->ScreenToClient(c->ClientToScreen({0, 0}));
  const TColor fond = photo.Couleur(o.X + c->Width() / 2, o.Y + c->Height() + 20);
  // Behind the caption, between the box and the text, and past the text's end.
  for (const TPoint p : {TPoint{c->RectBoite().Right + 1, c->Height() / 2}, TPoint{c->Width() - 3, c->Height() / 2},
                         TPoint{c->RectTexte().Right + 4, 1}})
    EXPECT_EQ(photo.Couleur(o.X + p.X, o.Y + p.Y), fond) << p.X << "," << p.Y;
}

INSTANTIATE_TEST_SUITE_P(Themes, FondCasesTest,
                         ::testing::Values(TCasFondCase{"CheckBoxLight", false, false}, TCasFondCase{"RadioLight", false, true},
                                           TCasFondCase{"CheckBoxDark", true, false}, TCasFondCase{"RadioDark", true, true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace
