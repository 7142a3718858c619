#pragma once
// Text drawing and measuring on a canvas: four alignments, end ellipsis, word wrap, a one-pixel
// halo in a contrasting colour, clipping to whole lines; measuring with a font at a resolution;
// shrinking a font to a width; ink bounds from the glyph outlines. Texts are cut to 2000
// characters on one line and 43679 otherwise (UTF-16 units), so a huge text cannot slow drawing.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/canvas/Alignement.h"
#include "platform/canvas/Canvas.h"

enum TypeAlignementTexte : uint8_t { atGauche = 0, atDroite = 1, atCentre = 2, atAvantPoint = 3 };

using TypeOptionsDessinTexte = uint8_t;
inline constexpr TypeOptionsDessinTexte odtLigneUnique = 1;
inline constexpr TypeOptionsDessinTexte odtSansEllipse = 2;
inline constexpr TypeOptionsDessinTexte odtHalo = 4;
inline constexpr TypeOptionsDessinTexte odtPrefixes = 8;

inline constexpr size_t KLimiteTexteLigneUnique = 2000;
inline constexpr size_t KLimiteTexteMultiLigne = 43679;

uint32_t CalculerFlagsDrawText(std::string_view ATexte, TypeAlignementTexte AAlignement, TypeOptionsDessinTexte AOptions);
std::string TronquerTexteAAfficher(std::string_view ATexte, TypeOptionsDessinTexte AOptions);
TRect CalculerRectTexte(TCanvas& ACanvas, int AX, int AY, int ALargeur, std::string_view ATexte,
                        TypeAlignementTexte AAlignement, TFontStyles AStyle, TypeOptionsDessinTexte AOptions);
TRect DessinerTexteAvecHalo(TCanvas& ACanvas, const TRect& ARect, std::string_view ATexte, uint32_t AFlags,
                            TypeOptionsDessinTexte AOptions, TColor ACouleurHalo);
TRect DessinerTexteAligne(TCanvas& ACanvas, int AX, int AY, int ALargeur, int AHauteur, std::string_view ATexte,
                          TypeAlignementTexte AAlignement, TFontStyles AStyle, TypeOptionsDessinTexte AOptions,
                          TColor ACouleurHalo = clNone);
TRect DessinerTexteAligneXY(TCanvas& ACanvas, int AX, int AY, int ALargeur, std::string_view ATexte,
                            TypeAlignementTexte AAlignement, TFontStyles AStyle, TypeOptionsDessinTexte AOptions,
                            TColor ACouleurHalo = clNone);
TRect DessinerTexteAligneRect(TCanvas& ACanvas, const TRect& ARect, std::string_view ATexte,
                              TypeAlignementTexte AAlignement, TFontStyles AStyle, TypeOptionsDessinTexte AOptions,
                              TColor ACouleurHalo = clNone);
TRect DessinerTexteDansRect(TCanvas& ACanvas, const TRect& ARect, std::string_view ATexte, TAlignment AAlignement,
                            TypeOptionsDessinTexte AOptions, TColor ACouleurHalo = clNone);
void TextOutAvecContour(TCanvas& ACanvas, int AX, int AY, std::string_view ATexte, TColor ACouleurTexte,
                        TColor ACouleurContour);
TSize HauteurLigneTexte(TCanvas& ACanvas);
// ATaille: in, the width limit (cx) and the starting font height (cy); out, the last extent measured.
bool AjusterPoliceALaLargeur(TCanvas& ACanvas, TSize& ATaille, std::string_view ATexte);
TSize MesurerTexteAvecPolice(const TFont* AFont, std::string_view ATexte, int APixelsParPouce);
TSize MesurerRectTexteAvecPolice(const TFont* AFont, std::string_view ATexte, const TRect& ARect, uint32_t AFlags,
                                 int APixelsParPouce);
bool LimitesEncreTexte(TCanvas& ACanvas, std::string_view ATexte, TSize& ATaille, TPoint& ADecalage);
