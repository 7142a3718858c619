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
#include "forms/EcranGtk.h"

using namespace testsolvard;

TEST(EditGtk, TextGoesThroughTheRealClipboardButAPasswordNever) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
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

  CliquerControle(*s, *source);
  Xdotool(*s, {"type", "--delay", "20", "Hébergement"});
  PomperJusqua(*s, [&] { return source->Text() == "Hébergement"; });
  Xdotool(*s, {"key", "ctrl+a", "ctrl+c"});
  CliquerControle(*s, *mdp);
  Xdotool(*s, {"type", "--delay", "20", "Secret1"});
  PomperJusqua(*s, [&] { return mdp->Text() == "Secret1"; });
  Xdotool(*s, {"key", "ctrl+a", "ctrl+c", "ctrl+x"});
  CliquerControle(*s, *cible);
  Xdotool(*s, {"key", "ctrl+v"});
  PomperJusqua(*s, [&] { return cible->Text() == "Hébergement"; });
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("edits_gtk.png");

  const std::string texteSource = source->Text(), texteMdp = mdp->Text(), texteCible = cible->Text();
  const std::string presse = s->LirePressePapiers();
  ecran.Fermer();

  EXPECT_EQ(texteSource, "Hébergement");
  EXPECT_EQ(texteMdp, "Secret1");
  EXPECT_EQ(texteCible, "Hébergement");
  EXPECT_EQ(presse, "Hébergement");
}
