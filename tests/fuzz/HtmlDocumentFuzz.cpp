// The HTML engine's tokenizer and layout: any markup is parsed, measured, painted on the recording
// canvas, hit-tested and searched. Markup is never rejected, so no exception may escape.
#include <cstddef>
#include <cstdint>
#include <string>

#include "html/VrDrawHTML.h"
#include "platform/canvas/CanvasEnregistreur.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille > 64 * 1024) return 0;
  THtmlDocument doc;
  doc.SetHTMLString(std::string(reinterpret_cast<const char*>(donnees), taille));
  TCanvasEnregistreur canvas({300, 600});
  TypeDrawErrors erreurs = 0;
  doc.Draw(canvas, Rect(0, 0, 300, 600), Options({doCalcSize}), erreurs);
  doc.Draw(canvas, Rect(0, 0, 300, 600), Options({doViewerMode}), erreurs);
  THtmlContent* touche = nullptr;
  doc.HitTest(20, 20, touche);
  doc.ToPlainText(false, true);
  doc.SearchWords({"a", "e"}, 0);
  doc.Draw(canvas, Rect(0, 0, 120, 200), 0, erreurs);
  // Lengths grow under a zoom and a 2x screen: none may leave the int range.
  doc.SetZoomFactor(2.5f);
  canvas.Font.PixelsPerInch = 192;
  doc.Draw(canvas, Rect(0, 0, 300, 600), 0, erreurs);
  return 0;
}
