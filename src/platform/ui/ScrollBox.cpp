/*
 * Scrolls a window's children by moving them, with bars that are created when first needed. Each
 * alignment pass runs in three steps: measure the content and choose the bars, let the inherited
 * code align within the shifted area, then place the bars. Bars and keys send WM_HSCROLL or
 * WM_VSCROLL to the host's WndProc, which leads through ScrollMessage to SetPosition; the wheel
 * calls SetPosition directly. SetPosition moves the children, then brings the bar into line. The
 * children's coordinates therefore already include the scroll position, and code that measures
 * them has to add it back.
 */
#include "platform/ui/ScrollBox.h"

#include <algorithm>

// ---- one direction ----

TControlScrollBar::TControlScrollBar(TDefilement& ADefilement, TScrollBarKind AKind) : FDefilement(ADefilement), FKind(AKind) {}

int TControlScrollBar::TailleVisible() const {
  const TRect r = FDefilement.ZoneVisible();
  return FKind == TScrollBarKind::sbHorizontal ? r.Width() : r.Height();
}

// The visible size already excludes a bar shown in the other direction. A range of 300 with 100
// visible can scroll to 200; content that fits stays at 0.
int TControlScrollBar::PositionMax() const { return std::max(0, FRange - TailleVisible()); }

// While AutoScroll is on, AvantAlignement overwrites the range set here with the measured one.
void TControlScrollBar::SetRange(int ARange) {
  ARange = std::max(0, ARange);
  if (ARange == FRange) return;
  FRange = ARange;
  FDefilement.Hote().Realign();
}

void TControlScrollBar::SetVisible(bool AVisible) {
  if (AVisible == FVisible) return;
  FVisible = AVisible;
  FDefilement.Hote().Realign();
}

void TControlScrollBar::SetPosition(int APosition) {
  const int ancienne = FPosition;
  const int p = std::clamp(APosition, 0, PositionMax());
  if (p != FPosition) {
    // Content moves against the position: going from 10 to 30 shifts the children by -20.
    const int delta = FPosition - p;
    // Stored before ScrollBy, which may realign the host, and AvantAlignement reads the position
    // to place the aligned children.
    FPosition = p;
    if (FKind == TScrollBarKind::sbHorizontal)
      FDefilement.ScrollBy(delta, 0);
    else
      FDefilement.ScrollBy(0, delta);
  }
  // Done even when nothing moved, so the bar takes up the current range, page and step.
  FDefilement.MettreAJourBarre(*this);
  if (p != ancienne && FDefilement.OnDefilement) FDefilement.OnDefilement(FDefilement);
}

TModeleDefilement TControlScrollBar::Modele() const {
  TModeleDefilement m;
  m.Min = 0;
  // The bounds are inclusive, hence the - 1: a range of 300 with 100 visible gives Max 299, and
  // the model's last position 299 - 100 + 1 = 200 agrees with PositionMax here.
  m.Max = std::max(0, FRange - 1);
  m.PageSize = std::min(TailleVisible(), FRange);
  m.Position = FPosition;
  m.SmallChange = std::max(1, Increment);
  return m;
}

void TControlScrollBar::ScrollMessage(TScrollCode ACode, int APosition) {
  switch (ACode) {
    case TScrollCode::scTrack:
      // Without Tracking the content waits for the scPosition sent when the thumb is released.
      if (Tracking) SetPosition(APosition);
      break;
    case TScrollCode::scPosition:
      SetPosition(APosition);
      break;
    case TScrollCode::scEndScroll:
      break;
    default:
      SetPosition(Modele().Cible(ACode));
      break;
  }
}

// ---- both directions ----

TDefilement::TDefilement(TWinControl& AHote) : FHote(AHote) {}

int TDefilement::Epaisseur() const {
  // Scales the 96-per-inch thickness to the host: 16 becomes 24 at 144.
  return KEpaisseurBarreDefilement * PPIDe(FHote) / 96;
}

// Depends on which bars are marked as shown, so during alignment it is right only after
// AjusterAscenseurs. The max calls keep a host smaller than a bar from giving an inverted
// rectangle.
TRect TDefilement::ZoneVisible() const {
  TRect r = FHote.ClientRect();
  if (VertScrollBar.FAffichee) r.Right = std::max(r.Left, r.Right - Epaisseur());
  if (HorzScrollBar.FAffichee) r.Bottom = std::max(r.Top, r.Bottom - Epaisseur());
  return r;
}

bool TDefilement::EstBarre(const TControl* AControl) const {
  // The null test matters: a null control would otherwise match a bar that has not been created.
  return AControl && (AControl == HorzScrollBar.FBarre || AControl == VertScrollBar.FBarre);
}

// Each bar takes room from the other direction. In a 100 by 100 client with 16-pixel bars, content
// of 120 by 90 needs the horizontal bar; only 84 pixels of height remain, so the vertical one is
// needed too. Content that fits exactly gets no bar.
bool TDefilement::AjusterAscenseurs() {
  const TRect plein = FHote.ClientRect();
  const int e = Epaisseur();
  bool v = VertScrollBar.FVisible && VertScrollBar.FRange > plein.Height();
  const bool h = HorzScrollBar.FVisible && HorzScrollBar.FRange > plein.Width() - (v ? e : 0);
  if (h && !v) v = VertScrollBar.FVisible && VertScrollBar.FRange > plein.Height() - e;
  const bool change = v != VertScrollBar.FAffichee || h != HorzScrollBar.FAffichee;
  VertScrollBar.FAffichee = v;
  HorzScrollBar.FAffichee = h;
  return change;
}

void TDefilement::AvantAlignement(TRect& R) {
  if (AutoScroll) {
    int droite = 0, bas = 0;
    for (int i = 0; i < FHote.ControlCount(); ++i) {
      const TControl* c = FHote.Controls(i);
      // Aligned children are left out because they take their size from the area computed here;
      // the bars are not content.
      if (!c->Visible() || EstBarre(c) || c->Align() != TAlign::alNone) continue;
      // Adding the position undoes the scrolling: a child at -30, 200 wide, at position 30 ends at
      // 200. Otherwise the range would shrink as the content scrolls.
      droite = std::max(droite, c->Left() + c->Width() + HorzScrollBar.FPosition);
      bas = std::max(bas, c->Top() + c->Height() + VertScrollBar.FPosition);
    }
    // Written directly, since SetRange would ask for another alignment in the middle of this one.
    HorzScrollBar.FRange = droite > 0 ? droite + HorzScrollBar.Margin : 0;
    VertScrollBar.FRange = bas > 0 ? bas + VertScrollBar.Margin : 0;
  }
  // Comes before the positions are checked, because PositionMax depends on the bars shown.
  AjusterAscenseurs();
  // A range that shrank pulls the content back.
  for (TControlScrollBar* b : {&HorzScrollBar, &VertScrollBar})
    if (b->FPosition > b->PositionMax()) b->SetPosition(b->PositionMax());
  const TRect z = ZoneVisible();
  // The area handed to the alignment covers the whole range and starts above or left of the view.
  // At vertical position 40 with a range of 300 its top is 40 pixels higher and its height 300, so
  // aligned children scroll with the rest.
  R = RectTaille(z.Left - HorzScrollBar.FPosition, z.Top - VertScrollBar.FPosition,
                 std::max(HorzScrollBar.FRange, z.Width()), std::max(VertScrollBar.FRange, z.Height()));
}

void TDefilement::CreerBarre(TControlScrollBar& B) {
  if (B.FBarre) return;
  TPossedeParComposant<TScrollBar> barre = FabriqueBarre ? FabriqueBarre(&FHote) : new TScrollBar(&FHote);
  barre->SetKind(B.FKind);
  barre->Name = B.FKind == TScrollBarKind::sbHorizontal ? "HorzScrollBar" : "VertScrollBar";
  // The code goes out as a message, so a WndProc override in the host sees it and can change the
  // position, which is read back from LParam. The bar then applies that value to itself.
  barre->OnScroll = [this, &B](TControl*, TScrollCode ACode, int& APosition) {
    TMessage m{B.FKind == TScrollBarKind::sbHorizontal ? WM_HSCROLL : WM_VSCROLL, static_cast<intptr_t>(ACode), APosition, 0};
    FHote.WndProc(m);
    APosition = static_cast<int>(m.LParam);
  };
  // Set before the parent, so EstBarre knows the bar from the moment it is among the host's
  // controls, and it is neither measured nor moved as content.
  B.FBarre = barre;
  barre->SetParent(&FHote);
}

// These setters may fire the bar's OnChange but not its OnScroll, so no scroll message comes back
// to the host.
void TDefilement::MettreAJourBarre(TControlScrollBar& B) {
  if (!B.FBarre) return;
  const TModeleDefilement m = B.Modele();
  B.FBarre->SetParams(B.FPosition, m.Min, m.Max);
  B.FBarre->SetPageSize(m.PageSize);
  B.FBarre->SetSmallChange(m.SmallChange);
}

void TDefilement::ApresAlignement() {
  const TRect plein = FHote.ClientRect();
  const int e = Epaisseur();
  for (TControlScrollBar* b : {&HorzScrollBar, &VertScrollBar}) {
    if (b->FAffichee) CreerBarre(*b);
    if (!b->FBarre) continue;
    if (b->FAffichee) {
      // With both bars shown each stops short of the corner: in a 100 by 100 client with a
      // thickness of 16, both are 84 long.
      if (b->FKind == TScrollBarKind::sbVertical)
        b->FBarre->SetBounds(plein.Right - e, plein.Top, e, plein.Height() - (HorzScrollBar.FAffichee ? e : 0));
      else
        b->FBarre->SetBounds(plein.Left, plein.Bottom - e, plein.Width() - (VertScrollBar.FAffichee ? e : 0), e);
      if (FHote.Controls(FHote.ControlCount() - 1) != b->FBarre) b->FBarre->BringToFront();
      MettreAJourBarre(*b);
    }
    // A bar no longer needed is hidden and kept for the next time.
    b->FBarre->SetVisible(b->FAffichee);
  }
  // The corner between two bars belongs to neither: the second one is kept above the first.
  if (VertScrollBar.FAffichee && HorzScrollBar.FAffichee && FHote.Controls(FHote.ControlCount() - 1) != VertScrollBar.FBarre)
    VertScrollBar.FBarre->BringToFront();
}

void TDefilement::ControleDeplace(TControl* AControl) {
  // FMouvement is set while ScrollBy moves the children, so scrolling does not realign the host
  // once per child.
  if (AutoScroll && !FMouvement && !EstBarre(AControl)) FHote.Realign();
}

void TDefilement::ScrollBy(int ADx, int ADy) {
  if (ADx == 0 && ADy == 0) return;
  FMouvement = true;
  bool alignes = false;
  for (int i = 0; i < FHote.ControlCount(); ++i) {
    TControl* c = FHote.Controls(i);
    if (EstBarre(c)) continue;
    if (c->Align() != TAlign::alNone) {
      // Aligned children are not moved one by one; a single realign at the end places them from
      // the new position.
      alignes = true;
      continue;
    }
    c->SetBounds(c->Left() + ADx, c->Top() + ADy, c->Width(), c->Height());
  }
  FMouvement = false;
  if (alignes) FHote.Realign();
  FHote.Invalidate();
}

bool TDefilement::Molette(TShiftState AShift, int ADelta) {
  if (!UseWheelForScrolling) return false;
  TControlScrollBar& b = (AShift & ssShift) ? HorzScrollBar : VertScrollBar;
  // Answers false when the chosen bar is not shown, so the wheel is not taken.
  if (!b.FAffichee) return false;
  TModeleDefilement m = b.Modele();
  // Without PasMolette a notch is three increments: with an Increment of 8, a delta of -120 adds
  // 24 to the position.
  b.SetPosition(m.ApresMolette(ADelta, PasMolette > 0 ? PasMolette : 3 * std::max(1, b.Increment)));
  return true;
}

bool TDefilement::TraiterMessage(TMessage& M) {
  if (M.Msg != WM_HSCROLL && M.Msg != WM_VSCROLL) return false;
  TControlScrollBar& b = M.Msg == WM_HSCROLL ? HorzScrollBar : VertScrollBar;
  b.ScrollMessage(static_cast<TScrollCode>(M.WParam), static_cast<int>(M.LParam));
  M.Result = 0;
  return true;
}

void TDefilement::ScrollInView(TControl* AControl) {
  if (!AControl) return;
  TRect r = AControl->BoundsRect();
  const TControl* c = AControl->Parent();
  // Adds the offsets of the parents in between to reach the host's coordinates. If the climb ends
  // without meeting the host, the control is not inside it and nothing scrolls.
  for (; c && c != &FHote; c = c->Parent()) r.Offset(c->Left(), c->Top());
  if (!c) return;
  const TRect z = ZoneVisible();
  // The start wins when the control is larger than the view. From position 0, a control from 80 to
  // 230 in a view of 100 first asks for 130 to show its end; its start would then be at -50, so
  // the position goes back to 80.
  auto amener = [](TControlScrollBar& ABarre, int ADebut, int AFin, int ATaille) {
    int p = ABarre.Position();
    if (AFin > ATaille) p += AFin - ATaille;
    if (ADebut - (p - ABarre.Position()) < 0) p += ADebut - (p - ABarre.Position());
    ABarre.SetPosition(p);
  };
  amener(HorzScrollBar, r.Left - z.Left, r.Right - z.Left, z.Width());
  amener(VertScrollBar, r.Top - z.Top, r.Bottom - z.Top, z.Height());
}

// ---- the controls ----

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TCustomControl(AOwner) {}

void TScrollingWinControl::SetAutoScroll(bool AValeur) {
  // Turning it off keeps the ranges last measured, until SetRange changes them.
  FDefilement.AutoScroll = AValeur;
  Realign();
}

void TScrollingWinControl::AlignControls(TRect& R) {
  // Changes R before the inherited alignment uses it; the bars are placed last, when the children
  // are settled.
  FDefilement.AvantAlignement(R);
  TCustomControl::AlignControls(R);
  FDefilement.ApresAlignement();
}

bool TScrollingWinControl::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  // The content scrolls only if the inherited handling did not take the wheel.
  return TCustomControl::DoMouseWheel(AShift, ADelta, AMousePos) || FDefilement.Molette(AShift, ADelta);
}

void TScrollingWinControl::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyDown(AKey, AShift);
  // The vertical bar is tried first, so keys that suit both directions go to it whenever it is
  // shown.
  for (TControlScrollBar* b : {&FDefilement.VertScrollBar, &FDefilement.HorzScrollBar}) {
    auto code = CodeDeTouche(AKey, b->Kind());
    if (!code || !b->IsScrollBarVisible()) continue;
    // Home and End go to the vertical bar only.
    TMessage m{b->Kind() == TScrollBarKind::sbHorizontal ? WM_HSCROLL : WM_VSCROLL, static_cast<intptr_t>(*code),
               b->Position(), 0};
    // Takes the same path as a bar's own codes, then ends with scEndScroll, so an override of
    // WndProc sees keys and bars alike.
    WndProc(m);
    m.WParam = static_cast<intptr_t>(TScrollCode::scEndScroll);
    WndProc(m);
    AKey = 0;
    return;
  }
}

void TScrollingWinControl::WndProc(TMessage& M) {
  if (FDefilement.TraiterMessage(M)) return;
  TCustomControl::WndProc(M);
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetAutoScroll(true);
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::EffacerFond(TCanvas& C) {
  // The background comes first, or it would cover the frame.
  TScrollingWinControl::EffacerFond(C);
  if (BorderStyle == TFormBorderStyle::bsNone) return;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = clBtnShadow;
  C.FrameRect(ClientRect());
}
