#pragma once
// Where a window was last left, kept per window name in the user's settings
// ("Software\Tremalin\Placements\<name>": Left, Top, Width, Height). A window with no saved place,
// or whose saved place is not usable any more, is centred on the main form at its own size.
#include <string>

class TForm;

// Puts the form back at its saved place (a resizable form also takes back its saved size), else
// centres it on the main form; answers whether a saved place was used.
bool RestaurerPlacementFenetre(TForm& AForme, const std::string& ANom);
void SauverPlacementFenetre(const TForm& AForme, const std::string& ANom);
