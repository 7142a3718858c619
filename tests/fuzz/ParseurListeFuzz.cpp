// Texts typed into a list, searched in columns of every kind the parser compares: whatever the text,
// the row designated is one of the column's or none.
#include <cstdlib>
#include <string>
#include <vector>

#include "Fuzz.h"
#include "core/DateHeure.h"
#include "core/ParametresRegionaux.h"
#include "list/ParseurListe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  static const bool locale = (DefinirLocaleRegionale("fr-FR"), true);
  (void)locale;
  const std::string texte(reinterpret_cast<const char*>(ADonnees), ATaille);
  std::vector<TypeInfosCell> cellules(4);
  cellules[0].CreateNombre(-2.5, 1, azDefaut, false);
  cellules[1].CreateStd("Été indien", taLeftJustify, {});
  cellules[2].CreateDate(EncodeDate(2025, 3, 5), 0, 0);
  cellules[3].CreateValTexte(3, "kg", "3kg", 0, azDefaut);
  for (size_t i = 0; i < cellules.size(); ++i) cellules[i].FCellPos = {0, static_cast<int>(i) + 1};
  for (TypeDrawCell genre : {dwNombre, dwTexte, dwDate, dwValTexte, dwDuree}) {
    const TMatchParse r = ParserListe(texte, cellules, genre);
    if (r.Index != -1 && (r.Index < 1 || r.Index > 4)) std::abort();
  }
  return 0;
}
