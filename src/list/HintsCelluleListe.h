#pragma once
// The hint of one cell of a list: a title's (the automatic-width advice over a column edge, else the
// owner's title hint), a data cell's (the owner's text, else the cell's own hint or text). A hint is
// shown only when it tells something the cell does not: its text is cut, wraps beyond the row, or
// the owner forces it. It comes out in the list's HTML hint form; a link or mail address in its
// link colours, underlined.

#include <functional>
#include <string>

#include "list/TypesListeTremalin.h"
#include "platform/rtl/ResourceString.h"

class TTremalinListe;

RESOURCESTRING(HintsCelluleListe_RS_RedimensionnerColonne,
               "Double-cliquer pour redimensionner automatiquement la colonne");

// The grid's cursor over a column's edge.
inline constexpr int KCurseurRedimColonne = -14;

// What the cell hint asks of the panel's events (each may be empty).
struct TSourceHintCellule {
  bool ShowHintTitre = false;
  std::function<std::string(int32_t ACol, int32_t ARow)> HintTitre;
  // The owner's hint of a data cell (column + 1, rank, column name); AExtra: a width the hint needs.
  std::function<std::string(int32_t ACol, int32_t ARang, const std::string& ANomCol, int& AExtra)> AccederHint;
  std::function<bool(int32_t ARang, const std::string& ANomCol)> ForcerHint;
};

// The hint of a mail or link cell: its address in the cell's link colours, underlined, as HTML
// content; empty for another cell or an empty address.
[[nodiscard]] std::string HintLienCellule(const TypeInfosCell& ACell);

// The hint of ACell into AHint (in the list's HTML hint form) and its bare text into ATexte; False
// when the cell shows everything it holds (no hint).
[[nodiscard]] bool HintCellule(TTremalinListe& AGrille, const TListCoord& ACell, const TSourceHintCellule& ASource,
                               std::string& ATexte, std::string& AHint);
