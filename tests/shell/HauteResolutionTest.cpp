// The launcher's window on a screen of 192 pixels per inch (a scale of 2, or X11's Xft.dpi 192):
// every control, caption and picture is twice its size at 96, and pictures in both themes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/AttenteApplication.h"
#include "core/OptionsSolvard.h"
#include "forms/ServicesFormes.h"
#include "core/OptionsLibrairies.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/Theme.h"
#include "MesuresResolution.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/Couleur.h"
#include "core/ClientHttp.h"
#include "platform/ui/EcranVirtuel.h"
#include "shell/ApplicationTremalinVcl.h"
#include "shell/FicheLanceurSolvard.h"
#include "shell/FichesLanceur.h"
#include "shell/FrameLanceurSolvard.h"
#include "shell/FramesLanceur.h"
#include "shell/GestionEtatApplicationTm.h"
#include "shell/InformationApplicationLanceur.h"

namespace {

using testsolvard::Mesurer;
using testsolvard::TMesures;

IPtr<IGestionSkin> Skin() {
  IPtr<IGestionSkin> g;
  EXPECT_TRUE(TSingletonDictionnaireExtensions::TryGet(g));
  return g;
}

class LanceurHauteResolution : public ::testing::Test {
 protected:
  void TearDown() override {
    DefinirDPIEcranCourant(96);
    DefinirResolveurCouleurSysteme(nullptr);
    DesinstallerServicesFormes();
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false;
    InstallerTheme(TTheme::DepuisRessource("THEME_VR"));
  }
  // The window in its first state on a screen of APPI, shown and painted.
  TFicheLanceurSolvard* Montrer(TEcranVirtuel& E, int APPI, bool ASombre) {
    E.Systeme.SetPPIEcran(APPI);
    DefinirDPIEcranCourant(APPI);  // as the window-system application does at start
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false;
    InstallerServicesFormes();
    InstallerCouleursSystemeTheme();
    Skin()->SetThemeSombre(ASombre);
    auto info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
    // Made as the program makes it (the default look of its windows).
    auto* f = TApplicationTremalinVcl::CreerFiche<TFicheLanceurSolvard>(info);
    Session = std::make_unique<TSessionClientsHttp>(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false});
    Attente = CreerInterface<IAttente, TAttenteApplication>(&E.Systeme);
    Etat = IPtr<TGestionEtatApplicationTm>(::Creer<TGestionEtatApplicationTm>(f, *Session, Attente, nullptr));
    Etat->ChangerEtat(1);
    f->SetBounds(0, 0, f->Width(), f->Height());
    f->Show();
    E.Pilote.JusquAuRepos();
    return f;
  }
  std::unique_ptr<TSessionClientsHttp> Session;
  IPtr<IAttente> Attente;
  IPtr<TGestionEtatApplicationTm> Etat;
};

// Each state's frame is made once the window is on the screen: it is laid out at the window's
// resolution too. (The administrator's states need a signed-in administrator: they are made the
// same way.)
class EtatsHauteResolution : public LanceurHauteResolution, public ::testing::WithParamInterface<int> {
 protected:
  TMesures MesurerEtat(int APPI) {
    TMesures r;
    TEcranVirtuel E;
    auto* f = Montrer(E, APPI, false);
    EXPECT_EQ(f->PixelsPerInch, APPI);
    if (GetParam() == 0) {  // the administrator's entries
      auto* c = dynamic_cast<TFrameConfigurationConnexionTm*>(f->FrameCourante());
      EXPECT_NE(c, nullptr);
      if (c) E.Pilote.Cliquer(TEcranVirtuel::Centre(*c->rbAdministrateur));
    } else if (GetParam() != 1) {
      Etat->ChangerEtat(GetParam());
    }
    E.Pilote.JusquAuRepos();
    Mesurer(*f, "fiche", r);
    f->Hide();
    Etat.reset();
    delete f;
    DesinstallerServicesFormes();
    return r;
  }
};

TEST_P(EtatsHauteResolution, EveryControlAndCaptionIsTwiceItsSizeAt96) {
  const TMesures a96 = MesurerEtat(96), a192 = MesurerEtat(192);
  testsolvard::VerifierDouble(a96, a192, "fiche");
}

std::string NomEtat(const ::testing::TestParamInfo<int>& I) {
  static const std::vector<std::string> noms{"Administrator", "Connection", "", "", "InvoiceNumber", "NextConnections"};
  return noms[static_cast<size_t>(I.param)];
}

INSTANTIATE_TEST_SUITE_P(Etats, EtatsHauteResolution, ::testing::Values(1, 0, 4, 5), NomEtat);

// The desktop's theme changes while the window is open: the band right of the menus takes the new
// theme with them (it kept the colour of the theme the window was made in).
TEST_F(LanceurHauteResolution, TheBandRightOfTheMenusFollowsAChangeOfTheme) {
  TEcranVirtuel E;
  auto* f = Montrer(E, 96, false);
  Skin()->SetThemeSombre(true);
  E.Pilote.JusquAuRepos();
  const TImage image = E.Pilote.Image(f->Fenetre().Id());
  const TPoint p = f->ScreenToClient(TEcranVirtuel::Centre(*f->pnlBoutons));
  EXPECT_EQ(image.Couleur(p.X, p.Y), f->itlbrMenuPrincipal->FondEffectif());
  EXPECT_NE(f->itlbrMenuPrincipal->FondEffectif(), TTheme::DepuisRessource("THEME_VR").Couleur("forme.fond"));
  f->Hide();
  Etat.reset();
  delete f;
}

// The line under the product's title is black on the light theme and white on the dark one, and
// follows a change of theme (black, it was lost on the dark theme's grey).
TEST_F(LanceurHauteResolution, TheTitlesUnderlineTakesTheThemesTextColour) {
  TEcranVirtuel E;
  auto* f = Montrer(E, 96, false);
  const auto couleurLigne = [&] {
    const TImage image = E.Pilote.Image(f->Fenetre().Id());
    const TPoint p = f->ScreenToClient(TEcranVirtuel::Centre(*f->PanelSeparateur));
    return image.Couleur(p.X, p.Y);
  };
  EXPECT_EQ(couleurLigne(), clBlack);
  Skin()->SetThemeSombre(true);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(couleurLigne(), clWhite);
  Skin()->SetThemeSombre(false);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(couleurLigne(), clBlack);
  f->Hide();
  Etat.reset();
  delete f;
}

// The program gives its forms the theme's form colour (F8F8F8 on the light theme, where the panels
// kept the buttons' F0F0F0: a band of another grey under the title): the window's panels, its
// content frame and its pictures take their form's colour, in both themes, and the window takes
// the new theme's when the desktop's theme changes while it is open.
TEST_F(LanceurHauteResolution, ThePanelsTakeTheirFormsColour) {
  for (bool sombre : {false, true}) {
    SCOPED_TRACE(sombre ? "dark, then light" : "light, then dark");
    TEcranVirtuel E;
    auto* f = Montrer(E, 96, sombre);
    InitialiserFormeParDefaut(*f);  // what the program does to each form it makes
    for (bool changement : {false, true}) {
      SCOPED_TRACE(changement ? "after the change of theme" : "as made");
      if (changement) Skin()->SetThemeSombre(!sombre);
      RepeindreToutesLesFenetres();
      E.Pilote.JusquAuRepos();
      const TImage image = E.Pilote.Image(f->Fenetre().Id());
      const auto couleur = [&](const TControl& AControle, TPoint APoint) {
        const TPoint p = f->ScreenToClient(AControle.ClientToScreen(APoint));
        return image.Couleur(p.X, p.Y);
      };
      const TColor fond = CouleurFondForme();
      EXPECT_EQ(f->Color(), fond);
      EXPECT_EQ(couleur(*f, {5, f->LabelTitreProduit->Top() + 2}), fond) << "the form itself";
      EXPECT_EQ(couleur(*f->ImageClient, {1, 1}), fond) << "the program's picture";
      EXPECT_EQ(couleur(*f->FrameLanceur, {2, f->FrameLanceur->Height() - 3}), fond) << "the frame";
      EXPECT_EQ(couleur(*f->FrameLanceur->Image1, {1, 1}), fond) << "the state's picture";
      TCustomControl* panneau = f->FrameLanceur->PanelPrincipal;
      EXPECT_EQ(couleur(*panneau, {panneau->Width() - 2, panneau->Height() - 2}), fond) << "the content's panel";
    }
    f->Hide();
    Etat.reset();
    delete f;
    DesinstallerServicesFormes();
  }
}

std::string NomFichierEtat(int AEtat) {
  static const std::vector<std::string> noms{"administrateur", "connexion", "", "", "numero_facture", "connexions_suivantes"};
  return noms[static_cast<size_t>(AEtat)];
}

// The window in each state a user reaches without a hosting service, in both themes.
class ImagesLanceurHauteResolution : public LanceurHauteResolution, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(ImagesLanceurHauteResolution, TheWindowAt192MatchesItsReference) {
  const auto [etat, sombre] = GetParam();
  TEcranVirtuel E;
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  auto* f = Montrer(E, 192, sombre);
  if (etat == 0) {  // the administrator's entries
    auto* c = dynamic_cast<TFrameConfigurationConnexionTm*>(f->FrameCourante());
    ASSERT_NE(c, nullptr);
    E.Pilote.Cliquer(TEcranVirtuel::Centre(*c->rbAdministrateur));
  } else if (etat != 1) {
    Etat->ChangerEtat(etat);
  }
  E.Pilote.JusquAuRepos();
  const std::string theme = sombre ? "sombre" : "clair";
  // The window users see, made as the program makes it: its body in the theme's form colour (black
  // in the dark theme, where a form made directly showed its panels' dark grey).
  const TImage image = E.Pilote.Image(f->Fenetre().Id());
  EXPECT_EQ(image.Couleur(image.Width() - MulDiv96(10, 192), image.Height() / 2) & 0xFFFFFF, CouleurFondForme() & 0xFFFFFF);
  ComparerAvecReference(E.Pilote.Image(f->Fenetre().Id()),
                        etat == 1 ? "lanceur_fenetre_192_" + theme : "lanceur_fenetre_192_" + NomFichierEtat(etat) + "_" + theme);
  f->Hide();
  Etat.reset();
  delete f;
}

INSTANTIATE_TEST_SUITE_P(EtatsThemes, ImagesLanceurHauteResolution,
                         ::testing::Combine(::testing::Values(1, 0, 4, 5), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& I) {
                           return NomEtat({std::get<0>(I.param), 0}) + (std::get<1>(I.param) ? "Dark" : "Light");
                         });

}  // namespace
