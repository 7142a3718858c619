// Files dragged from a desktop source (a GTK window of another program offering file URIs, as a
// file manager does) onto a skinned panel of a real GTK window, with the mouse through xdotool.
// Skipped, saying why, only when no X server or no source can start.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BoucleGtkTest.h"
#include "forms/ServicesFormes.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "DossierSources.h"

using namespace testsolvard;

TEST(DepotGtk, FilesDraggedFromTheDesktopReachThePanel) {
  const std::string sources = DossierSources();
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  const auto dossier = std::filesystem::temp_directory_path() / ("solvard-depot-" + std::to_string(getpid()));
  std::filesystem::create_directories(dossier);
  const std::string fichier = (dossier / "certificat client.pem").string();
  std::ofstream(fichier) << "-----BEGIN CERTIFICATE-----\n";

  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  auto* forme = Application().CreateForm<TVrSkinForm>(1, TGenreFenetre::gfPrincipale);
  forme->SetCaption("Solvard dépôt");
  forme->SetBounds(320, 60, 400, 300);
  auto* panneau = new TVrSkinPanel(forme);
  panneau->SetParent(forme);
  panneau->SetAlign(TAlign::alClient);
  std::vector<std::string> deposes;
  int entrees = 0;
  panneau->OnFileDragEnter = [&](TVrSkinPanel*, TShiftState, TPoint, TDragCursor& ACurseur) {
    ++entrees;
    ACurseur = TDragCursor::dcCopy;
    return true;
  };
  panneau->OnFileDrop = [&](TVrSkinPanel* P, TShiftState, TPoint, TDragCursor&) {
    deposes = P->FichiersGlisses();
    return true;
  };
  forme->Show();
  Pomper(*s, 300);

  const pid_t source = LancerProgramme({"/usr/bin/python3", std::string(sources) + "/tools/xvfb/source_fichiers.py", "20", "60", fichier});
  ASSERT_GT(source, 0);
  // The source's window is up when xdotool finds it.
  Xdotool(*s, {"search", "--sync", "--onlyvisible", "--name", "Source de fichiers"}, 300);
  // Press on the source, move past the drag threshold in steps, then over the panel, release.
  Xdotool(*s, {"mousemove", "100", "110", "mousedown", "1", "sleep", "0.2", "mousemove", "110", "115", "sleep", "0.2",
               "mousemove", "140", "120", "sleep", "0.2", "mousemove", "400", "150", "sleep", "0.3", "mousemove", "520",
               "200", "sleep", "0.3", "mousemove", "521", "201", "sleep", "0.3", "mouseup", "1"},
          300);
  PomperJusqua(*s, [&] { return !deposes.empty(); });
  AttendreProgramme(*s, source);
  EXPECT_GE(entrees, 1);
  EXPECT_EQ(deposes, std::vector<std::string>{fichier}) << "the path, with its space, as the desktop gave it";
  EXPECT_TRUE(panneau->CadreGlisser().IsEmpty());

  LibererApplication();
  DesinstallerServicesFormes();
  s.reset();
  std::filesystem::remove_all(dossier);
}
