// The breakpoint dialog on a real X server (Xvfb started by the test on a free display): an
// assertion fails on a worker thread, the main thread shows the dialog, and a developer answers
// "Continuer" with the mouse through xdotool. Its screenshot is kept beside the test program
// ("pointdarret_gtk.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "core/OptionsLibrairies.h"
#include "diagnostics/Debug_IntercepteurAssert.h"
#include "forms/ServicesFormes.h"
#include "forms/VrMessagesNCheckBox.h"
#include "platform/rtl/Assertion.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "platform/ws/Timer.h"
#include "BoucleGtkTest.h"
#include "VerificationsTest.h"

using namespace testsolvard;

TEST(PointDArretGtk, ADeveloperContinuesPastAnAssertionOfAWorkerThread) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  TGardeReglage options([sauve = OptionsLibrairiesGlobales().assertions] { OptionsLibrairiesGlobales().assertions = sauve; });
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  InstallerIntercepteurAssert();
  OptionsLibrairiesGlobales().assertions.OptionAssertAutreThread = cAssertDialogue;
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
  TSize taille;
  std::string titre;
  bool clique = false;
  std::atomic<bool> fini{false};
  // Runs inside the dialog's own loop: comes back until the dialog is up, then answers it.
  std::function<void()> script = [&] {
    TVrConfirmationNCheckBox* d = nullptr;
    for (TForm* f : Application().Formes())
      if (auto* b = dynamic_cast<TVrConfirmationNCheckBox*>(f); b && b->Visible() && b->Bouton(VrBNo)) d = b;
    if (!d) {
      if (!fini) s->Poster(script);
      return;
    }
    clique = true;
    Pomper(*s, 300);
    titre = d->Titre()->Caption();
    origine = d->ClientOrigin();
    taille = {d->Width(), d->Height()};
    ecran = CapturerEcran(*s, x.Affichage());
    TVrButton* continuer = d->Bouton(VrBNo);
    const TPoint p = continuer->ClientToScreen({continuer->Width() / 2, continuer->Height() / 2});
    // Started without waiting: the dialog's own modal loop keeps the window alive meanwhile.
    (void)LancerProgramme({"xdotool", "search", "--sync", "--name", MotifNomFenetre(d->Caption()), "windowfocus", "--sync", "%1", "mousemove",
                           "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"});
  };
  s->Poster(script);
  std::thread ouvrier([&] {
    VR_ASSERT_MSG(1 + 1 == 3, "le compte des lignes est faux");
    fini = true;
  });
  PomperJusqua(*s, [&] { return fini.load(); });
  ouvrier.join();
  garde.reset();
  RestaurerIntercepteurAssert();
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();

  EXPECT_TRUE(clique);
  EXPECT_TRUE(fini) << "the worker goes on after \"Continuer\"";
  EXPECT_EQ(titre, "Assertion non valide : le compte des lignes est faux");
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  ecran.Extraire(RectTaille(origine.X, origine.Y, taille.cx, taille.cy)).EnregistrerPng("pointdarret_gtk.png");
}
