#include "list/SelectionCellules.h"

#include <algorithm>

bool TGridCellsSelection::Contient(const TListCoord& ACell) const {
  return std::find(FCellules.begin(), FCellules.end(), ACell) != FCellules.end();
}

bool TGridCellsSelection::ContientLigne(int32_t ARow) const {
  return std::any_of(FCellules.begin(), FCellules.end(), [&](const TListCoord& c) { return c.Y == ARow; });
}

bool TGridCellsSelection::Ajouter(const TListCoord& ACell) {
  if (Contient(ACell)) return false;
  FCellules.push_back(ACell);
  return true;
}

bool TGridCellsSelection::Retirer(const TListCoord& ACell) {
  // From the end: the last cells added are the likeliest to go.
  for (auto it = FCellules.rbegin(); it != FCellules.rend(); ++it)
    if (*it == ACell) {
      FCellules.erase(std::next(it).base());
      return true;
    }
  return false;
}
