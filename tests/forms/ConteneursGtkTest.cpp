// The page control and the scroll box in a real GTK window on an X server started by the test,
// driven with xdotool: a click on a tab and Ctrl+Tab switch pages, dragging the thumb and turning
// the wheel scroll the box. The screenshot is kept beside the test program
// ("conteneurs_gtk.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "forms/EcranGtk.h"
#include "forms/ServicesFormes.h"
#include "forms/VrConteneurs.h"
#include "forms/VrControlesSkin.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"

namespace {

using namespace testsolvard;

std::string Texte(int A) { return std::to_string(A); }

void Bouger(TSystemeFenetres& S, TPoint AP) { Xdotool(S, {"mousemove", "--sync", Texte(AP.X), Texte(AP.Y)}, 80); }

}  // namespace

TEST(ConteneursGtk, AUserSwitchesTabsAndDragsTheThumb) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard conteneurs");
  f->SetBounds(20, 20, 320, 260);
  auto* pages = new TVrPageControl(f);
  pages->SetParent(f);
  pages->SetBounds(10, 10, 300, 240);
  auto* compte = new TVrTabSheet(f);
  compte->SetCaption("Compte");
  compte->SetPageControl(pages);
  auto* journal = new TVrTabSheet(f);
  journal->SetCaption("Journal");
  journal->SetPageControl(pages);
  auto* boite = new TVrScrollBox(f);
  boite->SetParent(compte);
  boite->SetAlign(TAlign::alClient);
  for (int i = 0; i < 20; ++i) {
    auto* l = new TVrLabel(f);
    l->SetParent(boite);
    l->SetCaption("Ligne " + Texte(i + 1));
    l->SetBounds(5, 5 + 30 * i, 200, 20);
  }
  f->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard conteneurs", "windowactivate", "--sync", "%1"});

  // Drag the thumb down by 60 pixels.
  TScrollBar* barre = boite->VertScrollBar().Barre();
  ASSERT_NE(barre, nullptr);
  const TRect pouce = barre->Geometrie().Pouce;
  const TPoint depart = barre->ClientToScreen({barre->Width() / 2, pouce.Top + 3});
  Bouger(*s, depart);
  Xdotool(*s, {"mousedown", "1"});
  for (int dy = 10; dy <= 60; dy += 10) Bouger(*s, {depart.X, depart.Y + dy});
  Xdotool(*s, {"mouseup", "1"});
  PomperJusqua(*s, [&] { return !barre->PouceTenu() && boite->VertScrollBar().Position() > 0; });
  const int apresGlisse = boite->VertScrollBar().Position();
  // One wheel notch down: 120 pixels further.
  Bouger(*s, boite->ClientToScreen({50, 50}));
  Xdotool(*s, {"click", "5"});
  PomperJusqua(*s, [&] { return boite->VertScrollBar().Position() != apresGlisse; });
  const int apresMolette = boite->VertScrollBar().Position();
  const int fin = boite->VertScrollBar().PositionMax();
  Pomper(*s, 200);
  f->Fenetre().Tampon().EnregistrerPng("conteneurs_gtk.png");

  // A click on the second tab, then Ctrl+Tab back to the first.
  const TRect onglet = pages->RectOnglet(1);
  Xdotool(*s, {"mousemove", "--sync", Texte(pages->ClientToScreen({onglet.Left + 10, onglet.Top + 8}).X),
               Texte(pages->ClientToScreen({onglet.Left + 10, onglet.Top + 8}).Y), "click", "1"});
  PomperJusqua(*s, [&] { return pages->ActivePageIndex() == 1; });
  const int apresClic = pages->ActivePageIndex();
  Xdotool(*s, {"key", "ctrl+Tab"});
  PomperJusqua(*s, [&] { return pages->ActivePageIndex() == 0; });
  const int apresCtrlTab = pages->ActivePageIndex();

  ecran.Fermer();

  EXPECT_GT(apresGlisse, 0);
  EXPECT_EQ(apresMolette, std::min(apresGlisse + 120, fin));
  EXPECT_EQ(apresClic, 1);
  EXPECT_EQ(apresCtrlTab, 0);
}
