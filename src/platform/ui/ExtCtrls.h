#pragma once
// Containers of the class library with a caption: the group box (a frame with its caption on the
// top line; the children go inside the frame, below the caption, within the padding) and the
// panel (a caption drawn in the middle or on one side, an optional frame).

#include "platform/ui/Controles.h"

struct TPadding {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TCustomGroupBox : public TCustomControl {
 public:
  explicit TCustomGroupBox(TComponent* AOwner);
  TPadding Padding;
  // Space inside the frame, around the padding.
  int BorderWidth = 0;
  // The rectangle the children fill, from the bounds (valid before the control is shown).
  virtual void AdjustClientRect(TRect& ARect);
  int HauteurLigneTitre();

 protected:
  void AlignControls(TRect& ARect) override;
  void Paint() override;
};

class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* AOwner);
  // DT_LEFT, DT_CENTER or DT_RIGHT.
  uint32_t Alignment = DT_CENTER;
  // A one-pixel frame.
  bool BorderVisible = false;

 protected:
  void Paint() override;
};
