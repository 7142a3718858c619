#include "platform/canvas/Couleur.h"

namespace {
TResolveurCouleurSysteme GResolveur = nullptr;
}

void DefinirResolveurCouleurSysteme(TResolveurCouleurSysteme AResolveur) { GResolveur = AResolveur; }

TColor CouleurSystemeParDefaut(int ANumero) {
  // The classic light scheme: scroll bar, background, active caption, inactive caption, menu,
  // window, window frame, menu text, window text, caption text, active border, inactive border,
  // app workspace, highlight, highlight text, button face, button shadow, grey text, button text,
  // inactive caption text, button highlight, 3D dark shadow, 3D light, info text, info background,
  // (unused), hot light, gradient active caption, gradient inactive caption, menu highlight, menu bar.
  static constexpr TColor Table[] = {
      0x00C8C8C8, 0x00000000, 0x00D1B499, 0x00DBCDBF, 0x00F0F0F0, 0x00FFFFFF, 0x00646464, 0x00000000,
      0x00000000, 0x00000000, 0x00B4B4B4, 0x00FCF7F4, 0x00ABABAB, 0x00D77800, 0x00FFFFFF, 0x00F0F0F0,
      0x00A0A0A0, 0x006D6D6D, 0x00000000, 0x00000000, 0x00FFFFFF, 0x00696969, 0x00E3E3E3, 0x00000000,
      0x00E1FFFF, 0x00000000, 0x00CC6600, 0x00EAD1B9, 0x00F2E4D7, 0x00FF9933, 0x00F0F0F0};
  if (ANumero < 0 || ANumero >= static_cast<int>(sizeof(Table) / sizeof(Table[0]))) return clBlack;
  return Table[ANumero];
}

TColor CouleurSysteme(TColor AColor) {
  if (AColor >= 0) return AColor;
  const int numero = AColor & 0xFF;
  const TColor c = GResolveur ? GResolveur(numero) : CouleurSystemeParDefaut(numero);
  return c < 0 ? CouleurSystemeParDefaut(numero) : (c & 0x00FFFFFF);
}
