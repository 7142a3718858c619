#pragma once
// Skinned layout containers: the flow panel places its visible children left to right, wrapping to
// a new row when one does not fit; the grid panel places each child in its cell of a grid whose
// columns and rows are sized in pixels or as shares of the room left, and can frame its cells.
// A child fills its cells, unless its item keeps its own size: it then sits at the cells' top-left
// corner after its margins (filling them only when it is aligned alClient), so that its size can
// be measured to fit the rows and columns to it.

#include <vector>

#include "forms/VrSkinPanel.h"

class TVrFlowPanel : public TVrSkinPanel {
 public:
  explicit TVrFlowPanel(TComponent* AOwner) : TVrSkinPanel(AOwner) { ParentBackground = true; }
  int Ecart = 0;
  // The gap scales with the panel.
  void ScaleBy(int AM, int AD) override;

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
    bool TailleLibre = false;  // the control keeps its own size
    int MargeGauche = 0, MargeHaut = 0, MargeDroite = 0, MargeBas = 0;
  };
  explicit TVrGridPanel(TComponent* AOwner) : TVrSkinPanel(AOwner) {}
  std::vector<TTaille> Colonnes{{50, true}, {50, true}};
  std::vector<TTaille> Lignes{{50, true}, {50, true}};
  bool DrawBorders = false;
  // Places AControle (made a child) in a cell; with ATailleLibre it keeps its own size there.
  void Placer(TControl* AControle, int AColonne, int ALigne, int AEtendueColonnes = 1, int AEtendueLignes = 1,
              bool ATailleLibre = false);
  // The rectangle of an item's cells; empty when its column or row has no size.
  TRect RectCellule(const TCellule& ACellule) const;
  const std::vector<TCellule>& Cellules() const { return FCellules; }
  // The margins around a control that keeps its own size.
  void DefinirMarges(TControl* AControle, int AMargeGauche, int AMargeHaut, int AMargeDroite, int AMargeBas);
  // The columns and rows of absolute size and the margins scale with the panel.
  void ScaleBy(int AM, int AD) override;

 protected:
  void AlignControls(TRect& ARect) override;
  void Paint() override;

 private:
  static std::vector<int> Pixels(const std::vector<TTaille>& ATailles, int ADisponible);
  std::vector<TCellule> FCellules;
};
