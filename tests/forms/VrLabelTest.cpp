// The skinned labels: presets, hyperlink underlining under the pointer, the caption as hint only
// when it is cut, and one picture of every preset in each theme.

#include "EnvironnementFormes.h"
#include "forms/VrLabel.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"

// Shared helpers for the label tests: one builds a label on the form, the other reads back the
// hint the application shows for it. Both work on live controls through the simulated pointer and
// clock.
class LabelTest : public FormesTest {
 protected:
  // The default preset is lDefault. Labels are 300 wide and 17 high, so a short caption fits and
  // only a test that narrows the label cuts it.
  TVrCustomLabel* Nouveau(const std::string& ACaption, int AY, TypeLblStyle AStyle = TypeLblStyle::lDefault) {
    auto* l = new TVrCustomLabel(Principale);
    l->SetParent(Principale);
    l->SetBounds(20, AY, 300, 17);
    l->SetCaption(ACaption);
    l->SetLblStyle(AStyle);
    l->ShowHint = true;
    return l;
  }
  // The hint the application shows after the pointer rests on AL.
  std::string HintSur(TControl* AL) {
    // Two pixels in from the corner stays inside the label even once a test has narrowed it to 40.
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(*AL, 2, 2));
    // Ten past the pause, so the hint delay has certainly run out.
    E.Pilote.Avancer(Application().HintPause + 10);
    // An empty result means no hint was showing; the text is read before the pointer leaves.
    std::string h = Application().HintVisible() ? Application().HintCourant() : "";
    // Leaving and waiting out the hide pause lets a second call on the same label start afresh.
    E.Pilote.Deplacer({1, 1});
    E.Pilote.Avancer(Application().HintHidePause + 10);
    return h;
  }
};

TEST_F(LabelTest, TheCaptionIsAHintOnlyWhenItIsCut) {
  auto* l = Nouveau("Numéro d'hébergement du client", 20);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(HintSur(l), "");
  // Only the width changes, from 300 to 40, so the hint can only come from the cut.
  l->SetWidth(40);
  EXPECT_EQ(HintSur(l), "Numéro d'hébergement du client");
}

TEST_F(LabelTest, AnExplicitHintStaysWhateverTheCaption) {
  auto* l = Nouveau("Court", 20);
  l->SetHint("Aide du champ");
  // The caption is set after the hint, since that is the step that could overwrite it.
  l->SetCaption("Autre texte");
  EXPECT_FALSE(l->HintAutomatique());
  EXPECT_EQ(HintSur(l), "Aide du champ");
}

TEST_F(LabelTest, AHyperlinkUnderlinesOnlyUnderThePointerAndNeverDisabled) {
  auto* l = Nouveau("Ouvrir la console", 20, TypeLblStyle::lHyperText);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(l->Font().Color, CouleurFondSelection());
  EXPECT_FALSE(l->Font().Style & fsUnderline);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*l, 3, 3));
  // No time is advanced after the move: the underline has to come with the pointer's entry itself.
  EXPECT_TRUE(l->Font().Style & fsUnderline);
  bool clic = false;
  l->OnClick = [&](TControl*) { clic = true; };
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*l, 3, 3));
  EXPECT_TRUE(clic);
  E.Pilote.Deplacer({1, 1});
  EXPECT_FALSE(l->Font().Style & fsUnderline);
  // The label is disabled while the pointer is away, so the next move is a fresh entry onto a
  // disabled link.
  l->SetEnabled(false);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*l, 3, 3));
  EXPECT_FALSE(l->Font().Style & fsUnderline);
}

// A window that gives a link a bold font in the text colour still shows a link: its colour, and
// its underline while the pointer is over it.
TEST_F(LabelTest, AFontGivenToAHyperlinkKeepsItsLinkLook) {
  auto* l = Nouveau("Je n'ai pas de numéro de facture", 20, TypeLblStyle::lHyperText);
  auto* b = Nouveau("Base de connaissance", 50, TypeLblStyle::lBaseConnaissance);
  E.Pilote.JusquAuRepos();
  // The pointer rests on l alone, so the underline expected on b below does not depend on
  // hovering.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*l, 3, 3));
  for (TVrCustomLabel* c : {l, b}) {
    TFont f = c->Font();
    // This drops any underline from the copied font, so the one found after SetFont was put back
    // by the label.
    f.Style = fsBold;
    f.Color = clWindowText;
    c->SetFont(f);
  }
  EXPECT_EQ(l->Font().Color, CouleurFondSelection());
  EXPECT_EQ(l->Font().Style, fsBold | fsUnderline);
  EXPECT_EQ(b->Font().Color, CouleurFondSelection());
  EXPECT_EQ(b->Font().Style, fsBold | fsUnderline);
  E.Pilote.Deplacer({1, 1});
  EXPECT_EQ(l->Font().Style, fsBold);
}

// A theme change while a link shows recolours it in the new theme's link colour.
TEST_F(LabelTest, AHyperlinkTakesTheNewThemesLinkColour) {
  auto* l = Nouveau("Ouvrir la console", 20, TypeLblStyle::lHyperText);
  E.Pilote.JusquAuRepos();
  const TColor clair = l->Font().Color;
  Skin()->SetThemeSombre(true);
  E.Pilote.JusquAuRepos();
  const TColor sombre = l->Font().Color;
  // Read while the dark theme is still on, as the function answers for the current theme.
  const TColor attendu = CouleurFondSelection();
  Skin()->SetThemeSombre(false);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(sombre, attendu);
  EXPECT_EQ(l->Font().Color, clair);
}

TEST_F(LabelTest, TheWarningIsBoldItalicRed) {
  auto* l = Nouveau("Attention", 20, TypeLblStyle::lWarning);
  EXPECT_EQ(l->Font().Style, fsBold | fsItalic);
  EXPECT_EQ(l->Font().Color, CouleurRouge(false));
  EXPECT_TRUE(l->Transparent);
  // The same label changes preset, so the warning's transparency must not linger.
  l->SetLblStyle(TypeLblStyle::lDark);
  EXPECT_FALSE(l->Transparent);
}

class ImagesLabelsTest : public LabelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesLabelsTest, MatchesItsReference) {
  // The theme is set before the labels exist, so they are built and painted under it. The
  // parameter is true for dark.
  Skin()->SetThemeSombre(GetParam());
  Principale->SetColor(CouleurFondForme());
  // Tops are 25 apart for labels 17 high, which leaves 8 pixels between rows: the first ends at
  // 27, the next starts at 35.
  Nouveau("Texte ordinaire", 10);
  Nouveau("Information principale", 35, TypeLblStyle::LMainInformation);
  Nouveau("Bande sombre", 60, TypeLblStyle::lDark);
  Nouveau("Le mot de passe est trop court", 85, TypeLblStyle::lWarning);
  Nouveau("Ouvrir la console", 110, TypeLblStyle::lHyperText);
  Nouveau("Base de connaissance", 135, TypeLblStyle::lBaseConnaissance);
  Nouveau("Inactif", 160)->SetEnabled(false);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), GetParam() ? "labels_sombre" : "labels_clair");
}

INSTANTIATE_TEST_SUITE_P(Labels, ImagesLabelsTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });
