#pragma once
// Colour arithmetic shared by every painter: RGB <-> HLS on a 0..240 scale, lightening and
// darkening, grey test, companion colour of button groups, lightness/saturation scaling, and the
// choice of black or white text by contrast ratio. System colours (negative values) are resolved
// first; results are RGB values.

#include <cstdint>

#include "platform/canvas/Couleur.h"

struct TypeHLS {
  uint16_t H = 0;
  uint16_t L = 0;
  uint16_t S = 0;
  friend bool operator==(const TypeHLS&, const TypeHLS&) = default;
};

inline constexpr int KHLSMax = 240;
inline constexpr int KRGBMax = 255;
inline constexpr int KHueIndefinie = 160;

TypeHLS RGBVersHLS(TColor AColor);
TColor HLSVersRGB(const TypeHLS& AHLS);
int16_t HueVersRGB(int16_t AM1, int16_t AM2, int16_t AHue);
void AnalyserCouleurGrise(TColor& AColor, uint8_t& ARouge, uint8_t& AVert, uint8_t& ABleu, bool& AEstGris);
TColor CouleurAttenueeGroupeBoutons(TColor AColor);
TColor ModulerCouleurPourcentage(bool AAppliquer, TColor AColor, int APourcentageL, int APourcentageS);
double CanalLineaireSRGB(uint8_t ACanal);
double LuminanceRelative(TColor AColor);
double RapportContraste(TColor ACouleur1, TColor ACouleur2);
TColor CouleurTexteContrastee(TColor AFond);
TColor AssombrirCouleur(TColor AColor, unsigned AQuantite);
TColor EclaircirCouleur(TColor AColor, unsigned AQuantite);
