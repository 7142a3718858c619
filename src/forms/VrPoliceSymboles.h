#pragma once
// The symbol font and the named cursors. The font "Sarp-Font" is loaded privately into the
// process from the program's resources; one glyph can be rendered to a PNG image or an HTML img
// element. The toolkit's 42 named cursors map by number to the cursors the window layer has.

#include <memory>
#include <string>

#include "graphics/VrPNGImage.h"
#include "graphics/VrSarpFontCombinaisons.h"

// True when the symbol font could be loaded.
bool ChargerPoliceSymboles();
// None for an undefined glyph (no code and no text).
std::unique_ptr<TVrPngImage> GlypheVersPng(TSize ATaille, const TypeInfoChar& AGlyphe, bool ATransparent, TColor ACouleur);
// AResultat becomes an img element with the glyph as an embedded PNG; untouched for an undefined glyph.
void DessinerGlypheSymbole(int ATaille, const TypeInfoChar& AGlyphe, TColor ACouleur, std::string& AResultat);

inline constexpr int KNombreCurseursNommes = 42;
// The resource name of a named cursor (1 to 42); empty outside.
std::string NomCurseurNomme(int ANumero);
// The window layer's cursor for a named cursor; the default cursor for the others.
int CurseurNomme(int ANumero);
// Puts the 42 named cursors into the screen's cursor table at their numbers (at start-up, before
// any window), so that a control whose Cursor is 25 shows the hand.
void InstallerCurseursNommes();
