#pragma once
// The data of every chart: one value (TGraphValue), a series of values (TSerie), the series of a
// chart (TSeries), the order values are sorted in (TValueComparer), the even-odd point-in-polygon
// test and the choice of an ordinate axis's graduation. Nothing here draws.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "charts/Geometrie2D.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"

class TSerie;
class TVrPngImage;

// The height by which a flat bar's hit area grows (the desktop's double-click height).
inline constexpr int KHauteurDoubleClic = 4;

class TGraphValue {
 public:
  struct TDomain {
    int X1 = 0;
    int X2 = 0;
    friend bool operator==(const TDomain&, const TDomain&) = default;
  };
  struct TPieValueRec {
    bool ValGrouped = false;
    TRect ValLgdRect;
    TPoint ValM1;
    TPoint ValM2;
    float ValStartAngle = 0;
    float ValSweepAngle = 0;
    float ValMedianAngle = 0;
    TPoint ValANG1;
    TPoint ValANG2;
  };

  TGraphValue() = default;
  TGraphValue(const TGraphValue&) = delete;
  TGraphValue& operator=(const TGraphValue&) = delete;

  int ValId = -1;
  TSerie* ValSerie = nullptr;
  TPoint2D VecCenter;
  TDomain ValDomain;
  TPieValueRec ValPieInfo;
  bool ValSelected = false;
  TColor ValColor = clNone;
  TColor ValTxtColor = clNone;
  TColor ValTxtBrushColor = clNone;
  std::string ValName;
  std::string ValHint;
  TAlignment ValTxtHAlign = taLeftJustify;
  TypeInfoChar ValInfoChar{};
  TVrPngImage* ValGraphic = nullptr;
  TAlignment ValPicHAlign = taLeftJustify;
  bool ValAvecSuperposition = false;
  double ValDouble = 0;
  double ValDoubleBackup = 0;
  uint8_t ValBrushAlpha = 0;
  TBrushStyle ValBrushStyle = TBrushStyle::bsSolid;
  TPenStyle ValPenStyle = TPenStyle::psSolid;
  int ValPenWidth = 0;
  double ValPerCent = 0;
  TRect ValRect;
  void* ValObject = nullptr;
  int ValTag = 0;

  void Assign(const TGraphValue& ASource);
  void AssignValuesVector(double AX, double AY) { VecCenter = TPoint2D(AX, AY); }
  double ValDoubleNoNan() const { return std::isnan(ValDouble) ? 0 : ValDouble; }
  bool EstNan() const { return std::isnan(ValDouble); }
  std::string ValDoubleToString() const;
  TRect ValRectMin() const;
};

// An object list with a sorted flag: any change clears it, Sort sorts only when it is clear.
template <typename T>
class TObjectsSorted {
 public:
  using TComparateur = std::function<int(const T*, const T*)>;
  explicit TObjectsSorted(bool AOwnsObjects, TComparateur AComparateur = {})
      : FOwnsObjects(AOwnsObjects), FComparateur(std::move(AComparateur)) {}
  TObjectsSorted(const TObjectsSorted&) = delete;
  TObjectsSorted& operator=(const TObjectsSorted&) = delete;
  virtual ~TObjectsSorted() { Clear(); }

  int Count() const { return static_cast<int>(FItems.size()); }
  T* operator[](int AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
  T* Last() const { return FItems.back(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  bool OwnsObjects() const { return FOwnsObjects; }
  bool Sorted() const { return FSorted; }

  // Takes ownership when the list owns its objects.
  T* Add(T* AItem) {
    FItems.push_back(AItem);
    Notifier(AItem);
    FSorted = false;
    Changement();
    return AItem;
  }
  void Clear() {
    auto items = std::move(FItems);
    FItems.clear();
    if (FOwnsObjects)
      for (T* i : items) delete i;
    FSorted = false;
    if (!items.empty()) Changement();
  }
  void Delete(int AIndex) {
    T* item = FItems[static_cast<size_t>(AIndex)];
    FItems.erase(FItems.begin() + AIndex);
    if (FOwnsObjects) delete item;
    FSorted = false;
    Changement();
  }
  void Sort() {
    if (FSorted) return;
    if (FComparateur)
      std::stable_sort(FItems.begin(), FItems.end(), [this](const T* a, const T* b) { return FComparateur(a, b) < 0; });
    FSorted = true;
  }

 protected:
  virtual void Notifier(T*) {}
  // After each change of the contents, once the removed objects are gone.
  virtual void Changement() {}

 private:
  std::vector<T*> FItems;
  bool FOwnsObjects;
  TComparateur FComparateur;
  bool FSorted = false;
};

// Numbers first (NaN as 0, equal within the tolerance), then names without regard to ASCII case.
struct TValueComparer {
  static int Compare(const TGraphValue* ALeft, const TGraphValue* ARight);
};

class TSerie : public TObjectsSorted<TGraphValue> {
 public:
  explicit TSerie(bool AOwnsObjects, TComparateur AComparateur = {})
      : TObjectsSorted(AOwnsObjects, std::move(AComparateur)) {}

  int SerieId = 0;
  std::string SerieName;
  std::string SerieHint;
  TColor SerieColor = clBlack;
  double SerieMedian = 0;
  double SerieMean = 0;
  int SeriePenWidth = 0;
  uint8_t SerieType = 0;  // 0 points, 1 bars, 2 background bands
  uint8_t SerieDotShape = 0;  // 0 square, 1 circle, 2 triangle
  bool SerieArea = false;
  TRect SerieLgdRect;
  bool SerieShowMean = false;
  bool SerieShowMedian = false;
  void* SerieObject = nullptr;
  int SerieTag = 0;

  // The pattern used as fill, created empty on first use.
  TImage& Bitmap();
  bool HasBitmap() const;

  // Told after each change of the contents (a value added, removed or cleared): whoever keeps
  // pointers to the values drops those that went.
  std::function<void()> OnChangement;

  void Assign(const TSerie& ASource);
  TGraphValue* AddValue(const std::string& AName, double AValue, TColor AColor,
                        TBrushStyle AStyle = TBrushStyle::bsSolid);
  TGraphValue* AddValue(const std::string& AName, double AValue) { return AddValue(AName, AValue, SerieColor); }

 protected:
  void Notifier(TGraphValue* AValue) override;
  void Changement() override {
    if (OnChangement) OnChangement();
  }

 private:
  std::unique_ptr<TImage> FBitmap;
};

class TSeries : public TObjectsSorted<TSerie> {
 public:
  explicit TSeries(bool AOwnsObjects) : TObjectsSorted(AOwnsObjects) {}
  void Assign(const TSeries& ASource);

 protected:
  void Notifier(TSerie* ASerie) override { ASerie->SerieId = Count() - 1; }
};

// Even-odd test of (X, Y) against the closed polygon.
[[nodiscard]] bool PointDansPolygone(int AX, int AY, std::span<const TPoint> APoints);

// Chooses the step and the values of the ordinate lines between AMin and AMax; with AAjuster, widens
// the range to whole steps. False (no values, range unchanged) for an empty, inverted or non-finite
// range, or one too narrow for its magnitude to be graduated.
[[nodiscard]] bool CalculerGraduations(const TSeries* ASeries, double& AMin, double& AMax, std::vector<double>& AValeurs,
                                       int ANbMinLignes, bool AAjuster);

// Tolerant comparison of doubles: equal when |a - b| <= max(min(|a|, |b|) x 1E-12, 1E-12).
[[nodiscard]] int ComparerDoublesTolerant(double A, double B);
