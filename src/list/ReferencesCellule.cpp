/*
 * Builds a cell's reference from column letters and a row number counted from the first data row.
 */
#include "list/ReferencesCellule.h"

#include <algorithm>

std::string LettresColonne(int32_t ACol) {
  std::string r;
  // Bijective base 26: A..Z are 0..25, then AA is 26.
  for (int64_t n = static_cast<int64_t>(ACol) + 1; n > 0; n = (n - 1) / 26)
    r.push_back(static_cast<char>('A' + (n - 1) % 26));
  // Letters come out last first: column 27 pushes B, then A, and reads AB.
  std::reverse(r.begin(), r.end());
  return r;
}

std::string NumeroLigneReference(int32_t ARow, int32_t AFixedRows) {
  return std::to_string(static_cast<int64_t>(ARow) - AFixedRows + 1);
}

std::string ReferenceCellule(const TListCoord& ACell, int32_t AFixedRows) {
  return LettresColonne(ACell.X) + NumeroLigneReference(ACell.Y, AFixedRows);
}
