#pragma once
// A small read-only grid of texts: one title row, rows of cells, a fixed width per column; a row
// may be a heading row (its first cell drawn across the whole width). Clicking a cell selects it and
// fires OnSelection. Used by the statistics tabs for their result tables.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controles.h"

class TVrGrilleTextes : public TCustomControl {
 public:
  explicit TVrGrilleTextes(TComponent* AOwner);

  struct TLigne {
    std::vector<std::string> Cellules;
    bool Entete = false;
  };
  std::vector<std::string> Titres;
  std::vector<int> Largeurs;  // at 96 pixels per inch; a missing width is 100
  std::vector<TLigne> Lignes;
  // Column and row (in Lignes) of the selected cell; -1 when none.
  int ColonneChoisie = -1;
  int LigneChoisie = -1;
  std::function<void(TVrGrilleTextes*)> OnSelection;

  void Vider();
  // Rows and titles changed: repaint.
  void Changer() { Invalidate(); }
  [[nodiscard]] int HauteurLigne();
  [[nodiscard]] int HauteurTotale() { return HauteurLigne() * static_cast<int>(Lignes.size() + 1); }
  // The cell at a point of the client area; false outside the rows.
  [[nodiscard]] bool CelluleAuPoint(int AX, int AY, int& AColonne, int& ALigne);

 protected:
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
};
