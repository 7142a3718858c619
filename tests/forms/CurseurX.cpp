/*
 * Opens its own connection to the named display, copies the cursor's size and pixels into one flat
 * vector, and closes the connection again whether or not the cursor could be read.
 */
#include "forms/CurseurX.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace testsolvard {

std::vector<unsigned long> CurseurAfficheX(const std::string& AAffichage) {
  std::vector<unsigned long> r;
  Display* d = XOpenDisplay(AAffichage.c_str());
  if (!d) return r;
  int evenement = 0, erreur = 0;
  if (XFixesQueryExtension(d, &evenement, &erreur))
    if (XFixesCursorImage* i = XFixesGetCursorImage(d)) {
      r.push_back(i->width);
      r.push_back(i->height);
      // A cursor of 24 by 24 adds 576 values after the two sizes; the cast widens the product
      // before it is used as a pointer offset.
      r.insert(r.end(), i->pixels, i->pixels + static_cast<size_t>(i->width) * i->height);
      XFree(i);
    }
  XCloseDisplay(d);
  return r;
}

}  // namespace testsolvard
