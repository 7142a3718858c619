#pragma once
// Types shared by the drawing kit: a drawn shape with its colours, the state from which check
// boxes, radio buttons and toggle switches are drawn, and placement of a picture or box in a
// rectangle. Alignment codes: 0 start (left/top), 1 end (right/bottom), 2 centre; any other value
// leaves that axis as it is.

#include <cstdint>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"

enum TypeCharShape : uint8_t {
  csInvalid, csRect, csFixedRect, csRoundRect, csLosange, csCircle, csTriangle, csFicheT, csPentagon, csHexagon, csOctogon
};
enum TypePerimetre : uint8_t { pFin, pEpais, pSans };

struct TCtrlColors {
  TColor FFontColor = 0;
  TColor FClientColor = 0;
  TColor FBorderColor = 0;
  TColor FBackgroundColor = 0;
  static TCtrlColors CreateMulti(TColor AFont, TColor AClient, TColor ABorder, TColor ABackground);
  static TCtrlColors CreateOne(TColor AColor, TColor ABackground);
};

struct TShapeInfos {
  TypeCharShape FShape = csInvalid;
  TypePerimetre FPerimetre = pFin;
  std::string FText;
  std::string FHint;
  TCtrlColors Colors;
  static TShapeInfos CreateFull(TypeCharShape AShape, const std::string& AText, const TCtrlColors& AColors,
                                const std::string& AHint, TypePerimetre APerimetre);
  bool Initialized() const { return FShape != csInvalid; }
  void Reset() { *this = TShapeInfos(); }
};

struct TypeEtatCaseACocher {
  bool Coche = false;
  bool Partiel = false;
  bool Actif = true;
  bool Survol = false;
  bool Enfonce = false;
  bool BordureFoncee = false;
  bool SansCadre = false;  // the mark alone, on the background it is drawn over
};

bool CalculerRectImage(const TRect& ARect, const TImage* AImage, int AAlignH, int AAlignV, TRect& AResultat);
TRect DessinerGraphicDansRect(TCanvas& ACanvas, const TRect& ARect, const TImage* AImage, int AAlignH, int AAlignV);
TRect PlacerRectDansRect(int ALargeur, int AHauteur, const TRect& ARect, int AAlignH, int AAlignV);
constexpr bool EstImpair(int AValeur) { return (AValeur & 1) != 0; }
constexpr bool EstPair(int AValeur) { return !EstImpair(AValeur); }
int RendreImpair(int AValeur, bool AVersLeHaut);
int RendrePair(int AValeur, bool AVersLeHaut);
bool EtatsCaseDifferents(const TypeEtatCaseACocher& A, const TypeEtatCaseACocher& B);
