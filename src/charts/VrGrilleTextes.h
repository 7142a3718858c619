#pragma once
// A small read-only grid of texts: one title row (two when columns are grouped under a common
// title), rows of cells, a fixed width per column; a row may be a heading row (its first cell drawn
// across the whole width). Clicking a cell selects it and fires OnSelection. The title rows stay put
// while the rows scroll, by the wheel or the bar shown when they do not all fit. Used by the
// statistics tabs for their result tables.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controles.h"

class TVrScrollBar;

class TVrGrilleTextes : public TCustomControl {
 public:
  explicit TVrGrilleTextes(TComponent* AOwner);

  struct TLigne {
    std::vector<std::string> Cellules;
    bool Entete = false;
  };
  // Columns Premiere..Derniere (included) under one title, on a title row above their own titles.
  struct TGroupeColonnes {
    size_t Premiere = 0;
    size_t Derniere = 0;
    std::string Titre;
  };
  std::vector<std::string> Titres;
  std::vector<TGroupeColonnes> Groupes;
  std::vector<int> Largeurs;  // at 96 pixels per inch; a missing width is 100
  std::vector<TLigne> Lignes;
  // Column and row (in Lignes) of the selected cell; -1 when none.
  int ColonneChoisie = -1;
  int LigneChoisie = -1;
  std::function<void(TVrGrilleTextes*)> OnSelection;

  void Vider();
  // Rows and titles changed: repaint.
  void Changer();
  [[nodiscard]] int HauteurLigne();
  [[nodiscard]] int NombreLignesTitre() const { return Groupes.empty() ? 1 : 2; }
  // The title rows and every row.
  [[nodiscard]] int HauteurTotale() { return HauteurLigne() * static_cast<int>(Lignes.size() + static_cast<size_t>(NombreLignesTitre())); }
  // The cell at a point of the client area; false outside the rows.
  [[nodiscard]] bool CelluleAuPoint(int AX, int AY, int& AColonne, int& ALigne);
  // The first row shown under the titles.
  [[nodiscard]] int PremiereLigne() const { return FPremiere; }
  void SetPremiereLigne(int ALigne);
  [[nodiscard]] int LignesVisibles();
  [[nodiscard]] TVrScrollBar* Barre() const { return FBarre; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;

 private:
  void AjusterBarre();
  TVrScrollBar* FBarre = nullptr;
  int FPremiere = 0;
};
