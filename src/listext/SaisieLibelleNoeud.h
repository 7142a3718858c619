#pragma once
// The in-place text input of a node caption, kept apart from the list's headers (the input
// controls declare their validation keys themselves).

#include <cstdint>
#include <string>

#include "platform/canvas/Geometrie.h"

class TWinControl;

// Edits ATexte over ARectangle of AHote (at most AMaxLength characters); True when a text was
// taken, AToucheFinale then holds the validation key (the list's TypeToucheDeValidation value).
bool SaisirLibelleNoeud(TWinControl* AHote, const TRect& ARectangle, int AMaxLength, std::string& ATexte,
                        uint8_t& AToucheFinale);
