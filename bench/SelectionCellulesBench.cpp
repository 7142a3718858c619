// Selecting every cell of a list in cell mode (Ctrl+A of the statistics mode), and Ctrl on the number
// of one row while all the others are selected, on 10^3 and 10^4 rows x 6 columns in the same run.
// The counters ratio_tout and ratio_ligne are the times for 10^4 rows over the times for 10^3 rows:
// about 10 when the cost follows the size of the list (Ctrl+A was about 100 when each cell added
// looked through the whole selection). One row added still walks the selection once, to note the
// records of the selected rows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/ui/EcranVirtuel.h"
#include "xi/XiTableAffListe.h"
#include "TableClientsBench.h"

using benchliste::TTableClients;

namespace {
using THorlogeReelle = std::chrono::steady_clock;
double Secondes(THorlogeReelle::duration D) { return std::chrono::duration<double>(D).count(); }

// A grid in cell mode over N clients.
struct TGrilleCellules {
  explicit TGrilleCellules(int N) {
    table.Remplir(N);
    forme = Application().CreateForm<TForm>();
    forme->SetBounds(0, 0, 640, 480);
    grille = new TTremalinListe(forme);
    grille->SetParent(forme);
    grille->SetBounds(0, 0, 620, 460);
    benchliste::AjouterColonnesClients(*grille, table);
    grille->SetFixedCols(0);
    grille->SetDefaultRowHeight(20);
    grille->SetOptions(Avec(Avec(grille->Options(), goCellSelect), goRangeSelect));
    grille->SetOruOptions(Sans(Avec(grille->OruOptions(), AvecMultiSelec), SansSelection));
    grille->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(table.Interfaceur()));
    grille->DefinirNombreLignes(table.RelaisListe20(), 0, 0);
    forme->Show();
  }
  ~TGrilleCellules() {
    grille->SetInterfaceurListe(nullptr);
    delete forme;
  }
  double ToutSelectionner() {
    const auto t0 = THorlogeReelle::now();
    grille->ToutSelectionner();
    return Secondes(THorlogeReelle::now() - t0);
  }
  // Ctrl on the number of the last row while every other row is selected: the row comes back.
  double AjouterUneLigne() {
    grille->ToutSelectionner();
    grille->BasculerCellulesLigne(grille->RowCount() - 1);
    const auto t0 = THorlogeReelle::now();
    grille->BasculerCellulesLigne(grille->RowCount() - 1);
    return Secondes(THorlogeReelle::now() - t0);
  }
  TTableClients table;
  TForm* forme = nullptr;
  TTremalinListe* grille = nullptr;
};

void BM_SelectionCellules1000Contre10000Lignes(benchmark::State& AEtat) {
  TEcranVirtuel ecran;
  TGrilleCellules petite(1000), grande(10000);
  ecran.Pilote.JusquAuRepos();
  // The best of several runs of each step, so that a busy machine does not bend the ratios.
  auto meilleur = [](auto AEtape) {
    double m = AEtape();
    for (int i = 1; i < 5; ++i) m = std::min(m, AEtape());
    return m;
  };
  double toutP = 0, toutG = 0, lignesP = 0, lignesG = 0;
  size_t cellules = 0;
  for (auto _ : AEtat) {
    toutP += meilleur([&] { return petite.ToutSelectionner(); });
    toutG += meilleur([&] { return grande.ToutSelectionner(); });
    cellules = static_cast<size_t>(grande.grille->CellsSelection().Nombre());
    lignesP += meilleur([&] { return petite.AjouterUneLigne(); });
    lignesG += meilleur([&] { return grande.AjouterUneLigne(); });
  }
  const double n = static_cast<double>(AEtat.iterations());
  AEtat.counters["tout_1000_s"] = toutP / n;
  AEtat.counters["tout_10000_s"] = toutG / n;
  AEtat.counters["ligne_1000_s"] = lignesP / n;
  AEtat.counters["ligne_10000_s"] = lignesG / n;
  AEtat.counters["ratio_tout"] = toutP > 0 ? toutG / toutP : 0;
  AEtat.counters["ratio_ligne"] = lignesP > 0 ? lignesG / lignesP : 0;
  AEtat.counters["cellules_10000"] = static_cast<double>(cellules);
}
BENCHMARK(BM_SelectionCellules1000Contre10000Lignes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
