// Typing 10,000 characters of markup into the HTML source editor (completion, indentation and
// the colouring after each pause), as ratios against the class library's plain multi-line editor
// typed into the same way in the same run: the time per keystroke, and its growth with the length
// of the text (the last thousand keystrokes against the first thousand; goal: flat).

#include <benchmark/benchmark.h>

#include <string>

#include "forms/ServicesFormes.h"
#include "forms/VrHTMLMemoDebug.h"
#include "MesureFrappes.h"
#include "platform/ui/EcranVirtuel.h"

namespace {
constexpr int KFrappes = 10000;
const std::string KMotif = "<td class=\"x\">Texte</td>";

// One keystroke at a time through the window messages; a line break every 40 characters and a
// pause (the colouring's timer) every 50 keystrokes.
TMesureFrappes Taper(TEcranVirtuel& E, TMemo& AMemo) {
  AMemo.SetText("");
  return MesurerFrappes(E, KFrappes, 0, [&](int i) {
    if (i % 40 == 39) AMemo.Perform(WM_KEYDOWN, VK_RETURN);
    else AMemo.Perform(WM_CHAR, static_cast<unsigned char>(KMotif[static_cast<size_t>(i) % KMotif.size()]));
    if (i % 50 == 49) E.Pilote.Avancer(TVrHTMLMemoDebug::KDelaiColoration);
  });
}

void BM_FrappeDansLeSourceHtml(benchmark::State& AEtat) {
  TEcranVirtuel e;
  InstallerServicesFormes();
  TForm* f = Application().CreateForm<TForm>();
  f->SetBounds(0, 0, 600, 500);
  auto* source = new TVrHTMLMemoDebug(f);
  source->SetParent(f);
  source->SetBounds(10, 10, 580, 230);
  auto* pair = new TMemo(f);
  pair->SetParent(f);
  pair->SetBounds(10, 250, 580, 230);
  pair->SetWordWrap(false);
  pair->Font() = source->Font();
  f->Show();
  source->ColorerTout();  // live colouring, as in the source window
  TMesureFrappes a, b;
  for (auto _ : AEtat) {
    source->SetFocus();
    a = Taper(e, *source);
    pair->SetFocus();
    b = Taper(e, *pair);
  }
  AEtat.counters["us_par_frappe"] = a.Total / KFrappes * 1e6;
  AEtat.counters["ratio_contre_TMemo"] = a.Total / b.Total;
  AEtat.counters["croissance_derniers_sur_premiers"] = a.Derniers / a.Premiers;
  AEtat.counters["croissance_TMemo"] = b.Derniers / b.Premiers;
  DesinstallerServicesFormes();
}
BENCHMARK(BM_FrappeDansLeSourceHtml)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
