/*
 * Turns the rows and cells of a table node into a grid, sizes it and draws it. The constructor
 * builds the grid, with empty positions where a cell spans, and notes the widths each column asks
 * for. LayoutTable measures the cells, fits the columns to the space, finds the row heights and
 * stores cell rectangles relative to the grid; DrawTable moves these to the page and draws, so it
 * needs a layout first. DrawHbTable is the document's way in and chooses between measuring and
 * drawing. The steps share their results through the column and row caches and the OrigSize and
 * FinalSize of each position.
 */
#include "html/TableHtml.h"

#include <algorithm>

namespace {
// Above this many grid positions, row spans are dropped: the grid stays bounded for any markup.
constexpr size_t KPositionsMax = 1'000'000;
}

// The result of BuildGrid is dropped: a table without cells just keeps an empty grid, which
// DrawHbTable tests for before any layout.
TTableManager::TTableManager(THtmlBlock* ATable) : Table(ATable) { BuildGrid(); }

// The spacing and the frames around cells are lengths of the document like any other: one pixel
// at 96 pixels per inch, two at 192, so that a table is laid out at twice its size on a screen of
// twice the resolution.
int TTableManager::UnitePixel() const { return std::max(Table->RealDPISize(1), 1); }

// At least one document pixel, even for a table without a border.
int TTableManager::CellSpacing() const { return std::max(Table->BorderWidth(), UnitePixel()); }

// Looks at direct children and returns the first caption, or null. The caption stays out of the
// grid, which takes rows alone.
THtmlBlock* TTableManager::Caption() const {
  for (auto& c : Table->FChildNodes)
    if (c->EstBlock() && static_cast<THtmlBlock*>(c.get())->FBlockType == hbCaption) return static_cast<THtmlBlock*>(c.get());
  return nullptr;
}

// The order matters: spans can be repaired only once all cells are placed, and the repair may
// remove columns, so the widths are gathered last.
bool TTableManager::BuildGrid() {
  if (!PlacerCellules()) return false;
  ReparerSpans();
  CalculerLargeursColonnes();
  return true;
}

int TTableManager::LongueurMax() const {
  int m = 0;
  for (auto& l : Cells) m = std::max(m, static_cast<int>(l.size()));
  return m;
}

// The rows of cells, each cell followed by empty positions for its column span and the rows
// below it made room for its row span.
bool TTableManager::PlacerCellules() {
  MaxCols = MaxRows = 0;
  Cells.clear();
  for (auto& c : Table->FChildNodes) {
    // A row without cells gets no grid row. LayoutTable walks the same children and has to skip
    // the same rows, otherwise its row index would no longer match the grid.
    if (!c->EstBlock() || static_cast<THtmlBlock*>(c.get())->FBlockType != hbTr || c->FChildNodes.empty()) continue;
    std::vector<TypeCellSizes> ligne;
    // Each child of a row is taken to be a block without a check, so this rests on how the tree
    // was built.
    for (auto& cell : c->FChildNodes) ligne.push_back({{}, {}, static_cast<THtmlBlock*>(cell.get())});
    MaxCols = std::max(MaxCols, static_cast<int>(ligne.size()));
    Cells.push_back(std::move(ligne));
  }
  MaxRows = static_cast<int>(Cells.size());
  if (MaxCols == 0 || MaxRows == 0) return false;
  for (auto& ligne : Cells)
    for (size_t c = 0; c < ligne.size(); ++c) {
      THtmlBlock* b = ligne[c].Block;
      if (!b || b->FColSpan <= 0) continue;
      // At this point MaxCols is the largest number of cells in a row, before spans. A wider span
      // is cut to the columns left, and a span of one becomes 0, which the sizing code reads as no
      // span. With MaxCols 3, a span of 5 at position 1 becomes 2, and at position 2 it becomes 0.
      if (static_cast<int>(c) + b->FColSpan > MaxCols) {
        b->FColSpan = MaxCols - static_cast<int>(c);
        if (b->FColSpan == 1) b->FColSpan = 0;
      }
      // The empty positions push the following cells of the row to the right, so from here on an
      // index in the row is a grid column.
      for (int k = 1; k < b->FColSpan; ++k) ligne.insert(ligne.begin() + static_cast<long>(c) + k, TypeCellSizes{});
    }
  MaxCols = LongueurMax();
  // Multiplied as size_t so that a huge table does not overflow an int. Over the limit, each row
  // span is set to 0 in the loop below.
  const bool spansLignes = static_cast<size_t>(MaxRows) * static_cast<size_t>(MaxCols) <= KPositionsMax;
  for (int r = MaxRows - 1; r >= 0; --r)
    for (size_t c = 0; c < Cells[size_t(r)].size(); ++c) {
      THtmlBlock* b = Cells[size_t(r)][c].Block;
      if (!b || b->FRowSpan <= 0) continue;
      if (!spansLignes) {
        b->FRowSpan = 0;
        continue;
      }
      // A span running past the last row ends there.
      if (r + b->FRowSpan > MaxRows) b->FRowSpan = MaxRows - r;
      // Each covered row receives as many empty positions as the cell has columns, at least one,
      // and a row that is too short is first lengthened. A cell at column 1 spanning two rows and
      // two columns turns the row [X, Y] below it into [X, empty, empty, Y].
      for (int k = r + 1; k < r + b->FRowSpan; ++k) {
        auto& l = Cells[size_t(k)];
        const int n = std::max(1, b->FColSpan);
        for (int j = 0; j < n; ++j) {
          const size_t pos = c + size_t(j);
          if (pos > l.size()) l.resize(pos);
          l.insert(l.begin() + static_cast<long>(pos), TypeCellSizes{});
        }
      }
    }
  // Row spans may have lengthened some rows again.
  MaxCols = LongueurMax();
  return true;
}

// Columns where no cell starts are taken out; the spans are brought down to the empty positions
// that follow each cell.
void TTableManager::ReparerSpans() {
  bool retiree = false;
  // Goes from right to left, so erasing a column does not move those still to be checked.
  for (int c = MaxCols - 1; c >= 0; --c) {
    bool vide = true;
    for (auto& l : Cells)
      if (static_cast<int>(l.size()) > c && l[size_t(c)].Block) vide = false;
    if (!vide) continue;
    retiree = true;
    for (auto& l : Cells)
      if (static_cast<int>(l.size()) > c) l.erase(l.begin() + c);
  }
  // Column spans need recounting only when a column has gone. A span of 4 followed by two
  // remaining empty positions becomes 3.
  if (retiree) {
    MaxCols = LongueurMax();
    for (auto& l : Cells)
      for (size_t c = 0; c < l.size(); ++c) {
        THtmlBlock* b = l[c].Block;
        if (!b || b->FColSpan <= 0) continue;
        int n = 0;
        for (size_t k = c + 1; k < l.size() && static_cast<int>(k) < MaxCols && !l[k].Block; ++k) ++n;
        // The minimum keeps a span from growing over empty positions that belong to a row span
        // from above.
        b->FColSpan = n > 0 ? std::min(b->FColSpan, n + 1) : 0;
      }
  }
  for (int r = 0; r < MaxRows; ++r)
    for (size_t c = 0; c < Cells[size_t(r)].size(); ++c) {
      THtmlBlock* b = Cells[size_t(r)][c].Block;
      if (!b || b->FRowSpan <= 0) continue;
      int n = 0;
      // The count stops at the first row that is too short or has a cell of its own in this
      // column.
      for (int k = r + 1; k < MaxRows && Cells[size_t(k)].size() > c && !Cells[size_t(k)][c].Block; ++k) ++n;
      b->FRowSpan = n > 0 ? std::min(b->FRowSpan, n + 1) : 0;
    }
}

// The widths each column asks for (pixels or percentages brought to 100 at most), and how many
// columns size each way.
void TTableManager::CalculerLargeursColonnes() {
  ColFixedWidth.assign(size_t(MaxCols), 0);
  ColPerCentWidth.assign(size_t(MaxCols), 0);
  for (auto& l : Cells)
    for (size_t c = 0; c < l.size(); ++c)
      if (THtmlBlock* b = l[c].Block) {
        // A pixel width takes precedence over a percentage within one cell. The widest request in
        // the column is kept.
        if (b->FWidth > 0) ColFixedWidth[c] = std::max(ColFixedWidth[c], b->FWidth);
        else ColPerCentWidth[c] = std::max(ColPerCentWidth[c], b->FWidthPerCent);
      }
  int somme = 0;
  for (int p : ColPerCentWidth) somme += p;
  // Percentages over 100 are scaled down in integers and the rounding loss goes to the first
  // column that still has a share. For 80 and 60 the sum is 140, the scaled values are 57 and 42,
  // and the missing 1 makes them 58 and 42.
  if (somme > 100) {
    int nouvelle = 0;
    for (int& p : ColPerCentWidth) {
      p = p * 100 / somme;
      nouvelle += p;
    }
    for (int& p : ColPerCentWidth)
      if (p > 0) {
        p += 100 - nouvelle;
        break;
      }
    // The scaled value is written back into the cells themselves, so node and column agree
    // afterwards.
    for (auto& l : Cells)
      for (size_t c = 0; c < l.size(); ++c)
        if (l[c].Block && l[c].Block->FWidthPerCent > 0) l[c].Block->FWidthPerCent = ColPerCentWidth[c];
  }
  // Each column falls into exactly one of the three groups, so the counts add up to MaxCols.
  // ExpandColumns relies on this to choose who receives the spare width.
  SizePxColCnt = SizePerCentColCnt = NoSizeDefinedColCnt = 0;
  for (size_t c = 0; c < size_t(MaxCols); ++c) {
    if (ColFixedWidth[c] > 0) {
      ColFixedWidth[c] = std::max(ColFixedWidth[c], ColPerCentWidth[c]);
      // A column sized in pixels gives up its percentage, so it is not counted a second time when
      // percentages are shared out.
      ColPerCentWidth[c] = 0;
      ++SizePxColCnt;
    } else if (ColPerCentWidth[c] > 0) {
      ++SizePerCentColCnt;
    } else {
      ++NoSizeDefinedColCnt;
    }
  }
  CacheColWidths.assign(size_t(MaxCols), 0);
  CacheRowHeights.assign(size_t(MaxRows), 0);
}

// Lays out the content of one cell without painting and returns the size it takes, padding
// included. An empty position or a width of zero or less gives a zero size. ADraw marks the
// measurement at the final width, where the lines of aligned cells are recorded for drawing.
TSize TTableManager::MeasureCell(TContexteDisposition& ACtx, int AWidth, int ARow, int ACol, bool ADraw) {
  TypeCellSizes* cs = Cellule(ARow, ACol);
  if (AWidth <= 0 || !cs || !cs->Block) return {};
  THtmlBlock* B = cs->Block;
  THtmlDocument& D = Doc();
  D.SetNodeFont(ACtx, B);
  const int hpad = B->PaddingLeft(0) + B->PaddingRight(0), vpad = B->PaddingTop() + B->PaddingBottom();
  const int fixedW = B->RealSize(B->FWidth) + hpad, fixedH = B->RealSize(B->FHeight) + vpad;
  TSize resultat{};
  bool boiteFixe = false;
  // With both sizes given, the fixed box is the answer if the cell clips or the box fits the
  // width. The content is still laid out below, because its lines are needed for drawing.
  if (B->FWidth > 0 && B->FHeight > 0 && (B->ClipsContent() || fixedW <= AWidth)) {
    resultat = {fixedW, fixedH};
    boiteFixe = true;
  }
  if (B->FWidth > 0 && fixedW <= AWidth) AWidth = fixedW;
  const TRect contenu{B->PaddingLeft(AWidth), B->PaddingTop(), AWidth - B->PaddingRight(AWidth), B->PaddingTop() + ACtx.DestRect.Height()};
  // The padding leaves no room for content, so the fixed box or a zero size is returned.
  if (contenu.IsEmpty()) {
    ACtx.ResetLine();
    return resultat;
  }
  TPoint pos = contenu.TopLeft();
  int maxX = contenu.Left;
  if (ADraw && B->IsAligned()) B->ResetLines(ACtx);
  const TypeDrawOptions options = ACtx.Options;
  // Measuring is forced and page breaking switched off, so the height is that of the whole
  // content. The saved options are put back on the normal path and when the layout throws.
  ACtx.Options = (ACtx.Options | (1u << doCalcSize)) & ~(1u << doMultiPages);
  ACtx.ResetLine();
  ACtx.IgnoreSpace = true;
  bool ok;
  try {
    ok = D.LayoutChildNodes(ACtx, B, contenu, pos, maxX);
  } catch (...) {
    ACtx.Options = options;
    throw;
  }
  int H = pos.Y + B->PaddingBottom();
  // pos.Y is the top of the current line; if something already stands on that line, its height is
  // still to be added.
  if (pos.X > contenu.Left) H += D.CurrentLineHeight(ACtx);
  // The last line has no line break to close it, so it is closed here for the alignment.
  if (ok && ADraw && ACtx.CurrInline && ACtx.CurrInline->IsAligned())
    if (THtmlBlock* pb = ACtx.CurrInline->ParentBlock()) D.EndLine(pb, ACtx.CurrInline, contenu, pos);
  ACtx.Options = options;
  ACtx.ResetLine();
  if (boiteFixe) return {fixedW, fixedH};
  // A given width acts as a minimum here; it becomes a maximum as well only for a cell that clips
  // its content.
  TSize s{std::max(maxX + B->PaddingRight(AWidth), B->FWidth > 0 ? fixedW : 0), H};
  if (B->ClipsContent()) {
    if (B->FWidth > 0) s.cx = std::min(s.cx, fixedW);
    if (B->FHeight > 0) s.cy = std::min(s.cy, fixedH);
  }
  return s;
}

// Called twice by LayoutTable: first on the natural widths in OrigSize, then on the adjusted ones
// in FinalSize. Returns the sum of the columns without spacing, or 0 when no cell has a width. It
// also fills CacheColWidths and, unless the result is 0, CacheLefts.
int TTableManager::ComputeColumnWidths(bool AFinal) {
  // Returns a reference, so the same code reads and writes whichever of the two sizes is being
  // worked on.
  auto largeur = [&](TypeCellSizes& c) -> int& { return AFinal ? c.FinalSize.cx : c.OrigSize.cx; };
  // The cells that size their own column: those that span no columns, and those that span both
  // columns and rows.
  auto propre = [&](const std::vector<TypeCellSizes>& l, int c) {
    if (static_cast<int>(l.size()) <= c || !l[size_t(c)].Block) return false;
    const THtmlBlock* b = l[size_t(c)].Block;
    return b->FColSpan == 0 || b->FRowSpan > 0;
  };
  int total = 0;
  for (int c = 0; c < MaxCols; ++c) {
    int w = 0;
    for (auto& l : Cells)
      if (propre(l, c)) w = std::max(w, largeur(l[size_t(c)]));
    // The widest of its own cells gives the column its width, and these cells are then brought to
    // that width.
    CacheColWidths[size_t(c)] = w;
    if (w > 0) {
      for (auto& l : Cells)
        if (propre(l, c)) largeur(l[size_t(c)]) = w;
      total += w;
    }
  }
  if (total == 0) return 0;
  const int esp = CellSpacing();
  int relances = 0;
  for (int c = 0; c < MaxCols; ++c) {
    for (auto& l : Cells) {
      if (static_cast<int>(l.size()) <= c || !l[size_t(c)].Block || l[size_t(c)].Block->FColSpan < 1) continue;
      THtmlBlock* b = l[size_t(c)].Block;
      const int dernier = std::min(c + b->FColSpan - 1, MaxCols - 1);
      int s = 0;
      for (int k = c; k <= dernier; ++k) s += CacheColWidths[size_t(k)];
      if (s < 1) continue;
      int& w = largeur(l[size_t(c)]);
      // A spanning cell wider than its columns stretches them in proportion. With columns of 40
      // and 60, a spacing of 2 and a cell of 152, 150 is to be shared, the ratio is 1.5 and the
      // columns become 60 and 90. A collapsed table skips this, since stretching would undo the
      // shrinking.
      if (Layout != tlCollapsed && s < w) {
        const int reste = w - (dernier - c) * esp;
        const double ratio = static_cast<double>(reste) / s;
        if (ratio > 1.0 && relances < 4 * MaxCols) {
          int utilise = 0;
          for (int k = c; k <= dernier; ++k) {
            // The last column takes what is left, so rounding does not lose a pixel.
            int nv = k < dernier ? static_cast<int>(CacheColWidths[size_t(k)] * ratio) : reste - utilise;
            CacheColWidths[size_t(k)] = nv;
            utilise += nv;
            for (auto& l2 : Cells)
              if (static_cast<int>(l2.size()) > k && l2[size_t(k)].Block && l2[size_t(k)].Block->FColSpan == 0) largeur(l2[size_t(k)]) = nv;
          }
          ++relances;
          // Wider columns can change the outcome for spans already handled, so the loop starts
          // again at column 0. The limit on relances makes sure that it ends.
          c = -1;
          break;
        }
      } else {
        // The cell covers its columns and the gaps between them; the positions it hides get no
        // width.
        w = s + (dernier - c) * esp;
        for (int k = c + 1; k <= dernier && k < static_cast<int>(l.size()); ++k) largeur(l[size_t(k)]) = 0;
      }
    }
  }
  CacheLefts.assign(size_t(MaxCols), 0);
  int gauche = 0, somme = 0;
  for (int c = 0; c < MaxCols; ++c) {
    // Left edges count from the left of the grid, with one spacing after each column.
    CacheLefts[size_t(c)] = gauche;
    gauche += CacheColWidths[size_t(c)] + esp;
    somme += CacheColWidths[size_t(c)];
  }
  return somme;
}

// Does for rows what ComputeColumnWidths does for columns, and must run after it, since the height
// of a cell depends on its final width.
void TTableManager::ComputeRowHeights(TContexteDisposition& ACtx) {
  for (int r = 0; r < MaxRows; ++r)
    for (size_t c = 0; c < Cells[size_t(r)].size(); ++c) {
      auto& cs = Cells[size_t(r)][c];
      if (!cs.Block) {
        cs.FinalSize.cy = cs.OrigSize.cy;
        continue;
      }
      // Measured again at the final width. OrigSize.cy keeps the height of the content, which
      // DrawTable compares with FinalSize.cy for vertical alignment.
      cs.OrigSize.cy = MeasureCell(ACtx, cs.FinalSize.cx, r, static_cast<int>(c), true).cy;
      cs.FinalSize.cy = std::max(cs.OrigSize.cy, cs.Block->RealSize(cs.Block->FHeight));
    }
  for (int r = 0; r < MaxRows; ++r) {
    int h = 0;
    for (auto& cs : Cells[size_t(r)])
      if (cs.Block && cs.Block->FRowSpan == 0) h = std::max(h, cs.FinalSize.cy);
    CacheRowHeights[size_t(r)] = h;
    if (h > 0)
      for (auto& cs : Cells[size_t(r)])
        if (cs.Block && cs.Block->FRowSpan == 0) cs.FinalSize.cy = h;
  }
  const int esp = CellSpacing();
  int relances = 0;
  for (int r = 0; r < MaxRows; ++r) {
    for (size_t c = 0; c < Cells[size_t(r)].size(); ++c) {
      auto& cs = Cells[size_t(r)][c];
      if (!cs.Block || cs.Block->FRowSpan <= 0) continue;
      const int dernier = std::min(r + cs.Block->FRowSpan - 1, MaxRows - 1);
      int s = 0;
      for (int k = r; k <= dernier; ++k) s += CacheRowHeights[size_t(k)];
      if (s <= 0) continue;
      // Rows of 20 and 20 with a spacing of 2 under a spanning cell of 62 have 60 to share and
      // become 30 each. As with columns, the loop then restarts, a bounded number of times.
      if (s < cs.FinalSize.cy) {
        const int reste = cs.FinalSize.cy - (dernier - r) * esp;
        const double ratio = static_cast<double>(reste) / s;
        if (ratio > 1.0 && relances < 4 * MaxRows) {
          int utilise = 0;
          for (int k = r; k <= dernier; ++k) {
            const int nv = k < dernier ? static_cast<int>(CacheRowHeights[size_t(k)] * ratio) : reste - utilise;
            CacheRowHeights[size_t(k)] = nv;
            utilise += nv;
            for (auto& c2 : Cells[size_t(k)])
              if (c2.Block && c2.Block->FRowSpan == 0) c2.FinalSize.cy = nv;
          }
          ++relances;
          r = -1;
          break;
        }
      } else {
        cs.FinalSize.cy = s + (dernier - r) * esp;
        for (int k = r + 1; k <= dernier; ++k)
          if (TypeCellSizes* p = Cellule(k, static_cast<int>(c))) p->FinalSize.cy = 0;
      }
    }
  }
}

// Clears widths measured before the columns were adjusted; kept, they would stretch the columns
// again in the second ComputeColumnWidths.
void TTableManager::ResetSpanWidths() {
  for (auto& l : Cells)
    for (auto& cs : l)
      if (cs.Block && cs.Block->FColSpan > 0 && cs.FinalSize.cx > 0) cs.FinalSize.cx = 0;
}

// Expects WidthOrigine above TableSize.cx, both still without spacing, which is why LayoutTable
// adds the spacing afterwards.
void TTableManager::ShrinkColumns() {
  Layout = tlCollapsed;
  ResetSpanWidths();
  const bool egales = std::adjacent_find(CacheColWidths.begin(), CacheColWidths.end(), std::not_equal_to<>()) == CacheColWidths.end();
  // Equal columns are all reduced by the same ratio, as none is smaller than the others.
  if (egales) {
    const double ratio = static_cast<double>(TableSize.cx) / WidthOrigine;
    for (auto& l : Cells)
      for (size_t c = 0; c < l.size(); ++c)
        if (l[c].Block && l[c].Block->FColSpan == 0 && l[c].FinalSize.cx > 0) l[c].FinalSize.cx = static_cast<int>(CacheColWidths[c] * ratio);
    return;
  }
  // Columns up to the average share keep their width and the wider ones carry the whole reduction.
  // For 50, 150 and 400 in 300, the average is 100 and the ratio is 250 / 550, which gives 50, 68
  // and 181.
  const int moyenne = TableSize.cx / MaxCols;
  int petites = 0;
  for (int w : CacheColWidths)
    if (w <= moyenne) petites += w;
  const double ratio = WidthOrigine - petites > 0 ? static_cast<double>(TableSize.cx - petites) / (WidthOrigine - petites) : 1.0;
  for (int& w : CacheColWidths)
    if (w > moyenne) w = std::max(1, static_cast<int>(w * ratio));
  for (auto& l : Cells)
    for (size_t c = 0; c < l.size(); ++c)
      if (l[c].Block && l[c].Block->FColSpan == 0) l[c].FinalSize.cx = CacheColWidths[c];
}

void TTableManager::ExpandColumns() {
  // A table that asks for no width stays at its natural width and keeps the fixed layout.
  if (Table->FWidth <= 0 && Table->FWidthPerCent <= 0) return;
  Layout = tlExpanded;
  ResetSpanWidths();
  std::vector<int> largeurs = CacheColWidths;
  if (SizePerCentColCnt == 0) {
    const bool tousPx = SizePxColCnt == MaxCols;
    // The spare width goes to the columns without a pixel width, or to all columns when each of
    // them has one.
    const int n = tousPx ? SizePxColCnt : NoSizeDefinedColCnt;
    const int extra = n > 0 ? (TableSize.cx - WidthOrigine) / n : 0;
    const int reste = n > 0 ? (TableSize.cx - WidthOrigine) % n : 0;
    for (auto& l : Cells) {
      int distribue = 0;
      for (size_t c = 0; c < l.size(); ++c) {
        auto& cs = l[c];
        if (!cs.Block || cs.Block->FColSpan != 0 || cs.OrigSize.cx <= 0) continue;
        if (!(tousPx || ColFixedWidth[c] == 0)) continue;
        // The division remainder is handed out one pixel at a time from the left: 100 spare pixels
        // over three columns give 34, 33 and 33.
        cs.FinalSize.cx = cs.OrigSize.cx + extra + (distribue < reste ? 1 : 0);
        ++distribue;
      }
    }
    return;
  }
  std::vector<int> S;
  int fixe = 0;
  for (int c = 0; c < MaxCols; ++c) {
    if (ColPerCentWidth[size_t(c)] > 0) S.push_back(c);
    else fixe += largeurs[size_t(c)];
  }
  int dispo = TableSize.cx - fixe;
  std::vector<int> garde;
  // A column whose content is wider than its percentage keeps its width and counts as fixed. With
  // 400 in all, a fixed 100 and two columns at 50% of widths 80 and 200, 300 is available: 200
  // exceeds 150 and stays, while 80 is kept for sharing.
  for (int c : S) {
    if (largeurs[size_t(c)] > ColPerCentWidth[size_t(c)] * static_cast<double>(dispo) / 100.0) fixe += largeurs[size_t(c)];
    else garde.push_back(c);
  }
  dispo = TableSize.cx - fixe;
  const int base = dispo;
  for (int c : garde) {
    largeurs[size_t(c)] = static_cast<int>(ColPerCentWidth[size_t(c)] * (base / 100.0));
    dispo -= largeurs[size_t(c)];
  }
  // Percentages that no longer reach 100 leave some width over, which is split evenly. In the
  // example above the column first gets 50 of the 100 left, then the other 50, and the total is
  // 400 again.
  if (!garde.empty() && dispo > 0) {
    const int chacun = dispo / static_cast<int>(garde.size()), plus = dispo % static_cast<int>(garde.size());
    for (size_t i = 0; i < garde.size(); ++i) largeurs[size_t(garde[i])] += chacun + (static_cast<int>(i) < plus ? 1 : 0);
  }
  CacheColWidths = largeurs;
  for (auto& l : Cells)
    for (size_t c = 0; c < l.size(); ++c)
      if (l[c].Block && l[c].Block->FColSpan == 0) l[c].FinalSize.cx = CacheColWidths[c];
}

// Returns true when the row does not fit. APlaced then tells whether it is still placed, cut at
// the bottom: this happens outside multi-page mode if its top is on the page, and ATop moves to
// the bottom of the area. Otherwise ATop is left as it was.
bool TTableManager::CheckPageBreak(TContexteDisposition& ACtx, const TRect& ARect, int& ATop, int AHeight, bool& APlaced) {
  THtmlDocument& D = Doc();
  if (!D.TestPageOverflow(ACtx, ATop, ATop + AHeight, ARect)) {
    APlaced = true;
    return false;
  }
  if (!ACtx.AvecOption(doMultiPages) && !D.TestPageOverflow(ACtx, ATop, ATop, ARect)) {
    APlaced = true;
    ATop = ARect.Bottom;
  } else {
    APlaced = false;
  }
  return true;
}

// FCalcRects stays relative to the grid, so the same layout can be placed at another position
// without measuring again.
void TTableManager::PlaceCellRects(const TRect& ARect, int ATop, THtmlBlock* ACell) {
  ACell->FRects = ACell->FCalcRects;
  for (auto& r : ACell->FRects) r.Offset(ARect.Left, ATop);
}

TRect TTableManager::CellBorderRect(const TRect& R) const {
  TRect r = R;
  // Half the spacing on each side, so the frames of neighbouring cells meet in the middle of the
  // gap: 2 pixels each for a spacing of 4.
  const int d = std::max(CellSpacing() / 2, UnitePixel());
  r.Inflate(d, d);
  return r;
}

void TTableManager::AdvanceBelowTable(TPoint& APos) {
  APos.Y += Doc().FLineSpacingPx + 2 * CellSpacing() + Table->MarginBottom();
}

// Finds the natural widths first, then the fitted widths, then the heights, since each step needs
// the one before. Returns false when there is no room or no content width, or when a row does not
// fit on the page.
bool TTableManager::LayoutTable(TContexteDisposition& ACtx, const TRect& ARect, TPoint& APos) {
  THtmlDocument& D = Doc();
  FLastContextArea = ARect;
  const int esp = CellSpacing();
  // The spacing is taken off beforehand, so column widths can be compared with TableSize.cx
  // directly: 600 wide with three columns and a spacing of 2 leaves 594.
  TableSize = {ARect.Width() - MaxCols * esp, ARect.Height() - esp};
  WidthFinal = 0;
  if (TableSize.cx < 1 || TableSize.cy < ACtx.LineSize) return false;
  for (int r = 0; r < MaxRows; ++r)
    for (size_t c = 0; c < Cells[size_t(r)].size(); ++c) {
      auto& cs = Cells[size_t(r)][c];
      cs.OrigSize = cs.FinalSize = MeasureCell(ACtx, TableSize.cx, r, static_cast<int>(c), false);
    }
  // Set before the widths are computed, because ComputeColumnWidths reads Layout and a previous
  // pass may have left it collapsed.
  Layout = tlFixed;
  WidthOrigine = WidthFinal = ComputeColumnWidths(false);
  if (WidthOrigine == 0) return false;
  if (WidthOrigine > TableSize.cx) ShrinkColumns();
  else if (WidthOrigine < TableSize.cx) ExpandColumns();
  WidthFinal = ComputeColumnWidths(true);
  // From here both widths include one spacing per column, the last one too.
  WidthFinal += MaxCols * esp;
  WidthOrigine += MaxCols * esp;
  APos = ARect.TopLeft();
  CaptionCalcRect = {};
  if (THtmlBlock* caption = Caption()) {
    CaptionCalcRect = ARect;
    // The caption wraps within the final width of the table, so it has to wait for the columns.
    CaptionCalcRect.Right = ARect.Left + WidthFinal;
    int m = 0;
    D.DrawNode(ACtx, caption, CaptionCalcRect, APos, m, false);
    CaptionCalcRect.Bottom = APos.Y + (APos.X > CaptionCalcRect.Left ? D.CurrentLineHeight(ACtx) : 0);
    APos = {ARect.Left, CaptionCalcRect.Bottom};
  }
  ComputeRowHeights(ACtx);
  CacheTops.assign(size_t(MaxRows), 0);
  int y = 0, r = 0;
  for (auto& enfant : Table->FChildNodes) {
    if (!enfant->EstBlock() || static_cast<THtmlBlock*>(enfant.get())->FBlockType != hbTr) continue;
    const int h = Table->RealSize(enfant->FHeight);
    // A row without cells has no grid index; a given height still leaves a gap of that size.
    if (enfant->FChildNodes.empty()) {
      if (h > 0) y += h + esp;
      continue;
    }
    if (r >= MaxRows) break;
    CacheTops[size_t(r)] = y;
    // The height given on the row itself is a minimum, passed on to its cells that do not span
    // rows.
    if (h > CacheRowHeights[size_t(r)]) {
      CacheRowHeights[size_t(r)] = h;
      for (auto& cs : Cells[size_t(r)])
        if (!cs.Block || cs.Block->FRowSpan == 0) cs.FinalSize.cy = h;
    }
    y += CacheRowHeights[size_t(r)] + esp;
    ++r;
  }
  bool resultat = true;
  const int debutY = APos.Y;
  for (r = 0; r < MaxRows; ++r) {
    APos.Y = debutY + CacheTops[size_t(r)];
    int hauteurLigne = CacheRowHeights[size_t(r)];
    // A cell spanning rows counts with its full height, so the page test covers everything it
    // reaches.
    for (auto& cs : Cells[size_t(r)]) hauteurLigne = std::max(hauteurLigne, cs.FinalSize.cy);
    bool place = true;
    if (CheckPageBreak(ACtx, ARect, APos.Y, hauteurLigne, place)) {
      resultat = false;
      if (!place) break;
    } else {
      APos.Y += hauteurLigne;
    }
    for (size_t c = 0; c < Cells[size_t(r)].size(); ++c) {
      auto& cs = Cells[size_t(r)][c];
      if (!cs.Block) continue;
      THtmlBlock* B = cs.Block;
      const TRect boite{CacheLefts[c], CacheTops[size_t(r)], CacheLefts[c] + cs.FinalSize.cx, CacheTops[size_t(r)] + cs.FinalSize.cy};
      TRect interieur = boite;
      interieur.Left += B->PaddingLeft(cs.FinalSize.cx);
      interieur.Top += B->PaddingTop();
      interieur.Right -= B->PaddingRight(cs.FinalSize.cx);
      // On a cut row the bottom padding is not taken off, which leaves the content all the height
      // there is.
      if (resultat) interieur.Bottom -= B->PaddingBottom();
      // The order is relied on: index 0 is the whole cell, for background and frames, and index 1
      // its padded inside, for the content.
      B->FCalcRects = {boite, interieur};
      PlaceCellRects(ARect, debutY, B);
    }
    if (!resultat) break;
  }
  return resultat;
}

// Uses the sizes left by LayoutTable and stops at once if there are none. The page tests are
// repeated, so drawing can end at a row just as the layout does.
bool TTableManager::DrawTable(TContexteDisposition& ACtx, const TRect& ARect, TPoint& APos) {
  THtmlDocument& D = Doc();
  if (WidthFinal < 1 || TableSize.cy < 1) return false;
  bool resultat = true;
  APos = ARect.TopLeft();
  if (THtmlBlock* caption = Caption(); caption && !CaptionCalcRect.IsEmpty()) {
    int m = 0;
    D.DrawNode(ACtx, caption, CaptionCalcRect, APos, m, false);
    APos = {ARect.Left, CaptionCalcRect.Bottom};
  }
  TCanvas& C = *ACtx.Canvas;
  C.Pen.Width = Table->RealDPISize(1);
  const int debutY = APos.Y;
  for (int r = 0; r < MaxRows; ++r) {
    APos.Y = debutY + CacheTops[size_t(r)];
    bool place = true;
    if (CheckPageBreak(ACtx, ARect, APos.Y, CacheRowHeights[size_t(r)], place)) {
      resultat = false;
      if (!place) break;
    } else {
      APos.Y += CacheRowHeights[size_t(r)];
    }
    for (size_t c = 0; c < Cells[size_t(r)].size(); ++c) {
      auto& cs = Cells[size_t(r)][c];
      THtmlBlock* B = cs.Block;
      // Cells in rows the layout did not reach may have no rectangles yet.
      if (!B || B->FCalcRects.size() < 2) continue;
      PlaceCellRects(ARect, debutY, B);
      const TRect interieur = B->FRects[1];
      if (interieur.Width() <= 0) continue;
      D.SetNodeFont(ACtx, B);
      if (B->FColors[fcsBkg] != clNone) C.FillRect(B->FRects[0]);
      TPoint pos = interieur.TopLeft();
      // An inherited alignment counts as centred: content 20 high in a cell of 60 moves down by
      // 20.
      if (B->FVAlign == vaInherit || B->FVAlign == vaAlignCenter) pos.Y += (cs.FinalSize.cy - cs.OrigSize.cy) / 2;
      else if (B->FVAlign == vaAlignBottom) pos.Y += interieur.Height() - cs.OrigSize.cy;
      // The measuring pass has already recorded the lines, so drawing goes back to the first of
      // them.
      if (B->IsAligned()) {
        B->RestoreLineModulos();
        B->FLinesIndex = 0;
        B->FOffsetNextInline = true;
      }
      int m = 0;
      ACtx.ResetLine();
      TRect cadre = interieur;
      // Extended where needed so that the shifted content still has its full measured height.
      cadre.Bottom = std::max(cadre.Bottom, pos.Y + cs.OrigSize.cy);
      D.LayoutChildNodes(ACtx, B, cadre, pos, m);
      ACtx.ResetLine();
    }
    if (!resultat) break;
  }
  if (Table->HasBorders()) {
    Table->FDrawBorderRect = CellBorderRect({ARect.Left, debutY, ARect.Left + WidthFinal, APos.Y});
    // WidthFinal includes a spacing after the last column, which lies outside the frame.
    Table->FDrawBorderRect.Right -= CellSpacing();
    Table->DrawBorders(ACtx);
    for (auto& l : Cells)
      for (auto& cs : l)
        if (cs.Block && !cs.Block->FRects.empty() && !cs.Block->FRects[0].IsEmpty()) {
          // The table lends its own border style to each cell by pointing FDrawBorderRect at it,
          // and clears the rectangle once done.
          Table->FDrawBorderRect = CellBorderRect(cs.Block->FRects[0]);
          Table->DrawBorders(ACtx);
        }
    Table->FDrawBorderRect = {};
  }
  // Borders of the cells' own come last, so they are painted over those of the table.
  for (auto& l : Cells)
    for (auto& cs : l)
      if (cs.Block && !cs.Block->FRects.empty() && cs.Block->HasBorders()) {
        cs.Block->FDrawBorderRect = cs.Block->FRects[0];
        // An even spacing (in the document's pixels) leaves the cell's own frame one pixel in.
        const int u = UnitePixel();
        if (CellSpacing() > u && (CellSpacing() / u) % 2 == 0 && cs.Block->FRowSpan == 0) {
          cs.Block->FDrawBorderRect.Right -= u;
          cs.Block->FDrawBorderRect.Bottom -= u;
        }
        cs.Block->DrawBorders(ACtx);
      }
  return resultat;
}

bool THtmlDocument::DrawHbTable(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX) {
  if (!NewLineIfNeeded(ACtx, ARect, APos, AMaxX)) return false;
  AHB->ClearLinesForCalc(ACtx);
  const TRect contenu = AHB->ContentRect(ARect, APos);
  APos = contenu.TopLeft();
  // Created on the first visit and kept with the block, so the grid and the last layout carry over
  // from measuring to drawing.
  if (!AHB->FTM) AHB->FTM = std::make_unique<TTableManager>(AHB);
  TTableManager& tm = *AHB->FTM;
  // A table without cells takes no room and lets the content after it be laid out.
  if (tm.GrilleVide()) {
    AHB->FRects = {TRect{contenu.Left, contenu.Top, contenu.Left, contenu.Top}};
    AHB->FCalcRects = AHB->FRects;
    MoveToX(APos, ARect.Left, AMaxX);
    return true;
  }
  bool resultat;
  if (ACtx.EnMesure()) {
    resultat = tm.LayoutTable(ACtx, contenu, APos);
  } else {
    if (tm.SizeChanged(contenu)) {
      ACtx.Options |= 1u << doCalcSize;
      // The layout moves the position it is given, so it works on a copy and the drawing still
      // starts at the original point. The measuring flag is removed again even if the layout
      // throws.
      TPoint copie = APos;
      try {
        tm.LayoutTable(ACtx, contenu, copie);
      } catch (...) {
        ACtx.Options &= ~(1u << doCalcSize);
        throw;
      }
      ACtx.Options &= ~(1u << doCalcSize);
    }
    resultat = tm.DrawTable(ACtx, contenu, APos);
  }
  // An incomplete table leaves the position where it stopped.
  if (resultat) tm.AdvanceBelowTable(APos);
  AHB->FRects = {TRect{contenu.Left, contenu.Top, contenu.Left + tm.WidthFinal, APos.Y}};
  AHB->FCalcRects = {TRect{contenu.Left, contenu.Top, contenu.Left + tm.WidthOrigine, APos.Y}};
  // While measuring, an expanded table reports its natural width. Otherwise a table inside a cell,
  // once stretched to the space available, would make that cell's column ask for all of it.
  const int droite = contenu.Left + ((ACtx.EnMesure() && tm.Layout == TTableManager::tlExpanded) ? tm.WidthOrigine : tm.WidthFinal);
  MoveToX(APos, ARect.Left, AMaxX);
  WidenMaxX(ARect, contenu, droite, AMaxX);
  return resultat;
}
