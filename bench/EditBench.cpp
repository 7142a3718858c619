// Typing 10,000 characters into the skinned edit, as ratios against the class library's plain
// edit typed into the same way in the same run: the time per keystroke, and its growth with the
// length of the text (a keystroke into 10,000 characters against one into 1,000; goal: a ratio
// near 1, as a change costs the same whatever the length).

#include <benchmark/benchmark.h>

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
  TMesureFrappes a, b;
  for (auto _ : AEtat) {
    vr->SetFocus();
    e.Pilote.JusquAuRepos();
    a = Taper(e, *vr);
    pair->SetFocus();
    e.Pilote.JusquAuRepos();
    b = Taper(e, *pair);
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
