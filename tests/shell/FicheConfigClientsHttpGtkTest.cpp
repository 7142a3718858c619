// The HTTP configuration window on a real X server (Xvfb started by the test on a free display),
// used as a user would with xdotool: the mode chosen with the mouse is saved and shown, and a
// screenshot of the window is kept beside the test program; and the window on the screens of its
// users, at scale 1 and 2. Skipped only when no X server starts.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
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

// What each of these tests sets up: an X server of its own (of a given screen, at a given scale),
// the settings' persistence, a private settings folder, GTK's window system and the forms'
// services; undone at the end. Open() shows the dialog and gives it the desktop's focus, as the
// user's first click would.
class FicheConfigHttpGtk : public testing::Test {
 protected:
  // False when no X server starts here.
  [[nodiscard]] bool Demarrer(const std::string& ANom, const std::string& AEcran = "800x600x24", int AEchelle = 1) {
    X.emplace(AEcran);
    if (X->Affichage().empty()) return false;
    setenv("DISPLAY", X->Affichage().c_str(), 1);
    // The scale the case asks for, the variables put back as they were when the test ends.
    const std::string echelle = std::to_string(AEchelle);
    GardeEchelle.emplace("GDK_SCALE", AEchelle > 1 ? echelle.c_str() : nullptr);
    GardeEchellePolices.emplace("GDK_DPI_SCALE", nullptr);
    RecenserPersistanceParametresApplicatif();
    Dossier = DossierTemporairePrive() + "/" + ANom + "-" + std::to_string(::getpid()) + "/";
    fs::remove_all(Dossier);
    fs::create_directories(Dossier);
    S = CreerSystemeFenetresGtk();
    InstallerServicesFormes();
    return true;
  }
  void TearDown() override {
    if (!S) return;
    DesinstallerServicesFormes();
    LibererApplication();
    S.reset();
    fs::remove_all(Dossier);
  }
  // The dialog on ASessions, shown and focused; null when the desktop did not find it.
  // APlacer: at (20, 20) rather than where the dialog places itself.
  TFicheConfigClientsHttp* Ouvrir(TSessionsClientsHttp& ASessions, IPtr<IAttente> AAttente = nullptr, bool APlacer = true) {
    auto* f = new TFicheConfigClientsHttp(nullptr, ASessions, AAttente, false);
    if (APlacer) f->SetBounds(20, 20, f->Width(), f->Height());
    f->Show();
    Pomper(*S, 500);
    if (!Xdotool(*S, {"search", "--sync", "--name", "Configuration HTTP", "windowfocus", "--sync", "%1"})) return nullptr;
    return f;
  }
  TSessionsClientsHttp Sessions() {
    return TSessionsClientsHttp(Dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{}, [] { return TypeInfoProxyHttp{}; });
  }

  std::optional<testsolvard::TGardeEnvironnement> GardeEchelle, GardeEchellePolices;
  std::optional<TServeurX> X;
  std::string Dossier;
  std::unique_ptr<TSystemeFenetres> S;
};

TEST_F(FicheConfigHttpGtk, UnUtilisateurChoisitSesProxiesPuisLaDetectionAutomatiqueALaSouris) {
  if (!Demarrer("config-http-gtk")) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  TypeGenreConfigProxyClientsHttp apresTremalin = gcpConfigSysteme, apresWpad = gcpConfigSysteme;
  bool boutonsActifs = false;
  {
    TSessionsClientsHttp sessions = Sessions();
    (void)sessions.SetProxyHttpTremalin("proxy.exemple.fr:3128");
    {
      auto* f = Ouvrir(sessions);
      ASSERT_NE(f, nullptr) << "the desktop did not find the dialog";
      CliquerControle(*S, *f->rbConfigTremalin);
      PomperJusqua(*S, [&] { return sessions.Config().FGenreConfigProxy == gcpConfigTremalin; });
      apresTremalin = sessions.Config().FGenreConfigProxy;
      boutonsActifs = f->btnProxyHttpTremalin->Enabled();
      if (const TImage ecran = CapturerEcran(*S, X->Affichage()); !ecran.Empty()) {
        const TPoint o = f->ClientOrigin();
        ecran.Extraire(RectTaille(o.X, o.Y, f->ClientRect().Width(), f->ClientRect().Height())).EnregistrerPng("config_http_gtk.png");
      }
      CliquerControle(*S, *f->rbWpad);
      PomperJusqua(*S, [&] { return sessions.Config().FGenreConfigProxy == gcpWpad; });
      apresWpad = sessions.Config().FGenreConfigProxy;
      f->Hide();
      f->Liberer();
    }
  }
  EXPECT_EQ(apresTremalin, gcpConfigTremalin);
  EXPECT_TRUE(boutonsActifs);
  EXPECT_EQ(apresWpad, gcpWpad);
  EXPECT_TRUE(fs::exists("config_http_gtk.png")) << "no screenshot";
}

// "Copier ces paramètres vers ceux par défaut du système" where the rights cannot be asked for
// (pkexec without an authentication agent: 127): one error box, which has the keyboard focus over
// the dialog, says why; Enter closes it and nothing else is said. Its picture is kept
// ("elevation_impossible_gtk.png").
TEST_F(FicheConfigHttpGtk, LesDroitsQuiNePeuventEtreDemandesSontDitsUneFoisAvecLeFocus) {
  if (!Demarrer("config-http-elevation")) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  const std::string& dossier = Dossier;
  fs::create_directories(dossier + "bin");
  {
    std::ofstream pkexec(dossier + "bin/pkexec");
    pkexec << "#!/bin/sh\nsleep 1\nexit 127\n";  // a moment looking for an agent
  }
  fs::permissions(dossier + "bin/pkexec", fs::perms::owner_all);
  const std::string chemin = dossier + "bin:" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  testsolvard::TGardeEnvironnement garde("PATH", chemin.c_str());
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  FicheConfigAdminDansLeProcessus() = AfficherFicheConfigAdminWindowsSkinnee;  // as the program's entry sets it
  std::vector<std::string> boites;  // the kind of each box, in order
  std::string bouclier, legende;
  bool boiteActive = false;
  {
    TSessionsClientsHttp sessions = Sessions();
    (void)sessions.SetProxyHttpTremalin("proxy.exemple.fr:3128");
    // The wait keeps the loop running and the dialog disabled while pkexec runs, as in the program.
    IPtr<IAttente> attente(CreerInterface<IAttente, TAttenteApplicationVcl>());
    auto* f = Ouvrir(sessions, attente);
    ASSERT_NE(f, nullptr) << "the desktop did not find the dialog";
    CliquerControle(*S, *f->rbConfigTremalin);
    PomperJusqua(*S, [&] { return f->btnCopierConfigTremalinVersConfigSysteme->Enabled(); });
    // The button bears the shield of the program's own symbol font, not a character the machine's
    // fonts may lack.
    bouclier = f->btnCopierConfigTremalinVersConfigSysteme->Glyphe();
    legende = f->btnCopierConfigTremalinVersConfigSysteme->Caption();
    Pomper(*S, 200);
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
      boiteActive = S->FenetreActive() == b->Fenetre().Id();
      b->Fenetre().Tampon().EnregistrerPng("elevation_impossible_gtk.png");
      (void)Xdotool(*S, {"key", "Return"});
    };
    regard.SetEnabled(true);
    CliquerControle(*S, *f->btnCopierConfigTremalinVersConfigSysteme, 40);
    Pomper(*S, 2500);
    regard.SetEnabled(false);
    f->Hide();
    f->Liberer();
  }
  TTestCertificatServeurTestApi::SetAdministrateur(-1);
  FicheConfigAdminDansLeProcessus() = nullptr;
  EXPECT_EQ(boites, std::vector<std::string>{"erreur"});
  EXPECT_EQ(bouclier, TexteCodeChar(KCodeBouclierElevation));
  EXPECT_EQ(legende, "Copier ces paramètres vers ceux par défaut du système");
  EXPECT_TRUE(boiteActive) << "the box was shown without the keyboard focus";
}

// The dialog on the screens of its users, each on an X server of its own: a laptop's 1366 x 768 at
// scale 1, a high-resolution 2560 x 1600 at scale 2 (GDK_SCALE=2), and a 1920 x 1080 at scale 2,
// where the dialog at twice its size is taller than the screen: there it is fitted to the screen
// and scrolls. Every section's controls are found inside the screen, within what the window
// shows (scrolled into view where it scrolls), and the real mouse reaches the last section's check
// box and the last mode. Screenshots are kept beside the test program. GTK takes its display and
// its scale once a process: each case runs alone in a process of its own.
struct CasEcranConfigHttp {
  const char* Nom;
  const char* Ecran;
  int Largeur, Hauteur, Echelle;
};

class EcransConfigHttpGtk : public FicheConfigHttpGtk, public testing::WithParamInterface<CasEcranConfigHttp> {};

TEST_P(EcransConfigHttpGtk, ChaqueSectionEstEntiereSurLEcranEtAtteinteALaSouris) {
  const CasEcranConfigHttp& cas = GetParam();
  // GTK reads its display and scale once a process: each screen runs alone in a process of its own.
  if (DansUnProcessusAPart("SOLVARD_TEST_ECRAN_CONFIG_HTTP", cas.Nom, {{"SOLVARD_XVFB_ECRAN", cas.Ecran}})) return;
  if (!Demarrer("config-http-ecrans", cas.Ecran, cas.Echelle))
    GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  const TRect ecran{0, 0, cas.Largeur, cas.Hauteur};
  int ppp = 0;
  TRect fenetre;
  std::vector<std::string> horsEcran;
  bool tlsCoche = false;
  TypeGenreConfigProxyClientsHttp apresWpad = gcpConfigSysteme;
  {
    TSessionsClientsHttp sessions = Sessions();
    auto* f = Ouvrir(sessions, nullptr, false);
    ASSERT_NE(f, nullptr) << "the desktop did not find the dialog";
    Pomper(*S, 300);
    ppp = f->PixelsPerInch;
    fenetre = f->BoundsRect();
    const std::string capture = std::string("config_http_gtk_") + cas.Nom + ".png";
    AttendreProgramme(*S, LancerProgramme({"import", "-display", X->Affichage(), "-window", "root", capture}));
    const std::vector<std::pair<const char*, TControl*>> controles = {
        {"ptChoixProxy", f->ptChoixProxy},
        {"rbConfigSysteme", f->rbConfigSysteme},
        {"edProxyHttpSysteme", f->edProxyHttpSysteme},
        {"edTabExceptionsProxiesSysteme", f->edTabExceptionsProxiesSysteme},
        {"rbConfigTremalin", f->rbConfigTremalin},
        {"edProxyHttpTremalin", f->edProxyHttpTremalin},
        {"btnProxyHttpTremalin", f->btnProxyHttpTremalin},
        {"btnTabExceptionsProxiesTremalin", f->btnTabExceptionsProxiesTremalin},
        {"btnCopierConfigTremalinVersConfigSysteme", f->btnCopierConfigTremalinVersConfigSysteme},
        {"rbUrlConfigProxies", f->rbUrlConfigProxies},
        {"edUrlConfigProxies", f->edUrlConfigProxies},
        {"btnUrlConfigProxies", f->btnUrlConfigProxies},
        {"rbWpad", f->rbWpad},
        {"ptAuthentification", f->ptAuthentification},
        {"lstProxiesAvecInfoAuth", f->lstProxiesAvecInfoAuth},
        {"ptAnciennesVersionsTLS", f->ptAnciennesVersionsTLS},
        {"cbAnciennesVersionsTLS", f->cbAnciennesVersionsTLS},
        {"btnTester", f->btnTester},
        {"btnFermer", f->btnFermer},
    };
    for (const auto& [nom, c] : controles) {
      // Where the window scrolls, the user scrolls the control into view first.
      f->Defilement().ScrollInView(c);
      Pomper(*S, 100);
      const TPoint o = c->ClientToScreen({0, 0});
      const TRect r = RectTaille(o.X, o.Y, c->Width(), c->Height());
      const TPoint oc = f->ClientToScreen({0, 0});
      const TRect zone = f->Defilement().ZoneVisible();
      const TRect visible = RectTaille(oc.X + zone.Left, oc.Y + zone.Top, zone.Width(), zone.Height());
      const bool dedans = c->Visible() && r.Width() > 0 && r.Height() > 0 && r.Left >= ecran.Left && r.Top >= ecran.Top &&
                          r.Right <= ecran.Right && r.Bottom <= ecran.Bottom && r.Left >= visible.Left &&
                          r.Top >= visible.Top && r.Right <= visible.Right && r.Bottom <= visible.Bottom;
      if (!dedans)
        horsEcran.push_back(std::string(nom) + " " + std::to_string(r.Left) + "," + std::to_string(r.Top) + " " +
                            std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
    }
    f->Defilement().ScrollInView(f->cbAnciennesVersionsTLS);
    Pomper(*S, 100);
    CliquerControle(*S, *f->cbAnciennesVersionsTLS, f->cbAnciennesVersionsTLS->Height() / 2);
    PomperJusqua(*S, [&] { return sessions.Config().FAnciennesVersionsTLS; });
    tlsCoche = sessions.Config().FAnciennesVersionsTLS;
    f->Defilement().ScrollInView(f->rbWpad);
    Pomper(*S, 100);
    CliquerControle(*S, *f->rbWpad);
    PomperJusqua(*S, [&] { return sessions.Config().FGenreConfigProxy == gcpWpad; });
    apresWpad = sessions.Config().FGenreConfigProxy;
    f->Hide();
    f->Liberer();
  }
  EXPECT_EQ(ppp, 96 * cas.Echelle);
  EXPECT_GE(fenetre.Left, ecran.Left);
  EXPECT_GE(fenetre.Top, ecran.Top);
  EXPECT_LE(fenetre.Right, ecran.Right);
  EXPECT_LE(fenetre.Bottom, ecran.Bottom);
  EXPECT_EQ(horsEcran, std::vector<std::string>{}) << "controls the user cannot see on the screen";
  EXPECT_TRUE(tlsCoche) << "the click on \"Autoriser les anciennes versions de TLS\" did not reach it";
  EXPECT_EQ(apresWpad, gcpWpad);
}

INSTANTIATE_TEST_SUITE_P(Ecrans, EcransConfigHttpGtk,
                         testing::Values(CasEcranConfigHttp{"Portable1366x768", "1366x768x24", 1366, 768, 1},
                                         CasEcranConfigHttp{"HauteResolution2560x1600", "2560x1600x24", 2560, 1600, 2},
                                         CasEcranConfigHttp{"PlusPetitQueLaFenetre1920x1080", "1920x1080x24", 1920, 1080, 2}),
                         [](const auto& I) { return std::string(I.param.Nom); });

}  // namespace
