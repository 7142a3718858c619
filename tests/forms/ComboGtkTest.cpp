// The combo box and the masked edit in a real GTK window on an X server started by the test,
// driven with xdotool: the drop-down list is a real pop-up window that takes the pointer; it is
// chosen in with the mouse and with the keyboard, and a date is typed into a mask. The screenshots
// are kept beside the test program ("combo_gtk.png", "combo_liste_gtk.png"). Skipped, saying why,
// only when no X server can start.

#include <gtest/gtest.h>

#include "forms/ServicesFormes.h"
#include "forms/VrComboBox.h"
#include "forms/VrListBox.h"
#include "forms/VrMaskEdit.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "forms/EcranGtk.h"

namespace {
using namespace testsolvard;


TAutoCloseListBox* ListeDe(TVrComboBox& AC) {
  for (int i = 0; i < AC.ComponentCount(); ++i)
    if (auto* l = dynamic_cast<TAutoCloseListBox*>(AC.Components(i))) return l;
  return nullptr;
}
}  // namespace

TEST(ComboGtk, TheListDropsAsARealPopupAndIsChosenInWithMouseAndKeys) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard listes");
  f->SetBounds(20, 20, 320, 200);
  auto* combo = new TVrComboBox(f);
  combo->SetParent(f);
  combo->SetBounds(20, 20, 200, 20);
  combo->SetItems({"Responsable", "Administrateur", "Technicien", "Comptable"});
  combo->SetDefaultText("Choisir un rôle");
  auto* date = new TVrEditMask(f);
  date->SetParent(f);
  date->SetBounds(20, 120, 120, 20);
  date->DateSeparator = '/';
  date->SetEditMask("!99/99/0000;1;_");
  f->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard listes", "windowactivate", "--sync", "%1"});

  CliquerEcran(*s, combo->ClientToScreen({10, 10}));
  PomperJusqua(*s, [&] { return combo->DroppedDown(); });
  TAutoCloseListBox* l = ListeDe(*combo);
  ASSERT_NE(l, nullptr);
  Pomper(*s, 200);
  l->FenetreListe().Fenetre().Tampon().EnregistrerPng("combo_liste_gtk.png");
  CliquerEcran(*s, l->ClientToScreen({10, l->ItemRect(2).Top + 4}));
  PomperJusqua(*s, [&] { return !combo->DroppedDown(); });
  const int parSouris = combo->ItemIndex();

  Xdotool(*s, {"key", "alt+Down"});
  PomperJusqua(*s, [&] { return combo->DroppedDown(); });
  Xdotool(*s, {"key", "Down", "Return"});
  PomperJusqua(*s, [&] { return !combo->DroppedDown(); });
  const std::string parClavier = combo->Text();

  CliquerEcran(*s, date->ClientToScreen({5, 10}));
  Xdotool(*s, {"type", "--delay", "20", "1205x2024"});
  PomperJusqua(*s, [&] { return date->Text() == "12/05/2024"; });
  Pomper(*s, 200);
  f->Fenetre().Tampon().EnregistrerPng("combo_gtk.png");
  const std::string texteDate = date->Text();

  ecran.Fermer();
  EXPECT_EQ(parSouris, 2);
  EXPECT_EQ(parClavier, "Comptable");
  EXPECT_EQ(texteDate, "12/05/2024");
}
