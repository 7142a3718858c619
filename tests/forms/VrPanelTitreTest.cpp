/*
 * Checks how a title panel lays out its title, buttons and added controls, and how its buttons
 * answer clicks and the pointer. Each test sets up the panel built by the fixture, lets the form
 * run until idle, then reads positions, visibility or pixels. That pause matters, because sizes
 * and places are settled by then and not necessarily at the call that asked for the change. The
 * last cases compare the whole form with a stored picture, once in each theme.
 */
#include "forms/VrPanelTitre.h"

#include "EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "platform/ui/StdCtrls.h"

namespace {

class PanelTitreTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Panel = new TVrPanelTitre(Principale);
    Panel->SetParent(Principale);
    // Aligned to the top, the panel takes its width from the form, so the expected positions are
    // computed from Panel->Width() and not from fixed numbers.
    Panel->SetAlign(TAlign::alTop);
  }
  // Makes a button with an owner but no parent yet. The width given is the one it would like; the
  // panel may reduce it when room is short.
  TButton* Bouton(int ALargeur, const char* ATexte = "Bouton") {
    auto* b = new TButton(Principale);
    b->SetCaption(ATexte);
    b->SetBounds(0, 0, ALargeur, 20);
    return b;
  }
  void Peindre() { E.Pilote.JusquAuRepos(); }
  TVrPanelTitre* Panel = nullptr;
};

TEST_F(PanelTitreTest, QuitSitsAtTheFarRightAndHelpOneSpacingToItsLeft) {
  Panel->SetBoutonVisible(TVrPanelTitre::Quitter, true);
  Panel->SetBoutonVisible(TVrPanelTitre::Aide, true);
  Peindre();
  TVrBoutonTitre* quitter = Panel->Bouton(TVrPanelTitre::Quitter);
  TVrBoutonTitre* aide = Panel->Bouton(TVrPanelTitre::Aide);
  ASSERT_TRUE(quitter && aide);
  EXPECT_EQ(quitter->Left() + quitter->Width(), Panel->Width() - Panel->Espacement());
  EXPECT_EQ(aide->Left() + aide->Width(), quitter->Left() - Panel->Espacement());
  EXPECT_EQ(aide->Hint, "Aide");
  // Hiding the button frees it, so the pointer in aide must not be used after this call; the next
  // check asks the panel again.
  Panel->SetBoutonVisible(TVrPanelTitre::Aide, false);
  EXPECT_EQ(Panel->Bouton(TVrPanelTitre::Aide), nullptr) << "a hidden standard button is freed";
}

TEST_F(PanelTitreTest, StandardButtonsCallTheirEventsAndTheCourseButtonToggles) {
  int quitter = 0, bascule = 0;
  Panel->OnQuitterClick = [&](TControl*) { ++quitter; };
  Panel->OnBasculeCoursClick = [&](TControl*) { ++bascule; };
  Panel->SetBoutonVisible(TVrPanelTitre::Quitter, true);
  Panel->SetBoutonVisible(TVrPanelTitre::BasculeCours, true);
  Peindre();
  Cliquer(Panel->Bouton(TVrPanelTitre::Quitter));
  Cliquer(Panel->Bouton(TVrPanelTitre::BasculeCours));
  EXPECT_EQ(quitter, 1);
  EXPECT_EQ(bascule, 1);
  // The course selection is shown to begin with, so one click turns it off and leaves the button
  // down.
  EXPECT_FALSE(Panel->AfficherCoursSelection());
  EXPECT_TRUE(Panel->Bouton(TVrPanelTitre::BasculeCours)->Down());
}

TEST_F(PanelTitreTest, ALongTitleIsCutAndOfferedWholeInBoldAsTheHint) {
  const std::string titre = "Un très long titre de fenêtre qui ne tiendra jamais <entier> dans la place";
  Panel->SetTitre(titre);
  // A control 150 pixels wide takes room from the title, which has to end before it.
  Panel->AjouterControle(Bouton(150), 1, 4);
  Peindre();
  const TRect r = Panel->RectTitre();
  ASSERT_FALSE(r.IsEmpty());
  EXPECT_LE(r.Right, Panel->Width() - 150);
  std::string hint;
  THintInfo info;
  info.HintControl = Panel;
  info.CursorPos = {r.Left + 2, r.Top + 5};
  info.HintStr = &hint;
  // The answer comes back through info.HintStr, so the string it points to must live until the
  // call returns.
  Panel->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
  // The hint is HTML, so the angle brackets of the title are escaped; left as they are, <entier>
  // would be read as a tag.
  EXPECT_EQ(hint, "<div style=\"font-weight: bold\">Un très long titre de fenêtre qui ne tiendra jamais &lt;entier&gt; dans la "
                  "place</div>");
}

TEST_F(PanelTitreTest, ZoneControlsShrinkInProportionButGlyphButtonsKeepTheirWidth) {
  TButton* a = Bouton(300);
  TButton* b = Bouton(200);
  auto* glyphe = new TVrBoutonTitre(Principale);
  glyphe->SetBounds(0, 0, 22, 22);
  // The value returned is the control's index within its zone: 0 then 1 in the first zone, and 0
  // again for the first control of the next. The refusal of a second adding, -1, holds even for
  // another zone.
  EXPECT_EQ(Panel->AjouterControle(a, 0, 5), 0);
  EXPECT_EQ(Panel->AjouterControle(glyphe, 0, 5), 1);
  EXPECT_EQ(Panel->AjouterControle(b, 1, 5), 0);
  EXPECT_EQ(Panel->AjouterControle(a, 2, 5), -1) << "a control is added once";
  Peindre();
  EXPECT_EQ(glyphe->Width(), 22);
  EXPECT_LT(a->Width(), 300);
  // Both buttons shrink by the same factor, so 300 to 200 stays 1.5. The tolerance absorbs the
  // rounding to whole pixels.
  EXPECT_NEAR(static_cast<double>(a->Width()) / b->Width(), 1.5, 0.05);
  EXPECT_LE(b->Left() + b->Width(), Panel->Width());
  // The controls use up the row, so no room is left for a title.
  EXPECT_TRUE(Panel->RectTitre().IsEmpty());
}

TEST_F(PanelTitreTest, ASeparatorIsHiddenAsSoonAsANeighbourIs) {
  TButton* a = Bouton(60);
  TButton* b = Bouton(60);
  Panel->AjouterControle(a, 0, 4);
  Panel->AjouterSeparateur(0);
  Panel->AjouterControle(b, 0, 4);
  Peindre();
  TControl* sep = nullptr;
  // The separator is looked up among the panel's children by its type.
  for (int i = 0; i < Panel->ControlCount(); ++i)
    if (dynamic_cast<TTitleSep*>(Panel->Controls(i))) sep = Panel->Controls(i);
  ASSERT_NE(sep, nullptr);
  EXPECT_EQ(sep->Name, "Sep1");
  EXPECT_TRUE(sep->Visible());
  EXPECT_EQ(b->Left(), sep->Left() + 1 + 8);
  b->Hide();
  Peindre();
  EXPECT_FALSE(sep->Visible());
  b->Show();
  Peindre();
  EXPECT_TRUE(sep->Visible());
}

TEST_F(PanelTitreTest, TheLevelKeepsItsHeight) {
  // With no alignment the height depends only on the bounds asked for and on the level: 60 is
  // asked and 26 is kept.
  Panel->SetAlign(TAlign::alNone);
  Panel->SetBounds(0, 0, 300, 60);
  EXPECT_EQ(Panel->Height(), 26);
  Panel->SetNiveauTitre(TypeTitre::TT_PiedDePage);
  // Changing the level is enough to resize the panel, without a new call to SetBounds.
  EXPECT_EQ(Panel->Height(), 22);
  Panel->SetNiveauTitre(TypeTitre::TT_CommandesApplication);
  Panel->SetBounds(0, 0, 300, 60);
  // This level does not impose a height, so the same request for 60 is now honoured.
  EXPECT_EQ(Panel->Height(), 60);
}

TEST_F(PanelTitreTest, TheExpandButtonShowsAndHidesItsControlBelowThePanel) {
  auto* volet = new TButton(Principale);
  volet->SetParent(Principale);
  // A different alignment to start with, so that the check for alTop after the click proves the
  // panel changed it.
  volet->SetAlign(TAlign::alLeft);
  volet->Hide();
  int deploiements = 0, replis = 0;
  Panel->OnExpand = [&](TControl*) { ++deploiements; };
  Panel->OnCollapse = [&](TControl*) { ++replis; };
  Panel->SetExpandControl(volet);
  Peindre();
  ASSERT_NE(Panel->BoutonExpand(), nullptr);
  EXPECT_EQ(Panel->BoutonExpand()->Hint, "Cliquer ici pour déployer le volet");
  Cliquer(Panel->BoutonExpand());
  EXPECT_TRUE(Panel->Expanded());
  EXPECT_TRUE(volet->Visible());
  EXPECT_EQ(volet->Align(), TAlign::alTop) << "realigned to the top";
  Cliquer(Panel->BoutonExpand());
  EXPECT_FALSE(volet->Visible());
  EXPECT_EQ(deploiements, 1);
  EXPECT_EQ(replis, 1);
  Panel->SetExpandControl(nullptr);
  EXPECT_EQ(Panel->BoutonExpand(), nullptr);
}

// A button disabled under the pointer (a command that becomes unavailable while the mouse rests
// on it) looks as disabled as one the pointer never reached: no hover background.
TEST_F(PanelTitreTest, AButtonDisabledUnderThePointerLosesItsHoverLook) {
  Panel->SetBoutonVisible(TVrPanelTitre::Quitter, true);
  Peindre();
  TVrBoutonTitre* b = Panel->Bouton(TVrPanelTitre::Quitter);
  ASSERT_NE(b, nullptr);
  // A point one pixel inside the button's corner, converted to the form's coordinates because the
  // picture is taken of the form.
  const TPoint coin = Principale->ScreenToClient(b->ClientToScreen({1, 1}));
  auto fond = [&] {
    Peindre();
    return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(coin.X, coin.Y);
  };
  b->SetEnabled(false);
  // Taken before the pointer has been over the button, this is the plain disabled look that the
  // later one is compared with.
  const TColor desactive = fond();
  b->SetEnabled(true);
  E.Pilote.Deplacer(TEcranVirtuel::Centre(*b));
  ASSERT_NE(fond(), desactive) << "the hover look shows on an enabled button";
  b->SetEnabled(false);
  EXPECT_EQ(fond(), desactive);
  b->SetEnabled(true);
  // The pointer has not moved since, so the hover look must come back from the change of state
  // alone.
  EXPECT_NE(fond(), desactive) << "enabled again under the pointer, it is hot again";
}

class ImagesPanelTitreTest : public PanelTitreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesPanelTitreTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam());
  Panel->SetIcone(TypeInfoChar::CreateBasic(0xE975, clNone, efsNormal, rNormal));
  Panel->SetTitre("Certificats");
  Panel->AjouterControle(Bouton(70, "Filtrer"), 0, 5);
  Panel->AjouterSeparateur(0);
  Panel->AjouterControle(Bouton(70, "Trier"), 0, 5);
  Panel->SetBoutonVisible(TVrPanelTitre::Aide, true);
  Panel->SetBoutonVisible(TVrPanelTitre::Configuration, true);
  Panel->SetBoutonVisible(TVrPanelTitre::Quitter, true);
  auto* pied = new TVrPanelTitre(Principale);
  pied->SetParent(Principale);
  pied->SetAlign(TAlign::alBottom);
  pied->SetNiveauTitre(TypeTitre::TT_Secondaire);
  pied->SetTitre("Détails");
  Peindre();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), GetParam() ? "formes_titre_sombre" : "formes_titre_clair");
}

// Names the cases by theme; without this function they would be numbered 0 and 1.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesPanelTitreTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace
