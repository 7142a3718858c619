/*
 * Converts colours to integer HLS, changes lightness or saturation there and converts back, while
 * the contrast functions work in floating point on linear light. No state is kept between calls.
 * Integer rounding means that a round trip through HLS may not give back the exact colour.
 */
#include "graphics/VrCouleurs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TypeHLS RGBVersHLS(TColor AColor) {
  const TColor c = CouleurSysteme(AColor);
  const int R = RougeDe(c), G = VertDe(c), B = BleuDe(c);
  const int cMax = std::max({R, G, B}), cMin = std::min({R, G, B});
  TypeHLS r;
  // Adding half the divisor rounds to nearest: pure red gives (255 * 240 + 255) / 510 = 120.
  const int L = ((cMax + cMin) * KHLSMax + KRGBMax) / (2 * KRGBMax);
  r.L = static_cast<uint16_t>(L);
  // Greys must leave here, since d would be zero below. Their hue of 160 is also that of pure
  // blue, so test S, not H, to recognise a grey.
  if (cMax == cMin) {
    r.S = 0;
    r.H = KHueIndefinie;
    return r;
  }
  int S;
  if (L <= KHLSMax / 2)
    S = ((cMax - cMin) * KHLSMax + (cMax + cMin) / 2) / (cMax + cMin);
  else
    S = ((cMax - cMin) * KHLSMax + (2 * KRGBMax - cMax - cMin) / 2) / (2 * KRGBMax - cMax - cMin);
  r.S = static_cast<uint16_t>(S);
  const int d = cMax - cMin;
  // Each channel's distance from the maximum becomes 0 to 40, a sixth of the hue circle. For (255,
  // 128, 0), Gd is 20 and Bd is 40, so H is 20.
  const int Rd = ((cMax - R) * (KHLSMax / 6) + d / 2) / d;
  const int Gd = ((cMax - G) * (KHLSMax / 6) + d / 2) / d;
  const int Bd = ((cMax - B) * (KHLSMax / 6) + d / 2) / d;
  int H;
  if (R == cMax)
    H = Bd - Gd;
  else if (G == cMax)
    H = KHLSMax / 3 + Rd - Bd;
  else
    H = 2 * KHLSMax / 3 + Gd - Rd;
  // A red leaning to blue comes out negative: (255, 0, 128) gives 20 - 40 = -20, stored as 220.
  if (H < 0) H += KHLSMax;
  if (H > KHLSMax) H -= KHLSMax;
  r.H = static_cast<uint16_t>(H);
  return r;
}

int16_t HueVersRGB(int16_t AM1, int16_t AM2, int16_t AHue) {
  int hue = AHue;
  // One correction is enough because HLSVersRGB passes a hue shifted by at most a third of the
  // circle, 80.
  if (hue < 0) hue += KHLSMax;
  if (hue > KHLSMax) hue -= KHLSMax;
  const int m1 = AM1, m2 = AM2;
  int r;
  // Over the circle a channel climbs from m1 to m2, holds m2, falls back and holds m1.
  if (hue < KHLSMax / 6)
    r = m1 + ((m2 - m1) * hue + KHLSMax / 12) / (KHLSMax / 6);
  else if (hue < KHLSMax / 2)
    r = m2;
  else if (hue < 2 * KHLSMax / 3)
    r = m1 + ((m2 - m1) * (2 * KHLSMax / 3 - hue) + KHLSMax / 12) / (KHLSMax / 6);
  else
    r = m1;
  return static_cast<int16_t>(r);
}

TColor HLSVersRGB(const TypeHLS& AHLS) {
  const int H = AHLS.H, L = AHLS.L, S = AHLS.S;
  int R, G, B;
  if (S == 0) {
    R = G = B = (L * KRGBMax) / KHLSMax;
  } else {
    int M2;
    // M2 is the strongest channel level and M1 its mirror around L: L 120 with S 240 gives 240 and
    // 0.
    if (L <= KHLSMax / 2)
      M2 = (L * (KHLSMax + S) + KHLSMax / 2) / KHLSMax;
    else
      M2 = L + S - (L * S + KHLSMax / 2) / KHLSMax;
    const int M1 = 2 * L - M2;
    auto canal = [&](int hue) {
      return (HueVersRGB(static_cast<int16_t>(M1), static_cast<int16_t>(M2), static_cast<int16_t>(hue)) * KRGBMax +
              KHLSMax / 2) /
             KHLSMax;
    };
    R = canal(H + KHLSMax / 3);
    G = canal(H);
    B = canal(H - KHLSMax / 3);
  }
  // Red sits in the low byte. The masks wrap rather than clamp, so L and S must arrive within
  // 0..240.
  return (R & 0xFF) + (G & 0xFF) * 256 + (B & 0xFF) * 65536;
}

void AnalyserCouleurGrise(TColor& AColor, uint8_t& ARouge, uint8_t& AVert, uint8_t& ABleu, bool& AEstGris) {
  // The caller's colour is replaced too: it returns as the resolved RGB value.
  AColor = CouleurSysteme(AColor);
  ARouge = RougeDe(AColor);
  AVert = VertDe(AColor);
  ABleu = BleuDe(AColor);
  AEstGris = std::abs(ARouge - AVert) < 10 && std::abs(ARouge - ABleu) < 10 && std::abs(AVert - ABleu) < 10;
  if (!AEstGris) AEstGris = RGBVersHLS(AColor).S < 8;
}

TColor CouleurAttenueeGroupeBoutons(TColor AColor) {
  uint8_t r, g, b;
  bool gris;
  AnalyserCouleurGrise(AColor, r, g, b, gris);
  if (gris) {
    // Greys become light greys: 100 gives 180, 150 gives 200, 230 gives 255.
    auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v + 50, 180, 255)); };
    return RGBCouleur(c(r), c(g), c(b));
  }
  TypeHLS h = RGBVersHLS(AColor);
  // The floor can also raise a weak saturation: 200 becomes 100, but 30 becomes 60.
  h.S = static_cast<uint16_t>(std::max(int(h.S) - 100, 60));
  h.L = h.L < 140 ? 160 : (h.L < 160 ? 200 : 220);
  return HLSVersRGB(h);
}

TColor ModulerCouleurPourcentage(bool AAppliquer, TColor AColor, int APourcentageL, int APourcentageS) {
  // Returned as received, so a system colour stays unresolved on this path.
  if (!AAppliquer) return AColor;
  TypeHLS h = RGBVersHLS(AColor);
  h.L = static_cast<uint16_t>((h.L * APourcentageL) / 100);
  h.S = static_cast<uint16_t>((h.S * APourcentageS) / 100);
  return HLSVersRGB(h);
}

double CanalLineaireSRGB(uint8_t ACanal) {
  const double v = ACanal / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LuminanceRelative(TColor AColor) {
  const TColor c = CouleurSysteme(AColor);
  return (0.2126 * CanalLineaireSRGB(RougeDe(c)) + 0.7152 * CanalLineaireSRGB(VertDe(c))) +
         0.0722 * CanalLineaireSRGB(BleuDe(c));
}

double RapportContraste(TColor ACouleur1, TColor ACouleur2) {
  // The 0.05 terms keep the divisor above zero for black; black against white gives 1.05 / 0.05 =
  // 21. Inverting a ratio below 1 makes the argument order irrelevant.
  const double r = (LuminanceRelative(ACouleur1) + 0.05) / (LuminanceRelative(ACouleur2) + 0.05);
  return r < 1.0 ? 1.0 / r : r;
}

TColor CouleurTexteContrastee(TColor AFond) {
  // White wins as soon as it reaches 4.5, even where black would contrast more: grey 118 (about
  // 4.54) takes white, grey 119 (about 4.48) takes black.
  return RapportContraste(CouleurSysteme(AFond), clWhite) >= 4.5 ? clWhite : clBlack;
}

TColor AssombrirCouleur(TColor AColor, unsigned AQuantite) {
  TypeHLS h = RGBVersHLS(AColor);
  // Compared before subtracting because the unsigned difference would wrap: L 30 less 50 gives 0.
  h.L = h.L < AQuantite ? 0 : static_cast<uint16_t>(h.L - AQuantite);
  return HLSVersRGB(h);
}

TColor EclaircirCouleur(TColor AColor, unsigned AQuantite) {
  TypeHLS h = RGBVersHLS(AColor);
  h.L = static_cast<uint16_t>(std::min<unsigned>(KHLSMax, h.L + AQuantite));
  return HLSVersRGB(h);
}
