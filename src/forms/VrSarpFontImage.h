#pragma once
// One glyph of the symbol font as a control: scaled to the control (the smaller side) or to a
// fixed side, placed vertically at the top, the bottom or the centre, optionally on a framed
// background, drawn in the disabled state when the control is.

#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/ui/Controles.h"

class TVrSarpFontImage : public TCustomControl {
 public:
  static constexpr TypeCodeChar KGlypheDefaut = 0xF188;  // the bug

  explicit TVrSarpFontImage(TComponent* AOwner);
  const TypeInfoChar& Image() const { return FImage; }
  void SetImage(const TypeInfoChar& AGlyphe);
  bool Encadre() const { return FEncadre; }
  void SetEncadre(bool AValeur);
  int GlyphSize() const { return FGlyphSize; }
  // 0: the smaller of the control's width and height.
  void SetGlyphSize(int AValeur);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment AValeur);
  // The square the glyph is drawn in, in client coordinates.
  TRect CarreGlyphe() const;
  void ScaleBy(int AM, int AD) override;

 protected:
  // Draws the whole control on ACanvas (the drawing zone's redraw).
  virtual void Redessiner(TCanvas& ACanvas);
  void Paint() override;

 private:
  TypeInfoChar FImage;
  bool FEncadre = false;
  int FGlyphSize = 0;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
};
