#pragma once
// The face of one bar: a plain rectangle, or a gradient from a lighter to a darker shade of the
// bar's colour, with an optional darker outline.

#include "charts/VrGraphObjects.h"
#include "platform/canvas/Canvas.h"

struct TOptionsFaceBarre {
  int MargeH = 0;
  int MargeV = 0;
  bool Degrade = true;
  bool DegradeVertical = false;
  bool ContourSombre = true;
};

// Both answer the rectangle painted (narrowed by the insets when they fit).
TRect PeindreBarre(TCanvas& C, TRect ARect, TColor AColor, const TOptionsFaceBarre& AOptions);
TRect PeindreBarreValeur(TCanvas& C, const TGraphValue& AValeur, const TOptionsFaceBarre& AOptions);
void PeindreDegrade(TCanvas& C, const TRect& ARect, TColor AColor, bool AVertical, bool AContourSombre);
