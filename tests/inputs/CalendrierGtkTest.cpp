// The month calendar in a real GTK window on an X server started by the test: a real click on the
// year's up button moves the calendar on by one year. The screenshot is kept beside the test
// program ("calendrier_gtk.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "graphics/VrJeuxCouleurs.h"
#include "inputs/VrCalendar.h"
#include "core/DateHeure.h"

using namespace testsolvard;

TEST(CalendrierGtk, ARealClickOnTheYearsUpButtonMovesOnOneYear) {
  TEcranGtk e;
  if (!e.Pret()) return;  // the desktop has said why
  InstallerCouleursSystemeTheme();
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard calendrier");
  f->SetBounds(20, 20, 320, 260);
  auto* c = new TVrMonthCalendar(f);
  c->SetLeft(10);
  c->SetTop(10);
  c->SetParent(f);
  c->SetDate(EncodeDate(2024, 7, 15));
  e.Afficher(*f);
  TControl& haut = c->SpinAnnee().BoutonHaut();
  CliquerEcran(*e.S, haut.ClientToScreen({haut.Width() / 2, haut.Height() / 2}));
  PomperJusqua(*e.S, [&] { return c->Date() == EncodeDate(2025, 7, 15); });
  Pomper(*e.S, 100);
  f->Fenetre().Tampon().EnregistrerPng("calendrier_gtk.png");
  const TDateTime date = c->Date();
  const std::string annee = c->SpinAnnee().Edit().Text();
  e.Fermer();
  DefinirResolveurCouleurSysteme(nullptr);
  EXPECT_EQ(date, EncodeDate(2025, 7, 15));
  EXPECT_EQ(annee, "2025");
}
