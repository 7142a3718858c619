/*
 * Builds a numeric entry with a raise and a lower button, and keeps the three laid out and enabled
 * together. The inner edit holds the value; a button click goes through Pas, which reads that
 * value, adds the signed increment and writes it back. The edit's own events are passed on to the
 * spin box's handlers, tested at the time of each call, so they may be set or cleared later. Width
 * comes from the caller, but height comes from the edit.
 */
#include "forms/VrSpinEdit.h"

#include <algorithm>

#include "forms/Theme.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {
constexpr TypeCodeChar KGlypheHaut = 0xF077;
constexpr TypeCodeChar KGlypheBas = 0xF078;
}  // namespace

// A key that DoSpecialKey reports as used stops here with result 1, so the numeric edit never sees
// it. Otherwise it takes the normal path.
void TVrSpinNumericEdit::WndProc(TMessage& M) {
  if (M.Msg == WM_KEYDOWN) {
    const auto k = static_cast<uint16_t>(M.WParam);
    if (k == VK_ESCAPE || k == VK_RETURN || k == VK_TAB)
      if (auto* s = dynamic_cast<TVrSpinEdit*>(Parent()); s && s->DoSpecialKey(k)) {
        M.Result = 1;
        return;
      }
  }
  TVrNumericEdit::WndProc(M);
}

// Adds the spin box's flags to the edit's own. Under any other parent it adds nothing.
intptr_t TVrSpinNumericEdit::TouchesVoulues() const {
  auto* s = dynamic_cast<const TVrSpinEdit*>(Parent());
  return TVrNumericEdit::TouchesVoulues() | (s ? s->TouchesSpeciales() : 0);
}

// ---- the spin box ----

TVrSpinEdit::TVrSpinEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = false;
  SetColor(CouleurFondSaisie(false));
  FEdit = new TVrSpinNumericEdit(this);
  FEdit->SetParent(this);
  FEdit->TabStop = true;
  // S is handed on as received, so these handlers do not get the spin box as sender.
  FEdit->OnChange = [this](TControl* S) {
    if (OnChange) OnChange(S);
  };
  FEdit->OnEnter = [this](TControl* S) {
    if (OnEditEnter) OnEditEnter(S);
  };
  FEdit->OnExit = [this](TControl* S) {
    if (OnEditExit) OnEditExit(S);
  };
  // K stays a reference all the way, so a handler that changes the key changes it for the edit
  // too.
  FEdit->OnKeyDown = [this](TControl* S, uint16_t& K, TShiftState Sh) {
    if (OnEditKeyDown) OnEditKeyDown(S, K, Sh);
  };
  FEdit->OnKeyUp = [this](TControl* S, uint16_t& K, TShiftState Sh) {
    if (OnEditKeyUp) OnEditKeyUp(S, K, Sh);
  };
  FEdit->OnKeyPress = [this](TControl* S, uint32_t& K) {
    if (OnEditKeyPress) OnEditKeyPress(S, K);
  };
  FEdit->OnValueUp = [this](TControl*) {
    if (OnUpButtonClick) OnUpButtonClick(this);
  };
  FEdit->OnValueDown = [this](TControl*) {
    if (OnDownButtonClick) OnDownButtonClick(this);
  };
  FHaut = new TFlatHelper(this);
  FBas = new TFlatHelper(this);
  for (TFlatHelper* b : {FHaut, FBas}) {
    b->SetAutosize(false);
    b->SetGlyphe(b == FHaut ? KGlypheHaut : KGlypheBas, clNone);
    b->SetParent(this);
    // A click and each repeat of a held button are one step each. A double click already brings
    // two clicks (the second press is released too), so it steps twice without OnDblClick.
    const double sens = b == FHaut ? 1 : -1;
    // Increment is read at each click, so a later SetIncrement takes effect without rewiring.
    b->OnClick = [this, b, sens](TControl*) { Pas(b, sens * FEdit->Increment); };
    b->TabStop = false;
    b->SetSarpFontRatio(rGrand);
    b->SetAutoRepeat(true);
    b->SetDrawButtonFace(false);
  }
  // Once the edit and the buttons are there to be laid out in it (its height is the edit's).
  PreparerControleSaisie(this, seClient | seBorder);
}

void TVrSpinEdit::Pas(TFlatHelper* ABouton, double APas) {
  if (!Enabled() || FEdit->ReadOnly) return;
  const double v = FEdit->Value() + APas;
  const int debut = FEdit->SelStart();
  FEdit->SetValue(v);
  FEdit->SetSel(debut, 0);
  if (FEdit->Value() != v) return;  // held at a bound
  // The sender here is the button, whereas OnValueUp and OnValueDown send the spin box to the same
  // handlers.
  TEvenementControle& e = APas > 0 ? OnUpButtonClick : OnDownButtonClick;
  if (e) e(ABouton);
}

void TVrSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, FEdit ? FEdit->HauteurStandard() : 20);
  Disposer();
}

void TVrSpinEdit::ScaleBy(int AM, int AD) {
  TCustomControl::ScaleBy(AM, AD);
  SetBounds(Left(), Top(), Width(), 0);
}

// With h = 20, b is 15 and m is 10: the buttons are 14 wide and 9 high, at y = 1 and y = 10, which
// leaves one pixel free for the border at the top, right and bottom.
void TVrSpinEdit::Disposer() {
  if (!FEdit || !FHaut || !FBas) return;
  const int h = Height(), w = Width();
  const int b = 3 * h / 4, m = h / 2;
  FHaut->SetBounds(w - b, 1, b - 1, m - 1);
  FBas->SetBounds(w - b, h - m, b - 1, m - 1);
  FEdit->SetBounds(0, 0, std::max(0, w - b), FEdit->Height());
}

void TVrSpinEdit::SetEnabled(bool AEnabled) {
  TCustomControl::SetEnabled(AEnabled);
  FHaut->SetEnabled(AEnabled);
  FBas->SetEnabled(AEnabled);
  FEdit->SetEnabled(AEnabled);
}

void TVrSpinEdit::SetFocus() { FEdit->FocusSiPossible(); }

bool TVrSpinEdit::DoSpecialKey(uint16_t) { return false; }

void TVrSpinEdit::Paint() {
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(!Enabled());
  c.FillRect(ClientRect());
  // The frame comes after the fill, which would otherwise cover it.
  c.Brush.Color = CouleurBordureSaisie();
  c.FrameRect(ClientRect());
}
