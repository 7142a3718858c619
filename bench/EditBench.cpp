// Typing 10,000 characters into the skinned edit, as ratios against the class library's plain
// edit typed into the same way in the same run: the time per keystroke, and its growth with the
// length of the text (a keystroke into 10,000 characters against one into 1,000; goal: a ratio
// near 1, as a change costs the same whatever the length). The ratio compares the thread's
// processor time, the fastest of several rounds for each edit: on a shared machine wall time
// mostly says how long other processes held the processor.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "forms/ServicesFormes.h"
#include "forms/VrComCtrls.h"
#include "MesureFrappes.h"
#include "platform/ui/EcranVirtuel.h"

namespace {
using THorlogeReelle = std::chrono::steady_clock;
constexpr int KFrappes = 10000;

// Types KFrappes characters into AEdit, one keystroke at a time through the window messages; the
// first thousand measured go into about 1,000 characters, the last into about 10,000.
TMesureFrappes Taper(TEcranVirtuel& E, TEdit& AEdit) {
  AEdit.SetText("");
  return MesurerFrappes(E, KFrappes, 1000, [&](int i) { AEdit.Perform(WM_CHAR, 'a' + i % 26); });
}

// Keystrokes each followed by the paint step, as on screen, at a given length of text.
double FrappesPeintes(TEcranVirtuel& E, TEdit& AEdit, int ALongueur) {
  constexpr int KEchantillon = 50;
  AEdit.SetText(std::string(static_cast<size_t>(ALongueur), 'x'));
  AEdit.SetSel(ALongueur, 0);
  E.Pilote.JusquAuRepos();
  const auto t0 = THorlogeReelle::now();
  for (int i = 0; i < KEchantillon; ++i) {
    AEdit.Perform(WM_CHAR, 'a' + i % 26);
    E.Pilote.JusquAuRepos();
  }
  return std::chrono::duration<double>(THorlogeReelle::now() - t0).count() / KEchantillon;
}

void BM_FrappeDansLaSaisie(benchmark::State& AEtat) {
  TEcranVirtuel e;
  InstallerServicesFormes();
  TForm* f = Application().CreateForm<TForm>();
  f->SetBounds(0, 0, 400, 100);
  auto* vr = new TVrEdit(f);
  vr->SetParent(f);
  vr->SetBounds(10, 10, 300, 20);
  auto* pair = new TEdit(f);
  pair->SetParent(f);
  pair->SetBounds(10, 40, 300, 20);
  f->Show();
  // The form's first paint (the fonts' configuration loaded) and the repaint a change of focus
  // asks for are settled before each measure: each one holds its own edit's keystrokes only.
  e.Pilote.JusquAuRepos();
  // Several rounds, the two edits in turn and each first every other round; each keeps its
  // fastest run: on a shared machine another process's turn on the processor evicts the caches
  // and only ever slows a run down, so the fastest is the one that measured the edit alone.
  constexpr int KTours = 9;
  TMesureFrappes a, b;
  const auto garderMeilleure = [](TMesureFrappes& AMeilleure, const TMesureFrappes& AMesure, int ATour) {
    if (ATour == 0) {
      AMeilleure = AMesure;
      return;
    }
    AMeilleure.Total = std::min(AMeilleure.Total, AMesure.Total);
    AMeilleure.Premiers = std::min(AMeilleure.Premiers, AMesure.Premiers);
    AMeilleure.Derniers = std::min(AMeilleure.Derniers, AMesure.Derniers);
  };
  const auto mesurer = [&](TEdit& AEdit) {
    AEdit.SetFocus();
    e.Pilote.JusquAuRepos();
    return Taper(e, AEdit);
  };
  for (auto _ : AEtat) {
    for (int tour = 0; tour < KTours; ++tour) {
      if (tour % 2 == 0) {
        garderMeilleure(a, mesurer(*vr), tour);
        garderMeilleure(b, mesurer(*pair), tour);
      } else {
        garderMeilleure(b, mesurer(*pair), tour);
        garderMeilleure(a, mesurer(*vr), tour);
      }
    }
  }
  vr->SetFocus();
  const double peinte1000 = FrappesPeintes(e, *vr, 1000), peinte10000 = FrappesPeintes(e, *vr, 10000);
  AEtat.counters["us_par_frappe_peinte_a_1000"] = peinte1000 * 1e6;
  AEtat.counters["us_par_frappe_peinte_a_10000"] = peinte10000 * 1e6;
  AEtat.counters["croissance_peinte_10000_sur_1000"] = peinte10000 / peinte1000;
  AEtat.counters["us_par_frappe"] = a.Total / KFrappes * 1e6;
  AEtat.counters["ratio_contre_TEdit"] = a.Total / b.Total;
  AEtat.counters["us_par_frappe_a_1000"] = a.Premiers / 1000 * 1e6;
  AEtat.counters["us_par_frappe_a_10000"] = a.Derniers / 1000 * 1e6;
  AEtat.counters["croissance_10000_sur_1000"] = a.Derniers / a.Premiers;
  AEtat.counters["croissance_TEdit"] = b.Derniers / b.Premiers;
  DesinstallerServicesFormes();
}
BENCHMARK(BM_FrappeDansLaSaisie)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
