// The charts in a real GTK window on an X server of the test's own (Xvfb), driven by xdotool as a
// user would: a click on a bar selects its abscissa, the right arrow moves the selection, a click
// on a slice of the pie reports its value. The screenshot of the window is compared with the
// headless picture after the same actions. Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>

#include "charts/VrGraphiques.h"
#include "charts/VrPieGraph.h"
#include "graphics/ReferencesImages.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "BoucleGtkTest.h"

namespace {

using namespace testsolvard;

// Runs the same gestures twice on one form holding a bar chart and a pie: first through the
// virtual screen's pilot, which gives the expected picture, then through xdotool on a GTK window.
// Both passes take their targets from the same helpers, so the aim follows the layout of the form
// in use. The headless block ends before the GTK system is created, and only plain values and
// pictures outlive the forms.
struct TFormeGraphiques {
  TForm* F = nullptr;
  TVrGraphique* G = nullptr;
  TVrPieGraph* P = nullptr;
  TGraphValue* Cliquee = nullptr;
  TFormeGraphiques() {
    F = Application().CreateForm<TForm>();
    F->SetCaption("Solvard graphiques");
    F->SetBounds(40, 40, 620, 300);
    G = new TVrGraphique(F);
    G->SetParent(F);
    G->SetBounds(0, 0, 340, 300);
    G->GraphStrings.SetTitle("Ventes");
    TSerie* s = G->CreateSerie("Ventes", 0x00C07030, 1);
    for (double v : {12, 18, 7, 25, 9}) s->AddValue("", v);
    P = new TVrPieGraph(F);
    P->SetParent(F);
    P->SetBounds(340, 0, 280, 300);
    // Each value gives its slice a colour of its own: 10 gives 0x00307814 and 40 gives 0x0030F050.
    for (double v : {40, 30, 20, 10}) P->AddValue("Part", v, static_cast<TColor>(0x00305000 + int(v) * 0x0402));
    // The handler captures this, so the structure must stay where it was built: a copy's clicks
    // would still be written to the original.
    P->OnValueClick = [this](TVrPieGraph*, TGraphValue* V, int, int) { Cliquee = V; };
    F->Show();
  }
  TPoint PointBarre(int I) const {
    const TRect r = (*G->Series[0])[I]->ValRect;
    return G->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  TPoint PointTranche(int I) const {
    return P->ClientToScreen(P->PointPour(P->Serie()[I]->ValPieInfo.ValMedianAngle, 0.6));
  }
};

TEST(FenetresReellesGraphiques, UnUtilisateurChoisitUneBarreEtUneTrancheDansUneFenetreGtk) {
  TImage attendu;
  {
    TEcranVirtuel e;
    TFormeGraphiques f;
    e.Pilote.JusquAuRepos();
    e.Pilote.Cliquer(f.PointBarre(1));
    e.Pilote.Touche(VK_RIGHT);
    e.Pilote.Cliquer(f.PointTranche(2));
    e.Pilote.Deplacer(f.F->ClientToScreen({330, 5}));
    // Index 1 is the second bar and the right arrow moves to the third; SelAbs() counts from 1,
    // hence 3.
    ASSERT_EQ(f.G->SelAbs(), 3);
    ASSERT_EQ(f.Cliquee, f.P->Serie()[2]);
    attendu = e.Pilote.Image(f.F->Fenetre().Id());
  }

  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  // GTK reads DISPLAY when it opens its display, so this must come before the window system is
  // created.
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  int selection = 0;
  bool trancheTrouvee = false;
  TImage ecran;
  TPoint origine;
  {
    TFormeGraphiques f;
    Pomper(*s, 500);
    // ASSERT_TRUE returns from the lambda only: a failed start marks the test as failed, but the
    // following steps still run.
    auto xdotool = [&](std::vector<std::string> AArgs) { ASSERT_TRUE(Xdotool(*s, std::move(AArgs))) << "xdotool could not start"; };
    const TPoint b = f.PointBarre(1), t = f.PointTranche(2), fin = f.F->ClientToScreen({330, 5});
    // Focus is given explicitly, as the key press below goes to the focused window; %1 is the
    // first window found.
    xdotool({"search", "--sync", "--name", "Solvard graphiques", "windowfocus", "--sync", "%1"});
    xdotool({"mousemove", "--sync", std::to_string(b.X), std::to_string(b.Y), "click", "1"});
    xdotool({"key", "Right"});
    xdotool({"mousemove", "--sync", std::to_string(t.X), std::to_string(t.Y), "click", "1"});
    xdotool({"mousemove", "--sync", std::to_string(fin.X), std::to_string(fin.Y)});
    Pomper(*s, 500);
    selection = f.G->SelAbs();
    // Compared here because the slices die with the form.
    trancheTrouvee = f.Cliquee == f.P->Serie()[2];
    origine = f.F->ClientOrigin();
    const auto capture = std::filesystem::temp_directory_path() / ("solvard-xvfb-graphiques-" + std::to_string(getpid()) + ".png");
    const pid_t imp = LancerProgramme({"import", "-display", x.Affichage(), "-window", "root", capture.string()});
    AttendreProgramme(*s, imp);
    if (std::filesystem::exists(capture)) {
      ecran = TImage::DepuisFichier(capture.string());
      std::filesystem::remove(capture);
    }
  }
  LibererApplication();
  s.reset();
  // Checked only after the teardown, so that a failing ASSERT cannot skip it.
  EXPECT_EQ(selection, 3);
  EXPECT_TRUE(trancheTrouvee);
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  const TImage fenetre = ecran.Extraire(RectTaille(origine.X, origine.Y, attendu.Width(), attendu.Height()));
  fenetre.EnregistrerPng("graphiques_gtk.png");
  attendu.EnregistrerPng("graphiques_sans_ecran.png");
  ASSERT_EQ(fenetre.Width(), attendu.Width());
  // One pixel in fifty may differ: 3720 for a picture of 620 by 300.
  EXPECT_LE(PixelsDifferents(fenetre, attendu), attendu.Width() * attendu.Height() / 50)
      << "screenshot kept as " << std::filesystem::absolute("graphiques_gtk.png");
}

}  // namespace
