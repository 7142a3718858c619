#pragma once
// The toolkit's combo box: the standard height of the own edits, the theme's colours, a drop-down
// list (the pop-up TAutoCloseListBox) that widens itself to its longest item, bounded to two thirds
// of the monitor; a grey italic default text while nothing is chosen; an optional header item drawn
// white on grey with an arrow; owner drawing of the closed box and of the list items; a hint with
// the whole text when it does not fit; and a switch that makes the mouse wheel inert.

#include <functional>
#include <string>

#include "platform/ui/ComboBox.h"

// Item-drawing state: the item is drawn in the closed box (not in the list).
inline constexpr uint32_t odComboBoxEdit = 0x1000;

using TVrDrawItem = std::function<void(TWinControl* AControl, TCanvas& ACnvs, int AIndex, int AItemWidth,
                                       int AItemHeight, const TRect& ATxtRect, uint32_t AState)>;
using TVrCalcItemWidth = std::function<int(TWinControl* AControl, TCanvas& ACnvs, int AIndex)>;

class TVrCustomComboBox : public TCustomComboBox {
 public:
  explicit TVrCustomComboBox(TComponent* AOwner);

  // 20 pixels at 96 pixels per inch, at the form's density, whatever height is asked.
  int HauteurStandard() const;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void ScaleBy(int AM, int AD) override;
  void SetEnabled(bool AEnabled) override;

  const std::string& DefaultText() const { return FDefaultText; }
  void SetDefaultText(const std::string& ATexte);
  // Whether the default text shows now.
  bool DefaultTextVisible() const;
  // Chooses the item with this text; answers its index, or -1 (the choice is then left).
  int SelectionnerTexte(const std::string& ATexte);
  // The width the drop-down list needs.
  int LargeurListeNecessaire();
  void FocusSiPossible();
  // The rectangle of the last item drawn (its left edge moved right by 1 in the box, 2 in the list).
  const TRect& DernierRectElement() const { return FDernierRect; }

  int IndexEntete = -1;     // the item drawn as a header; -1: none
  bool MoletteInactive = false;  // the mouse wheel changes nothing
  // The height of an item of the list (ItemHeight, else the font's), which the owner may change
  // per item; the list takes the tallest for every row.
  std::function<void(TWinControl* AControl, int AIndex, int& AHeight)> OnMeasureItem;
  TVrDrawItem OnComboBoxDrawItem;
  TVrDrawItem OnClosedBoxDrawItem;
  TVrCalcItemWidth OnCalcItemWidth;

  void WndProc(TMessage& AMessage) override;
  // Draws one item (the closed box with odComboBoxEdit, else a row of the list); AIndex: an item, or
  // -1 for none (asserted).
  virtual void DrawItem(TCanvas& ACanvas, int AIndex, const TRect& ARect, uint32_t AState);

 protected:
  std::unique_ptr<IListeDeroulante> CreerListe() override;
  void AdjustDropDown() override;
  void Paint() override;
  void PeindreBouton(TCanvas& ACanvas, const TRect& ARect) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;

 private:
  int PPI() const;
  int FHauteurBase = 20;
  bool FLargeurARecalculer = true;
  std::string FDefaultText;
  TRect FDernierRect;
};

class TVrComboBox : public TVrCustomComboBox {
 public:
  explicit TVrComboBox(TComponent* AOwner) : TVrCustomComboBox(AOwner) {}
};
