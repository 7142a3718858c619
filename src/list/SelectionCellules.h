#pragma once
// The selected cells of a grid in cell mode, in selection order: element 0 is the anchor of range
// selections; a cell covered by a merged cell is stored as the top-left cell of its span.
// Beside the ordered list, a count per cell, kept row by row (a table of the columns for each row),
// answers the membership questions in constant time, so that selecting a block, a row or the whole list
// costs the cells added, not the cells held.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "list/TypesListeTremalin.h"

class TGridCellsSelection {
 public:
  [[nodiscard]] int32_t Nombre() const { return static_cast<int32_t>(FCellules.size()); }
  [[nodiscard]] bool Vide() const { return FCellules.empty(); }
  [[nodiscard]] const TListCoord& operator[](int32_t AIndex) const { return FCellules.at(static_cast<size_t>(AIndex)); }
  [[nodiscard]] bool Contient(const TListCoord& ACell) const { return Compte(ACell) > 0; }
  // A selected cell lies on that row.
  [[nodiscard]] bool ContientLigne(int32_t ARow) const;
  // Appends when absent; True when appended.
  bool Ajouter(const TListCoord& ACell);
  // True when it was there.
  bool Retirer(const TListCoord& ACell);
  void RetirerA(int32_t AIndex);
  void Remplacer(int32_t AIndex, const TListCoord& ACell);
  void Vider();
  // Room for ANombre cells, so that a large selection grows without rehashing.
  void Reserver(size_t ANombre);
  const std::vector<TListCoord>& Cellules() const { return FCellules; }
  void Definir(std::vector<TListCoord> ACellules);
  friend bool operator==(const TGridCellsSelection& A, const TGridCellsSelection& B) {
    return A.FCellules == B.FCellules;
  }

 private:
  struct TLigne {
    int32_t Nombre = 0;               // cells of the row in FCellules
    std::vector<int32_t> Colonnes;    // by column: how many times the cell is there
  };
  [[nodiscard]] int32_t Compte(const TListCoord& ACell) const;
  void Noter(const TListCoord& ACell);
  void Oublier(const TListCoord& ACell);

  std::vector<TListCoord> FCellules;
  // How many times each cell appears in FCellules (a list given whole may repeat a cell), by row;
  // cells off the grid (negative coordinates) are counted apart.
  std::vector<TLigne> FLignes;
  std::map<std::pair<int32_t, int32_t>, int32_t> FHorsGrille;
};

// Orders cells by row, then by column (the order of exports).
struct TSelectCellByRowComparer {
  bool operator()(const TListCoord& A, const TListCoord& B) const { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; }
};
