// The X server's own cursor over the program's controls, read back through XFixes: over a flat
// button (cursor number 25, "CurseurClic") the pointer shows the desktop's hand, the same picture
// as over a control that asks for the hand itself, and beside them the arrow. Skipped, saying why,
// only when no X server can start.

#include <gtest/gtest.h>

#include "forms/CurseurX.h"
#include "forms/EcranGtk.h"
#include "forms/VrFlatBoutonImage.h"
#include "platform/ui/Application.h"

using namespace testsolvard;

TEST(CurseursGtk, TheHandOfALinkOrAFlatButtonReachesTheScreen) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard curseurs");
  f->SetBounds(20, 20, 320, 200);
  auto* bouton = new TVrFlatBoutonImage(f);
  bouton->SetParent(f);
  bouton->SetBounds(20, 20, 40, 40);
  bouton->SetGlyphe(0xF004, clNone);
  auto* main = new TCustomControl(f);
  main->SetParent(f);
  main->SetBounds(100, 20, 40, 40);
  main->Cursor = crHandPoint;
  ecran.Afficher(*f);
  auto survoler = [&](const TControl& C) {
    const TPoint p = C.ClientToScreen({C.Width() / 2, C.Height() / 2});
    Xdotool(*s, {"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y)}, 300);
    return CurseurAfficheX(ecran.X.Affichage());
  };
  const std::vector<unsigned long> surBouton = survoler(*bouton);
  const std::vector<unsigned long> surMain = survoler(*main);
  const TPoint vide = f->ClientToScreen({250, 150});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(vide.X), std::to_string(vide.Y)}, 300);
  const std::vector<unsigned long> fleche = CurseurAfficheX(ecran.X.Affichage());
  ecran.Fermer();

  if (fleche.empty()) GTEST_SKIP() << "the X server cannot tell its cursor (no XFixes)";
  EXPECT_EQ(surBouton, surMain) << "cursor 25 shows the hand";
  EXPECT_NE(surBouton, fleche) << "not the arrow";
}
