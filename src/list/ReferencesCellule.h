#pragma once
// Spreadsheet-style references of grid cells: column letters followed by the row's number among the
// data rows (B3). Letters go on after Z as a spreadsheet's do: AA, AB, ..., AZ, BA, ..., ZZ, AAA.

#include <cstdint>
#include <string>

#include "list/TypesListeTremalin.h"

// The letters of a 0-based grid column (fixed columns included); empty for a negative column.
[[nodiscard]] std::string LettresColonne(int32_t ACol);
// ARow - AFixedRows + 1 in decimal: the first data row is 1, title rows give 0 or less.
[[nodiscard]] std::string NumeroLigneReference(int32_t ARow, int32_t AFixedRows);
[[nodiscard]] std::string ReferenceCellule(const TListCoord& ACell, int32_t AFixedRows);
