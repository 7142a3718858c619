#pragma once
// The selected cells of a grid in cell mode, in selection order: element 0 is the anchor of range
// selections; a cell covered by a merged cell is stored as the top-left cell of its span.
// Beside the ordered list, a count per cell and per row answers the membership questions in constant
// time, so that selecting a block, a row or the whole list costs the cells added, not the cells held.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "list/TypesListeTremalin.h"

class TGridCellsSelection {
 public:
  [[nodiscard]] int32_t Nombre() const { return static_cast<int32_t>(FCellules.size()); }
  [[nodiscard]] bool Vide() const { return FCellules.empty(); }
  [[nodiscard]] const TListCoord& operator[](int32_t AIndex) const { return FCellules.at(static_cast<size_t>(AIndex)); }
  [[nodiscard]] bool Contient(const TListCoord& ACell) const { return FParCellule.contains(Cle(ACell)); }
  // A selected cell lies on that row.
  [[nodiscard]] bool ContientLigne(int32_t ARow) const { return FParLigne.contains(ARow); }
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
  static uint64_t Cle(const TListCoord& ACell) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(ACell.Y)) << 32) | static_cast<uint32_t>(ACell.X);
  }
  void Noter(const TListCoord& ACell);
  void Oublier(const TListCoord& ACell);

  std::vector<TListCoord> FCellules;
  // How many times each cell and each row appear in FCellules (a list given whole may repeat a cell).
  std::unordered_map<uint64_t, int32_t> FParCellule;
  std::unordered_map<int32_t, int32_t> FParLigne;
};

// Orders cells by row, then by column (the order of exports).
struct TSelectCellByRowComparer {
  bool operator()(const TListCoord& A, const TListCoord& B) const { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; }
};
