/*
 * Implements ownership, placement, message dispatch, focus and painting for the controls.
 * Ownership and parenthood are two separate trees: FComponents decides who deletes whom, FControls
 * decides who is laid out and hit-tested inside whom. A placement goes through SetBounds, which
 * limits the size, marks the old and new rectangles dirty and has the parent lay out again or hear
 * of the move; a flag in Realign stops this from recursing. Input and painting arrive as messages
 * through Perform, and WndProc turns them into virtual handlers, many of which fire the On...
 * events. Dirty rectangles go to the form at the root, so invalidating a control that has no form
 * above it does nothing.
 */
#include "platform/ui/Controles.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cassert>

#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Formes.h"

// ---- TComponent ----

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  FDestroying = true;
  // The loop walks a copy because a Notification may edit FAbonnes, for instance through
  // RemoveFreeNotification. The link is cut on the subscriber's side before it is told, so its
  // list no longer points to us.
  for (TComponent* a : std::vector<TComponent*>(FAbonnes)) {
    std::erase(a->FAbonnes, this);
    a->Notification(this, TOperation::opRemove);
  }
  FAbonnes.clear();
  // back() is read afresh on each turn, so a component whose destruction deletes some of its
  // siblings does not leave the loop with a stale pointer.
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    delete c;  // its destructor leaves our list
  }
  // By now the derived parts of this object are gone: the owner's Notification can compare the
  // pointer but a dynamic_cast to a control class would fail.
  if (FOwner) {
    std::erase(FOwner->FComponents, this);
    FOwner->Notification(this, TOperation::opRemove);
  }
}

// The subscription is mutual and held once on each side, so whichever component dies first removes
// itself from the other's list.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FAbonnes.begin(), FAbonnes.end(), AComponent) == FAbonnes.end()) FAbonnes.push_back(AComponent);
  if (std::find(AComponent->FAbonnes.begin(), AComponent->FAbonnes.end(), this) == AComponent->FAbonnes.end())
    AComponent->FAbonnes.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  std::erase(FAbonnes, AComponent);
  std::erase(AComponent->FAbonnes, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

// Marks the whole owned tree before anything is deleted; MarquerSale and DiffuserShowingChanged
// then return early for these components.
void TComponent::MarquerDestruction() {
  FDestroying = true;
  for (TComponent* c : FComponents) c->MarquerDestruction();
}

// ---- TControl ----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
  // The application keeps plain pointers to the captured control, the one under the mouse and the
  // one showing a hint; they must be dropped before this object disappears.
  if (TApplication* a = ApplicationSiCreee(); a && a != static_cast<TComponent*>(this)) {
    if (a->FCapture == this) a->FCapture = nullptr;
    if (a->FSouris == this) a->FSouris = nullptr;
    if (a->FControleHint == this && !a->Destroying()) a->CancelHint();
  }
  if (FParent) {
    // Must come before the removal: the dirty rectangle is found by walking up FParent, which
    // still leads to the form here.
    MarquerSale();
    FParent->RetirerControle(this);
  }
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  assert(AParent != this);
  if (FParent) {
    // The old place is marked while FParent still links to the old form; the new place is marked
    // at the end, once the layout has settled.
    MarquerSale();
    FParent->RetirerControle(this);
  }
  FParent = AParent;
  if (FParent) {
    FParent->InsererControle(this);
    // Measured before Realign, which places right and bottom anchored children from these
    // distances: values left from a former parent would move the control.
    MemoriserAncrage();
    FParent->Realign();
    MarquerSale();
  }
}

TForm* TControl::FormeParente() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  // The root may be a control that is not a form, for example a panel not yet placed; the cast
  // then gives null.
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The limits are applied first so that the comparison below sees the final size; asking for a
  // width beyond MaxWidth again and again changes nothing after the first time.
  AppliquerContraintes(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool taille = AWidth != FWidth || AHeight != FHeight;
  // Marked twice, before and after the fields change: first the area being uncovered, then the
  // area newly covered.
  MarquerSale();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  MemoriserAncrage();
  MarquerSale();
  if (taille) Perform(WM_SIZE, 0, LParamDePoint(FWidth, FHeight));
  // An aligned control does not choose its own place, so the parent lays out again. When this call
  // comes from that very layout, Realign returns at once.
  if (FParent && FAlign != TAlign::alNone) FParent->Realign();
  if (FParent && FAlign == TAlign::alNone && !FParent->FAlignementEnCours) FParent->ControleDeplace(this);
}

void TControl::AppliquerContraintes(int& AWidth, int& AHeight) const {
  // The maximum first, so that a minimum above it wins and a second pass changes nothing.
  auto borner = [](int& AValeur, int AMin, int AMax) {
    // A limit of zero or less is skipped. With a minimum of 100 and a maximum of 50, a width of 80
    // drops to 50, then rises to 100.
    if (AMax > 0 && AValeur > AMax) AValeur = AMax;
    if (AMin > 0 && AValeur < AMin) AValeur = AMin;
  };
  borner(AWidth, FConstraints.MinWidth, FConstraints.MaxWidth);
  borner(AHeight, FConstraints.MinHeight, FConstraints.MaxHeight);
  // The layout can ask for a negative size when margins exceed the room left, for example 4 pixels
  // of room less two margins of 3; it becomes zero.
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
}

void TControl::SetConstraints(const TSizeConstraints& AConstraints) {
  if (AConstraints == FConstraints) return;
  FConstraints = AConstraints;
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetMargins(const TMargins& AMargins) {
  if (AMargins == FMargins) return;
  FMargins = AMargins;
  if (FParent && FAlignWithMargins && FAlign != TAlign::alNone) FParent->Realign();
}

void TControl::SetAlignWithMargins(bool AValeur) {
  if (AValeur == FAlignWithMargins) return;
  FAlignWithMargins = AValeur;
  if (FParent && FAlign != TAlign::alNone) FParent->Realign();
}

// Skipped while the parent aligns or scales: its size and the child's place are then out of step,
// and measuring would overwrite the distances the layout is working from.
void TControl::MemoriserAncrage() {
  if (!FParent || FParent->FAlignementEnCours || FParent->FMiseAEchelleEnCours) return;
  FDistanceDroite = FParent->Width() - (FLeft + FWidth);
  FDistanceBas = FParent->Height() - (FTop + FHeight);
}

TPoint TControl::PositionDansForme() const {
  TPoint p{0, 0};
  // The loop stops at the root without adding its Left and Top, so the result is relative to the
  // root's client area and not to the screen.
  for (const TControl* c = this; c->FParent; c = c->FParent) {
    p.X += c->FLeft;
    p.Y += c->FTop;
  }
  return p;
}

TPoint TControl::ClientOrigin() const {
  TPoint p = PositionDansForme();
  // A form must override ClientOrigin: FormeParente() of a form is the form itself, so this
  // version would call itself without end. With no form, the result stays relative to the root.
  if (TForm* f = FormeParente()) {
    TPoint o = f->ClientOrigin();
    p.X += o.X;
    p.Y += o.Y;
  }
  return p;
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetAlign(TAlign AAlign) {
  if (AAlign == FAlign) return;
  FAlign = AAlign;
  if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors AAnchors) {
  FAnchors = AAnchors;
  // Measures from the present place, so a newly anchored side holds the distance it has now.
  MemoriserAncrage();
}

void TControl::SetVisible(bool AVisible) {
  if (AVisible == FVisible) return;
  // MarquerSale ignores a hidden control, so hiding marks the area before the flag changes and
  // showing marks it after.
  if (!AVisible) MarquerSale();
  FVisible = AVisible;
  if (AVisible) MarquerSale();
  Perform(CM_VISIBLECHANGED, AVisible ? 1 : 0);
  DiffuserShowingChanged(this);
  // AlignControls skips hidden aligned children, so the siblings take over or give back the room.
  if (FParent) FParent->Realign();
}

void TControl::DiffuserShowingChanged(TControl* AControle) {
  if (AControle->Destroying()) return;
  AControle->Perform(CM_SHOWINGCHANGED);
  if (auto* w = dynamic_cast<TWinControl*>(AControle))
    for (int i = 0; i < w->ControlCount(); ++i) DiffuserShowingChanged(w->Controls(i));
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return FormeParente() != nullptr;
}

void TControl::SetEnabled(bool AEnabled) {
  if (AEnabled == FEnabled) return;
  FEnabled = AEnabled;
  Perform(CM_ENABLEDCHANGED);
  Invalidate();
}

void TControl::SetCaption(const std::string& ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  Perform(CM_TEXTCHANGED);
  Invalidate();
}

void TControl::SetFont(const TFont& AFont) {
  // There is no equality test here, so CM_FONTCHANGED goes out even when the same font is set
  // again.
  FFont = AFont;
  Perform(CM_FONTCHANGED);
  Invalidate();
}

void TControl::SetColor(TColor AColor) {
  if (AColor == FColor) return;
  FColor = AColor;
  Perform(CM_COLORCHANGED);
  Invalidate();
}

intptr_t TControl::Perform(uint32_t AMsg, intptr_t AWParam, intptr_t ALParam) {
  // The result starts at 0, which is what a message nobody handles answers.
  TMessage m{AMsg, AWParam, ALParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& M) {
  // Decoded for every message but meaningful for the mouse ones; for WM_ERASEBKGND and WM_PAINT,
  // LParam is a canvas pointer and p is not used.
  const TPoint p = PointDeLParam(M.LParam);
  const auto shift = static_cast<TShiftState>(M.WParam & 0xFFFF);
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!FEnabled) break;
      FClicEnCours = true;
      // With the capture, the release comes back to this control even if the pointer has left it,
      // so the pressed state can be ended.
      SetMouseCapture(true);
      MouseDown(TBoutonSouris::mbLeft, shift | (M.Msg == WM_LBUTTONDBLCLK ? ssDouble : 0), p.X, p.Y);
      if (M.Msg == WM_LBUTTONDBLCLK) DblClick();
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (FEnabled) MouseDown(TBoutonSouris::mbRight, shift | (M.Msg == WM_RBUTTONDBLCLK ? ssDouble : 0), p.X, p.Y);
      return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (FEnabled) MouseDown(TBoutonSouris::mbMiddle, shift | (M.Msg == WM_MBUTTONDBLCLK ? ssDouble : 0), p.X, p.Y);
      return;
    case WM_LBUTTONUP: {
      // The pressed state and the capture are given up before the FEnabled test, so a control
      // disabled between press and release does not keep the mouse.
      const bool clic = FClicEnCours;
      FClicEnCours = false;
      SetMouseCapture(false);
      if (!FEnabled) break;
      MouseUp(TBoutonSouris::mbLeft, shift, p.X, p.Y);
      // A click: released over the control it was pressed on.
      if (clic && !Destroying() && ClientRect().Contains(p)) Click();
      return;
    }
    case WM_RBUTTONUP:
      if (!FEnabled) return;
      MouseUp(TBoutonSouris::mbRight, shift, p.X, p.Y);
      {
        // The request carries screen coordinates, so it can climb from parent to parent unchanged;
        // each OnContextPopup gets the point converted to its own control.
        const TPoint e = ClientToScreen(p);
        Perform(WM_CONTEXTMENU, 0, LParamDePoint(e.X, e.Y));
      }
      return;
    case WM_CONTEXTMENU: {
      const TPoint e = PointDeLParam(M.LParam);
      bool traite = false;
      if (OnContextPopup) OnContextPopup(this, ScreenToClient(e), traite);
      if (traite) return;
      if (PopupMenu && PopupMenu->AutoPopup) {
        PopupMenu->PopupComponent = this;
        PopupMenu->Popup(e.X, e.Y);
      } else if (FParent) {
        FParent->Perform(WM_CONTEXTMENU, M.WParam, M.LParam);
      }
      return;
    }
    case WM_MBUTTONUP:
      if (FEnabled) MouseUp(TBoutonSouris::mbMiddle, shift, p.X, p.Y);
      return;
    case WM_MOUSEMOVE:
      if (FEnabled) MouseMove(shift, p.X, p.Y);
      return;
    case WM_MOUSEWHEEL:
      // The high word of WParam is the signed wheel delta: 0xFF88 reads as -120 thanks to the
      // int16_t cast. A wheel nobody used climbs the parents until one answers true.
      M.Result = DoMouseWheel(shift, static_cast<int16_t>((M.WParam >> 16) & 0xFFFF), p) ? 1 : 0;
      if (!M.Result && FParent) M.Result = FParent->Perform(M.Msg, M.WParam, M.LParam);
      return;
    case CM_MOUSEENTER:
      MouseEnter();
      return;
    case CM_MOUSELEAVE:
      MouseLeave();
      return;
    case WM_ERASEBKGND:
      EffacerFond(*reinterpret_cast<TCanvas*>(M.LParam));
      M.Result = 1;
      return;
    case WM_PAINT:
      PeindreContenu(*reinterpret_cast<TCanvas*>(M.LParam));
      return;
    default:
      break;
  }
  DefaultHandler(M);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, AX, AY);
}
void TControl::MouseMove(TShiftState AShift, int AX, int AY) {
  if (OnMouseMove) OnMouseMove(this, AShift, AX, AY);
}
void TControl::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (OnMouseUp) OnMouseUp(this, AButton, AShift, AX, AY);
}
void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
bool TControl::DoMouseWheel(TShiftState, int, TPoint) { return false; }

void TControl::Invalidate() { MarquerSale(); }

void TControl::MarquerSale() {
  // Tests this control's own flag, not its parents': a visible control inside a hidden parent
  // still marks its rectangle.
  if (!FVisible || Destroying()) return;
  TForm* f = FormeParente();
  if (!f) return;
  TPoint p = PositionDansForme();
  f->InvaliderZone(RectTaille(p.X, p.Y, FWidth, FHeight));
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  if (TForm* f = FormeParente()) f->PeindreZoneSale();
}

bool TControl::MouseCapture() const { return Application().CaptureControl() == this; }

// Releasing gives up the capture only when this control holds it, so a late release does not take
// it away from another one.
void TControl::SetMouseCapture(bool ACapture) {
  if (ACapture)
    Application().SetCaptureControl(this);
  else if (MouseCapture())
    Application().SetCaptureControl(nullptr);
}

void TControl::BringToFront() {
  if (!FParent) return;
  // The end of the list is the top of the z-order. AlignControls walks the same list, so two
  // children docked to the same side may swap places at the next Realign; the tab order is a
  // separate list and stays.
  auto& l = FParent->FControls;
  std::erase(l, this);
  l.push_back(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& l = FParent->FControls;
  std::erase(l, this);
  l.insert(l.begin(), this);
  Invalidate();
}

void TControl::PeindreSur(TCanvas& ACanvas) {
  // Set before the erase so that EffacerFond and Paint start from the control's own font and
  // colour.
  ACanvas.Font = FFont;
  ACanvas.Brush.Color = FColor;
  Perform(WM_ERASEBKGND, 0, reinterpret_cast<intptr_t>(&ACanvas));
  Perform(WM_PAINT, 0, reinterpret_cast<intptr_t>(&ACanvas));
}

void TControl::PeindreSur(TCanvasCairo& ACanvas, const std::vector<TRect>& AFond) {
  ACanvas.Font = FFont;
  ACanvas.Brush.Color = FColor;
  // The clip alone is narrowed for each part: the pen, the brush and the font the erase leaves are
  // the ones the paint starts with, as when it erases in one go.
  auto effacer = [&](const TRect& AZone) {
    ACanvas.RestreindreClip(AZone);
    // The pointer is converted to TCanvas* before becoming an integer because WndProc casts the
    // integer back to TCanvas*, not to TCanvasCairo*.
    Perform(WM_ERASEBKGND, 0, reinterpret_cast<intptr_t>(static_cast<TCanvas*>(&ACanvas)));
    ACanvas.RendreClip();
  };
  if (AFond.empty()) effacer({});
  for (const TRect& r : AFond) effacer(r);
  Perform(WM_PAINT, 0, reinterpret_cast<intptr_t>(static_cast<TCanvas*>(&ACanvas)));
}

void TControl::ScaleBy(int AM, int AD) {
  if (AD == 0 || AM == AD) return;
  // The product is made in 64 bits to avoid overflow, and the division truncates: from 96 to 144,
  // 10 gives 15 and 5 gives 7.
  auto m = [&](int v) { return static_cast<int>(static_cast<int64_t>(v) * AM / AD); };
  // A control without a parent keeps its position; only its size scales.
  const int l = FParent ? m(FLeft) : FLeft;
  const int t = FParent ? m(FTop) : FTop;
  // The limits scale before SetBounds applies them: with a MaxWidth of 100 left as it was, a width
  // of 80 going to 120 would be cut to 100.
  FConstraints = {m(FConstraints.MinWidth), m(FConstraints.MinHeight), m(FConstraints.MaxWidth), m(FConstraints.MaxHeight)};
  FMargins = {m(FMargins.Left), m(FMargins.Top), m(FMargins.Right), m(FMargins.Bottom)};
  FDistanceDroite = m(FDistanceDroite);
  FDistanceBas = m(FDistanceBas);
  SetBounds(l, t, m(FWidth), m(FHeight));
  // The font keeps its size in points at the new resolution: what is measured in points (HTML
  // texts, sizes set later) grows with the pixels.
  FFont.Height = m(FFont.Height);
  FFont.PixelsPerInch = m(FFont.PixelsPerInch);
}

// ---- TWinControl ----

namespace {
// Starts at 1 because a FHandle of 0 means that no handle was given yet.
uint32_t GProchainHandle = 1;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Children are detached, not deleted: freeing them is the owner's work, done later in ~TComponent
// for those this control owns. The loop ends because SetParent(nullptr) takes the child out of
// FControls.
TWinControl::~TWinControl() {
  // Children that other owners keep must not point to us any more.
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
  if (TForm* f = FormeParente(); f && f != this && f->ActiveControl() == this) f->SetActiveControl(nullptr);
  // Out of the parent's tab order while still a windowed control (~TControl only sees a TControl).
  if (TWinControl* p = Parent()) std::erase(p->FOrdreTab, this);
}

uint32_t TWinControl::Handle() {
  if (!FHandle) FHandle = GProchainHandle++;
  return FHandle;
}

// Updates the lists; FParent is set by SetParent. A new child goes on top of the z-order and last
// in the tab order.
void TWinControl::InsererControle(TControl* AControl) {
  FControls.push_back(AControl);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) FOrdreTab.push_back(w);
}

void TWinControl::RetirerControle(TControl* AControl) {
  std::erase(FControls, AControl);
  // The cast fails when the call comes from ~TControl, where the object is no longer a
  // TWinControl; ~TWinControl has done this part by then.
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    std::erase(FOrdreTab, w);
    TForm* f = FormeParente();
    if (f && f->ActiveControl()) {
      // Climbs from the active control, so the focus is also dropped when it sits somewhere inside
      // the removed child, such as an edit in a panel.
      for (TWinControl* c = f->ActiveControl(); c; c = c->Parent())
        if (c == w) {
          f->SetActiveControl(nullptr);
          break;
        }
    }
  }
  if (TApplication* a = ApplicationSiCreee(); a && a->FCapture == AControl) a->FCapture = nullptr;
}

TControl* TWinControl::ControleAuPoint(TPoint AP, bool AInactifs) {
  if (!ClientRect().Contains(AP)) return nullptr;
  // Walks from the top of the z-order down, so the first child that contains the point hides those
  // under it.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    // A disabled child is passed over, so the point falls through to a sibling beneath it or to
    // this control.
    if (!c->Visible() || (!c->Enabled() && !AInactifs)) continue;
    if (!c->BoundsRect().Contains(AP)) continue;
    // The point moves into the child's coordinates: (30, 40) over a child at (10, 20) becomes (20,
    // 20). The child's answer is final, even null.
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w->ControleAuPoint({AP.X - c->Left(), AP.Y - c->Top()}, AInactifs);
    return c;
  }
  return this;
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto& l = Parent()->FOrdreTab;
  return static_cast<int>(std::find(l.begin(), l.end(), this) - l.begin());
}

void TWinControl::SetTabOrder(int AOrdre) {
  if (!Parent()) return;
  auto& l = Parent()->FOrdreTab;
  // Removed before the clamp, so the order counts positions among the others: asking for 5 in a
  // list of three clamps to 2, the last place.
  std::erase(l, this);
  AOrdre = std::clamp(AOrdre, 0, static_cast<int>(l.size()));
  l.insert(l.begin() + AOrdre, this);
}

bool TWinControl::CanFocus() const {
  if (!Showing()) return false;
  // One disabled ancestor, the form included, is enough to refuse the focus.
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TForm* f = FormeParente();
  return f && f->ActiveControl() == this && f->Active();
}

void TWinControl::SetFocus() {
  if (TForm* f = FormeParente()) f->SetActiveControl(this);
}

// Depth first: a control comes before its descendants. Controls that cannot take the focus are
// listed too, so FindNextControl can start from one of them.
void TWinControl::CollecterTabulation(std::vector<TWinControl*>& AListe) {
  for (TWinControl* w : FOrdreTab) {
    AListe.push_back(w);
    w->CollecterTabulation(AListe);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* ADepart, bool AAvant, bool AVerifierTabStop) {
  std::vector<TWinControl*> l;
  CollecterTabulation(l);
  if (l.empty()) return nullptr;
  const int n = static_cast<int>(l.size());
  int i = static_cast<int>(std::find(l.begin(), l.end(), ADepart) - l.begin());
  // An unknown or null start is put just outside the list, so the first candidate is index 0 going
  // forward and n - 1 going back.
  if (i >= n) i = AAvant ? -1 : n;
  for (int k = 0; k < n; ++k) {
    // Wraps at both ends: with four controls, forward from 3 gives 0 and back from 0 gives 3. The
    // loop makes n steps at most, and ADepart itself is not returned.
    i = AAvant ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = l[i];
    if (c != ADepart && c->CanFocus() && (!AVerifierTabStop || c->TabStop)) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* ADepart, bool AAvant, bool AVerifierTabStop) {
  if (TWinControl* c = FindNextControl(ADepart, AAvant, AVerifierTabStop)) c->SetFocus();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Limited here as well so that the size test compares final sizes; the second pass in the base
  // changes nothing.
  AppliquerContraintes(AWidth, AHeight);
  const bool taille = AWidth != Width() || AHeight != Height();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // After the base call, because ClientRect must already give the new size. WM_SIZE has been sent
  // by then, before the children move.
  if (taille) Realign();
}

void TWinControl::Realign() {
  // A call made during the layout is dropped, not postponed. The flag is reset on an exception
  // too, otherwise this control would not lay out its children again.
  if (FAlignementEnCours) return;
  FAlignementEnCours = true;
  TRect r = ClientRect();
  try {
    AlignControls(r);
  } catch (...) {
    FAlignementEnCours = false;
    throw;
  }
  FAlignementEnCours = false;
}

void TWinControl::AlignControls(TRect& R) {
  // Docked children first, in the order top, bottom, left, right, client; then the anchors.
  static constexpr TAlign ordre[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient};
  for (TAlign a : ordre) {
    // A copy, because SetBounds sends messages whose handlers may reorder or change FControls.
    for (TControl* c : std::vector<TControl*>(FControls)) {
      if (c->Align() != a || !c->Visible()) continue;
      // With AlignWithMargins the margins are part of the room the control takes.
      const TMargins m = c->FAlignWithMargins ? c->FMargins : TMargins{0, 0, 0, 0};
      switch (a) {
        case TAlign::alTop:
          c->SetBounds(R.Left + m.Left, R.Top + m.Top, R.Width() - m.Left - m.Right, c->Height());
          // The height is read back after SetBounds, since the constraints may have changed it.
          // With margins of 3 and a height of 50, R.Top moves down by 56.
          R.Top += m.Top + c->Height() + m.Bottom;
          break;
        case TAlign::alBottom:
          c->SetBounds(R.Left + m.Left, R.Bottom - m.Bottom - c->Height(), R.Width() - m.Left - m.Right, c->Height());
          R.Bottom -= m.Top + c->Height() + m.Bottom;
          break;
        case TAlign::alLeft:
          c->SetBounds(R.Left + m.Left, R.Top + m.Top, c->Width(), R.Height() - m.Top - m.Bottom);
          R.Left += m.Left + c->Width() + m.Right;
          break;
        case TAlign::alRight:
          c->SetBounds(R.Right - m.Right - c->Width(), R.Top + m.Top, c->Width(), R.Height() - m.Top - m.Bottom);
          R.Right -= m.Left + c->Width() + m.Right;
          break;
        default:
          // R is not reduced here, so several alClient children get the same rectangle and lie on
          // top of each other.
          c->SetBounds(R.Left + m.Left, R.Top + m.Top, R.Width() - m.Left - m.Right, R.Height() - m.Top - m.Bottom);
          break;
      }
    }
  }
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (c->Align() != TAlign::alNone) continue;
    const TAnchors a = c->Anchors();
    // Left and top anchors alone need no work: the position is already relative to those edges.
    if (!(a & (akRight | akBottom))) continue;
    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    // Say the parent grows from 400 to 500 and the distance is 20. Anchored right only, a child 80
    // wide moves from 300 to 500 - 20 - 80 = 400; anchored on both sides with Left at 10, its
    // width goes from 370 to 470.
    if (a & akRight) {
      if (a & akLeft)
        w = Width() - c->FDistanceDroite - l;
      else
        l = Width() - c->FDistanceDroite - w;
    }
    if (a & akBottom) {
      if (a & akTop)
        h = Height() - c->FDistanceBas - t;
      else
        t = Height() - c->FDistanceBas - h;
    }
    c->SetBounds(l, t, w, h);
  }
}

void TWinControl::ScaleBy(int AM, int AD) {
  // A child anchored to the right keeps its scaled distance to the edge: measured against the size
  // of before, the control's own growth would move it a second time (out of view at twice the scale).
  FMiseAEchelleEnCours = true;
  try {
    for (TControl* c : std::vector<TControl*>(FControls)) c->ScaleBy(AM, AD);
  } catch (...) {
    FMiseAEchelleEnCours = false;
    throw;
  }
  FMiseAEchelleEnCours = false;
  // The children come first, so the Realign caused by our new size finds scaled values. At twice
  // the scale, 400 becomes 800 and a right-anchored child at 300, 80 wide, 20 from the edge,
  // becomes 600, 160 and 40: 800 - 40 - 160 is 600 again.
  TControl::ScaleBy(AM, AD);
}

void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_KEYDOWN: {
      auto k = static_cast<uint16_t>(M.WParam);
      // The key goes by reference: a handler that sets it to 0 consumes it, and the result of 1
      // tells the sender so.
      KeyDown(k, static_cast<TShiftState>(M.LParam));
      M.Result = k == 0;
      return;
    }
    case WM_KEYUP: {
      auto k = static_cast<uint16_t>(M.WParam);
      KeyUp(k, static_cast<TShiftState>(M.LParam));
      return;
    }
    case WM_CHAR: {
      auto k = static_cast<uint32_t>(M.WParam);
      KeyPress(k);
      M.Result = k == 0;
      return;
    }
    case WM_GETDLGCODE:
      M.Result = TouchesVoulues();
      return;
    // These two messages just redraw the control; OnEnter and OnExit come from CM_ENTER and
    // CM_EXIT.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    default:
      TControl::WndProc(M);
  }
}

void TWinControl::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (OnKeyDown) OnKeyDown(this, AKey, AShift);
}
void TWinControl::KeyUp(uint16_t& AKey, TShiftState AShift) {
  if (OnKeyUp) OnKeyUp(this, AKey, AShift);
}
void TWinControl::KeyPress(uint32_t& AKey) {
  if (OnKeyPress) OnKeyPress(this, AKey);
}
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::EffacerFond(TCanvas& ACanvas) {
  // With clNone nothing is filled, so what was painted under the control stays visible.
  if (Color() == clNone) return;
  ACanvas.Brush.Color = Color();
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.FillRect(ClientRect());
}

// ---- painting controls ----

TCanvas& TGraphicControl::Canvas() { return FCanvasPeinture ? *FCanvasPeinture : FCanvasFenetre; }

// Paint with the paint step's canvas bound for its duration.
struct TPeintre {
  // A template because TGraphicControl and TCustomControl each hold their own FCanvasPeinture
  // without a common base that declares it; both make this struct a friend.
  template <class C>
  static void Peindre(C& AControle, TCanvas& ACanvas) {
    // A paint asked during another (a control repainting itself from its Paint) gives the running
    // paint its canvas back when it ends.
    TCanvas* const avant = AControle.FCanvasPeinture;
    AControle.FCanvasPeinture = &ACanvas;
    try {
      AControle.Paint();
    } catch (...) {
      // Restored on an exception as well, otherwise Canvas() would keep returning a canvas whose
      // paint step is over.
      AControle.FCanvasPeinture = avant;
      throw;
    }
    AControle.FCanvasPeinture = avant;
  }
};

void TGraphicControl::PeindreContenu(TCanvas& ACanvas) { TPeintre::Peindre(*this, ACanvas); }

TCanvas& TCustomControl::Canvas() { return FCanvasPeinture ? *FCanvasPeinture : FCanvasFenetre; }

void TCustomControl::WndProc(TMessage& M) { TWinControl::WndProc(M); }

void TCustomControl::PeindreContenu(TCanvas& ACanvas) { TPeintre::Peindre(*this, ACanvas); }
