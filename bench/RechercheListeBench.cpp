// The smart search of a list, per keystroke: the edit's matching over every row's text, the
// filtering of the rows and the repaint, at 10^4 and 10^5 rows (three texts and three numbers) in
// the same run. The cost must be linear in the rows (counter ratio = time at 10^5 over time at
// 10^4, about 10) and below one frame at 10^5 rows (counter ms_100000 < 16). The list runs on the
// headless window system; one keystroke is one change of the typed text, its search once the
// edit's delay has passed, and the paint that follows. Two kinds of text: a selective one (a few
// rows match) and a broad one (most rows match, all of them ranked and listed in the drop-down).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "forms/ServicesFormes.h"
#include "list/VrSkinListe.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/Formes.h"
#include "FenetreListeClientsBench.h"

namespace {
using THorlogeReelle = std::chrono::steady_clock;
double Secondes(THorlogeReelle::duration D) { return std::chrono::duration<double>(D).count(); }

struct TListeRecherche : benchliste::TFenetreListeClients {
  TListeRecherche(TEcranVirtuel& AEcran, int ALignes) : TFenetreListeClients(AEcran, ALignes) {
    Liste->AfficherRecherche();
    AEcran.Pilote.JusquAuRepos();
  }
  ~TListeRecherche() { Liste->FermerRecherche(false); }
  // One keystroke: the text changes, the edit searches after its delay, the list repaints.
  double Frappe(TEcranVirtuel& AEcran, const std::string& ATexte) {
    const auto t0 = THorlogeReelle::now();
    Liste->Recherche().Edit()->SetText(ATexte);
    AEcran.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
    AEcran.Pilote.JusquAuRepos();
    return Secondes(THorlogeReelle::now() - t0);
  }
};

void BM_RechercheIntelligenteParFrappe(benchmark::State& AEtat) {
  TEcranVirtuel ecran;
  InstallerServicesFormes();
  auto petite = std::make_unique<TListeRecherche>(ecran, 10000);
  auto grande = std::make_unique<TListeRecherche>(ecran, 100000);
  // A new text at each keystroke, none extending the one before, so that every keystroke runs a
  // whole search and paints rows it did not paint just before. Selective (argument 0): a client's
  // name, a handful of rows. Broad (argument 1): "ville 1" to "ville 9", whose words are found in
  // most rows (every number holding the digit), the worst case of the drop-down.
  auto texte = [&AEtat](int AI) {
    return AEtat.range(0) == 0 ? "client " + std::to_string(4242 + 101 * AI) : "ville " + std::to_string(1 + AI % 9);
  };
  double t4 = 0, t5 = 0;
  int i = 0;
  int visibles = 0;
  for (auto _ : AEtat) {
    t4 += petite->Frappe(ecran, texte(i));
    t5 += grande->Frappe(ecran, texte(i));
    ++i;
  }
  TTremalinListe& g = grande->Liste->Liste();
  for (int y = g.FixedRows(); y < g.RowCount(); ++y)
    if (g.GetRowHeights(y) > 0) ++visibles;
  const double n = static_cast<double>(AEtat.iterations());
  AEtat.counters["ms_10000"] = 1000 * t4 / n;
  AEtat.counters["ms_100000"] = 1000 * t5 / n;
  AEtat.counters["ratio"] = t4 > 0 ? t5 / t4 : 0;
  AEtat.counters["lignes_affichees_100000"] = visibles;
  grande.reset();
  petite.reset();
  DesinstallerServicesFormes();
}
BENCHMARK(BM_RechercheIntelligenteParFrappe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
