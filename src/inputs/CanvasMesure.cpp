#include "inputs/CanvasMesure.h"

#include "platform/canvas/CanvasCairo.h"

namespace {
struct TMesure {
  TImage Image{1, 1};
  TCanvasImage Canvas{Image};
};
TMesure* GMesure = nullptr;  // lives until the end of the program
}  // namespace

TCanvas& CanvasMesure(const TFont& AFont) {
  if (!GMesure) GMesure = new TMesure();
  GMesure->Canvas.Font = AFont;
  return GMesure->Canvas;
}
