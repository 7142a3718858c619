#pragma once
// The set-up of the skinned-window tests: the headless screen on a virtual clock, the services of
// the skinned windows registered as at start-up, the light theme, a main form.

#include <gtest/gtest.h>

#include <memory>

#include "core/OptionsLibrairies.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/ServicesFormes.h"
#include "forms/VrBoiteDeDialogue.h"
#include "graphics/VrJeuxCouleurs.h"
#include "forms/VrSkinForm.h"
#include "platform/ui/EcranVirtuel.h"
#include "RegionFrancaise.h"

class FormesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false;
    InstallerServicesFormes();
    // A skinned host, as every window of the program: its body follows the theme.
    Principale = Application().CreateForm<TVrSkinForm>(1, TGenreFenetre::gfPrincipale);
    Principale->SetBounds(100, 100, 400, 300);
    Principale->Show();
  }
  void TearDown() override {
    DesinstallerServicesFormes();
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false;
    InstallerTheme(TTheme::DepuisRessource("THEME_VR"));
  }
  IPtr<IGestionSkin> Skin() {
    IPtr<IGestionSkin> g;
    EXPECT_TRUE(TSingletonDictionnaireExtensions::TryGet(g));
    return g;
  }
  // The dialog on top (the active form).
  static TVrCustomBoiteDeDialogue* Dessus() { return dynamic_cast<TVrCustomBoiteDeDialogue*>(Application().ActiveForm()); }
  // Runs AScript on the loop once the next modal window is up.
  void Ensuite(std::function<void()> AScript) { E.Systeme.Poster(std::move(AScript)); }
  void Cliquer(TControl* AControle) { E.Pilote.Cliquer(TEcranVirtuel::Centre(*AControle)); }
  // Another window of the desktop takes the activation from the main form (freed by the caller).
  std::unique_ptr<TForm> ActiverAutreFenetre() {
    std::unique_ptr<TForm> f(Application().CreateForm<TForm>());
    f->SetBounds(500, 400, 200, 100);
    f->Show();
    E.Pilote.JusquAuRepos();
    EXPECT_FALSE(Principale->Active());
    return f;
  }

  TRegionFrancaise Region;
  TEcranVirtuel E;
  TVrSkinForm* Principale = nullptr;
};

// The same with the theme's system colours installed, as the application does at start-up.
class FormesCouleursTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    InstallerCouleursSystemeTheme();
  }
  void TearDown() override {
    DefinirResolveurCouleurSysteme(nullptr);
    FormesTest::TearDown();
  }
};
