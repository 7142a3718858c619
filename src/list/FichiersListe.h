#pragma once
// Files dragged from the desktop over a list: the cell under the files and the rectangle veiled
// for it. A data cell is veiled alone; the creation row (the last fixed row of a list that creates)
// is veiled across the row; the titles and the space outside the cells take nothing. The panel
// hands the cell to its owner's file events (TVrCustomSkinListe::CelluleFichiers).

#include "list/TypesListeTremalin.h"
#include "platform/canvas/Geometrie.h"

class TTremalinListe;

struct TCibleFichiers {
  TListCoord Cellule = TListCoord::Aucune();
  TRect Rect;  // in the grid's client coordinates; empty: nothing is veiled
};

// The cell under APoint (the grid's client coordinates) and its veiled rectangle.
[[nodiscard]] TCibleFichiers CibleFichiers(TTremalinListe& AGrille, TPoint APoint);
// Erases the last veil (the painted bitmap copied back), then veils ARect when it is not empty.
void VoilerCibleFichiers(TTremalinListe& AGrille, const TRect& ARect, bool AAccepte);
