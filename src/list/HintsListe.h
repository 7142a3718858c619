#pragma once
// The hints and the context menu of a list's grid: the text of the hint zones the painters declared
// during the last paint, and where the context menu may open — only over the selection, at the
// pointer, or under the first selected row or cell when the keyboard's menu key asked for it.

#include <string>
#include <vector>

#include "list/PeintreCellules.h"
#include "platform/canvas/Geometrie.h"

class TTremalinListe;

// The zone under AP, scanned from the last declared: the last pictogram zone that holds it wins,
// else the last text zone; each zone's right edge is limited to AWidth. Empty when none.
[[nodiscard]] std::string HintZoneAuPoint(const std::vector<TypeDrawHint>& AZones, TPoint AP, int AWidth);

// Where the context menu opens for a screen point (-1, -1 for the menu key); False when it may not
// open: a point over the grid must lie on a selected row (row mode) or a selected cell (cell
// mode); the menu key opens it at the bottom-right corner of the first selected row's cell in
// column 0, or of the first selected cell.
[[nodiscard]] bool PointMenuContextuel(TTremalinListe& AGrille, TPoint AEcran, TPoint& APoint);
