// The pop-up selection window in a real GTK window on an X server started by the test, driven
// with xdotool as a user would: the window is made larger (the list's column follows), then far
// too small (it stops at its minimum), then its custom button adds a row and the list reloads
// keeping the checked row; Escape closes it. Another window grows when its custom button adds
// rows. Screenshots are kept beside the test program ("fenetre_selection_gtk_*.png"). Skipped,
// saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <string>

#include "BoucleGtkTest.h"
#include "forms/EcranGtk.h"
#include "listext/ContenuSelecTest.h"
#include "listext/VrSelec.h"

using namespace testsolvard;
using namespace testlistext;

TEST(VrSelecGtk, UnUtilisateurAgranditRetrecitPuisAjouteUneLigneParLeBoutonPersonnalise) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = *ecran.S;
  TContenuTest villes({"Lyon", "Nantes", "Paris", "Lille"});
  TVrSelec& f = *new TVrSelec("Villes de France", {60, 60, 160, 80});  // freed before the forms go
  f.Liste().Initialiser({0}, {160});
  int actions = 0;
  f.SetBoutonCustom("Ajouter", [&](const TRect&) {
    ++actions;
    villes.Textes.push_back("Metz");
    villes.Etats.push_back(cEtatDecoche);
    return cActionMajGarderSelection;
  });
  auto capture = [&](const char* ANom) { f.Fenetre().Tampon().EnregistrerPng(std::string("fenetre_selection_gtk_") + ANom + ".png"); };
  int largeurDepart = 0, colonneDepart = 0, largeurAgrandie = 0, colonneAgrandie = 0, largeurMinimum = 0,
      hauteurMinimum = 0, fenetreMinimum = 0, lignesApres = 0;
  TSize minimum;
  TypeRangs cochesApres;
  s.Poster([&] {
    TTremalinListe& g = f.ListeChoix().Liste();
    Pomper(s, 300);
    Xdotool(s, {"search", "--sync", "--name", "Villes de France", "windowactivate", "--sync", "%1"});
    // Check "Paris".
    const TRect r = g.CellRect(0, 2 + g.FixedRows());
    CliquerEcran(s, g.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    PomperJusqua(s, [&] { return f.Liste().GetRangsSelectionnes().size() == 1; });
    largeurDepart = f.Width();
    colonneDepart = g.GetColWidths(1);
    capture("depart");
    // Larger: the content column takes the room.
    const std::string h = std::to_string(f.Height() + 60);
    Xdotool(s, {"search", "--sync", "--name", "Villes de France", "windowsize", "--sync", "%1",
                std::to_string(largeurDepart + 150), h}, 300);
    PomperJusqua(s, [&] { return f.Width() >= largeurDepart + 150; });
    largeurAgrandie = f.Width();
    colonneAgrandie = g.GetColWidths(1);
    capture("agrandie");
    // Far too small: the window stops at what its list and buttons need.
    Xdotool(s, {"search", "--sync", "--name", "Villes de France", "windowsize", "%1", "40", "30"}, 500);
    Pomper(s, 300);
    largeurMinimum = f.ClientRect().Width();
    hauteurMinimum = f.ClientRect().Height();
    minimum = f.TailleMinimale();
    fenetreMinimum = f.Width();
    capture("minimum");
    Xdotool(s, {"search", "--sync", "--name", "Villes de France", "windowsize", "%1",
                std::to_string(largeurDepart + 40), h}, 300);
    Pomper(s, 300);
    // The custom button adds a row; the check on "Paris" stays.
    CliquerControle(s, *f.BoutonCustom, f.BoutonCustom->Width() / 2);
    PomperJusqua(s, [&] { return f.Liste().NombreLignes() == 5; });
    Pomper(s, 300);
    lignesApres = g.RowCount() - g.FixedRows();
    cochesApres = f.Liste().GetRangsSelectionnes();
    capture("ajout");
    Xdotool(s, {"key", "Escape"});
  });
  const int resultat = f.Executer(&villes, OptionSelec(cSelecModale) | OptionSelec(cSelecResizeable), {cSelecAvecCheck});
  delete &f;
  ecran.Fermer();
  EXPECT_EQ(resultat, rsAnnule);
  EXPECT_EQ(largeurAgrandie, largeurDepart + 150);
  EXPECT_GT(colonneAgrandie, colonneDepart + 100);
  EXPECT_GE(largeurMinimum, minimum.cx);
  EXPECT_GE(hauteurMinimum, minimum.cy);
  EXPECT_GE(fenetreMinimum, TVrSelec::KLargeurMinimale);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(lignesApres, 5);
  EXPECT_EQ(cochesApres, (TypeRangs{2}));
}

TEST(VrSelecGtk, UneFenetreOuverteGranditQuandSonBoutonPersonnaliseAjouteDesLignes) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = *ecran.S;
  TContenuTest villes({"Lyon", "Nantes", "Paris"});
  TVrSelec& f = *new TVrSelec("Villes a ajouter", {60, 60, 160, 80});  // freed before the forms go
  f.Liste().Initialiser({0}, {160});
  f.SetBoutonCustom("Ajouter", [&](const TRect&) {
    for (const char* v : {"Metz", "Brest", "Nice", "Dijon"}) {
      villes.Textes.push_back(v);
      villes.Etats.push_back(cEtatDecoche);
    }
    return cActionMajGarderSelection;
  });
  auto capture = [&](const char* ANom) { f.Fenetre().Tampon().EnregistrerPng(std::string("fenetre_selection_gtk_") + ANom + ".png"); };
  int hauteurAvant = 0, hauteurApres = 0, derniereVisible = -1, lignes = 0;
  s.Poster([&] {
    Pomper(s, 300);
    Xdotool(s, {"search", "--sync", "--name", "Villes a ajouter", "windowactivate", "--sync", "%1"});
    hauteurAvant = f.Height();
    capture("avant_ajout");
    CliquerControle(s, *f.BoutonCustom, f.BoutonCustom->Width() / 2);
    PomperJusqua(s, [&] { return f.Liste().NombreLignes() == 7 && f.Height() > hauteurAvant; });
    Pomper(s, 300);
    TTremalinListe& g = f.ListeChoix().Liste();
    hauteurApres = f.Height();
    lignes = g.RowCount() - g.FixedRows();
    derniereVisible = g.DrawInfo().LastFullVisibleRow;
    capture("apres_ajout");
    Xdotool(s, {"key", "Escape"});
  });
  const int resultat = f.Executer(&villes, OptionSelec(cSelecModale), {cSelecAvecCheck});
  const int ligne = f.ListeChoix().Liste().DefaultRowHeight();
  const int derniere = f.ListeChoix().Liste().RowCount() - 1;
  delete &f;
  ecran.Fermer();
  EXPECT_EQ(resultat, rsAnnule);
  EXPECT_EQ(lignes, 7);
  EXPECT_GE(hauteurApres - hauteurAvant, 4 * ligne);
  EXPECT_EQ(derniereVisible, derniere);
}
