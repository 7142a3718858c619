#pragma once
// A desktop of a test's own on a real X server: the server, the fonts' resolution a desktop at that
// scale gives its programs (X11's `Xft.dpi`), a window manager when the case wants one, and the GTK
// window system on that display. GTK takes its display and its scale once a process: a case whose
// resolution or screen is not the process's first runs alone in a process of its own
// (DansUnProcessusAPart) before it opens its desktop, and a desktop opened in a process whose GTK
// took another display (a Wayland test's) runs its case in a process of its own by itself.

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BoucleGtkTest.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"

namespace testsolvard {

struct TOptionsBureau {
  int Dpi = 96;          // the fonts' resolution the desktop gives its programs
  bool Openbox = false;  // under that window manager, else none
};

// A case of a real-window test: its name (the test's suffix) and its desktop.
struct TCasBureau {
  const char* Nom;
  TOptionsBureau Bureau;
};

inline std::string NomCasBureau(const ::testing::TestParamInfo<TCasBureau>& AInfo) { return AInfo.param.Nom; }

class TBureauGtk {
 public:
  explicit TBureauGtk(const TOptionsBureau& AOptions = {}) {
    if (X.Affichage().empty()) {
      Sauter("no X server could start here (Xvfb missing or refused to run)");
      return;
    }
    // This process's GTK already has another display (a Wayland compositor of an earlier test):
    // its windows would never reach this server, so the case runs alone in a process of its own,
    // which gives its result here (a failure, or a skip saying why).
    if (!EstAffichageDuProcessus("x11:" + X.Affichage()) && DansUnProcessusAPart("SOLVARD_TEST_AFFICHAGE_X", "seul")) {
      Sauter("passed alone in a process of its own (this process's windows go to another display)");
      return;
    }
    if (AOptions.Dpi != 96 && !DefinirXftDpi(X.Affichage(), AOptions.Dpi)) {
      Sauter("xrdb could not set Xft.dpi");
      return;
    }
    setenv("DISPLAY", X.Affichage().c_str(), 1);
    if (AOptions.Openbox) {
      if (!std::filesystem::exists("/usr/bin/openbox")) {
        Sauter("openbox is not installed");
        return;
      }
      FOpenbox = LancerOpenbox();
      if (FOpenbox <= 0) {
        FAbsent = "openbox did not start";
        ADD_FAILURE() << FAbsent;
        return;
      }
    }
    S = CreerSystemeFenetresGtk();
  }
  virtual ~TBureauGtk() { TBureauGtk::Fermer(); }
  TBureauGtk(const TBureauGtk&) = delete;
  TBureauGtk& operator=(const TBureauGtk&) = delete;

  // False when the case cannot run here: the desktop has then said why, once (the case is skipped
  // with that reason, or has failed), and the case only returns.
  bool Pret() const { return S != nullptr; }
  const std::string& Absent() const { return FAbsent; }
  const std::string& Affichage() const { return X.Affichage(); }

  // Frees the application's forms and the window system, then ends the window manager.
  virtual void Fermer() {
    if (S) {
      LibererApplication();
      S.reset();
    }
    if (FOpenbox > 0) {
      kill(FOpenbox, SIGTERM);
      waitpid(FOpenbox, nullptr, 0);
      FOpenbox = 0;
    }
  }

  TServeurX X;
  std::unique_ptr<TSystemeFenetres> S;

 private:
  // The case ends here for AAbsent, said once as its skip (unless it has failed or been skipped already).
  void Sauter(const char* AAbsent) {
    FAbsent = AAbsent;
    if (!::testing::Test::HasFailure() && !::testing::Test::IsSkipped()) [&] { GTEST_SKIP() << FAbsent; }();
  }

  std::string FAbsent;
  pid_t FOpenbox = 0;
};

}  // namespace testsolvard
