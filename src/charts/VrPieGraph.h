#pragma once
// The pie chart (a pie or a donut) of one series, with the slice "Autres" gathering the small
// shares, labels placed around the pie without overlaps, hover, selection, wheel rotation, two mode
// buttons and hints; and its legend, a control listing the pie's values in rows that sizes itself
// to its contents and highlights the matching slice under the mouse.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "charts/VrGraphObjects.h"
#include "graphics/VrDoubleBufferedCtrl.h"

class TVrPieLegend;

// The labels already placed, in square cells, so that a label walking out of the others' way meets
// only its neighbours.
class TGrilleEtiquettes {
 public:
  void Vider();
  void Ajouter(const TRect& R);
  [[nodiscard]] bool Rencontre(const TRect& R) const;

 private:
  static constexpr int KCote = 32;
  template <typename F>
  void PourCases(const TRect& R, F AFaire) const;
  std::unordered_map<int64_t, std::vector<size_t>> FCases;
  std::vector<TRect> FRects;
};

enum class TOrientationPie : uint8_t { CounterClockWise, ClockWise };
enum class TStyleTextePie : uint8_t { tsNormal, tsAngular };

class TVrPieGraph : public TVrDoubleBufferedCtrl {
 public:
  using TValueEvent = std::function<void(TVrPieGraph*, TGraphValue*, int AX, int AY)>;
  using TValueHintEvent = std::function<void(TVrPieGraph*, TGraphValue*, bool& AShow, std::string& AHint)>;
  using TValueDonutEvent = std::function<bool(TVrPieGraph*, TGraphValue*, std::string& AValText, std::string& AValDesc)>;
  using TValueTextEvent = std::function<void(TVrPieGraph*, TGraphValue*, std::string& AText)>;

  explicit TVrPieGraph(TComponent* AOwner);
  ~TVrPieGraph() override;

  TSerie& Serie() { return FSerie; }
  TGraphValue* AddValue(const std::string& AName, double AValue, TColor AColor);
  void Assign(const TVrPieGraph& ASource);
  void ChargerExemples();

  TVrPieLegend* Legend() const { return FLegend; }
  void SetLegend(TVrPieLegend* ALegend);
  bool DonutMode() const { return FDonutMode || (!DrawLabels && !DrawValues); }
  void SetDonutMode(bool AValeur);
  double StartAtAngle() const { return FStartAtAngle; }
  void SetStartAtAngle(double AValeur);

  TOrientationPie Orientation = TOrientationPie::CounterClockWise;
  bool DrawLabels = true;
  bool DrawLines = true;
  bool DrawValues = true;
  bool ContrastedText = false;
  TStyleTextePie TextStyle = TStyleTextePie::tsNormal;
  int ValuesSpacePerCent = 10;
  double RegroupAngleLessThan = 0;
  int TitleFontSize = 8;
  int TitleLineCount = 1;
  TColor CouleurContour = 0x00808080;
  TColor CouleurAutres = 0x00767679;
  TColor CouleurSurbrillance = 0x00E47501;
  TColor CouleurFondTitre;
  TColor CouleurTexteTitre;

  TValueEvent OnValueClick;
  TValueEvent OnValueDblClick;
  TValueHintEvent OnValueHint;
  TValueDonutEvent OnValueDonut;
  TValueTextEvent OnValueDrawTxtEvent;
  TValueTextEvent OnFormatColValEvent;

  // Shares of the total (NaN as 0); run at each change of the series and before each drawing.
  void CalculerPourcentages();
  double Total() const { return FTotal; }
  TGraphValue& Autres() { return FAutres; }
  [[nodiscard]] TGraphValue* ValeurAuPoint(int AX, int AY) const;
  TGraphValue* Survolee() const { return FSurvolee; }
  void SetSurvolee(TGraphValue* AValeur);
  TGraphValue* Selectionnee() const { return FSelectionnee; }
  void SelectionnerValeur(TGraphValue* AValeur, bool AEvenement);
  void SelectionnerSuivante(bool ASuivante);
  void EffacerSelection();
  // The point at running total AS and radius factor AK.
  [[nodiscard]] TPoint PointPour(double AS, double AK) const;
  TPoint Centre() const { return FCentre; }
  int Rayon() const { return FRayon; }
  TRect RectBoutonCamembert() const;
  TRect RectBoutonBeignet() const;
  std::string TexteIndice(TGraphValue* AValeur);
  std::string DescriptionValeur(TGraphValue* AValeur);
  // Fill and outline of a value's slice (the legend paints its boxes with it).
  void StyleTranche(TCanvas& C, const TGraphValue& AValeur) const;

  void DessinerTampon(int W, int H) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  intptr_t TouchesVoulues() const override;

 private:
  friend class TVrPieLegend;

  void DessinerTranche(TGraphValue& V, bool ASurvol);
  void DessinerEtiquette(TGraphValue& V);
  void DessinerSurvolEtCentre();
  void DessinerBoutonsMode();
  void Rafraichir();
  void SerieChangee();
  std::vector<TGraphValue*> Tranches();

  TSerie FSerie{true};
  double FTotal = 0;
  TGraphValue FAutres;
  TGraphValue* FSurvolee = nullptr;
  TGraphValue* FSelectionnee = nullptr;
  TPoint FCentre;
  int FCote = 0;
  int FRayon = 0;
  TRect FRectPie;
  TRect FRectTrou;
  int FHauteurTexte = 0;
  TVrPieLegend* FLegend = nullptr;
  bool FDonutMode = false;
  double FStartAtAngle = 0;
  TPoint FPointAppui;
  int64_t FDernierClic = 0;
  TGrilleEtiquettes FEtiquettes;
};

enum TColonneLegende : uint8_t { colVal = 1, colPercent = 2 };
enum TBordLegende : uint8_t { bdGauche = 1, bdHaut = 2, bdDroite = 4, bdBas = 8 };

class TVrPieLegend : public TVrDoubleBufferedCtrl {
 public:
  explicit TVrPieLegend(TComponent* AOwner);
  ~TVrPieLegend() override;

  bool AutoSize = true;
  uint8_t Edges = 0;
  TColor EdgeClr = clBlack;
  uint8_t Columns = colVal | colPercent;
  bool DrawNullValues = true;
  bool KeepNullValuesPosition = false;
  std::string NullValuesLegend;

  TVrPieGraph* Pie() const { return FPie; }
  TSize Sizes() const { return FSizes; }
  void Assign(const TVrPieLegend& ASource);
  // Measures the contents and takes their size (when AutoSize), then repaints.
  void Rafraichir();
  void DessinerTampon(int W, int H) override;
  void WndProc(TMessage& AMessage) override;
  // The rows as last painted: the title of the row (the value's name, "Autres", the null group).
  const std::vector<std::string>& Lignes() const { return FLignes; }

 protected:
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseLeave() override;

 private:
  friend class TVrPieGraph;
  void Peindre(TCanvas& C, bool AMesure);
  TVrPieGraph* FPie = nullptr;
  TSize FSizes;
  std::vector<std::string> FLignes;
};
