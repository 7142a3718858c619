#pragma once
// The provider of the standard enumeration selection: labels, one per row, each with an optional
// hint, picture and symbol-font glyph, under one column title. Every value may be checked; the
// general check box chooses every row or none.

#include <cstdint>
#include <string>
#include <vector>

#include "listext/ContenuSelec.h"

class TContenuSelecEnum : public TContenuSelecSimple {
 public:
  // The arrays may be shorter than the labels; the pictures are not owned.
  TContenuSelecEnum(std::vector<std::string> ALabels, std::vector<std::string> AHints, std::vector<TImage*> AGraphics,
                    std::vector<TypeInfoChar> ASarpFonts, std::string ATitreCol);

  TypeEtatCoche GetEtatCocheGenerale(TListeSelec* AListe) override;
  bool ClicCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral, TypeRangs& ARangs) override;
  std::string GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ARang) override;
  TImage* GetImageCellule(TListeSelec*, int32_t AColonne, int32_t ARang, TypeOptionsAffichageImageCellule& AOptions) override;
  TypeInfoChar GetInfoCharCellule(TListeSelec*, int32_t AColonne, int32_t ARang,
                                  TypeOptionsAffichageImageCellule& AOptions) override;
  std::string GetLibelleTitre(TListeSelec*, int32_t, TypeLigneTitre) override { return FTitreCol; }
  std::string GetHintCellule(TListeSelec*, int32_t AColonne, int32_t ARang, bool& AForcer) override;

  // At least one row has neither a picture nor a defined glyph: pictures go to the right.
  [[nodiscard]] bool ImagesADroite() const { return FImagesADroite; }
  [[nodiscard]] int32_t NombreLabels() const { return static_cast<int32_t>(FLabels.size()); }
  // The lines of a label (cut at CR LF), as the column's width is measured.
  [[nodiscard]] static std::vector<std::string> LignesLabel(const std::string& ALabel);

 private:
  std::vector<std::string> FLabels, FHints;
  std::vector<TImage*> FGraphics;
  std::vector<TypeInfoChar> FSarpFonts;
  std::string FTitreCol;
  bool FImagesADroite = false;
};
