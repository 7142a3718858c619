// The column chooser in a real GTK window on an X server started by the test, driven with xdotool
// as a user would: the list's column button opens the chooser, two hidden columns are selected
// and dragged across to the shown ones one after the other, "Valider" closes the chooser and the
// list shows them. Screenshots are kept beside the test program ("choix_colonnes_gtk_*.png").
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <memory>

#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "list/EcranClientsTest.h"
#include "list/PersonnalisationListe.h"
#include "listext/FicheCP_ChoixColonne.h"
#include "listext/InstanciateurIFicheCPChoixColonne.h"
#include "platform/ws/Timer.h"

namespace {
using namespace testsolvard;

TFicheCPChoixColonne* ChoixOuvert() {
  for (TForm* f : Application().Formes())
    if (auto* c = dynamic_cast<TFicheCPChoixColonne*>(f); c && c->Visible() && c->Modal()) return c;
  return nullptr;
}

// The screen point of a data row of a list, near its left.
TPoint Ligne(TVrSkinListe& L, int ARang) {
  const TRect r = L.Liste().CellRect(0, L.FixedRows() + ARang - 1);
  return L.Liste().ClientToScreen({r.Left + 30, (r.Top + r.Bottom) / 2});
}

std::string Texte(int A) { return std::to_string(A); }

}  // namespace

TEST(ChoixColonnesGtk, AUserShowsTwoHiddenColumnsThroughTheChooser) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  RecenserInstanciateurFicheCPColonne();
  TTableClients table;
  TForm* f = Application().CreateForm<TVrSkinForm>(0);
  f->SetCaption("Solvard colonnes");
  f->SetBounds(20, 20, 460, 380);
  TVrSkinListe* l =
      PoserEcranClients(f, 430, table, {Client("Alice", 120, "Lyon"), Client("Bruno", 80, "Nantes"), Client("Chloé", 45, "Brest")});
  l->SetColonneVisible("Montant", false);
  l->SetColonneVisible("Ville", false);
  l->SetAvecBouton(bCle, true);
  ecran.Afficher(*f);
  f->Fenetre().Tampon().EnregistrerPng("choix_colonnes_gtk_avant.png");
  const int avant = l->Liste().Colonnes().NombreVisibles();

  // A chooser left open is cancelled after a while, so that the test never hangs.
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(60000);
  garde->OnTimer = [] {
    if (TFicheCPChoixColonne* c = ChoixOuvert()) c->SetModalResult(mrCancel);
  };
  garde->SetEnabled(true);

  bool ouvert = false;
  size_t selection = 0, affichees = 0;
  std::function<void()> script = [&] {
    TFicheCPChoixColonne* c = ChoixOuvert();
    if (!c) {
      s->Poster(script);
      return;
    }
    ouvert = true;
    Pomper(*s, 500);
    c->Fenetre().Tampon().EnregistrerPng("choix_colonnes_gtk_ouvert.png");
    TVrSkinListe& cachees = *c->Transfert()->SkinListeOrigine;
    TVrSkinListe& montrees = *c->Transfert()->SkinListeDestination;
    // Each hidden column in turn: a click selects it, then it is dragged onto the shown ones.
    for (size_t n = 2; n <= 3; ++n) {
      CliquerEcran(*s, Ligne(cachees, 1));
      PomperJusqua(*s, [&] { return cachees.GetNombreSelectionnees() == 1; });
      selection += static_cast<size_t>(cachees.GetNombreSelectionnees());
      Pomper(*s, 600);  // the press that starts the drag is not a double click
      if (n == 2) c->Fenetre().Tampon().EnregistrerPng("choix_colonnes_gtk_selection.png");
      const TPoint de = Ligne(cachees, 1);
      const TPoint vers = montrees.Liste().ClientToScreen({montrees.Liste().Width() / 2, montrees.Liste().Height() / 2});
      // The pointer is already on the row (a move there with --sync would wait for a motion).
      Xdotool(*s, {"mousemove", Texte(de.X), Texte(de.Y), "mousedown", "1", "sleep", "0.2", "mousemove",
                   "--sync", Texte(de.X + 12), Texte(de.Y + 4), "sleep", "0.2", "mousemove", "--sync",
                   Texte((de.X + vers.X) / 2), Texte(vers.Y), "sleep", "0.2", "mousemove", "--sync", Texte(vers.X),
                   Texte(vers.Y), "sleep", "0.2", "mouseup", "1"},
              300);
      PomperJusqua(*s, [&] { return c->Transfert()->GetElementsDestination().size() == n; });
      Pomper(*s, 600);
    }
    affichees = c->Transfert()->GetElementsDestination().size();
    Pomper(*s, 200);
    c->Fenetre().Tampon().EnregistrerPng("choix_colonnes_gtk_deplacees.png");
    CliquerControle(*s, *c->BtnFermer, c->BtnFermer->Width() / 2);
  };
  l->OnActionPersoColonne = [&](TVrCustomSkinListe*, uint8_t AAction) {
    if (AAction == pcAvantModale) s->Poster(script);
    return false;
  };
  CliquerControle(*s, l->GetBouton(bCle), l->GetBouton(bCle).Width() / 2);
  PomperJusqua(*s, [&] { return l->Liste().Colonnes().NombreVisibles() == 3; });
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("choix_colonnes_gtk_apres.png");
  const int apres = l->Liste().Colonnes().NombreVisibles();
  const std::string deuxieme = l->NomColonneAffichee(2), troisieme = l->NomColonneAffichee(3);
  garde.reset();  // the timer goes before its loop
  RecenserInstanciateurFicheChoixColonne({});
  ecran.Fermer();

  EXPECT_TRUE(ouvert) << "the column button opened no chooser";
  EXPECT_EQ(avant, 1);
  EXPECT_EQ(selection, 2u);
  EXPECT_EQ(affichees, 3u);
  EXPECT_EQ(apres, 3);
  EXPECT_EQ(deuxieme, "Montant");
  EXPECT_EQ(troisieme, "Ville");
}
