#pragma once
// The grid of a table block: rows and cells with their spans, column widths from declared and
// measured sizes, narrowing and widening to the room given, row heights.

#include <vector>

#include "html/VrDrawHTML.h"

class TTableManager {
 public:
  enum TypeTableLayout { tlCollapsed, tlExpanded, tlFixed };
  struct TypeCellSizes {
    TSize OrigSize{};
    TSize FinalSize{};
    THtmlBlock* Block = nullptr;
  };

  explicit TTableManager(THtmlBlock* ATable);
  // The grid of cells: placement with the spans, span repair, then the columns' requested widths.
  bool BuildGrid();
  TSize MeasureCell(TContexteDisposition& ACtx, int AWidth, int ARow, int ACol, bool ADraw);
  int ComputeColumnWidths(bool AFinal);
  void ComputeRowHeights(TContexteDisposition& ACtx);
  void ShrinkColumns();
  void ExpandColumns();
  void ResetSpanWidths();
  int CellSpacing() const;
  // One pixel of the document (at its screen ratio and zoom), at least one pixel of the canvas.
  int UnitePixel() const;
  bool LayoutTable(TContexteDisposition& ACtx, const TRect& ARect, TPoint& APos);
  bool DrawTable(TContexteDisposition& ACtx, const TRect& ARect, TPoint& APos);
  bool CheckPageBreak(TContexteDisposition& ACtx, const TRect& ARect, int& ATop, int AHeight, bool& APlaced);
  void PlaceCellRects(const TRect& ARect, int ATop, THtmlBlock* ACell);
  bool SizeChanged(const TRect& ARect) const { return ARect.Width() != FLastContextArea.Width(); }
  TRect CellBorderRect(const TRect& R) const;
  void AdvanceBelowTable(TPoint& APos);
  bool GrilleVide() const { return MaxCols == 0 || MaxRows == 0; }

  TRect FLastContextArea{-1, -1, -1, -1};
  std::vector<std::vector<TypeCellSizes>> Cells;
  int MaxCols = 0, MaxRows = 0;
  std::vector<int> ColFixedWidth, ColPerCentWidth;
  TypeTableLayout Layout = tlFixed;
  int SizePxColCnt = 0, SizePerCentColCnt = 0, NoSizeDefinedColCnt = 0;
  THtmlBlock* Table;
  TSize TableSize{};
  int WidthOrigine = 0, WidthFinal = 0;
  TRect CaptionCalcRect{};
  std::vector<int> CacheColWidths, CacheRowHeights, CacheTops, CacheLefts;

 private:
  THtmlDocument& Doc() const { return *Table->FDocument; }
  TypeCellSizes* Cellule(int R, int C) {
    if (R < 0 || R >= static_cast<int>(Cells.size()) || C < 0 || C >= static_cast<int>(Cells[size_t(R)].size())) return nullptr;
    return &Cells[size_t(R)][size_t(C)];
  }
  THtmlBlock* Caption() const;
  bool PlacerCellules();
  void ReparerSpans();
  void CalculerLargeursColonnes();
  // The length of the longest row.
  int LongueurMax() const;
};
