// An error box on a real X server at twice the scale, the way most of the program's users see it:
// once with the fonts' resolution at 192 (X11's `Xft.dpi`), once with GTK's scale factor of 2
// (`GDK_SCALE`). The user clicks "Fermer" with the real mouse (xdotool) and the box closes. The
// screen is set before GTK opens its display, so each case runs alone in a process of its own,
// on a 1600 × 1200 screen. The box's picture is kept beside the test program
// ("erreur_double_echelle_<case>.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BoucleGtkTest.h"
#include "VerificationsTest.h"
#include "core/I_MessageSimple.h"
#include "forms/EcranGtk.h"
#include "forms/GardeDialogues.h"
#include "forms/VrMessagesNCheckBox.h"

using namespace testsolvard;

namespace {

constexpr const char* KVariableCas = "SOLVARD_TEST_ECHELLE_CAS";

class MessageDoubleEchelleGtk : public ::testing::TestWithParam<TCasEchelle> {};

}  // namespace

TEST_P(MessageDoubleEchelleGtk, AUserClosesAnErrorBoxWithItsFermerButton) {
  const TCasEchelle& cas = GetParam();
  if (DoubleEchelleDansUnProcessusAPart(KVariableCas, cas)) return;
  TEcranGtk e({.Dpi = cas.XftDpi ? 192 : 96});
  if (!e.Pret()) return;  // the desktop has said why
  TForm* principale = Application().CreateForm<TVrSkinForm>(1, TGenreFenetre::gfPrincipale);
  principale->SetCaption("Solvard principale");
  principale->SetBounds(40, 40, 900, 600);
  principale->Show();
  Pomper(*e.S, 300);
  EXPECT_EQ(principale->PixelsPerInch, 192);

  // Left unanswered, the box is escaped after a while and the test fails.
  bool echappe = false;
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(30000);
  garde->OnTimer = [&] {
    for (TForm* f : Application().Formes())
      if (auto* d = dynamic_cast<TVrCustomBoiteDeDialogue*>(f); d && d->Visible()) {
        echappe = true;
        d->Echapper();
      }
  };
  garde->SetEnabled(true);
  TImage boite;
  TRect bouton, fenetre, corps;
  bool vu = false;
  std::function<void()> script = [&] {
    auto* d = FormeVisible<TVrErreurNCheckBox>();
    if (!d || !d->Bouton(VrBFermer)) {
      e.S->Poster(script);
      return;
    }
    vu = true;
    Pomper(*e.S, 500);
    const TImage ecran = CapturerEcran(*e.S, e.Affichage());
    fenetre = d->BoundsRect();
    TVrHTMLViewer* v = d->Cadre()->HTMLViewer;
    const TPoint o = v->ClientToScreen({0, 0});
    corps = RectTaille(o.X, o.Y, v->Width(), v->Height());
    TVrButton* fermer = d->Bouton(VrBFermer);
    const TPoint p = fermer->ClientToScreen({0, 0});
    bouton = RectTaille(p.X, p.Y, fermer->Width(), fermer->Height());
    if (!ecran.Empty()) boite = ecran.Extraire(fenetre);
    const TPoint c = fermer->ClientToScreen({fermer->Width() / 2, fermer->Height() / 2});
    (void)LancerProgramme({"xdotool", "search", "--sync", "--name", MotifNomFenetre(d->Caption()), "windowfocus", "--sync", "%1",
                           "mousemove", "--sync", std::to_string(c.X), std::to_string(c.Y), "click", "1"});
  };
  e.S->Poster(script);
  (void)AfficherErreurSimple("Le certificat n'a pas pu être installé dans le magasin personnel.", "Installation du certificat");
  garde.reset();
  e.Fermer();

  ASSERT_TRUE(vu);
  EXPECT_FALSE(echappe) << "the click on \"Fermer\" did not close the box";
  ASSERT_FALSE(boite.Empty()) << "no screenshot";
  boite.EnregistrerPng(std::string("erreur_double_echelle_") + cas.Nom + ".png");
  // The button lies inside the window and is drawn: its face is not the blank of an empty window.
  EXPECT_GE(bouton.Left, fenetre.Left);
  EXPECT_LE(bouton.Right, fenetre.Right);
  EXPECT_LE(bouton.Bottom, fenetre.Bottom);
  // Its caption is drawn: dark pixels inside the button's rectangle.
  int sombres = 0;
  for (int y = bouton.Top - fenetre.Top; y < std::min(boite.Height(), bouton.Bottom - fenetre.Top); ++y)
    for (int x = bouton.Left - fenetre.Left; x < std::min(boite.Width(), bouton.Right - fenetre.Left); ++x) {
      const TColor c = boite.Couleur(x, y);
      if (RougeDe(c) < 128 && VertDe(c) < 128 && BleuDe(c) < 128) ++sombres;
    }
  EXPECT_GT(sombres, 20) << "a blank band where the button belongs";
  // The body's heading and text are drawn at twice the size too: rows holding dark text pixels
  // between the title band and the button row (about 18 at 96 dpi).
  int lignes = 0;
  for (int y = corps.Top - fenetre.Top; y < std::min(boite.Height(), corps.Bottom - fenetre.Top); ++y) {
    bool texte = false;
    for (int x = std::max(0, corps.Left - fenetre.Left); x < std::min(boite.Width(), corps.Right - fenetre.Left) && !texte; ++x) {
      const TColor c = boite.Couleur(x, y);
      texte = RougeDe(c) < 128 && VertDe(c) < 128 && BleuDe(c) < 128;
    }
    lignes += texte;
  }
  EXPECT_GE(lignes, 30) << "the body's text is drawn at 96 dpi";
}

INSTANTIATE_TEST_SUITE_P(Ecran, MessageDoubleEchelleGtk,
                         ::testing::Values(TCasEchelle{"XftDpi192", true}, TCasEchelle{"GdkScale2", false}), NomDuCas());
