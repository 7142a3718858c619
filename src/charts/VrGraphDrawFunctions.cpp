/*
 * Paints a bar's face as a flat fill or as a gradient of one-pixel strips, optionally outlined in
 * a darker shade. The insets are taken off first, and the narrowed rectangle is returned so that
 * the caller knows where the bar was painted. Gradient and outline shades derive from the bar's
 * own colour, with separate rules for greys and for other colours.
 */
#include "charts/VrGraphDrawFunctions.h"

#include <algorithm>

#include "graphics/VrCouleurs.h"

TRect PeindreBarre(TCanvas& C, TRect ARect, TColor AColor, const TOptionsFaceBarre& AOptions) {
  // An inset that would leave no width is ignored: a margin of 5 applies to a width of 11 but not
  // to 10. Height is tested separately.
  if (AOptions.MargeH > 0 && 2 * AOptions.MargeH < ARect.Width()) {
    ARect.Left += AOptions.MargeH;
    ARect.Right -= AOptions.MargeH;
  }
  if (AOptions.MargeV > 0 && 2 * AOptions.MargeV < ARect.Height()) {
    ARect.Top += AOptions.MargeV;
    ARect.Bottom -= AOptions.MargeV;
  }
  TSauvegardeCanvas garde(C);
  if (AOptions.Degrade) {
    PeindreDegrade(C, ARect, AColor, AOptions.DegradeVertical, AOptions.ContourSombre);
  } else {
    C.Brush.Color = AColor;
    C.Brush.Style = TBrushStyle::bsSolid;
    if (AOptions.ContourSombre) {
      C.Pen.Color = AssombrirCouleur(AColor, 120);
      C.Pen.Style = TPenStyle::psSolid;
      C.Pen.Width = 1;
      C.Rectangle(ARect);
    } else {
      C.FillRect(ARect);
    }
  }
  return ARect;
}

TRect PeindreBarreValeur(TCanvas& C, const TGraphValue& AValeur, const TOptionsFaceBarre& AOptions) {
  return PeindreBarre(C, AValeur.ValRect, AValeur.ValColor, AOptions);
}

void PeindreDegrade(TCanvas& C, const TRect& ARect, TColor AColor, bool AVertical, bool AContourSombre) {
  if (ARect.Width() <= 0 || ARect.Height() <= 0) return;
  uint8_t r = 0, g = 0, b = 0;
  bool gris = false;
  AnalyserCouleurGrise(AColor, r, g, b, gris);
  TColor debut = 0, fin = 0;
  if (!gris) {
    TypeHLS h = RGBVersHLS(AColor);
    // Clamped as int before narrowing: a lightness of 100 becomes 120, while 230 comes down to
    // 200.
    h.L = static_cast<uint16_t>(std::clamp(h.L + 20, 80, 200));
    h.S = static_cast<uint16_t>(std::clamp(h.S + 20, 80, 200));
    debut = HLSVersRGB(h);
    fin = AssombrirCouleur(debut, 50);
  } else {
    // The floor of 50 keeps the subtraction below from wrapping in uint8_t: grey 30 starts at 50
    // and ends at 0.
    auto plancher = [](uint8_t c) { return static_cast<uint8_t>(std::max<int>(c, 50)); };
    debut = RGBCouleur(plancher(r), plancher(g), plancher(b));
    fin = RGBCouleur(static_cast<uint8_t>(RougeDe(debut) - 50), static_cast<uint8_t>(VertDe(debut) - 50),
                     static_cast<uint8_t>(BleuDe(debut) - 50));
  }
  TSauvegardeCanvas garde(C);
  C.Brush.Style = TBrushStyle::bsSolid;
  const int n = AVertical ? ARect.Height() : ARect.Width();
  // Shade of strip i: going from 200 to 150 over 10 strips, the last one (i = 9) gets 155. The
  // early return on an empty rectangle keeps n above zero.
  auto canal = [n](int d, int f, int i) { return static_cast<uint8_t>(static_cast<int>(d - i * double(d - f) / n)); };
  for (int i = 0; i < n; ++i) {
    C.Brush.Color = RGBCouleur(canal(RougeDe(debut), RougeDe(fin), i), canal(VertDe(debut), VertDe(fin), i),
                               canal(BleuDe(debut), BleuDe(fin), i));
    C.FillRect(AVertical ? Rect(ARect.Left, ARect.Top + i, ARect.Right, ARect.Top + i + 1)
                         : Rect(ARect.Left + i, ARect.Top, ARect.Left + i + 1, ARect.Bottom));
  }
  if (AContourSombre) {
    TColor contour = 0;
    if (!gris) {
      contour = AssombrirCouleur(fin, 30);
    } else {
      auto moins70 = [](uint8_t c) { return static_cast<uint8_t>(std::max(0, c - 70)); };
      contour = RGBCouleur(moins70(RougeDe(debut)), moins70(VertDe(debut)), moins70(BleuDe(debut)));
    }
    // With a clear brush, Rectangle draws the outline without covering the strips.
    C.Brush.Style = TBrushStyle::bsClear;
    C.Pen.Color = contour;
    C.Pen.Style = TPenStyle::psSolid;
    C.Pen.Width = 1;
    C.Rectangle(ARect);
  }
}
