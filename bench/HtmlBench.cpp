// The HTML engine against litehtml (with a small cairo/pango container written here, on the same
// pinned fonts) drawing the same markup on an image surface: parse + layout + draw of a message-box
// document and of a 100 KB document. Compare the pairs (Solvard / Litehtml) for the ratio, and
// Solvard/10KB against Solvard/100KB for how the cost grows with the text.
// Scrolling: one frame of the HTML viewer (600 x 400) over a laid-out 1 MB document, each frame at
// the next scroll position, against litehtml drawing the same viewport of its rendered document
// (ViewerScroll/Solvard against ViewerScroll/Litehtml: the time per frame).

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <string>

#include "forms/ServicesFormes.h"
#include "forms/VrHTMLViewer.h"
#include "html/VrDrawHTML.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresVirtuel.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Polices.h"

#ifdef SOLVARD_AVEC_LITEHTML
#include <litehtml.h>
#endif

namespace {

// Layout width in pixels for both engines; the line breaks, and so the work compared, depend on
// it.
constexpr int KLargeur = 600;

const char* const KBoiteMessage =
    "<b>Connexion impossible</b><br/>Le service d'h&eacute;bergement ne r&eacute;pond pas. Consultez "
    "<a href=\"http://aide\">l'aide en ligne</a> ou r&eacute;essayez plus tard.<br/>"
    "<table border=\"1\"><tr><td>Code</td><td>0x80072EE2</td></tr><tr><td>Serveur</td><td>heb.example</td></tr></table>";

// Builds markup of at least AOctets bytes. The size is tested before each paragraph, so the result
// ends on a complete element and usually runs a little over; 0 gives an empty string.
std::string Document(size_t AOctets) {
  std::string t;
  int i = 0;
  while (t.size() < AOctets) {
    t += "<p>Paragraphe " + std::to_string(++i) +
         " : le lanceur affiche la liste des <b>h&eacute;bergements</b>, l'&eacute;tat des <i>certificats</i> et les "
         "messages re&ccedil;us, avec un <a href=\"http://x\">lien</a> vers la console.</p>";
    // Paragraphs 10, 20, 30 and so on are followed by a table and a list, so block layouts other
    // than plain text grow in proportion to the size.
    if (i % 10 == 0)
      t += "<table border=\"1\"><tr><td>Nom</td><td>Valeur</td></tr><tr><td>Num&eacute;ro</td><td>" + std::to_string(i) +
           "</td></tr></table><ul><li>premier</li><li>second</li></ul>";
  }
  return t;
}

// Times parse, layout and draw together. The surface is made once outside the loop, while the
// document is rebuilt each round so that no earlier layout can be reused.
void Solvard(benchmark::State& state, const std::string& AHtml, int AHauteur) {
  TImage image(KLargeur, AHauteur, clWhite);
  TCanvasImage canvas(image);
  for (auto _ : state) {
    THtmlDocument doc;
    doc.SetHTMLString(AHtml);
    TypeDrawErrors e = 0;
    // The whole document is laid out and painted; the surface keeps what falls on it.
    benchmark::DoNotOptimize(doc.Draw(canvas, Rect(0, 0, KLargeur, 1'000'000), 0, e));
    // Ends the round's drawing inside the timed loop, at the point where Litehtml flushes its
    // surface.
    canvas.Terminer();
  }
  // Counts markup bytes, not pixels, so the reported throughput can be compared between the 10 KB
  // and 100 KB documents.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * AHtml.size()));
}

#ifdef SOLVARD_AVEC_LITEHTML
// The smallest container litehtml needs to draw with cairo and pango.
class TConteneurCairo : public litehtml::document_container {
 public:
  // The context is borrowed: no reference is taken, so the TSurfaceLitehtml that owns it must
  // outlive the container.
  explicit TConteneurCairo(PangoContext* AContexte) : FContexte(AContexte) {}
  // The handle given to litehtml is the Pango font description itself. It stays allocated until
  // litehtml hands it back to delete_font.
  litehtml::uint_ptr create_font(const litehtml::tchar_t* AFace, int ATaille, int AGraisse, litehtml::font_style AItalique,
                                 unsigned int, litehtml::font_metrics* AMetriques) override {
    PangoFontDescription* d = pango_font_description_from_string(AFace ? AFace : "Arial");
    // The absolute size is in Pango units, so pixels are multiplied by PANGO_SCALE; a plain size
    // would be read as points and scaled by the resolution.
    pango_font_description_set_absolute_size(d, ATaille * PANGO_SCALE);
    // CSS weights and PangoWeight use the same numbers (400 normal, 700 bold), so a cast is
    // enough.
    pango_font_description_set_weight(d, static_cast<PangoWeight>(AGraisse));
    if (AItalique == litehtml::fontStyleItalic) pango_font_description_set_style(d, PANGO_STYLE_ITALIC);
    PangoFontMetrics* m = pango_context_get_metrics(FContexte, d, nullptr);
    // Metrics come in 1/1024 of a pixel and the integer division drops the fraction: 12800 / 1024
    // gives 12, not 12.5.
    AMetriques->ascent = pango_font_metrics_get_ascent(m) / PANGO_SCALE;
    AMetriques->descent = pango_font_metrics_get_descent(m) / PANGO_SCALE;
    AMetriques->height = AMetriques->ascent + AMetriques->descent;
    // An approximation, half the line height: a height of 15 gives 7.
    AMetriques->x_height = AMetriques->height / 2;
    pango_font_metrics_unref(m);
    return reinterpret_cast<litehtml::uint_ptr>(d);
  }
  void delete_font(litehtml::uint_ptr APolice) override {
    pango_font_description_free(reinterpret_cast<PangoFontDescription*>(APolice));
  }
  // Returns a new layout that the caller must unref. Nothing is cached, so each measure and each
  // draw shapes its text again, within litehtml's time.
  PangoLayout* Disposition(const litehtml::tchar_t* ATexte, litehtml::uint_ptr APolice) {
    PangoLayout* l = pango_layout_new(FContexte);
    pango_layout_set_font_description(l, reinterpret_cast<PangoFontDescription*>(APolice));
    pango_layout_set_text(l, ATexte, -1);
    return l;
  }
  int text_width(const litehtml::tchar_t* ATexte, litehtml::uint_ptr APolice) override {
    PangoLayout* l = Disposition(ATexte, APolice);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(l, &w, &h);
    g_object_unref(l);
    return w;
  }
  // AHdc is the cairo context passed to document::draw. Pango draws a layout from its top left
  // corner, so APos is used as it is, with no ascent added.
  void draw_text(litehtml::uint_ptr AHdc, const litehtml::tchar_t* ATexte, litehtml::uint_ptr APolice, litehtml::web_color AColor,
                 const litehtml::position& APos) override {
    auto* cr = reinterpret_cast<cairo_t*>(AHdc);
    PangoLayout* l = Disposition(ATexte, APolice);
    cairo_set_source_rgb(cr, AColor.red / 255.0, AColor.green / 255.0, AColor.blue / 255.0);
    cairo_move_to(cr, APos.x, APos.y);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
  }
  // 96 pixels and 72 points to the inch, truncated: 9 pt gives 12, 11 pt gives 14.
  int pt_to_px(int APt) const override { return APt * 96 / 72; }
  int get_default_font_size() const override { return 11; }
  const litehtml::tchar_t* get_default_font_name() const override { return "Arial"; }
  // One filled box is drawn whatever the marker's type, as the test markup needs no other shape.
  void draw_list_marker(litehtml::uint_ptr AHdc, const litehtml::list_marker& AMarque) override {
    auto* cr = reinterpret_cast<cairo_t*>(AHdc);
    cairo_rectangle(cr, AMarque.pos.x, AMarque.pos.y, AMarque.pos.width, AMarque.pos.height);
    cairo_fill(cr);
  }
  void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
  // Images are given no size; the markup of these benchmarks holds none.
  void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& ATaille) override { ATaille = {}; }
  void draw_background(litehtml::uint_ptr AHdc, const litehtml::background_paint& AFond) override {
    // An element without a background arrives with alpha 0. As the fill below ignores alpha,
    // drawing it would cover the page with an opaque box.
    if (AFond.color.alpha == 0) return;
    auto* cr = reinterpret_cast<cairo_t*>(AHdc);
    cairo_set_source_rgb(cr, AFond.color.red / 255.0, AFond.color.green / 255.0, AFond.color.blue / 255.0);
    cairo_rectangle(cr, AFond.clip_box.x, AFond.clip_box.y, AFond.clip_box.width, AFond.clip_box.height);
    cairo_fill(cr);
  }
  void draw_borders(litehtml::uint_ptr AHdc, const litehtml::borders& ABords, const litehtml::position& APos, bool) override {
    auto* cr = reinterpret_cast<cairo_t*>(AHdc);
    // Draws one side as a solid line, whatever the visible style; a side of no width, or of style
    // none or hidden, is skipped.
    auto cote = [&](const litehtml::border& b, double x1, double y1, double x2, double y2) {
      if (b.width <= 0 || b.style == litehtml::border_style_none || b.style == litehtml::border_style_hidden) return;
      cairo_set_source_rgb(cr, b.color.red / 255.0, b.color.green / 255.0, b.color.blue / 255.0);
      cairo_set_line_width(cr, b.width);
      cairo_move_to(cr, x1, y1);
      cairo_line_to(cr, x2, y2);
      cairo_stroke(cr);
    };
    // Cairo centres a stroke on its path, so the half pixel makes a 1 pixel line fill one pixel
    // row. With x = 10 and a width of 100, the sides run at 10.5 and 109.5, inside the box.
    const double l = APos.x + 0.5, t = APos.y + 0.5, r = APos.x + APos.width - 0.5, b = APos.y + APos.height - 0.5;
    cote(ABords.left, l, t, l, b);
    cote(ABords.top, l, t, r, t);
    cote(ABords.right, r, t, r, b);
    cote(ABords.bottom, l, b, r, b);
  }
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  // Clipping requests are ignored; only the edges of the surface cut the drawing.
  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  void get_client_rect(litehtml::position& AClient) const override { AClient = {0, 0, KLargeur, 100000}; }
  // A null result makes litehtml build its own element for the tag.
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  // The width matches KLargeur and the resolution matches the 96 used in pt_to_px; keep them in
  // step.
  void get_media_features(litehtml::media_features& AMedia) const override {
    AMedia.type = litehtml::media_type_screen;
    AMedia.width = AMedia.device_width = KLargeur;
    AMedia.height = AMedia.device_height = 100000;
    AMedia.color = 8;
    AMedia.resolution = 96;
  }
  void get_language(litehtml::tstring& ALangue, litehtml::tstring& ACulture) const override {
    ALangue = "fr";
    ACulture = "FR";
  }

 private:
  PangoContext* FContexte;
};

// The little of a user agent's style sheet this markup needs.
const char* const KFeuilleMaitre =
    "html,body,div,p,ul,ol,li,table,h1,h2,h3{display:block}p{margin:1em 0}li{display:list-item}"
    "ul,ol{padding-left:2em;margin:1em 0}table{display:table;border-spacing:1px}tr{display:table-row}"
    "td,th{display:table-cell;padding:1px}b,strong{font-weight:bold}i,em{font-style:italic}"
    "a{color:#1452D2;text-decoration:underline}br{display:block}head,script,style{display:none}"
    "table[border] td{border:1px solid #808080}";

// A cairo surface with litehtml's container and context on the pinned fonts.
struct TSurfaceLitehtml {
  // The fonts are initialised before their map is asked for a context. The style sheet is parsed
  // here, once, so its cost stays out of the timed loops.
  explicit TSurfaceLitehtml(int AHauteur) {
    InitialiserPolices();
    Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, KLargeur, AHauteur);
    Cr = cairo_create(Surface);
    Contexte = pango_font_map_create_context(CartePolices());
    // Copies the cairo context's font options and transformation into the Pango context, so that
    // widths are measured under the settings used to draw.
    pango_cairo_update_context(Cr, Contexte);
    ContexteLitehtml.load_master_stylesheet(KFeuilleMaitre);
  }
  ~TSurfaceLitehtml() {
    g_object_unref(Contexte);
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
  cairo_surface_t* Surface;
  cairo_t* Cr;
  PangoContext* Contexte;
  litehtml::context ContexteLitehtml;
};

// The counterpart of Solvard, with the same stages in the loop. Each document goes at the end of
// its round and returns its fonts through the container, which must therefore outlive it.
void Litehtml(benchmark::State& state, const std::string& AHtml, int AHauteur) {
  TSurfaceLitehtml s(AHauteur);
  TConteneurCairo conteneur(s.Contexte);
  for (auto _ : state) {
    auto doc = litehtml::document::createFromString(AHtml.c_str(), &conteneur, &s.ContexteLitehtml);
    doc->render(KLargeur);
    // As tall as the rectangle given to THtmlDocument::Draw, so that litehtml does not skip the
    // part below the surface.
    litehtml::position clip(0, 0, KLargeur, 1'000'000);
    doc->draw(reinterpret_cast<litehtml::uint_ptr>(s.Cr), 0, 0, &clip);
    cairo_surface_flush(s.Surface);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * AHtml.size()));
}
#endif

constexpr int KHauteurVue = 400;
constexpr int KPasDefilement = 37;  // pixels per frame, as a dragged thumb moves

// Built at the first call, then shared by reference; both scrolling benchmarks call it before
// their loop, so building it is never timed.
const std::string& Document1Mo() {
  static const std::string d = Document(1024 * 1024);
  return d;
}

// The markup is set once before the loop, and a frame is a new position plus a paint straight onto
// the image, without showing the form. The inner block destroys the canvas and image before the
// services and application are released, while systeme still exists.
void SolvardDefilement(benchmark::State& state) {
  TSystemeFenetresVirtuel systeme;
  InstallerServicesFormes();
  {
    TForm* f = Application().CreateForm<TForm>();
    f->SetBounds(0, 0, KLargeur, KHauteurVue);
    auto* v = new TVrHTMLViewer(f);
    v->SetParent(f);
    v->SetBounds(0, 0, KLargeur, KHauteurVue);
    v->SetHTML(Document1Mo());
    TImage image(KLargeur, KHauteurVue, clWhite);
    TCanvasImage canvas(image);
    int position = 0;
    for (auto _ : state) {
      // Wraps to the top region after the last full view: for a range of 1000 the modulus is 600,
      // so 592 is followed by 29. The minimum of 1 avoids a zero or negative modulus when the
      // document fits the view, and the position then stays 0.
      position = (position + KPasDefilement) % std::max(1, v->Range() - KHauteurVue);
      v->SetPosition(position);
      v->PeindreSur(canvas);
      canvas.Terminer();
    }
    // Reported on both sides, to show whether the two engines scroll through documents of similar
    // height.
    state.counters["hauteur"] = v->Range();
  }
  DesinstallerServicesFormes();
  LibererApplication();
}
BENCHMARK(SolvardDefilement)->Name("ViewerScroll/Solvard")->Unit(benchmark::kMicrosecond);

// Built during static initialisation, before main, so generating the text falls outside the
// timings.
const std::string KDocument10K = Document(10 * 1024);
const std::string KDocument100K = Document(100 * 1024);

// The last argument is the surface height. Both large documents use 1200, so the area that can be
// painted does not grow with the text.
void SolvardMessage(benchmark::State& s) { Solvard(s, KBoiteMessage, 120); }
void Solvard10KB(benchmark::State& s) { Solvard(s, KDocument10K, 1200); }
void Solvard100KB(benchmark::State& s) { Solvard(s, KDocument100K, 1200); }
BENCHMARK(SolvardMessage)->Name("Solvard/MessageBox");
BENCHMARK(Solvard10KB)->Name("Solvard/10KB");
BENCHMARK(Solvard100KB)->Name("Solvard/100KB");
#ifdef SOLVARD_AVEC_LITEHTML
// Markup and heights must stay equal to those of the Solvard functions, or the pairs no longer
// compare the same work.
void LitehtmlMessage(benchmark::State& s) { Litehtml(s, KBoiteMessage, 120); }
void Litehtml10KB(benchmark::State& s) { Litehtml(s, KDocument10K, 1200); }
void Litehtml100KB(benchmark::State& s) { Litehtml(s, KDocument100K, 1200); }
BENCHMARK(LitehtmlMessage)->Name("Litehtml/MessageBox");
BENCHMARK(Litehtml10KB)->Name("Litehtml/10KB");
BENCHMARK(Litehtml100KB)->Name("Litehtml/100KB");

// Parse and layout happen once before the loop, so a frame is only the clearing and the drawing of
// one view.
void LitehtmlDefilement(benchmark::State& state) {
  TSurfaceLitehtml s(KHauteurVue);
  TConteneurCairo conteneur(s.Contexte);
  auto doc = litehtml::document::createFromString(Document1Mo().c_str(), &conteneur, &s.ContexteLitehtml);
  doc->render(KLargeur);
  int position = 0;
  for (auto _ : state) {
    position = (position + KPasDefilement) % std::max(1, doc->height() - KHauteurVue);
    // The surface keeps the previous frame and the page paints no background of its own, so
    // without this white fill the texts would pile up.
    cairo_set_source_rgb(s.Cr, 1, 1, 1);
    cairo_paint(s.Cr);
    litehtml::position clip(0, 0, KLargeur, KHauteurVue);
    // The negative offset moves the document up: at position 37 its row 37 lands on the top row.
    // The clip is the view, which lets litehtml skip elements outside it.
    doc->draw(reinterpret_cast<litehtml::uint_ptr>(s.Cr), 0, -position, &clip);
    cairo_surface_flush(s.Surface);
  }
  state.counters["hauteur"] = doc->height();
}
BENCHMARK(LitehtmlDefilement)->Name("ViewerScroll/Litehtml")->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
