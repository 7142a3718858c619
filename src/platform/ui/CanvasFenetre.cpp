/*
 * Copies the pen, brush, font, pen position and modes onto the current back-store canvas before
 * each forwarded call, so they outlive a replaced back-store.
 */
#include "platform/ui/CanvasFenetre.h"

#include "platform/ui/Controles.h"

TSize TCanvasFenetre::Taille() const { return {FControle.Width(), FControle.Height()}; }

TRect TCanvasFenetre::ClipRect() const { return CanvasFenetreDe(FControle).ClipRect(); }

TCanvas& TCanvasFenetre::Cible() {
  TCanvas& c = CanvasFenetreDe(FControle);
  c.Pen = Pen;
  c.Brush = Brush;
  c.Font = Font;
  c.PenPos = PenPos;
  c.SetModeLisse(ModeLisse());
  c.SetDemiPixel(DemiPixel());
  return c;
}
