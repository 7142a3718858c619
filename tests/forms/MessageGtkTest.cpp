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
#include "forms/EcranGtk.h"
#include "forms/GardeDialogues.h"

using namespace testsolvard;

namespace {

// A desktop with the program's main form on it; a dialog left unanswered is escaped after a while.
class MessageGtk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!E.Pret()) return;  // the desktop has said why
    TForm* principale = Application().CreateForm<TForm>();
    principale->SetCaption("Solvard principale");
    principale->SetBounds(20, 20, 500, 300);
    principale->Show();
    Pomper(*E.S, 300);
    Garde = GarderDialogues();
  }
  void TearDown() override { Fermer(); }
  // The timer goes before its loop.
  void Fermer() {
    Garde.reset();
    E.Fermer();
  }

  TEcranGtk E;
  std::unique_ptr<TTimer> Garde;
};

}  // namespace

TEST_F(MessageGtk, AUserAnswersAConfirmationWithTheMouse) {
  TSystemeFenetres* s = E.S.get();

  TImage ecran;
  TPoint origine;
  bool vu = false;
  std::function<void()> script = [&] {
    TVrCustomBoiteDeDialogue* d = FormeVisible<TVrCustomBoiteDeDialogue>();
    if (!d || !d->Bouton(VrBNo)) {
      s->Poster(script);
      return;
    }
    vu = true;
    Pomper(*s, 300);
    origine = d->ClientOrigin();
    ecran = CapturerEcran(*E.S, E.X.Affichage());
    TVrButton* non = d->Bouton(VrBNo);
    const TPoint p = non->ClientToScreen({non->Width() / 2, non->Height() / 2});
    // Started without waiting: the dialog's own modal loop keeps the window alive meanwhile.
    (void)LancerProgramme({"xdotool", "search", "--sync", "--name", MotifNomFenetre(d->Caption()), "windowfocus", "--sync", "%1", "mousemove",
                           "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"});
  };
  s->Poster(script);
  const int32_t r = DemanderConfirmationSimple("Remplacer le certificat <actuel> ?", "Certificat");
  Fermer();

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
TEST_F(MessageGtk, AUserDragsAMessageByItsTitle) {
  TSystemeFenetres* s = E.S.get();

  TRect avant, apres;
  TImage ecran;
  std::function<void()> script = [&] {
    TVrCustomMessage* d = FormeVisible<TVrCustomMessage>();
    if (!d || !d->Bouton(VrBNo)) {
      s->Poster(script);
      return;
    }
    Pomper(*s, 300);
    avant = d->BoundsRect();
    const TPoint p = d->Titre()->ClientToScreen({d->Titre()->Width() / 3, d->Titre()->Height() / 2});
    Xdotool(*s, {"search", "--sync", "--name", MotifNomFenetre(d->Caption()), "windowfocus", "--sync", "%1", "mousemove", "--sync",
                 std::to_string(p.X), std::to_string(p.Y), "mousedown", "1", "sleep", "0.3", "mousemove", "--sync",
                 std::to_string(p.X + 40), std::to_string(p.Y + 30), "sleep", "0.2", "mousemove", "--sync",
                 std::to_string(p.X + 80), std::to_string(p.Y + 60), "sleep", "0.3", "mouseup", "1"},
            300);
    PomperJusqua(*s, [&] { return d->Left() != avant.Left || d->Top() != avant.Top; });
    Pomper(*s, 300);
    apres = d->BoundsRect();
    ecran = CapturerEcran(*E.S, E.X.Affichage());
    CliquerControle(*s, *d->Bouton(VrBNo));
  };
  s->Poster(script);
  const int32_t r = DemanderConfirmationSimple("Déplacer ce message ?", "Déplacement");
  Fermer();

  EXPECT_EQ(r, mrNo);
  EXPECT_EQ(apres, RectTaille(avant.Left + 80, avant.Top + 60, avant.Width(), avant.Height()));
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  ecran.Extraire(RectTaille(0, 0, std::min(ecran.Width(), apres.Right + 20), std::min(ecran.Height(), apres.Bottom + 20)))
      .EnregistrerPng("message_deplace_gtk.png");
  // The title band is drawn at the new place.
  const TColor titre = ecran.Couleur(apres.Left + 200, apres.Top + 5);
  EXPECT_NEAR(RougeDe(titre), 229, 8);
}
