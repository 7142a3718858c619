// The drop-downs in a real GTK window on an X server started by the test (no window manager),
// driven with the real mouse (xdotool) as a user would: a combo box's list and a date edit's
// calendar each close at a click elsewhere in the window, choosing nothing. The list holds the
// pointer: the click that closes it is its own. The calendar does not: the click that closes it
// also reaches the control clicked (here a combo box, whose list drops). At the fonts' resolution of
// 96 and of 192 (X11's `Xft.dpi`), each case alone in a process of its own. The screen with the
// calendar open is kept beside the test program ("deroulants_gtk_<case>.png"). Skipped, saying
// why, only when no X server can start.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BoucleGtkTest.h"
#include "forms/ServicesFormes.h"
#include "forms/VrComboBox.h"
#include "inputs/VrCalendar.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"

using namespace testsolvard;

namespace {

struct TCasDeroulants {
  const char* Nom;
  int Dpi;
};

constexpr const char* KVariableCas = "SOLVARD_TEST_DEROULANTS_CAS";

class DeroulantsGtk : public ::testing::TestWithParam<TCasDeroulants> {};

}  // namespace

TEST_P(DeroulantsGtk, AClickElsewhereInTheWindowClosesTheListAndTheCalendar) {
  const TCasDeroulants& cas = GetParam();
  if (DansUnProcessusAPart(KVariableCas, cas.Nom)) return;
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  if (cas.Dpi != 96 && !DefinirXftDpi(x.Affichage(), cas.Dpi)) GTEST_SKIP() << "xrdb could not set Xft.dpi";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard deroulants");
  f->SetBounds(20, 20, 360, 260);
  auto* combo = new TVrComboBox(f);
  combo->SetParent(f);
  combo->SetBounds(20, 20, 200, 20);
  combo->SetItems({"Responsable", "Administrateur", "Technicien", "Comptable"});
  auto* date = new TVrEditDateCalendar(f);
  date->SetParent(f);
  date->SetBounds(20, 60, 140, 20);
  f->Show();
  Pomper(*s, 500);
  ASSERT_TRUE(Xdotool(*s, {"search", "--sync", "--name", "Solvard deroulants", "windowactivate", "--sync", "%1"}));
  EXPECT_EQ(f->PixelsPerInch, cas.Dpi);
  const TPoint ailleurs = f->ClientToScreen({f->ClientRect().Width() - 20, f->ClientRect().Height() - 20});

  // The list: dropped with the mouse, closed by a click elsewhere, nothing chosen.
  CliquerEcran(*s, combo->ClientToScreen({10, combo->Height() / 2}));
  PomperJusqua(*s, [&] { return combo->DroppedDown(); });
  const bool listeOuverte = combo->DroppedDown();
  CliquerEcran(*s, ailleurs);
  PomperJusqua(*s, [&] { return !combo->DroppedDown(); });
  const bool listeFermee = !combo->DroppedDown();
  const int choixListe = combo->ItemIndex();

  // The calendar: dropped by its button, closed by a click on the combo box, whose list drops.
  CliquerEcran(*s, date->ClientToScreen({date->Width() - date->Height() / 2, date->Height() / 2}));
  PomperJusqua(*s, [&] { return date->DroppedDown(); });
  const bool calendrierOuvert = date->DroppedDown();
  const TDateTime avant = date->Date();
  Pomper(*s, 300);
  // The pop-up is the calendar in a one-pixel frame, at every resolution.
  TRect cadre, calendrier;
  if (date->Popup()) {
    cadre = date->Popup()->Fenetre().BoundsRect();
    calendrier = date->Popup()->BoundsRect();
  }
  if (const TImage ecran = CapturerEcran(*s, x.Affichage()); !ecran.Empty())
    ecran.EnregistrerPng(std::string("deroulants_gtk_") + cas.Nom + ".png");
  CliquerEcran(*s, combo->ClientToScreen({10, combo->Height() / 2}));
  PomperJusqua(*s, [&] { return !date->DroppedDown() && combo->DroppedDown(); });
  const bool calendrierFerme = !date->DroppedDown();
  const bool listeApresCalendrier = combo->DroppedDown();
  const TDateTime apres = date->Date();
  Xdotool(*s, {"key", "Escape"});
  PomperJusqua(*s, [&] { return !combo->DroppedDown(); });

  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();

  EXPECT_TRUE(listeOuverte);
  EXPECT_TRUE(listeFermee);
  EXPECT_EQ(choixListe, -1);
  EXPECT_TRUE(calendrierOuvert);
  EXPECT_EQ(calendrier.Left, 1);
  EXPECT_EQ(calendrier.Top, 1);
  EXPECT_EQ(cadre.Width(), calendrier.Width() + 2);
  EXPECT_EQ(cadre.Height(), calendrier.Height() + 2);
  EXPECT_TRUE(calendrierFerme);
  EXPECT_EQ(apres, avant);
  EXPECT_TRUE(listeApresCalendrier) << "the click that closed the calendar did not reach the combo box";
}

INSTANTIATE_TEST_SUITE_P(Ecran, DeroulantsGtk,
                         ::testing::Values(TCasDeroulants{"Dpi96", 96}, TCasDeroulants{"XftDpi192", 192}),
                         [](const ::testing::TestParamInfo<TCasDeroulants>& AInfo) { return std::string(AInfo.param.Nom); });
