// Radio buttons and a check box on a skinned form in the dark theme, in a real GTK window on an X
// server started by the test: a click checks the second radio button, and every caption sits on
// the form's own colour. The screenshot is kept beside the test program ("cases_sombre_gtk.png").
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "forms/GestionSkin.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinForm.h"
#include "core/SingletonDictionnaireExtensions.h"

using namespace testsolvard;

TEST(CasesGtk, CaptionsSitOnTheDarkFormsColour) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  IPtr<IGestionSkin> skin;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(skin));
  skin->SetThemeSombre(true);
  TForm* f = Application().CreateForm<TVrSkinForm>(1);
  f->SetCaption("Solvard cases sombres");
  f->SetBounds(20, 20, 420, 140);
  std::vector<TVrCheckBox*> cases;
  for (const char* texte : {"Utiliser les paramètres de proxy par défaut du système", "Utiliser des paramètres personnalisés"}) {
    auto* r = new TVrRadioButton(f);
    r->SetParent(f);
    r->SetCaption(texte);
    r->SetAlign(TAlign::alTop);
    cases.push_back(r);
  }
  auto* c = new TVrCheckBox(f);
  c->SetParent(f);
  c->SetCaption("Autoriser les anciennes versions de TLS (moins sécurisées)");
  c->SetAlign(TAlign::alTop);
  cases.push_back(c);
  ecran.Afficher(*f);
  CliquerControle(*s, *cases[1], 6);
  PomperJusqua(*s, [&] { return cases[1]->Checked(); });
  Pomper(*s, 300);
  const TImage& tampon = f->Fenetre().Tampon();
  tampon.EnregistrerPng("cases_sombre_gtk.png");
  const TPoint bas = f->ScreenToClient(c->ClientToScreen({c->Width() / 2, c->Height() + 20}));
  const TColor fond = tampon.Couleur(bas.X, bas.Y);
  std::vector<TColor> derriere;
  for (TVrCheckBox* k : cases) {
    const TPoint p = f->ScreenToClient(k->ClientToScreen({k->RectTexte().Right + 4, 1}));
    derriere.push_back(tampon.Couleur(p.X, p.Y));
  }
  const bool coche = cases[1]->Checked() && !cases[0]->Checked();
  skin->SetThemeSombre(false);
  skin.reset();
  ecran.Fermer();
  EXPECT_TRUE(coche);
  EXPECT_NE(fond, TColor(0));
  for (TColor d : derriere) EXPECT_EQ(d, fond);
}
