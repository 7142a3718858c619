#include "list/SelectionCellules.h"

#include <algorithm>

#include "platform/rtl/Assertion.h"

void TGridCellsSelection::Noter(const TListCoord& ACell) {
  ++FParCellule[Cle(ACell)];
  ++FParLigne[ACell.Y];
}

void TGridCellsSelection::Oublier(const TListCoord& ACell) {
  if (auto it = FParCellule.find(Cle(ACell)); it != FParCellule.end() && --it->second == 0) FParCellule.erase(it);
  if (auto it = FParLigne.find(ACell.Y); it != FParLigne.end() && --it->second == 0) FParLigne.erase(it);
}

bool TGridCellsSelection::Ajouter(const TListCoord& ACell) {
  if (Contient(ACell)) return false;
  FCellules.push_back(ACell);
  Noter(ACell);
  return true;
}

bool TGridCellsSelection::Retirer(const TListCoord& ACell) {
  if (!Contient(ACell)) return false;
  // From the end: the last cells added are the likeliest to go.
  for (auto it = FCellules.rbegin(); it != FCellules.rend(); ++it)
    if (*it == ACell) {
      FCellules.erase(std::next(it).base());
      Oublier(ACell);
      return true;
    }
  return false;
}

void TGridCellsSelection::RetirerA(int32_t AIndex) {
  VR_ASSERT(AIndex >= 0 && AIndex < Nombre());
  Oublier(FCellules[static_cast<size_t>(AIndex)]);
  FCellules.erase(FCellules.begin() + AIndex);
}

void TGridCellsSelection::Remplacer(int32_t AIndex, const TListCoord& ACell) {
  TListCoord& c = FCellules.at(static_cast<size_t>(AIndex));
  Oublier(c);
  c = ACell;
  Noter(ACell);
}

void TGridCellsSelection::Vider() {
  FCellules.clear();
  FParCellule.clear();
  FParLigne.clear();
}

void TGridCellsSelection::Reserver(size_t ANombre) {
  FCellules.reserve(ANombre);
  FParCellule.reserve(ANombre);
}

void TGridCellsSelection::Definir(std::vector<TListCoord> ACellules) {
  FCellules = std::move(ACellules);
  FParCellule.clear();
  FParLigne.clear();
  FParCellule.reserve(FCellules.size());
  for (const TListCoord& c : FCellules) Noter(c);
}
