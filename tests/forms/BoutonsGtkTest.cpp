// A flat button, a check box and the incremental search in a real GTK window on an X server
// started by the test, used with xdotool: the drop-down pops up under the edit while the keyboard
// stays with the edit, the arrows and Enter pick a row, a click toggles the box and a held press
// repeats the button. The screenshot is kept beside the test program ("boutons_gtk.png"). Skipped,
// saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "forms/ServicesFormes.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrSmartSearch.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "forms/EcranGtk.h"

using namespace testsolvard;

TEST(BoutonsGtk, ASearchPicksFromItsDropDownAndTheButtonsAnswerTheMouse) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard boutons");
  f->SetBounds(20, 20, 320, 200);
  auto* recherche = new TVrSmartSearch(f);
  recherche->SetParent(f);
  recherche->SetBounds(20, 20, 220, 20);
  for (const char* v : {"Montpellier", "Montauban", "Marseille"}) recherche->AjouterEntree(v, nullptr);
  auto* coche = new TVrCheckBox(f);
  coche->SetParent(f);
  coche->SetBounds(20, 150, 20, 17);
  coche->SetCaption("Se &souvenir de moi");
  auto* bouton = new TVrFlatBoutonImage(f);
  bouton->SetParent(f);
  bouton->SetBounds(260, 20, 20, 20);
  bouton->SetGlyphe(0xF004, clNone);
  bouton->SetAutoRepeat(true);
  int clics = 0;
  bouton->OnClick = [&](TControl*) { ++clics; };
  f->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard boutons", "windowactivate", "--sync", "%1"});

  CliquerControle(*s, *recherche, 10);
  Xdotool(*s, {"type", "--delay", "20", "mont"});
  PomperJusqua(*s, [&] { return recherche->DropDown().Visible(); });
  Xdotool(*s, {"key", "Down"});
  PomperJusqua(*s, [&] { return recherche->DropDown().Liste().ItemIndex() == 1; });
  f->Fenetre().Tampon().EnregistrerPng("boutons_gtk.png");
  Xdotool(*s, {"key", "Return"});
  PomperJusqua(*s, [&] { return !recherche->DropDown().Visible(); });
  const std::string choisi = recherche->Text();

  CliquerControle(*s, *coche, 5);
  PomperJusqua(*s, [&] { return coche->Checked(); });
  const TPoint b = bouton->ClientToScreen({10, 10});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(b.X), std::to_string(b.Y), "mousedown", "1"});
  PomperJusqua(*s, [&] { return clics >= 2; });  // repeats while held
  Xdotool(*s, {"mouseup", "1"});
  Pomper(*s, 300);
  const bool coche1 = coche->Checked();
  const int clicsTenus = clics;
  ecran.Fermer();

  EXPECT_EQ(choisi, "Montpellier");
  EXPECT_TRUE(coche1);
  EXPECT_GE(clicsTenus, 3);  // the repeats and the release's own click
}
