/*
 * Keeps an ordered list of selected cells in step with a count per cell. Whatever changes
 * FCellules must pass through Noter and Oublier, or rebuild the counts as Definir does; otherwise
 * Contient and ContientLigne disagree with the list.
 */
#include "list/SelectionCellules.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/Assertion.h"

int32_t TGridCellsSelection::Compte(const TListCoord& ACell) const {
  if (ACell.X < 0 || ACell.Y < 0) {
    const auto it = FHorsGrille.find({ACell.Y, ACell.X});
    return it == FHorsGrille.end() ? 0 : it->second;
  }
  if (static_cast<size_t>(ACell.Y) >= FLignes.size()) return 0;
  const std::vector<int32_t>& colonnes = FLignes[static_cast<size_t>(ACell.Y)].Colonnes;
  return static_cast<size_t>(ACell.X) < colonnes.size() ? colonnes[static_cast<size_t>(ACell.X)] : 0;
}

bool TGridCellsSelection::ContientLigne(int32_t ARow) const {
  if (ARow >= 0 && static_cast<size_t>(ARow) < FLignes.size() && FLignes[static_cast<size_t>(ARow)].Nombre > 0)
    return true;
  if (FHorsGrille.empty()) return false;
  // Keys are (row, column), so the smallest possible column leads to the row's first off-grid
  // cell, if it has one.
  const auto it = FHorsGrille.lower_bound({ARow, INT32_MIN});
  return it != FHorsGrille.end() && it->first.first == ARow;
}

// Grows the tables just enough: cell X = 3, Y = 5 in an empty selection makes six rows and gives
// row 5 four columns.
void TGridCellsSelection::Noter(const TListCoord& ACell) {
  if (ACell.X < 0 || ACell.Y < 0) {
    ++FHorsGrille[{ACell.Y, ACell.X}];
    return;
  }
  if (static_cast<size_t>(ACell.Y) >= FLignes.size()) FLignes.resize(static_cast<size_t>(ACell.Y) + 1);
  TLigne& ligne = FLignes[static_cast<size_t>(ACell.Y)];
  if (static_cast<size_t>(ACell.X) >= ligne.Colonnes.size()) ligne.Colonnes.resize(static_cast<size_t>(ACell.X) + 1, 0);
  ++ligne.Colonnes[static_cast<size_t>(ACell.X)];
  ++ligne.Nombre;
}

void TGridCellsSelection::Oublier(const TListCoord& ACell) {
  if (ACell.X < 0 || ACell.Y < 0) {
    // An entry is erased at zero, so that its mere presence is enough for ContientLigne.
    if (auto it = FHorsGrille.find({ACell.Y, ACell.X}); it != FHorsGrille.end() && --it->second == 0) FHorsGrille.erase(it);
    return;
  }
  if (Compte(ACell) == 0) return;
  TLigne& ligne = FLignes[static_cast<size_t>(ACell.Y)];
  --ligne.Colonnes[static_cast<size_t>(ACell.X)];
  --ligne.Nombre;
}

bool TGridCellsSelection::Ajouter(const TListCoord& ACell) {
  if (Contient(ACell)) return false;
  FCellules.push_back(ACell);
  Noter(ACell);
  return true;
}

// Takes out one occurrence, the last. A cell that Definir stored twice is still selected
// afterwards, its count going from 2 to 1.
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
  // The count goes down first, while the cell can still be read from the list.
  Oublier(FCellules[static_cast<size_t>(AIndex)]);
  FCellules.erase(FCellules.begin() + AIndex);
}

// Keeps the cell's place in the order. It does not look for duplicates: replacing by a cell
// already held raises that cell's count to 2.
void TGridCellsSelection::Remplacer(int32_t AIndex, const TListCoord& ACell) {
  TListCoord& c = FCellules.at(static_cast<size_t>(AIndex));
  Oublier(c);
  c = ACell;
  Noter(ACell);
}

void TGridCellsSelection::Vider() {
  FCellules.clear();
  FLignes.clear();
  FHorsGrille.clear();
}

void TGridCellsSelection::Reserver(size_t ANombre) {
  FCellules.reserve(ANombre);
}

void TGridCellsSelection::Definir(std::vector<TListCoord> ACellules) {
  FCellules = std::move(ACellules);
  FLignes.clear();
  FHorsGrille.clear();
  for (const TListCoord& c : FCellules) Noter(c);
}
