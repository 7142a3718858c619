#pragma once
// The class library's components and controls, drawn entirely by our code (docs/windows.md).
//  - TComponent: ownership (an owner frees what it owns) and free notification.
//  - TControl: parent, bounds, alignment and anchors, visibility, enabled state, caption, font,
//    colour, hint, cursor, invalidation, messages (Perform / WndProc) and the mouse handlers.
//  - TWinControl: can hold children (z-order = list order, first at the bottom) and the focus;
//    keyboard handlers, tab order, a lazily created handle (an id of ours).
//  - TGraphicControl / TCustomControl: controls that paint themselves on Canvas() in Paint().
// Only forms (Formes.h) have a window of the backend; every other control lives in its form's
// back-store. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/ui/CanvasFenetre.h"
#include "platform/ui/Messages.h"
#include "platform/ws/SystemeFenetres.h"

class TCanvasCairo;

class TForm;
class TWinControl;

enum class TOperation : uint8_t { opInsert, opRemove };

class TComponent {
 public:
  explicit TComponent(TComponent* AOwner);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  // Tells the free-notification subscribers, frees the owned components (last first), leaves the owner.
  virtual ~TComponent();

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int N) const { return FComponents.at(N); }
  // AComponent's Notification (opRemove) runs when this component goes, and the reverse.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  bool Destroying() const { return FDestroying; }

  std::string Name;
  intptr_t Tag = 0;

 protected:
  virtual void Notification(TComponent* AComponent, TOperation AOperation);
  // Marks this component and its owned ones as being destroyed (their handlers stop reacting).
  void MarquerDestruction();

 private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FAbonnes;
  bool FDestroying = false;
};

// A component held through a pointer but owned by a component (the one named as its owner when it
// was made): the owner frees it with itself, and the holder never frees it unless it takes it out
// early (deleting a component takes it out of its owner's list).
template <class T>
using TPossedeParComposant = T*;

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
using TAnchors = uint8_t;
inline constexpr TAnchors akLeft = 1;
inline constexpr TAnchors akTop = 2;
inline constexpr TAnchors akRight = 4;
inline constexpr TAnchors akBottom = 8;

// A control's size limits in pixels; 0 leaves a side free. Every placement (SetBounds, the align
// layout, a change of the limits themselves) keeps the size within them, the minimum winning.
struct TSizeConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
  bool operator==(const TSizeConstraints&) const = default;
};

// The room the align layout leaves around a control whose AlignWithMargins is on.
struct TMargins {
  int Left = 3;
  int Top = 3;
  int Right = 3;
  int Bottom = 3;
  bool operator==(const TMargins&) const = default;
};

using TEvenementControle = std::function<void(class TControl* Sender)>;
using TMouseEvent = std::function<void(TControl* Sender, TBoutonSouris Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TControl* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TControl* Sender, uint16_t& Key, TShiftState Shift)>;
// Key: one Unicode code point; set it to 0 to swallow the character.
using TKeyPressEvent = std::function<void(TControl* Sender, uint32_t& Key)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  // The form that holds the control (itself for a form); null while not placed.
  TForm* FormeParente() const;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetLeft(int A) { SetBounds(A, FTop, FWidth, FHeight); }
  void SetTop(int A) { SetBounds(FLeft, A, FWidth, FHeight); }
  void SetWidth(int A) { SetBounds(FLeft, FTop, A, FHeight); }
  void SetHeight(int A) { SetBounds(FLeft, FTop, FWidth, A); }
  TRect BoundsRect() const { return RectTaille(FLeft, FTop, FWidth, FHeight); }
  virtual TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
  // Client (0, 0) in the form's client coordinates, and on the screen.
  TPoint PositionDansForme() const;
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign AAlign);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors AAnchors);
  // Setting the limits places the control again within them.
  const TSizeConstraints& Constraints() const { return FConstraints; }
  void SetConstraints(const TSizeConstraints& AConstraints);
  // Margins count only for an aligned control with AlignWithMargins on (off by default).
  const TMargins& Margins() const { return FMargins; }
  void SetMargins(const TMargins& AMargins);
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool AValeur);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool AVisible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible along the whole parent chain, up to a visible form.
  bool Showing() const;
  // CM_SHOWINGCHANGED to the control and every control below it.
  static void DiffuserShowingChanged(TControl* AControle);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool AEnabled);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& ACaption);
  TFont& Font() { return FFont; }
  void SetFont(const TFont& AFont);
  TColor Color() const { return FColor; }
  void SetColor(TColor AColor);
  std::string Hint;
  bool ShowHint = false;
  int Cursor = crDefault;
  // The context menu a right-button release opens (Menus.h); a control without one passes the
  // request to its parent (the menu must outlive the control, or be cleared first). OnContextPopup
  // may show something else and set Handled.
  class TPopupMenu* PopupMenu = nullptr;
  std::function<void(TControl* Sender, TPoint MousePos, bool& Handled)> OnContextPopup;

  // Sends a message to the control at once; answers its result.
  intptr_t Perform(uint32_t AMsg, intptr_t AWParam = 0, intptr_t ALParam = 0);
  // Every message of the control passes here; overrides call the inherited WndProc for what they
  // do not handle themselves. The base turns mouse and notification messages into the virtual
  // handlers below, then calls DefaultHandler.
  virtual void WndProc(TMessage& AMessage);
  virtual void DefaultHandler(TMessage&) {}

  // Marks the control's rectangle dirty; the paint step redraws it when the queue is empty.
  virtual void Invalidate();
  // What a change of place, size or visibility marks dirty (the system's own invalidation: it does
  // not go through Invalidate, so a double-buffered control keeps its buffer until it decides).
  void MarquerSale();
  // Invalidate, then paint the form's dirty region now.
  virtual void Repaint();
  void Update();
  bool MouseCapture() const;
  void SetMouseCapture(bool ACapture);
  void BringToFront();
  void SendToBack();

  TEvenementControle OnClick;
  TEvenementControle OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TEvenementControle OnMouseEnter;
  TEvenementControle OnMouseLeave;

  // Paints the control (background and content) on ACanvas, in its client coordinates; the form's
  // paint step calls it with the dirty part as the clip.
  void PeindreSur(TCanvas& ACanvas);
  // The same, the background erased only inside the rectangles of AFond (client coordinates): the
  // rest of the clip is covered by children that paint it whole. The erase still runs (clipped to
  // nothing) when AFond is empty.
  void PeindreSur(TCanvasCairo& ACanvas, const std::vector<TRect>& AFond);
  // True when the control's paint puts an opaque pixel on every pixel of its rectangle, whatever
  // lies under it: its parent does not erase its own background there first.
  virtual bool CouvreSonRect() const { return false; }
  // Scales bounds and font by AM / AD (a change of pixels per inch).
  virtual void ScaleBy(int AM, int AD);

 protected:
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY);
  virtual void MouseMove(TShiftState AShift, int AX, int AY);
  virtual void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos);
  // Painting, only called with a canvas bound (during the paint step). The base erases nothing.
  virtual void EffacerFond(TCanvas&) {}
  virtual void PeindreContenu(TCanvas&) {}
  // Where the window layer wants the control's rectangle in its parent when the parent changes
  // size (anchors), recorded at each placement.
  void MemoriserAncrage();
  // Brings a width and a height within Constraints.
  void AppliquerContraintes(int& AWidth, int& AHeight) const;

 private:
  friend class TWinControl;
  friend class TApplication;
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = TAlign::alNone;
  TAnchors FAnchors = akLeft | akTop;
  TSizeConstraints FConstraints;
  TMargins FMargins;
  bool FAlignWithMargins = false;
  int FDistanceDroite = 0, FDistanceBas = 0;  // to the parent's right and bottom edges
  bool FVisible = true;
  bool FEnabled = true;
  bool FClicEnCours = false;
  std::string FCaption;
  TFont FFont;
  TColor FColor = clBtnFace;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int N) const { return FControls.at(N); }
  // The deepest visible control under a client point (enabled ones only unless AInactifs); this
  // control when none of its children is there; null outside.
  TControl* ControleAuPoint(TPoint AP, bool AInactifs = false);

  // The handle: an id of ours, given at first use.
  bool HandleAllocated() const { return FHandle != 0; }
  uint32_t Handle();

  int TabOrder() const;
  void SetTabOrder(int AOrdre);
  bool TabStop = false;
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // Whether a left press at this client point gives the control the focus (a press on a button
  // drawn in an edit's frame does not).
  virtual bool FocusAuClic(TPoint) const { return true; }
  // The next control of the tab order after ADepart (forward or back), among this control's
  // descendants; null when none can take the focus.
  TWinControl* FindNextControl(TWinControl* ADepart, bool AAvant, bool AVerifierTabStop);
  void SelectNext(TWinControl* ADepart, bool AAvant, bool AVerifierTabStop);

  // Places the aligned and anchored children again.
  void Realign();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& AMessage) override;
  void ScaleBy(int AM, int AD) override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TEvenementControle OnEnter;
  TEvenementControle OnExit;

 protected:
  virtual void KeyDown(uint16_t& AKey, TShiftState AShift);
  virtual void KeyUp(uint16_t& AKey, TShiftState AShift);
  virtual void KeyPress(uint32_t& AKey);
  virtual void DoEnter();
  virtual void DoExit();
  // The keys the control keeps for itself (DLGC_*): the others serve the dialog.
  virtual intptr_t TouchesVoulues() const { return 0; }
  void EffacerFond(TCanvas& ACanvas) override;
  virtual void AlignControls(TRect& ARect);
  // A child that is not aligned moved or changed size outside the alignment (scrolled windows
  // follow their content's extent).
  virtual void ControleDeplace(TControl*) {}

 private:
  friend class TControl;
  void InsererControle(TControl* AControl);
  void RetirerControle(TControl* AControl);
  void CollecterTabulation(std::vector<TWinControl*>& AListe);
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FOrdreTab;
  uint32_t FHandle = 0;
  bool FAlignementEnCours = false;
  // While the children scale, their distances to the right and bottom edges scale with them
  // instead of being measured against this control's size of before.
  bool FMiseAEchelleEnCours = false;
};

// A control without a window of its own that paints itself (no focus, no children).
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
  // The canvas of the control: the paint step's during Paint, otherwise one drawing straight into
  // the form's back-store (what is drawn there is presented at the next paint step).
  TCanvas& Canvas();

 protected:
  virtual void Paint() {}
  void PeindreContenu(TCanvas& ACanvas) override;

 private:
  friend struct TPeintre;
  TCanvas* FCanvasPeinture = nullptr;
  TCanvasFenetre FCanvasFenetre{*this};
};

// A windowed control (focus, keys, children) that paints itself in Paint on Canvas().
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
  TCanvas& Canvas();
  // The window canvas, whether painting or not (what double-buffered controls copy their buffer to).
  TCanvas& CanvasFenetre() { return FCanvasFenetre; }
  void WndProc(TMessage& AMessage) override;

 protected:
  virtual void Paint() {}
  void PeindreContenu(TCanvas& ACanvas) override;

 private:
  friend struct TPeintre;
  TCanvas* FCanvasPeinture = nullptr;
  TCanvasFenetre FCanvasFenetre{*this};
};

// The back-store canvas at a control's place, valid until the next paint step (TCanvasFenetre
// keeps a stable one).
TCanvas& CanvasFenetreDe(TControl& AControl);
