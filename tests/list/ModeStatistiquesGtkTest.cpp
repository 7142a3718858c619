// The statistics mode in a real GTK window on an X server started by the test, driven with xdotool
// as a user would: the list enters the mode through the statistics command, the user drags over a
// block of amounts, and the statistics source receives those cells (the sum of the block's values);
// Ctrl on a row number adds that row, the letter under the pointer is hot; the window closes and
// the list is back to its options. Screenshots are kept beside the test
// program ("liste_statistiques_gtk_*.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "list/EcranClientsTest.h"
#include "list/ModeStatistiquesListe.h"

namespace {
using namespace testsolvard;

class TFenetreStatistiques : public TObjetInterfacable, public virtual IFenetreStatistiquesListe {
 public:
  TFenetreStatistiques() : TObjetInterfacable(true) {}
  void Recommencer() override {}
  void Rafraichir() override { ++Rafraichissements; }
  int Rafraichissements = 0;
};

class TRegistre : public TObjetInterfacable, public virtual IInstanciateursServicesListe {
 public:
  TRegistre() : TObjetInterfacable(true) {}
  bool AvecFenetreStatistiques() override { return true; }
  IPtr<IFenetreStatistiquesListe> CreerFenetreStatistiques(TVrCustomSkinListe&, IInterface*) override {
    Fenetre = IPtr<TFenetreStatistiques>(Creer<TFenetreStatistiques>());
    return IPtr<IFenetreStatistiquesListe>(Fenetre.get());
  }
  IPtr<TFenetreStatistiques> Fenetre;
};

}  // namespace

TEST(ModeStatistiquesGtk, AUserSelectsABlockOfAmountsInTheStatisticsMode) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  IPtr<TRegistre> registre(Creer<TRegistre>());
  InstanciateursServicesListe() = IPtr<IInstanciateursServicesListe>(registre.get());
  TTableClients table;
  for (int i = 0; i < 8; ++i) (void)table.Ajouter(Client("Client " + std::to_string(i), 100 * (i + 1), "Ville"));
  table.Reinitialiser();
  const TFormeClients fc = FormeEcranClients("Solvard statistiques", table);
  TForm* f = fc.Forme;
  TVrSkinListe* l = fc.Liste;
  const TOruOptions oru = l->GetOruOptions();
  ecran.Afficher(*f);
  l->Statistiques().Basculer();
  Pomper(*s, 200);
  auto& g = l->Liste();
  auto centre = [&](int ACol, int ARow) {
    const TRect r = g.CellRect(ACol, ARow);
    return g.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  auto capture = [&](const char* ANom) {
    f->Fenetre().Tampon().EnregistrerPng(std::string("liste_statistiques_gtk_") + ANom + ".png");
  };
  capture("mode");

  // A drag from the amount of the second client to the amount of the fourth.
  const TPoint de = centre(1, g.FixedRows() + 1), a = centre(1, g.FixedRows() + 3);
  Xdotool(*s, {"mousemove", "--sync", std::to_string(de.X), std::to_string(de.Y), "mousedown", "1"});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(a.X), std::to_string(a.Y - 4)});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(a.X), std::to_string(a.Y), "mouseup", "1"});
  PomperJusqua(*s, [&] { return l->Statistiques().Source() && l->Statistiques().Source()->GetCellules().size() == 3; });
  double somme = 0;
  size_t cellules = 0;
  if (TGenStatsObjectListe* src = l->Statistiques().Source()) {
    cellules = src->GetCellules().size();
    TFuncResult r;
    if (CalculerStatsColonne(src->GetStatsData(), dwNombre, 0, -1, r)) somme = r[ftSum].FValue;
  }
  const bool mode = l->ModeStatistiques();
  capture("bloc");

  // Ctrl held on the number of the sixth client adds its row to the block.
  const int32_t sixieme = g.FixedRows() + 5;
  const TRect r6 = g.CellRect(0, sixieme);
  const TPoint numero = l->ClientToScreen({g.Left() / 2, g.Top() + (r6.Top + r6.Bottom) / 2});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(numero.X), std::to_string(numero.Y), "keydown", "ctrl", "click",
               "1", "keyup", "ctrl"});
  PomperJusqua(*s, [&] { return g.CellsSelection().ContientLigne(sixieme); });
  const bool ajoutee = g.CellsSelection().ContientLigne(sixieme) && g.CellsSelection().ContientLigne(g.FixedRows() + 1);
  // The pointer resting on the letter C makes it hot.
  const TRect c = g.CellRect(2, 0);
  const TPoint lettre = l->ClientToScreen({g.Left() + (c.Left + c.Right) / 2, g.Top() / 2});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(lettre.X), std::to_string(lettre.Y)});
  PomperJusqua(*s, [&] {
    return l->Statistiques().EnTeteSurvole() == TModeStatistiquesListe::TEnTeteSurvole::Colonne &&
           l->Statistiques().IndiceSurvole() == 2;
  });
  Pomper(*s, 100);
  const bool chaude = l->Statistiques().EnTeteSurvole() == TModeStatistiquesListe::TEnTeteSurvole::Colonne &&
                      l->Statistiques().IndiceSurvole() == 2;
  capture("survol");

  l->Statistiques().FermerFenetreStatistiques();
  Pomper(*s, 100);
  const bool apres = l->ModeStatistiques();
  const TOruOptions oruApres = l->GetOruOptions();
  capture("sortie");
  ecran.Fermer();
  InstanciateursServicesListe() = nullptr;
  EXPECT_TRUE(mode);
  EXPECT_TRUE(ajoutee) << "Ctrl on a row number adds the row and keeps the block";
  EXPECT_TRUE(chaude) << "the letter under the pointer is hot";
  EXPECT_EQ(cellules, 3u);
  EXPECT_EQ(somme, 200 + 300 + 400);  // the clients are sorted by name: 1, 2, 3 at rows 2 to 4
  EXPECT_FALSE(apres);
  EXPECT_EQ(oruApres, oru);
}
