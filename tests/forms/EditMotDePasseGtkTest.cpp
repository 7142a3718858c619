// The password edit's eye in a real GTK window on an X server started by the test, pressed and
// released with xdotool as a user would: the password shows while the button is held, and only
// then. The screenshots are kept beside the test program ("mdp_revele_gtk.png", "mdp_cache_gtk.png").
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "BoucleGtkTest.h"
#include "EcranGtk.h"
#include "forms/VrComCtrls.h"
#include "forms/VrSkinForm.h"

using namespace testsolvard;

TEST(EditMotDePasseGtk, TheEyeShowsThePasswordWhileHeldAndOnlyThen) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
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

// The first column of dark ink inside the edit's frame, from the edit's left (-1: none).
static int PremiereEncre(const TImage& ATampon, const TForm& AForme, const TVrCustomEdit& AEdit) {
  const TPoint o = AForme.ScreenToClient(AEdit.ClientToScreen({0, 0}));
  for (int x = 1; x < AEdit.Width() - 1; ++x)
    for (int y = 2; y < AEdit.Height() - 2; ++y) {
      const TColor c = ATampon.Couleur(o.X + x, o.Y + y);
      if ((c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80) return x;
    }
  return -1;
}

class EditMotDePasseMargeGtk : public ::testing::TestWithParam<TCasBureau> {};

// GTK takes the fonts' resolution once a process: each case runs in a process of its own.
TEST_P(EditMotDePasseMargeGtk, TheMaskStandsOffTheFrameAsThePlainEditsText) {
  if (DansUnProcessusAPart("SOLVARD_TEST_MARGE_MDP_CAS", GetParam().Nom, {})) return;
  TEcranGtk ecran(GetParam().Bureau);
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TForm* f = Application().CreateForm<TVrSkinForm>(1);
  f->SetCaption("Solvard marge");
  const int e = GetParam().Bureau.Dpi / 96;
  f->SetBounds(20, 20, 300, 120);
  auto* mdp = new TVrEditPassword(f);
  mdp->SetParent(f);
  mdp->SetBounds(20, 20, 200, 20);
  mdp->SetText("Secret");
  auto* simple = new TVrEdit(f);
  simple->SetParent(f);
  simple->SetBounds(20, 60, 200, 20);
  simple->SetText("******");
  ecran.Afficher(*f);
  Pomper(*s, 300);
  const TImage& tampon = f->Fenetre().Tampon();
  tampon.EnregistrerPng(std::string("mdp_marge_") + GetParam().Nom + ".png");
  const int encreMdp = PremiereEncre(tampon, *f, *mdp), encreSimple = PremiereEncre(tampon, *f, *simple);
  const int ppi = PPIDe(*mdp);
  ecran.Fermer();
  EXPECT_EQ(ppi, GetParam().Bureau.Dpi);
  // 4 pixels at 96 pixels per inch from the frame's outer side, then the glyph's own bearing.
  EXPECT_GE(encreMdp, 4 * e);
  EXPECT_EQ(encreMdp, encreSimple);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, EditMotDePasseMargeGtk,
                         ::testing::Values(TCasBureau{"Dpi96", {}}, TCasBureau{"Dpi192", {.Dpi = 192}}), NomCasBureau);
