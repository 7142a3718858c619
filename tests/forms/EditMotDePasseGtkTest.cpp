// The password edit's eye in a real GTK window on an X server started by the test, pressed and
// released with xdotool as a user would: the password shows while the button is held, and only
// then. The screenshots are kept beside the test program ("mdp_revele_gtk.png", "mdp_cache_gtk.png").
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "EcranGtk.h"
#include "forms/VrComCtrls.h"

using namespace testsolvard;

TEST(EditMotDePasseGtk, TheEyeShowsThePasswordWhileHeldAndOnlyThen) {
  TEcranGtk ecran;
  if (!ecran.Pret()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  auto& s = ecran.S;
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard oeil");
  f->SetBounds(20, 20, 300, 120);
  auto* mdp = new TVrEditPassword(f);
  mdp->SetParent(f);
  mdp->SetBounds(20, 40, 200, 20);
  ecran.Afficher(*f);

  CliquerControle(*s, *mdp);
  Xdotool(*s, {"type", "--delay", "20", "Secret1"});
  PomperJusqua(*s, [&] { return mdp->Text() == "Secret1"; });
  Pomper(*s, 200);
  ASSERT_FALSE(mdp->RectBouton().IsEmpty());
  const TRect b = mdp->RectBouton();
  const TPoint centre = mdp->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  const std::string x = std::to_string(centre.X), y = std::to_string(centre.Y);

  // Pointed at: nothing shows yet.
  Xdotool(*s, {"mousemove", "--sync", x, y}, 300);
  EXPECT_FALSE(mdp->Revele());
  // Held: shown, for as long as it is held.
  Xdotool(*s, {"mousedown", "1"}, 100);
  PomperJusqua(*s, [&] { return mdp->Revele(); });
  Pomper(*s, 600);
  const bool reveleTenu = mdp->Revele();
  f->Fenetre().Tampon().EnregistrerPng("mdp_revele_gtk.png");
  // Released: hidden again, the caret after the text.
  Xdotool(*s, {"mouseup", "1"}, 100);
  PomperJusqua(*s, [&] { return !mdp->Revele(); });
  Pomper(*s, 200);
  const bool reveleRelache = mdp->Revele();
  f->Fenetre().Tampon().EnregistrerPng("mdp_cache_gtk.png");
  // A click shows it no longer than the click.
  Xdotool(*s, {"click", "1"}, 300);
  const bool reveleClic = mdp->Revele();
  const std::string texte = mdp->Text();
  ecran.Fermer();

  EXPECT_TRUE(reveleTenu);
  EXPECT_FALSE(reveleRelache);
  EXPECT_FALSE(reveleClic);
  EXPECT_EQ(texte, "Secret1");
}
