#pragma once
// For the real-window tests on Wayland: a headless Weston (pixman renderer, a runtime folder of its
// own, tools/weston) at a given scale, the GTK backend on its Wayland side, and what these tests do
// with it: find a window in Weston's screenshot pixel for pixel, compare it with its reference,
// press Escape or click through the program's own queue (headless Weston has no input device), set
// the desktop's theme, look at a modal window from its own loop. One compositor per process: group
// the windows of a test in one case.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoucleGtkTest.h"
#include "RegionFrancaise.h"
#include "VerificationsTest.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GardeDialogues.h"
#include "forms/GestionSkin.h"
#include "forms/ServicesFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "platform/ws/Timer.h"
#include "weston/ServeurWayland.h"

namespace testsolvard {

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

// The program on a Weston of its own at scale Echelle, GTK on its Wayland side.
template <int Echelle>
class TEcranWayland : public ::testing::Test {
 public:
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
    if (FSkin) FSkin->SetThemeSombre(false);
    if (FCouleursTheme) DefinirResolveurCouleurSysteme(nullptr);
    DesinstallerServicesFormes();
    LibererApplication();
    S.reset();
  }
  // Weston's picture of the whole screen, the loop running meanwhile, kept as "wayland_<ANom>.png"
  // unless AGarder is false.
  TImage Capturer(const std::string& ANom, bool AGarder = true) {
    Pomper(*S, 300);
    AttendreProgramme(*S, W.LancerCapture());
    const std::string chemin = W.DerniereCapture();
    if (chemin.empty()) return {};
    TImage ecran = TImage::DepuisFichier(chemin);
    if (AGarder) ecran.EnregistrerPng("wayland_" + ANom + ".png");
    return ecran;
  }
  // The screen once it shows AForm's window as the program last drew it, and where the window
  // stands in it. The compositor shows a frame some time after the program hands it over, longer
  // on a loaded machine, and a window may still draw again after its first frame: the screen is
  // taken again until it shows the last drawing, for at most ten pictures.
  std::optional<TPoint> DernierDessinAffiche(TForm& AForm, const std::string& ANom, TImage& AEcran, bool AGarder = true) {
    for (int essai = 0; essai < 10; ++essai) {
      AEcran = Capturer(ANom, AGarder);
      if (AEcran.Empty()) return std::nullopt;
      if (std::optional<TPoint> ou = Trouver(AEcran, AForm.Fenetre().Tampon())) return ou;
    }
    return std::nullopt;
  }
  bool MontreLeDernierDessin(TForm& AForm, const std::string& ANom) {
    TImage ecran;
    return DernierDessinAffiche(AForm, ANom, ecran).has_value();
  }
  // A plain main window behind the boxes of a test, shown.
  TForm& OuvrirPrincipale() {
    TForm* principale = Application().CreateForm<TForm>();
    principale->SetCaption("Solvard principale");
    principale->SetBounds(20, 20, 500, 300);
    principale->Show();
    AttendreAffichage(*principale);
    return *principale;
  }
  // Escape pressed and released in AForm's window, through the program's own queue: there is no
  // keyboard on this compositor.
  void Echap(TForm& AForm) { Touche(AForm, VK_ESCAPE); }
  void Touche(TForm& AForm, uint16_t ATouche) {
    for (TGenreEvenement g : {TGenreEvenement::geToucheBas, TGenreEvenement::geToucheHaut}) {
      TEvenementFenetre e;
      e.Genre = g;
      e.Fenetre = AForm.Fenetre().Id();
      e.Touche = ATouche;
      S->Empiler(e);
    }
  }
  // Text typed in AForm's window, as the input method gives it.
  void Taper(TForm& AForm, const std::string& ATexte) {
    TEvenementFenetre e;
    e.Genre = TGenreEvenement::geTexte;
    e.Fenetre = AForm.Fenetre().Id();
    e.Texte = ATexte;
    S->Empiler(e);
  }
  // Runs the loop until AForm's window has shown a frame at its size.
  void AttendreAffichage(TForm& AForm) {
    PomperJusqua(*S, [&] { return AForm.Fenetre().ImagesAffichees() > 0; });
    Pomper(*S, 300);
  }
  // A click of the left button at the middle of AControle, through the program's own queue.
  void Cliquer(TControl& AControle) {
    TForm* f = AControle.FormeParente();
    ASSERT_NE(f, nullptr);
    const TPoint p = AControle.ClientToScreen({AControle.Width() / 2, AControle.Height() / 2});
    const TPoint o = f->ClientOrigin();
    for (TGenreEvenement g : {TGenreEvenement::geSourisBas, TGenreEvenement::geSourisHaut}) {
      TEvenementFenetre e;
      e.Genre = g;
      e.Fenetre = f->Fenetre().Id();
      e.X = p.X - o.X;
      e.Y = p.Y - o.Y;
      S->Empiler(e);
    }
    Pomper(*S, 200);
  }
  // The desktop's theme, the system colours following it as in the program; back to light at the end.
  void Theme(bool ASombre) {
    if (!FCouleursTheme) InstallerCouleursSystemeTheme(), FCouleursTheme = true;
    if (!FSkin) {
      ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(FSkin));
    }
    FSkin->SetThemeSombre(ASombre);
    Pomper(*S, 200);
  }
  // AForm's window as Weston shows it: found pixel for pixel in the screenshot, the program's
  // drawing compared with its reference "wayland_echelle<N>_<ANom>" (the part of the screenshot
  // round the window, with what the desktop draws about it, is kept as "wayland_<ANom>.png").
  // APourDixMille: as for ComparerAvecReference.
  void Verifier(TForm& AForm, const std::string& ANom, int APourDixMille = 50) {
    SCOPED_TRACE(ANom);
    AttendreAffichage(AForm);
    TImage ecran;
    const std::optional<TPoint> ou = DernierDessinAffiche(AForm, ANom, ecran, false);
    ASSERT_FALSE(ecran.Empty()) << "no screenshot";
    const TImage dessin = AForm.Fenetre().Tampon();
    EXPECT_EQ(AForm.Fenetre().Bornes().Width(), dessin.Width());
    EXPECT_EQ(AForm.Fenetre().Bornes().Height(), dessin.Height());
    EXPECT_TRUE(ou.has_value()) << "the window on the screen is not the one drawn";
    if (ou && AForm.Fenetre().Decoree()) {
      // The toolkit's title bar above the drawing ends where the drawing ends: a little way inside
      // its left end and past the drawing's right end, its colour is not found twice (the window
      // was wider than the program asked, a band of the toolkit's background beside the drawing).
      const int y = ou->Y - 6 * Echelle;
      const int gauche = ou->X + 3 * Echelle, droite = ou->X + dessin.Width() + 3 * Echelle;
      if (y >= 0 && droite < ecran.Width()) {
        EXPECT_NE(ecran.Couleur(gauche, y), ecran.Couleur(droite, y))
            << "the toolkit's title bar runs on past the right of what the program drew: the window is wider than asked";
      }
    }
    if (ou) {
      const int marge = 40 * Echelle, haut = 80 * Echelle;  // the toolkit's title bar above
      const int l = std::max(0, ou->X - marge), t = std::max(0, ou->Y - haut);
      ecran.Extraire(RectTaille(l, t, std::min(ecran.Width(), ou->X + dessin.Width() + marge) - l,
                                std::min(ecran.Height(), ou->Y + dessin.Height() + marge) - t))
          .EnregistrerPng("wayland_" + ANom + ".png");
    }
    ComparerAvecReference(dessin, "wayland_echelle" + std::to_string(Echelle) + "_" + ANom, APourDixMille);
  }
  // Runs AOuvrir, which shows a modal window and returns once it closes. From that window's loop,
  // the first visible form of type T that has shown a frame is given to ARegarder, then closed by
  // Escape (a guard escapes any box left open). False when no such window showed.
  template <class T>
  bool PendantModale(const std::function<void()>& AOuvrir, const std::function<void(T&)>& ARegarder) {
    auto garde = GarderDialogues();
    bool vu = false;
    TTimer sonde;
    sonde.SetInterval(50);
    sonde.OnTimer = [&] {
      T* d = FormeVisible<T>();
      if (vu || !d || d->Fenetre().ImagesAffichees() == 0) return;
      vu = true;
      ARegarder(*d);
      Echap(*d);
    };
    sonde.SetEnabled(true);
    AOuvrir();
    sonde.SetEnabled(false);
    return vu;
  }

  TServeurWayland W{Echelle};
  TGardeEnvironnement Execution{"XDG_RUNTIME_DIR", W.Dossier().empty() ? nullptr : W.Dossier().c_str()};
  TGardeEnvironnement Affichage{"WAYLAND_DISPLAY", W.NomPrise().c_str()};
  TGardeEnvironnement Backend{"GDK_BACKEND", "wayland"};
  TGardeEnvironnement X11{"DISPLAY", nullptr};
  TGardeEnvironnement Accessibilite{"NO_AT_BRIDGE", "1"};
  TRegionFrancaise Region;
  std::unique_ptr<TSystemeFenetres> S;

 private:
  IPtr<IGestionSkin> FSkin;
  bool FCouleursTheme = false;
};

}  // namespace testsolvard
