#pragma once
// The hints and the context menu of a list's grid. The hint is composed from what lies under the
// pointer, the first that gives a text winning: a titled or linked node of an HTML cell, a drawn
// control of the cells, a hint zone the painters declared during the last paint, a grouping button
// (the owner's text), else the panel's hint of the cell; with the paint spy on, the names of the
// cell's painters follow. The context menu opens only over the selection, at the pointer, or under
// the first selected row or cell when the keyboard's menu key asked for it.

#include <string>
#include <vector>

#include "list/PeintreCellules.h"
#include "platform/canvas/Geometrie.h"

class TTremalinListe;
class TDrawControl;
class THtmlContent;
struct THintInfo;

// The colour of a link's address in a hint.
inline constexpr TColor KCouleurLienHint = 0xD25214;

// The zone under AP, scanned from the last declared: the last pictogram zone that holds it wins,
// else the last text zone; each zone's right edge is limited to AWidth. Empty when none.
[[nodiscard]] std::string HintZoneAuPoint(const std::vector<TypeDrawHint>& AZones, TPoint AP, int AWidth);

// The hint of an HTML node: from ANoeud up through its parents, the first node with a title gives
// it; when that node is a link with an address, the hint is the address instead, underlined in the
// link colour, as HTML content. Empty when no node has a title.
[[nodiscard]] std::string HintNoeudHtml(THtmlContent* ANoeud);

// The grid's hint at AInfo.CursorPos (client point) into *AInfo.HintStr, and its reshow delay
// (400 ms with a text, else 0). A grouping button's text is complete as it stands.
void ComposerHintGrille(TTremalinListe& AGrille, THintInfo& AInfo);

// Where the context menu opens for a screen point (-1, -1 for the menu key); False when it may not
// open: a point over the grid must lie on a selected row (row mode) or a selected cell (cell
// mode); the menu key opens it at the bottom-right corner of the first selected row's cell in
// column 0, or of the first selected cell.
[[nodiscard]] bool PointMenuContextuel(TTremalinListe& AGrille, TPoint AEcran, TPoint& APoint);
