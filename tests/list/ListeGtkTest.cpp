// The list in a real GTK window on an X server started by the test, driven with xdotool as a
// user would: a grouped list of 10,000 rows is scrolled with the wheel and with the scroll bar's
// thumb, a range is selected with Shift+click, a title is clicked twice to sort and reverse, a
// collapsed group is expanded with the keypad's plus, and a group is reached by typing its name
// (case aside). Then the hover: a group's button drawn hot with its hint, the type-ahead bubble,
// the hint of a cut name.
// Screenshots are kept beside the test program ("liste_gtk_*.png"). Skipped, saying why, only
// when no X server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrSkinForm.h"
#include "html/VrHTMLUtils.h"
#include "list/EcranClientsTest.h"

namespace {
using namespace testsolvard;

// 100 groups of 99 clients (10,000 rows), every group expanded but the first.
uint32_t RemplirGroupes(TTableClients& T) {
  uint32_t premier = 0;
  char nom[32];
  for (int g = 0; g < 100; ++g) {
    std::snprintf(nom, sizeof nom, "Groupe %03d", g);
    TypeClient c = Client(nom, 0, "");
    c.FEstUnCumul = true;
    c.FEstDeploye = g != 0;
    const uint32_t n = T.Ajouter(c);
    if (g == 0) premier = n;
    for (int i = 0; i < 99; ++i) {
      std::snprintf(nom, sizeof nom, "Client %03d-%02d", g, i);
      TypeClient f = Client(nom, (g * 99 + i) * 7 % 1000, "Ville");
      f.FNumeroPere = n;
      (void)T.Ajouter(f);
    }
  }
  T.Reinitialiser();
  T.Rafraichir();
  return premier;
}

}  // namespace

TEST(ListeGtk, AUserScrollsSelectsSortsExpandsAndTypesToARow) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TTableClients table(true);
  const uint32_t groupe0 = RemplirGroupes(table);
  const TFormeClients fc = FormeEcranClients("Solvard liste", table);
  TForm* f = fc.Forme;
  TVrSkinListe* l = fc.Liste;
  ecran.Afficher(*f);
  auto& g = l->Liste();
  const int lignesAvant = l->RowCount() - l->FixedRows();
  // A title is clicked in its middle (away from the sizing edges), a data cell near its left.
  auto ecranCellule = [&](int ACol, int ARow) {
    const TRect r = g.CellRect(ACol, ARow);
    return g.ClientToScreen({ARow < g.FixedRows() ? (r.Left + r.Right) / 2 : r.Left + 8, (r.Top + r.Bottom) / 2});
  };
  auto capture = [&](const char* ANom) { f->Fenetre().Tampon().EnregistrerPng(std::string("liste_gtk_") + ANom + ".png"); };

  // The wheel: three notches down.
  const TPoint centre = g.ClientToScreen({g.Width() / 2, g.Height() / 2});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(centre.X), std::to_string(centre.Y), "click", "--repeat", "3",
               "--delay", "30", "5"});
  PomperJusqua(*s, [&] { return g.TopRow() > 1; });
  const int apresMolette = g.TopRow();
  capture("molette");

  // The thumb, dragged 120 pixels down.
  TVrScrollBar& barre = l->AscenseurV().ScrollBar();
  const TRect pouce = barre.Geometrie().Pouce;
  const TPoint depart = barre.ClientToScreen({(pouce.Left + pouce.Right) / 2, (pouce.Top + pouce.Bottom) / 2});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(depart.X), std::to_string(depart.Y), "mousedown", "1"});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(depart.X), std::to_string(depart.Y + 60)});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(depart.X), std::to_string(depart.Y + 120), "mouseup", "1"});
  PomperJusqua(*s, [&] { return g.TopRow() > 1000; });
  const int apresPouce = g.TopRow();
  const int positionPouce = barre.Position();
  capture("pouce");

  // Back to the top, then a range with Shift+click.
  Xdotool(*s, {"key", "ctrl+Home"});
  PomperJusqua(*s, [&] { return g.TopRow() == g.FixedRows(); });
  CliquerEcran(*s, ecranCellule(1, 4));
  Xdotool(*s, {"keydown", "shift"}, 50);
  CliquerEcran(*s, ecranCellule(1, 8));
  Xdotool(*s, {"keyup", "shift"}, 50);
  PomperJusqua(*s, [&] { return g.NombreLignesSelectionnees() == 5; });
  const int selection = g.NombreLignesSelectionnees();
  capture("selection");

  // A title clicked twice: ascending, then descending.
  CliquerEcran(*s, ecranCellule(1, 0));
  PomperJusqua(*s, [&] { return l->GetNomColonneTri(1) == "Montant"; });
  const int sens1 = l->GetCurseurTri(1).SensTri();
  Pomper(*s, 700);  // not a double click
  CliquerEcran(*s, ecranCellule(1, 0));
  PomperJusqua(*s, [&] { return l->GetCurseurTri(1).SensTri() == -1; });
  const int sens2 = l->GetCurseurTri(1).SensTri();
  capture("tri");

  // The collapsed group: selected, then expanded with the keypad's plus.
  Xdotool(*s, {"key", "ctrl+Home"});
  const int rang0 = table.Liste()->RangDeNumero(groupe0);
  g.RendreVisible({1, rang0 + g.FixedRows() - 1});
  Pomper(*s, 100);
  CliquerEcran(*s, ecranCellule(1, rang0 + g.FixedRows() - 1));
  Xdotool(*s, {"key", "KP_Add"});
  PomperJusqua(*s, [&] { return l->RowCount() - l->FixedRows() == lignesAvant + 99; });
  const int lignesApres = l->RowCount() - l->FixedRows();
  capture("groupe");

  // Type-ahead to a row: sorted by name again, from a group row the typed text is looked for among
  // the groups (a grouped list searches the anchor row's level).
  Pomper(*s, 700);
  CliquerEcran(*s, ecranCellule(0, 0));
  PomperJusqua(*s, [&] { return l->GetNomColonneTri(1) == "Nom"; });
  Xdotool(*s, {"key", "ctrl+Home"});
  PomperJusqua(*s, [&] { return g.TopRow() == g.FixedRows(); });
  CliquerEcran(*s, ecranCellule(1, g.FixedRows()));  // "Groupe 000"
  Xdotool(*s, {"type", "--delay", "30", "groupe 042"});
  auto nomCourant = [&] {
    const int y = g.CelluleCourante().Y;
    return y >= g.FixedRows() ? table.Lire(g.NumeroArticle(y)).Nom : std::string();
  };
  PomperJusqua(*s, [&] { return nomCourant() == "Groupe 042"; });
  const std::string trouve = nomCourant();
  capture("recherche");

  ecran.Fermer();
  EXPECT_GT(apresMolette, 1);
  EXPECT_GT(apresPouce, 1000);
  EXPECT_GT(positionPouce, 0);
  EXPECT_EQ(selection, 5);
  EXPECT_EQ(sens1, 1);
  EXPECT_EQ(sens2, -1);
  EXPECT_EQ(lignesApres, lignesAvant + 99);
  EXPECT_EQ(trouve, "Groupe 042");
}

namespace {

// Groups with a button on their row.
class TTableGroupesBoutonsGtk : public TTableClients {
 public:
  TTableGroupesBoutonsGtk() : TTableClients(true) {}
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeClient& E) override {
    TTableClients::RemplirInfoCumulT(AInfo, ANumero, E);
    AInfo.BoutonsCumul = {xi::bcPlus};
  }
};

}  // namespace

// The pointer over a group's button draws it hot with the click cursor and shows the owner's hint;
// typing a name shows the type-ahead bubble at once; a cut name rests under the pointer and its
// hint shows in the list's HTML form.
TEST(ListeGtk, AUserHoversAGroupButtonTypesAheadAndRestsOnACutName) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TTableGroupesBoutonsGtk table;
  (void)RemplirGroupes(table);
  const TFormeClients fc = FormeEcranClients("Solvard survol", table);
  TForm* f = fc.Forme;
  TVrSkinListe* l = fc.Liste;
  l->OnBoutonCumulHint = [](uint32_t, xi::TypeBoutonCumul) { return std::string("Ajouter un client au groupe"); };
  ecran.Afficher(*f);
  auto& g = l->Liste();
  auto capture = [&](const char* ANom) { f->Fenetre().Tampon().EnregistrerPng(std::string("liste_gtk_") + ANom + ".png"); };
  auto deplacer = [&](TPoint AClient) {
    const TPoint e = g.ClientToScreen(AClient);
    Xdotool(*s, {"mousemove", "--sync", std::to_string(e.X), std::to_string(e.Y)});
  };

  // The first group's button.
  const int ligne = g.FixedRows();
  xi::TypeInfoCumul cumul;
  ASSERT_TRUE(g.InfosCumulLigne(ligne, cumul));
  const TRect r = g.CellRect(0, ligne);
  const TPoint bouton{g.Peintre()->PositionBoutonCumul(cumul, xi::bcPlus) + 3, (r.Top + r.Bottom) / 2};
  deplacer({bouton.X - 1, bouton.Y});
  deplacer(bouton);
  PomperJusqua(*s, [&] { return (l->Survol().SurvolCourant() & ksCumul) != 0; });
  const bool chaud = (l->Survol().SurvolCourant() & ksCumul) != 0;
  const int curseur = g.Cursor;
  PomperJusqua(*s, [&] { return Application().HintVisible(); });
  const std::string hintBouton = Application().HintCourant();
  capture("survol_bouton");

  // Type-ahead: the bubble shows after the keys, without moving the pointer.
  CliquerEcran(*s, g.ClientToScreen({r.Left + 120, (r.Top + r.Bottom) / 2}));
  Xdotool(*s, {"type", "--delay", "30", "groupe 01"});
  PomperJusqua(*s, [&] { return !l->Survol().RectBulle().IsEmpty(); });
  const bool bulle = !l->Survol().RectBulle().IsEmpty();
  capture("survol_bulle");

  // A name cut by its narrowed column, the pointer resting on it.
  Pomper(*s, 2000);  // the search ends
  Xdotool(*s, {"key", "ctrl+Home"});
  PomperJusqua(*s, [&] { return g.TopRow() == g.FixedRows(); });
  g.SetColWidths(0, 40);
  Pomper(*s, 200);
  const TRect nom = g.CellRect(0, ligne + 2);
  deplacer({g.Width() + 60, (nom.Top + nom.Bottom) / 2});  // out of the list, then onto the name
  Pomper(*s, 300);
  deplacer({nom.Left + 20, (nom.Top + nom.Bottom) / 2});
  PomperJusqua(*s, [&] { return Application().HintVisible() && Application().HintCourant() != hintBouton; });
  const std::string hintNom = Application().HintCourant();
  const std::string texteNom = table.Lire(g.NumeroArticle(ligne + 2)).Nom;
  capture("survol_hint");

  ecran.Fermer();
  EXPECT_TRUE(chaud);
  EXPECT_EQ(curseur, KCurseurClic);
  EXPECT_EQ(hintBouton, "Ajouter un client au groupe");
  EXPECT_TRUE(bulle);
  EXPECT_TRUE(EstContenuHtml(hintNom)) << hintNom << " / " << texteNom;
  EXPECT_NE(hintNom.find(texteNom), std::string::npos) << hintNom;
}
