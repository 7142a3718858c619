// Texts typed or pasted into a list, guessed as typed cells (numbers, fractions, dates, times,
// durations, values with a unit); every guess gives a cell whose texts can be read for every use.
#include <cmath>
#include <cstdlib>
#include <string>

#include "Fuzz.h"
#include "core/ParametresRegionaux.h"
#include "list/TypesListeTremalin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  static const bool locale = (DefinirLocaleRegionale("fr-FR"), true);
  (void)locale;
  const std::string texte(reinterpret_cast<const char*>(ADonnees), ATaille);
  TypeInfosCell c = InfosCellDepuisTexte(texte);
  if (texte.empty() != (c.FDrawCell == dwDefault)) std::abort();
  for (TypeInfoCellExport u : {iceDefault, iceStat, iceParseur, iceCsv}) {
    TypeInfosCell copie = c;
    (void)copie.ToString(u);
  }
  (void)c.GetStatDouble();
  (void)c.ToHint();
  return 0;
}
