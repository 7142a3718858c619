#pragma once
// A desktop of the test's own for the skinned windows: an X server, the GTK backend and the
// services of the skinned windows. Fermer (or the destructor) frees the services, the
// application's forms and the backend, in that order, before the server goes.

#include <cstdlib>
#include <memory>

#include "BoucleGtkTest.h"
#include "forms/ServicesFormes.h"
#include "platform/ui/Formes.h"
#include "platform/ws/SystemeFenetresGtk.h"

namespace testsolvard {

struct TEcranGtk {
  TEcranGtk() {
    if (X.Affichage().empty()) return;
    setenv("DISPLAY", X.Affichage().c_str(), 1);
    S = CreerSystemeFenetresGtk();
    InstallerServicesFormes();
  }
  ~TEcranGtk() { Fermer(); }
  TEcranGtk(const TEcranGtk&) = delete;
  TEcranGtk& operator=(const TEcranGtk&) = delete;
  // False when no X server could start here: the test is skipped.
  bool Pret() const { return S != nullptr; }
  void Fermer() {
    if (!S) return;
    DesinstallerServicesFormes();
    LibererApplication();
    S.reset();
  }
  // Shows AForme and makes it the desktop's active window, found by its caption.
  void Afficher(TForm& AForme) {
    AForme.Show();
    Pomper(*S, 300);
    Xdotool(*S, {"search", "--sync", "--name", MotifNomFenetre(AForme.Caption()), "windowactivate", "--sync", "%1"});
  }
  TServeurX X;
  std::unique_ptr<TSystemeFenetres> S;
};

}  // namespace testsolvard
