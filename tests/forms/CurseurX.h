#pragma once
// The cursor an X server shows now, read through XFixes (kept out of the tests' headers: Xlib's
// macros clash with the toolkit's names).

#include <string>
#include <vector>

namespace testsolvard {

// Width, height, then the pixels of the cursor shown on display AAffichage; empty when the server
// cannot say (no XFixes).
std::vector<unsigned long> CurseurAfficheX(const std::string& AAffichage);

}  // namespace testsolvard
