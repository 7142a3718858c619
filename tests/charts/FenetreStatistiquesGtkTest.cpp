// The statistics window of a list in real GTK windows on an X server started by the test, driven
// with xdotool as a user would: the list's statistics command opens the window made by the factory
// registered at start, the user drags over a block of amounts in the list, clicks the numeric tab,
// which shows their figures, then the pie's tab, which shows their distribution. Screenshots are
// kept beside the test program ("fenetre_statistiques_gtk_*.png"). Skipped, saying why, only when
// no X server can start.

#include <gtest/gtest.h>

#include "TextesListeTest.h"
#include "core/ParametresRegionaux.h"
#include "charts/FicheCP_SkinListeStats.h"
#include "forms/EcranGtk.h"
#include "list/EcranClientsTest.h"
#include "list/ModeStatistiquesListe.h"

using namespace testsolvard;

namespace {
// A window titled ATitre holding the list of ATable, shown on the test's screen.
TVrSkinListe* MontrerListe(TEcranGtk& AEcran, TTableClients& ATable, const std::string& ATitre) {
  const TFormeClients fc = FormeEcranClients(ATitre.c_str(), ATable);
  fc.Forme->Show();
  Pomper(*AEcran.S, 300);
  return fc.Liste;
}
}  // namespace

TEST(FenetreStatistiquesGtk, UnUtilisateurOuvreLesStatistiquesDUnBlocDeMontants) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  RecenserInstanciateurStatistiquesListe();
  TTableClients table;
  const int montants[] = {100, -250, 300, 400, 50, 700, 800, 900};
  for (int i = 0; i < 8; ++i) (void)table.Ajouter(Client("Client " + std::to_string(i), montants[i], i % 2 ? "Lyon" : "Paris"));
  table.Reinitialiser();
  TVrSkinListe* l = MontrerListe(ecran, table, "Solvard statistiques");
  TForm* f = l->FormeParente();
  Xdotool(*s, {"search", "--sync", "--name", "Solvard statistiques", "windowactivate", "--sync", "%1"});
  l->Statistiques().Basculer();
  Pomper(*s, 300);
  auto* fenetre = dynamic_cast<TFormSkinListeStats*>(l->Statistiques().Fenetre());
  ASSERT_TRUE(fenetre);
  // Beside the list, where the user can see both.
  fenetre->SetBounds(500, 20, 760, 460);
  Pomper(*s, 300);
  auto& g = l->Liste();
  auto centre = [&](int ACol, int ARow) {
    const TRect r = g.CellRect(ACol, ARow);
    return g.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  // A drag from the amount of the second client to the amount of the fourth (-250, 300, 400).
  Xdotool(*s, {"search", "--sync", "--name", "Solvard statistiques", "windowactivate", "--sync", "%1"});
  const TPoint de = centre(1, g.FixedRows() + 1), a = centre(1, g.FixedRows() + 3);
  Xdotool(*s, {"mousemove", "--sync", std::to_string(de.X), std::to_string(de.Y), "mousedown", "1"});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(a.X), std::to_string(a.Y - 4)});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(a.X), std::to_string(a.Y), "mouseup", "1"});
  PomperJusqua(*s, [&] { return fenetre->Numeriques()->ADesDonnees(); });
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("fenetre_statistiques_gtk_liste.png");
  const std::string titre = fenetre->Titre();
  std::vector<std::string> lignes;
  for (const auto& ligne : TextesListe(*fenetre->Numeriques()->ListeFunc()))
    if (ligne.size() > 1 && !ligne[0].empty()) lignes.push_back(ligne[0] + "=" + ligne[1]);
  Xdotool(*s, {"search", "--sync", "--name", "^Graphique$", "windowactivate", "--sync", "%1"});
  // The numeric tab, clicked.
  TPageControl* pages = fenetre->PageCtrlStats();
  auto onglet = [&](int AIndex) {
    const TRect r = pages->RectOnglet(AIndex);
    const TPoint p = pages->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Xdotool(*s, {"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"});
  };
  onglet(0);
  PomperJusqua(*s, [&] { return pages->ActivePage() == fenetre->TSFunc(); });
  Pomper(*s, 300);
  fenetre->Fenetre().Tampon().EnregistrerPng("fenetre_statistiques_gtk_numeriques.png");
  const bool numeriques = pages->ActivePage() == fenetre->TSFunc();

  // The pie's tab, clicked.
  onglet(1);
  PomperJusqua(*s, [&] { return pages->ActivePage() == fenetre->TSPie(); });
  Pomper(*s, 400);
  fenetre->Fenetre().Tampon().EnregistrerPng("fenetre_statistiques_gtk_camembert.png");
  const bool camembert = pages->ActivePage() == fenetre->TSPie();
  const int tranches = fenetre->Camembert()->PieGraph()->Serie().Count();

  l->Statistiques().FermerFenetreStatistiques();
  Pomper(*s, 100);
  const bool apres = l->ModeStatistiques();
  ecran.Fermer();
  InstanciateursServicesListe() = nullptr;
  EXPECT_EQ(titre, "Plage de sélection de B2 à B4");
  // With the user's decimal separator: "450,00" on a French desktop.
  const std::string d(1, ParametresRegionaux().DecimalSeparator);
  EXPECT_EQ(lignes, (std::vector<std::string>{"Min=-250", "Max=400", "Somme=450" + d + "00", "Moyenne=150" + d + "00",
                                              "Occurence=3"}));
  EXPECT_TRUE(numeriques);
  EXPECT_TRUE(camembert);
  EXPECT_EQ(tranches, 3);
  EXPECT_FALSE(apres);
}

// The pointer rests on a slice of the pie while the user moves the list's selection with the
// keyboard: the pie is refilled under the pointer, never drawn from the values it dropped.
TEST(FenetreStatistiquesGtk, LaSelectionChangeeAuClavierSousLePointeurRedessineLeCamembert) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  RecenserInstanciateurStatistiquesListe();
  TTableClients table;
  const char* villes[] = {"Lyon", "Paris", "Nantes", "Lyon", "Brest", "Paris"};
  for (int i = 0; i < 6; ++i) (void)table.Ajouter(Client("Client " + std::to_string(i), 100 * (i + 1), villes[i]));
  table.Reinitialiser();
  TVrSkinListe* l = MontrerListe(ecran, table, "Solvard statistiques clavier");
  l->Statistiques().Basculer();
  Pomper(*s, 300);
  auto* fenetre = dynamic_cast<TFormSkinListeStats*>(l->Statistiques().Fenetre());
  ASSERT_TRUE(fenetre);
  fenetre->SetBounds(500, 20, 760, 460);
  fenetre->PageCtrlStats()->SetActivePage(fenetre->TSPie());
  Pomper(*s, 300);
  auto& g = l->Liste();
  // A drag over the towns of the first four clients.
  Xdotool(*s, {"search", "--sync", "--name", "Solvard statistiques clavier", "windowactivate", "--sync", "%1"});
  auto centre = [&](int ACol, int ARow) {
    const TRect r = g.CellRect(ACol, ARow);
    return g.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  const TPoint de = centre(2, g.FixedRows()), a = centre(2, g.FixedRows() + 3);
  Xdotool(*s, {"mousemove", "--sync", std::to_string(de.X), std::to_string(de.Y), "mousedown", "1"});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(a.X), std::to_string(a.Y - 4)});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(a.X), std::to_string(a.Y), "mouseup", "1"});
  TVrPieGraph& pie = *fenetre->Camembert()->PieGraph();
  PomperJusqua(*s, [&] { return pie.Serie().Count() >= 2; });
  Pomper(*s, 300);
  const int tranchesAvant = pie.Serie().Count();
  // The pointer on the first slice, without taking the focus from the list.
  const TPoint t = pie.ClientToScreen(pie.PointPour(pie.Serie()[0]->ValPieInfo.ValMedianAngle, 0.6));
  Xdotool(*s, {"mousemove", "--sync", std::to_string(t.X), std::to_string(t.Y)});
  PomperJusqua(*s, [&] { return pie.Survolee() != nullptr; });
  const bool survolee = pie.Survolee() != nullptr;
  // The keyboard moves the selection while the pointer rests there: the pie is filled again.
  Xdotool(*s, {"search", "--sync", "--name", "Solvard statistiques clavier", "windowfocus", "--sync", "%1"});
  Xdotool(*s, {"key", "Down"});
  PomperJusqua(*s, [&] { return pie.Serie().Count() == 1; });
  Pomper(*s, 400);
  fenetre->Fenetre().Tampon().EnregistrerPng("fenetre_statistiques_gtk_clavier.png");
  const int tranchesApres = pie.Serie().Count();
  bool survolValide = pie.Survolee() == nullptr;
  for (TGraphValue* v : pie.Serie()) survolValide = survolValide || v == pie.Survolee();
  l->Statistiques().FermerFenetreStatistiques();
  Pomper(*s, 100);
  ecran.Fermer();
  InstanciateursServicesListe() = nullptr;
  EXPECT_GE(tranchesAvant, 2);
  EXPECT_TRUE(survolee) << "the pointer hovered a slice";
  EXPECT_EQ(tranchesApres, 1);
  EXPECT_TRUE(survolValide);
}
