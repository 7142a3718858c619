#pragma once
// The canvas the grid paints on for one export or measuring pass: it draws nothing, but records
// the texts, HTML fragments and pictures the cell painters send it, joins the texts of one cell
// with single blanks and, when asked, measures their extent with the font of the real canvas.

#include <cstdint>
#include <functional>
#include <string>

#include "list/TypesListeTremalin.h"
#include "platform/canvas/Canvas.h"

enum TModeExport : uint8_t {
  meCSV,           // text export: texts trimmed and joined, nothing measured
  meCalcSize,      // measuring: texts and pictures measured, no text kept
  meCalcInfoCell,  // cell information: texts measured and kept, HTML and PNG pictures gathered
  meInfosCell      // painter inspection: texts joined as for meCSV
};

class TCanvasExportCSV final : public TCanvas {
 public:
  using TTextExtentProc = std::function<TSize(std::string_view)>;

  // AReference: the canvas whose font and measures stand for the screen's (kept for the pass).
  TCanvasExportCSV(TCanvas& AReference, int ACellPadding, int APicPadding, TModeExport AMode);

  void ViderInfos();
  // Called before each cell of a pass.
  void PrepareNextCellExportCSV(const TRect& ARect);
  // Records one painted text; answers its measured size, (0, 0) when nothing was measured.
  TSize AjouterTexte(int AX, int AY, std::string_view ATexte);
  void AjouterHtml(const std::string& AHtml);
  // A picture with its resource name: measured as Draw does, and listed in the cell's elements.
  void AjouterImagePng(int AX, int AY, const TImage& AImage, const std::string& ANomRessource);
  // Merges one drawn rectangle into the cell's extent, as if its contents stood on one line.
  void UpdateRect(const TRect& ARect);
  // The width the cell's content needs (counted from the cell's left edge).
  [[nodiscard]] int GetWidth() const;
  [[nodiscard]] std::string GetTexte() const;

  TModeExport ModeExport() const { return FModeExport; }
  const TImage* DernierGraphique() const { return FGraphic; }
  const TRect& Etendue() const { return FRect; }
  const TypeInfosCell& InfoCell() const { return FInfoCell; }
  int CellPadding() const { return FCellPadding; }

  // Texts and pictures are recorded; every other drawing has no effect.
  TSize Taille() const override { return {FCellRect.Right, FCellRect.Bottom}; }
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  void Rectangle(const TRect&) override {}
  void RoundRect(const TRect&, int, int) override {}
  void Ellipse(const TRect&) override {}
  void Pie(const TRect&, double, double) override {}
  void Polygon(std::span<const TPoint>) override {}
  void Arc(const TRect&, double, double) override {}
  void Polyline(std::span<const TPoint>) override {}
  void TextOut(int AX, int AY, std::string_view ATexte) override { (void)AjouterTexte(AX, AY, ATexte); }
  TSize TextExtent(std::string_view ATexte) override { return FTextExtentProc(ATexte); }
  int DrawText(std::string_view ATexte, TRect& ARect, uint32_t AFlags) override;
  std::optional<TRect> LimitesEncre(std::string_view) override { return std::nullopt; }
  void InverserRect(const TRect&) override {}
  void MelangerRect(const TRect&, TColor, uint8_t) override {}
  void Draw(int AX, int AY, const TImage& AImage, uint8_t AAlpha = 255) override;
  void StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t AAlpha = 255) override;
  void RemplirChemin(const TChemin&, const TRemplissageLisse&) override {}
  void TracerChemin(const TChemin&, const TTraitLisse&) override {}
  void IntersectClipRect(const TRect&) override {}
  TRect ClipRect() const override { return FCellRect; }

 private:
  bool Mesure() const { return FModeExport == meCalcSize || FModeExport == meCalcInfoCell; }
  TSize MesurerTexte(int AX, int AY, const std::string& ATexte);
  void AjouterElementPng(const std::string& ANomRessource);

  std::string FTextes;
  const TImage* FGraphic = nullptr;  // the last picture drawn; not owned
  TFont FFont;                       // the reference canvas's font, put back before each cell
  TRect FRect{};
  int FMinOffset = 0;
  TRect FCellRect{};
  TTextExtentProc FTextExtentProc;
  bool FEncodeHtml = false;
  int FCellPadding;
  int FPicPadding;
  TModeExport FModeExport;
  TypeInfosCell FInfoCell;
};
