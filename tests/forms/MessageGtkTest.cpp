// A confirmation on a real X server (Xvfb started by the test on a free display), answered with
// the mouse through xdotool as a user would. Its screenshot is kept beside the test program
// ("message_gtk.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>

#include "core/I_MessageSimple.h"
#include "forms/ServicesFormes.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrMessages.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "platform/ws/Timer.h"
#include "BoucleGtkTest.h"

using namespace testsolvard;

TEST(MessageGtk, AUserAnswersAConfirmationWithTheMouse) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  TForm* principale = Application().CreateForm<TForm>();
  principale->SetCaption("Solvard principale");
  principale->SetBounds(20, 20, 500, 300);
  principale->Show();
  Pomper(*s, 300);

  // Never hangs: a dialog left unanswered is escaped after a while.
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(30000);
  garde->OnTimer = [] {
    for (TForm* f : Application().Formes())
      if (auto* d = dynamic_cast<TVrCustomBoiteDeDialogue*>(f); d && d->Visible()) d->Echapper();
  };
  garde->SetEnabled(true);

  TImage ecran;
  TPoint origine;
  bool vu = false;
  std::function<void()> script = [&] {
    TVrCustomBoiteDeDialogue* d = nullptr;
    for (TForm* f : Application().Formes())
      if (auto* b = dynamic_cast<TVrCustomBoiteDeDialogue*>(f); b && b->Visible()) d = b;
    if (!d || !d->Bouton(VrBNo)) {
      s->Poster(script);
      return;
    }
    vu = true;
    Pomper(*s, 300);
    origine = d->ClientOrigin();
    const auto capture = std::filesystem::temp_directory_path() / ("solvard-message-" + std::to_string(getpid()) + ".png");
    AttendreProgramme(*s, LancerProgramme({"import", "-display", x.Affichage(), "-window", "root", capture.string()}));
    if (std::filesystem::exists(capture)) {
      ecran = TImage::DepuisFichier(capture.string());
      std::filesystem::remove(capture);
    }
    TVrButton* non = d->Bouton(VrBNo);
    const TPoint p = non->ClientToScreen({non->Width() / 2, non->Height() / 2});
    // Started without waiting: the dialog's own modal loop keeps the window alive meanwhile.
    (void)LancerProgramme({"xdotool", "search", "--sync", "--name", d->Caption(), "windowfocus", "--sync", "%1", "mousemove",
                           "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"});
  };
  s->Poster(script);
  const int32_t r = DemanderConfirmationSimple("Remplacer le certificat <actuel> ?", "Certificat");
  garde.reset();  // the timer goes before its loop
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();

  EXPECT_TRUE(vu);
  EXPECT_EQ(r, mrNo) << "the click on \"Non\" answers 7";
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  ecran.Extraire(RectTaille(origine.X, origine.Y, 466, 167)).EnregistrerPng("message_gtk.png");
  // The title band is drawn by us in the confirmation's red.
  const TColor titre = ecran.Couleur(origine.X + 200, origine.Y + 5);
  EXPECT_NEAR(RougeDe(titre), 229, 8);
  EXPECT_NEAR(VertDe(titre), 85, 8);
  EXPECT_NEAR(BleuDe(titre), 85, 8);
}

// A borderless message is moved by dragging its title band with the real mouse: the desktop (or
// GDK itself, with no window manager) moves the window and the form follows its new place.
TEST(MessageGtk, AUserDragsAMessageByItsTitle) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  TForm* principale = Application().CreateForm<TForm>();
  principale->SetCaption("Solvard principale");
  principale->SetBounds(20, 20, 500, 300);
  principale->Show();
  Pomper(*s, 300);
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(30000);
  garde->OnTimer = [] {
    for (TForm* f : Application().Formes())
      if (auto* d = dynamic_cast<TVrCustomBoiteDeDialogue*>(f); d && d->Visible()) d->Echapper();
  };
  garde->SetEnabled(true);

  TRect avant, apres;
  TImage ecran;
  std::function<void()> script = [&] {
    TVrCustomMessage* d = nullptr;
    for (TForm* f : Application().Formes())
      if (auto* b = dynamic_cast<TVrCustomMessage*>(f); b && b->Visible()) d = b;
    if (!d || !d->Bouton(VrBNo)) {
      s->Poster(script);
      return;
    }
    Pomper(*s, 300);
    avant = d->BoundsRect();
    const TPoint p = d->Titre()->ClientToScreen({d->Titre()->Width() / 3, d->Titre()->Height() / 2});
    Xdotool(*s, {"search", "--sync", "--name", d->Caption(), "windowfocus", "--sync", "%1", "mousemove", "--sync",
                 std::to_string(p.X), std::to_string(p.Y), "mousedown", "1", "sleep", "0.3", "mousemove", "--sync",
                 std::to_string(p.X + 40), std::to_string(p.Y + 30), "sleep", "0.2", "mousemove", "--sync",
                 std::to_string(p.X + 80), std::to_string(p.Y + 60), "sleep", "0.3", "mouseup", "1"},
            300);
    PomperJusqua(*s, [&] { return d->Left() != avant.Left || d->Top() != avant.Top; });
    Pomper(*s, 300);
    apres = d->BoundsRect();
    const auto capture = std::filesystem::temp_directory_path() / ("solvard-deplace-" + std::to_string(getpid()) + ".png");
    AttendreProgramme(*s, LancerProgramme({"import", "-display", x.Affichage(), "-window", "root", capture.string()}));
    if (std::filesystem::exists(capture)) {
      ecran = TImage::DepuisFichier(capture.string());
      std::filesystem::remove(capture);
    }
    CliquerControle(*s, *d->Bouton(VrBNo));
  };
  s->Poster(script);
  const int32_t r = DemanderConfirmationSimple("Déplacer ce message ?", "Déplacement");
  garde.reset();
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();

  EXPECT_EQ(r, mrNo);
  EXPECT_EQ(apres, RectTaille(avant.Left + 80, avant.Top + 60, avant.Width(), avant.Height()));
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  ecran.Extraire(RectTaille(0, 0, std::min(ecran.Width(), apres.Right + 20), std::min(ecran.Height(), apres.Bottom + 20)))
      .EnregistrerPng("message_deplace_gtk.png");
  // The title band is drawn at the new place.
  const TColor titre = ecran.Couleur(apres.Left + 200, apres.Top + 5);
  EXPECT_NEAR(RougeDe(titre), 229, 8);
}
