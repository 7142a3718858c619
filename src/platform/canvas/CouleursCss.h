#pragma once
// Colours written as text, as style sheets and markup write them: the CSS colour keywords,
// hexadecimal "#RGB" and "#RRGGBB", rgb() and hsl(). Sound readings only: "#F00" is pure red (each
// digit doubled), rgb() components beyond 255 (or 100%) are held at the maximum, never wrapped.

#include <string>
#include <string_view>

#include "platform/canvas/Couleur.h"

bool CouleurCssDepuisNom(std::string_view ANom, TColor& AColor);
bool CouleurCssDepuisHexa(std::string_view ATexte, TColor& AColor);
// Hue in degrees, saturation and lightness in 0..1.
TColor HslVersRgb(double ATeinte, double ASaturation, double ALuminosite);
// Any of the forms above; false (and AColor unchanged) when the text is none of them.
bool LireCouleurCss(std::string_view ATexte, TColor& AColor);

// The keyword of a colour (the first in alphabetical order when two name it); false when none does.
bool NomCssDepuisCouleur(TColor AColor, std::string& ANom);
