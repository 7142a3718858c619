// The skinned edits in a real GTK window on an X server started by the test, typed into with
// xdotool: the text goes through the real clipboard, and a password never reaches it. The
// screenshot is kept beside the test program ("edits_gtk.png"). Skipped, saying why, only when no
// X server can start.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>

#include "forms/ServicesFormes.h"
#include "forms/VrComCtrls.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "BoucleGtkTest.h"

namespace {

using namespace testsolvard;

void CliquerDans(TSystemeFenetres& S, TControl& AC) {
  const TPoint p = AC.ClientToScreen({10, AC.Height() / 2});
  Xdotool(S, {"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"}, 200);
}
}  // namespace

TEST(EditGtk, TextGoesThroughTheRealClipboardButAPasswordNever) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard saisies");
  f->SetBounds(20, 20, 300, 160);
  auto* source = new TVrEdit(f);
  source->SetParent(f);
  source->SetBounds(20, 20, 200, 20);
  auto* mdp = new TVrEditPassword(f);
  mdp->SetParent(f);
  mdp->SetBounds(20, 60, 200, 20);
  auto* cible = new TVrEdit(f);
  cible->SetParent(f);
  cible->SetBounds(20, 100, 200, 20);
  f->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard saisies", "windowactivate", "--sync", "%1"});

  CliquerDans(*s, *source);
  Xdotool(*s, {"type", "--delay", "20", "Hébergement"});
  PomperJusqua(*s, [&] { return source->Text() == "Hébergement"; });
  Xdotool(*s, {"key", "ctrl+a", "ctrl+c"});
  CliquerDans(*s, *mdp);
  Xdotool(*s, {"type", "--delay", "20", "Secret1"});
  PomperJusqua(*s, [&] { return mdp->Text() == "Secret1"; });
  Xdotool(*s, {"key", "ctrl+a", "ctrl+c", "ctrl+x"});
  CliquerDans(*s, *cible);
  Xdotool(*s, {"key", "ctrl+v"});
  PomperJusqua(*s, [&] { return cible->Text() == "Hébergement"; });
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("edits_gtk.png");

  const std::string texteSource = source->Text(), texteMdp = mdp->Text(), texteCible = cible->Text();
  const std::string presse = s->LirePressePapiers();
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();

  EXPECT_EQ(texteSource, "Hébergement");
  EXPECT_EQ(texteMdp, "Secret1");
  EXPECT_EQ(texteCible, "Hébergement");
  EXPECT_EQ(presse, "Hébergement");
}
