/*
 * Stores chart values in series and does the arithmetic behind sorting, hit tests and axis lines.
 * Values enter a TSerie through Add, whose Notifier numbers new ones before the change callback
 * runs. Copying goes down level by level: TSeries::Assign builds new series, each of which builds
 * new values, while user object pointers are shared with the source. CalculerGraduations reads the
 * series just to learn whether their values are whole numbers, then searches for a step and lists
 * the lines.
 */
#include "charts/VrGraphObjects.h"

#include <algorithm>
#include <array>

#include "platform/canvas/Image.h"
#include "platform/rtl/Format.h"

// Layout results such as ValRect and ValDomain stay as they were. ValSerie still points to the
// source's series afterwards, so TSerie::Assign sets it again.
void TGraphValue::Assign(const TGraphValue& ASource) {
  ValId = ASource.ValId;
  ValSerie = ASource.ValSerie;
  ValSelected = ASource.ValSelected;
  ValColor = ASource.ValColor;
  ValTxtColor = ASource.ValTxtColor;
  ValTxtBrushColor = ASource.ValTxtBrushColor;
  ValName = ASource.ValName;
  ValDouble = ASource.ValDouble;
  ValBrushStyle = ASource.ValBrushStyle;
  ValPenStyle = ASource.ValPenStyle;
  ValPenWidth = ASource.ValPenWidth;
  ValObject = ASource.ValObject;
  ValTag = ASource.ValTag;
  ValPieInfo = ASource.ValPieInfo;
  ValHint = ASource.ValHint;
  ValBrushAlpha = ASource.ValBrushAlpha;
  VecCenter.Assign(ASource.VecCenter);
}

std::string TGraphValue::ValDoubleToString() const {
  // The backup replaces only a non-zero value, so a value of 0 reads "0" whatever its backup.
  // Further down, 12 gives "12", 12.5 gives "12.50" and NaN an empty string.
  const double v = (ValDoubleBackup != 0 && ValDouble != 0) ? ValDoubleBackup : ValDouble;
  if (std::isnan(v)) return {};
  if (std::isfinite(v) && v == std::trunc(v)) return Format("%.0f", {v});
  return Format("%.2f", {v});
}

TRect TGraphValue::ValRectMin() const {
  TRect r = ValRect;
  // The area grows away from the base line, down for negative values and up otherwise: a height of
  // 4 becomes 8, a height of 5 stays.
  if (r.Height() <= KHauteurDoubleClic) {
    if (ValDoubleNoNan() < 0)
      r.Bottom += KHauteurDoubleClic;
    else
      r.Top -= KHauteurDoubleClic;
  }
  return r;
}

int ComparerDoublesTolerant(double A, double B) {
  const double tolerance = std::max(std::min(std::fabs(A), std::fabs(B)) * 1E-12, 1E-12);
  if (std::fabs(A - B) <= tolerance) return 0;
  return A < B ? -1 : 1;
}

namespace {
int ComparerNomsAscii(const std::string& A, const std::string& B) {
  auto maj = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned so that bytes above 127 sort after ASCII whatever the sign of char.
    const auto a = static_cast<unsigned char>(maj(A[i])), b = static_cast<unsigned char>(maj(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}
}  // namespace

int TValueComparer::Compare(const TGraphValue* ALeft, const TGraphValue* ARight) {
  const int r = ComparerDoublesTolerant(ALeft->ValDoubleNoNan(), ARight->ValDoubleNoNan());
  return r != 0 ? r : ComparerNomsAscii(ALeft->ValName, ARight->ValName);
}

TImage& TSerie::Bitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TImage>();
  return *FBitmap;
}

bool TSerie::HasBitmap() const { return FBitmap && FBitmap->Width() >= 1 && FBitmap->Height() >= 1; }

void TSerie::Notifier(TGraphValue* AValue) {
  // Add has already appended the value, hence Count() - 1. A list that doesn't own its objects
  // must leave the id and series given by the owner alone.
  if (OwnsObjects() && AValue->ValId == -1 && AValue->ValSerie == nullptr) {
    AValue->ValId = Count() - 1;
    AValue->ValSerie = this;
  }
}

void TSerie::Assign(const TSerie& ASource) {
  SerieId = ASource.SerieId;
  SerieName = ASource.SerieName;
  SerieHint = ASource.SerieHint;
  SerieColor = ASource.SerieColor;
  SerieType = ASource.SerieType;
  SerieDotShape = ASource.SerieDotShape;
  SerieArea = ASource.SerieArea;
  SeriePenWidth = ASource.SeriePenWidth;
  SerieShowMean = ASource.SerieShowMean;
  SerieShowMedian = ASource.SerieShowMedian;
  SerieMean = ASource.SerieMean;
  SerieMedian = ASource.SerieMedian;
  SerieObject = ASource.SerieObject;
  SerieTag = ASource.SerieTag;
  if (HasBitmap()) *FBitmap = ASource.FBitmap ? *ASource.FBitmap : TImage();
  // ASource must be another series, since this empties the list before the copy loop reads the
  // source.
  Clear();
  for (const TGraphValue* source : ASource) {
    auto* copie = new TGraphValue;
    copie->Assign(*source);
    // Set before Add: the link to this series makes Notifier skip the value, and Count() is still
    // the index it is about to take.
    copie->ValSerie = this;
    copie->ValId = Count();
    Add(copie);
  }
}

TGraphValue* TSerie::AddValue(const std::string& AName, double AValue, TColor AColor, TBrushStyle AStyle) {
  auto* v = new TGraphValue;
  v->ValName = AName;
  v->ValDouble = AValue;
  v->ValColor = AColor;
  v->ValBrushStyle = AStyle;
  Add(v);
  return v;
}

void TSeries::Assign(const TSeries& ASource) {
  Clear();
  for (const TSerie* source : ASource) {
    auto* s = new TSerie(true);
    s->Assign(*source);
    // Add renumbers the copy, so its SerieId becomes its position here rather than the source's
    // id.
    Add(s);
  }
}

bool PointDansPolygone(int AX, int AY, std::span<const TPoint> APoints) {
  int compte = 0;
  const size_t n = APoints.size();
  for (size_t i = 0; i < n; ++i) {
    const TPoint p1 = APoints[i], p2 = APoints[(i + 1) % n];
    TDroite2D d;
    d.ConstructFrom2Point(TPoint2D(p1.X, p1.Y), TPoint2D(p2.X, p2.Y));
    double xi = 0;
    if (!d.CalcXFromY(AY, xi)) continue;
    // Counts edges crossed strictly to the right of the point. In a square from 0 to 10, (5, 5)
    // crosses one and is inside; (-5, 5) crosses two and is outside.
    if (AY >= std::min(p1.Y, p2.Y) && AY <= std::max(p1.Y, p2.Y) && xi > AX) ++compte;
  }
  return compte % 2 == 1;
}

namespace {
constexpr std::array<double, 4> KDiviseurs = {1, 2, 4, 5};
// Beyond this many lines, or a first line this far from zero, the range cannot be graduated in
// doubles: the routine gives up instead of looping or overflowing.
constexpr double KLignesMax = 100000;
constexpr double KPremiereMax = 1E15;

// The small bias absorbs rounding: 0.3 / 0.1 comes out just under 3 and must still count as 3.
double Plancher(double X) { return std::floor(X + 1E-12); }
bool Fractionnaire(double X) { return X != std::trunc(X); }
}  // namespace

bool CalculerGraduations(const TSeries* ASeries, double& AMin, double& AMax, std::vector<double>& AValeurs,
                         int ANbMinLignes, bool AAjuster) {
  AValeurs.clear();
  if (!(AMin < AMax) || !std::isfinite(AMin) || !std::isfinite(AMax)) return false;
  const double etendue = AMax - AMin;
  if (!std::isfinite(etendue) || etendue <= 0) return false;

  bool entiers = true;
  if (ASeries)
    for (const TSerie* s : *ASeries) {
      for (const TGraphValue* v : *s)
        if (!v->EstNan() && Fractionnaire(v->ValDouble)) {
          entiers = false;
          break;
        }
      if (!entiers) break;
    }

  // Starts from the power of ten nearest the range on a log scale, then divides it by 1, 2, 4 and
  // 5 before moving to the next decade. For 0 to 100 with at least 5 lines, 100 gives 2 lines, 50
  // gives 3 and 25 gives 5, which is accepted.
  double pas0 = std::pow(10.0, std::nearbyint(std::log10(etendue)));
  double pas = pas0;
  double n = Plancher(etendue / pas) + 1;
  size_t i = 0;
  for (int essais = 0;; ++essais) {
    if (essais > 2000 || n > KLignesMax || !(pas > 0)) return false;
    bool accepte = n >= ANbMinLignes;
    // When the range may not move, a step is refused if the next finer one would land exactly on a
    // bound. For 0 to 55 with at least 5 lines, step 10 stops at 50, and 50 + 5 is the maximum, so
    // step 5 is taken instead.
    if (accepte && !AAjuster) {
      const double premiere = Plancher(AMin / pas);
      const double f = premiere * pas, l = (n + premiere - 1) * pas;
      const double suivant = i == 4 ? pas0 / 10 : pas0 / KDiviseurs[i];
      accepte = !(f + suivant == AMin || f - suivant == AMin || l + suivant == AMax || l - suivant == AMax);
    }
    // Whole-number data gets whole steps. A step of 2.5 is refused and the search goes on to 2; a
    // step of 0.5 is replaced by 1, even if that leaves fewer lines than the minimum.
    if (accepte && entiers && Fractionnaire(pas)) {
      if (pas > 1) {
        accepte = false;
      } else {
        pas = 1;
        n = Plancher(etendue) + 1;
      }
    }
    if (accepte) break;
    if (i == 4) {
      pas0 /= 10;
      i = 0;
    }
    pas = pas0 / KDiviseurs[i];
    n = Plancher(etendue / pas) + 1;
    ++i;
  }

  double premiere = std::floor(AMin / pas + 0.5 + 1E-12);
  if (std::fabs(premiere) > KPremiereMax || n > KLignesMax) return false;
  if (AAjuster) {
    const double f = premiere * pas;
    if (AMin > f) AMin = f;
    double l = (n + premiere - 1) * pas;
    if (l > AMax) AMax = l;
    if (f - pas / 5 > AMin) {
      premiere -= 1;
      n += 1;
      AMin = premiere * pas;
    }
    l = (n + premiere - 1) * pas;
    if (AMax > l + pas / 5) {
      n += 1;
      AMax = (n + premiere - 1) * pas;
    }
  }
  for (double k = premiere; k <= premiere + n - 1; k += 1) {
    // Multiplying each time avoids the drift that repeated addition of the step would build up.
    const double v = k * pas;
    if (std::find(AValeurs.begin(), AValeurs.end(), v) == AValeurs.end()) AValeurs.push_back(v);
  }
  return true;
}
