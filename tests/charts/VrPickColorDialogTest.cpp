// The picker window driven as a user would: a colour typed or picked, accepted or cancelled.

#include "charts/VrPickColorDialog.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"

namespace {
class PickColorDialogTest : public FormesTest {
 protected:
  static TVrPickColorDialog* Dialogue() { return dynamic_cast<TVrPickColorDialog*>(Application().ActiveForm()); }
  void Remplacer(TEdit* AChamp, const std::string& ATexte) {
    Cliquer(AChamp);
    E.Pilote.Touche('A', ssCtrl);
    E.Pilote.Taper(ATexte);
  }
};
}  // namespace

TEST_F(PickColorDialogTest, ATypedHexadecimalColourIsTakenOnValider) {
  TVrColorDialog c(Principale);
  c.Color = 0x0000FF;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "Choix de couleur");
    EXPECT_EQ(d->EdHexColor->Text(), "0000FF");
    EXPECT_EQ(d->EdR->Text(), "255");
    Remplacer(d->EdHexColor, "00FF00");
    EXPECT_EQ(d->EdG->Text(), "255");
    EXPECT_EQ(d->EdR->Text(), "0");
    Cliquer(d->Bouton(VrBOK));
  });
  ASSERT_TRUE(c.Execute());
  EXPECT_EQ(c.Color, 0x00FF00u);
}

TEST_F(PickColorDialogTest, RedGreenAndBlueFieldsMoveTheHue) {
  TVrColorDialog c(Principale);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    Remplacer(d->EdR, "0");
    Remplacer(d->EdB, "255");
    EXPECT_EQ(d->EdHexColor->Text(), "FF0000");  // blue first, as stored
    EXPECT_EQ(d->EdH->Text(), "160");
    // A field being typed with no number in it changes nothing.
    Remplacer(d->EdG, "x");
    EXPECT_EQ(d->EdHexColor->Text(), "FF0000");
    Cliquer(d->Bouton(VrBOK));
  });
  ASSERT_TRUE(c.Execute());
  EXPECT_EQ(c.Color, 0xFF0000u);
}

TEST_F(PickColorDialogTest, CancelKeepsTheColourAndTheCustomColours) {
  TVrColorDialog c(Principale);
  c.Color = 0x123456;
  c.CustomColors = {"ColorA=00ABCDEF"};
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    Remplacer(d->EdHexColor, "00FF00");
    Cliquer(d->BtnAddPerso);
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_FALSE(c.Execute());
  EXPECT_EQ(c.Color, 0x123456u);
  EXPECT_EQ(c.CustomColors, std::vector<std::string>{"ColorA=00ABCDEF"});
}

TEST_F(PickColorDialogTest, AddedCustomColourIsKeptOnValider) {
  TVrColorDialog c(Principale);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TVrPickColorDialog* d = Dialogue();
    Remplacer(d->EdHexColor, "00FF00");
    Cliquer(d->BtnAddPerso);
    Cliquer(d->Bouton(VrBOK));
  });
  ASSERT_TRUE(c.Execute());
  ASSERT_FALSE(c.CustomColors.empty());
  EXPECT_EQ(c.CustomColors[0], "ColorA=0000FF00");
}

TEST_F(PickColorDialogTest, MatchesItsReferenceInTheLightTheme) {
  TVrColorDialog c(Principale);
  TImage image(1, 1);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    image = E.Pilote.Image(Dialogue()->Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_FALSE(c.Execute());
  ComparerAvecReference(image, "formes_choix_couleur_clair");
}
