/*
 * Builds colour and shape records and works out where a picture goes in a rectangle.
 * DessinerGraphicDansRect asks CalculerRectImage for the picture's place, which reduces the size
 * where needed and leaves the alignment to PlacerRectDansRect. The rest are small helpers for
 * parity and for comparing check box states. Nothing here keeps state between calls.
 */
#include "graphics/VrDrawTypes.h"

#include <cmath>

TCtrlColors TCtrlColors::CreateMulti(TColor AFont, TColor AClient, TColor ABorder, TColor ABackground) {
  return {AFont, AClient, ABorder, ABackground};
}
TCtrlColors TCtrlColors::CreateOne(TColor AColor, TColor ABackground) { return {AColor, AColor, AColor, ABackground}; }

TShapeInfos TShapeInfos::CreateFull(TypeCharShape AShape, const std::string& AText, const TCtrlColors& AColors,
                                    const std::string& AHint, TypePerimetre APerimetre) {
  TShapeInfos r;
  r.FShape = AShape;
  r.FText = AText;
  r.Colors = AColors;
  r.FHint = AHint;
  r.FPerimetre = APerimetre;
  return r;
}

// Horizontal centring takes the same half difference off both sides, so an odd difference leaves
// the width one pixel larger: 5 in 10 gives margins of 2 and a width of 6. Vertically the bottom
// is set from the height, which stays exact.
TRect PlacerRectDansRect(int ALargeur, int AHauteur, const TRect& ARect, int AAlignH, int AAlignV) {
  TRect r = ARect;
  switch (AAlignH) {
    case 0: r.Right = r.Left + ALargeur; break;
    case 1: r.Left = ARect.Right - ALargeur; break;
    case 2: {
      const int d = (ARect.Width() - ALargeur) / 2;
      r.Left = ARect.Left + d;
      r.Right = ARect.Right - d;
      break;
    }
  }
  switch (AAlignV) {
    case 0: r.Bottom = r.Top + AHauteur; break;
    case 1: r.Top = ARect.Bottom - AHauteur; break;
    case 2: {
      const int d = (ARect.Height() - AHauteur) / 2;
      r.Top = ARect.Top + d;
      r.Bottom = r.Top + AHauteur;
      break;
    }
  }
  return r;
}

// The picture is reduced to fit but not enlarged, width first, then height: 200x100 in 100x40
// becomes 100x50, then 80x40. With no picture or no room, the result is a zero-width rectangle at
// the left edge.
bool CalculerRectImage(const TRect& ARect, const TImage* AImage, int AAlignH, int AAlignV, TRect& AResultat) {
  if (!AImage || AImage->Empty() || ARect.Width() <= 0 || ARect.Height() <= 0) {
    AResultat = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Bottom);
    return false;
  }
  int w = AImage->Width(), h = AImage->Height();
  if (w > ARect.Width()) {
    w = ARect.Width();
    h = static_cast<int>(std::trunc(double(ARect.Width()) * AImage->Height() / AImage->Width()));
  }
  if (h > ARect.Height()) {
    h = ARect.Height();
    w = static_cast<int>(std::trunc(double(ARect.Height()) * AImage->Width() / AImage->Height()));
  }
  AResultat = PlacerRectDansRect(w, h, ARect, AAlignH, AAlignV);
  // Removes the extra pixel that horizontal centring may leave.
  AResultat.SetWidth(w);
  AResultat.SetHeight(h);
  return true;
}

TRect DessinerGraphicDansRect(TCanvas& ACanvas, const TRect& ARect, const TImage* AImage, int AAlignH, int AAlignV) {
  TRect r;
  if (!CalculerRectImage(ARect, AImage, AAlignH, AAlignV, r)) return r;
  if (AImage->Width() <= r.Width() && AImage->Height() <= r.Height())
    ACanvas.Draw(r.Left, r.Top, *AImage);
  else
    ACanvas.StretchDraw(r, *AImage);
  return r;
}

int RendreImpair(int AValeur, bool AVersLeHaut) {
  if (EstImpair(AValeur)) return AValeur;
  return AVersLeHaut ? AValeur + 1 : AValeur - 1;
}

int RendrePair(int AValeur, bool AVersLeHaut) {
  if (EstPair(AValeur)) return AValeur;
  return AVersLeHaut ? AValeur + 1 : AValeur - 1;
}

bool EtatsCaseDifferents(const TypeEtatCaseACocher& A, const TypeEtatCaseACocher& B) {
  return A.Coche != B.Coche || A.Partiel != B.Partiel || A.Actif != B.Actif || A.Survol != B.Survol ||
         A.Enfonce != B.Enfonce || A.BordureFoncee != B.BordureFoncee || A.SansCadre != B.SansCadre;
}
