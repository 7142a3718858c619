#pragma once
// The sizes of the grid's columns and rows: an extent array holds the number of entries n in its
// first element and the sizes in elements 1 to n; an empty array stands for n = 0 (every entry then
// has the default size). Errors of the grid's extent raise EInvalidListOperation.

#include <cstdint>
#include <vector>

#include "list/TypesListeTremalin.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ExtentsListe_RS_IndexHorsLimites, "Index de grille hors limites");
RESOURCESTRING(ExtentsListe_RS_TropSupprimees, "Trop de lignes ou colonnes supprimées");
RESOURCESTRING(ExtentsListe_RS_GrilleTropGrande, "Grille trop grande pour l'opération");
RESOURCESTRING(ExtentsListe_RS_IndiceHorsLimites, "Indice de grille hors limites");

using TExtents = std::vector<int32_t>;

// Largest number of entries an extent array may hold.
inline constexpr int32_t KMaxEntreesExtent = 0x7FFFFFE;

// The number of entries (0 for an empty array).
[[nodiscard]] int32_t NombreEntreesExtent(const TExtents& AExtents);
// Entry AIndex (0-based) of a non-empty array.
[[nodiscard]] int32_t EntreeExtent(const TExtents& AExtents, int32_t AIndex);
void DefinirEntreeExtent(TExtents& AExtents, int32_t AIndex, int32_t AValeur);

// Inserts (AAmount > 0) or removes entries after AIndex entries; new entries take ADefault. The
// array is left unchanged when it raises.
void ModifierExtent(TExtents& AExtents, int32_t AIndex, int32_t AAmount, int32_t ADefault);
// Brings the array to ANombre entries.
void MettreAJourExtent(TExtents& AExtents, int32_t ANombre, int32_t ADefault);
// Moves entry ADe (0-based) to AVers, shifting the entries between them by one.
void DeplacerExtent(TExtents& AExtents, int32_t ADe, int32_t AVers);
