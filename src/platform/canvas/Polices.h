#pragma once
// The program's fonts. Drawing never looks at the machine's own font set-up: at first use the
// program builds its own fontconfig configuration from the embedded resource "POLICES" (type
// "FONTCONFIG"), which maps the faces the drawing code names (Arial, Courier New, Tahoma, Calibri,
// Small Fonts, ...) onto metric-compatible Debian fonts, and registers the symbol font "Sarp-Font"
// from the embedded resource "SARPFONT" (type "FONT"). Text therefore lays out the same on every
// machine with those packages, which is what lets tests compare pictures.

#include <string>

#include "platform/rtl/Exception.h"

typedef struct _PangoFontMap PangoFontMap;

VR_DECLARE_EXCEPTION(EPolices, Exception);

// Builds the configuration once; raises EPolices when it cannot be built.
void InitialiserPolices();
// The program's font map (initialised on first use); owned by this unit.
PangoFontMap* CartePolices();
// The face name of the symbol font.
inline constexpr const char* KNomPoliceSymboles = "Sarp-Font";
bool PoliceSymbolesDisponible();
// The font file a face name resolves to (for checks and diagnostics).
std::string FichierPolicePour(const std::string& AFamille, bool AGras = false);
