// Copying a list to the clipboard text (10^5 rows x 6 columns: three texts and three numbers,
// titles included) against writing the same values with Python's csv writer (excel-tab dialect,
// into memory) in a child process, as a ratio in the same run. The list runs on the headless
// window system; the child's time is its whole run, start-up included (counter python_s), and
// the writer alone as it measures itself (counter python_ecriture_s). Goal: ratio <= 1.0.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/ui/EcranVirtuel.h"
#include "xi/XiTableAffListe.h"
#include "TableClientsBench.h"

using benchliste::TTableClients;

namespace {
using THorlogeReelle = std::chrono::steady_clock;
double Secondes(THorlogeReelle::duration D) { return std::chrono::duration<double>(D).count(); }

constexpr int KLignes = 100000;

// The same values, written by Python's csv module; prints the writer's own time.
constexpr const char* KScriptPython = R"PY(
import csv, io, time
t = time.perf_counter()
out = io.StringIO()
w = csv.writer(out, dialect="excel-tab")
w.writerow(["Nom", "Ville", "Code", "Montant", "Quantite", "Rang"])
for i in range(100000):
    w.writerow(["Client %d" % i, "Ville %d" % (i % 97), "C%d" % (i * 7), i * 3, i % 100, i])
print(time.perf_counter() - t, len(out.getvalue()))
)PY";

void BM_CopieLignes100000x6ContrePythonCsv(benchmark::State& AEtat) {
  TEcranVirtuel ecran;
  TTableClients table;
  table.Remplir(KLignes);
  TForm* forme = Application().CreateForm<TForm>();
  forme->SetBounds(0, 0, 640, 480);
  auto* grille = new TTremalinListe(forme);
  grille->SetParent(forme);
  grille->SetBounds(0, 0, 620, 460);
  benchliste::AjouterColonnesClients(*grille, table);
  grille->SetFixedCols(0);
  grille->SetDefaultRowHeight(20);
  grille->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(table.Interfaceur()));
  grille->DefinirNombreLignes(table.RelaisListe20(), 0, 0);
  forme->Show();
  ecran.Pilote.JusquAuRepos();
  double liste = 0, python = 0, ecriture = 0;
  size_t octets = 0;
  for (auto _ : AEtat) {
    auto t0 = THorlogeReelle::now();
    (void)grille->ExporterLignes('\t', nullptr, nullptr, {}, nullptr, -1, false, true);
    liste += Secondes(THorlogeReelle::now() - t0);
    octets = ecran.Systeme.LirePressePapiers().size();
    t0 = THorlogeReelle::now();
    const std::string commande = std::string("/usr/bin/python3 -c '") + KScriptPython + "'";
    if (FILE* p = popen(commande.c_str(), "r")) {
      double e = 0;
      size_t n = 0;
      if (fscanf(p, "%lf %zu", &e, &n) == 2) ecriture += e;
      pclose(p);
    }
    python += Secondes(THorlogeReelle::now() - t0);
  }
  grille->SetInterfaceurListe(nullptr);
  const double n = static_cast<double>(AEtat.iterations());
  AEtat.counters["liste_s"] = liste / n;
  AEtat.counters["python_s"] = python / n;
  AEtat.counters["python_ecriture_s"] = ecriture / n;
  AEtat.counters["ratio"] = python > 0 ? liste / python : 0;
  AEtat.counters["ratio_ecriture"] = ecriture > 0 ? liste / ecriture : 0;
  AEtat.counters["octets"] = static_cast<double>(octets);
}
BENCHMARK(BM_CopieLignes100000x6ContrePythonCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
