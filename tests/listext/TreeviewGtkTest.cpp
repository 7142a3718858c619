// The tree view in a real GTK window on an X server started by the test, driven with xdotool as a
// user would: a collapsed node is expanded with its expand button, then a check box whose parent
// sums up its children is clicked, which checks the parent too.
// Screenshots are kept beside the test program ("arbre_gtk_*.png"). Skipped, saying why, only when
// no X server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "listext/VrTreeviewListe.h"

using namespace testsolvard;

TEST(TreeviewGtk, AUserExpandsANodeAndChecksACascadingBox) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TForm* f = Application().CreateForm<TVrSkinForm>(0);
  f->SetCaption("Solvard arbre");
  f->SetBounds(20, 20, 340, 300);
  auto* t = new TVrTreeviewListe(f);
  t->SetParent(f);
  t->SetBounds(10, 10, 310, 250);
  auto noeud = [](const std::string& ACaption, TypeNodeCheck AGenre) {
    TypeTreeNode n = NouveauNoeud(ACaption);
    n.CheckType = AGenre;
    return n;
  };
  TypeTreeNode p = noeud("Sauvegardes", ncCheck);
  p.CheckCtrls = {ccCheckedLink};
  const uint32_t pere = t->AjouterNoeud(0, p);
  const uint32_t lundi = t->AjouterNoeud(pere, noeud("Lundi", ncCheck));
  (void)t->AjouterNoeud(pere, noeud("Mardi", ncCheck));
  (void)t->AjouterNoeud(0, noeud("Journaux", ncNone));
  t->ShowCheckCount = true;
  ecran.Afficher(*f);
  auto& g = t->Liste();
  auto capture = [&](const char* ANom) { f->Fenetre().Tampon().EnregistrerPng(std::string("arbre_gtk_") + ANom + ".png"); };
  auto prefixe = [&](uint32_t ANoeud) {
    TypeInfoCumul c;
    return g.InfosCumulLigne(t->LigneDeNoeud(ANoeud), c) ? g.Peintre()->LargeurPrefixeCumul(c) : 0;
  };
  auto point = [&](uint32_t ANoeud, int AX) {
    const TRect r = g.CellRect(0, t->LigneDeNoeud(ANoeud));
    return g.ClientToScreen({r.Left + AX, (r.Top + r.Bottom) / 2});
  };
  capture("replie");

  // The expand button, in the row's prefix.
  CliquerEcran(*s, point(pere, prefixe(pere) - 6));
  PomperJusqua(*s, [&] { return t->LigneDeNoeud(lundi) >= 0; });
  const bool deploye = t->LigneDeNoeud(lundi) >= 0;
  capture("deploye");

  // The check box of "Lundi": the parent is checked with it.
  Pomper(*s, 600);  // not a double click
  if (deploye) CliquerEcran(*s, point(lundi, prefixe(lundi) + g.HauteurLigneStandard() / 2));
  PomperJusqua(*s, [&] { return t->GetNoeud(pere).Checked; });
  Pomper(*s, 200);
  capture("coche");
  const bool lundiCoche = t->GetNoeud(lundi).Checked;
  const bool pereCoche = t->GetNoeud(pere).Checked;

  ecran.Fermer();
  EXPECT_TRUE(deploye);
  EXPECT_TRUE(lundiCoche);
  EXPECT_TRUE(pereCoche);
}
