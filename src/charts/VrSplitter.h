#pragma once
// The splitter between two panes (8 pixels thick, resizing its neighbour live while dragged, a thin
// two-tone line darker under the mouse) and the 2-pixel separator line between sections of a form.

#include "platform/ui/Controles.h"

// The two split cursors: moving up and down, and left and right.
inline constexpr int crVSplit = crSizeNS;
inline constexpr int crHSplit = crSizeWE;

enum class TResizeStyle : uint8_t { rsNone, rsLine, rsPattern, rsUpdate };

class TVrSplitter : public TGraphicControl {
 public:
  explicit TVrSplitter(TComponent* AOwner);

  TResizeStyle ResizeStyle = TResizeStyle::rsUpdate;
  // The smallest size the neighbouring pane may be given.
  int MinSize = 30;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  // Aligns the splitter, takes the split cursor of its direction and the splitter's thickness.
  void Aligner(TAlign AAlign);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool Survole() const { return FSurvole; }
  // The pane the splitter resizes (the control docked on the same side just before it).
  TControl* Voisin() const;

 protected:
  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;

 private:
  bool Vertical() const { return Cursor == crHSplit; }
  bool FSurvole = false;
  bool FGlisse = false;
  TPoint FDepart;
  int FTailleDepart = 0;
};

class TVrLineSep : public TGraphicControl {
 public:
  explicit TVrLineSep(TComponent* AOwner);
  bool Vertical() const { return FVertical; }
  void SetVertical(bool AValeur);
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint() override;

 private:
  bool FVertical = false;
};
