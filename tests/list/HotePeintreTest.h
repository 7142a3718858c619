/*
 * Lets cell painters run on their own: they draw into an in-memory image through Canvas, and
 * whoever holds the host sets its public fields beforehand and reads the pixels, recorded texts
 * and cell count afterwards. Zoom scales the font, pictograms and row height, while the column
 * width and the size returned for exported texts stay fixed.
 */
#pragma once
// A painter host without a grid: an image canvas, fixed grid answers, and an export mode that
// collects the texts the painters hand over.

#include <string>
#include <vector>

#include "list/PeintreCellules.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Image.h"

namespace testsolvard {

struct TTexteExporte {
  int X = 0;
  int Y = 0;
  std::string Texte;
};

class THotePeintreTest : public IHoteCellules {
 public:
  THotePeintreTest(int ALargeur, int AHauteur) : Image(ALargeur, AHauteur), Canvas(Image) {
    Canvas.Brush.Color = 0x00FF00FF;  // a colour no painter uses: shows what was left untouched
    Canvas.FillRect({0, 0, ALargeur, AHauteur});
  }

  TCanvas& CanvasPeinture() override { return Canvas; }
  bool EstPeintureSansHandle() override { return Export; }
  TSize AjouterTexteExportCanvas(int AX, int AY, const std::string& ATexte, TFontStyles, TColor, TColor) override {
    Exportes.push_back({AX, AY, ATexte});
    // Six units per byte, not per character: in UTF-8 "Payé" has 5 bytes and measures 30.
    return {static_cast<int>(ATexte.size()) * 6, 13};
  }
  bool EstExportCSV() override { return Export; }
  int32_t FixedRows() override { return 1; }
  int32_t FixedCols() override { return 0; }
  TListOptions Options() override { return OptionsGrille; }
  TOruOptions OruOptions() override { return 0; }
  int32_t TaillePolice() override { return 1; }
  void PreparerPoliceCellule(TCanvas& ACanvas, bool ATitre) override {
    ACanvas.Font.Name = "Arial";
    // Adding 0.5 rounds to the nearest pixel: at zoom 1.5, 16.5 gives -17.
    ACanvas.Font.Height = -static_cast<int>(11 * Zoom + 0.5);
    ACanvas.Font.Style = ATitre ? fsBold : 0;
  }
  int TaillePicto() override { return static_cast<int>(16 * Zoom); }
  TRect RectPictoRatio(TypeSarpFontRatio ARatio) override {
    // The cast truncates: rMoyen at zoom 1.25 is 17.5, so 17.
    const int t = static_cast<int>((ARatio == rGrand ? 20 : ARatio == rNormal ? 16 : ARatio == rMoyen ? 14 : 10) * Zoom);
    return {0, 0, t, t};
  }
  const std::vector<std::string>& MotsRecherche() override { return Mots; }
  int LargeurColonne(int32_t) override { return 80; }
  int HauteurLigneStandard() override { return static_cast<int>(20 * Zoom); }
  void DoDrawCell(int32_t ACol, int32_t ARow, const TRect&, TListOruDrawState) override { ++CellulesDessinees; }
  // Zero means no marked article, so number 0 is refused even though it equals the default
  // ArticleMarque.
  bool MarqueClavierCumul(uint32_t ANumero) override { return ANumero != 0 && ANumero == ArticleMarque; }

  // Must stay declared before Canvas, which is constructed on it: members initialise in
  // declaration order.
  TImage Image;
  TCanvasImage Canvas;
  bool Export = false;
  double Zoom = 1.0;
  TListOptions OptionsGrille = 0;
  std::vector<std::string> Mots;
  std::vector<TTexteExporte> Exportes;
  int CellulesDessinees = 0;
  uint32_t ArticleMarque = 0;
};

}  // namespace testsolvard
