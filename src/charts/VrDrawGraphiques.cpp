/*
 * Lays out and paints a chart of bars, points and background bands, and finds the value under a
 * given position. DessinerTampon runs a whole paint: it measures the text, finds the ordinate
 * range and its graduations, fixes the plot rectangle and then the width of an abscissa slot,
 * hands the values their horizontal domains, and only then draws. Each step reads fields left by
 * earlier ones, such as FGraphRect, FZeroY and FAbsSlotWidth, so the order matters. XAbscisse and
 * YOrdonnee are the shared mappings from abscissa and value to pixels. Drawing stores a ValRect in
 * the values, which the text steps and ValueAt read back.
 */
#include "charts/VrDrawGraphiques.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Format.h"

namespace {
// The product is taken in double, so it cannot overflow an int, and lround sends halves away from
// zero: 5 * 3 / 2 gives 8, and -5 gives -8. A zero divisor leaves A unchanged.
int MulDivEntier(int A, int M, int D) { return D == 0 ? A : static_cast<int>(std::lround(double(A) * M / D)); }
// NaN is never equal to itself, so it does not count as whole; an infinity does, which is why
// TexteNombre also tests the magnitude.
bool Entier(double V) { return V == std::trunc(V); }
std::string TexteNombre(double V, const char* AFormat) {
  if (Entier(V) && std::fabs(V) < 9.2e18) return std::to_string(static_cast<long long>(V));
  return Format(AFormat, {V});
}
constexpr const char* KPolicePetite = "Small Fonts";
}  // namespace

// ---- options ----

void TOptionsGraphique::Changer() { FGraphique.Repaint(); }

// The new bound is held against the other one so that FMin never passes FMax: with 5..20, asking
// for a minimum of 30 gives 20. To raise both bounds, set the maximum first.
void TBarSizes::SetMinSize(int AValeur) {
  FMin = std::min(AValeur, FMax);
  Changer();
}
void TBarSizes::SetMaxSize(int AValeur) {
  FMax = std::max(AValeur, FMin);
  Changer();
}
void TBarSizes::SetBarSpace(int AValeur) {
  FBarSpace = AValeur;
  Changer();
}
void TBarSizes::SetBarValueSpace(int AValeur) {
  FBarValueSpace = AValeur;
  Changer();
}
void TBarSizes::SetMinMaxSize(int AMin, int AMax) {
  if (AMin == FMin || AMax == FMax || AMin > AMax) return;
  FMin = AMin;
  FMax = AMax;
  Changer();
}
void TBarSizes::Assign(const TBarSizes& ASource) {
  FMin = ASource.FMin;
  FMax = ASource.FMax;
  Changer();
}

// The theme is read once, here, so these defaults do not follow a later theme change by
// themselves.
TGraphColors::TGraphColors(TVrDrawGraphique& AGraphique) : TOptionsGraphique(AGraphique) {
  const bool sombre = ThemeSombreActif();
  TitleBkgColor = sombre ? CouleursNeutres[7] : 0x00C5C5C5;
  TitleTxtColor = sombre ? CouleurBlancOuNoir() : 0x00000000;
  // TColor holds blue in the high byte of the three, so this value is blue E4, green 75, red 01.
  // The selection colours are the same in both themes.
  SelectedColor = 0x00E47501;
  SelectedTxtColor = clHighlightText;
  AbsColor = sombre ? CouleurFondFenetre() : 0x00FFFFFF;
  OrdsColor = sombre ? CouleurFondFenetre() : 0x00FFFFFF;
  GraphTxtColor = sombre ? CouleurTexteParDefaut(true) : 0x004B4B4B;
  AxisColor = sombre ? CouleurBlancOuNoir() : 0x00000000;
  SelectedFrameColor = 0x00E47501;
  GraphBkgClr = sombre ? CouleurGrilleSeparateur() : 0x00EDEDED;
}
void TGraphColors::Assign(const TGraphColors& S) {
  TitleBkgColor = S.TitleBkgColor;
  TitleTxtColor = S.TitleTxtColor;
  SelectedColor = S.SelectedColor;
  SelectedTxtColor = S.SelectedTxtColor;
  AbsColor = S.AbsColor;
  OrdsColor = S.OrdsColor;
  GraphTxtColor = S.GraphTxtColor;
  AxisColor = S.AxisColor;
  SelectedFrameColor = S.SelectedFrameColor;
  GraphBkgClr = S.GraphBkgClr;
  Changer();
}

void TGraphStrings::Assign(const TGraphStrings& S) {
  FTitle = S.FTitle;
  FAbsString = S.FAbsString;
  FOrdString = S.FOrdString;
  FAbs0String = S.FAbs0String;
  Changer();
}

// Automatic mode writes its result into FMinOrd and FMaxOrd themselves, so turning it off leaves
// the last computed range in force as the fixed one.
void TGraphAxisOptions::SetAutoOrds(bool A) {
  if (A == FAutoOrds) return;
  FAutoOrds = A;
  Changer();
}
// Values outside 2..50 are brought to the nearest bound rather than refused: 1 becomes 2 and 80
// becomes 50.
void TGraphAxisOptions::SetNbMinOrdLines(int A) {
  FNbMinOrdLines = std::clamp(A, 2, 50);
  Changer();
}
void TGraphAxisOptions::SetPenWidth(int A) {
  FPenWidth = std::clamp(A, 1, 8);
  Changer();
}
// The minimum is held to the present maximum, so the order of calls counts: to go from 0..10 to
// 20..30, call SetMaxOrd(30) first, because SetMinOrd(20) alone would stop at 10.
void TGraphAxisOptions::SetMinOrd(double A) {
  FMinOrd = std::min(A, FMaxOrd);
  Changer();
}
void TGraphAxisOptions::SetMaxOrd(double A) {
  FMaxOrd = std::max(A, FMinOrd);
  Changer();
}
// The fields are copied directly, not through the setters, which would hold each new bound against
// the old opposite one and ask for a repaint at every step.
void TGraphAxisOptions::Assign(const TGraphAxisOptions& S) {
  FAutoOrds = S.FAutoOrds;
  FDrawAbsLines = S.FDrawAbsLines;
  FDrawOrdsLines = S.FDrawOrdsLines;
  FAbsLabelOnAbsLine = S.FAbsLabelOnAbsLine;
  FForceFullLabels = S.FForceFullLabels;
  FAbsLabelVAlignment = S.FAbsLabelVAlignment;
  FNbMinOrdLines = S.FNbMinOrdLines;
  FPenWidth = S.FPenWidth;
  FMinOrd = S.FMinOrd;
  FMaxOrd = S.FMaxOrd;
  Changer();
}

// FDotSize stays unscaled and is scaled at each read. Assign therefore copies the raw field;
// copying DotSize() would scale the size twice.
int TGraphDrawOptions::DotSize() const { return ScaleDPI(FDotSize); }
void TGraphDrawOptions::Assign(const TGraphDrawOptions& S) {
  FDotSize = S.FDotSize;
  DrawAbsValues = S.DrawAbsValues;
  ContrastedTxt = S.ContrastedTxt;
  ShowLegend = S.ShowLegend;
  ShowTarget = S.ShowTarget;
  SelectionAbscisse = S.SelectionAbscisse;
  DrawLabels = S.DrawLabels;
  DrawValueBarStyle = S.DrawValueBarStyle;
  DrawValueDotStyle = S.DrawValueDotStyle;
  DrawBarStyle = S.DrawBarStyle;
  Changer();
}

// ---- the control ----

TVrDrawGraphique::TVrDrawGraphique(TComponent* AOwner) : TVrDoubleBufferedCtrl(AOwner) {
  SetColor(ThemeSombreActif() ? CouleurFondForme() : 0x00F8F8F8);
  Font().Style = fsBold;
}

TVrDrawGraphique::~TVrDrawGraphique() = default;

// AType selects the drawing path: 0 for points, 1 for bars, 2 for background bands. The fields are
// set before AddSerie because that call asks for a repaint. The returned pointer is the same
// object that Series holds.
TSerie* TVrDrawGraphique::CreateSerie(const std::string& AName, TColor AColor, uint8_t AType) {
  auto* s = new TSerie(true);
  s->SerieName = AName;
  s->SerieColor = AColor;
  s->SerieType = AType;
  s->SeriePenWidth = 1;
  AddSerie(s);
  return s;
}

void TVrDrawGraphique::AddSerie(TSerie* ASerie) {
  Series.Add(ASerie);
  Repaint();
}

// The list grows to the number of abscissas and is never shortened here, so captions already set
// stay. Growing can move the elements: do not keep a reference to one across a call.
std::vector<TVrDrawGraphique::TAbscisse>& TVrDrawGraphique::Abscisses() {
  if (static_cast<int>(FAbscisses.size()) < FNbAbs) FAbscisses.resize(static_cast<size_t>(FNbAbs));
  return FAbscisses;
}

void TVrDrawGraphique::Assign(const TVrDrawGraphique& S) {
  // Every option group's Assign asks for its own repaint, hence the bracket of BeginUpdate and
  // EndUpdate around the whole copy.
  BeginUpdate();
  SetColor(S.Color());
  SetFont(const_cast<TVrDrawGraphique&>(S).Font());
  ShowHint = S.ShowHint;
  Series.Assign(S.Series);
  GraphAxisOptions.Assign(S.GraphAxisOptions);
  GraphDrawOptions.Assign(S.GraphDrawOptions);
  GraphStrings.Assign(S.GraphStrings);
  GraphColors.Assign(S.GraphColors);
  GraphBarSizes.Assign(S.GraphBarSizes);
  EndUpdate();
}

void TVrDrawGraphique::ChargerExemples() {
  BeginUpdate();
  Series.Clear();
  struct TExemple {
    const char* Nom;
    TColor Couleur;
    uint8_t Type;
    double V[4];
  };
  // One series of each type, with values from -10 to 30, so the sample range has both signs and
  // the zero line falls inside the plot.
  static constexpr TExemple exemples[] = {{"Sample Bars", 0x0000FF, 1, {15, -5, 30, 5}},
                                          {"Sample Dots", 0xFF0000, 0, {20, 10, 15, -10}},
                                          {"Sample Bkgs", 0xC0C0C0, 2, {4, 8, 12, -5}}};
  for (const auto& e : exemples) {
    TSerie* s = CreateSerie(e.Nom, e.Couleur, e.Type);
    for (int i = 0; i < 4; ++i) s->AddValue(Format("DESIGN %d", {i + 1}), e.V[i]);
  }
  EndUpdate();
}

void TVrDrawGraphique::ScaleBy(int AM, int AD) {
  // These are pixel measures used by the layout, so they must follow the control's scale. Each
  // call rounds the already rounded value, so repeated scaling can drift by a pixel.
  FMargeDroite = MulDivEntier(FMargeDroite, AM, AD);
  FMargeBas = MulDivEntier(FMargeBas, AM, AD);
  FDecalageMarque = MulDivEntier(FDecalageMarque, AM, AD);
  FEcartLibelle = MulDivEntier(FEcartLibelle, AM, AD);
  TVrDoubleBufferedCtrl::ScaleBy(AM, AD);
}

// ---- mappings ----

int TVrDrawGraphique::XAbscisse(int N, bool AScrolled) const {
  // Without abscissas or before a slot width is known, every edge falls on the ordinate axis.
  if (FNbAbs < 1 || FAbsSlotWidth < 1) return FOrdAxisX;
  const int f = AScrolled ? FFirstAbs : 0;
  // N counts slot edges, with edge 0 on the axis. With the axis at 40, slots of 50 and FFirstAbs
  // 2, edge 3 is at 90 when scrolled and at 190 when not. Edges scrolled off to the left collapse
  // onto the axis.
  return FOrdAxisX + std::max(0, N - f) * FAbsSlotWidth;
}

// When the range has both signs, each side of the zero line has its own scale. For a plot from 0
// to 400 and a range of -10..30, FZeroY is 300: 15 maps to 300 - 300 * 15 / 30 = 150, and -5 maps
// to 300 + 100 * 5 / 10 = 350. With a range of one sign FZeroY is an edge of the plot, and the
// scale runs from the bound nearest zero.
int TVrDrawGraphique::YOrdonnee(double V, bool AClamp) const {
  const double mn = GraphAxisOptions.FMinOrd, mx = GraphAxisOptions.FMaxOrd;
  // An empty range would divide by zero below, and a NaN cannot be converted to a pixel, so both
  // land on the zero line.
  if (mx == mn || std::isnan(V)) return FZeroY;
  const bool deuxSignes = mx > 0 && mn < 0;
  if (V < 0) {
    const int h = FGraphRect.Bottom - FZeroY;
    int y = FZeroY;
    if (mn != 0 && h >= 0)
      y = FZeroY + static_cast<int>(std::trunc(deuxSignes ? h * V / mn : h * (V - mx) / (mn - mx)));
    // Clamping acts only on the side away from zero: here at the bottom edge, and at the top edge
    // for values that are not negative.
    return AClamp ? std::min(y, FGraphRect.Bottom) : y;
  }
  const int h = FZeroY - FGraphRect.Top;
  int y = FZeroY;
  if (mx != 0 && h >= 0) y = FZeroY - static_cast<int>(std::trunc(deuxSignes ? h * V / mx : h * (V - mn) / (mx - mn)));
  return AClamp ? std::max(y, FGraphRect.Top) : y;
}

// The inverse of YOrdonnee. It asks that method for the pixels of the bounds, so both agree on
// rounding; since pixels are truncated, a value converted there and back can differ by up to about
// a pixel's worth. A position at or above the top of the control gives 0.
double TVrDrawGraphique::OrdonneeDeY(int Y) const {
  const double mn = GraphAxisOptions.FMinOrd, mx = GraphAxisOptions.FMaxOrd;
  if (Y <= 0 || mx == mn) return 0;
  if (mx > 0 && mn < 0) {
    if (Y >= FZeroY) {
      const int d = YOrdonnee(mn) - FZeroY;
      return d == 0 ? 0 : mn * (Y - FZeroY) / d;
    }
    // With the range -10..30 and FZeroY 300, the maximum is 300 pixels above zero, so Y 150 gives
    // 30 * 150 / 300 = 15.
    const int d = FZeroY - YOrdonnee(mx);
    return d == 0 ? 0 : mx * (FZeroY - Y) / d;
  }
  const int y0 = YOrdonnee(mn), y1 = YOrdonnee(mx);
  if (y0 == y1) return 0;
  // Here the zero line stands for the minimum: for 10..30 over 400 pixels, a point 200 above the
  // bottom gives 20 * 200 / 400 + 10 = 20. The last return does the same downwards from the
  // maximum for a range without positive values.
  if (mx > 0 && mn >= 0) return (mx - mn) * (FZeroY - Y) / (y0 - y1) + mn;
  return (mn - mx) * (Y - FZeroY) / (y0 - y1) + mx;
}

// The result is fractional and takes scrolling into account. With 10 slots of 50, the axis at 40
// and FFirstAbs 2, X 65 gives 10 * (100 + 25) / 500 = 2.5, the middle of the third slot.
double TVrDrawGraphique::AbscisseDeX(int X) const {
  if (X < 1 || FNbAbs < 1) return 0;
  const int diviseur = XAbscisse(FNbAbs, false) - FOrdAxisX;
  if (diviseur == 0) return 0;
  return double(FNbAbs) * ((XAbscisse(FFirstAbs, false) - FOrdAxisX) + (X - FOrdAxisX)) / diviseur;
}

// K starts at 1, while the list starts at 0. The handler runs last and may replace the text; if it
// empties it, DessinerAxeAbscisses writes no label.
std::string TVrDrawGraphique::TexteAbscisse(int K) {
  std::string t = K >= 1 && static_cast<int>(FAbscisses.size()) >= K ? FAbscisses[static_cast<size_t>(K - 1)].AbsText : "";
  if (t.empty()) t = std::to_string(K);
  if (OnAbsTxtEvt) OnAbsTxtEvt(this, K, t);
  return t;
}

// Called once to measure the label margin and again to draw, so a handler must give the same text
// for the same value or the label may not fit the measured width.
std::string TVrDrawGraphique::TexteOrdonnee(double V) {
  std::string t = Format("%g", {V});
  if (OnOrdTxtEvt) OnOrdTxtEvt(this, V, t);
  return t;
}

// ---- text routines ----

void TVrDrawGraphique::DessinerTexte(int X, int Y, const std::string& ATexte, TColor ACouleur, TColor AFond) {
  TCanvas& c = C();
  // The brush carries the text background, so it is saved and put back for the caller; the font
  // colour is not restored.
  const TBrush pinceau = c.Brush;
  if (AFond != clNone) {
    c.Brush.Color = AFond;
    c.Brush.Style = TBrushStyle::bsSolid;
  } else {
    c.Brush.Style = TBrushStyle::bsClear;
  }
  // clNone stands for the chart's ordinary text colour.
  const TColor couleur = ACouleur == clNone ? GraphColors.GraphTxtColor : ACouleur;
  if (GraphDrawOptions.ContrastedTxt) {
    TextOutAvecContour(c, X, Y, ATexte, couleur, CouleurTexteContrastee(couleur));
  } else {
    c.Font.Color = couleur;
    c.TextOut(X, Y, ATexte);
  }
  c.Brush = pinceau;
}

void TVrDrawGraphique::EcrireTexteAligne(int X, int Y, const std::string& ATexte, int AModeH, int AModeV,
                                         TColor ACouleur, TColor AFond) {
  // Mode 0 starts the text at X or sets it above Y, mode 1 ends it two pixels before X or sets it
  // below Y, and other values centre it. A text 30 wide with AModeH 1 and X 40 starts at 8.
  const TSize t = C().TextExtent(ATexte);
  const int x = AModeH == 0 ? X : AModeH == 1 ? X - t.cx - 2 : X - t.cx / 2;
  const int y = AModeV == 0 ? Y - t.cy - 1 : AModeV == 1 ? Y + 1 : Y - t.cy / 2;
  DessinerTexte(x, y, ATexte, ACouleur, AFond);
}

void TVrDrawGraphique::DessinerTexteTronque(int X, int Y, int ALargeur, const std::string& ATexte, TColor ACouleur) {
  // Nothing is written unless the width is more than that of the ellipsis alone.
  if (ATexte.empty() || ALargeur <= C().TextExtent("...").cx) return;
  if (C().TextExtent(ATexte).cx <= ALargeur) {
    DessinerTexte(X, Y, ATexte, ACouleur, clNone);
    return;
  }
  // Cut on UTF-8 character boundaries.
  std::vector<size_t> fins;
  // A byte of the form 10xxxxxx continues a character, so an offset is an end only when the next
  // byte is not one. For the bytes C3 A9 31, fins receives 2 and 3. The size test comes first and
  // marks the end of the last character.
  for (size_t i = 1; i <= ATexte.size(); ++i)
    if (i == ATexte.size() || (static_cast<unsigned char>(ATexte[i]) & 0xC0) != 0x80) fins.push_back(i);
  size_t n = 0;
  int somme = 0;
  size_t debut = 0;
  // Summing character widths gives a quick first estimate of how many fit, without room for the
  // ellipsis yet.
  for (size_t f : fins) {
    somme += C().TextExtent(ATexte.substr(debut, f - debut)).cx;
    if (somme > ALargeur) break;
    ++n;
    debut = f;
  }
  // The estimate is corrected by measuring the real prefix with its ellipsis. If even one
  // character does not fit with it, nothing is drawn.
  while (n > 0 && C().TextExtent(ATexte.substr(0, fins[n - 1]) + "...").cx > ALargeur) {
    if (n < 2) return;
    --n;
  }
  DessinerTexte(X, Y, (n > 0 ? ATexte.substr(0, fins[n - 1]) : std::string()) + "...", ACouleur, clNone);
}

// The size is that of the unrotated text: for vertical writing, cx is the length along the
// vertical and cy the width needed across it.
TSize TVrDrawGraphique::TailleTexteOriente(const std::string& ATexte) {
  const TSize t = C().TextExtent(ATexte);
  return {t.cx, t.cy};
}

void TVrDrawGraphique::DessinerTexteOriente(const TRect& R, int AAngle, const std::string& ATexte, TColor ACouleur) {
  TCanvas& c = C();
  const TFont police = c.Font;
  // The orientation is in tenths of a degree. At 900 the text climbs, so it starts at the bottom
  // left of R; otherwise it descends from the top right. In both cases the length available is the
  // height of R.
  c.Font.Orientation = AAngle;
  if (AAngle == 900)
    DessinerTexteTronque(R.Left, R.Bottom, R.Height(), ATexte, ACouleur);
  else
    DessinerTexteTronque(R.Right, R.Top, R.Height(), ATexte, ACouleur);
  c.Font = police;
}

// ---- layout ----

int TVrDrawGraphique::LargeurBarre() const {
  int k = 0;
  std::ignore = SeriesOrdonnees(k);
  return (FAbsSlotWidth - 2 * GraphBarSizes.FBarSpace) / std::max(1, k);
}

// Bars come first and points after, so drawing in list order puts points over bars, and ValueAt
// reads the list backwards. Bands are left out. AK receives the number of bars side by side in a
// slot: three bar series give 3 in a histogram and 1 when stacked. It is at least 1, so callers
// can divide by it.
std::vector<TSerie*> TVrDrawGraphique::SeriesOrdonnees(int& AK) const {
  std::vector<TSerie*> l;
  for (TSerie* s : Series)
    if (s->SerieType == 1) l.push_back(s);
  const int barres = static_cast<int>(l.size());
  for (TSerie* s : Series)
    if (s->SerieType == 0) l.push_back(s);
  AK = GraphDrawOptions.DrawBarStyle == TDrawBarStyle::bsHistogram ? std::max(1, barres) : 1;
  return l;
}

void TVrDrawGraphique::CalculerOrdonnees() {
  auto& a = GraphAxisOptions;
  const bool repartition = GraphDrawOptions.DrawBarStyle == TDrawBarStyle::bsRepartition;
  if (!a.FAutoOrds) {
    // Stacked bars rise from zero, so the minimum is forced even when the range is fixed.
    if (repartition) a.FMinOrd = 0;
    return;
  }
  // The count is taken again here because CalculerOrdonneesMaintenant can call this method without
  // going through DessinerTampon.
  FNbAbs = 0;
  for (TSerie* s : Series) FNbAbs = std::max(FNbAbs, s->Count());
  // NaN means that no value has been seen yet; starting from 0 would pull zero into every range.
  a.FMinOrd = a.FMaxOrd = std::nan("");
  // One sum of bar values per abscissa, used for the stacked maximum below and later by
  // TexteTotal.
  FAbsSums.assign(static_cast<size_t>(FNbAbs), 0.0);
  for (int j = 0; j < FNbAbs; ++j)
    for (TSerie* s : Series)
      if (s->SerieType == 1 && j < s->Count()) FAbsSums[static_cast<size_t>(j)] += (*s)[j]->ValDoubleNoNan();
  if (repartition) {
    for (double somme : FAbsSums)
      if (std::isnan(a.FMaxOrd) || somme > a.FMaxOrd) a.FMaxOrd = somme;
  } else {
    for (TSerie* s : Series)
      for (TGraphValue* v : *s) {
        if (v->EstNan()) continue;
        if (std::isnan(a.FMaxOrd) || v->ValDouble > a.FMaxOrd) a.FMaxOrd = v->ValDouble;
        if (std::isnan(a.FMinOrd) || v->ValDouble < a.FMinOrd) a.FMinOrd = v->ValDouble;
      }
    // A single level is widened by a tenth on each side, so 20 gives 18..22. A level of 0 stays
    // 0..0 here.
    if (!std::isnan(a.FMinOrd) && a.FMinOrd == a.FMaxOrd) {
      a.FMinOrd -= std::fabs(a.FMinOrd) * 0.1;
      a.FMaxOrd += std::fabs(a.FMaxOrd) * 0.1;
    }
  }
  // In stacked mode the minimum is still NaN at this point and becomes 0. Without any usable value
  // both bounds become 0.
  if (std::isnan(a.FMinOrd)) a.FMinOrd = 0;
  if (std::isnan(a.FMaxOrd)) a.FMaxOrd = 0;
}

void TVrDrawGraphique::CalculerOrdonneesMaintenant() {
  auto& a = GraphAxisOptions;
  // Automatic mode is switched on only for this calculation. The field is written directly,
  // because the setter would ask for a repaint, and it is put back at the end, leaving the
  // computed range in place.
  const bool automatique = a.FAutoOrds;
  a.FAutoOrds = true;
  CalculerOrdonnees();
  double mn = a.FMinOrd, mx = a.FMaxOrd;
  std::vector<double> valeurs;
  if (CalculerGraduations(&Series, mn, mx, valeurs, a.FNbMinOrdLines, true)) {
    a.FMinOrd = mn;
    a.FMaxOrd = mx;
  }
  a.FAutoOrds = automatique;
}

void TVrDrawGraphique::CalculerLignesOrdonnees() {
  auto& a = GraphAxisOptions;
  FOrdValues.clear();
  double mn = a.FMinOrd, mx = a.FMaxOrd;
  // The graduations may adjust the local bounds; they are copied back only in automatic mode, so a
  // range fixed by the caller is not altered.
  if (CalculerGraduations(&Series, mn, mx, FOrdValues, a.FNbMinOrdLines, a.FAutoOrds) && a.FAutoOrds) {
    a.FMinOrd = mn;
    a.FMaxOrd = mx;
  }
  // The widest label fixes the left margin, so CalculerRectangleGraphique must run after this.
  FOrdLabelsWidth = 0;
  for (double v : FOrdValues) FOrdLabelsWidth = std::max(FOrdLabelsWidth, C().TextExtent(TexteOrdonnee(v)).cx);
}

void TVrDrawGraphique::CalculerZones() {
  const int th = FTextHeight;
  const int basClient = Height();
  // One text line is kept free at the top, and two and a half with a title: for a text height of
  // 16, the plot starts at 16 or at 40.
  FGraphRect.Top = th + (GraphStrings.Title().empty() ? 0 : static_cast<int>(std::trunc(th * 1.5)));
  FGraphRect.Bottom = basClient - (GraphStrings.AbsString().empty() ? 0 : th);
  // This has to come before the next test: the sign of the minimum decides where the labels fall,
  // and the graduations can still change it.
  CalculerLignesOrdonnees();
  const auto al = GraphAxisOptions.FAbsLabelVAlignment;
  // Labels placed at the zero line need room below the plot only when that line is its bottom
  // edge, that is, when the minimum is not negative.
  if (GraphDrawOptions.DrawAbsValues &&
      (al == taAlignBottom || (al == taVerticalCenter && GraphAxisOptions.FMinOrd >= 0)))
    FGraphRect.Bottom -= th;
  // When no text has claimed the bottom, a small margin keeps the plot off the edge of the
  // control.
  if (FGraphRect.Bottom == basClient) FGraphRect.Bottom -= FMargeBas;
}

void TVrDrawGraphique::CalculerRectangleGraphique() {
  const int th = FTextHeight;
  // The left margin holds the labels, a gap of one text height and, if there is one, the rotated
  // title: 30 + 16 + 16 = 62.
  FOrdAxisX = FOrdLabelsWidth + th + (GraphStrings.OrdString().empty() ? 0 : th);
  FGraphRect.Left = FOrdAxisX;
  FGraphRect.Right = Width() - FMargeDroite;
  // The right margin makes room for the legend or, failing that, for the mean figures that
  // DessinerMoyennesMedianes writes beside the plot.
  if (GraphDrawOptions.ShowLegend)
    FGraphRect.Right -= FLegendSize.cx;
  else if (std::any_of(Series.begin(), Series.end(), [](const TSerie* s) { return s->SerieShowMean; }))
    FGraphRect.Right -= 2 * FMargeDroite;
  const double mn = GraphAxisOptions.FMinOrd, mx = GraphAxisOptions.FMaxOrd;
  // The zero line is the bottom edge for a range without negative values, the top edge for one
  // without positive values, and otherwise sits in proportion: -10..30 over 400 pixels puts it 100
  // above the bottom.
  if (mn >= 0)
    FZeroY = FGraphRect.Bottom;
  else if (mx <= 0)
    FZeroY = FGraphRect.Top;
  else
    FZeroY = FGraphRect.Bottom +
             static_cast<int>(std::nearbyint(mn * (FGraphRect.Bottom - FGraphRect.Top) / (mx - mn)));
  // When the margins leave no room, the rectangle is emptied rather than left inverted.
  if (FGraphRect.Width() < 0 || FGraphRect.Width() > Width()) FGraphRect = TRect{};
}

void TVrDrawGraphique::CalculerLargeurAbscisse() {
  int k = 0;
  std::ignore = SeriesOrdonnees(k);
  const int largeur = FGraphRect.Width();
  const int pen = GraphAxisOptions.FPenWidth;
  // A reference on purpose: the space may be reduced below for this one drawing, and
  // DessinerTampon puts the saved value back.
  int& espace = GraphBarSizes.FBarSpace;
  FAbsSlotWidth = largeur;
  if (FNbAbs == 0 || k < 1) return;
  // For a width of 600, 4 abscissas, spaces of 5, a pen of 1 and 2 bars, s is (600 - 2 - 40) / 4 -
  // 1 = 138 and b is 128 / 2 = 64. With a maximum of 40 the bars take 40, and the slot is 10 + 80
  // + 1 = 91.
  int s = (largeur - 2 * pen - 2 * FNbAbs * espace) / FNbAbs - pen;
  // The floor leaves at least one pixel for each bar between the two spaces.
  s = std::max(s, 2 * espace + k);
  int b = (s - 2 * espace) / k;
  // The minimum size can make the slots wider together than the plot; the abscissas that do not
  // fit are then reached by scrolling.
  b = GraphBarSizes.FMin > b ? GraphBarSizes.FMin : std::max(1, b);
  // A maximum of zero or less means no upper limit.
  if (GraphBarSizes.FMax > 0) b = std::min(b, GraphBarSizes.FMax);
  FAbsSlotWidth = 2 * espace + k * b + pen;
  if (FAbsSlotWidth > largeur) {
    FAbsSlotWidth = largeur;
    // Even a single slot must fit the plot, so the spaces give way first: for a width of 20, 4
    // bars and spaces of 9, the space becomes (20 - 4) / 2 = 8, which leaves one pixel a bar.
    if (largeur - 2 * espace < k) espace = (largeur - k) / 2;
  }
}

void TVrDrawGraphique::CalculerAbscissesVisibles() {
  // The largest number of slots that fits is sought from the top down. With slots of 91 in 600
  // pixels, 6 fit (546) and 7 do not (637).
  for (int n = FNbAbs; n >= 1; --n) {
    if (XAbscisse(n, false) - FGraphRect.Left > FGraphRect.Width()) continue;
    FLastAbs = n + FFirstAbs - 1;
    // A scroll position too far right is pulled back so that the plot stays full: 10 abscissas, 6
    // visible and FFirstAbs 8 end up showing indexes 4 to 9.
    while (FLastAbs >= FNbAbs && FFirstAbs > 0) {
      --FFirstAbs;
      FLastAbs = n + FFirstAbs - 1;
    }
    if (FLastAbs < FNbAbs) {
      FVisibleCount = FLastAbs - FFirstAbs + 1;
      return;
    }
    break;
  }
  // Reached with no abscissa, or when the plot has collapsed and none fits. With none, FLastAbs
  // becomes -1, which leaves the loops over visible abscissas empty.
  AfficherDefilement(false);
  FFirstAbs = 0;
  FLastAbs = FNbAbs - 1;
  FVisibleCount = FNbAbs;
}

void TVrDrawGraphique::CalculerDomaines() {
  // Everything is cleared first, so values that are scrolled out keep no position from the
  // preceding drawing.
  for (TSerie* s : Series)
    for (TGraphValue* v : *s) {
      v->ValDomain = {};
      v->ValRect = {};
    }
  for (auto& a : FAbscisses) a.AbsDomain = {};
  const int pen = GraphAxisOptions.FPenWidth;
  for (TSerie* s : Series)
    for (int j = FFirstAbs; j < std::min(FNbAbs, s->Count()); ++j) {
      // The domain stops short of the next line when the pen is thick: with a pen of 3 it ends two
      // pixels before the next edge.
      const TGraphValue::TDomain d{XAbscisse(j, true), XAbscisse(j + 1, true) - pen + 1};
      (*s)[j]->ValDomain = d;
      // The index is valid because DessinerTampon has called Abscisses() beforehand, which
      // lengthens the list to FNbAbs.
      FAbscisses[static_cast<size_t>(j)].AbsDomain = d;
    }
}

void TVrDrawGraphique::CalculerLegende() {
  FLegendSize = {0, 0};
  if (!GraphDrawOptions.ShowLegend) return;
  for (TSerie* s : Series) {
    const TSize t = C().TextExtent(s->SerieName);
    // Each row needs its name plus a square of one text height for the symbol.
    FLegendSize.cx = std::max(FLegendSize.cx, t.cx + FTextHeight);
    FLegendSize.cy += t.cy + 1;
  }
  FLegendSize.cx += FMargeDroite;
}

void TVrDrawGraphique::HauteurLegende() {
  // The legend is cut to the plot's height; DessinerLegende uses this limit to decide when to stop
  // and show an arrow.
  if (FGraphRect.Top + FLegendSize.cy > FGraphRect.Bottom) FLegendSize.cy = FGraphRect.Height();
}

// ---- drawing ----

void TVrDrawGraphique::DessinerTampon(int W, int H) {
  ++FNombreDessins;
  TCanvas& c = C();
  c.Brush.Color = Color();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, W, H));
  // The font must be set before anything is measured, since FTextHeight feeds all the margins.
  c.Font = Font();
  FTextHeight = c.TextExtent("0").cy;
  const int espaceGarde = GraphBarSizes.FBarSpace;
  FNbAbs = 0;
  for (TSerie* s : Series) FNbAbs = std::max(FNbAbs, s->Count());
  // Called only for its effect, which is to lengthen the abscissa list to the count just found.
  std::ignore = Abscisses();
  CalculerOrdonnees();
  CalculerLegende();
  CalculerZones();
  HauteurLegende();
  CalculerRectangleGraphique();
  c.Brush.Color = GraphColors.GraphBkgClr;
  c.FillRect(FGraphRect);
  CalculerLargeurAbscisse();
  // When DessinEnMetafile answers true, the visible range from the preceding drawing is kept as it
  // is.
  if (!DessinEnMetafile()) CalculerAbscissesVisibles();
  CalculerDomaines();
  DessinerBandesAbscisses();
  DessinerSeriesFond();
  DessinerAxeAbscisses();
  // Full ordinate lines go beneath the bars and points; without them, the axis with its ticks and
  // labels is drawn after the values instead.
  if (GraphAxisOptions.FDrawOrdsLines) DessinerAxeOrdonnees();
  DessinerValeurs();
  DessinerTextesFond();
  if (!GraphAxisOptions.FDrawOrdsLines) DessinerAxeOrdonnees();
  // The slots seldom fill the plot exactly. The rest is wiped with the control's colour and the
  // right edge moved back, so the axis, the mean lines and the legend that follow end at the last
  // slot.
  const int xe = XAbscisse(FLastAbs + 1, true);
  if (FGraphRect.Right > xe) {
    FGraphRect.Right = xe;
    c.Brush.Color = Color();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.FillRect(Rect(xe + 1, FGraphRect.Top, W, FGraphRect.Bottom + 1));
  }
  ConfigurerDefilement();
  GraphBarSizes.FBarSpace = espaceGarde;
  // The two axes are drawn again here because bars, bands and areas may have covered them.
  DessinerLigneAbscisse(0, GraphColors.AxisColor, TPenStyle::psSolid);
  DessinerLigneOrdonnee(0, GraphColors.AxisColor, TPenStyle::psSolid);
  DessinerLegende();
  DessinerMoyennesMedianes();
  DessinerTitre();
}

void TVrDrawGraphique::DessinerLigneAbscisse(int N, TColor AColor, TPenStyle AStyle) {
  const int x = XAbscisse(N, true);
  // An edge beyond the right of the plot belongs to a slot that is not shown.
  if (x > FGraphRect.Right) return;
  TCanvas& c = C();
  c.Pen.Width = GraphAxisOptions.FPenWidth;
  c.Pen.Style = AStyle;
  c.Pen.Color = AColor == clNone ? GraphColors.AbsColor : AColor;
  if (AStyle == TPenStyle::psDot) c.Brush.Color = Color();
  c.MoveTo(x, YOrdonnee(GraphAxisOptions.FMinOrd));
  c.LineTo(x, YOrdonnee(GraphAxisOptions.FMaxOrd));
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Color = GraphColors.AxisColor;
}

void TVrDrawGraphique::DessinerGraduationAbscisse(int N) {
  const int x = XAbscisse(N, true);
  if (x > FGraphRect.Right) return;
  TCanvas& c = C();
  c.Pen = {GraphColors.AxisColor, TPenStyle::psSolid, GraphAxisOptions.FPenWidth};
  c.MoveTo(x, FZeroY);
  c.LineTo(x, FZeroY + 5);
}

void TVrDrawGraphique::DessinerLigneOrdonnee(double V, TColor AColor, TPenStyle AStyle) {
  const int y = YOrdonnee(V);
  TCanvas& c = C();
  c.Pen.Width = GraphAxisOptions.FPenWidth;
  c.Pen.Style = AStyle;
  c.Pen.Color = AColor == clNone ? GraphColors.OrdsColor : AColor;
  if (AStyle == TPenStyle::psDot) c.Brush.Color = Color();
  c.MoveTo(FOrdAxisX + GraphAxisOptions.FPenWidth, y);
  c.LineTo(FGraphRect.Right, y);
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Color = GraphColors.AxisColor;
}

void TVrDrawGraphique::DessinerLibelleAbscisse(int N, const std::string& ATexte) {
  TCanvas& c = C();
  const int th = FTextHeight;
  const auto al = GraphAxisOptions.FAbsLabelVAlignment;
  // The label hangs above the plot, below it, or from the zero line.
  const int haut = al == taAlignTop ? FGraphRect.Top - th : al == taAlignBottom ? FGraphRect.Bottom : FZeroY;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = GraphColors.GraphTxtColor;
  TRect r;
  uint32_t alignement = DT_LEFT;
  if (N == 0) {
    const int x0 = FGraphRect.Left + GraphAxisOptions.FPenWidth + FEcartLibelle;
    r = Rect(x0, haut, x0 + XAbscisse(1, true), haut + 2 * th);
  } else {
    const int x1 = XAbscisse(N, true);
    // Label N belongs to the slot that ends at edge N: with the axis at 40 and slots of 50, label
    // 3 is centred between 140 and 190, or starts at 190 when labels sit on the lines.
    const int largeur = x1 - XAbscisse(N - 1, true);
    if (GraphAxisOptions.FAbsLabelOnAbsLine) {
      r = Rect(x1, haut, x1 + largeur, haut + 2 * th);
    } else {
      r = Rect(x1 - largeur, haut, x1, haut + 2 * th);
      alignement = DT_CENTER;
    }
  }
  // DT_CALCRECT changes the rectangle it is given and draws nothing, so a copy is measured; its
  // height later sizes the box.
  TRect mesure = r;
  c.DrawText(ATexte, mesure, alignement | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  c.DrawText(ATexte, r, alignement | DT_WORDBREAK | DT_NOPREFIX);
  if (N < 1 || GraphAxisOptions.FAbsLabelOnAbsLine || N > static_cast<int>(FAbscisses.size())) return;
  const TAbscisse& a = FAbscisses[static_cast<size_t>(N - 1)];
  if (a.AbsLblBrushColor == clNone && a.AbsPenClr == clNone) return;
  TRect boite = r;
  // The box fits the wrapped text but never exceeds the two lines reserved for it.
  boite.Bottom = std::min(r.Bottom, r.Top + mesure.Height());
  if (a.AbsLblBrushColor != clNone) {
    VoilerRect(c, 100, boite, a.AbsPenClr != clNone ? a.AbsPenClr : a.AbsLblBrushColor, a.AbsLblBrushColor);
  } else {
    c.Brush.Style = TBrushStyle::bsClear;
    c.Pen = {a.AbsPenClr, a.AbsPenStyle, 1};
    c.Rectangle(boite);
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = GraphColors.GraphTxtColor;
  // The box has just been painted over the first text, so the label is written again on top.
  c.DrawText(ATexte, r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void TVrDrawGraphique::DessinerBandesAbscisses() {
  for (const TAbscisse& a : FAbscisses) {
    // Abscissas that are scrolled out have a cleared domain and are skipped here.
    if (a.AbsBkgBrushColor == clNone || a.AbsDomain.X2 <= a.AbsDomain.X1) continue;
    C().Brush = {a.AbsBkgBrushColor, TBrushStyle::bsSolid};
    C().FillRect(Rect(a.AbsDomain.X1, FGraphRect.Top, a.AbsDomain.X2, FGraphRect.Bottom));
  }
}

void TVrDrawGraphique::DessinerAxeAbscisses() {
  const auto& d = GraphDrawOptions;
  for (int j = FFirstAbs; j <= FLastAbs; ++j) {
    const int n = j + 1;
    if (GraphAxisOptions.FDrawAbsLines)
      DessinerLigneAbscisse(n, GraphColors.AbsColor, TPenStyle::psSolid);
    else if (d.DrawAbsValues)
      DessinerGraduationAbscisse(n);
    if (d.DrawAbsValues) {
      const std::string t = TexteAbscisse(n);
      if (!t.empty()) DessinerLibelleAbscisse(n, t);
    }
  }
  // The origin caption belongs to edge 0, which is visible only when the chart is not scrolled.
  if (!GraphStrings.Abs0String().empty() && d.DrawAbsValues && GraphAxisOptions.FAbsLabelOnAbsLine && FFirstAbs == 0)
    DessinerLibelleAbscisse(0, GraphStrings.Abs0String());
}

void TVrDrawGraphique::DessinerAxeOrdonnees() {
  TCanvas& c = C();
  const int pen = GraphAxisOptions.FPenWidth;
  for (double v : FOrdValues) {
    const int y = YOrdonnee(v);
    // A fixed range can come with graduations outside it; these get neither line nor label.
    if (y < FGraphRect.Top || y > FGraphRect.Bottom) continue;
    if (v != 0) {
      if (GraphAxisOptions.FDrawOrdsLines) {
        DessinerLigneOrdonnee(v, GraphColors.OrdsColor, TPenStyle::psSolid);
      } else {
        c.Pen = {GraphColors.AxisColor, TPenStyle::psSolid, pen};
        c.MoveTo(FOrdAxisX + pen, y);
        c.LineTo(FOrdAxisX + 5, y);
      }
    } else {
      DessinerLigneOrdonnee(0, GraphColors.AxisColor, TPenStyle::psSolid);
    }
    const std::string t = TexteOrdonnee(v);
    if (!t.empty()) EcrireTexteAligne(FOrdAxisX, y, t, 1, 2, clNone, clNone);
  }
  if (!GraphStrings.OrdString().empty()) {
    const TSize t = TailleTexteOriente(GraphStrings.OrdString());
    // The title is rotated, so its length cx is centred along the height: 100 long in a plot from
    // 40 to 440 starts at 190.
    const int y0 = FGraphRect.Top + (FGraphRect.Height() - t.cx) / 2;
    DessinerTexteOriente(Rect(0, y0, t.cy, y0 + t.cx), 900, GraphStrings.OrdString(), GraphColors.GraphTxtColor);
  }
  if (!GraphStrings.AbsString().empty()) {
    const TSize t = c.TextExtent(GraphStrings.AbsString());
    DessinerTexte(FOrdAxisX + (FGraphRect.Width() - t.cx) / 2,
                  FGraphRect.Bottom + (GraphDrawOptions.DrawAbsValues ? t.cy : 0), GraphStrings.AbsString(),
                  GraphColors.GraphTxtColor, clNone);
  }
}

void TVrDrawGraphique::DessinerSeriesFond() {
  if (FNbAbs < 1) return;
  std::vector<TSerie*> bandes;
  for (TSerie* s : Series)
    if (s->SerieType == 2) bandes.push_back(s);
  if (bandes.empty()) return;
  const int m = static_cast<int>(bandes.size());
  const int toutes = Series.Count();
  TSerie tri(false, TValueComparer::Compare);
  for (int j = FFirstAbs; j <= std::min(FLastAbs, FNbAbs - 1); ++j) {
    tri.Clear();
    int p = 0;
    for (TSerie* s : bandes) {
      if (j >= s->Count()) continue;
      TGraphValue* v = (*s)[j];
      if (!v->EstNan()) {
        const int y = YOrdonnee(v->ValDouble);
        const int w = (v->ValDomain.X2 - v->ValDomain.X1) / m;
        const int x1 = v->ValDomain.X1 + p * w;
        const int x2 = p >= toutes - 1 ? v->ValDomain.X2 : x1 + w;
        // A negative band hangs from the zero line and a positive one stands on it, with one more
        // pixel so that it includes the line itself.
        v->ValRect = v->ValDouble < 0 ? Rect(x1, FZeroY, x2, y) : Rect(x1, y, x2, FZeroY + 1);
        tri.Add(v);
      }
      // The place advances for a NaN too, so an absent value leaves a gap instead of shifting its
      // neighbours.
      ++p;
    }
    tri.Sort();
    for (int i = tri.Count() - 1; i >= 0; --i) DessinerValeur(tri[i]);
  }
}

// Works in passes over the visible range: bars, their horizontal texts, means and medians,
// vertical texts, then points and their texts. Bars set their ValRect and the widest text w first,
// because the text passes need both; points come late so that they lie over the bars.
void TVrDrawGraphique::DessinerValeurs() {
  if (FNbAbs < 1) return;
  TCanvas& c = C();
  c.Font = Font();
  int k = 0;
  const std::vector<TSerie*> l = SeriesOrdonnees(k);
  const int espace = GraphBarSizes.FBarSpace;
  const int pen = GraphAxisOptions.FPenWidth;
  const int barW = (FAbsSlotWidth - 2 * espace) / k;
  const bool histogramme = GraphDrawOptions.DrawBarStyle == TDrawBarStyle::bsHistogram;
  const int fin = std::min(FLastAbs, FNbAbs - 1);
  TGraphValue* plusLarge = nullptr;
  int w = 0;
  for (int j = FFirstAbs; j <= fin; ++j) {
    double cumul = 0;
    int p = 0;
    for (TSerie* s : l) {
      if (s->SerieType != 1 || j >= s->Count()) continue;
      TGraphValue* v = (*s)[j];
      if (histogramme) {
        const int y = YOrdonnee(v->ValDouble);
        // With a domain starting at 40, a space of 5 and bars of 40, the first bar spans 46 to 86
        // and the second 86 to 126. As with bands, a NaN keeps its place empty.
        const int x1 = v->ValDomain.X1 + 1 + espace + p * barW;
        const int x2 = std::min(v->ValDomain.X2 - espace, x1 + barW);
        v->ValRect = v->EstNan() ? TRect{} : v->ValDouble < 0 ? Rect(x1, FZeroY, x2, y) : Rect(x1, y, x2, FZeroY + 1);
        ++p;
      } else if (!v->EstNan()) {
        // Segments stack on the running total of magnitudes, each losing the bar space at its
        // foot. On a 0..40 range with zero at 400 and the top at 0, values 10 and 20 with a space
        // of 5 give 300 to 395, then 100 to 295.
        const int haut = YOrdonnee(cumul + std::fabs(v->ValDouble));
        int bas = YOrdonnee(cumul) - espace;
        // A segment thinner than the space gets a height of zero, which DessinerValeur does not
        // paint.
        if (bas < haut) bas = haut;
        v->ValRect = Rect(v->ValDomain.X1 + 1 + espace, haut, v->ValDomain.X2 - espace, bas);
        cumul += std::fabs(v->ValDouble);
      }
      const int largeur = c.TextExtent(TexteValeur(v, "%.1f", TypeTextPosition::tpHorizontal)).cx;
      if (largeur > w) {
        w = largeur;
        plusLarge = v;
      }
      DessinerValeur(v);
    }
  }
  int hh = 0;
  if (plusLarge && GraphDrawOptions.DrawValueBarStyle == TDrawValueStyle::dvsHorizontal) {
    // The widest text decides for all, so the figures share one size: if it does not fit with a
    // margin, the small font is tried, and if it still overflows, no horizontal figure is written.
    if (w > barW - 2 * pen) {
      c.Font.Name = KPolicePetite;
      c.Font.SetSize(6);
      const TSize t = c.TextExtent(TexteValeur(plusLarge, "%.1f", TypeTextPosition::tpHorizontal));
      w = t.cx;
      hh = t.cy;
    } else {
      hh = c.TextExtent("0").cy;
    }
    if (w <= barW + 2 * pen) {
      if (histogramme) {
        for (TSerie* s : l)
          if (s->SerieType == 1)
            for (int j = FFirstAbs; j <= std::min(fin, s->Count() - 1); ++j) DessinerTexteHorizontal((*s)[j]);
      } else if (!l.empty() && l.back()->SerieType == 1) {
        // The total goes above the top segment, which belongs to the last series of the list when
        // that is a bar series.
        for (int j = FFirstAbs; j <= std::min(fin, l.back()->Count() - 1); ++j) DessinerTexteHorizontal((*l.back())[j]);
      }
    } else {
      // hh is the height vertical texts leave free for the figures; with no figures, nothing needs
      // to be reserved.
      hh = 0;
    }
  }
  c.Font = Font();
  // Means and medians.
  TSerie tri(true, TValueComparer::Compare);
  // These cover the whole series, not just the visible part, and are stored for
  // DessinerMoyennesMedianes, which runs later.
  for (TSerie* s : l) {
    s->SerieMean = 0;
    if (s->SerieShowMean && s->Count() > 0) {
      double somme = 0;
      for (TGraphValue* v : *s) somme += v->ValDoubleNoNan();
      s->SerieMean = somme / s->Count();
    }
    s->SerieMedian = 0;
    if (s->SerieShowMedian && s->Count() > 0) {
      tri.Assign(*s);
      tri.Sort();
      const int n = tri.Count();
      // An even count averages the two middle values: 15, -5, 30 and 5 sort to -5, 5, 15, 30 and
      // give 10. Sorting works on tri, so the series keeps its order.
      s->SerieMedian = n % 2 == 1 ? tri[n / 2]->ValDouble : (tri[n / 2 - 1]->ValDouble + tri[n / 2]->ValDouble) / 2;
    }
  }
  // Vertical texts of bars, in a smaller font when "0" is taller than a bar is wide.
  TSize t0 = TailleTexteOriente("0");
  if (t0.cy > barW) {
    c.Font.Name = KPolicePetite;
    c.Font.Height = std::max(8, barW - 2);
    t0 = TailleTexteOriente("0");
  }
  // Rotated text needs its height across the bar; if the reduced font, never below 8, is still too
  // tall, no vertical text is drawn.
  if (t0.cy <= barW)
    for (TSerie* s : l)
      if (s->SerieType == 1)
        for (int j = FFirstAbs; j <= std::min(fin, s->Count() - 1); ++j) DessinerTexteVertical((*s)[j], hh);
  c.Font = Font();
  // Points.
  const int d = GraphDrawOptions.DotSize();
  for (TSerie* s : l) {
    if (s->SerieType != 0 || s->Count() == 0) continue;
    TPoint prec{0, 0};
    std::vector<TPoint> aire;
    // A filled area starts on the zero line at the axis; after a gap, a new one starts at the left
    // of the next value's domain.
    if (s->SerieArea) aire.push_back({FOrdAxisX, FZeroY});
    bool trou = (*s)[0]->EstNan();
    TGraphValue* precedente = nullptr;
    // Drops the outline to the zero line, fills it, and empties the list so that a gap splits the
    // area into separate polygons. An empty list does nothing.
    auto fermerAire = [&](int x) {
      if (aire.empty()) return;
      aire.push_back({x, FZeroY});
      c.Brush = {s->SerieColor, TBrushStyle::bsSolid};
      c.Pen.Color = s->SerieColor;
      Polygon(aire, false, 53);
      aire.clear();
    };
    for (int j = FFirstAbs; j <= std::min(fin, s->Count() - 1); ++j) {
      TGraphValue* v = (*s)[j];
      // Set at each turn because DessinerValeur replaces the pen.
      c.Pen = {s->SerieColor, TPenStyle::psSolid, EchelleDPI(std::max(1, s->SeriePenWidth))};
      if (v->EstNan()) {
        trou = true;
        v->ValRect = {};
        if (s->SerieArea) fermerAire(v->ValDomain.X1);
        continue;
      }
      const int y = YOrdonnee(v->ValDouble);
      // The mark is centred in its slot: for a slot of 91 starting at 40 and a mark of 9, x is 81
      // and the centre 85.
      const int x = v->ValDomain.X1 + (FAbsSlotWidth - d) / 2;
      const int haut = y - d / 2;
      const TPoint centre{x + d / 2, haut + d / 2};
      // An X of 0 means that no point has been placed yet, so there is nothing to join.
      if (prec.X != 0) {
        if (GraphDrawOptions.DrawDotLines) MoveTo(prec.X, prec.Y);
        prec = centre;
        if (!trou && GraphDrawOptions.DrawDotLines) {
          LineTo(centre.X, centre.Y);
          // The new segment has run over the preceding mark, so that mark is painted again on top.
          if (!s->SerieArea && precedente) DessinerValeur(precedente);
        }
      } else {
        prec = centre;
      }
      if (aire.empty())
        aire = {{v->ValDomain.X1, FZeroY}, centre};
      else
        aire.push_back(centre);
      trou = false;
      v->ValRect = Rect(x, haut, x + d, haut + d);
      if (!s->SerieArea) DessinerValeur(v);
      precedente = v;
    }
    if (s->SerieArea) {
      fermerAire((*s)[s->Count() - 1]->ValDomain.X2);
      // The points of an area wait until it is filled, or the fill would cover them.
      for (int j = FFirstAbs; j <= std::min(fin, s->Count() - 1); ++j)
        if (!(*s)[j]->EstNan()) DessinerValeur((*s)[j]);
    }
  }
  if ((GraphDrawOptions.DrawLabels || GraphDrawOptions.DrawValueDotStyle != TDrawValueStyle::dvsNot) && w <= barW + 2)
    for (TSerie* s : l)
      if (s->SerieType == 0)
        for (int j = FFirstAbs; j <= std::min(fin, s->Count() - 1); ++j) DessinerTexteHorizontal((*s)[j]);
  c.Font = Font();
}

void TVrDrawGraphique::DessinerFormePoint(const TSerie& S, const TRect& R) {
  TCanvas& c = C();
  const int pen = EchelleDPI(std::max(1, S.SeriePenWidth));
  c.Pen.Width = pen;
  switch (S.SerieDotShape) {
    case 1:
      Ellipse(R, false, 53);
      break;
    case 2: {
      // An even pen width moves the left of the triangle's base out by one pixel; the first corner
      // is repeated to close the outline.
      const int e = pen % 2 == 0 ? 1 : 0;
      const TPoint pts[] = {{R.Left - e, R.Bottom}, {R.Left + R.Width() / 2, R.Top}, {R.Right, R.Bottom}, {R.Left - e, R.Bottom}};
      Polygon(pts, false, 53);
      break;
    }
    default:
      c.Rectangle(R);
  }
  c.Pen.Width = 1;
}

TRect TVrDrawGraphique::PeindreBarreDe(TGraphValue* V) {
  TSerie* s = V->ValSerie;
  if (s && s->HasBitmap()) {
    C().Rectangle(V->ValRect);
    return V->ValRect;
  }
  // The painter gets a copy with only the rectangle and the final colour, so a selection colour is
  // never written into the value. Selection comes first, then the value's own colour, the series'
  // and black.
  TGraphValue copie;
  copie.ValRect = V->ValRect;
  copie.ValColor = V->ValSelected ? GraphColors.SelectedColor
                                  : (V->ValColor != clNone ? V->ValColor : (s ? s->SerieColor : clBlack));
  const TOptionsFaceBarre o{GraphBarSizes.FBarValueSpace, 0, GraphDrawOptions.BarGradientColor,
                            GraphDrawOptions.BarVerticalGradient, GraphDrawOptions.BarDarkPerimeterColor};
  return PeindreBarreValeur(C(), copie, o);
}

void TVrDrawGraphique::DessinerValeur(TGraphValue* V) {
  if (V->EstNan()) return;
  TCanvas& c = C();
  // A handler that clears the flag replaces the whole drawing of the value, and OnValAfterDrawEvt
  // is then not raised. Bands also return before that second event.
  if (OnValDrawEvt) {
    bool defaut = true;
    OnValDrawEvt(this, c, V, defaut);
    if (!defaut) return;
  }
  TSerie* s = V->ValSerie;
  const uint8_t type = s ? s->SerieType : 1;
  if (type == 2) {
    c.Brush = {V->ValColor != clNone ? V->ValColor : (s ? s->SerieColor : TColor(0xC0C0C0)), TBrushStyle::bsSolid};
    c.FillRect(V->ValRect);
    return;
  }
  const TColor fond =
      V->ValSelected ? GraphColors.SelectedColor : (V->ValColor != clNone ? V->ValColor : (s ? s->SerieColor : clBlack));
  c.Brush = {fond, V->ValBrushStyle};
  c.Pen = {AssombrirCouleur(fond, 80), TPenStyle::psSolid, 1};
  if (type == 1) {
    // A reference: cutting the bar to the plot changes the stored ValRect, so later texts and
    // ValueAt use the visible part.
    TRect& r = V->ValRect;
    if (GraphDrawOptions.DrawBarStyle == TDrawBarStyle::bsHistogram) {
      if (r.Right >= FGraphRect.Left && r.Right <= FGraphRect.Right) {
        // A bar that goes past the top is cut there and marked with a plus sign, since its height
        // no longer shows its value.
        if (r.Top < FGraphRect.Top) {
          r.Top = FGraphRect.Top;
          const TRect p = PeindreBarreDe(V);
          const int l = c.TextExtent("+").cx;
          DessinerTexte(p.Left + (p.Width() - l) / 2, FGraphRect.Top - FDecalageMarque, "+", clNone, clNone);
        } else if (V->ValDouble < 0 && (r.Bottom > FGraphRect.Bottom || r.Bottom == FZeroY)) {
          r.Bottom = FGraphRect.Bottom;
          const TRect p = PeindreBarreDe(V);
          const TSize t = c.TextExtent("-");
          DessinerTexte(p.Left + (p.Width() - t.cx) / 2, FGraphRect.Bottom + FDecalageMarque - t.cy, "-", clNone,
                        clNone);
        } else {
          PeindreBarreDe(V);
        }
      }
    } else if (r.Height() > 0) {
      PeindreBarreDe(V);
    }
  } else if (s && !IntersectionRect(V->ValRect, ClientRect()).IsEmpty()) {
    DessinerFormePoint(*s, V->ValRect);
  }
  if (OnValAfterDrawEvt) {
    bool ignore = true;
    OnValAfterDrawEvt(this, c, V, ignore);
  }
}

std::string TVrDrawGraphique::TexteValeur(TGraphValue* V, const char* AFormat, TypeTextPosition APosition) {
  std::string t;
  const bool barre = V->ValSerie && V->ValSerie->SerieType == 1;
  if (!V->EstNan()) {
    // Bars give their number to any horizontal request, but to a vertical one only in the vertical
    // style. Points give it in every style but dvsNot.
    const bool ecrire = barre ? (APosition == TypeTextPosition::tpHorizontal ||
                                 GraphDrawOptions.DrawValueBarStyle == TDrawValueStyle::dvsVertical)
                              : GraphDrawOptions.DrawValueDotStyle != TDrawValueStyle::dvsNot;
    if (ecrire) t = TexteNombre(V->ValDouble, AFormat);
    // A bar's name appears only in its vertical text. In a histogram, "DESIGN 1" with 15 gives
    // "DESIGN 1 - [15]"; stacked, the name and the number take one line each.
    if (GraphDrawOptions.DrawLabels && !V->ValName.empty() && (!barre || APosition == TypeTextPosition::tpVertical)) {
      if (t.empty())
        t = V->ValName;
      else if (GraphDrawOptions.DrawBarStyle == TDrawBarStyle::bsRepartition)
        t = V->ValName + "\r\n" + t;
      else
        t = Format("%s - [%s]", {V->ValName, t});
    }
  }
  // Raised even for a NaN, with an empty text. DessinerValeurs also calls this method just to
  // measure, so a handler can run several times for one value in a drawing.
  if (OnValTxtEvt) OnValTxtEvt(this, V, APosition, t);
  return t;
}

std::string TVrDrawGraphique::TexteTotal(TGraphValue* V, const char* AFormat) {
  std::string t;
  // ValId is used as the abscissa index; outside the sums the text stays empty unless the handler
  // fills it.
  if (V->ValId >= 0 && V->ValId < static_cast<int>(FAbsSums.size()))
    t = TexteNombre(FAbsSums[static_cast<size_t>(V->ValId)], AFormat);
  if (OnValTxtEvt) OnValTxtEvt(this, V, TypeTextPosition::tpHorizontal, t);
  return t;
}

void TVrDrawGraphique::DessinerTexteHorizontal(TGraphValue* V) {
  if (V->EstNan() || V->ValRect.Right < FGraphRect.Left || V->ValRect.Right > FGraphRect.Right) return;
  const bool barre = V->ValSerie && V->ValSerie->SerieType == 1;
  const bool histogramme = GraphDrawOptions.DrawBarStyle == TDrawBarStyle::bsHistogram;
  const std::string t = barre && !histogramme ? TexteTotal(V, "%.1f") : TexteValeur(V, "%.1f", TypeTextPosition::tpHorizontal);
  if (t.empty()) return;
  const TSize e = C().TextExtent(t);
  const TColor fondBarre = V->ValColor != clNone ? V->ValColor : (V->ValSerie ? V->ValSerie->SerieColor : clBlack);
  const TColor couleur =
      V->ValTxtColor != clNone ? V->ValTxtColor : (barre ? CouleurTexteContrastee(fondBarre) : GraphColors.GraphTxtColor);
  const int x = V->ValRect.Left + (V->ValRect.Width() - e.cx) / 2;
  int y = 0;
  const auto al = GraphAxisOptions.FAbsLabelVAlignment;
  if (histogramme && V->ValDouble < 0) {
    y = barre ? V->ValRect.Bottom - e.cy - 2 : V->ValRect.Bottom + 2;
    // The inner max keeps the upper limit from falling below the lower one, for which std::clamp
    // is undefined, when the text is taller than the space.
    y = std::clamp(y, FZeroY, std::max(FZeroY, FGraphRect.Bottom - e.cy));
    if (GraphDrawOptions.DrawAbsValues &&
        ((al == taAlignBottom && y > FGraphRect.Bottom) || (al == taVerticalCenter && y < FZeroY + e.cy)))
      return;
  } else {
    // For a top at 150 and a text 16 high, a bar's figure goes inside at 152, while a point's
    // figure or a stacked total goes above at 132.
    y = barre && histogramme ? V->ValRect.Top + 2 : V->ValRect.Top - e.cy - 2;
    y = std::clamp(y, FGraphRect.Top, std::max(FGraphRect.Top, FZeroY - e.cy));
    if (GraphDrawOptions.DrawAbsValues && al == taAlignTop && V->ValRect.Top < FGraphRect.Top) return;
  }
  DessinerTexte(x, y, t, couleur, V->ValTxtBrushColor);
}

void TVrDrawGraphique::DessinerTexteVertical(TGraphValue* V, int AHh) {
  if (V->ValRect.Right < FGraphRect.Left || V->ValRect.Right > FGraphRect.Right) return;
  if (!GraphDrawOptions.DrawLabels && GraphDrawOptions.DrawValueBarStyle != TDrawValueStyle::dvsVertical) return;
  const std::string t = TexteValeur(V, "%.2f", TypeTextPosition::tpVertical);
  if (t.empty()) return;
  const TColor fondBarre = V->ValColor != clNone ? V->ValColor : (V->ValSerie ? V->ValSerie->SerieColor : clBlack);
  TColor couleur = V->ValSelected
                       ? (GraphDrawOptions.ContrastedTxt ? GraphColors.SelectedColor : GraphColors.SelectedTxtColor)
                       : (V->ValTxtColor != clNone ? V->ValTxtColor : CouleurTexteContrastee(fondBarre));
  TRect r = V->ValRect;
  const TSize e = TailleTexteOriente(t);
  if (GraphDrawOptions.DrawBarStyle == TDrawBarStyle::bsHistogram) {
    const double mn = GraphAxisOptions.FMinOrd, mx = GraphAxisOptions.FMaxOrd;
    // The text may use the whole side of the plot instead of the bar's own height, so a short bar
    // still shows its full label.
    if (GraphAxisOptions.FForceFullLabels) {
      // Around such a flat bar the text lies on the background, where a colour chosen to contrast
      // with the bar could vanish, so the bar's own colour is used.
      if (!V->ValSelected && r.Height() <= C().Pen.Width + 3) couleur = fondBarre;
      if (V->ValDouble < 0 || (V->ValDouble == 0 && std::fabs(mn) > std::fabs(mx))) {
        r.Top = FZeroY;
        r.Bottom = YOrdonnee(mn);
      } else {
        r.Top = YOrdonnee(mx);
        r.Bottom = FZeroY + 1;
      }
    }
    r.Bottom -= 4;
    r.Top += 4;
    // Centres a strip as wide as the text is high: a bar from 86 to 126 with a height of 16 gives
    // 98 to 114.
    r.Left += (r.Width() - e.cy) / 2;
    r.Right = r.Left + e.cy;
    if (r.Top < FZeroY) {
      // Above the zero line the horizontal figure sits at the top of the bar, below it at the
      // bottom, so the reserve is taken from that end.
      r.Top += AHh;
      DessinerTexteOriente(r, 900, t, couleur);
    } else {
      if (GraphAxisOptions.FAbsLabelVAlignment == taVerticalCenter) r.Top += e.cy;
      r.Bottom -= AHh;
      DessinerTexteOriente(r, -900, t, couleur);
    }
  } else if (e.cy <= r.Height()) {
    TRect mesure = r;
    C().DrawText(t, mesure, DT_WORD_ELLIPSIS | DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
    if (mesure.Height() <= V->ValRect.Height()) {
      r = V->ValRect;
      r.Top += (V->ValRect.Height() - mesure.Height()) / 2;
    } else {
      // When the wrapped text is too high, only whole lines are kept: a segment of 50 with lines
      // of 16 uses 48, starting one pixel lower.
      const int h = V->ValRect.Height() - V->ValRect.Height() % std::max(1, e.cy);
      r = V->ValRect;
      r.Top += (V->ValRect.Height() - h) / 2;
      r.Bottom = r.Top + h;
    }
    const int x = std::max(r.Left, r.Left + (V->ValRect.Width() - mesure.Width()) / 2);
    DessinerTexteTronque(x, r.Top, r.Width(), t, couleur);
  }
}

void TVrDrawGraphique::DessinerTextesFond() {
  TCanvas& c = C();
  const TFont police = c.Font;
  c.Font.SetSize(std::max(1, c.Font.Size() - 1));
  const int pen = GraphAxisOptions.FPenWidth;
  for (int j = FFirstAbs; j <= std::min(FLastAbs, FNbAbs - 1); ++j)
    for (TSerie* s : Series) {
      if (s->SerieType != 2 || j >= s->Count() || (*s)[j]->EstNan()) continue;
      TGraphValue* v = (*s)[j];
      const bool positif = v->ValDouble >= 0;
      // The text is right-aligned just inside the end of the band that marks its value: under the
      // top edge when positive, above the bottom edge when negative.
      EcrireTexteAligne(v->ValRect.Right - pen, positif ? v->ValRect.Top + pen : v->ValRect.Bottom,
                        v->ValDoubleToString(), 1, positif ? 1 : 0, clNone, 0x00FFFFFF);
      c.Pen = {v->ValTxtColor != clNone ? v->ValTxtColor : s->SerieColor, TPenStyle::psSolid, 1};
      const int y = positif ? v->ValRect.Top : v->ValRect.Bottom;
      c.MoveTo(v->ValRect.Left, y);
      c.LineTo(v->ValRect.Right, y);
    }
  c.Font = police;
}

void TVrDrawGraphique::DessinerLegende() {
  if (!GraphDrawOptions.ShowLegend) return;
  TCanvas& c = C();
  const int th = FTextHeight;
  const int x = FGraphRect.Right + FMargeDroite / 2;
  int y = FGraphRect.Top;
  // The symbols are built from fractions of the row height: for 18, t is 6 and sx is 3. A bar
  // series shows three bars of falling height, each starting t lower than the one before.
  const int t = th / 3, sx = th / 6;
  c.Pen.Style = TPenStyle::psSolid;
  c.Brush.Style = TBrushStyle::bsSolid;
  for (int i = 0; i < Series.Count(); ++i) {
    TSerie* s = Series[i];
    if (s->SerieType == 0) {
      c.Pen = {s->SerieColor, TPenStyle::psSolid, EchelleDPI(std::max(1, s->SeriePenWidth))};
      if (GraphDrawOptions.DrawDotLines) {
        MoveTo(x, y + th / 2);
        LineTo(x + th, y + th / 2);
      }
    }
    c.Brush = {s->SerieColor, TBrushStyle::bsSolid};
    c.Pen = {AssombrirCouleur(s->SerieColor, 80), TPenStyle::psSolid, 1};
    if (s->SerieType == 0) {
      DessinerFormePoint(*s, Rect(x + t, y + t, x + th - t, y + th - t));
    } else if (s->SerieType == 2 || GraphDrawOptions.DrawBarStyle == TDrawBarStyle::bsRepartition) {
      c.Rectangle(Rect(x + sx, y + 1, x + th - sx, y + th - 1));
    } else {
      c.Rectangle(Rect(x, y, x + t + 1, y + th));
      c.Rectangle(Rect(x + t, y + t, x + 2 * t + 1, y + th));
      c.Rectangle(Rect(x + 2 * t, y + 2 * t, x + 3 * t + 1, y + th));
    }
    s->SerieLgdRect = Rect(x, y, Width(), y + th);
    DessinerTexte(x + th + 1, y, s->SerieName, clNone, clNone);
    y += th + 1;
    // If another series remains and its row would pass the limit, the height is reduced to the
    // rows drawn and an arrow shows that the list goes on.
    if (i < Series.Count() - 1 && y + th > FGraphRect.Top + FLegendSize.cy) {
      FLegendSize.cy = y - FGraphRect.Top;
      DessinerFleche(c, Width() - 2 * th, FGraphRect.Bottom - th, th, 3, 0x00FFFFFF, 0x00000000);
      break;
    }
  }
}

void TVrDrawGraphique::DessinerMoyennesMedianes() {
  TCanvas& c = C();
  const int x0 = FOrdAxisX + 1;
  // The lines run past the plot into the right margin, where the figure is written at their end.
  // DessinerValeurs must already have stored the means and medians.
  const int x1 = FGraphRect.Right + static_cast<int>(std::trunc(FMargeDroite * 1.5));
  auto ligne = [&](const TSerie& s, double v) {
    const int y = YOrdonnee(v);
    c.Pen = {s.SerieColor, TPenStyle::psSolid, 1};
    c.MoveTo(x0, y);
    c.LineTo(x1, y);
    c.Pen.Color = clBlack;
    c.MoveTo(x0, y + 1);
    c.LineTo(x1, y + 1);
    const std::string t = Format("%.1f", {v});
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Color = s.SerieColor;
    c.TextOut(x1, y - c.TextExtent(t).cy, t);
  };
  for (TSerie* s : Series) {
    if (s->SerieShowMean) ligne(*s, s->SerieMean);
    if (s->SerieShowMedian) ligne(*s, s->SerieMedian);
  }
}

void TVrDrawGraphique::DessinerTitre() {
  const std::string& titre = GraphStrings.Title();
  if (titre.empty()) return;
  TCanvas& c = C();
  c.Font.Style = c.Font.Style | fsBold;
  const TSize t = c.TextExtent(titre);
  // The box is one and a half times the text: 100 by 16 gives 150 by 24, which stays within the
  // space CalculerZones keeps above the plot.
  const int w = static_cast<int>(std::trunc(t.cx * 1.5)), h = static_cast<int>(std::trunc(t.cy * 1.5));
  const int x = (Width() - w) / 2;
  c.Brush = {GraphColors.TitleBkgColor, TBrushStyle::bsSolid};
  c.Pen = {GraphColors.TitleBkgColor, TPenStyle::psSolid, 1};
  c.Rectangle(Rect(x, 1, x + w, h));
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = GraphColors.TitleTxtColor;
  c.TextOut((Width() - t.cx) / 2, (h - t.cy) / 2 + 1, titre);
  c.Font = Font();
}

TGraphValue* TVrDrawGraphique::ValueAt(int AX, int AY) const {
  int k = 0;
  const std::vector<TSerie*> l = SeriesOrdonnees(k);
  // The list is read backwards so that what was drawn last is found first, points before bars.
  // Positions are those of the latest drawing, and background bands are never returned.
  for (auto it = l.rbegin(); it != l.rend(); ++it)
    for (TGraphValue* v : **it)
      if (v->ValRectMin().Contains({AX, AY})) return v;
  return nullptr;
}
