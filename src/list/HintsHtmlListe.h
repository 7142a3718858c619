#pragma once
// The hint texts of the list as HTML blocks for the hint window: every hint comes out in the list's
// current font size (which follows the zoom) and, when asked, in the styles and colours of the
// element it belongs to.

#include <string>

#include "html/VrHTMLUtils.h"
#include "platform/canvas/Canvas.h"

// A text that may already be marked HTML content (its layout width is kept); a plain text is
// escaped and its line breaks become breaks. Empty (no hint) when the text is only blanks.
[[nodiscard]] std::string HintHtmlControle(const std::string& ATexte, const TColorsArray& ACouleurs,
                                           TFontStyles AStyles, int ATaillePolicePoints);
// An HTML fragment built by the caller, laid out at ALargeur; taken as it stands.
[[nodiscard]] std::string TexteHtmlStyle(const std::string& ATexte, const TColorsArray& ACouleurs, TFontStyles AStyles,
                                         int ALargeur, int ATaillePolicePoints);
