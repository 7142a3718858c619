// The list in a real GTK window on an X server started by the test: a row with an HTML cell is
// clicked, and the cell's text shows in the selection's text colour like its neighbours. The
// screenshot is kept beside the test program ("liste_gtk_html_selectionnee.png"). Skipped, saying
// why, only when no X server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "html/VrDrawHTML.h"
#include "list/EcranClientsTest.h"

namespace {
using namespace testsolvard;

// The provider's document for every client: a bold word, a link and plain text.
class TColonneFiche : public TInfoColonne {
 public:
  TColonneFiche() { Doc.SetHTMLString("<b>Voir</b> <a href=\"x\">la fiche</a> du client"); }
  bool GetInfosCell(uint32_t, TListOruDrawState&, TypeInfosCell& ACell) override {
    ACell.CreateHtmlCache(&Doc);
    return true;
  }
  THtmlDocument Doc;
};

}  // namespace

TEST(ListeGtk, TheHtmlCellOfAClickedRowShowsInTheSelectionTextColour) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TTableClients table;
  for (const char* nom : {"Bernard", "Durand", "Martin"}) (void)table.Ajouter(Client(nom, 10, "Lyon"));
  table.Reinitialiser();
  table.Rafraichir();
  const TFormeClients fc = FormeEcranClients("Solvard cellules html", table);
  auto colonne = std::make_unique<TColonneFiche>();
  colonne->Create("Fiche", "Fiche", "Fiche", 190, "", false, nullptr);
  (void)fc.Liste->AjouterInfoColonne(colonne.release());
  ecran.Afficher(*fc.Forme);
  auto& g = fc.Liste->Liste();
  const int ligne = g.FixedRows();
  const TRect nom = g.CellRect(0, ligne);
  const TPoint p = g.ClientToScreen({nom.Left + 8, (nom.Top + nom.Bottom) / 2});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"}, 200);
  PomperJusqua(*s, [&] { return g.CelluleCourante().Y == ligne && g.NombreLignesSelectionnees() == 1; });
  Pomper(*s, 300);
  fc.Forme->Fenetre().Tampon().EnregistrerPng("liste_gtk_html_selectionnee.png");
  // The HTML cell's pixels on the window: none dark, some light (the text).
  const TRect r = g.CellRect(3, ligne);
  const TPoint o = fc.Forme->ScreenToClient(g.ClientToScreen({r.Left, r.Top}));
  const TImage& tampon = fc.Forme->Fenetre().Tampon();
  int sombres = 0, clairs = 0;
  for (int y = o.Y + 1; y < o.Y + r.Height() - 1; ++y)
    for (int x = o.X + 1; x < o.X + r.Width() - 1; ++x) {
      const TColor c = tampon.Couleur(x, y);
      const int somme = RougeDe(c) + VertDe(c) + BleuDe(c);
      sombres += somme < 150;
      clairs += somme > 690;
    }
  ecran.Fermer();
  EXPECT_EQ(sombres, 0);
  EXPECT_GT(clairs, 20);
}
