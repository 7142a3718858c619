/*
 * Computes where the columns and rows of a scrolled grid fall in pixels, without keeping any state
 * between calls. CalculerInfosDessin has to run first, building on CalculerInfosFixes: the drawing
 * information it returns supplies the line widths, limits and last visible cells that the later
 * functions take. CoordDepuisPoint goes from pixels to a cell, and RectCellules goes from cells to
 * pixels through PositionColonne and PositionLigne. Both directions lay the fixed entries first,
 * then the scrollable ones from TopLeft, so their rules for sizes and lines must stay the same.
 */
#include "list/GeometrieListe.h"

#include <algorithm>

// The width added to x after a column, which is why it depends on the vertical line options. One
// of the two options is enough to give fixed and scrollable columns alike the line width.
int32_t TParametresGeometrie::EffectiveHorzLineWidth() const {
  return (Dans(Options, goFixedVertLine) || Dans(Options, goVertLine)) ? ListLineWidth : 0;
}

int32_t TParametresGeometrie::EffectiveVertLineWidth() const {
  return (Dans(Options, goFixedHorzLine) || Dans(Options, goHorzLine)) ? ListLineWidth : 0;
}

TListOruDrawInfo CalculerInfosFixes(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles, int32_t AW) {
  TListOruDrawInfo r;
  r.EffectiveHorzLineWidth = AParams.EffectiveHorzLineWidth();
  r.EffectiveVertLineWidth = AParams.EffectiveVertLineWidth();
  // A width of 0 stands for the control's own width.
  const int32_t w = AW == 0 ? AParams.LargeurControle : AW;
  int32_t x = 0;
  r.LastColVisible = 0;
  for (int32_t c = 0; c < AParams.FixedCols; ++c) {
    x += ATailles.LargeurColonne(c) + r.EffectiveHorzLineWidth;
    if (x < AParams.LargeurControle) r.LastColVisible = c + 1;
  }
  r.FixedBoundaryX = x;
  int32_t y = 0;
  for (int32_t l = 0; l < AParams.FixedRows; ++l) {
    const int32_t h = ATailles.HauteurLigne(l);
    if (h > 0) y += h + r.EffectiveVertLineWidth;
  }
  r.FixedBoundaryY = y;
  // One line width beyond the area, so a column whose cell fits exactly still counts as fully
  // visible although its closing line falls outside.
  r.CoinFixeDroitX = w + r.EffectiveHorzLineWidth;
  r.CoinFixeDroitY = r.FixedBoundaryY;
  return r;
}

TListOruDrawInfo CalculerInfosDessin(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles, int32_t AW,
                                     int32_t AH) {
  TListOruDrawInfo r = CalculerInfosFixes(AParams, ATailles, AW);
  r.ListWidth = AW;
  r.ListHeight = AH;
  const int32_t lh = r.EffectiveHorzLineWidth, lv = r.EffectiveVertLineWidth;
  r.ListBoundaryX = r.FixedBoundaryX;
  // Starts at the first scrolled column, so it names that column even when none fits in full;
  // FullVisBoundaryX then stays 0.
  r.LastFullVisibleCol = AParams.TopLeft.X;
  r.FullVisBoundaryX = 0;
  r.FullVisBoundaryY = 0;
  for (int32_t c = AParams.TopLeft.X; c < AParams.ColCount; ++c) {
    const int32_t fin = r.ListBoundaryX + ATailles.LargeurColonne(c) + lh;
    // With a width of 100, lines of 1, no fixed column and columns of 40, the ends are 41, 82 and
    // 123. The third passes the limit of 101 but has 19 pixels left, so it is the last visible
    // column; FullVisBoundaryX stays 82 and ListBoundaryX becomes 100.
    if (fin > r.CoinFixeDroitX) {
      if (r.CoinFixeDroitX - r.ListBoundaryX > lh) r.LastColVisible = c;
      r.ListBoundaryX = r.ListWidth;
      break;
    }
    r.ListBoundaryX = fin;
    r.LastFullVisibleCol = c;
    r.LastColVisible = c;
    r.FullVisBoundaryX = r.ListBoundaryX;
  }
  r.ListBoundaryY = r.FixedBoundaryY;
  r.LastFullVisibleRow = AParams.TopLeft.Y;
  r.LastRowVisible = AParams.TopLeft.Y;
  const int32_t limite = r.ListHeight + lv;
  // LigneOccupeeSuivante must return its argument or a later row, otherwise this loop would not
  // advance.
  for (int32_t l = ATailles.LigneOccupeeSuivante(AParams.TopLeft.Y); l < AParams.RowCount;
       l = ATailles.LigneOccupeeSuivante(l + 1)) {
    const int32_t h = ATailles.HauteurLigne(l);
    if (h <= 0) continue;
    const int32_t fin = r.ListBoundaryY + h + lv;
    if (fin > limite) {
      if (r.ListHeight - r.ListBoundaryY > lv) r.LastRowVisible = l;
      r.ListBoundaryY = r.ListHeight;
      break;
    }
    r.ListBoundaryY = fin;
    r.LastFullVisibleRow = l;
    r.LastRowVisible = l;
    r.FullVisBoundaryY = r.ListBoundaryY;
  }
  return r;
}

namespace {

// The index whose span holds A along one axis: fixed entries from 0, then scrollable ones from the
// first scrolled one, up to ALimite; -1 when none.
template <class FTaille>
int32_t IndiceEnPosition(int32_t A, int32_t ANombreFixes, int32_t APremier, int32_t ANombre, int32_t ALigne,
                         int32_t ALimite, FTaille ATaille) {
  if (A < 0 || A >= ALimite) return -1;
  int32_t p = 0;
  for (int32_t i = 0; i < ANombreFixes && i < ANombre; ++i) {
    const int32_t t = ATaille(i);
    if (t <= 0) continue;
    p += t + ALigne;
    // The line after an entry belongs to that entry: with a size of 40 and a line of 1, positions
    // 0 to 40 give entry 0 and 41 gives entry 1.
    if (A < p) return i;
  }
  // Starting no lower than the fixed count keeps a fixed entry from being counted twice.
  for (int32_t i = std::max(APremier, ANombreFixes); i < ANombre && p < ALimite; ++i) {
    const int32_t t = ATaille(i);
    if (t <= 0) continue;
    p += t + ALigne;
    if (A < p) return i;
  }
  return -1;
}

// Start of an entry along one axis, or -1 when it is scrolled out or starts at or past the limit.
// With two fixed entries of 20, lines of 1, a first scrolled entry 5 and a size of 30 for it,
// entry 6 starts at 42 + 31 = 73. The limit is tested only after an entry is added, so fixed
// entries and the first scrolled one are returned without that test.
template <class FTaille>
int32_t PositionSurAxe(int32_t AIndice, int32_t ANombreFixes, int32_t APremier, int32_t ALigne, int32_t ALimite,
                       FTaille ATaille) {
  int32_t p = 0;
  if (AIndice < ANombreFixes) {
    for (int32_t i = 0; i < AIndice; ++i)
      if (const int32_t t = ATaille(i); t > 0) p += t + ALigne;
    return p;
  }
  if (AIndice < APremier) return -1;
  for (int32_t i = 0; i < ANombreFixes; ++i)
    if (const int32_t t = ATaille(i); t > 0) p += t + ALigne;
  for (int32_t i = APremier; i < AIndice; ++i) {
    if (const int32_t t = ATaille(i); t > 0) p += t + ALigne;
    if (p >= ALimite) return -1;
  }
  return p;
}

}  // namespace

TListCoord CoordDepuisPoint(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                            const TListOruDrawInfo& AInfo, int32_t AX, int32_t AY) {
  const int32_t c = IndiceEnPosition(AX, AParams.FixedCols, AParams.TopLeft.X, AParams.ColCount,
                                     AInfo.EffectiveHorzLineWidth, AInfo.ListWidth,
                                     [&](int32_t i) { return ATailles.LargeurColonne(i); });
  const int32_t l = IndiceEnPosition(AY, AParams.FixedRows, AParams.TopLeft.Y, AParams.RowCount,
                                     AInfo.EffectiveVertLineWidth, AInfo.ListHeight,
                                     [&](int32_t i) { return ATailles.HauteurLigne(i); });
  if (c < 0 || l < 0) return TListCoord::Aucune();
  return {c, l};
}

int32_t PositionColonne(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                        const TListOruDrawInfo& AInfo, int32_t ACol) {
  // A limit of at least 1 keeps an entry still at position 0 from being refused when the area has
  // no width.
  return PositionSurAxe(ACol, AParams.FixedCols, AParams.TopLeft.X, AInfo.EffectiveHorzLineWidth,
                        std::max(AInfo.ListWidth, 1), [&](int32_t i) { return ATailles.LargeurColonne(i); });
}

int32_t PositionLigne(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                      const TListOruDrawInfo& AInfo, int32_t ARow) {
  return PositionSurAxe(ARow, AParams.FixedRows, AParams.TopLeft.Y, AInfo.EffectiveVertLineWidth,
                        std::max(AInfo.ListHeight, 1), [&](int32_t i) { return ATailles.HauteurLigne(i); });
}

TRect RectCellules(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles, const TListOruDrawInfo& AInfo,
                   int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom, bool AAvecLignes, bool AClip) {
  // A block starting in the scrolled-out part starts at the first scrolled cell; one ending there is empty.
  if (ALeft >= AParams.FixedCols && ALeft < AParams.TopLeft.X) ALeft = AParams.TopLeft.X;
  if (ATop >= AParams.FixedRows && ATop < AParams.TopLeft.Y) ATop = AParams.TopLeft.Y;
  if (ARight >= AParams.FixedCols && ARight < AParams.TopLeft.X) return {};
  if (ABottom >= AParams.FixedRows && ABottom < AParams.TopLeft.Y) return {};
  // A block running past the visible part is cut at the last visible cell, since PositionSurAxe
  // would give -1 for an end beyond the limit. A block lying wholly past it ends up with its start
  // after its end and is empty.
  ARight = std::min(ARight, AInfo.LastColVisible);
  ABottom = std::min(ABottom, AInfo.LastRowVisible);
  if (ALeft > ARight || ATop > ABottom || ALeft < 0 || ATop < 0) return {};
  const int32_t x = PositionColonne(AParams, ATailles, AInfo, ALeft);
  const int32_t y = PositionLigne(AParams, ATailles, AInfo, ATop);
  const int32_t xd = PositionColonne(AParams, ATailles, AInfo, ARight);
  const int32_t yb = PositionLigne(AParams, ATailles, AInfo, ABottom);
  if (x < 0 || y < 0 || xd < 0 || yb < 0) return {};
  TRect r{x, y, xd + ATailles.LargeurColonne(ARight), yb + std::max(ATailles.HauteurLigne(ABottom), 0)};
  if (AAvecLignes) {
    r.Right += AInfo.EffectiveHorzLineWidth;
    r.Bottom += AInfo.EffectiveVertLineWidth;
  }
  // The closing line of a fully visible cell may lie just outside the area: a right edge of 101 in
  // a width of 100 is brought back to 100.
  if (AClip) {
    r.Right = std::min(r.Right, AInfo.ListWidth);
    r.Bottom = std::min(r.Bottom, AInfo.ListHeight);
  }
  if (r.Right <= r.Left || r.Bottom <= r.Top) return {};
  return r;
}

// Finds the furthest the grid can be scrolled back with ACell still shown in full, by taking sizes
// off the free room from ACell towards the fixed cells. With a width of 100, lines of 1, a fixed
// boundary of 21 and columns of 30, the room goes 101, 70, 39, then 8, which is below 21: for
// column 10 the result is 9. A cell too large to fit gives itself.
TListCoord TopLeftMax(const TParametresGeometrie& AParams, const ITaillesGrille& ATailles,
                      const TListOruDrawInfo& AInfo, const TListCoord& ACell) {
  TListCoord r = ACell;
  if (ACell.X >= AParams.FixedCols) {
    int32_t reste = AInfo.ListWidth + AInfo.EffectiveHorzLineWidth;
    for (int32_t c = ACell.X; c >= AParams.FixedCols; --c) {
      const int32_t apres = reste - (ATailles.LargeurColonne(c) + AInfo.EffectiveHorzLineWidth);
      if (apres < AInfo.FixedBoundaryX) break;
      reste = apres;
      r.X = c;
    }
  }
  if (ACell.Y >= AParams.FixedRows) {
    int32_t reste = AInfo.ListHeight + AInfo.EffectiveVertLineWidth;
    for (int32_t l = ACell.Y; l >= AParams.FixedRows;) {
      // Hidden rows take no room: the top row goes up past them.
      if (const int32_t v = ATailles.LigneOccupeePrecedente(l); v < l) {
        r.Y = v + 1;
        l = v;
        continue;
      }
      const int32_t h = ATailles.HauteurLigne(l);
      const int32_t apres = h <= 0 ? reste : reste - (h + AInfo.EffectiveVertLineWidth);
      if (apres < AInfo.FixedBoundaryY) break;
      reste = apres;
      r.Y = l;
      --l;
    }
  }
  return r;
}

TListCoord TaillePage(const TParametresGeometrie& AParams, const TListOruDrawInfo& AInfo) {
  // The first column is not counted but the first row is: columns 2 to 6 give 4, rows 5 to 14 give
  // 10. Each result is at least 1, even when nothing fits in full.
  return {std::max(AInfo.LastFullVisibleCol - AParams.TopLeft.X, 1),
          std::max(AInfo.LastFullVisibleRow - AParams.TopLeft.Y + 1, 1)};
}
