// The HTTP configuration window on a real X server (Xvfb started by the test on a free display),
// used as a user would with xdotool: the mode chosen with the mouse is saved and shown, and a
// screenshot of the window is kept beside the test program. Skipped only when no X server starts.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BoucleGtkTest.h"
#include "../VerificationsTest.h"
#include "forms/VrMessages.h"
#include "graphics/VrSarpFontCodes.h"
#include "forms/VrUtilitairesControles.h"
#include "services/FicheConfigAdminWindows.h"
#include "shell/AffichageConfigAdminWindows.h"
#include "net/TestCertificatServeur.h"
#include "platform/ws/Timer.h"
#include "forms/ServicesFormes.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "shell/AttenteApplicationVcl.h"
#include "shell/FicheConfigClientsHttp.h"
#include "shell/PersistanceParametresApplicatif.h"

namespace {

using namespace testsolvard;
namespace fs = std::filesystem;

TEST(FicheConfigHttpGtk, UnUtilisateurChoisitSesProxiesPuisLaDetectionAutomatiqueALaSouris) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  RecenserPersistanceParametresApplicatif();
  const std::string dossier = DossierTemporairePrive() + "/config-http-gtk-" + std::to_string(::getpid()) + "/";
  fs::remove_all(dossier);
  fs::create_directories(dossier);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  TypeGenreConfigProxyClientsHttp apresTremalin = gcpConfigSysteme, apresWpad = gcpConfigSysteme;
  bool boutonsActifs = false;
  {
    TSessionsClientsHttp sessions(dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{}, [] { return TypeInfoProxyHttp{}; });
    (void)sessions.SetProxyHttpTremalin("proxy.exemple.fr:3128");
    {
      auto* f = new TFicheConfigClientsHttp(nullptr, sessions, nullptr, false);
      f->SetBounds(20, 20, f->Width(), f->Height());
      f->Show();
      Pomper(*s, 500);
      ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", "Configuration HTTP", "windowfocus", "--sync", "%1"}));
      CliquerControle(*s, *f->rbConfigTremalin);
      PomperJusqua(*s, [&] { return sessions.Config().FGenreConfigProxy == gcpConfigTremalin; });
      apresTremalin = sessions.Config().FGenreConfigProxy;
      boutonsActifs = f->btnProxyHttpTremalin->Enabled();
      const auto capture = fs::temp_directory_path() / ("solvard-config-http-" + std::to_string(getpid()) + ".png");
      const pid_t imp = LancerProgramme({"import", "-display", x.Affichage(), "-window", "root", capture.string()});
      AttendreProgramme(*s, imp);
      if (fs::exists(capture)) {
        const TImage ecran = TImage::DepuisFichier(capture.string());
        const TPoint o = f->ClientOrigin();
        ecran.Extraire(RectTaille(o.X, o.Y, f->ClientRect().Width(), f->ClientRect().Height())).EnregistrerPng("config_http_gtk.png");
        fs::remove(capture);
      }
      CliquerControle(*s, *f->rbWpad);
      PomperJusqua(*s, [&] { return sessions.Config().FGenreConfigProxy == gcpWpad; });
      apresWpad = sessions.Config().FGenreConfigProxy;
      f->Hide();
      f->Liberer();
    }
  }
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();
  fs::remove_all(dossier);
  EXPECT_EQ(apresTremalin, gcpConfigTremalin);
  EXPECT_TRUE(boutonsActifs);
  EXPECT_EQ(apresWpad, gcpWpad);
  EXPECT_TRUE(fs::exists("config_http_gtk.png")) << "no screenshot";
}

}  // namespace

namespace {

// "Copier ces paramètres vers ceux par défaut du système" where the rights cannot be asked for
// (pkexec without an authentication agent: 127): one error box, which has the keyboard focus over
// the dialog, says why; Enter closes it and nothing else is said. Its picture is kept
// ("elevation_impossible_gtk.png").
TEST(FicheConfigHttpGtk, LesDroitsQuiNePeuventEtreDemandesSontDitsUneFoisAvecLeFocus) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  RecenserPersistanceParametresApplicatif();
  const std::string dossier = DossierTemporairePrive() + "/config-http-elevation-" + std::to_string(::getpid()) + "/";
  fs::remove_all(dossier);
  fs::create_directories(dossier + "bin");
  {
    std::ofstream pkexec(dossier + "bin/pkexec");
    pkexec << "#!/bin/sh\nsleep 1\nexit 127\n";  // a moment looking for an agent
  }
  fs::permissions(dossier + "bin/pkexec", fs::perms::owner_all);
  const std::string chemin = dossier + "bin:" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  testsolvard::TGardeEnvironnement garde("PATH", chemin.c_str());
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  FicheConfigAdminDansLeProcessus() = AfficherFicheConfigAdminWindowsSkinnee;  // as the program's entry sets it
  std::vector<std::string> boites;  // the kind of each box, in order
  std::string bouclier, legende;
  bool boiteActive = false;
  {
    TSessionsClientsHttp sessions(dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{}, [] { return TypeInfoProxyHttp{}; });
    (void)sessions.SetProxyHttpTremalin("proxy.exemple.fr:3128");
    // The wait keeps the loop running and the dialog disabled while pkexec runs, as in the program.
    IPtr<IAttente> attente(CreerInterface<IAttente, TAttenteApplicationVcl>());
    auto* f = new TFicheConfigClientsHttp(nullptr, sessions, attente, false);
    f->SetBounds(20, 20, f->Width(), f->Height());
    f->Show();
    Pomper(*s, 500);
    ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", "Configuration HTTP", "windowfocus", "--sync", "%1"}));
    CliquerControle(*s, *f->rbConfigTremalin);
    PomperJusqua(*s, [&] { return f->btnCopierConfigTremalinVersConfigSysteme->Enabled(); });
    // The button bears the shield of the program's own symbol font, not a character the machine's
    // fonts may lack.
    bouclier = f->btnCopierConfigTremalinVersConfigSysteme->Glyphe();
    legende = f->btnCopierConfigTremalinVersConfigSysteme->Caption();
    Pomper(*s, 200);
    f->Fenetre().Tampon().EnregistrerPng("config_http_bouclier_gtk.png");
    // Each box shown is looked at from the loop it runs, then closed by the user's Enter.
    TTimer regard;
    regard.SetInterval(300);
    TForm* vue = nullptr;
    regard.OnTimer = [&] {
      TForm* b = FichePremierPlan(f);
      if (!b || b == f || b == vue) return;
      vue = b;
      boites.push_back(dynamic_cast<TVrErreur*>(b) ? "erreur" : dynamic_cast<TVrInformation*>(b) ? "information" : b->Caption());
      boiteActive = s->FenetreActive() == b->Fenetre().Id();
      b->Fenetre().Tampon().EnregistrerPng("elevation_impossible_gtk.png");
      (void)Xdotool(*s, {"key", "Return"});
    };
    regard.SetEnabled(true);
    CliquerControle(*s, *f->btnCopierConfigTremalinVersConfigSysteme, 40);
    Pomper(*s, 2500);
    regard.SetEnabled(false);
    f->Hide();
    f->Liberer();
  }
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();
  TTestCertificatServeurTestApi::SetAdministrateur(-1);
  FicheConfigAdminDansLeProcessus() = nullptr;
  fs::remove_all(dossier);
  EXPECT_EQ(boites, std::vector<std::string>{"erreur"});
  EXPECT_EQ(bouclier, TexteCodeChar(KCodeBouclierElevation));
  EXPECT_EQ(legende, "Copier ces paramètres vers ceux par défaut du système");
  EXPECT_TRUE(boiteActive) << "the box was shown without the keyboard focus";
}

}  // namespace
