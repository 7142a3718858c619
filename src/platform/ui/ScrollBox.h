#pragma once
// Scrolled windows of the class library. A window whose content (Range) is larger than what it
// shows gets a bar at its right or bottom edge; its client area shrinks by the bar, and scrolling
// moves its children (the content) while the bars stay. The scroll codes reach the window as
// WM_HSCROLL / WM_VSCROLL (WParam: the code, LParam: the position, which a handler may change)
// and are applied by the window's TControlScrollBar.
//  - TControlScrollBar: one direction: Range, Position (0 .. Range − visible size), Increment
//    (a line), the page (the visible size), Tracking, Margin, and the bar control it shows.
//  - TDefilement: the two directions and their bars as a part any windowed control can hold
//    (forms and frames of the program do); the control forwards ClientRect, AlignControls, the
//    wheel and its messages to it.
//  - TScrollingWinControl / TScrollBox: the control that holds one; the box has a border style.

#include <memory>

#include "platform/ui/Formes.h"
#include "platform/ui/ScrollBars.h"

class TDefilement;

class TControlScrollBar {
 public:
  TControlScrollBar(TDefilement& ADefilement, TScrollBarKind AKind);
  TScrollBarKind Kind() const { return FKind; }
  // The content's extent in this direction, in pixels.
  int Range() const { return FRange; }
  void SetRange(int ARange);
  int Position() const { return FPosition; }
  // Kept within 0 .. PositionMax; the content moves at once.
  void SetPosition(int APosition);
  int PositionMax() const;
  // What the window shows of the content in this direction (its client width or height).
  int TailleVisible() const;
  // The user may hide the bar; the content then does not scroll by the user.
  bool Visible() const { return FVisible; }
  void SetVisible(bool AVisible);
  // The bar is shown: visible and the range exceeds what the window shows.
  bool IsScrollBarVisible() const { return FAffichee; }
  // A line (arrows and keys); the page is the visible size.
  int Increment = 8;
  // Moves the content while the thumb is dragged; otherwise only when it is released.
  bool Tracking = true;
  // Extra room kept after the last child when the range is computed from the children.
  int Margin = 0;
  // The model of the bar as it stands (range, page, position, steps).
  TModeleDefilement Modele() const;
  // Applies a scroll code (APosition: the thumb's, for scTrack and scPosition).
  void ScrollMessage(TScrollCode ACode, int APosition);
  // The bar control (a child of the window, above the content).
  TScrollBar* Barre() const { return FBarre; }

 private:
  friend class TDefilement;
  TDefilement& FDefilement;
  TScrollBarKind FKind;
  int FRange = 0;
  int FPosition = 0;
  bool FVisible = true;
  bool FAffichee = false;
  TPossedeParComposant<TScrollBar> FBarre = nullptr;  // owned by the scrolled window
};

class TDefilement {
 public:
  explicit TDefilement(TWinControl& AHote);
  TDefilement(const TDefilement&) = delete;
  TDefilement& operator=(const TDefilement&) = delete;

  TWinControl& Hote() const { return FHote; }
  TControlScrollBar HorzScrollBar{*this, TScrollBarKind::sbHorizontal};
  TControlScrollBar VertScrollBar{*this, TScrollBarKind::sbVertical};
  // The ranges follow the children (their far right and bottom edges, plus Margin) at each
  // alignment; otherwise the owner sets them.
  bool AutoScroll = false;
  // The wheel scrolls the vertical bar (Shift: the horizontal one) by PasMolette a notch (0:
  // three lines).
  bool UseWheelForScrolling = true;
  int PasMolette = 0;
  // After the content moved (controls that draw their content themselves repaint from here).
  std::function<void(TDefilement& ADefilement)> OnDefilement;
  // Makes the bar controls (a plain TScrollBar when empty), owned by AHote; skinned windows give
  // their own.
  std::function<TPossedeParComposant<TScrollBar>(TWinControl* AHote)> FabriqueBarre;
  // The bar thickness (pixels at the window's density).
  int Epaisseur() const;

  // What the host shows of its content: its client rectangle less the bars shown.
  TRect ZoneVisible() const;
  // Before the host aligns its children: the ranges (AutoScroll), which bars show, and the
  // rectangle the aligned children fill (as large as the range, moved by the positions).
  void AvantAlignement(TRect& ARect);
  // After: the bars placed at the edges, above the content.
  void ApresAlignement();
  // Shows or hides the bars by their ranges and the host's size now (no realignment).
  bool AjusterAscenseurs();
  // The wheel as the host receives it; answers whether it scrolled.
  bool Molette(TShiftState AShift, int ADelta);
  // WM_HSCROLL / WM_VSCROLL of the host (after the host's own handlers): applies the code.
  bool TraiterMessage(TMessage& AMessage);
  // A child moved or changed size: with AutoScroll, the ranges follow.
  void ControleDeplace(TControl* AControl);
  // Moves every child but the bars.
  void ScrollBy(int ADx, int ADy);
  // Scrolls so that AControl (a descendant) is wholly visible when it can be.
  void ScrollInView(TControl* AControl);
  bool EstBarre(const TControl* AControl) const;

 private:
  friend class TControlScrollBar;
  void MettreAJourBarre(TControlScrollBar& ABarre);
  void CreerBarre(TControlScrollBar& ABarre);
  TWinControl& FHote;
  bool FMouvement = false;
};

// A control that scrolls its content (what RendreVisibleDansParents walks through).
class IControleDefilant {
 public:
  virtual ~IControleDefilant() = default;
  virtual TDefilement& Defilement() = 0;
};

class TScrollingWinControl : public TCustomControl, public IControleDefilant {
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  TControlScrollBar& HorzScrollBar() { return FDefilement.HorzScrollBar; }
  TControlScrollBar& VertScrollBar() { return FDefilement.VertScrollBar; }
  bool AutoScroll() const { return FDefilement.AutoScroll; }
  void SetAutoScroll(bool AValeur);
  bool UseWheelForScrolling() const { return FDefilement.UseWheelForScrolling; }
  void SetUseWheelForScrolling(bool AValeur) { FDefilement.UseWheelForScrolling = AValeur; }
  TDefilement& Defilement() override { return FDefilement; }
  void ScrollInView(TControl* AControl) { FDefilement.ScrollInView(AControl); }
  void WndProc(TMessage& AMessage) override;

 protected:
  void AlignControls(TRect& ARect) override;
  void ControleDeplace(TControl* AControl) override { FDefilement.ControleDeplace(AControl); }
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  intptr_t TouchesVoulues() const override { return TabStop ? DLGC_WANTARROWS : 0; }

 private:
  TDefilement FDefilement{*this};
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  // bsSingle: a one-pixel frame inside the box.
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSingle;

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
};
