// A form with drawn controls on a real X server (Xvfb started by the test on a free display),
// driven by xdotool as a user would: a click in the edit field, text typed through the keyboard
// and the input method, a click on a drawn button. The result is checked, and a screenshot of the
// window is compared with the headless picture of the same form after the same actions.
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/ReferencesImages.h"
#include "graphics/VrDoubleBufferedCtrl.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "BoucleGtkTest.h"

namespace {

using namespace testsolvard;

class THoteEssai : public TVrDoubleBufferedCtrl {
 public:
  explicit THoteEssai(TComponent* AOwner) : TVrDoubleBufferedCtrl(AOwner) {
    SetColor(clWhite);
    Bouton = TDrawControl::Creer<TDrawButton>(this, &CanvasDessin(), &CanvasFenetre(), false);
    Bouton->FixerCaption("Valider");
    AjouterControle(Bouton);
    Case = TDrawControl::Creer<TDrawCheckbox>(this, &CanvasDessin(), &CanvasFenetre(), false);
    Case->FixerCaption("Se souvenir");
    AjouterControle(Case);
  }
  void DessinerTampon(int, int) override {
    Bouton->FixerBornesVisible(10, 10, 90, 26);
    Case->FixerBornesVisible(120, 14, 120, 16);
  }
  TDrawButton* Bouton;
  TDrawCheckbox* Case;
};

struct TFormeEssai {
  TForm* F = nullptr;
  TEdit* Ed = nullptr;
  THoteEssai* H = nullptr;
  int Clics = 0;
  TFormeEssai() {
    F = Application().CreateForm<TForm>();
    F->SetCaption("Solvard essai");
    F->SetColor(clBtnFace);
    F->SetBounds(40, 40, 320, 140);
    Ed = new TEdit(F);
    Ed->SetParent(F);
    Ed->SetBounds(10, 10, 200, 24);
    H = new THoteEssai(F);
    H->SetParent(F);
    H->SetBounds(10, 50, 300, 80);
    H->Bouton->OnClick = [this](TDrawControl*) { ++Clics; };
    F->Show();
  }
  TPoint PointEdit() const { return {20, 22}; }  // form client coordinates
  TPoint PointBouton() const { return {10 + 10 + 45, 50 + 10 + 13}; }
};

TEST(FenetresReelles, UnUtilisateurTapeEtCliqueDansUneFormeGtkQuiRessembleALImageSansEcran) {
  // The headless picture after the same actions.
  TImage attendu;
  {
    TEcranVirtuel e;
    TFormeEssai f;
    e.Pilote.Cliquer(f.F->ClientToScreen(f.PointEdit()));
    e.Pilote.Taper("héllo");
    e.Pilote.Cliquer(f.F->ClientToScreen(f.PointBouton()));
    ASSERT_EQ(f.Ed->Text(), "héllo");
    ASSERT_EQ(f.Clics, 1);
    attendu = e.Pilote.Image(f.F->Fenetre().Id());
  }

  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  std::string texte;
  int clics = 0;
  TImage ecran;
  TPoint origine;
  {
    TFormeEssai f;
    Pomper(*s, 500);
    const TPoint e = f.F->ClientToScreen(f.PointEdit());
    const TPoint b = f.F->ClientToScreen(f.PointBouton());
    // Each xdotool step runs while our loop keeps the window alive.
    auto xdotool = [&](std::vector<std::string> AArgs) { ASSERT_TRUE(Xdotool(*s, std::move(AArgs))) << "xdotool could not start"; };
    xdotool({"search", "--sync", "--name", "Solvard essai", "windowfocus", "--sync", "%1"});
    xdotool({"mousemove", "--sync", std::to_string(e.X), std::to_string(e.Y), "click", "1"});
    xdotool({"type", "--delay", "40", "héllo"});
    xdotool({"mousemove", "--sync", std::to_string(b.X), std::to_string(b.Y), "click", "1"});
    Pomper(*s, 500);
    texte = f.Ed->Text();
    clics = f.Clics;
    origine = f.F->ClientOrigin();
    const auto capture = std::filesystem::temp_directory_path() / ("solvard-xvfb-" + std::to_string(getpid()) + ".png");
    const pid_t imp = LancerProgramme({"import", "-display", x.Affichage(), "-window", "root", capture.string()});
    AttendreProgramme(*s, imp);
    if (std::filesystem::exists(capture)) {
      ecran = TImage::DepuisFichier(capture.string());
      std::filesystem::remove(capture);
    }
  }
  LibererApplication();
  s.reset();
  EXPECT_EQ(texte, "héllo");
  EXPECT_EQ(clics, 1);
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  const TImage fenetre = ecran.Extraire(RectTaille(origine.X, origine.Y, attendu.Width(), attendu.Height()));
  fenetre.EnregistrerPng("fenetre_gtk.png");
  attendu.EnregistrerPng("fenetre_sans_ecran.png");
  ASSERT_EQ(fenetre.Width(), attendu.Width());
  const int differents = PixelsDifferents(fenetre, attendu);
  EXPECT_LE(differents, attendu.Width() * attendu.Height() / 50)
      << "screenshot kept as " << std::filesystem::absolute("fenetre_gtk.png");
}

}  // namespace
