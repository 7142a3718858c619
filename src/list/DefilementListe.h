#pragma once
// How a list's scroll bar moves over its columns or rows. The bar's range is in pixels (the sum of
// the items' sizes with their grid lines), but the list always shows whole items: a scroll code
// picks the item that becomes the first shown one, and the position snaps to that item's start.
// Items of size 0 (rows hidden by the search) count for nothing and are skipped.

#include "platform/ui/ScrollBars.h"

// What a scroll step needs to know of the list, fixed for the step.
struct TEtatDefilement {
  int Fixes = 0;         // number of fixed items (before the scrollable ones)
  int Premier = 0;       // first scrollable item shown
  int Nombre = 0;        // number of items, fixed ones included
  int Visible = 0;       // pixels of the grid along the bar
  int Ligne = 0;         // width of a grid line
  int Maximum = 0;       // the inner scroll bar's maximum
  int Page = 0;          // and its page
};

// The items a bar scrolls over. The bars of the list panel implement it over the grid model;
// tests over a table of sizes.
class TElementsDefiles {
 public:
  virtual ~TElementsDefiles() = default;
  // Size in pixels of item ARang (0 outside the items).
  [[nodiscard]] virtual int TailleElement(int ARang) = 0;
  // Size of all scrollable items with their grid lines.
  [[nodiscard]] virtual int TailleTotale() = 0;
  // Makes ARang the first scrollable item shown (nothing outside the scrollable items).
  virtual void PositionnerSur(int ARang) = 0;

  // One scroll step: moves the first shown item for ACode and answers the thumb's position in APos.
  void CalculerDefilement(TScrollCode ACode, int& APos, const TEtatDefilement& AEtat);

 private:
  int Ajouter(int ARang, int ALigne);
  void VersDebut(int& APos, const TEtatDefilement& AEtat);
  void VersFin(int& APos, int APlace, const TEtatDefilement& AEtat);
};
