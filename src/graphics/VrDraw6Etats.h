#pragma once
// The six visual states of buttons and images, and the painter of a button face for each state in
// the light and the dark theme.

#include <array>
#include <cstdint>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"

enum EnumFBITypeImage : uint8_t { FBITI_Normal, FBITI_Disabled, FBITI_Click, FBITI_Down, FBITI_MouseOn, FBITI_DownMouseOn };
inline constexpr int KNombreEtats = 6;

// Placeholder frame colours, by state.
inline constexpr std::array<TColor, KNombreEtats> CouleursEtatsParDefaut = {0x00C0DCC0, 0x00C0C0C0, 0x00F0CAA6,
                                                                           0x0000008B, 0x002FFFAD, 0x007280FA};

// Paints the face and leaves the canvas font colour set for the caption.
void Dessiner6Etats(TCanvas& ACanvas, const TRect& ARect, EnumFBITypeImage AEtat, bool AAvecContour,
                    bool ASansLibelle, TColor ACouleurFond = clNone, TColor ACouleurTexte = clNone,
                    TColor ACouleurTexteEnfonce = clNone);
// The faces of an enabled and a disabled button in the dark theme, when the caller gives none:
// the skinned windows hand over their theme's when it is installed (the dark theme file's by default).
void DefinirFacesBoutonSombres(TColor ANormal, TColor ADesactive);
std::array<TPoint, 9> PolygoneCoinsCoupes(const TRect& ARect);
void DessinerCroixCadre(TImage& AImage, const TRect& ARect);
