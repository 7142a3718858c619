#pragma once
// Colour values as the whole program passes them: a signed 32-bit value, 0x00BBGGRR for an RGB
// colour (red in the low byte); a negative value names a system colour by its low byte and is
// resolved when drawn; clNone (0x1FFFFFFF) means "not set / none / the default".

#include <cstdint>

using TColor = int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clLime = 0x0000FF00;
inline constexpr TColor clBlue = 0x00FF0000;

// System colours (negative values), by the number in their low byte.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

constexpr TColor RGBCouleur(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<TColor>(R | (G << 8) | (B << 16));
}
constexpr uint8_t RougeDe(TColor C) { return static_cast<uint8_t>(C & 0xFF); }
constexpr uint8_t VertDe(TColor C) { return static_cast<uint8_t>((C >> 8) & 0xFF); }
constexpr uint8_t BleuDe(TColor C) { return static_cast<uint8_t>((C >> 16) & 0xFF); }

// Answers the current RGB value of a system colour (its number is the value's low byte).
using TResolveurCouleurSysteme = TColor (*)(int ANumero);
// Installs the resolver the theme provides; null gives back the built-in light table.
void DefinirResolveurCouleurSysteme(TResolveurCouleurSysteme AResolveur);
// The built-in light table of system colours.
TColor CouleurSystemeParDefaut(int ANumero);

// The value unchanged when not negative, else the current RGB value of the system colour; never
// fails (an unknown number gives black). clNone and clDefault are returned unchanged.
TColor CouleurSysteme(TColor AColor);
