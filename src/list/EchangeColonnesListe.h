#pragma once
// The exchange of a list's column layout: applying a chosen order of (column name, shown) pairs,
// writing the layout into a column store and reading a saved layout back, merged with the columns
// the list has now (a column added since the save keeps its place after the columns that preceded
// it; a saved column the list no longer has is ignored).

#include <string>
#include <utility>
#include <vector>

#include "list/I_PersistanceColonnes.h"

class TVrCustomSkinListe;

// The names of AActuels with the names of AConnus not among them inserted after the known name
// that precedes them (the insertion point only moves forward): A B C with D B E gives D A B E C.
[[nodiscard]] std::vector<std::string> FusionnerOrdreColonnes(const std::vector<std::string>& AActuels,
                                                              const std::vector<std::string>& AConnus);

// A chosen layout: each named column is shown or hidden and placed at its pair's position; a name
// the list does not have is made by the grid's column maker. At least FixedCols columns stay
// shown. The row provider hears of the new shown columns when a shown state changed.
void AppliquerOrdreColonnes(TVrCustomSkinListe& AListe, std::vector<std::pair<std::string, bool>> APaires);

// Writes the layout (every column in display order, shown or not) with AFlags.
void PousserParametresColonnes(TVrCustomSkinListe& AListe, IPersistanceColonnes& APersistance,
                               TypeOptionsColonnes AFlags);

// The save through the grid's column-settings utility (nothing without one or without its store):
// ranks, widths, shown, sort keys, state and levels; the ranks follow the utility's known names
// merged into the list's columns.
void SauverColonnesUtilitaire(TVrCustomSkinListe& AListe);

// The panel's save and load with their flags. ChargerColonnes answers whether the store knew at
// least one column; when it knew none, the list is left as it was.
void SauverColonnes(TVrCustomSkinListe& AListe, IPersistanceColonnes& APersistance, TypeOptionsColonnes AFlags);
bool ChargerColonnes(TVrCustomSkinListe& AListe, IPersistanceColonnes& APersistance, TypeOptionsColonnes AFlags);
