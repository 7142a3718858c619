#pragma once
// The column of the column chooser's two lists: each row is one column of the list being
// customised, drawn from the description the chooser holds for it. Column "1" shows the short
// label, column "2" the long label with its markers: the colour swatch, the grouping mark (Σ,
// lit on the grouped columns) and the level badge of a grouped column.

#include <string>

#include "list/I_FicheCPColonne.h"
#include "list/TypeInfoColonne.h"

class TInfoColonneChoixColonne : public TInfoColonne {
 public:
  // The chooser (not counted: it owns the lists) and the side of the transfer panel.
  TInfoColonneChoixColonne(IFicheCPChoixColonne* AFiche, TypeListeSelection AZone);
  void CreateChxCol(const std::string& ANom, const std::string& ATitre, int32_t ALargeur);
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;

  [[nodiscard]] TypeListeSelection Zone() const { return FZone; }
  // The grouping level the label cell of row ARow carries (0: none).
  [[nodiscard]] int32_t NiveauLigne(int32_t ARow, const std::string& ANom) const;

  static constexpr TColor KRouge = 0x0000FF, KGris = 0x808080;

 private:
  void DessinerMarque(TCanvas& ACanvas, const TRect& ARect, bool AActive);
  void DessinerBadge(TCanvas& ACanvas, const TRect& ARect, int32_t ANiveau);
  TypeListeSelection FZone;
  IFicheCPChoixColonne* FFicheCPChoixColonne;
};
