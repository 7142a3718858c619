/*
 * Supplies the cells, titles and hints of an enumeration list from parallel arrays indexed by row,
 * and turns the selected rows into the state of the general check box. The constructor takes over
 * the arrays and settles once on which side the pictures go. The cell getters then look their row
 * up through one bounds-checked helper, so a missing entry gives an empty cell.
 */
#include "listext/ContenuSelecEnum.h"

#include <utility>

#include "listext/VrListeSelec.h"

namespace {
template <class T>
const T* Element(const std::vector<T>& AValeurs, int32_t ARang) {
  // The pointer leads into the vector itself, so it holds as long as that vector is not changed.
  return ARang >= 0 && ARang < static_cast<int32_t>(AValeurs.size()) ? &AValeurs[static_cast<size_t>(ARang)] : nullptr;
}
}  // namespace

TContenuSelecEnum::TContenuSelecEnum(std::vector<std::string> ALabels, std::vector<std::string> AHints,
                                     std::vector<TImage*> AGraphics, std::vector<TypeInfoChar> ASarpFonts,
                                     std::string ATitreCol)
    : TContenuSelecSimple(false),
      FLabels(std::move(ALabels)),
      FHints(std::move(AHints)),
      FGraphics(std::move(AGraphics)),
      FSarpFonts(std::move(ASarpFonts)),
      FTitreCol(std::move(ATitreCol)) {
  // One row with nothing to draw settles the side for all: with 3 labels and 1 picture, row 1 sets
  // the flag and ends the loop.
  for (int32_t r = 0; r < NombreLabels() && !FImagesADroite; ++r) {
    TImage* const* image = Element(FGraphics, r);
    const TypeInfoChar* glyphe = Element(FSarpFonts, r);
    FImagesADroite = (!image || !*image) && (!glyphe || glyphe->FCodeChar == 0);
  }
}

TypeEtatCoche TContenuSelecEnum::GetEtatCocheGenerale(TListeSelec* AListe) {
  TypeRangs choisis = AListe->GetRangsSelectionnes();
  // Tested before the sizes are compared, so a list with no labels counts as unchecked.
  if (choisis.empty()) return cEtatDecoche;
  if (static_cast<int32_t>(choisis.size()) == NombreLabels()) return cEtatCoche;
  size_t k = 0;
  for (int32_t r = 0; r < NombreLabels(); ++r) {
    // This single pass matches ranks in ascending order. An unselected row is tolerated if locked:
    // of 3 rows, 0 and 2 chosen with 1 locked gives checked.
    if (k < choisis.size() && choisis[k] == r) {
      ++k;
      continue;
    }
    if (!EstCocheVerrouillee(r)) return cEtatMixte;
  }
  return cEtatCoche;
}

bool TContenuSelecEnum::ClicCocheGenerale(TListeSelec*, TypeEtatCoche AEtatGeneral, TypeRangs& ARangs) {
  if (AEtatGeneral == cEtatCoche) {
    ARangs.clear();
  } else if (AEtatGeneral == cEtatDecoche || AEtatGeneral == cEtatMixte) {
    ARangs.resize(static_cast<size_t>(NombreLabels()));
    for (int32_t r = 0; r < NombreLabels(); ++r) ARangs[static_cast<size_t>(r)] = r;
  }
  return true;
}

std::string TContenuSelecEnum::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) {
  const std::string* l = Element(FLabels, ARang);
  return l ? *l : std::string();
}

TImage* TContenuSelecEnum::GetImageCellule(TListeSelec*, int32_t, int32_t ARang,
                                           TypeOptionsAffichageImageCellule& AOptions) {
  TImage* const* image = Element(FGraphics, ARang);
  if (!image || !*image) return nullptr;
  AOptions.HAlign = FImagesADroite ? taRightJustify : taLeftJustify;
  return *image;
}

TypeInfoChar TContenuSelecEnum::GetInfoCharCellule(TListeSelec*, int32_t, int32_t ARang,
                                                   TypeOptionsAffichageImageCellule& AOptions) {
  const TypeInfoChar* glyphe = Element(FSarpFonts, ARang);
  AOptions.HAlign = FImagesADroite ? taRightJustify : taLeftJustify;
  return glyphe ? *glyphe : TypeInfoChar{};
}

std::string TContenuSelecEnum::GetHintCellule(TListeSelec*, int32_t, int32_t ARang, bool& AForcer) {
  const std::string* h = Element(FHints, ARang);
  // An empty hint that is present still sets the flag; a rank beyond the array clears it.
  AForcer = h != nullptr;
  return h ? *h : std::string();
}

std::vector<std::string> TContenuSelecEnum::LignesLabel(const std::string& ALabel) {
  std::vector<std::string> r;
  size_t debut = 0;
  for (;;) {
    // "A\r\nB" gives two lines, a final CR LF adds an empty one, and an empty label gives one
    // empty line.
    size_t fin = ALabel.find("\r\n", debut);
    r.push_back(ALabel.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
    if (fin == std::string::npos) return r;
    debut = fin + 2;
  }
}
