#pragma once
// The set-up of the skinned-window tests: the headless screen on a virtual clock, the services of
// the skinned windows registered as at start-up, the light theme, a main form.

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/ServicesFormes.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrSkinForm.h"
#include "platform/ui/EcranVirtuel.h"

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

  TEcranVirtuel E;
  TVrSkinForm* Principale = nullptr;
};
