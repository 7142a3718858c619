#pragma once
// Skinned layout containers: the flow panel places its visible children left to right, wrapping to
// a new row when one does not fit; the grid panel places each child in its cell of a grid whose
// columns and rows are sized in pixels or as shares of the room left, and can frame its cells.

#include <vector>

#include "forms/VrSkinPanel.h"

class TVrFlowPanel : public TVrSkinPanel {
 public:
  explicit TVrFlowPanel(TComponent* AOwner) : TVrSkinPanel(AOwner) { ParentBackground = true; }
  int Ecart = 0;

 protected:
  void AlignControls(TRect& ARect) override;
};

class TVrGridPanel : public TVrSkinPanel {
 public:
  struct TTaille {
    double Valeur = 0;
    bool Pourcentage = true;
  };
  struct TCellule {
    TControl* Controle = nullptr;
    int Colonne = 0, Ligne = 0, EtendueColonnes = 1, EtendueLignes = 1;
  };
  explicit TVrGridPanel(TComponent* AOwner) : TVrSkinPanel(AOwner) {}
  std::vector<TTaille> Colonnes{{50, true}, {50, true}};
  std::vector<TTaille> Lignes{{50, true}, {50, true}};
  bool DrawBorders = false;
  // Places AControle (made a child) in a cell.
  void Placer(TControl* AControle, int AColonne, int ALigne, int AEtendueColonnes = 1, int AEtendueLignes = 1);
  // The rectangle of an item's cells; empty when its column or row has no size.
  TRect RectCellule(const TCellule& ACellule) const;
  const std::vector<TCellule>& Cellules() const { return FCellules; }

 protected:
  void AlignControls(TRect& ARect) override;
  void Paint() override;

 private:
  static std::vector<int> Pixels(const std::vector<TTaille>& ATailles, int ADisponible);
  std::vector<TCellule> FCellules;
};
