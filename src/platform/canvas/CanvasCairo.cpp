/*
 * Implements the drawing canvas on a cairo context: shapes, hatches, text, blends, pictures, paths
 * and clipping. A shape method sets the anti-aliasing, builds a path shifted by Decalage, then
 * fills and strokes it with the current Brush and Pen; the path is empty again afterwards, which
 * later calls rely on. Text comes from the shared cache as laid-out Pango text and is drawn as
 * bare glyph runs when it is simple enough, otherwise by Pango's layout renderer. The clip is kept
 * twice, in FClip and in cairo, and saves and restores must move both together. The image,
 * image-zone and PDF canvases at the end mainly build a suitable context and hand its ownership to
 * the base class.
 */
#include "platform/canvas/CanvasCairo.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <cmath>
#include <tuple>
#include <numbers>

#include "platform/canvas/CacheTexte.h"
#include "platform/rtl/Utf16.h"

namespace {
constexpr double KPi = std::numbers::pi;

// Cairo expects colour components from 0 to 1 that are not multiplied by alpha, hence the plain
// divisions by 255. The colour goes through CouleurSysteme before its components are taken.
void SourceCouleur(cairo_t* cr, TColor AColor, uint8_t AAlpha = 255) {
  const TColor c = CouleurSysteme(AColor);
  cairo_set_source_rgba(cr, RougeDe(c) / 255.0, VertDe(c) / 255.0, BleuDe(c) / 255.0, AAlpha / 255.0);
}

// One 8 x 8 cell of a hatch style: whether the foreground covers (x, y).
bool BitHachure(int AStyle, int x, int y) {
  switch (AStyle) {
    case 0: return y == 0;                                  // horizontal
    case 1: return x == 0;                                  // vertical
    case 2: return x == y;                                  // forward diagonal
    case 3: return x == 7 - y;                              // backward diagonal
    case 4: return x == 0 || y == 0;                        // cross
    case 5: return x == y || x == 7 - y;                    // diagonal cross
    case 18: return (x + 8 - y) % 4 == 0;                   // light upward diagonal
    case 19: return (x + y) % 4 == 0;                       // light downward diagonal
    // Adding 8 keeps the left operand of % positive, because C++ gives a negative remainder for a
    // negative one. At x = 0, y = 5 this yields 3, so the cell is background; without the 8 it
    // would be -1, which passes the "< 2" test.
    case 20: return (x + 8 - y) % 4 < 2;                    // dark downward diagonal
    case 21: return (x + y) % 4 < 2;                        // dark upward diagonal
    case 22: return (x + 8 - y) % 8 < 3;                    // wide downward diagonal
    case 23: return (x + y) % 8 < 3;                        // wide upward diagonal
    default: return (x + y) % 2 == 0;                       // the rest: an even checker
  }
}

// Builds a repeating 8 x 8 pattern that the caller must destroy. With clNone as AFond the
// uncovered cells are not written at all, so they stay as a new TImage has them.
cairo_pattern_t* MotifHachure(int AStyle, TColor AAvant, uint8_t AAlphaAvant, TColor AFond, uint8_t AAlphaFond) {
  TImage cellule(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      if (BitHachure(AStyle, x, y))
        cellule.SetPixel(x, y, AAvant, AAlphaAvant);
      else if (AFond != clNone)
        cellule.SetPixel(x, y, AFond, AAlphaFond);
    }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
  // without the second it may go on using stale contents.
  cairo_surface_flush(s);
  auto* dst = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // A row is 8 pixels of 4 bytes, so 32 bytes. Rows are copied one at a time because cairo chooses
  // the stride of its own surface. The raw copy needs TImage to hold its pixels in cairo's ARGB32
  // layout.
  for (int y = 0; y < 8; ++y)
    std::copy_n(reinterpret_cast<const uint8_t*>(cellule.Pixels() + y * 8), 32, dst + y * stride);
  cairo_surface_mark_dirty(s);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  // The pattern holds its own reference to the surface, so only the local one is dropped here.
  cairo_surface_destroy(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  // Nearest sampling keeps the cell's pixels hard-edged if the context is scaled.
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  return p;
}

// The numbers returned must match the cases of BitHachure. A clear brush also ends up as KSolide,
// so callers test PinceauVisible before asking for a source.
int HachureDe(TBrushStyle AStyle) {
  switch (AStyle) {
    case TBrushStyle::bsHorizontal: return 0;
    case TBrushStyle::bsVertical: return 1;
    case TBrushStyle::bsFDiagonal: return 2;
    case TBrushStyle::bsBDiagonal: return 3;
    case TBrushStyle::bsCross: return 4;
    case TBrushStyle::bsDiagCross: return 5;
    default: return TRemplissageLisse::KSolide;
  }
}

// Dash lengths are multiples of the line width, with a floor of one pixel. A psDashDot pen 2 wide
// gives 6 on, 2 off, 2 on, 2 off. Any style not listed, psSolid included, removes the dashes left
// by an earlier stroke.
void Pointilles(cairo_t* cr, TPenStyle AStyle, double ALargeur) {
  const double w = std::max(1.0, ALargeur);
  switch (AStyle) {
    case TPenStyle::psDash: { const double d[] = {3 * w, w}; cairo_set_dash(cr, d, 2, 0); break; }
    case TPenStyle::psDot: { const double d[] = {w, w}; cairo_set_dash(cr, d, 2, 0); break; }
    case TPenStyle::psDashDot: { const double d[] = {3 * w, w, w, w}; cairo_set_dash(cr, d, 4, 0); break; }
    case TPenStyle::psDashDotDot: { const double d[] = {3 * w, w, w, w, w, w}; cairo_set_dash(cr, d, 6, 0); break; }
    default: cairo_set_dash(cr, nullptr, 0, 0); break;
  }
}

// The ellipse arc of a box, angles in degrees clockwise from three o'clock.
void ArcBoite(cairo_t* cr, double x, double y, double w, double h, double ADebut, double ABalayage) {
  // A zero scale would make the matrix singular and put the context in an error state, so a flat
  // box contributes just its centre point. RoundRect with a zero corner size depends on this: each
  // corner becomes a plain point.
  if (w <= 0 || h <= 0) {
    cairo_line_to(cr, x + w / 2, y + h / 2);
    return;
  }
  // The unit circle is stretched to the box by the matrix. The path survives cairo_restore, but
  // the scale does not, so a later stroke keeps an even width instead of being stretched with the
  // ellipse. If there is a current point, cairo joins it to the start of the arc with a straight
  // line.
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  const double a1 = ADebut * KPi / 180, a2 = (ADebut + ABalayage) * KPi / 180;
  // cairo_arc raises the end angle by full turns until it is not below the start. A sweep of -90
  // from 0 would then be drawn as 270 degrees the other way, so negative sweeps need
  // cairo_arc_negative.
  if (ABalayage >= 0)
    cairo_arc(cr, 0, 0, 1, a1, a2);
  else
    cairo_arc_negative(cr, 0, 0, 1, a1, a2);
  cairo_restore(cr);
}
}  // namespace

// FClip starts as the whole canvas but is not yet set in cairo, which is why FClipApplique stays
// false until the first IntersectClipRect. Without APossede the caller must keep the context alive
// as long as the canvas and destroy it afterwards.
TCanvasCairo::TCanvasCairo(cairo_t* ACairo, TSize ATaille, bool APossede)
    : FCr(ACairo), FPossede(APossede), FTaille(ATaille), FClip(Rect(0, 0, ATaille.cx, ATaille.cy)),
      FTexte(TCacheTexte::Pour(ACairo)) {
  // With the even-odd rule, areas a path encloses twice are left unpainted, such as the middle of
  // a self-crossing star given to Polygon.
  cairo_set_fill_rule(FCr, CAIRO_FILL_RULE_EVEN_ODD);
}

TCanvasCairo::~TCanvasCairo() {
  if (FPossede) cairo_destroy(FCr);
}

// Half a pixel moves integer coordinates onto pixel centres, so that a line one pixel wide covers
// one row of pixels instead of straddling two. Only the smooth mode with DemiPixel set uses
// coordinates unshifted.
double TCanvasCairo::Decalage() const { return (!ModeLisse() || !DemiPixel()) ? 0.5 : 0.0; }

void TCanvasCairo::PreparerMode() {
  cairo_set_antialias(FCr, ModeLisse() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

bool TCanvasCairo::StyloVisible() const { return Pen.Style != TPenStyle::psClear; }
bool TCanvasCairo::PinceauVisible() const { return Brush.Style != TBrushStyle::bsClear; }

// The pattern is anchored at the origin of user space, not at the shape, so hatches of
// neighbouring shapes line up. Cairo takes its own reference to the pattern, hence the destroy
// right after.
void TCanvasCairo::SourcePinceau() {
  const int h = HachureDe(Brush.Style);
  if (h == TRemplissageLisse::KSolide) {
    SourceCouleur(FCr, Brush.Color);
  } else {
    cairo_pattern_t* p = MotifHachure(h, Brush.Color, 255, clNone, 0);
    cairo_set_source(FCr, p);
    cairo_pattern_destroy(p);
  }
}

// Sets colour, width and dashes afresh for each stroke, so nothing left by the previous pen shows
// through. A pen width of 0 is drawn as 1.
void TCanvasCairo::SourceStylo() {
  SourceCouleur(FCr, Pen.Color);
  const double w = std::max(1, Pen.Width);
  cairo_set_line_width(FCr, w);
  Pointilles(FCr, Pen.Style, Pen.Width);
}

// Consumes the current path. The fill comes first so that the outline lies on top of it.
void TCanvasCairo::RemplirEtTracer(bool ARemplir, bool ATracer) {
  if (ARemplir && PinceauVisible()) {
    SourcePinceau();
    // cairo_fill discards the path, so it must be preserved when a stroke is to follow.
    if (ATracer && StyloVisible())
      cairo_fill_preserve(FCr);
    else
      cairo_fill(FCr);
  }
  if (ATracer && StyloVisible()) {
    SourceStylo();
    cairo_stroke(FCr);
  }
  // Needed when brush and pen are both invisible and nothing has consumed the path. Draw and
  // StretchDraw add their rectangle without clearing first, so a leftover path would become part
  // of their clip.
  cairo_new_path(FCr);
}

// Forms: 0 rectangle, 1 ellipse, 2 pie, 3 arc, 4 rounded rectangle. In the crisp mode the outline
// runs through the centres of the edge pixels.
void TCanvasCairo::CheminForme(const TRect& ARect, int AForme, double ADebut, double ABalayage, int ACoinX,
                               int ACoinY) {
  const double d = Decalage();
  const bool net = !ModeLisse() || !DemiPixel();
  const double x = ARect.Left + d, y = ARect.Top + d;
  // One pixel is taken off because the outline runs from centre to centre. For a box from 0 to 10,
  // x is 0.5 and w is 9, so the line goes from 0.5 to 9.5 and a pen 1 wide covers pixels 0 to 9,
  // inside the box.
  const double w = ARect.Width() - (net ? 1 : 0), h = ARect.Height() - (net ? 1 : 0);
  cairo_new_path(FCr);
  switch (AForme) {
    case 0: cairo_rectangle(FCr, x, y, w, h); break;
    case 1:
      cairo_new_sub_path(FCr);
      ArcBoite(FCr, x, y, w, h, 0, 360);
      cairo_close_path(FCr);
      break;
    case 2:
      // Starting at the centre gives the pie its two straight sides: ArcBoite draws a line from
      // here to the start of the arc, and closing the path leads back.
      cairo_move_to(FCr, x + w / 2, y + h / 2);
      ArcBoite(FCr, x, y, w, h, ADebut, ABalayage);
      cairo_close_path(FCr);
      break;
    case 3:
      cairo_new_sub_path(FCr);
      ArcBoite(FCr, x, y, w, h, ADebut, ABalayage);
      break;
    case 4: {
      // Radii are half the corner size and at most half the box, so opposite corners cannot
      // overlap. In crisp mode a box 20 wide with a corner of 30 has w = 19, and rx becomes 9.5
      // instead of 15.
      const double rx = std::min(ACoinX / 2.0, w / 2), ry = std::min(ACoinY / 2.0, h / 2);
      cairo_new_sub_path(FCr);
      // The corners go clockwise from the top right. The straight sides are the lines cairo adds
      // between the end of one arc and the start of the next, so this order matters.
      ArcBoite(FCr, x + w - 2 * rx, y, 2 * rx, 2 * ry, 270, 90);
      ArcBoite(FCr, x + w - 2 * rx, y + h - 2 * ry, 2 * rx, 2 * ry, 0, 90);
      ArcBoite(FCr, x, y + h - 2 * ry, 2 * rx, 2 * ry, 90, 90);
      ArcBoite(FCr, x, y, 2 * rx, 2 * ry, 180, 90);
      cairo_close_path(FCr);
      break;
    }
  }
}

void TCanvasCairo::FillRect(const TRect& ARect) {
  if (!PinceauVisible() || ARect.IsEmpty()) return;
  PreparerMode();
  cairo_new_path(FCr);
  // No half-pixel shift here: the edges lie on pixel boundaries, so the area runs from Left and
  // Top up to but not including Right and Bottom.
  cairo_rectangle(FCr, ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  SourcePinceau();
  cairo_fill(FCr);
}

// Paints a border one pixel wide in the brush's colour, whatever the brush's style, and does not
// use the pen.
void TCanvasCairo::FrameRect(const TRect& ARect) {
  if (ARect.IsEmpty()) return;
  cairo_save(FCr);
  cairo_set_antialias(FCr, CAIRO_ANTIALIAS_NONE);
  cairo_new_path(FCr);
  cairo_rectangle(FCr, ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  // Under the even-odd rule the inner rectangle cuts a hole in the outer one. A 10 x 5 box minus
  // its 8 x 3 inside leaves the 26 pixels of the border.
  cairo_rectangle(FCr, ARect.Left + 1, ARect.Top + 1, ARect.Width() - 2, ARect.Height() - 2);
  cairo_set_fill_rule(FCr, CAIRO_FILL_RULE_EVEN_ODD);
  SourceCouleur(FCr, Brush.Color);
  cairo_fill(FCr);
  cairo_restore(FCr);
}

void TCanvasCairo::Rectangle(const TRect& ARect) {
  PreparerMode();
  CheminForme(ARect, 0);
  RemplirEtTracer(true, true);
}

void TCanvasCairo::RoundRect(const TRect& ARect, int ALargeurCoin, int AHauteurCoin) {
  PreparerMode();
  CheminForme(ARect, 4, 0, 0, ALargeurCoin, AHauteurCoin);
  RemplirEtTracer(true, true);
}

void TCanvasCairo::Ellipse(const TRect& ARect) {
  PreparerMode();
  CheminForme(ARect, 1);
  RemplirEtTracer(true, true);
}

void TCanvasCairo::Pie(const TRect& ARect, double ADebut, double ABalayage) {
  PreparerMode();
  CheminForme(ARect, 2, ADebut, ABalayage);
  RemplirEtTracer(true, true);
}

void TCanvasCairo::Arc(const TRect& ARect, double ADebut, double ABalayage) {
  PreparerMode();
  CheminForme(ARect, 3, ADebut, ABalayage);
  RemplirEtTracer(false, true);
}

void TCanvasCairo::Polygon(std::span<const TPoint> APoints) {
  if (APoints.empty()) return;
  PreparerMode();
  const double d = Decalage();
  cairo_new_path(FCr);
  cairo_move_to(FCr, APoints[0].X + d, APoints[0].Y + d);
  for (size_t i = 1; i < APoints.size(); ++i) cairo_line_to(FCr, APoints[i].X + d, APoints[i].Y + d);
  cairo_close_path(FCr);
  RemplirEtTracer(true, true);
}

void TCanvasCairo::Polyline(std::span<const TPoint> APoints) {
  if (APoints.size() < 2) return;
  PreparerMode();
  const double d = Decalage();
  cairo_new_path(FCr);
  cairo_move_to(FCr, APoints[0].X + d, APoints[0].Y + d);
  for (size_t i = 1; i < APoints.size(); ++i) cairo_line_to(FCr, APoints[i].X + d, APoints[i].Y + d);
  // A square cap extends each end by half the line width, so the last pixel is covered too. From x
  // = 2 to x = 5 the path runs from 2.5 to 5.5, and the caps widen it to 2 to 6, that is pixels 2
  // to 5. The butt cap is put back afterwards because Arc and TracerChemin do not set one.
  cairo_set_line_cap(FCr, CAIRO_LINE_CAP_SQUARE);
  RemplirEtTracer(false, true);
  cairo_set_line_cap(FCr, CAIRO_LINE_CAP_BUTT);
}

void TCanvasCairo::Traits(std::span<const TTrait> ATraits) {
  // Crisp solid lines cover whole pixels in one opaque colour: one path covers what the lines
  // drawn in turn cover. Dashes and anti-aliased edges are drawn line by line.
  if (ATraits.empty()) return;
  if (ModeLisse() || Pen.Style != TPenStyle::psSolid) {
    TCanvas::Traits(ATraits);
    return;
  }
  PreparerMode();
  const double d = Decalage();
  cairo_new_path(FCr);
  for (const TTrait& s : ATraits) {
    // Each line begins with its own move, so consecutive lines are not joined to one another.
    cairo_move_to(FCr, s.Debut.X + d, s.Debut.Y + d);
    cairo_line_to(FCr, s.Fin.X + d, s.Fin.Y + d);
  }
  cairo_set_line_cap(FCr, CAIRO_LINE_CAP_SQUARE);
  RemplirEtTracer(false, true);
  cairo_set_line_cap(FCr, CAIRO_LINE_CAP_BUTT);
  PenPos = ATraits.back().Fin;
}

// ---- Text ----

TSize TCanvasCairo::TextExtent(std::string_view ATexte) {
  // An empty text has no width but keeps the height of the font's line, so callers can still size
  // a row with it.
  if (ATexte.empty()) {
    const TMetriquesFace m = FTexte->Metriques(Font);
    return {0, m.Ascendant + m.Descendant};
  }
  const TMesureTexte m = FTexte->Mesure(Font, ATexte);
  return {m.Largeur, m.Face.Ascendant + m.Face.Descendant};
}

// Returns caret positions per UTF-16 unit, with a leading 0, although the text is UTF-8. A code
// point above 0xFFFF therefore takes two entries.
std::vector<int> TCanvasCairo::PositionsCaracteres(std::string_view ATexte) {
  if (ATexte.empty() || !EstUtf8Valide(ATexte)) return TCanvas::PositionsCaracteres(ATexte);
  // One layout walked cluster by cluster: measuring every prefix apart costs the square of the
  // length, which a long line typed into an edit cannot afford at each paint.
  const TDispositionTenue d = FTexte->Disposition(Font, ATexte);
  PangoLayout* l = d.Layout();
  // Indexed by byte offset; -1 marks bytes where no cluster starts. For "éa" with widths 10 and 8,
  // x is {0, -1, 10} and the result is {0, 10, 18}.
  std::vector<int> x(ATexte.size(), -1);
  PangoLayoutIter* it = pango_layout_get_iter(l);
  do {
    const int i = pango_layout_iter_get_index(it);
    PangoRectangle r;
    pango_layout_iter_get_cluster_extents(it, nullptr, &r);
    // Pango measures in 1/1024 of a pixel, and PANGO_PIXELS rounds to whole pixels. The bounds
    // test drops an index at the very end of the text, which has no slot in x.
    if (i >= 0 && static_cast<size_t>(i) < x.size()) x[static_cast<size_t>(i)] = PANGO_PIXELS(r.x);
  } while (pango_layout_iter_next_cluster(it));
  pango_layout_iter_free(it);
  std::vector<int> positions{0};
  size_t p = 0;
  int courant = 0;
  while (p < ATexte.size()) {
    // Reading moves p past the code point, so x[p] below is the start of the next one, which is
    // where the caret stands after this character. At the end of the text the full width is used
    // instead.
    const char32_t c = LireCodePoint(ATexte, p);
    // Inside a cluster (a ligature, combining marks) the caret stays at its start.
    if (p < ATexte.size() && x[p] >= 0) courant = x[p];
    const int v = p < ATexte.size() ? courant : d.Largeur();
    // The caret cannot stand between the two halves of a surrogate pair, so the first half repeats
    // the position before the character.
    if (c > 0xFFFF) positions.push_back(positions.back());
    positions.push_back(v);
  }
  return positions;
}

namespace {
// A text of one line in one font and direction, neither underlined nor struck (a word of a
// paragraph, a cell), is its one glyph run: drawn at once on the baseline without the layout
// renderer's walk of lines, runs and decorations. Null for any other text (underlined texts are
// let through when the caller draws their underline).
PangoGlyphItem* RunUnique(PangoLayout* ALayout, TFontStyles AStyle, bool ASouligne = false) {
  if ((AStyle & fsStrikeOut) || ((AStyle & fsUnderline) && !ASouligne)) return nullptr;
  if (pango_layout_get_line_count(ALayout) != 1) return nullptr;
  // The read-only call is enough because the line is not modified. The run returned belongs to the
  // layout and must not be freed by the caller.
  PangoLayoutLine* ligne = pango_layout_get_line_readonly(ALayout, 0);
  if (!ligne || !ligne->runs || ligne->runs->next) return nullptr;
  return static_cast<PangoGlyphItem*>(ligne->runs->data);
}

// A text wholly outside the clip paints nothing: it is not rendered (long documents drawn on a
// surface that shows a part of them). The cell is widened by its height on every side for the
// glyphs that overhang it (italics, accents).
struct TLimitesClip {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // Cairo gives these extents in user space, so they compare directly with the coordinates passed
  // to the text methods, even on a translated canvas.
  explicit TLimitesClip(cairo_t* cr) { cairo_clip_extents(cr, &X1, &Y1, &X2, &Y2); }
  bool Dehors(int AX, int AY, int ALargeur, const TMetriquesFace& AFace) const {
    const double h = AFace.Ascendant + AFace.Descendant;
    // With a height of 20 and a clip starting at 0, a text at AY = -45 ends at -25; widened by 20
    // it reaches only -5, so it is skipped.
    return AY + 2 * h < Y1 || AY - h > Y2 || AX + ALargeur + h < X1 || AX - h > X2;
  }
};
}  // namespace

void TCanvasCairo::TextOut(int AX, int AY, std::string_view ATexte) {
  if (ATexte.empty()) return;
  const TDispositionTenue d = FTexte->Disposition(Font, ATexte);
  const TMetriquesFace& p = d.Face();
  // Rotated text is not tested, because the upright cell says nothing about where the turned one
  // lies.
  if (Font.Orientation == 0 && TLimitesClip(FCr).Dehors(AX, AY, d.Largeur(), p)) return;
  cairo_save(FCr);
  cairo_translate(FCr, AX, AY);
  // Orientation is in tenths of a degree, counter-clockwise, while positive cairo angles turn
  // clockwise with y pointing down; hence the minus sign. A value of 900 makes the text run
  // upwards.
  if (Font.Orientation != 0) cairo_rotate(FCr, -Font.Orientation / 10.0 * KPi / 180);
  if (PinceauVisible()) {
    cairo_rectangle(FCr, 0, 0, d.Largeur(), p.Ascendant + p.Descendant);
    SourceCouleur(FCr, Brush.Color);
    cairo_set_antialias(FCr, CAIRO_ANTIALIAS_NONE);
    cairo_fill(FCr);
  }
  // The baseline sits at the font's ascent below the cell's top.
  SourceCouleur(FCr, Font.Color);
  if (PangoGlyphItem* run = RunUnique(d.Layout(), Font.Style)) {
    cairo_move_to(FCr, 0, p.Ascendant);
    pango_cairo_show_glyph_string(FCr, run->item->analysis.font, run->glyphs);
  } else {
    // The layout is placed by its top, not its baseline. With an ascent of 12 and a layout
    // baseline at 14 it starts at -2, so the baseline falls at 12, the same height as in the
    // glyph-run branch.
    cairo_move_to(FCr, 0, p.Ascendant - d.LigneBase());
    pango_cairo_show_layout(FCr, d.Layout());
  }
  cairo_restore(FCr);
}

void TCanvasCairo::TextesOut(std::span<const TMorceauTexte> AMorceaux) {
  // The batch below places upright glyphs and paints no cell background, so rotated text or a
  // visible brush goes to the base class.
  if (Font.Orientation != 0 || PinceauVisible()) {
    TCanvas::TextesOut(AMorceaux);
    return;
  }
  // The glyph runs of the texts in one font are shown together, each glyph where the text's own
  // run puts it: one composition for the whole line instead of one per word.
  const TLimitesClip clip(FCr);
  PangoFont* police = nullptr;
  thread_local std::vector<cairo_glyph_t> glyphes;  // kept from call to call to spare allocations
  glyphes.clear();
  // An underline is the layout renderer's: under the run's ink and logical extents, at the font's
  // underline position and thickness below the baseline, in the text's colour.
  const bool souligne = (Font.Style & fsUnderline) != 0;
  thread_local std::vector<std::array<double, 4>> traits;
  traits.clear();
  // Paints what has been gathered, glyphs before underlines, and empties both lists. It uses the
  // current police, so it must run before police changes.
  auto montrer = [&] {
    if (glyphes.empty() && traits.empty()) return;
    cairo_save(FCr);
    SourceCouleur(FCr, Font.Color);
    if (!glyphes.empty()) {
      cairo_set_scaled_font(FCr, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(police)));
      cairo_show_glyphs(FCr, glyphes.data(), static_cast<int>(glyphes.size()));
    }
    for (const auto& t : traits) {
      cairo_rectangle(FCr, t[0], t[1], t[2], t[3]);
      cairo_fill(FCr);
    }
    cairo_restore(FCr);
    glyphes.clear();
    traits.clear();
  };
  for (const TMorceauTexte& m : AMorceaux) {
    if (m.Texte.empty()) continue;
    const TDispositionTenue d = FTexte->Disposition(Font, m.Texte);
    const TMetriquesFace& p = d.Face();
    if (clip.Dehors(m.X, m.Y, d.Largeur(), p)) continue;
    PangoGlyphItem* run = RunUnique(d.Layout(), Font.Style, true);
    PangoFont* f = run ? run->item->analysis.font : nullptr;
    // Only a cairo font can supply the scaled font that montrer needs.
    bool simple = f && PANGO_IS_CAIRO_FONT(f);
    // A glyph the font lacks is drawn by the layout renderer (its code in a box).
    for (int i = 0; simple && i < run->glyphs->num_glyphs; ++i)
      if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) simple = false;
    // The pending glyphs are painted before the font changes or a text is drawn on its own, which
    // keeps the texts in their given order where they overlap. After a text drawn on its own
    // police is null, so the next simple one starts a new batch.
    if (!simple || f != police) {
      montrer();
      police = simple ? f : nullptr;
    }
    if (!simple) {
      TextOut(m.X, m.Y, m.Texte);
      continue;
    }
    double x = m.X;
    const double y = m.Y + p.Ascendant;
    if (souligne) {
      PangoRectangle encre, logique;
      pango_glyph_string_extents(run->glyphs, f, &encre, &logique);
      PangoFontMetrics* metriques = pango_font_get_metrics(f, run->item->analysis.language);
      const int epaisseur = pango_font_metrics_get_underline_thickness(metriques);
      const int position = pango_font_metrics_get_underline_position(metriques);
      pango_font_metrics_unref(metriques);
      traits.push_back({m.X + double(std::min(encre.x, logique.x)) / PANGO_SCALE, y - double(position) / PANGO_SCALE,
                        double(std::max(encre.width, logique.width)) / PANGO_SCALE, double(epaisseur) / PANGO_SCALE});
    }
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& g = run->glyphs->glyphs[i];
      if (g.glyph != PANGO_GLYPH_EMPTY)
        glyphes.push_back({g.glyph, x + double(g.geometry.x_offset) / PANGO_SCALE, y + double(g.geometry.y_offset) / PANGO_SCALE});
      // The advance applies to empty glyphs too, since they take up room without ink. The offsets
      // above shift only the drawn glyph and do not move the ones that follow.
      x += double(g.geometry.width) / PANGO_SCALE;
    }
  }
  // The last batch has no font change after it to trigger its painting.
  montrer();
}

// Measures the ink by turning the text into outlines, without painting. The box is relative to the
// top left of the text's cell; a text without ink, such as spaces, gives nullopt.
std::optional<TRect> TCanvasCairo::LimitesEncre(std::string_view ATexte) {
  if (ATexte.empty()) return std::nullopt;
  const TDispositionTenue d = FTexte->Disposition(Font, ATexte);
  cairo_save(FCr);
  // With the identity matrix the result does not depend on the canvas's translation or scale, such
  // as a zone's origin or the PDF page's 0.75.
  cairo_identity_matrix(FCr);
  cairo_new_path(FCr);
  cairo_move_to(FCr, 0, d.Face().Ascendant - d.LigneBase());
  pango_cairo_layout_path(FCr, d.Layout());
  // The bounds of the flattened outline's points.
  cairo_path_t* chemin = cairo_copy_path_flat(FCr);
  bool trouve = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  for (int i = 0; i < chemin->num_data; i += chemin->data[i].header.length) {
    const auto& h = chemin->data[i].header;
    // A move paints nothing by itself, and counting it could stretch the box beyond the ink. Each
    // path element is a header followed by its points, so the end of the line is at i + 1, and the
    // header's length leads to the next element.
    if (h.type != CAIRO_PATH_LINE_TO) continue;
    const auto& pt = chemin->data[i + 1].point;
    if (!trouve) {
      x1 = x2 = pt.x;
      y1 = y2 = pt.y;
      trouve = true;
    }
    x1 = std::min(x1, pt.x), x2 = std::max(x2, pt.x), y1 = std::min(y1, pt.y), y2 = std::max(y2, pt.y);
  }
  cairo_path_destroy(chemin);
  // The path is not part of the state that cairo_restore brings back, so the outlines must be
  // removed by hand.
  cairo_new_path(FCr);
  cairo_restore(FCr);
  if (!trouve) return std::nullopt;
  const TRect r = Rect(int(std::lround(x1)), int(std::lround(y1)), int(std::lround(x2)), int(std::lround(y2)));
  // Very thin ink can round to nothing: from 3.2 to 3.4 both edges become 3, and the text counts
  // as having no ink.
  if (r.Height() <= 0) return std::nullopt;
  return r;
}

// ---- Blends and pictures ----

void TCanvasCairo::MelangerRect(const TRect& ARect, TColor AColor, uint8_t AAlpha) {
  if (ARect.IsEmpty()) return;
  cairo_save(FCr);
  cairo_new_path(FCr);
  cairo_rectangle(FCr, ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  SourceCouleur(FCr, AColor, AAlpha);
  cairo_fill(FCr);
  cairo_restore(FCr);
}

void TCanvasCairo::InverserRect(const TRect& ARect) {
  if (ARect.IsEmpty()) return;
  cairo_save(FCr);
  cairo_new_path(FCr);
  cairo_rectangle(FCr, ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  // The difference with white is 1 minus the existing component, so 0.2 becomes 0.8. On opaque
  // pixels, inverting the same rectangle a second time brings the first colours back.
  cairo_set_operator(FCr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(FCr, 1, 1, 1);
  cairo_fill(FCr);
  cairo_restore(FCr);
}

namespace {
// Wraps the image's own pixels without copying them, so the image must outlive the surface and
// keep its buffer. The const_cast serves cairo's signature: Draw and StretchDraw only read through
// it, while TCanvasImage draws through it. The caller destroys the surface.
cairo_surface_t* SurfaceDe(const TImage& AImage) {
  return cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(AImage.Pixels())), CAIRO_FORMAT_ARGB32, AImage.Width(),
      AImage.Height(), AImage.Stride());
}
}  // namespace

void TCanvasCairo::Draw(int AX, int AY, const TImage& AImage, uint8_t AAlpha) {
  if (AImage.Empty()) return;
  cairo_surface_t* s = SurfaceDe(AImage);
  cairo_save(FCr);
  cairo_set_source_surface(FCr, s, AX, AY);
  cairo_rectangle(FCr, AX, AY, AImage.Width(), AImage.Height());
  cairo_clip(FCr);
  cairo_paint_with_alpha(FCr, AAlpha / 255.0);
  cairo_restore(FCr);
  cairo_surface_destroy(s);
}

void TCanvasCairo::StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t AAlpha) {
  if (AImage.Empty() || ARect.IsEmpty()) return;
  cairo_surface_t* s = SurfaceDe(AImage);
  cairo_save(FCr);
  // The clip is set before the scale, in canvas pixels. It is also what bounds the painting, since
  // a padded source extends without limit.
  cairo_rectangle(FCr, ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  cairo_clip(FCr);
  cairo_translate(FCr, ARect.Left, ARect.Top);
  // A 50 pixel image in a rectangle 100 wide gets a factor of 2. The tests above rule out a
  // division by zero and a zero scale.
  cairo_scale(FCr, double(ARect.Width()) / AImage.Width(), double(ARect.Height()) / AImage.Height());
  cairo_set_source_surface(FCr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(FCr), CAIRO_FILTER_GOOD);
  // Padding repeats the edge pixels outwards, so smoothing at the border does not mix in
  // transparency and fade the picture's edges. Filter and extend belong to the source pattern, so
  // they must be set after the source.
  cairo_pattern_set_extend(cairo_get_source(FCr), CAIRO_EXTEND_PAD);
  cairo_paint_with_alpha(FCr, AAlpha / 255.0);
  cairo_restore(FCr);
  cairo_surface_destroy(s);
}

// ---- Anti-aliased paths ----

void TCanvasCairo::AppliquerChemin(const TChemin& AChemin) {
  // The same shift as Decalage. Unlike CheminForme, arcs keep their full width and height here.
  const double d = (ModeLisse() && DemiPixel()) ? 0.0 : 0.5;
  cairo_new_path(FCr);
  for (const auto& s : AChemin.Segments()) {
    switch (s.Type) {
      case TChemin::TypeSegment::sgDebut: cairo_move_to(FCr, s.Boite.X + d, s.Boite.Y + d); break;
      case TChemin::TypeSegment::sgLigne: cairo_line_to(FCr, s.Boite.X + d, s.Boite.Y + d); break;
      case TChemin::TypeSegment::sgArc:
        ArcBoite(FCr, s.Boite.X + d, s.Boite.Y + d, s.Boite.Width, s.Boite.Height, s.Debut, s.Balayage);
        break;
      case TChemin::TypeSegment::sgFermer: cairo_close_path(FCr); break;
    }
  }
}

void TCanvasCairo::RemplirChemin(const TChemin& AChemin, const TRemplissageLisse& ARemplissage) {
  if (AChemin.Vide()) return;
  PreparerMode();
  AppliquerChemin(AChemin);
  // Any number outside 0 to KSolide - 1 means a plain fill. For a hatch the roles change:
  // CouleurHachure draws the lines and Color becomes the background.
  if (ARemplissage.Hachure >= TRemplissageLisse::KSolide || ARemplissage.Hachure < 0) {
    SourceCouleur(FCr, ARemplissage.Color, ARemplissage.Alpha);
  } else {
    cairo_pattern_t* p = MotifHachure(ARemplissage.Hachure, ARemplissage.CouleurHachure, ARemplissage.AlphaHachure,
                                      ARemplissage.Color, ARemplissage.Alpha);
    cairo_set_source(FCr, p);
    cairo_pattern_destroy(p);
  }
  cairo_fill(FCr);
}

void TCanvasCairo::TracerChemin(const TChemin& AChemin, const TTraitLisse& ATrait) {
  if (AChemin.Vide() || ATrait.Style == TPenStyle::psClear) return;
  PreparerMode();
  AppliquerChemin(AChemin);
  SourceCouleur(FCr, ATrait.Color, ATrait.Alpha);
  cairo_set_line_width(FCr, std::max(ATrait.Width, ModeLisse() ? 0.1 : 1.0));
  Pointilles(FCr, ATrait.Style, ATrait.Width);
  cairo_stroke(FCr);
  cairo_set_dash(FCr, nullptr, 0, 0);
}

// ---- Clip and state ----

void TCanvasCairo::IntersectClipRect(const TRect& ARect) {
  const TRect clip = IntersectionRect(FClip, ARect);
  cairo_new_path(FCr);
  // A rectangle holding the clip cairo already has narrows nothing (a cell's painter clips again to
  // the cell the grid clipped it to).
  if (FClipApplique && clip == FClip) return;
  FClip = clip;
  FClipApplique = true;
  cairo_rectangle(FCr, FClip.Left, FClip.Top, FClip.Width(), FClip.Height());
  cairo_clip(FCr);
}

// The clip and its flag are pushed together with cairo's state, so that after a restore FClip
// again describes what cairo really clips to.
void TCanvasCairo::SauverPropre() {
  FPileClip.emplace_back(FClip, FClipApplique);
  cairo_save(FCr);
}

void TCanvasCairo::RestaurerPropre() {
  // A restore without a matching save is ignored; passed on to cairo, it would put the context in
  // an error state.
  if (FPileClip.empty()) return;
  std::tie(FClip, FClipApplique) = FPileClip.back();
  FPileClip.pop_back();
  cairo_restore(FCr);
}

// ---- Image canvas ----

cairo_t* TCanvasImage::Creer(TImage& AImage) {
  cairo_surface_t* s = SurfaceDe(AImage);
  cairo_t* cr = cairo_create(s);
  cairo_surface_destroy(s);  // the context keeps its own reference
  return cr;
}

// The base class owns the new context and destroys it. The image is only referenced, so it must
// outlive the canvas.
TCanvasImage::TCanvasImage(TImage& AImage)
    : TCanvasCairo(Creer(AImage), {AImage.Width(), AImage.Height()}, true), FImage(AImage) {}

void TCanvasImage::Terminer() { cairo_surface_flush(cairo_get_target(Cairo())); }

cairo_t* TCanvasZoneImage::Creer(TImage& AImage, const TRect& AZone) {
  cairo_t* cr = TCanvasImage::Creer(AImage);
  // Moves the origin so that (0, 0) in the canvas is the zone's top left corner in the image.
  cairo_translate(cr, AZone.Left, AZone.Top);
  return cr;
}

TCanvasZoneImage::TCanvasZoneImage(TImage& AImage, const TRect& AZone, const TRect& AClip)
    : TCanvasCairo(Creer(AImage, AZone), {AZone.Width(), AZone.Height()}, true) {
  TRect c = AClip;
  // The clip arrives in image coordinates and is brought into the zone's own. For a zone at (100,
  // 50), a clip from (110, 60) to (150, 90) becomes (10, 10) to (50, 40). IntersectClipRect then
  // also limits it to the zone, because FClip starts as the zone's size.
  c.Offset(-AZone.Left, -AZone.Top);
  IntersectClipRect(c);
}

// ---- PDF canvas ----

cairo_t* TCanvasPdf::Creer(const std::string& AChemin, TSize ATaillePage) {
  // Pages are measured in points: 96 pixels make 72 points.
  cairo_surface_t* s = cairo_pdf_surface_create(AChemin.c_str(), ATaillePage.cx * 0.75, ATaillePage.cy * 0.75);
  cairo_t* cr = cairo_create(s);
  cairo_surface_destroy(s);
  // Lets callers go on drawing in pixels: a page of 800 x 600 pixels is 600 x 450 points, and x =
  // 800 lands on its right edge.
  cairo_scale(cr, 0.75, 0.75);
  return cr;
}

TCanvasPdf::TCanvasPdf(const std::string& AChemin, TSize ATaillePage)
    : TCanvasCairo(Creer(AChemin, ATaillePage), ATaillePage, true) {
  // Cairo reports a failed creation, such as a path that cannot be written, through the surface's
  // status and not through a null pointer. The base class is already built at this point, so its
  // destructor releases the context when this throws.
  if (cairo_surface_status(cairo_get_target(Cairo())) != CAIRO_STATUS_SUCCESS)
    throw EImageInvalide(cairo_status_to_string(cairo_surface_status(cairo_get_target(Cairo()))));
}

void TCanvasPdf::NouvellePage() { cairo_show_page(Cairo()); }
