#pragma once
// The geometry of the grid, a pure function of its counts, sizes, top-left cell and options: the
// draw information (fixed and visible boundaries, last visible rows and columns), the cell under a
// point, the rectangle of a block of cells, the largest useful top-left cell and the page size.
// Each column occupies its width plus the width of the vertical lines; each row its height plus the
// width of the horizontal lines, except rows of height 0, which occupy nothing and are skipped.
// The walks go from the top-left cell to the edge of the drawing area only, and go past hidden rows
// at once where the sizes say where the next shown row is, so their cost does not depend on the
// number of rows.

#include <cstdint>

#include "list/TypesListeTremalin.h"
#include "platform/canvas/Geometrie.h"

// The sizes the geometry reads (painted widths and heights).
class ITaillesGrille {
 public:
  virtual ~ITaillesGrille() = default;
  [[nodiscard]] virtual int32_t LargeurColonne(int32_t ACol) const = 0;
  [[nodiscard]] virtual int32_t HauteurLigne(int32_t ARow) const = 0;
  // Among the scrollable rows, the first from ARow on (the last up to ARow) whose height is above
  // 0: a grid that keeps them answers past the hidden rows at once; ARow itself otherwise (the
  // walks then read each row's height). Past the last row: the row count; before the first
  // scrollable row: the number of fixed rows minus 1.
  [[nodiscard]] virtual int32_t LigneOccupeeSuivante(int32_t ARow) const { return ARow; }
  [[nodiscard]] virtual int32_t LigneOccupeePrecedente(int32_t ARow) const { return ARow; }
};

struct TParametresGeometrie {
  int32_t ColCount = 0;
  int32_t RowCount = 0;
  int32_t FixedCols = 0;
  int32_t FixedRows = 0;
  TListCoord TopLeft;
  TListOptions Options = 0;
  int32_t ListLineWidth = 1;
  // The control's client size.
  int32_t LargeurControle = 0;
  int32_t HauteurControle = 0;

  [[nodiscard]] int32_t EffectiveHorzLineWidth() const;
  [[nodiscard]] int32_t EffectiveVertLineWidth() const;
};

// The fixed part, for a width AW (0: the control's width).
[[nodiscard]] TListOruDrawInfo CalculerInfosFixes(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                                                  int32_t AW);
// The whole draw information for a drawing area of AW x AH.
[[nodiscard]] TListOruDrawInfo CalculerInfosDessin(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                                                   int32_t AW, int32_t AH);

// The cell whose span contains (AX, AY); (-1, -1) when either coordinate finds none.
[[nodiscard]] TListCoord CoordDepuisPoint(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                                          const TListOruDrawInfo& AInfo, int32_t AX, int32_t AY);
// Left edge of a column, top edge of a row, as drawn; -1 when not drawn (scrolled out, or beyond
// the drawing area).
[[nodiscard]] int32_t PositionColonne(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                                      const TListOruDrawInfo& AInfo, int32_t ACol);
[[nodiscard]] int32_t PositionLigne(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                                    const TListOruDrawInfo& AInfo, int32_t ARow);
// The rectangle covering a block of cells (see the grid's RectCellules); empty for an empty block.
[[nodiscard]] TRect RectCellules(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                                 const TListOruDrawInfo& AInfo, int32_t ALeft, int32_t ATop, int32_t ARight,
                                 int32_t ABottom, bool AAvecLignes, bool AClip);
// The top-left cell with the largest column and row that keeps ACell fully visible.
[[nodiscard]] TListCoord TopLeftMax(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                                    const TListOruDrawInfo& AInfo, const TListCoord& ACell);
// The page size of the page keys: (columns, rows), each at least 1.
[[nodiscard]] TListCoord TaillePage(const TParametresGeometrie& AParams, const TListOruDrawInfo& AInfo);
