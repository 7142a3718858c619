#pragma once
// The description of a column for the column chooser and for saved column settings: names, titles,
// flags, picture, colour, rank, and the sub-columns of a parent column.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/canvas/Couleur.h"
#include "platform/canvas/Image.h"

struct TypeDescriptifColonne {
  std::string Nom;
  std::string LibelleCourt;
  std::string LibelleLong;
  std::string Hint;
  bool Visible = false;
  bool ToujoursVisible = false;
  bool Fixe = false;
  bool Cachee = false;
  bool Cumulable = false;
  bool Cumulee = false;
  bool AvecImgPaletteCouleur = false;
  bool FixedRight = false;
  bool EstAutogen = false;
  const TImage* Image = nullptr;  // not owned
  TypeInfoChar InfoSarpFont;
  TColor Couleur = clNone;
  int32_t Rang = 0;
  int32_t IndexSurcolonne = 0;
  std::vector<TypeDescriptifColonne> Souscolonnes;

  static TypeDescriptifColonne Create(const std::string& ANom, const std::string& ALibelleCourt,
                                      const std::string& ALibelleLong, const std::string& AHint, bool AVisible,
                                      bool AToujoursVisible, bool AFixe, int32_t ARang, int32_t AIndexSurcolonne);
  // A parent column over its first sub-column.
  static TypeDescriptifColonne CreateSurcol(const std::string& ALibelle, const TypeDescriptifColonne& APremiere);
  void AjouterSouscolonne(const TypeDescriptifColonne& ASouscolonne);
};

class TUtilitaireDescriptifColonne {
 public:
  TUtilitaireDescriptifColonne() = delete;
  // Columns without FixedRight first, then by Rang, then shown before hidden (not stable).
  static void Trier(std::vector<TypeDescriptifColonne>& ADescriptifs);
  // The position of the column named so (exact match), -1 when none.
  [[nodiscard]] static int32_t IndexOfNomColonne(const std::vector<TypeDescriptifColonne>& ADescriptifs,
                                                 const std::string& ANomColonne);
  // By Rang alone (stable).
  static void TrierParRang(std::vector<TypeDescriptifColonne>& ADescriptifs);
};
