// The application's toast shown by a skinned form and a skinned panel, as the user sees it over
// them in each theme, and gone after its duration on the process clock.

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/ServicesFormes.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "graphics/ReferencesImages.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/EcranVirtuel.h"
#include "shell/InstanciateursServicesComposants.h"

namespace {

// The parameter is the theme: true runs the case in the dark one. `E`, a member, is built before
// `SetUp` and destroyed after `TearDown`, so the virtual screen outlives the services installed
// and removed there.
class ToastFormeTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false;
    InstallerServicesFormes();
    InstanciateursServicesComposants() = CreerInterface<IInstanciateursServicesComposants, TInstanciateursServicesComposants>();
    IPtr<IGestionSkin> skin;
    // A failed assertion here ends `SetUp` with `Forme` still null; gtest then skips the test's
    // body but still runs `TearDown`, which therefore never touches `Forme`.
    ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(skin));
    skin->SetThemeSombre(GetParam());
    Forme = Application().CreateForm<TVrSkinForm>(1, TGenreFenetre::gfPrincipale);
    Forme->SetBounds(100, 100, 480, 300);
    Panneau = new TVrSkinPanel(Forme);
    Panneau->SetParent(Forme);
    Panneau->SetBounds(20, 150, 300, 130);
    Forme->Show();
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    InstanciateursServicesComposants() = nullptr;
    DesinstallerServicesFormes();
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false;
    // The theme is global to the process: without this, the dark case would leave its colours to
    // the tests run after it.
    InstallerTheme(TTheme::DepuisRessource("THEME_VR"));
  }
  // The form with every visible toast over it, as on the screen.
  TImage Ecran() const {
    TImage image = E.Pilote.Image(Forme->Fenetre().Id());
    TCanvasImage c(image);
    // Toasts are windows of their own, with bounds in screen coordinates, so the form's origin is
    // subtracted: a toast at (120, 260) over the form at (100, 100) is drawn at (20, 160) in its
    // image.
    for (const auto& [id, f] : E.Systeme.Fenetres())
      if (f->Visible() && f->Genre() == TGenreFenetre::gfBulle)
        c.Draw(f->Bornes().Left - Forme->Left(), f->Bornes().Top - Forme->Top(), E.Pilote.Image(id));
    return image;
  }
  // Counts the visible bubble windows of the whole virtual screen, whichever control showed them.
  int ToastsVisibles() const {
    int n = 0;
    for (const auto& [id, f] : E.Systeme.Fenetres()) n += f->Visible() && f->Genre() == TGenreFenetre::gfBulle;
    return n;
  }
  TEcranVirtuel E;
  TVrSkinForm* Forme = nullptr;
  TVrSkinPanel* Panneau = nullptr;
};

TEST_P(ToastFormeTest, TheFormsAndThePanelsToastsOverThemAndGoneInTime) {
  Forme->AfficherToast(0, "Certificat installé", false);
  Panneau->AfficherToastTemporaire(3, "Le certificat expire dans 5 jours", true, 4000);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(ToastsVisibles(), 2);
  ComparerAvecReference(Ecran(), GetParam() ? "formes_toast_sombre" : "formes_toast_clair");
  // The limit is checked to the millisecond: at 3999 of the 4000 asked for the toast is still up,
  // and one more takes it away.
  E.Pilote.Avancer(3999);
  EXPECT_TRUE(Panneau->ToastVisible());
  E.Pilote.Avancer(1);
  EXPECT_FALSE(Panneau->ToastVisible());
  EXPECT_TRUE(Forme->ToastVisible()) << "shown without a duration, it stays";
  EXPECT_EQ(ToastsVisibles(), 1);
}

INSTANTIATE_TEST_SUITE_P(Themes, ToastFormeTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace
