#pragma once
// What a paint of the grid knows of one visible cell: the description obtained from the cell's
// column and the row provider, its draw state, rectangle, grid lines and colours. The grid builds a
// table of these for the visible part of the list at each paint; they live until the next paint.

#include <cstdint>
#include <vector>

#include "list/TypesListeTremalin.h"
#include "platform/canvas/Geometrie.h"

class TAbstractInfoColonne;

struct TypeMetaInfosCell {
  TypeInfosCell FInfosCell;
  TypeInfoCumul FInfosCumul;
  TListOruDrawState FState = 0;
  TOruDrawState FAlternance = gdAlternate1;
  TRect FCellRect;
  int32_t FWidthVert = 0;
  int32_t FWidthHorz = 0;
  TColor FColorHorz = clNone;
  TColor FColorVert = clNone;
  TListCoord FPositionCell = TListCoord::Aucune();
  TPoint FTabRightVertPoints[2];
  TPoint FTabHorzPoints[2];
  std::vector<TPoint> FTabLeftVertPoints;
  bool FResultatGetInfosCell = false;
  uint32_t FNumeroArticle = 0;
  int32_t FPropagateToJ = 0;
  TAbstractInfoColonne* FInfoCol = nullptr;
  int32_t FLeftCol = 0;
  int32_t FRightCol = 0;
  TColor FBrushColor = clNone;
  TColor FFontColor = clNone;

  void AssignPosCellRect(int32_t ACol, int32_t ARow, const TRect& ACellRect) {
    FPositionCell = {ACol, ARow};
    FCellRect = ACellRect;
  }
};

// One visible row of a paint.
using TLigneMetaInfosCells = std::vector<TypeMetaInfosCell>;
// The rows of one paint. A paint holds its own table while it runs, so that a paint asked during it
// (a column or owner repainting the grid) builds a new one and leaves the running paint's rows alive.
using TTableMetaInfosCells = std::vector<TLigneMetaInfosCells>;
