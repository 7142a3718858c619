// The HTTP configuration window on a real X server (Xvfb started by the test on a free display),
// used as a user would with xdotool: the mode chosen with the mouse is saved and shown, and a
// screenshot of the window is kept beside the test program. Skipped only when no X server starts.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BoucleGtkTest.h"
#include "forms/ServicesFormes.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/ws/SystemeFenetresGtk.h"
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
