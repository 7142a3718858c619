/*
 * Draws a pie or donut chart with its labels, and a legend linked to it, and handles hovering,
 * selection, rotation and hints. DessinerTampon does the layout: it computes percentages, gathers
 * small values into FAutres, and stores in each slice's ValPieInfo and ValRect the angles, end
 * points and label box that painting and hit testing use later. Mouse and hint code therefore
 * relies on the last painting. The pie and the legend point at each other, and both sides clear
 * the link when one is destroyed. Hovering a legend row sets the pie's hovered slice, and a
 * refresh of the pie refreshes the legend.
 */
#include "charts/VrPieGraph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Format.h"
#include "platform/thread/Horloge.h"
#include "platform/ui/Messages.h"

namespace {
constexpr double KDegre = std::numbers::pi / 180;
// In milliseconds, compared with the difference of two TickCountMs readings.
constexpr int KDelaiDoubleClic = 500;
constexpr int KDistanceDoubleClic = 4;
// Degrees turned by one wheel event.
constexpr int KPasMolette = 6;
constexpr int KPasMarche = 4000;  // a label's walk gives up after this many steps
constexpr TColor KGrisBoutonInactif = 0x00C0C0C0;
constexpr TColor KGrisSeparateur = 0x00C0C0C0;

// One decimal at most: 12 gives "12" and 12.34 gives "12.3".
std::string TexteNombreCourt(double V) { return V == std::trunc(V) ? Format("%.0f", {V}) : Format("%.1f", {V}); }
bool NulOuNaN(const TGraphValue& V) { return V.ValDoubleNoNan() == 0; }
}  // namespace

void TGrilleEtiquettes::Vider() {
  FCases.clear();
  FRects.clear();
}

template <typename F>
void TGrilleEtiquettes::PourCases(const TRect& R, F AFaire) const {
  // The column goes in the upper 32 bits and the row in the lower 32. The cast to unsigned keeps a
  // negative row from spreading its sign bits over the column.
  auto cle = [](int x, int y) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(y); };
  // Division rounding down, since labels may have negative coordinates: -1 falls in cell -1, where
  // plain division would put it in cell 0 with the positive ones.
  const auto bas = [](int v) { return v >= 0 ? v / KCote : (v - KCote + 1) / KCote; };
  for (int y = bas(R.Top); y <= bas(R.Bottom); ++y)
    for (int x = bas(R.Left); x <= bas(R.Right); ++x) AFaire(cle(x, y));
}

void TGrilleEtiquettes::Ajouter(const TRect& R) {
  // An empty box takes no room and is not recorded.
  if (R.IsEmpty()) return;
  FRects.push_back(R);
  // Cells hold indices into FRects, not addresses, because the vector may move its elements as it
  // grows.
  PourCases(R, [&](int64_t c) { FCases[c].push_back(FRects.size() - 1); });
}

// Looks up only the cells that R touches, then tests the real rectangles, since two labels may
// share a cell without overlapping. Once a hit is found, the remaining cells return at once.
bool TGrilleEtiquettes::Rencontre(const TRect& R) const {
  bool r = false;
  PourCases(R, [&](int64_t c) {
    if (r) return;
    const auto it = FCases.find(c);
    if (it == FCases.end()) return;
    for (size_t i : it->second)
      if (!IntersectionRect(R, FRects[i]).IsEmpty()) {
        r = true;
        return;
      }
  });
  return r;
}

TVrPieGraph::TVrPieGraph(TComponent* AOwner) : TVrDoubleBufferedCtrl(AOwner) {
  SetColor(ThemeSombreActif() ? CouleurFondForme() : 0x00F8F8F8);
  // Read back after SetColor, so the title band starts with the same background as the chart.
  CouleurFondTitre = Color();
  CouleurTexteTitre = CouleurTexteParDefaut(true);
  FAutres.ValName = "Autres";
  FAutres.ValColor = CouleurAutres;
  TabStop = true;
  // Edits made directly on the series also come back here, so percentages and kept pointers follow
  // them.
  FSerie.OnChangement = [this] { SerieChangee(); };
}

void TVrPieGraph::SerieChangee() {
  // The hovered value may be gone with the change; the selected one only when it left the series.
  FSurvolee = nullptr;
  // The pointer is only compared with those in the series, never followed, because its value may
  // already be destroyed. FAutres is a member of the chart and not of the series, so it is exempt.
  if (FSelectionnee && FSelectionnee != &FAutres &&
      std::find(FSerie.begin(), FSerie.end(), FSelectionnee) == FSerie.end())
    FSelectionnee = nullptr;
  CalculerPourcentages();
}

TVrPieGraph::~TVrPieGraph() {
  // The legend may outlive the chart and tests FPie before using it.
  if (FLegend) FLegend->FPie = nullptr;
}

TGraphValue* TVrPieGraph::AddValue(const std::string& AName, double AValue, TColor AColor) {
  TGraphValue* v = FSerie.AddValue(AName, AValue, AColor);
  CalculerPourcentages();
  return v;
}

void TVrPieGraph::Assign(const TVrPieGraph& S) {
  // Font() is not const, hence the cast on a source that is only read.
  SetFont(const_cast<TVrPieGraph&>(S).Font());
  SetBounds(S.Left(), S.Top(), S.Width(), S.Height());
  SetCaption(S.Caption());
  SetColor(S.Color());
  ShowHint = S.ShowHint;
  CouleurFondTitre = S.CouleurFondTitre;
  CouleurTexteTitre = S.CouleurTexteTitre;
  CouleurSurbrillance = S.CouleurSurbrillance;
  CouleurAutres = S.CouleurAutres;
  RegroupAngleLessThan = S.RegroupAngleLessThan;
  Orientation = S.Orientation;
  // An unset outline colour is replaced by the source's background.
  CouleurContour = S.CouleurContour == clNone ? S.Color() : S.CouleurContour;
  DrawLabels = S.DrawLabels;
  DrawLines = S.DrawLines;
  DrawValues = S.DrawValues;
  ContrastedText = S.ContrastedText;
  TextStyle = S.TextStyle;
  SetStartAtAngle(S.FStartAtAngle);
  ValuesSpacePerCent = S.ValuesSpacePerCent;
  // Cleared before the series is replaced, as both may point at values that the copy removes.
  FSurvolee = FSelectionnee = nullptr;
  FSerie.Assign(S.FSerie);
  CalculerPourcentages();
  Rafraichir();
}

void TVrPieGraph::ChargerExemples() {
  FSerie.Clear();
  AddValue("DESIGN1", 15, 0x0000FF);
  AddValue("DESIGN2", 20, 0xFFFF00);
  AddValue("DESIGN3", 25, 0x00FFFF);
  AddValue("DESIGN4", 30, 0x008000);
}

// Keeps the link one to one. The former legend is released and repainted empty, and a legend taken
// from another chart is detached from it before being attached here.
void TVrPieGraph::SetLegend(TVrPieLegend* ALegend) {
  if (ALegend == FLegend) return;
  if (FLegend) {
    FLegend->FPie = nullptr;
    FLegend->Rafraichir();
  }
  FLegend = ALegend;
  if (!FLegend) return;
  if (FLegend->FPie && FLegend->FPie != this) FLegend->FPie->FLegend = nullptr;
  if (FLegend->NullValuesLegend.empty()) FLegend->NullValuesLegend = "Valeurs nulles";
  FLegend->FPie = this;
  FLegend->Rafraichir();
}

void TVrPieGraph::SetDonutMode(bool AValeur) {
  FDonutMode = AValeur;
  // Leaving donut mode turns labels, lines and values back on, whatever they were before.
  if (!AValeur) DrawLabels = DrawLines = DrawValues = true;
  Rafraichir();
}

void TVrPieGraph::SetStartAtAngle(double AValeur) {
  // Limited to one turn either way, then made positive: -90 becomes 270 and 400 becomes 360.
  double a = std::clamp(AValeur, -360.0, 360.0);
  if (a < 0) a += 360;
  FStartAtAngle = a;
  Rafraichir();
}

void TVrPieGraph::Rafraichir() {
  Repaint();
  // No legend refresh while drawing to a metafile, where this chart's drawing alone is wanted.
  if (FLegend && !DessinEnMetafile()) FLegend->Rafraichir();
}

void TVrPieGraph::CalculerPourcentages() {
  FTotal = 0;
  for (TGraphValue* v : FSerie) FTotal += v->ValDoubleNoNan();
  // With a zero total nothing is divided, and the values keep the percentages they had.
  if (FTotal != 0)
    for (TGraphValue* v : FSerie) v->ValPerCent = v->ValDoubleNoNan() * 100 / FTotal;
}

// Point of the circle reached after an amount AS, in the unit of the values, at AK times the
// radius. With a total of 200, a start angle of 0 and a radius of 100, AS = 50 is a quarter turn:
// clockwise it lies 100 pixels below the centre, since Y grows downwards, and counterclockwise 100
// above.
TPoint TVrPieGraph::PointPour(double AS, double AK) const {
  if (FTotal == 0) return FCentre;
  const double a = Orientation == TOrientationPie::CounterClockWise ? -FStartAtAngle - AS * 360 / FTotal
                                                                     : FStartAtAngle + AS * 360 / FTotal;
  return {FCentre.X + static_cast<int>(std::lround(FRayon * AK * std::cos(a * KDegre))),
          FCentre.Y + static_cast<int>(std::lround(FRayon * AK * std::sin(a * KDegre)))};
}

TRect TVrPieGraph::RectBoutonBeignet() const {
  // At 96 pixels per inch and a width of 300, this button spans X from 280 to 296 and the pie
  // button beside it 260 to 276.
  const int t = ScaleDPI(16), m = ScaleDPI(4);
  return Rect(Width() - m - t, m, Width() - m, m + t);
}

TRect TVrPieGraph::RectBoutonCamembert() const {
  const TRect b = RectBoutonBeignet();
  const int t = ScaleDPI(16), m = ScaleDPI(4);
  return Rect(b.Left - m - t, b.Top, b.Left - m, b.Bottom);
}

// The slices in drawing order, with the gathered ones replaced by FAutres at the end. It reads
// ValGrouped, so DessinerTampon must have set that flag first. ValeurAuPoint builds the same
// order; a change to one must be made in both.
std::vector<TGraphValue*> TVrPieGraph::Tranches() {
  std::vector<TGraphValue*> r;
  for (TGraphValue* v : FSerie)
    if (!v->ValPieInfo.ValGrouped) r.push_back(v);
  if (FAutres.ValDouble > 0) r.push_back(&FAutres);
  return r;
}

void TVrPieGraph::StyleTranche(TCanvas& C, const TGraphValue& V) const {
  C.Brush.Style = V.ValBrushStyle;
  // Selection wins over the value's own colour, including over a value that has none.
  if (V.ValSelected) {
    C.Brush.Color = CouleurSurbrillance;
    C.Pen.Color = clGrayText;
    return;
  }
  if (V.ValColor == clNone) {
    C.Brush.Style = TBrushStyle::bsClear;
    C.Pen.Color = CouleurContour;
    return;
  }
  C.Brush.Color = V.ValColor;
  // A colour that calls for black text is light, so its outline is a darker shade of it; a dark
  // colour gets a lighter one. The slice edge stays visible in both cases.
  if (CouleurTexteContrastee(V.ValColor) == 0)
    C.Pen.Color = AssombrirCouleur(V.ValColor, RGBVersHLS(V.ValColor).L >= 151 ? 100 : 50);
  else
    C.Pen.Color = EclaircirCouleur(V.ValColor, 50);
}

// The text for the label and the donut centre: "A - (25.00%)" with names and values, "(25.00%)"
// with values alone, otherwise the name. The handler runs last and has the final word.
std::string TVrPieGraph::DescriptionValeur(TGraphValue* V) {
  std::string t;
  if (DrawValues && DrawLabels)
    t = Format("%s - (%.2f%%)", {V->ValName, V->ValPerCent});
  else if (DrawValues)
    t = Format("(%.2f%%)", {V->ValPerCent});
  else
    t = V->ValName;
  if (OnValueDrawTxtEvent) OnValueDrawTxtEvent(this, V, t);
  return t;
}

std::string TVrPieGraph::TexteIndice(TGraphValue* V) {
  // For a value of 15 in a total of 90 the second line reads "15/90 (16.7%)".
  return Format("%s\r\n%s/%s (%.1f%%)", {V->ValName, TexteNombreCourt(V->ValDoubleNoNan()), TexteNombreCourt(FTotal),
                                          V->ValPerCent});
}

// Draws one slice from the geometry DessinerTampon stored. The hovered form has a thicker outline,
// another radius and a wider sweep.
void TVrPieGraph::DessinerTranche(TGraphValue& V, bool ASurvol) {
  TCanvas& c = CanvasDessin();
  StyleTranche(c, V);
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = ASurvol ? 2 : 1;
  const bool donut = DonutMode();
  TRect r = FRectPie;
  if (ASurvol) {
    // A pie has free room around it and grows; a donut already fills the control, so it shrinks
    // instead. With a radius of 80, the hovered pie slice gains 10 pixels and the donut slice
    // loses 5.
    const int d = donut ? -FRayon / 16 : FRayon / 8;
    r.Inflate(d, d);
  } else if (V.ValSelected) {
    const int d = donut ? -FHauteurTexte / 2 : FHauteurTexte / 2;
    r.Inflate(d, d);
  }
  double debut = V.ValPieInfo.ValStartAngle, balayage = V.ValPieInfo.ValSweepAngle;
  if (ASurvol && FSerie.Count() > 1) {
    // Five degrees more on both sides, following the sign of the sweep: start 60 and sweep 80
    // become 55 and 90. A single value covers the whole circle and needs no widening.
    const double s = balayage < 0 ? -5 : 5;
    debut -= s;
    balayage += 2 * s;
  }
  const TPoint a1 = V.ValPieInfo.ValANG1, a2 = V.ValPieInfo.ValANG2;
  // End points within a pixel of each other mean either a full circle or a sliver, which the
  // points alone cannot tell apart. The value and the sweep decide: an ellipse for the first, a
  // simple radius line for the second.
  if (std::abs(a1.X - a2.X) <= 1 && std::abs(a1.Y - a2.Y) <= 1) {
    if (V.ValDoubleNoNan() == FTotal || std::fabs(balayage) > 350)
      Ellipse(r, false, clNone);
    else {
      MoveTo(FCentre.X, FCentre.Y);
      LineTo(a2.X, a2.Y);
    }
  } else {
    Pie(r, a1, a2, debut, balayage, false, clNone);
    if (donut && !ASurvol) {
      TRect trou = FRectTrou;
      // Two pixels outside the hole, so the inner outline survives when DessinerTampon fills the
      // hole afterwards.
      trou.Inflate(2, 2);
      Arc(trou, a1, a2, debut, balayage);
    }
  }
  c.Pen.Width = 1;
}

// Places one label, draws it with its leader line and stores its box in ValRect for hints and
// clicks. Horizontal labels are moved until they clear the circle and the labels already placed;
// angular ones follow their radius and are not checked against others.
void TVrPieGraph::DessinerEtiquette(TGraphValue& V) {
  const auto& p = V.ValPieInfo;
  if (V.ValDoubleNoNan() == 0 || p.ValGrouped || (p.ValM1 == TPoint{} && p.ValM2 == TPoint{})) return;
  // The ends also coincide for a full circle, so the sweep must be under one degree as well before
  // the label is dropped as too thin.
  if (std::abs(p.ValANG1.X - p.ValANG2.X) <= 1 && std::abs(p.ValANG1.Y - p.ValANG2.Y) <= 1 &&
      std::fabs(p.ValSweepAngle) < 1)
    return;
  TCanvas& c = CanvasDessin();
  StyleTranche(c, V);
  c.Font = Font();
  // Bold is removed before measuring, and the size in t places the horizontal label.
  c.Font.Style = c.Font.Style & ~fsBold;
  const std::string texte = (DrawValues || DrawLabels) ? DescriptionValeur(&V) : std::string();
  const TSize t = c.TextExtent(texte);
  // The text at A in the canvas's font: a selected value's on the highlight colour; outlined, it
  // keeps that highlight under it.
  auto ecrire = [&](TPoint A) {
    if (texte.empty()) return;
    if (V.ValSelected) {
      c.Brush = {CouleurSurbrillance, TBrushStyle::bsSolid};
      c.Font.Color = CouleurTexteContrastee(CouleurSurbrillance);
    } else {
      c.Brush.Style = TBrushStyle::bsClear;
      c.Font.Color = Font().Color;
    }
    if (ContrastedText) {
      if (V.ValSelected) {
        c.Font.Color = CouleurSurbrillance;
        c.TextOut(A.X, A.Y, texte);
      }
      TextOutAvecContour(c, A.X, A.Y, texte, clBlack, clWhite);
    } else {
      c.TextOut(A.X, A.Y, texte);
    }
  };
  TPoint ancre = p.ValM2;
  TPoint finLigne = ancre;
  if (TextStyle == TStyleTextePie::tsAngular) {
    // ValMedianAngle is an amount, not degrees, so it is scaled here to tenths of a degree, the
    // unit of font orientation: 25 in a total of 100 gives 900, a quarter turn. Font angles turn
    // counterclockwise, hence the minus signs for the clockwise chart.
    const double m = p.ValMedianAngle;
    int angle = static_cast<int>(Orientation == TOrientationPie::CounterClockWise ? m * 3600 / FTotal + FStartAtAngle * 10
                                                                                 : -m * 3600 / FTotal - FStartAtAngle * 10);
    const bool gauche = ancre.X < FCentre.X;
    // Half a turn more on the left side, where the text would otherwise be upside down.
    if (gauche) angle -= 1800;
    const bool haut = ancre.Y < FCentre.Y;
    // Moves the anchor by half a line, in a direction that depends on the quadrant, so that the
    // text is centred on its radius rather than hanging from it.
    if (gauche && haut) ancre.X -= t.cy / 2;
    else if (gauche) ancre.Y += t.cy / 2;
    else if (haut) ancre.Y -= t.cy / 2;
    else ancre.X += t.cy / 2;
    // Angular text is bold and rotated; the font is saved to be restored once the label is
    // written, and the size is measured again in bold.
    const TFont police = c.Font;
    c.Font.Style = c.Font.Style | fsBold;
    const TSize tg = c.TextExtent(texte);
    c.Font.Orientation = angle;
    // The text runs along u from its top-left corner, its lines go down along v. On the left half
    // (turned half a turn) it ends at the anchor, aligned right and bottom, so that it runs away
    // from the pie and not back over it.
    const double phi = angle / 10.0 * std::numbers::pi / 180;
    const double ux = std::cos(phi), uy = -std::sin(phi), vx = std::sin(phi), vy = std::cos(phi);
    TPoint depart = ancre;
    if (gauche)
      depart = {static_cast<int>(std::lround(ancre.X - tg.cx * ux - tg.cy * vx)),
                static_cast<int>(std::lround(ancre.Y - tg.cx * uy - tg.cy * vy))};
    // The label's box: the rotated text's bounding box, for the hints and clicks.
    int gx = depart.X, gy = depart.Y, dx = depart.X, dy = depart.Y;
    // The start corner is already in the box; the other three corners of the rotated text extend
    // it.
    for (const auto& [a, b] : {std::pair{tg.cx, 0}, std::pair{0, tg.cy}, std::pair{tg.cx, tg.cy}}) {
      const int x = static_cast<int>(std::lround(depart.X + a * ux + b * vx));
      const int y = static_cast<int>(std::lround(depart.Y + a * uy + b * vy));
      gx = std::min(gx, x), gy = std::min(gy, y), dx = std::max(dx, x), dy = std::max(dy, y);
    }
    V.ValRect = Rect(gx, gy, dx, dy);
    ecrire(depart);
    c.Font = police;
  } else {
    bool cote = false;
    auto rectDe = [&](TPoint A) { return Rect(A.X - 1, A.Y - 1, A.X + t.cx + 1, A.Y + t.cy + 1); };
    // An anchor more than one text height left or right of the centre gets its label beside it,
    // ending at the anchor on the left half. Closer to the vertical axis, the label is centred
    // above or below.
    if (std::abs(ancre.X - FCentre.X) > t.cy) {
      if (ancre.X < FCentre.X) ancre.X -= t.cx;
      cote = true;
    } else {
      ancre.X -= t.cx / 2;
      if (ancre.Y < FCentre.Y) ancre.Y -= t.cy;
    }
    const TPoint m1 = p.ValM1;
    auto dansCercle = [&](TPoint A) {
      const double dx = A.X - FCentre.X, dy = A.Y - FCentre.Y;
      return dx * dx + dy * dy <= double(FRayon) * FRayon;
    };
    // Moves the label one pixel at a time diagonally, always away from the centre in X, until it
    // meets neither the circle nor another label. The first walk goes up in the upper half and
    // down in the lower one; the second goes the opposite way.
    auto marcher = [&](TPoint A, bool APremiere) {
      const int sx = m1.X >= FCentre.X ? 1 : -1;
      const bool dessus = m1.X >= FCentre.X ? m1.Y <= FCentre.Y : m1.Y + FHauteurTexte < FCentre.Y;
      const int sy = APremiere ? (dessus ? -1 : 1) : (dessus ? 1 : -1);
      for (int pas = 0; pas < KPasMarche; ++pas) {
        bool gene = dansCercle(A);
        if (!gene) gene = FEtiquettes.Rencontre(rectDe(A));
        if (!gene) break;
        A.X += sx;
        A.Y += sy;
      }
      return A;
    };
    auto mesure = [&](TPoint A) { return std::hypot(A.X - m1.X, A.Y - m1.Y); };
    const TPoint avant = ancre;
    TPoint premiere = marcher(avant, true);
    ancre = premiere;
    // The second direction is tried only for a side label that had to move. Both walks start from
    // the same point and record nothing, so they can be compared, and the position nearer to the
    // slice's edge is kept.
    if (cote && premiere != avant) {
      const TPoint seconde = marcher(avant, false);
      ancre = mesure(premiere) < mesure(seconde) ? premiere : seconde;
    }
    V.ValRect = rectDe(ancre);
    // Recorded only once the position is final, so that later labels avoid this one and it never
    // blocks its own walk.
    FEtiquettes.Ajouter(V.ValRect);
    ecrire(ancre);
    const TRect& r = V.ValRect;
    // The leader line ends in the middle of the label's side that faces the pie.
    if (!cote)
      finLigne = {(r.Left + r.Right) / 2, m1.Y < FCentre.Y ? r.Bottom : r.Top};
    else
      finLigne = {ancre.X >= FCentre.X ? r.Left : r.Right, (r.Top + r.Bottom) / 2};
  }
  if (DrawLines) {
    StyleTranche(c, V);
    c.MoveTo(p.ValM1.X, p.ValM1.Y);
    c.LineTo(TextStyle == TStyleTextePie::tsAngular ? ancre.X : finLigne.X,
             TextStyle == TStyleTextePie::tsAngular ? ancre.Y : finLigne.Y);
  }
}

// Paints the whole chart and computes the layout the other methods depend on. Order matters: title
// height, circle, percentages, grouping, slices, labels, title, donut hole, then the hovered slice
// and the buttons on top.
void TVrPieGraph::DessinerTampon(int W, int H) {
  TCanvas& c = CanvasDessin();
  c.Brush = {Color(), TBrushStyle::bsSolid};
  c.FillRect(Rect(0, 0, W, H));
  c.Font = Font();
  FHauteurTexte = c.TextExtent("0").cy;
  int hc = 0;
  TSize titre{};
  if (!Caption().empty()) {
    c.Font.Style = c.Font.Style | fsBold;
    c.Font.SetSize(TitleFontSize);
    titre = c.TextExtent(Caption());
    // The title band is one and a half text heights for each title line: a height of 14 with one
    // line reserves 21 pixels.
    hc = TitleLineCount * static_cast<int>(std::trunc(titre.cy * 1.5));
    c.Font = Font();
  }
  const bool donut = DonutMode();
  FCote = W < H - hc ? W : H - hc;
  if (donut && !DessinSansLissage()) FCote -= EchelleDPI(2);
  FCote = std::max(FCote, 0);
  // A pie uses half the radius of a donut to leave room for labels around it. In 400 by 300
  // without a title, the side is 300, the donut's radius 150 before smoothing margins, the pie's
  // 75.
  FRayon = donut ? FCote / 2 : FCote / 4;
  FCentre = {W / 2, hc + (H - hc) / 2};
  FRectPie = Rect(FCentre.X - FRayon, FCentre.Y - FRayon, FCentre.X + FRayon, FCentre.Y + FRayon);
  // FAutres is rebuilt at each painting; without this reset, its sum would grow from one painting
  // to the next.
  FAutres.ValDouble = 0;
  FAutres.ValName = "Autres";
  FAutres.ValColor = CouleurAutres;
  FAutres.ValPieInfo = {};
  FAutres.ValRect = {};
  CalculerPourcentages();
  FRectTrou = donut ? Rect(FCentre.X - FRayon / 2, FCentre.Y - FRayon / 2, FCentre.X + FRayon / 2, FCentre.Y + FRayon / 2)
                    : TRect{};
  // Boxes left from an earlier painting would still answer to the mouse if their label were not
  // drawn this time.
  for (TGraphValue* v : FSerie) v->ValRect = {};
  // With no total there are no angles to compute, so an empty circle stands for the chart.
  if (FTotal == 0) {
    c.Brush.Style = TBrushStyle::bsClear;
    c.Pen = {CouleurContour, TPenStyle::psSolid, 1};
    Ellipse(FRectPie, false, clNone);
  } else {
    for (TGraphValue* v : FSerie) {
      // Despite its name, the threshold is compared with a percentage: 5 gathers the values below
      // 5 %, not those below 5 degrees.
      v->ValPieInfo.ValGrouped = v->ValPerCent < RegroupAngleLessThan;
      if (v->ValPieInfo.ValGrouped) FAutres.ValDouble += v->ValDoubleNoNan();
    }
    if (FAutres.ValDouble > 0) FAutres.ValPerCent = FAutres.ValDouble * 100 / FTotal;
    double cumul = 0;
    // Each slice starts at the point where the previous one ended, so rounding cannot open a gap
    // between neighbours.
    TPoint precedent = PointPour(0, 1);
    const double sens = Orientation == TOrientationPie::CounterClockWise ? -1 : 1;
    for (TGraphValue* v : Tranches()) {
      auto& p = v->ValPieInfo;
      const double val = std::fabs(v->ValDoubleNoNan());
      p.ValM1 = p.ValM2 = {};
      v->ValRect = {};
      // Kept in the unit of the values, unlike the start and sweep, which are in degrees. With 15
      // then 20 in a total of 90 and a start of 0, the second slice has its median at 25, starts
      // at 60 and sweeps 80 degrees clockwise.
      p.ValMedianAngle = static_cast<float>(cumul + val / 2);
      p.ValStartAngle = static_cast<float>(sens * FStartAtAngle + sens * cumul * 360 / FTotal);
      p.ValSweepAngle = static_cast<float>(sens * val * 360 / FTotal);
      cumul += val;
      p.ValANG1 = precedent;
      p.ValANG2 = PointPour(cumul, 1);
      precedent = p.ValANG2;
      p.ValM1 = PointPour(p.ValMedianAngle, 1);
      // M1 is on the circle and M2 beyond it by ValuesSpacePerCent of the radius; the leader line
      // starts at the first and the label at the second.
      p.ValM2 = PointPour(p.ValMedianAngle, 1 + ValuesSpacePerCent / 100.0);
      // Its geometry is ready, but the drawing is left to DessinerSurvolEtCentre, so that the
      // enlarged slice is not covered by its neighbours.
      if (v == FSurvolee && FSerie.Count() > 1) continue;
      DessinerTranche(*v, false);
    }
    if (!donut && (DrawLabels || DrawLines || DrawValues)) {
      // Labels wait until the slices are drawn, so none is painted over. They are placed in series
      // order, so the earlier values get the better positions, and FAutres comes last.
      FEtiquettes.Vider();
      for (int i = 0; i < FSerie.Count(); ++i) DessinerEtiquette(*FSerie[i]);
      if (FAutres.ValDouble > 0) DessinerEtiquette(FAutres);
    }
  }
  if (!Caption().empty()) {
    const int w = static_cast<int>(std::trunc(titre.cx * 1.5));
    const int x = (W - w) / 2;
    c.Brush = {CouleurFondTitre, TBrushStyle::bsSolid};
    c.FillRect(Rect(x, 1, x + w, 1 + hc));
    c.Font = Font();
    c.Font.Style = c.Font.Style | fsBold;
    c.Font.SetSize(TitleFontSize);
    c.Font.Color = CouleurTexteTitre;
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut((W - titre.cx) / 2, 1 + (hc - titre.cy) / 2, Caption());
    c.Font = Font();
  }
  // The slices were drawn down to the centre; a disc in the background colour makes the hole.
  if (donut) {
    c.Brush = {Color(), TBrushStyle::bsSolid};
    c.Pen.Style = TPenStyle::psClear;
    Ellipse(FRectTrou, false, clNone);
    c.Pen.Style = TPenStyle::psSolid;
  }
  // The grouping and the sum of FAutres have just been computed and the legend lists both, so it
  // is refreshed after them.
  if (FLegend && !DessinEnMetafile()) FLegend->Rafraichir();
  if (!DessinSansLissage()) {
    DessinerSurvolEtCentre();
    DessinerBoutonsMode();
  }
}

void TVrPieGraph::DessinerSurvolEtCentre() {
  TCanvas& c = CanvasDessin();
  // Drawn over the finished chart, since the hovered slice overlaps its neighbours by five degrees
  // on both sides.
  if (FSurvolee && FTotal != 0) DessinerTranche(*FSurvolee, true);
  if (!DonutMode() || FTotal == 0) return;
  // The centre describes the hovered slice or, failing that, the selected value of the series if
  // there is exactly one.
  TGraphValue* v = FSurvolee;
  if (!v) {
    int n = 0;
    for (TGraphValue* x : FSerie)
      if (x->ValSelected) {
        ++n;
        v = x;
      }
    if (n != 1) v = nullptr;
  }
  if (!v) return;
  TRect trou = FRectTrou;
  // The hovered slice has covered part of the hole, which is cleared again with a smaller disc.
  // With a radius of 160, the hole's radius of 80 becomes 70, so the slice reaches 10 pixels
  // further in.
  trou.Inflate(-FRayon / 16, -FRayon / 16);
  c.Brush = {Color(), TBrushStyle::bsSolid};
  c.Pen.Style = TPenStyle::psClear;
  Ellipse(trou, false, clNone);
  TRect arc = trou;
  arc.Inflate(1, 1);
  StyleTranche(c, *v);
  c.Pen = {c.Pen.Color, TPenStyle::psSolid, 2};
  Arc(arc, v->ValPieInfo.ValANG1, v->ValPieInfo.ValANG2, v->ValPieInfo.ValStartAngle, v->ValPieInfo.ValSweepAngle);
  c.Pen.Width = 1;
  std::string valeur = Format("%.1f", {v->ValDoubleNoNan()});
  std::string description = DescriptionValeur(v);
  // A handler that returns false keeps the texts out; the cleared disc and its coloured arc stay.
  if (OnValueDonut && !OnValueDonut(this, v, valeur, description)) return;
  c.Font = Font();
  c.Font.SetSize(24);
  c.Font.Style = fsBold;
  const TSize t1 = c.TextExtent(valeur);
  TFont petite = Font();
  petite.SetSize(12);
  petite.Style = 0;
  c.Font = petite;
  TRect r2 = Rect(trou.Left, 0, trou.Right, 0);
  // A measuring call that draws nothing: it gives the height of the description once wrapped to
  // the width of the hole.
  c.DrawText(description, r2, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  // Centres the two texts as one block: in a disc 140 high, a value of 30 and a description of 40
  // start 35 pixels below its top.
  const int y = trou.Top + (trou.Height() - t1.cy - r2.Height()) / 2;
  c.Font.SetSize(24);
  c.Font.Style = fsBold;
  c.Brush.Style = TBrushStyle::bsClear;
  // A value without a colour borrows that of the gathered slice, since the outlined text needs a
  // real one.
  const TColor fond = v->ValColor == clNone ? CouleurAutres : v->ValColor;
  TextOutAvecContour(c, FCentre.X - t1.cx / 2, y, valeur, fond,
                     CouleurTexteContrastee(fond) != 0 ? TColor(0xFFFFFF) : AssombrirCouleur(fond, 80));
  c.Font = petite;
  c.Font.Color = clBlack;
  TRect r = Rect(trou.Left, y + t1.cy, trou.Right, y + t1.cy + r2.Height());
  c.DrawText(description, r, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  c.Font = Font();
}

// Draws the two mode buttons in the rectangles that the mouse and hint code also tests. The active
// mode has the highlight colour and a frame.
void TVrPieGraph::DessinerBoutonsMode() {
  TCanvas& c = CanvasDessin();
  const int m = EchelleDPI(2);
  auto bouton = [&](const TRect& R, bool AActif, bool ABeignet) {
    const TColor couleur = AActif ? CouleurSurbrillance : KGrisBoutonInactif;
    c.Brush.Style = TBrushStyle::bsClear;
    c.Pen = {couleur, TPenStyle::psSolid, 1};
    Ellipse(R, false, clNone);
    c.Brush = {couleur, TBrushStyle::bsSolid};
    Pie(R, {}, {}, 135, 70, false, clNone);
    if (ABeignet) {
      TRect trou = R;
      trou.Inflate(-2 * m, -2 * m);
      c.Brush = {Color(), TBrushStyle::bsSolid};
      c.Pen.Style = TPenStyle::psClear;
      Ellipse(trou, false, clNone);
      c.Pen.Style = TPenStyle::psSolid;
    }
    if (AActif) {
      TRect cadre = R;
      cadre.Inflate(m, m);
      c.Brush.Style = TBrushStyle::bsClear;
      c.Pen = {CouleurSurbrillance, TPenStyle::psSolid, 1};
      c.Rectangle(cadre);
    }
  };
  bouton(RectBoutonCamembert(), !DonutMode(), false);
  bouton(RectBoutonBeignet(), DonutMode(), true);
}

// Finds the value under a point: by angle inside the circle, by label box outside it. The hole,
// the exact centre and an empty chart give null.
TGraphValue* TVrPieGraph::ValeurAuPoint(int AX, int AY) const {
  const double dx = AX - FCentre.X, dy = AY - FCentre.Y;
  const double distance = std::hypot(dx, dy);
  if (DonutMode() && distance <= FRectTrou.Width() / 2.0) return nullptr;
  if (distance <= FRayon) {
    if ((AX == FCentre.X && AY == FCentre.Y) || FTotal == 0) return nullptr;
    // In degrees, 0 to the right and 90 downwards, as Y grows downwards; this matches PointPour.
    double angle = AX == FCentre.X ? (AY < FCentre.Y ? 270 : 90) : std::atan2(dy, dx) / KDegre;
    std::vector<TGraphValue*> tranches;
    for (TGraphValue* v : FSerie)
      if (!v->ValPieInfo.ValGrouped) tranches.push_back(v);
    if (FAutres.ValDouble > 0) tranches.push_back(const_cast<TGraphValue*>(&FAutres));
    double somme = 0;
    if (Orientation == TOrientationPie::ClockWise) {
      // Brought into one turn and measured from the start angle: with a start of 90, a point
      // straight down gives 0, a point to the right 270. The first slice whose running sum reaches
      // that angle holds the point.
      angle = std::fmod(angle + 720, 360);
      angle -= FStartAtAngle;
      if (angle < 0) angle += 360;
      for (TGraphValue* v : tranches) {
        somme += std::fabs(v->ValDoubleNoNan()) * 360 / FTotal;
        if (somme >= angle) return v;
      }
    } else {
      // The mirror image with negative angles, from 0 down to -360: with a start of 0, a point
      // straight up gives -90, which lies in the first slice if that one covers a quarter.
      angle = std::fmod(angle - 720, 360);
      if (angle > 0) angle -= 360;
      angle += FStartAtAngle;
      if (angle > 0) angle -= 360;
      for (TGraphValue* v : tranches) {
        somme -= std::fabs(v->ValDoubleNoNan()) * 360 / FTotal;
        if (somme <= angle) return v;
      }
    }
    return nullptr;
  }
  for (TGraphValue* v : FSerie)
    if (v->ValRect.Contains({AX, AY})) return v;
  if (FAutres.ValDouble > 0 && FAutres.ValRect.Contains({AX, AY})) return const_cast<TGraphValue*>(&FAutres);
  return nullptr;
}

void TVrPieGraph::SetSurvolee(TGraphValue* AValeur) {
  // Called on mouse moves, so an unchanged slice must not cause a repaint of the chart and its
  // legend.
  if (AValeur == FSurvolee) return;
  FSurvolee = AValeur;
  Rafraichir();
}

void TVrPieGraph::SelectionnerValeur(TGraphValue* AValeur, bool AEvenement) {
  for (TGraphValue* v : FSerie) v->ValSelected = false;
  FSelectionnee = AValeur;
  if (AValeur) AValeur->ValSelected = true;
  // A selection made by code or keyboard has no mouse position, so the handler receives the
  // centre. It runs before the refresh, which then shows what the handler changed.
  if (AEvenement && AValeur && OnValueClick) OnValueClick(this, AValeur, FCentre.X, FCentre.Y);
  Rafraichir();
}

void TVrPieGraph::EffacerSelection() { SelectionnerValeur(nullptr, false); }

void TVrPieGraph::SelectionnerSuivante(bool ASuivante) {
  const int n = FSerie.Count();
  if (n == 0) return;
  int i = -1;
  for (int k = 0; k < n; ++k)
    if (FSerie[k] == FSelectionnee) i = k;
  // Wraps at both ends: with four values, 3 is followed by 0 and 0 is preceded by 3. When no
  // series value is selected, either direction starts at the first.
  const int j = i < 0 ? 0 : (ASuivante ? (i + 1) % n : (i - 1 + n) % n);
  SelectionnerValeur(FSerie[j], true);
}

void TVrPieGraph::MouseMove(TShiftState AShift, int AX, int AY) {
  TVrDoubleBufferedCtrl::MouseMove(AShift, AX, AY);
  if (RectBoutonCamembert().Contains({AX, AY}) || RectBoutonBeignet().Contains({AX, AY})) {
    // Over a button the hovered slice is left as it was; only the cursor changes.
    Cursor = crHandPoint;
    return;
  }
  Cursor = crDefault;
  SetSurvolee(ValeurAuPoint(AX, AY));
}

void TVrPieGraph::MouseLeave() {
  TVrDoubleBufferedCtrl::MouseLeave();
  SetSurvolee(nullptr);
}

void TVrPieGraph::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TVrDoubleBufferedCtrl::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  FPointAppui = {AX, AY};
  // Taking the focus lets the arrow keys reach KeyDown after a click.
  if (CanFocus() && !Focused()) SetFocus();
  if (RectBoutonCamembert().Contains({AX, AY}))
    SetDonutMode(false);
  else if (RectBoutonBeignet().Contains({AX, AY}))
    SetDonutMode(true);
}

void TVrPieGraph::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TVrDoubleBufferedCtrl::MouseUp(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft || (!OnValueClick && !OnValueDblClick)) return;
  TGraphValue* v = ValeurAuPoint(AX, AY);
  if (!v) return;
  // With no double click to tell apart, the click is reported at once. OnValueClick is set here,
  // as the test above returned when both were missing.
  if (!OnValueDblClick) {
    OnValueClick(this, v, AX, AY);
    return;
  }
  const int64_t maintenant = HorlogeCourante().TickCountMs();
  const int d = ScaleDPI(KDistanceDoubleClic);
  if (FDernierClic != 0 && maintenant - FDernierClic <= KDelaiDoubleClic && std::abs(AX - FPointAppui.X) <= d &&
      std::abs(AY - FPointAppui.Y) <= d) {
    OnValueDblClick(this, v, AX, AY);
    // Forgetting the time makes a third quick click start a new pair instead of counting as
    // another double click.
    FDernierClic = 0;
  } else {
    // The first click of a pair is reported without waiting, so a double click sends OnValueClick
    // and then OnValueDblClick.
    FDernierClic = maintenant;
    if (OnValueClick) OnValueClick(this, v, AX, AY);
  }
}

bool TVrPieGraph::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  double a = FStartAtAngle;
  // The clamp below stops the angle at the end of the turn before it wraps: from 358 it goes to
  // 360, then to 6; downwards from 3 it goes to 0, then to 354.
  if (ADelta > 0)
    a = a >= 360 ? KPasMolette : a + KPasMolette;
  else
    a = a <= 0 ? 360 - KPasMolette : a - KPasMolette;
  FStartAtAngle = std::clamp(a, 0.0, 360.0);
  // The wheel position comes in screen coordinates.
  const TPoint p = ScreenToClient(AMousePos);
  // The slices have turned under a still mouse, so the hovered one is looked up again with the new
  // angle. The field is set directly because the refresh below happens in any case.
  FSurvolee = ValeurAuPoint(p.X, p.Y);
  Rafraichir();
  return true;
}

// Asks the dialog handling for the arrow keys, which would otherwise move the focus to another
// control.
intptr_t TVrPieGraph::TouchesVoulues() const { return DLGC_WANTARROWS; }

void TVrPieGraph::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TVrDoubleBufferedCtrl::KeyDown(AKey, AShift);
  if (AKey == VK_LEFT || AKey == VK_RIGHT) {
    // Left goes to the next value and right to the previous one.
    SelectionnerSuivante(AKey == VK_LEFT);
    // Marks the key as used.
    AKey = 0;
  }
}

// Lets the base class handle the message, then supplies the hint for the point: the name of a mode
// button or the text of the value there, which OnValueHint may change or refuse.
void TVrPieGraph::WndProc(TMessage& AMessage) {
  TVrDoubleBufferedCtrl::WndProc(AMessage);
  if (AMessage.Msg != CM_HINTSHOW) return;
  auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
  if (!info || !info->HintStr) return;
  const TPoint p = info->CursorPos;
  std::string texte;
  if (RectBoutonCamembert().Contains(p)) {
    texte = "Mode camembert";
  } else if (RectBoutonBeignet().Contains(p)) {
    texte = "Mode beignet";
  } else if (TGraphValue* v = ValeurAuPoint(p.X, p.Y)) {
    texte = TexteIndice(v);
    bool montrer = true;
    if (OnValueHint) OnValueHint(this, v, montrer, texte);
    if (!montrer) texte.clear();
  }
  *info->HintStr = texte;
  info->HintMaxWidth = ScaleDPI(600);
  info->HideTimeout = 1000;
  info->ReshowTimeout = texte.empty() ? 0 : 100;
  // A result other than 0 cancels the hint, which is what an empty text asks for.
  AMessage.Result = texte.empty() ? 1 : 0;
}

// ---- legend ----

TVrPieLegend::TVrPieLegend(TComponent* AOwner) : TVrDoubleBufferedCtrl(AOwner) {
  SetColor(ThemeSombreActif() ? CouleurFondForme() : 0x00F8F8F8);
  SetBounds(0, 0, 200, 200);
}

TVrPieLegend::~TVrPieLegend() {
  // The chart tests FLegend before each refresh, so clearing it is enough to detach.
  if (FPie) FPie->FLegend = nullptr;
}

void TVrPieLegend::Assign(const TVrPieLegend& S) {
  SetFont(const_cast<TVrPieLegend&>(S).Font());
  SetBounds(S.Left(), S.Top(), S.Width(), S.Height());
  SetCaption(S.Caption());
  SetColor(S.Color());
  ShowHint = S.ShowHint;
  Edges = S.Edges;
  EdgeClr = S.EdgeClr;
  Columns = S.Columns;
  // The chart moves to this legend: SetLegend detaches the source, which is left without a chart.
  if (S.FPie) S.FPie->SetLegend(this);
  FSizes = {};
}

// Measures the contents on a one-pixel image, resizes the control when AutoSize asks for it, and
// repaints. The size along a side fixed by the alignment is left alone.
void TVrPieLegend::Rafraichir() {
  if (AutoSize && Align() != TAlign::alClient) {
    TImage mesure(1, 1);
    TCanvasImage cm(mesure);
    cm.Font = Font();
    Peindre(cm, true);
    const int h0 = cm.TextExtent("0").cy;
    int w = Width(), h = Height();
    if (Align() != TAlign::alTop && Align() != TAlign::alBottom) w = FSizes.cx + h0;
    if (Align() != TAlign::alLeft && Align() != TAlign::alRight) h = FSizes.cy + h0;
    if (FPie) ShowHint = FPie->ShowHint;
    // Setting the bounds only on a real change avoids a needless resize at each refresh of the
    // chart.
    if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
  }
  Repaint();
}

void TVrPieLegend::DessinerTampon(int W, int H) {
  TCanvas& c = CanvasDessin();
  c.Brush = {Color(), TBrushStyle::bsSolid};
  c.FillRect(Rect(0, 0, W, H));
  c.Font = Font();
  Peindre(c, false);
}

// One routine measures and draws, so the two cannot disagree on the layout. With AMesure it fills
// FSizes and draws nothing; without it, it draws and stores the row boxes used by the mouse code.
void TVrPieLegend::Peindre(TCanvas& C, bool AMesure) {
  if (AMesure) FSizes = {0, 0};
  FLignes.clear();
  if (!FPie) return;
  TVrPieGraph& pie = *FPie;
  pie.CalculerPourcentages();
  const int g = ScaleDPI(2), b = ScaleDPI(14);
  const TFont police = Font();
  C.Font = police;
  const int h = C.TextExtent("0").cy;
  auto texteValeur = [&](TGraphValue* V, double ANombre) {
    // Whole numbers have no decimals: 12 gives "12" and 12.5 gives "12.50".
    std::string t = ANombre - std::trunc(ANombre) > 0 ? Format("%.2f", {ANombre})
                                                      : std::to_string(static_cast<long long>(std::trunc(ANombre)));
    if (pie.OnFormatColValEvent) pie.OnFormatColValEvent(&pie, V, t);
    return t;
  };
  auto textePourcent = [](double P) {
    return P - std::trunc(P) > 0 ? Format("%.2f%%", {P}) : Format("%d%%", {static_cast<int64_t>(std::trunc(P))});
  };
  auto nom = [&](TGraphValue* V) {
    std::string t = V->ValName;
    if (pie.OnValueDrawTxtEvent) pie.OnValueDrawTxtEvent(&pie, V, t);
    return t;
  };
  int lNom = C.TextExtent("Total").cx, lVal = C.TextExtent("0").cx, lPct = lVal;
  std::vector<TGraphValue*> toutes(pie.FSerie.begin(), pie.FSerie.end());
  toutes.push_back(&pie.FAutres);
  // Column widths are the largest over the whole series and FAutres, so rows added under a group
  // stay aligned. Values are measured in bold, the wider style, and names after their handler has
  // run.
  for (TGraphValue* v : toutes) {
    C.Font.Style = 0;
    lNom = std::max(lNom, C.TextExtent(nom(v)).cx);
    lPct = std::max(lPct, C.TextExtent(textePourcent(v->ValPerCent)).cx);
    C.Font.Style = fsBold;
    lVal = std::max(lVal, C.TextExtent(texteValeur(v, v->ValDoubleNoNan())).cx);
  }
  C.Font = police;
  const bool avecVal = Columns & colVal, avecPct = Columns & colPercent;
  int y = g;
  int largeurTitre = 0;
  if (!Caption().empty()) {
    C.Font.Style = fsBold;
    largeurTitre = C.TextExtent(Caption()).cx + 2 * b;
    if (!AMesure) {
      const int x = (Width() - largeurTitre) / 2;
      C.Brush = {pie.CouleurFondTitre, TBrushStyle::bsSolid};
      C.FillRect(Rect(x, g, x + largeurTitre, h + g));
      C.Brush.Style = TBrushStyle::bsClear;
      C.Font.Color = pie.CouleurTexteTitre;
      C.TextOut(x + b, g, Caption());
    }
    C.Font = police;
    y = 2 * h;
  }
  if (AMesure) {
    FSizes.cx = std::max(largeurTitre, h + lNom + lVal + 4 * g + 2 * b);
    if (avecPct) FSizes.cx += lPct + g;
  }
  const int debutLignes = y;
  // Lays out one row and moves y to the next. V is null for a heading, which then has neither
  // columns nor a row box.
  auto ligne = [&](TGraphValue* V, const std::string& ATitre, bool ABoite, bool AGras, bool AColonnes) {
    FLignes.push_back(ATitre);
    int x = g;
    // Gathered values have no box but keep the columns aligned.
    if (ABoite || AColonnes) {
      if (ABoite && !AMesure && V) {
        pie.StyleTranche(C, *V);
        C.Pen.Style = TPenStyle::psSolid;
        C.Rectangle(RectTaille(x, y, h, h));
      }
      x += h + g;
    }
    C.Font = police;
    C.Font.Style = AGras ? fsBold : 0;
    C.Brush.Style = TBrushStyle::bsClear;
    if (!AMesure) C.TextOut(x, y, ATitre);
    if (AColonnes && V) {
      x += lNom + b;
      if (avecVal && !AMesure) {
        TRect r = RectTaille(x, y, lVal, h);
        C.DrawText(texteValeur(V, V->ValDoubleNoNan()), r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
      }
      x += lVal + b;
      if (avecPct && !AMesure) {
        TRect r = RectTaille(x, y, lPct, h);
        C.DrawText(textePourcent(V->ValPerCent), r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
      }
    }
    // The full-width strip of the row, which MouseMove and WndProc test to find the value under
    // the mouse.
    if (V && !AMesure) V->ValPieInfo.ValLgdRect = Rect(0, y, Width(), y + h);
    y += h + g;
  };
  // Zero values either keep their place among the others or go to a block of their own further
  // down, never both.
  const bool garderPlace = DrawNullValues && KeepNullValuesPosition;
  for (TGraphValue* v : pie.FSerie)
    if (!v->ValPieInfo.ValGrouped && (garderPlace || !NulOuNaN(*v))) ligne(v, nom(v), true, false, true);
  // The gathered slice gets a bold row with its sum, followed by its members without a colour box,
  // as they share its slice.
  if (!NulOuNaN(pie.FAutres)) {
    y += b / 2;
    ligne(&pie.FAutres, nom(&pie.FAutres), true, true, true);
    for (TGraphValue* v : pie.FSerie)
      if (v->ValPieInfo.ValGrouped && !NulOuNaN(*v)) ligne(v, nom(v), false, false, true);
  }
  // The heading of the zero values appears only if at least one exists.
  if (DrawNullValues && !KeepNullValuesPosition &&
      std::any_of(pie.FSerie.begin(), pie.FSerie.end(), [](const TGraphValue* v) { return NulOuNaN(*v); })) {
    y += b / 2;
    ligne(nullptr, NullValuesLegend, false, true, false);
    for (TGraphValue* v : pie.FSerie)
      if (NulOuNaN(*v)) ligne(v, nom(v), true, false, true);
  }
  if (avecVal) {
    y += b / 2;
    // The right edge of the name column, where "Total" ends; the separators and the total are
    // placed from it.
    const int x1 = 2 * g + h + lNom;
    if (!AMesure) {
      if (pie.Total() > 0) {
        C.Pen = {KGrisSeparateur, TPenStyle::psSolid, 1};
        C.MoveTo(x1 + b / 2, debutLignes);
        C.LineTo(x1 + b / 2, y + h);
        if (avecPct) {
          C.MoveTo(x1 + b + lVal + b / 2, debutLignes);
          C.LineTo(x1 + b + lVal + b / 2, y + h);
        }
      }
      C.Font = police;
      C.Font.Color = CouleurTexteParDefaut(true);
      C.Brush = {Color(), TBrushStyle::bsSolid};
      const int lt = C.TextExtent("Total").cx;
      C.TextOut(x1 - lt, y, "Total");
      // The total belongs to no value, so an OnFormatColValEvent handler must accept a null value
      // here.
      const std::string t = texteValeur(nullptr, pie.Total());
      C.TextOut(x1 + b / 2 + (lVal + b - C.TextExtent(t).cx) / 2, y, t);
    }
    y += h + g;
  }
  if (AMesure) FSizes.cy = y + h + g;
  // The frame uses the size found by the last measuring pass, not the size of the control.
  if (!AMesure && Edges) {
    C.Pen = {EdgeClr, TPenStyle::psSolid, 1};
    const int w = FSizes.cx, hh = FSizes.cy;
    auto trait = [&](int x0, int y0, int x1, int y1) {
      C.MoveTo(x0, y0);
      C.LineTo(x1, y1);
    };
    if (Edges & bdGauche) trait(0, 0, 0, hh);
    if (Edges & bdHaut) trait(0, 0, w, 0);
    if (Edges & bdDroite) trait(w - 1, 0, w - 1, hh);
    if (Edges & bdBas) trait(0, hh - 1, w, hh - 1);
  }
  C.Font = police;
}

void TVrPieLegend::MouseMove(TShiftState AShift, int AX, int AY) {
  TVrDoubleBufferedCtrl::MouseMove(AShift, AX, AY);
  if (!FPie) return;
  // Passing null when no row is under the mouse removes the highlight from the chart.
  TGraphValue* trouvee = nullptr;
  for (TGraphValue* v : FPie->FSerie)
    if (v->ValPieInfo.ValLgdRect.Contains({AX, AY})) trouvee = v;
  if (FPie->FAutres.ValDouble > 0 && FPie->FAutres.ValPieInfo.ValLgdRect.Contains({AX, AY})) trouvee = &FPie->FAutres;
  FPie->SetSurvolee(trouvee);
}

void TVrPieLegend::MouseLeave() {
  TVrDoubleBufferedCtrl::MouseLeave();
  if (FPie) FPie->SetSurvolee(nullptr);
}

void TVrPieLegend::WndProc(TMessage& AMessage) {
  // The base class answers first; the hint is then replaced when the mouse is over a row of the
  // series, with the same text as on the slice.
  TVrDoubleBufferedCtrl::WndProc(AMessage);
  if (AMessage.Msg != CM_HINTSHOW || !FPie) return;
  auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
  if (!info || !info->HintStr) return;
  for (TGraphValue* v : FPie->FSerie)
    if (v->ValPieInfo.ValLgdRect.Contains(info->CursorPos)) {
      *info->HintStr = FPie->TexteIndice(v);
      info->HintMaxWidth = ScaleDPI(400);
      info->HideTimeout = 1000;
      info->ReshowTimeout = 1500;
      AMessage.Result = 0;
      return;
    }
}
