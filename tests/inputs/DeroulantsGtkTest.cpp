// The drop-downs in a real GTK window on an X server started by the test (no window manager),
// driven with the real mouse (xdotool) as a user would: a combo box's list and a date edit's
// calendar each close at a click elsewhere in the window, choosing nothing; the list's pop-up is the
// list in the box's font between two half margins, the calendar's the calendar in its frame, with
// no band beside it. The list holds the pointer: the click that closes it is its own. The calendar does not: the click that closes it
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
#include <optional>
#include <string>

#include "forms/EcranGtk.h"
#include "forms/VrComboBox.h"
#include "graphics/VrDPI.h"
#include "inputs/VrCalendar.h"
#include "platform/ui/Application.h"

using namespace testsolvard;

namespace {

constexpr const char* KVariableCas = "SOLVARD_TEST_DEROULANTS_CAS";

// The window of these tests on a real X server at a given resolution: a combo box and a date edit.
struct TFenetreDeroulants : TEcranGtk {
  // Shown when the desktop is ready (else Absent says why).
  explicit TFenetreDeroulants(const TOptionsBureau& ABureau) : TEcranGtk(ABureau) {
    if (!Pret()) return;
    F = Application().CreateForm<TForm>();
    F->SetCaption("Solvard deroulants");
    F->SetBounds(20, 20, 360, 260);
    Combo = new TVrComboBox(F);
    Combo->SetParent(F);
    Combo->SetBounds(20, 20, 200, 20);
    Combo->SetItems({"Responsable", "Administrateur", "Technicien", "Comptable"});
    Date = new TVrEditDateCalendar(F);
    Date->SetParent(F);
    Date->SetBounds(20, 60, 140, 20);
    F->Show();
    Pomper(*S, 500);
  }
  // The window activated by the desktop, as a user's click would.
  [[nodiscard]] bool Active() {
    return Xdotool(*S, {"search", "--sync", "--name", "Solvard deroulants", "windowactivate", "--sync", "%1"});
  }

  TForm* F = nullptr;
  TVrComboBox* Combo = nullptr;
  TVrEditDateCalendar* Date = nullptr;
};

class DeroulantsGtk : public ::testing::TestWithParam<TCasBureau> {
 protected:
  // Opens the case's window, activated, in a process of its own; false when the test ends here (it
  // ran in that process, or it is skipped, or the window could not be activated).
  bool Ouvrir() {
    if (DansUnProcessusAPart(KVariableCas, GetParam().Nom)) return false;
    Fenetre.emplace(GetParam().Bureau);
    if (!Fenetre->Pret()) return false;  // the desktop has said why
    if (Fenetre->Active()) return true;
    ADD_FAILURE() << "the window could not be activated";
    return false;
  }
  std::optional<TFenetreDeroulants> Fenetre;
};

}  // namespace

TEST_P(DeroulantsGtk, AClickElsewhereInTheWindowClosesTheListAndTheCalendar) {
  const TCasBureau& cas = GetParam();
  if (!Ouvrir()) return;
  TFenetreDeroulants& fenetre = *Fenetre;
  TSystemeFenetres* s = fenetre.S.get();
  TForm* f = fenetre.F;
  TVrComboBox* combo = fenetre.Combo;
  TVrEditDateCalendar* date = fenetre.Date;
  EXPECT_EQ(f->PixelsPerInch, cas.Bureau.Dpi);
  const TPoint ailleurs = f->ClientToScreen({f->ClientRect().Width() - 20, f->ClientRect().Height() - 20});

  // The list: dropped with the mouse, closed by a click elsewhere, nothing chosen.
  CliquerEcran(*s, combo->ClientToScreen({10, combo->Height() / 2}));
  PomperJusqua(*s, [&] { return combo->DroppedDown(); });
  const bool listeOuverte = combo->DroppedDown();
  // The list's window is the list between its two half margins, in the box's font, from the first
  // opening: the window takes the box's resolution before the list is measured.
  int margeHaut = -1, margeBas = -1, ecartListe = -1, margeListe = 0;
  bool policeDuCombo = false;
  for (TForm* fl : Application().Formes())
    if (fl->FenetreCreee() && fl->Fenetre().Genre() == TGenreFenetre::gfPopup && fl->Visible() && fl->ControlCount() == 1) {
      TControl& liste = *fl->Controls(0);
      margeListe = MulDiv96(4, fl->PixelsPerInch);
      margeHaut = liste.Top();
      margeBas = fl->Height() - liste.Top() - liste.Height();
      ecartListe = fl->Width() - liste.Width();
      policeDuCombo = liste.Font() == combo->Font();
    }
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
  // The pop-up is the calendar in its frame: just inside the frame on the right and at the bottom,
  // the calendar's own colours, never a band of the frame's.
  int cadre = 0, ecartLargeur = -1, ecartHauteur = -1;
  bool bandeDroite = true, bandeBas = true;
  TRect bornesPopup;
  if (TVrPopupMonthCalendar* p = date->Popup()) {
    TForm& fp = p->Fenetre();
    cadre = MulDiv96(1, fp.PixelsPerInch);
    ecartLargeur = fp.Width() - p->Width() - 2 * cadre;
    ecartHauteur = fp.Height() - p->Height() - 2 * cadre;
    bornesPopup = fp.BoundsRect();
  }
  if (const TImage ecran = CapturerEcran(*s, fenetre.Affichage()); !ecran.Empty()) {
    ecran.EnregistrerPng(std::string("deroulants_gtk_") + cas.Nom + ".png");
    if (!bornesPopup.IsEmpty()) {
      const TColor bord = ecran.Couleur(bornesPopup.Right - 1, bornesPopup.Top + bornesPopup.Height() / 2);
      bandeDroite = ecran.Couleur(bornesPopup.Right - 1 - cadre, bornesPopup.Top + bornesPopup.Height() / 2) == bord;
      bandeBas = ecran.Couleur(bornesPopup.Left + bornesPopup.Width() / 2, bornesPopup.Bottom - 1 - cadre) == bord;
    }
  }
  CliquerEcran(*s, combo->ClientToScreen({10, combo->Height() / 2}));
  PomperJusqua(*s, [&] { return !date->DroppedDown() && combo->DroppedDown(); });
  const bool calendrierFerme = !date->DroppedDown();
  const bool listeApresCalendrier = combo->DroppedDown();
  const TDateTime apres = date->Date();
  Xdotool(*s, {"key", "Escape"});
  PomperJusqua(*s, [&] { return !combo->DroppedDown(); });

  fenetre.Fermer();

  EXPECT_TRUE(listeOuverte);
  EXPECT_TRUE(listeFermee);
  EXPECT_EQ(choixListe, -1);
  EXPECT_EQ(margeListe, MulDiv96(4, cas.Bureau.Dpi));
  EXPECT_EQ(margeHaut, margeListe / 2);
  EXPECT_EQ(margeBas, margeListe - margeListe / 2) << "the list's window is not as tall as its list";
  EXPECT_EQ(ecartListe, 0);
  EXPECT_TRUE(policeDuCombo) << "the list is not in the combo box's font";
  EXPECT_TRUE(calendrierOuvert);
  EXPECT_EQ(cadre, cas.Bureau.Dpi / 96);
  EXPECT_EQ(ecartLargeur, 0);
  EXPECT_EQ(ecartHauteur, 0);
  EXPECT_FALSE(bandeDroite) << "a band of the frame's colour right of the calendar";
  EXPECT_FALSE(bandeBas) << "a band of the frame's colour under the calendar";
  EXPECT_TRUE(calendrierFerme);
  EXPECT_EQ(apres, avant);
  EXPECT_TRUE(listeApresCalendrier) << "the click that closed the calendar did not reach the combo box";
}

// A user's release can reach the X server while the program is still busy with the press that
// closes the calendar: the server sends it to the calendar's window, which holds the pointer until
// the program lets go of it. Here the release is sent from the moment the program takes the press,
// before the calendar closes. The combo box, which opens at the release of a press on it, still
// gets its release and opens.
TEST_P(DeroulantsGtk, TheClickThatClosesTheCalendarReachesTheComboBoxThoughItsReleaseCameFirst) {
  if (!Ouvrir()) return;
  TFenetreDeroulants& fenetre = *Fenetre;
  TSystemeFenetres* s = fenetre.S.get();
  TVrComboBox* combo = fenetre.Combo;
  TVrEditDateCalendar* date = fenetre.Date;
  // The release goes to the server, and only then does the program go on with the press.
  bool relacheEnAvance = false;
  Application().OnMessage = [&](TMsg& M, bool&) {
    if (M.Message.Msg != WM_LBUTTONDOWN || !date->DroppedDown() || relacheEnAvance) return;
    relacheEnAvance = true;
    const pid_t xdotool = LancerProgramme({"xdotool", "mouseup", "1"});
    int statut = 0;
    if (xdotool > 0) waitpid(xdotool, &statut, 0);
  };
  CliquerEcran(*s, date->ClientToScreen({date->Width() - date->Height() / 2, date->Height() / 2}));
  PomperJusqua(*s, [&] { return date->DroppedDown(); });
  const bool calendrierOuvert = date->DroppedDown();
  const TPoint surCombo = combo->ClientToScreen({10, combo->Height() / 2});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(surCombo.X), std::to_string(surCombo.Y), "mousedown", "1"}, 200);
  PomperJusqua(*s, [&] { return !date->DroppedDown() && combo->DroppedDown(); });
  const bool calendrierFerme = !date->DroppedDown();
  const bool listeOuverte = combo->DroppedDown();
  Xdotool(*s, {"key", "Escape"});
  PomperJusqua(*s, [&] { return !combo->DroppedDown(); });
  Application().OnMessage = nullptr;

  fenetre.Fermer();

  EXPECT_TRUE(calendrierOuvert);
  EXPECT_TRUE(relacheEnAvance);
  EXPECT_TRUE(calendrierFerme);
  EXPECT_TRUE(listeOuverte) << "the combo box never got the release of the press that closed the calendar";
}

INSTANTIATE_TEST_SUITE_P(Ecran, DeroulantsGtk,
                         ::testing::Values(TCasBureau{"Dpi96", {.Dpi = 96}}, TCasBureau{"XftDpi192", {.Dpi = 192}}), NomCasBureau);
