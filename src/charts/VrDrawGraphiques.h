/*
 * Declares a back-buffered chart control together with the option objects that configure it. The
 * chart holds its series, abscissas and options by value, and each option object holds a reference
 * back to the chart, so a change made through an inline setter is stored first and then reported
 * with Changer. Drawing enters through DessinerTampon; layout results stay in member fields, where
 * the drawing steps, the coordinate mappings and the read accessors find them. Those results
 * describe the last layout, so a change to the data is not reflected in them until the next one.
 */
#pragma once
// The bar and point chart: a titled chart of one or more series over numbered abscissas, with an
// ordinate axis graduated automatically or by hand, bars side by side or stacked, points with
// optional lines and filled areas, background bands, mean and median lines, value labels and a
// legend. The whole chart is laid out and drawn again at each rebuild of the back buffer; the hit
// test only reads the rectangles the last drawing stored in the values.

#include <functional>
#include <string>
#include <vector>

#include "charts/VrGraphDrawFunctions.h"
#include "charts/VrGraphObjects.h"
#include "graphics/VrDoubleBufferedCtrl.h"

// The option classes need only a reference to the chart, while the chart contains them as members
// and so needs their full definitions. This declaration breaks the cycle; code that uses the
// chart's members, as Changer must to reach it, has to be defined after the chart class.
class TVrDrawGraphique;

enum class TDrawBarStyle : uint8_t { bsHistogram, bsRepartition };
enum class TDrawValueStyle : uint8_t { dvsNot, dvsVertical, dvsHorizontal };
enum class TypeTextPosition : uint8_t { tpHorizontal, tpVertical };

// Each option object keeps its chart; every setter stores the value and repaints the chart.
class TOptionsGraphique {
 public:
  explicit TOptionsGraphique(TVrDrawGraphique& AGraphique) : FGraphique(AGraphique) {}
  // A copy would stay bound to the source's chart, and a reference cannot be pointed elsewhere
  // afterwards. Settings are therefore carried from one chart to another with the Assign methods
  // of the derived classes.
  TOptionsGraphique(const TOptionsGraphique&) = delete;
  TOptionsGraphique& operator=(const TOptionsGraphique&) = delete;

 protected:
  void Changer();
  TVrDrawGraphique& FGraphique;
};

class TBarSizes : public TOptionsGraphique {
 public:
  using TOptionsGraphique::TOptionsGraphique;
  int MinSize() const { return FMin; }
  int MaxSize() const { return FMax; }
  int BarSpace() const { return FBarSpace; }
  int BarValueSpace() const { return FBarValueSpace; }
  void SetMinSize(int AValeur);
  void SetMaxSize(int AValeur);
  void SetBarSpace(int AValeur);
  void SetBarValueSpace(int AValeur);
  void SetMinMaxSize(int AMin, int AMax);
  void Assign(const TBarSizes& ASource);

 private:
  // The chart can read and write these fields directly, which bypasses the setters and whatever
  // they trigger.
  friend class TVrDrawGraphique;
  int FMin = 0;
  int FMax = 0;
  int FBarSpace = 0;
  int FBarValueSpace = 0;
};

class TGraphColors : public TOptionsGraphique {
 public:
  // The light theme's colours are the chart's own; the dark theme takes its greys and texts.
  explicit TGraphColors(TVrDrawGraphique& AGraphique);
  // These fields have no initialiser here, so a colour added to the list also needs a value in the
  // constructor. They are public: a direct write changes the colour without calling Changer,
  // whereas Set does both.
  TColor TitleBkgColor, TitleTxtColor, SelectedColor, SelectedTxtColor, AbsColor, OrdsColor, GraphTxtColor,
      AxisColor, SelectedFrameColor, GraphBkgClr;
  // The field is chosen by a member pointer, so one method serves the whole list:
  // Set(&TGraphColors::AxisColor, clNone) writes AxisColor and then calls Changer once.
  void Set(TColor TGraphColors::*AChamp, TColor AValeur) {
    this->*AChamp = AValeur;
    Changer();
  }
  void Assign(const TGraphColors& ASource);
};

class TGraphStrings : public TOptionsGraphique {
 public:
  using TOptionsGraphique::TOptionsGraphique;
  const std::string& Title() const { return FTitle; }
  const std::string& AbsString() const { return FAbsString; }
  const std::string& OrdString() const { return FOrdString; }
  const std::string& Abs0String() const { return FAbs0String; }
  // The new text is not compared with the old one, so setting an identical text still calls
  // Changer. The same holds for the three setters that follow.
  void SetTitle(const std::string& A) { FTitle = A; Changer(); }
  void SetAbsString(const std::string& A) { FAbsString = A; Changer(); }
  void SetOrdString(const std::string& A) { FOrdString = A; Changer(); }
  void SetAbs0String(const std::string& A) { FAbs0String = A; Changer(); }
  void Assign(const TGraphStrings& ASource);

 private:
  // These placeholders remain until a setter or Assign replaces them; only FAbs0String starts
  // empty.
  std::string FTitle = "TITRE";
  std::string FAbsString = "ABSCISSES";
  std::string FOrdString = "ORDONNEES";
  std::string FAbs0String;
};

class TGraphAxisOptions : public TOptionsGraphique {
 public:
  using TOptionsGraphique::TOptionsGraphique;
  bool AutoOrds() const { return FAutoOrds; }
  bool DrawAbsLines() const { return FDrawAbsLines; }
  bool DrawOrdsLines() const { return FDrawOrdsLines; }
  bool AbsLabelOnAbsLine() const { return FAbsLabelOnAbsLine; }
  bool ForceFullLabels() const { return FForceFullLabels; }
  TVerticalAlignment AbsLabelVAlignment() const { return FAbsLabelVAlignment; }
  int NbMinOrdLines() const { return FNbMinOrdLines; }
  int PenWidth() const { return FPenWidth; }
  double MinOrd() const { return FMinOrd; }
  double MaxOrd() const { return FMaxOrd; }
  void SetAutoOrds(bool A);
  void SetDrawAbsLines(bool A) { FDrawAbsLines = A; Changer(); }
  void SetDrawOrdsLines(bool A) { FDrawOrdsLines = A; Changer(); }
  void SetAbsLabelOnAbsLine(bool A) { FAbsLabelOnAbsLine = A; Changer(); }
  void SetForceFullLabels(bool A) { FForceFullLabels = A; Changer(); }
  void SetAbsLabelVAlignment(TVerticalAlignment A) { FAbsLabelVAlignment = A; Changer(); }
  void SetNbMinOrdLines(int A);
  void SetPenWidth(int A);
  void SetMinOrd(double A);
  void SetMaxOrd(double A);
  void Assign(const TGraphAxisOptions& ASource);

 private:
  friend class TVrDrawGraphique;
  bool FAutoOrds = true;
  bool FDrawAbsLines = true;
  bool FDrawOrdsLines = true;
  bool FAbsLabelOnAbsLine = false;
  bool FForceFullLabels = false;
  TVerticalAlignment FAbsLabelVAlignment = taAlignBottom;
  int FNbMinOrdLines = 5;
  int FPenWidth = 1;
  // The starting range is 20 units wide, from -10 to 10, with zero in its middle. A mapping that
  // divides by the width thus has a nonzero divisor until a bound is changed.
  double FMinOrd = -10;
  double FMaxOrd = 10;
};

class TGraphDrawOptions : public TOptionsGraphique {
 public:
  using TOptionsGraphique::TOptionsGraphique;
  // Writing these public fields directly does not call Changer. Several can be written in a row
  // and the last one passed through Set, which gives one call instead of one for each field.
  bool DrawAbsValues = true;
  bool ContrastedTxt = true;
  bool DrawLabels = true;
  bool ShowLegend = true;
  bool ShowTarget = true;
  bool SelectionAbscisse = true;
  bool DrawDotLines = true;
  bool BarGradientColor = true;
  bool BarVerticalGradient = false;
  bool BarDarkPerimeterColor = true;
  TDrawValueStyle DrawValueBarStyle = TDrawValueStyle::dvsVertical;
  TDrawValueStyle DrawValueDotStyle = TDrawValueStyle::dvsHorizontal;
  TDrawBarStyle DrawBarStyle = TDrawBarStyle::bsHistogram;
  // T is deduced from both arguments and the two must agree. Set(&TGraphDrawOptions::DrawLabels,
  // false) compiles with T as bool, but passing 0 makes the second deduction int and the call is
  // rejected.
  template <typename T>
  void Set(T TGraphDrawOptions::*AChamp, T AValeur) {
    this->*AChamp = AValeur;
    Changer();
  }
  // Read scaled to the screen.
  int DotSize() const;
  // The value is stored unscaled while DotSize returns a scaled one, so passing the result of
  // DotSize back here would apply the scaling twice.
  void SetDotSize(int A) { FDotSize = A; Changer(); }
  void Assign(const TGraphDrawOptions& ASource);

 private:
  int FDotSize = 8;
};

// The option members cannot be copied, so the chart's implicit copy constructor and copy
// assignment are deleted as well; Assign is the way to take over another chart's content.
class TVrDrawGraphique : public TVrDoubleBufferedCtrl {
 public:
  struct TAbscisse {
    TAbscisse() = default;
    // Being explicit, this constructor does not turn a bare text into an abscissa silently:
    // emplace_back("A") on the vector compiles, push_back("A") does not.
    explicit TAbscisse(std::string AText) : AbsText(std::move(AText)) {}
    TGraphValue::TDomain AbsDomain;
    std::string AbsText;
    TColor AbsPenClr = clNone;
    TPenStyle AbsPenStyle = TPenStyle::psSolid;
    TColor AbsBkgBrushColor = clNone;
    TColor AbsLblBrushColor = clNone;
    TBrushStyle AbsLblBrushStyle = TBrushStyle::bsSolid;
  };

  using TAbsTextEvent = std::function<void(TVrDrawGraphique*, int AAbs, std::string& ACaption)>;
  using TOrdTextEvent = std::function<void(TVrDrawGraphique*, double AOrd, std::string& ACaption)>;
  using TValueTextEvent =
      std::function<void(TVrDrawGraphique*, TGraphValue* AValue, TypeTextPosition, std::string& ACaption)>;
  using TValueDrawEvent = std::function<void(TVrDrawGraphique*, TCanvas&, TGraphValue* AValue, bool& ADefaultDraw)>;

  explicit TVrDrawGraphique(TComponent* AOwner);
  ~TVrDrawGraphique() override;

  // The text handlers receive the caption by reference and can replace it; the drawing handlers
  // answer through ADefaultDraw. An empty std::function throws std::bad_function_call when
  // invoked, so each event must be tested before it is called.
  TAbsTextEvent OnAbsTxtEvt;
  TOrdTextEvent OnOrdTxtEvt;
  TValueTextEvent OnValTxtEvt;
  TValueDrawEvent OnValDrawEvt;
  TValueDrawEvent OnValAfterDrawEvt;

  TSeries Series{true};
  // The option objects receive *this while the chart is still being built, before the layout
  // fields declared further down are initialised. Their constructors must therefore do no more
  // with the chart than keep the reference.
  TBarSizes GraphBarSizes{*this};
  TGraphColors GraphColors{*this};
  TGraphStrings GraphStrings{*this};
  TGraphAxisOptions GraphAxisOptions{*this};
  TGraphDrawOptions GraphDrawOptions{*this};

  TSerie* CreateSerie(const std::string& AName, TColor AColor, uint8_t AType);
  void AddSerie(TSerie* ASerie);
  // The caller edits the vector in place, and the vector itself notifies nobody, so such edits
  // appear only at the next rebuild. Adding elements can move the storage and invalidate
  // references to earlier abscissas.
  std::vector<TAbscisse>& Abscisses();
  // Computes the ordinate range from the series now, widened to whole steps as an automatic axis
  // would be, whether or not the axis is automatic; a caller then fixes what it wants of it.
  void CalculerOrdonneesMaintenant();
  // After a change and before the next rebuild, the answer still matches the image drawn
  // previously.
  [[nodiscard]] TGraphValue* ValueAt(int AX, int AY) const;
  void Assign(const TVrDrawGraphique& ASource);
  // Fills the chart with the three sample series shown while designing a form.
  void ChargerExemples();

  void DessinerTampon(int W, int H) override;

  // Coordinate mappings of the last layout.
  [[nodiscard]] int XAbscisse(int N, bool AScrolled) const;
  [[nodiscard]] int YOrdonnee(double V, bool AClamp = false) const;
  // The inverse mappings return double because a pixel may fall between two graduations. A round
  // trip is not exact: with -10 to 10 spread evenly over 200 pixels, one pixel covers 0.1, so
  // closer values can share the same Y.
  [[nodiscard]] double OrdonneeDeY(int Y) const;
  [[nodiscard]] double AbscisseDeX(int X) const;
  std::string TexteAbscisse(int K);
  std::string TexteOrdonnee(double V);

  // The last layout, read by tests and by the interactive chart.
  const TRect& GraphRect() const { return FGraphRect; }
  int ZeroY() const { return FZeroY; }
  int OrdAxisX() const { return FOrdAxisX; }
  int AbsSlotWidth() const { return FAbsSlotWidth; }
  int NbAbs() const { return FNbAbs; }
  int FirstAbs() const { return FFirstAbs; }
  int LastAbs() const { return FLastAbs; }
  int VisibleCount() const { return FVisibleCount; }
  int TextHeight() const { return FTextHeight; }
  TSize LegendSize() const { return FLegendSize; }
  // These two accessors return references to the live vectors. A caller that must keep the numbers
  // beyond the next layout has to copy them.
  const std::vector<double>& OrdValues() const { return FOrdValues; }
  const std::vector<double>& AbsSums() const { return FAbsSums; }
  int NombreDessins() const { return FNombreDessins; }

  // Sizes at 96 DPI, scaled with the control.
  int MargeDroite() const { return FMargeDroite; }
  void ScaleBy(int AM, int AD) override;

 protected:
  // A derived chart can replace these steps. During this class's own constructor or destructor,
  // though, a virtual call runs the version here and not the override.
  virtual void CalculerLegende();
  virtual void HauteurLegende();
  virtual void DessinerLegende();
  // The scrolling hooks are empty rather than pure, so this chart can be used without scrolling
  // and a derived one overrides only what it needs.
  virtual void AfficherDefilement(bool) {}
  virtual void ConfigurerDefilement() {}
  virtual void CalculerZones();

  // Text routines, on the drawing canvas.
  void DessinerTexte(int X, int Y, const std::string& ATexte, TColor ACouleur, TColor AFond);
  void EcrireTexteAligne(int X, int Y, const std::string& ATexte, int AModeH, int AModeV, TColor ACouleur, TColor AFond);
  void DessinerTexteTronque(int X, int Y, int ALargeur, const std::string& ATexte, TColor ACouleur);
  TSize TailleTexteOriente(const std::string& ATexte);
  void DessinerTexteOriente(const TRect& R, int AAngle, const std::string& ATexte, TColor ACouleur);
  void DessinerFormePoint(const TSerie& S, const TRect& R);

  TRect FGraphRect;
  int FTextHeight = 0;
  int FOrdAxisX = 0;
  int FZeroY = 0;
  // Zero until a layout has run, so dividing by the slot width is valid only after one.
  int FAbsSlotWidth = 0;
  int FNbAbs = 0;
  int FFirstAbs = 0;
  int FLastAbs = 0;
  int FVisibleCount = 0;
  bool FTargetDrawn = false;
  TPoint FMouseDownPos;
  int64_t FLastClickTick = 0;

 private:
  // The layout steps take no arguments and return nothing: they pass results to one another
  // through the fields, so a step must run after those whose fields it reads.
  void CalculerOrdonnees();
  void CalculerLignesOrdonnees();
  void CalculerRectangleGraphique();
  void CalculerLargeurAbscisse();
  void CalculerAbscissesVisibles();
  void CalculerDomaines();
  // Each drawing step paints over what is already on the canvas, so the order of the calls decides
  // what ends up in front.
  void DessinerBandesAbscisses();
  void DessinerAxeAbscisses();
  void DessinerAxeOrdonnees();
  void DessinerLigneAbscisse(int N, TColor AColor, TPenStyle AStyle);
  void DessinerGraduationAbscisse(int N);
  void DessinerLibelleAbscisse(int N, const std::string& ATexte);
  void DessinerLigneOrdonnee(double V, TColor AColor, TPenStyle AStyle);
  void DessinerSeriesFond();
  void DessinerValeurs();
  void DessinerTextesFond();
  void DessinerMoyennesMedianes();
  void DessinerTitre();
  void DessinerValeur(TGraphValue* V);
  TRect PeindreBarreDe(TGraphValue* V);
  std::string TexteValeur(TGraphValue* V, const char* AFormat, TypeTextPosition APosition);
  std::string TexteTotal(TGraphValue* V, const char* AFormat);
  void DessinerTexteHorizontal(TGraphValue* V);
  void DessinerTexteVertical(TGraphValue* V, int AHh);
  // Gives two results, the list and a number through AK. The list is a separate vector of
  // pointers: reordering it leaves Series untouched, but the pointers are good only while the
  // series exist.
  std::vector<TSerie*> SeriesOrdonnees(int& AK) const;
  int LargeurBarre() const;
  // The canvas is asked for at each use instead of being kept, so no drawing step holds on to one
  // from an earlier rebuild.
  TCanvas& C() { return CanvasDessin(); }

  std::vector<TAbscisse> FAbscisses;
  int FOrdLabelsWidth = 0;
  TSize FLegendSize;
  std::vector<double> FOrdValues;
  std::vector<double> FAbsSums;
  // These are whole pixels, so scaling can lose a fraction: from 96 to 120 DPI, 20 becomes exactly
  // 25 but 10 would be 12.5. Scaling back may therefore not restore the starting value.
  int FMargeDroite = 20;
  int FMargeBas = 10;
  int FDecalageMarque = 8;
  int FEcartLibelle = 1;
  int FNombreDessins = 0;
};
