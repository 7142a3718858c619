// A form's Constraints on a real GTK window, on an X server started by the test: the window
// manager's size hints of the window are the form's limits (and follow a change), and xdotool
// sizing the window below its minimum leaves it at the minimum, beyond its maximum at the maximum. A screenshot of the screen is kept
// beside the test program ("contraintes_fenetre_gtk.png"). Skipped, saying why, only when no X
// server can start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "BoucleGtkTest.h"
#include "DossierTest.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Formes.h"
#include "platform/ws/SystemeFenetresGtk.h"

namespace {
using namespace testsolvard;

const char* const KTitre = "Limites de taille";

// What an X tool prints about the form's window (read through a file of a private folder, so the
// event loop keeps turning while the tool runs).
std::string SortieOutilX(TSystemeFenetres& S, const std::string& ACommande) {
  static const TDossierTemporaireTest dossier("contraintes-fenetre");
  const std::string fichier = dossier.Fichier("sortie.txt");
  AttendreProgramme(S, LancerProgramme({"sh", "-c", ACommande + " > '" + fichier + "' 2>&1"}));
  std::ifstream f(fichier);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// "W by H" from the window's WM_NORMAL_HINTS line AQuoi ("minimum", "maximum"); empty if none.
std::string TailleIndiquee(TSystemeFenetres& S, const std::string& AQuoi) {
  const std::string sortie = SortieOutilX(S, std::string("xprop -name '") + KTitre + "' WM_NORMAL_HINTS");
  std::smatch m;
  if (std::regex_search(sortie, m, std::regex("program specified " + AQuoi + " size: (\\d+ by \\d+)"))) return m[1];
  return {};
}

// The real window's client size as the X server has it.
TSize TailleReelle(TSystemeFenetres& S) {
  const std::string sortie = SortieOutilX(S, std::string("xwininfo -name '") + KTitre + "'");
  std::smatch l, h;
  if (!std::regex_search(sortie, l, std::regex("Width: (\\d+)")) || !std::regex_search(sortie, h, std::regex("Height: (\\d+)")))
    return {};
  return {std::stoi(l[1]), std::stoi(h[1])};
}

TEST(ContraintesFenetreGtk, LaFenetreReelleResteDansLesLimitesDeLaFormeQueLeBureauConnait) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption(KTitre);
  f->SetBounds(40, 40, 300, 220);
  f->SetConstraints({.MinWidth = 200, .MinHeight = 150, .MaxWidth = 500, .MaxHeight = 0});
  auto* p = new TCustomPanel(f);
  p->SetParent(f);
  p->SetAlign(TAlign::alClient);
  p->SetCaption("minimum 200 x 150");

  std::string minimum, maximum, minimumApres;
  TSize apresRetrecir, formeApresRetrecir, apresAgrandir, apresChangement;
  {
    f->Show();
    Pomper(*s, 300);
    Xdotool(*s, {"search", "--sync", "--name", KTitre, "windowactivate", "--sync", "%1"});
    minimum = TailleIndiquee(*s, "minimum");
    maximum = TailleIndiquee(*s, "maximum");
    Xdotool(*s, {"search", "--sync", "--name", KTitre, "windowsize", "%1", "80", "60"}, 300);
    PomperJusqua(*s, [&] { return TailleReelle(*s) == TSize{200, 150}; });
    Pomper(*s, 200);
    apresRetrecir = TailleReelle(*s);
    formeApresRetrecir = {f->Width(), f->Height()};
    const std::string capture = (std::filesystem::current_path() / "contraintes_fenetre_gtk.png").string();
    AttendreProgramme(*s, LancerProgramme({"import", "-display", x.Affichage(), "-window", "root", capture}));
    // Beyond the maximum width: the window keeps the maximum, the height is free.
    Xdotool(*s, {"search", "--sync", "--name", KTitre, "windowsize", "%1", "700", "400"}, 300);
    PomperJusqua(*s, [&] { return TailleReelle(*s) == TSize{500, 400}; });
    apresAgrandir = TailleReelle(*s);
    // A larger minimum reaches the desktop, and the window stops at it.
    f->SetConstraints({.MinWidth = 260, .MinHeight = 190, .MaxWidth = 0, .MaxHeight = 0});
    Xdotool(*s, {"search", "--sync", "--name", KTitre, "windowsize", "%1", "200", "150"}, 300);
    PomperJusqua(*s, [&] { return TailleReelle(*s) == TSize{260, 190}; });
    minimumApres = TailleIndiquee(*s, "minimum");
    apresChangement = TailleReelle(*s);
  }
  LibererApplication();
  s.reset();
  EXPECT_EQ(minimum, "200 by 150");
  EXPECT_EQ(maximum, "500 by 32767");
  EXPECT_EQ(apresRetrecir, (TSize{200, 150}));
  EXPECT_EQ(formeApresRetrecir, (TSize{200, 150}));
  EXPECT_EQ(apresAgrandir, (TSize{500, 400}));
  EXPECT_EQ(minimumApres, "260 by 190");
  EXPECT_EQ(apresChangement, (TSize{260, 190}));
}

}  // namespace
