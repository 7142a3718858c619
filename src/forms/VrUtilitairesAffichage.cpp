/*
 * Measures a text on a scratch canvas and converts a control's bounds to screen coordinates.
 */
#include "forms/VrUtilitairesAffichage.h"

#include "platform/canvas/CanvasCairo.h"

int TVrRetaillageObjet::LargeurTexteSelonPolice(const TFont& APolice, const std::string& ATexte) {
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = APolice;
  return c.TextExtent(ATexte).cx;
}

TRect PositionEcranControle(const TControl& AControle) {
  const TRect r = AControle.BoundsRect();
  const TControl* parent = AControle.Parent();
  if (!parent) return r;
  // The bounds are relative to the parent's client area, so the parent converts the corner.
  const TPoint p = parent->ClientToScreen({r.Left, r.Top});
  return {p.X, p.Y, p.X + r.Width(), p.Y + r.Height()};
}
