/*
 * Reads and edits size arrays while keeping element 0 equal to the number of sizes behind it.
 * Changes of length go through ModifierExtent, which MettreAJourExtent calls at the end of the
 * array, while a move only rotates sizes and leaves the count alone.
 */
#include "list/ExtentsListe.h"

#include <algorithm>

#include "platform/rtl/Assertion.h"

int32_t NombreEntreesExtent(const TExtents& AExtents) { return AExtents.empty() ? 0 : AExtents[0]; }

int32_t EntreeExtent(const TExtents& AExtents, int32_t AIndex) {
  VR_ASSERT(AIndex >= 0 && AIndex < NombreEntreesExtent(AExtents));
  return AExtents[static_cast<size_t>(AIndex) + 1];
}

void DefinirEntreeExtent(TExtents& AExtents, int32_t AIndex, int32_t AValeur) {
  VR_ASSERT(AIndex >= 0 && AIndex < NombreEntreesExtent(AExtents));
  AExtents[static_cast<size_t>(AIndex) + 1] = AValeur;
}

void ModifierExtent(TExtents& AExtents, int32_t AIndex, int32_t AAmount, int32_t ADefault) {
  if (AAmount == 0) return;
  const int64_t n = NombreEntreesExtent(AExtents);
  if (AIndex < 0 || AIndex > n) throw EInvalidListOperation(LoadResString(ExtentsListe_RS_IndexHorsLimites));
  // Computed in 64 bits so that the sum cannot overflow before it is checked. The range checks
  // come before the first write.
  const int64_t m = n + AAmount;
  if (m < 0) throw EInvalidListOperation(LoadResString(ExtentsListe_RS_TropSupprimees));
  if (m >= KMaxEntreesExtent) throw EInvalidListOperation(LoadResString(ExtentsListe_RS_GrilleTropGrande));
  if (m == 0) {
    AExtents.clear();
    AExtents.shrink_to_fit();
    return;
  }
  AExtents.resize(static_cast<size_t>(m) + 1, ADefault);
  // Elements AIndex + 1 to m (element 0 holds the count) take the default.
  for (int64_t i = AIndex + 1; i <= m; ++i) AExtents[static_cast<size_t>(i)] = ADefault;
  // Written last: on an array that was empty, the resize has just filled element 0 with ADefault.
  AExtents[0] = static_cast<int32_t>(m);
}

void MettreAJourExtent(TExtents& AExtents, int32_t ANombre, int32_t ADefault) {
  const int32_t n = NombreEntreesExtent(AExtents);
  ModifierExtent(AExtents, n, ANombre - n, ADefault);
}

void DeplacerExtent(TExtents& AExtents, int32_t ADe, int32_t AVers) {
  const int32_t n = NombreEntreesExtent(AExtents);
  if (ADe == AVers || ADe < 0 || AVers < 0 || ADe >= n || AVers >= n) return;
  auto debut = AExtents.begin() + 1;
  // Moving entry 1 to 3 in 10, 20, 30, 40 rotates the last three and gives 10, 30, 40, 20.
  if (ADe < AVers)
    std::rotate(debut + ADe, debut + ADe + 1, debut + AVers + 1);
  else
    std::rotate(debut + AVers, debut + ADe, debut + ADe + 1);
}
