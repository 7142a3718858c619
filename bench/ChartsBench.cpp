// Layout and paint of the charts into an image: a bar chart of N values (the chart lays out every
// value, draws the visible ones and keeps the others' hit rectangles empty) and a pie of N slices,
// each against a peer in the same run that only fills N rectangles of the same image. Compare the
// pairs (Graphique / Peer, Camembert / Peer) for the ratio, and the fitted complexity for the growth.

#include <benchmark/benchmark.h>

#include "charts/VrDrawGraphiques.h"
#include "charts/VrPieGraph.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Application.h"

namespace {

constexpr int KLargeur = 800, KHauteur = 500;

void Graphique(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TImage image(KLargeur, KHauteur, clWhite);
  TCanvasImage c(image);
  TVrDrawGraphique g(nullptr);
  g.SetBounds(0, 0, KLargeur, KHauteur);
  g.FixerCanvasExterne(&c);
  TSerie* s = g.CreateSerie("Barres", 0x00C07030, 1);
  for (int i = 0; i < n; ++i) s->AddValue("", (i * 37) % 101 - 20);
  for (auto _ : state) {
    g.DessinerTampon(KLargeur, KHauteur);
    c.Terminer();
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

void Camembert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TImage image(KLargeur, KHauteur, clWhite);
  TCanvasImage c(image);
  TVrPieGraph p(nullptr);
  p.SetBounds(0, 0, KLargeur, KHauteur);
  p.FixerCanvasExterne(&c, true);
  for (int i = 0; i < n; ++i) p.AddValue("Part " + std::to_string(i), 1 + (i * 13) % 17, static_cast<TColor>(i * 0x10305));
  for (auto _ : state) {
    p.DessinerTampon(KLargeur, KHauteur);
    c.Terminer();
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

void Peer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TImage image(KLargeur, KHauteur, clWhite);
  TCanvasImage c(image);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      c.Brush.Color = static_cast<TColor>(i * 0x10305);
      c.FillRect(RectTaille((i * 7) % KLargeur, (i * 13) % KHauteur, 6, 20));
    }
    c.Terminer();
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(Graphique)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);
BENCHMARK(Camembert)->Arg(20)->Arg(200)->Complexity(benchmark::oN);
BENCHMARK(Peer)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);
