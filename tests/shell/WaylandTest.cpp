// The program's windows on Wayland: a headless Weston (pixman renderer, a runtime folder of its
// own) started by the test, the GTK backend on its Wayland side. The launcher's window, a message
// box, a popup menu, a drop-down list and, at scale 2, the HTTP configuration dialog and an error box in each theme are opened; each window is found in Weston's screenshot
// and must show what the program drew (the headless picture of the same window), and pop-ups must
// stand where the program put them relative to their window. The compositor places top-level
// windows itself: the test finds them wherever they are. Headless Weston has no input device, so
// no input is sent from outside; the program's own event queue carries the keys. The screenshots
// are kept beside the test program ("wayland_*.png"). Skipped, saying why, only when Weston
// cannot start.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "BoucleGtkTest.h"
#include "VerificationsTest.h"
#include "core/AttenteApplication.h"
#include "core/I_MessageSimple.h"
#include "core/ImplInformationApplication.h"
#include "forms/GardeDialogues.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "forms/GestionSkin.h"
#include "forms/VrMessagesNCheckBox.h"
#include "forms/ServicesFormes.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrComboBox.h"
#include "forms/VrPopupMenu.h"
#include "graphics/ReferencesImages.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "platform/ws/Timer.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/FicheConfigClientsHttp.h"
#include "shell/InformationApplicationLanceur.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "shell/SessionsClientsHttpAppGraphique.h"
#include "core/OptionsSolvard.h"
#include "shell/LanceurSolvard.h"
#include "weston/ServeurWayland.h"

namespace {

using namespace testsolvard;

// Where APicture stands in AEcran, to the pixel: a distinctive run of one of its rows is looked
// for, then the whole picture is compared there.
// AIgnorees: parts of the picture that another window covers on the screen.
std::optional<TPoint> Trouver(const TImage& AEcran, const TImage& APicture, const std::vector<TRect>& AIgnorees = {}) {
  auto ignore = [&](int x, int y) {
    for (const TRect& r : AIgnorees)
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
  };
  const int w = APicture.Width(), h = APicture.Height();
  if (w < 8 || h < 8 || w > AEcran.Width() || h > AEcran.Height()) return std::nullopt;
  // The row whose run of 32 pixels changes colour most often.
  int meilleureY = h / 2, meilleurX = 0, meilleursChangements = -1;
  const int n = std::min(32, w);
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x + n <= w; x += 16) {
      if (ignore(x, y) || ignore(x + n - 1, y)) continue;
      int changements = 0;
      for (int i = 1; i < n; ++i) changements += APicture.Couleur(x + i, y) != APicture.Couleur(x + i - 1, y);
      if (changements > meilleursChangements) meilleursChangements = changements, meilleureY = y, meilleurX = x;
    }
  auto proche = [](TColor a, TColor b) {
    return std::abs(RougeDe(a) - RougeDe(b)) <= 8 && std::abs(VertDe(a) - VertDe(b)) <= 8 &&
           std::abs(BleuDe(a) - BleuDe(b)) <= 8;
  };
  for (int ey = meilleureY; ey + (h - meilleureY) <= AEcran.Height(); ++ey)
    for (int ex = meilleurX; ex + (w - meilleurX) <= AEcran.Width(); ++ex) {
      int i = 0;
      while (i < n && proche(AEcran.Couleur(ex + i, ey), APicture.Couleur(meilleurX + i, meilleureY))) ++i;
      if (i < n) continue;
      const TPoint origine{ex - meilleurX, ey - meilleureY};
      TImage zone = AEcran.Extraire(RectTaille(origine.X, origine.Y, w, h));
      const TImage& attendu = APicture;
      for (const TRect& r : AIgnorees)  // the same pixels on both sides where another window stands
        for (int y = std::max(0, r.Top); y < std::min(h, r.Bottom); ++y)
          for (int x = std::max(0, r.Left); x < std::min(w, r.Right); ++x) zone.SetPixel(x, y, attendu.Couleur(x, y), attendu.Alpha(x, y));
      if (PixelsDifferents(zone, attendu) <= w * h / 200) return origine;
    }
  return std::nullopt;
}

template <int Echelle>
class TEcranWayland : public ::testing::Test {
 protected:
  void SetUp() override {
    if (W.Prise().empty()) GTEST_SKIP() << "no Weston compositor could start here (package weston missing?)";
    if (!EstAffichageDuProcessus("wayland:" + W.Dossier())) {
      // This process's GTK already has another display (an X server, another compositor).
      std::string sortie;
      if (!ExecuterSeulDansUnAutreProcessus(sortie)) GTEST_FAIL() << "alone in a process of its own:\n" << sortie;
      GTEST_SKIP() << "passed alone in a process of its own (this process's windows go to another display)";
    }
    S = CreerSystemeFenetresGtk();
    InstallerServicesFormes();
  }
  void TearDown() override {
    if (!S) return;
    DesinstallerServicesFormes();
    LibererApplication();
    S.reset();
  }
  // Weston's picture of the whole screen, the loop running meanwhile.
  TImage Capturer(const std::string& ANom) {
    Pomper(*S, 300);
    AttendreProgramme(*S, W.LancerCapture());
    const std::string chemin = W.DerniereCapture();
    if (chemin.empty()) return {};
    TImage ecran = TImage::DepuisFichier(chemin);
    ecran.EnregistrerPng("wayland_" + ANom + ".png");
    return ecran;
  }
  // Whether the screen shows AForm's window as the program last drew it. The compositor shows a
  // frame some time after the program hands it over, longer on a loaded machine, and a window may
  // still draw again after its first frame: the screen is taken again until it shows the last
  // drawing, for at most ten pictures.
  bool MontreLeDernierDessin(TForm& AForm, const std::string& ANom) {
    for (int essai = 0; essai < 10; ++essai) {
      const TImage ecran = Capturer(ANom);
      if (ecran.Empty()) return false;
      if (Trouver(ecran, AForm.Fenetre().Tampon()).has_value()) return true;
    }
    return false;
  }
  // Escape pressed and released in AForm's window, through the program's own queue: there is no
  // keyboard on this compositor.
  void Echap(TForm& AForm) {
    for (TGenreEvenement g : {TGenreEvenement::geToucheBas, TGenreEvenement::geToucheHaut}) {
      TEvenementFenetre e;
      e.Genre = g;
      e.Fenetre = AForm.Fenetre().Id();
      e.Touche = VK_ESCAPE;
      S->Empiler(e);
    }
  }
  // Runs the loop until AForm's window has shown a frame at its size.
  void AttendreAffichage(TForm& AForm) {
    PomperJusqua(*S, [&] { return AForm.Fenetre().ImagesAffichees() > 0; });
    Pomper(*S, 300);
  }

  TServeurWayland W{Echelle};
  TGardeEnvironnement Execution{"XDG_RUNTIME_DIR", W.Dossier().empty() ? nullptr : W.Dossier().c_str()};
  TGardeEnvironnement Affichage{"WAYLAND_DISPLAY", W.NomPrise().c_str()};
  TGardeEnvironnement Backend{"GDK_BACKEND", "wayland"};
  TGardeEnvironnement X11{"DISPLAY", nullptr};
  TGardeEnvironnement Accessibilite{"NO_AT_BRIDGE", "1"};
  std::unique_ptr<TSystemeFenetres> S;
};

using Wayland = TEcranWayland<1>;
// An output at scale 2: the program draws at 192 pixels per inch, one of its pixels on each pixel
// of the screen.
using WaylandEchelleDeux = TEcranWayland<2>;


// The launcher's window on an output at scale 2 in both themes, the desktop's theme changing while
// it is open: it is shown pixel for pixel as the program drew it, and the drawing is kept as the
// reference of the window on that desktop (one compositor for both pictures). The band right of the
// menus follows the theme (it stayed light).
TEST_F(WaylandEchelleDeux, TheLauncherAtScaleTwoInBothThemes) {
  InstallerCouleursSystemeTheme();
  IPtr<IGestionSkin> skin;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(skin));
  auto info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
  TFicheLanceurSolvard* f = Application().CreateForm<TFicheLanceurSolvard>(info);
  TSessionClientsHttp session(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false});
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteApplication>(S.get());
  auto etat = IPtr<TGestionEtatApplicationTm>(::Creer<TGestionEtatApplicationTm>(f, session, attente, nullptr));
  etat->ChangerEtat(1);
  f->Show();
  AttendreAffichage(*f);
  PomperJusqua(*S, [&] { return f->PixelsPerInch == 192; });
  AttendreAffichage(*f);
  EXPECT_EQ(f->PixelsPerInch, 192);
  for (bool sombre : {false, true}) {
    SCOPED_TRACE(sombre ? "sombre" : "clair");
    const std::string theme = sombre ? "sombre" : "clair";
    skin->SetThemeSombre(sombre);
    Pomper(*S, 300);
    const TImage ecran = Capturer("lanceur_echelle2_" + theme);
    ASSERT_FALSE(ecran.Empty()) << "no screenshot";
    const TImage dessin = f->Fenetre().Tampon();
    EXPECT_TRUE(Trouver(ecran, dessin).has_value()) << "the window on the screen is not the one drawn";
    ComparerAvecReference(dessin, "wayland_echelle2_lanceur_" + theme);
  }
  skin->SetThemeSombre(false);
  f->Hide();
  etat.reset();
  DefinirResolveurCouleurSysteme(nullptr);
}

}  // namespace

TEST_F(Wayland, TheLaunchersWindowShowsWhatTheProgramDrew) {
  auto info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
  TFicheLanceurSolvard* f = Application().CreateForm<TFicheLanceurSolvard>(info);
  TSessionClientsHttp session(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false});
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteApplication>(S.get());
  auto etat = IPtr<TGestionEtatApplicationTm>(::Creer<TGestionEtatApplicationTm>(f, session, attente, nullptr));
  etat->ChangerEtat(1);
  f->Show();
  AttendreAffichage(*f);
  EXPECT_TRUE(MontreLeDernierDessin(*f, "lanceur")) << "the window on the screen is not the one drawn";
  EXPECT_EQ(f->Fenetre().Bornes().Width(), f->Fenetre().Tampon().Width());
}

TEST_F(Wayland, AMessageBoxShowsWhatTheProgramDrew) {
  TForm* principale = Application().CreateForm<TForm>();
  principale->SetCaption("Solvard principale");
  principale->SetBounds(20, 20, 500, 300);
  principale->Show();
  AttendreAffichage(*principale);
  auto garde = GarderDialogues();
  bool vu = false, trouve = false;
  TTimer sonde;
  sonde.SetInterval(50);
  sonde.OnTimer = [&] {
    TVrCustomBoiteDeDialogue* d = FormeVisible<TVrCustomBoiteDeDialogue>();
    if (vu || !d || d->Fenetre().ImagesAffichees() == 0) return;
    vu = true;
    const TImage ecran = Capturer("message");
    trouve = !ecran.Empty() && Trouver(ecran, d->Fenetre().Tampon()).has_value();
    Echap(*d);
  };
  sonde.SetEnabled(true);
  const int32_t r = DemanderConfirmationSimple("Remplacer le certificat <actuel> ?", "Certificat");
  sonde.SetEnabled(false);
  garde.reset();
  EXPECT_TRUE(vu);
  EXPECT_TRUE(trouve) << "the message box on the screen is not the one drawn";
  EXPECT_NE(r, mrYes);
}

TEST_F(Wayland, APopupMenuAndADropDownListOpenAttachedWhereTheProgramPutThem) {
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard menus");
  f->SetBounds(20, 20, 420, 320);
  auto* combo = new TVrComboBox(f);
  combo->SetParent(f);
  combo->SetBounds(20, 20, 200, 20);
  combo->SetItems({"Responsable", "Administrateur", "Technicien", "Comptable"});
  auto* menu = new TVrPopupMenu(f);
  menu->AjouterItem("&Copier", nullptr);
  menu->AjouterItem("C&oller", nullptr);
  menu->AjouterItem("E&xporter", nullptr);
  f->Show();
  AttendreAffichage(*f);

  // The drop-down list under its combo box.
  combo->SetDroppedDown(true);
  PomperJusqua(*S, [&] {
    for (TForm* p : Application().Formes())
      if (p != f && p->Visible() && p->Fenetre().ImagesAffichees() > 0) return true;
    return false;
  });
  TForm* liste = nullptr;
  for (TForm* p : Application().Formes())
    if (p != f && p->Visible()) liste = p;
  ASSERT_NE(liste, nullptr) << "the list did not drop";
  TImage ecran = Capturer("liste");
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  const TPoint attendu{liste->ClientOrigin().X - f->ClientOrigin().X, liste->ClientOrigin().Y - f->ClientOrigin().Y};
  const auto ouF = Trouver(ecran, f->Fenetre().Tampon(), {RectTaille(attendu.X, attendu.Y, liste->Width(), liste->Height())});
  const auto ouL = Trouver(ecran, liste->Fenetre().Tampon());
  ASSERT_TRUE(ouF.has_value()) << "the form on the screen is not the one drawn";
  ASSERT_TRUE(ouL.has_value()) << "the drop-down list on the screen is not the one drawn";
  EXPECT_EQ(ouL->X - ouF->X, attendu.X);
  EXPECT_EQ(ouL->Y - ouF->Y, attendu.Y);
  combo->SetDroppedDown(false);
  Pomper(*S, 200);

  // The popup menu at a point of the form.
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(30000);
  garde->OnTimer = [menu] { menu->CloseMenu(); };
  garde->SetEnabled(true);
  std::optional<TPoint> ouM, ouF2;
  TPoint attenduM;
  bool vu = false;
  TTimer sonde;
  sonde.SetInterval(50);
  sonde.OnTimer = [&] {
    const std::vector<TForm*> ouvertes = FenetresMenuOuvertes();
    if (vu || ouvertes.empty() || ouvertes[0]->Fenetre().ImagesAffichees() == 0) return;
    vu = true;
    const TImage e = Capturer("menu");
    attenduM = {ouvertes[0]->ClientOrigin().X - f->ClientOrigin().X, ouvertes[0]->ClientOrigin().Y - f->ClientOrigin().Y};
    if (!e.Empty()) {
      ouF2 = Trouver(e, f->Fenetre().Tampon(), {RectTaille(attenduM.X, attenduM.Y, ouvertes[0]->Width(), ouvertes[0]->Height())});
      ouM = Trouver(e, ouvertes[0]->Fenetre().Tampon());
    }
    menu->CloseMenu();
  };
  sonde.SetEnabled(true);
  const TPoint p = f->ClientToScreen({60, 80});
  menu->Popup(p.X, p.Y);
  sonde.SetEnabled(false);
  garde.reset();
  ASSERT_TRUE(vu) << "the menu did not open";
  ASSERT_TRUE(ouF2.has_value()) << "the form on the screen is not the one drawn";
  ASSERT_TRUE(ouM.has_value()) << "the menu on the screen is not the one drawn";
  EXPECT_EQ(ouM->X - ouF2->X, attenduM.X);
  EXPECT_EQ(ouM->Y - ouF2->Y, attenduM.Y);
}

TEST_F(WaylandEchelleDeux, AWindowIsDrawnAtTheScreensOwnResolution) {
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard échelle");
  f->SetBounds(20, 20, 300, 160);
  auto* combo = new TVrComboBox(f);
  combo->SetParent(f);
  combo->SetBounds(20, 20, 200, 20);
  combo->SetItems({"Responsable", "Administrateur"});
  combo->SetItemIndex(1);
  f->Show();
  AttendreAffichage(*f);
  PomperJusqua(*S, [&] { return f->PixelsPerInch == 192; });
  AttendreAffichage(*f);
  EXPECT_EQ(f->PixelsPerInch, 192);
  EXPECT_EQ(f->Fenetre().Tampon().Width(), 600) << "the form is scaled to the screen's resolution";
  const TImage ecran = Capturer("echelle2");
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  EXPECT_TRUE(Trouver(ecran, f->Fenetre().Tampon()).has_value())
      << "the window is not shown pixel for pixel as the program drew it";
}

// The HTTP configuration dialog on an output at scale 2: it takes 192 pixels per inch, stays inside
// the output, and shows pixel for pixel what the program drew; its credentials list's one column
// spans the list (it was twice as wide again, its title cut).
TEST_F(WaylandEchelleDeux, TheHttpDialogIsWholeAtTwiceItsSize) {
  RecenserPersistanceParametresApplicatif();
  const std::string dossier = DossierTemporairePrive() + "/config-http-wayland-" + std::to_string(::getpid()) + "/";
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  int ppp = 0, largeurColonne = 0, largeurListe = 0;
  TRect bornes, zone;
  bool vu = false;
  {
    TSessionsClientsHttp sessions(dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{}, [] { return TypeInfoProxyHttp{}; });
    auto* f = new TFicheConfigClientsHttp(nullptr, sessions, nullptr, false);
    f->Show();
    AttendreAffichage(*f);
    ppp = f->PixelsPerInch;
    bornes = f->BoundsRect();
    zone = S->ZoneTravailPres(bornes);
    largeurColonne = f->lstProxiesAvecInfoAuth->Liste().GetColWidths(0);
    largeurListe = f->lstProxiesAvecInfoAuth->Liste().Width();
    vu = MontreLeDernierDessin(*f, "config_http_echelle2");
    f->Hide();
    f->Liberer();
  }
  std::filesystem::remove_all(dossier);
  EXPECT_EQ(ppp, 192);
  EXPECT_LE(bornes.Height(), zone.Height()) << "taller than the output";
  EXPECT_LE(bornes.Width(), zone.Width());
  EXPECT_EQ(largeurColonne, largeurListe);
  EXPECT_TRUE(vu) << "the window is not shown pixel for pixel as the program drew it";
}

// An error box on an output at scale 2, in each theme: the window on the screen is the one the
// program laid out, at the size it asked for (the toolkit's decorations around a window are not
// taken off its size: it was 52 logical pixels too small each way, its text cut and its right edge
// missing), and the box looks as its reference.
class WaylandErreurEchelleDeux : public WaylandEchelleDeux, public ::testing::WithParamInterface<bool> {};

TEST_P(WaylandErreurEchelleDeux, AnErrorBoxIsWholeAtTheSizeItAskedFor) {
  const bool sombre = GetParam();
  IPtr<IGestionSkin> skin;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(skin));
  skin->SetThemeSombre(sombre);
  TForm* principale = Application().CreateForm<TForm>();
  principale->SetCaption("Solvard principale");
  principale->SetBounds(20, 20, 500, 300);
  principale->Show();
  AttendreAffichage(*principale);
  auto garde = GarderDialogues();
  bool vu = false, trouve = false;
  TRect demandees, finales;
  TImage dessin;
  TTimer sonde;
  sonde.SetInterval(50);
  sonde.OnTimer = [&] {
    auto* d = FormeVisible<TVrErreurNCheckBox>();
    if (vu || !d) return;
    // The size the box laid itself out at, as soon as it shows.
    if (demandees.Width() == 0) demandees = d->Fenetre().Bornes();
    if (d->Fenetre().ImagesAffichees() == 0) return;
    vu = true;
    AttendreAffichage(*d);
    Pomper(*S, 500);
    finales = d->Fenetre().Bornes();
    dessin = d->Fenetre().Tampon();
    const TImage ecran = Capturer(sombre ? "erreur_echelle2_sombre" : "erreur_echelle2");
    trouve = !ecran.Empty() && Trouver(ecran, dessin).has_value();
    Echap(*d);
  };
  sonde.SetEnabled(true);
  (void)AfficherErreurSimple("Le certificat n'a pas pu être installé dans le magasin personnel.", "Installation du certificat");
  sonde.SetEnabled(false);
  garde.reset();
  skin->SetThemeSombre(false);
  ASSERT_TRUE(vu) << "the box did not show";
  EXPECT_EQ(finales.Width(), demandees.Width());
  EXPECT_EQ(finales.Height(), demandees.Height());
  EXPECT_TRUE(trouve) << "the box on the screen is not the one drawn";
  ComparerAvecReference(dessin, sombre ? "wayland_erreur_echelle2_sombre" : "wayland_erreur_echelle2");
}

INSTANTIATE_TEST_SUITE_P(Themes, WaylandErreurEchelleDeux, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });
