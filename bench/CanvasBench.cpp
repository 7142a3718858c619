// The canvas layer's overhead: a 1000-glyph grid and a page of wrapped text drawn on an image
// surface through the canvas, against the same drawing done directly with cairo and pango. Compare
// the pairs (Canvas / Direct) for the ratio (the canvas keeps the grid's layouts from one round to
// the next, the direct drawing makes them again).
// RepeintureCellules: a list's cells (150 short texts, a bold face and a normal one alternating)
// painted a second time, through a new canvas as the window layer does at each paint, against the
// first time (nothing laid out yet): counter ratio_repeinture, well below 1.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <string>
#include <vector>

#include "graphics/VrDrawSarpFont.h"
#include "platform/canvas/CacheTexte.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Polices.h"

namespace {

// The glyph grid fills the image exactly: 40 columns of 20 pixels make 800, and 1000 glyphs / 40 =
// 25 rows of 20 make 500. Changing one of these sizes, or the 40 and 1000 in the grid loops,
// leaves glyphs outside the image.
constexpr int KLargeur = 800, KHauteur = 500;
constexpr int KCellule = 20;

// One paragraph without any line break, so each new line on the page comes from word wrapping. The
// accented letters take two bytes in UTF-8, hence the byte lengths given to pango.
std::string Page() {
  std::string t;
  for (int i = 0; i < 60; ++i)
    t += "Le lanceur affiche la liste des hébergements, l'état des certificats et les messages reçus. ";
  return t;
}

// The canvas, its font and the glyph table are set up before the timed loop. The pair compares
// only while GrilleDirecte draws the same glyphs, at the same size and positions.
void GrilleCanvas(benchmark::State& state) {
  TImage image(KLargeur, KHauteur, clWhite);
  TCanvasImage c(image);
  c.Font.Name = KNomPoliceSymboles;
  c.Font.Height = -16;
  // No background is painted behind the glyphs, as the direct version paints none.
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = clBlack;
  const auto table = CreerTableNomsGlyphes();
  for (auto _ : state) {
    // Glyph 41 falls in column 1, row 1, at (20, 20). The modulo starts the table again when it
    // holds fewer than 1000 names, and needs a table that is not empty.
    for (int i = 0; i < 1000; ++i)
      c.TextOut((i % 40) * KCellule, (i / 40) * KCellule, TexteCodeChar(table[size_t(i) % table.size()].Code));
    c.Terminer();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void GrilleDirecte(benchmark::State& state) {
  InitialiserPolices();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, KLargeur, KHauteur);
  cairo_t* cr = cairo_create(s);
  PangoContext* ctx = pango_font_map_create_context(CartePolices());
  // Takes over the target's transformation and font options, so that layouts are measured as they
  // will be drawn.
  pango_cairo_update_context(cr, ctx);
  PangoFontDescription* d = pango_font_description_from_string("Sarp-Font");
  // An absolute size is in device units, not points: 16 pixels whatever the resolution, the
  // counterpart of Height = -16.
  pango_font_description_set_absolute_size(d, 16 * PANGO_SCALE);
  const auto table = CreerTableNomsGlyphes();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // Made and released for each glyph, so every iteration pays for 1000 layouts.
      PangoLayout* l = pango_layout_new(ctx);
      pango_layout_set_font_description(l, d);
      const std::string t = TexteCodeChar(table[size_t(i) % table.size()].Code);
      pango_layout_set_text(l, t.data(), int(t.size()));
      // pango_cairo_show_layout puts the layout's top left corner at the current point.
      cairo_move_to(cr, (i % 40) * KCellule, (i / 40) * KCellule);
      cairo_set_source_rgb(cr, 0, 0, 0);
      pango_cairo_show_layout(cr, l);
      g_object_unref(l);
    }
    cairo_surface_flush(s);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  // The description and the context belong to this function; the font map from CartePolices() is
  // only borrowed and is not released.
  pango_font_description_free(d);
  g_object_unref(ctx);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void PageCanvas(benchmark::State& state) {
  TImage image(KLargeur, KHauteur, clWhite);
  TCanvasImage c(image);
  c.Font.Name = "Arial";
  c.Font.Height = -12;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = clBlack;
  const std::string texte = Page();
  for (auto _ : state) {
    // Rect takes edges: (10, 10, 790, 490) is the 780 by 480 area that PageDirecte gives cairo as
    // a width and a height. It is made again each round, so no change to it can carry over.
    TRect r = Rect(10, 10, KLargeur - 10, KHauteur - 10);
    benchmark::DoNotOptimize(c.DrawText(texte, r, DT_WORDBREAK | DT_NOPREFIX));
    c.Terminer();
  }
}

void PageDirecte(benchmark::State& state) {
  InitialiserPolices();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, KLargeur, KHauteur);
  cairo_t* cr = cairo_create(s);
  PangoContext* ctx = pango_font_map_create_context(CartePolices());
  pango_cairo_update_context(cr, ctx);
  PangoFontDescription* d = pango_font_description_from_string("Arial");
  pango_font_description_set_absolute_size(d, 12 * PANGO_SCALE);
  const std::string texte = Page();
  for (auto _ : state) {
    // A cairo clip can only shrink until the state is restored; the save and restore pair gives
    // each round the whole surface again.
    cairo_save(cr);
    cairo_rectangle(cr, 10, 10, KLargeur - 20, KHauteur - 20);
    cairo_clip(cr);
    PangoLayout* l = pango_layout_new(ctx);
    pango_layout_set_font_description(l, d);
    // In pango units, 780 * 1024. Without a width the layout would not wrap at all.
    pango_layout_set_width(l, (KLargeur - 20) * PANGO_SCALE);
    pango_layout_set_wrap(l, PANGO_WRAP_WORD);
    pango_layout_set_text(l, texte.data(), int(texte.size()));
    cairo_move_to(cr, 10, 10);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
    cairo_restore(cr);
    cairo_surface_flush(s);
  }
  pango_font_description_free(d);
  g_object_unref(ctx);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// 25 rows of six texts, row by row; row 1 is "Client 1001", "Dupont-7", "Lyon", "1234,50 €",
// "0467004111", "Actif". Towns and states recur, so only 108 of the 150 texts are distinct and
// even a first painting meets repeats.
std::vector<std::string> TextesCellules() {
  static const char* const KVilles[] = {"Montpellier", "Lyon", "Nantes", "Brest", "Annecy", "Rouen"};
  std::vector<std::string> t;
  for (int ligne = 0; ligne < 25; ++ligne) {
    t.push_back("Client " + std::to_string(1000 + ligne));
    t.push_back("Dupont-" + std::to_string(ligne * 7));
    t.push_back(KVilles[ligne % 6]);
    t.push_back(std::to_string(ligne * 1234 % 9973) + ",50 €");
    t.push_back("0" + std::to_string(467000000 + ligne * 4111));
    t.push_back(ligne % 2 ? "Actif" : "Suspendu");
  }
  return t;
}

// Returns the seconds taken by one painting. The inner block destroys the canvas before the clock
// is read again, so its creation and destruction both count.
double PeindreCellules(TImage& AImage, const std::vector<std::string>& ATextes) {
  const auto t0 = std::chrono::steady_clock::now();
  {
    TCanvasImage c(AImage);
    c.Brush.Color = clWhite;
    c.Font.Name = "Arial";
    c.Font.Height = -11;
    c.Font.Color = clBlack;
    for (size_t i = 0; i < ATextes.size(); ++i) {
      // Six columns is an even number, so the parity of i is that of the column: columns 1, 3 and
      // 5 are bold in every row.
      c.Font.Style = (i % 2) ? fsBold : 0;
      c.TextOut(int(i % 6) * 100 + 2, int(i / 6) * 18 + 2, ATextes[i]);
    }
    c.Terminer();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void RepeintureCellules(benchmark::State& state) {
  TImage image(620, 460, clWhite);
  const auto textes = TextesCellules();
  double premieres = 0, secondes = 0;
  for (auto _ : state) {
    // Needed in each iteration: otherwise the first painting would find the layouts of the
    // previous round and the ratio would drift towards 1.
    ReglerCacheTexte(LimitesCacheTexte());  // nothing laid out yet
    premieres += PeindreCellules(image, textes);
    // Same image and texts but another canvas, so what is gained comes from state that outlives a
    // canvas.
    secondes += PeindreCellules(image, textes);
  }
  // Sums of seconds become mean milliseconds: 0.012 s over 4 iterations gives 3 ms.
  const double n = double(state.iterations());
  state.counters["ms_premiere"] = premieres / n * 1000;
  state.counters["ms_repeinture"] = secondes / n * 1000;
  state.counters["ratio_repeinture"] = premieres > 0 ? secondes / premieres : 0;
}

}  // namespace

// The reported time covers the cache reset and both paintings; the comparison is in the counters.
BENCHMARK(RepeintureCellules)->Unit(benchmark::kMillisecond);
BENCHMARK(GrilleCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(GrilleDirecte)->Unit(benchmark::kMillisecond);
BENCHMARK(PageCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDirecte)->Unit(benchmark::kMillisecond);
