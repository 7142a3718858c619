#pragma once
// The selected cells of a grid in cell mode, in selection order: element 0 is the anchor of range
// selections; a cell covered by a merged cell is stored as the top-left cell of its span.

#include <cstdint>
#include <vector>

#include "list/TypesListeTremalin.h"

class TGridCellsSelection {
 public:
  [[nodiscard]] int32_t Nombre() const { return static_cast<int32_t>(FCellules.size()); }
  [[nodiscard]] bool Vide() const { return FCellules.empty(); }
  [[nodiscard]] const TListCoord& operator[](int32_t AIndex) const { return FCellules.at(static_cast<size_t>(AIndex)); }
  [[nodiscard]] bool Contient(const TListCoord& ACell) const;
  // A selected cell lies on that row.
  [[nodiscard]] bool ContientLigne(int32_t ARow) const;
  // Appends when absent; True when appended.
  bool Ajouter(const TListCoord& ACell);
  // True when it was there.
  bool Retirer(const TListCoord& ACell);
  void RetirerA(int32_t AIndex) { FCellules.erase(FCellules.begin() + AIndex); }
  void Remplacer(int32_t AIndex, const TListCoord& ACell) { FCellules.at(static_cast<size_t>(AIndex)) = ACell; }
  void Vider() { FCellules.clear(); }
  const std::vector<TListCoord>& Cellules() const { return FCellules; }
  void Definir(std::vector<TListCoord> ACellules) { FCellules = std::move(ACellules); }
  friend bool operator==(const TGridCellsSelection&, const TGridCellsSelection&) = default;

 private:
  std::vector<TListCoord> FCellules;
};

// Orders cells by row, then by column (the order of exports).
struct TSelectCellByRowComparer {
  bool operator()(const TListCoord& A, const TListCoord& B) const { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; }
};
