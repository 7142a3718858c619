#pragma once
// A desktop of the test's own for the skinned windows: an X server, the GTK backend and the
// services of the skinned windows (at a resolution and under a window manager when the case asks,
// see TBureauGtk). Fermer (or the destructor) frees the services, the application's forms and the
// backend, in that order, before the server goes.

#include "BureauGtkTest.h"
#include "forms/ServicesFormes.h"
#include "platform/ui/Formes.h"

namespace testsolvard {

struct TEcranGtk : TBureauGtk {
  explicit TEcranGtk(const TOptionsBureau& AOptions = {}) : TBureauGtk(AOptions) {
    if (Pret()) InstallerServicesFormes();
  }
  ~TEcranGtk() override { TEcranGtk::Fermer(); }
  void Fermer() override {
    if (Pret()) DesinstallerServicesFormes();
    TBureauGtk::Fermer();
  }
  // Shows AForme and makes it the desktop's active window, found by its caption.
  void Afficher(TForm& AForme) {
    AForme.Show();
    Pomper(*S, 300);
    Xdotool(*S, {"search", "--sync", "--name", MotifNomFenetre(AForme.Caption()), "windowactivate", "--sync", "%1"});
  }
};

}  // namespace testsolvard
