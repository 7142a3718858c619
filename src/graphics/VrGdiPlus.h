#pragma once
// Anti-aliased shapes on a canvas, taking pen and brush from the canvas as the plain calls would:
// lines, polygons, ellipses, arcs and pies, square and rounded rectangles, capsules, the three state
// controls (check box, radio button, toggle switch), a label pointing to one side, a capsule button
// with image and text, three dots, a circled plus, regular polygons, and the general shape painter
// DessinerForme. Each call draws in the canvas's anti-aliased mode with the half-pixel convention
// and puts the canvas mode back. Alpha convention: 0 means opaque. Hatch codes: 0..52 hatch styles,
// 53 solid. Rounding: round = to nearest, ties to even.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/VrDrawTypes.h"
#include "platform/canvas/Canvas.h"

inline constexpr int KHachureSolide = 53;

// The drawing context of a series of anti-aliased calls on one canvas.
class TGraphicsGDIPlus {
 public:
  explicit TGraphicsGDIPlus(TCanvas& ACanvas) : FCanvas(ACanvas) {}
  TCanvas& Canvas() const { return FCanvas; }

 private:
  TCanvas& FCanvas;
};

// Switches a canvas to the anti-aliased mode for a scope.
class TModeLisse {
 public:
  explicit TModeLisse(TCanvas& ACanvas, bool ADemiPixel = true);
  ~TModeLisse();
  TModeLisse(const TModeLisse&) = delete;
  TModeLisse& operator=(const TModeLisse&) = delete;

 private:
  TCanvas& FCanvas;
  bool FLisse;
  bool FDemiPixel;
};

struct TypeResultatForme {
  TRect RectTexte;
  TRect RectForme;
  TColor CouleurStylo = 0;
  TColor CouleurPinceau = 0;
};

TGraphicsGDIPlus CreerGraphicsGDIPlus(TCanvas& ACanvas);
TRectF RectTraitGDIPlus(const TCanvas& ACanvas, const TRect& ARect);
TRectF RectVersGPRect(const TRect& ARect);
uint32_t CouleurVersARGB(TColor AColor, uint8_t AAlpha);
TTraitLisse CreerStyloGDIPlus(const TPen& APen);
TRemplissageLisse CreerPinceauGDIPlus(const TCanvas& ACanvas, int AHachure, uint8_t AAlpha);
std::vector<TPointF> PointsVersGPPoints(std::span<const TPoint> APoints);

void PolylineGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, std::span<const TPoint> APoints);
void PolygoneGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, std::span<const TPoint> APoints, uint8_t AAlpha, int AHachure);
void SecteurPleinGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, double ADebut, double ABalayage,
                         uint8_t AAlpha, int AHachure);
void ArcGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, double ADebut, double ABalayage);
void SecteurGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, double ADebut, double ABalayage);
void EllipsePleineGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, uint8_t AAlpha, int AHachure);
void EllipseGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect);
void LigneGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, TPoint AP1, TPoint AP2);
void RectangleGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, uint8_t AAlpha, int AHachure);

void CapsuleGDIPlus(TCanvas& C, const TRect& ARect, uint8_t AAlpha);
void RectArrondiGDIPlus(TCanvas& C, const TRect& ARect, uint8_t AAlpha, int ARayon);
void CouleursCaseACocher(const TypeEtatCaseACocher& AEtat, TColor& ABordure, TColor& AMarque, TColor& AFond);
void DessinerCaseACocherGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, const TypeEtatCaseACocher& AEtat);
void DessinerBoutonRadioGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, const TypeEtatCaseACocher& AEtat);
void DessinerInterrupteurGDIPlus(TGraphicsGDIPlus& G, TCanvas& C, const TRect& ARect, const TypeEtatCaseACocher& AEtat,
                                 int ALargeurContour);
TRect DessinerOngletTexte(TGraphicsGDIPlus& G, TCanvas& C, TPoint AAncre, int ALargeurMax, const std::string& ATexte,
                          int ACote, TColor ACouleurFond, TColor ACouleurContour);
void DessinerImageEtTexte(TCanvas& C, const TRect& ARect, const std::string& ATexte, const TImage* AImage, int ACoteImage);
void DessinerTroisPoints(TCanvas& C, const TRect& ARect, int ADiametre, TColor AColor);
void DessinerRondPlus(TGraphicsGDIPlus& G, TCanvas& C, TColor AColor, const TRect& ARect);
std::vector<TPoint> PointsPolygoneRegulier(const TRect& ARect, int ANombreCotes, double AAngleDepart);
TypeResultatForme DessinerForme(TCanvas& C, TypeCharShape AForme, const TRect& ARect, const TCtrlColors& ACouleurs,
                                const std::string& ATexte, TypePerimetre APerimetre, bool AMesureSeule, bool ALisse);
