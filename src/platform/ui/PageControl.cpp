/*
 * Shows one sheet at a time under a row of tabs painted by the control itself. Sheets enter and
 * leave through SetPageControl, which calls Inserer and Retirer; both end in AfficherActive, which
 * matches visibility to FActive. Mouse and keyboard choices go through ChangerPage, which raises
 * the events and moves the focus, while SetActivePage switches silently. Painting, hit-testing and
 * page layout share RectOnglet and HauteurOnglets, so they agree on where the tabs are.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/rtl/Assertion.h"
#include "platform/ui/Formes.h"

namespace {
constexpr int KMargeOnglet = 10;  // on each side of a tab's caption, at 96 pixels per inch
constexpr int KDebutOnglets = 2;

// Measures on a throwaway 1x1 image, so it works outside painting. Empty text is measured as "0",
// which gives HauteurOnglets a line height and an uncaptioned tab some width.
TSize Mesurer(const TFont& AFont, const std::string& ATexte) {
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = AFont;
  return c.TextExtent(ATexte.empty() ? "0" : ATexte);
}
}  // namespace

// ---- sheets ----

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) { SetVisible(false); }

// Leaves the control so that FPages keeps no dangling pointer. When the control goes first, its
// destructor has already cleared FPageControl and this is skipped.
TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->Retirer(this);
}

void TTabSheet::SetPageControl(TPageControl* APageControl) {
  if (APageControl == FPageControl) return;
  if (FPageControl) FPageControl->Retirer(this);
  if (APageControl) APageControl->Inserer(this);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& l = FPageControl->FPages;
  return static_cast<int>(std::find(l.begin(), l.end(), this) - l.begin());
}

void TTabSheet::SetTabVisible(bool AValeur) {
  if (AValeur == FTabVisible) return;
  FTabVisible = AValeur;
  if (FPageControl) {
    // FTabVisible is already false, so the search passes over this sheet. It stays active if no
    // other tab is visible or OnChanging refuses.
    if (!AValeur && FPageControl->ActivePage() == this) FPageControl->SelectNextPage(true);
    FPageControl->Invalidate();
  }
}

// ---- the control ----

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
}

// The first sheet becomes active even if its tab is hidden; later ones are hidden by
// AfficherActive until chosen.
void TPageControl::Inserer(TTabSheet* P) {
  FPages.push_back(P);
  P->FPageControl = this;
  P->SetParent(this);
  if (!FActive) FActive = P;
  AfficherActive();
}

void TPageControl::Retirer(TTabSheet* P) {
  std::erase(FPages, P);
  P->FPageControl = nullptr;
  if (FActive == P) {
    FActive = nullptr;
    // The first visible tab takes over, not the neighbour: removing active C from A, B, C
    // activates A. No event is raised.
    for (TTabSheet* q : FPages)
      if (q->TabVisible()) {
        FActive = q;
        break;
      }
  }
  // The parent is detached only when neither side is being destroyed.
  if (!Destroying() && !P->Destroying()) P->SetParent(nullptr);
  if (!Destroying()) AfficherActive();
}

void TPageControl::AfficherActive() {
  for (TTabSheet* p : FPages) p->SetVisible(p == FActive);
  Realign();
  Invalidate();
}

int TPageControl::ActivePageIndex() const { return FActive ? FActive->PageIndex() : -1; }

// Null is accepted and leaves no page shown; a sheet of another control is ignored.
void TPageControl::SetActivePage(TTabSheet* APage) {
  if (APage && APage->FPageControl != this) return;
  if (APage == FActive) return;
  FActive = APage;
  AfficherActive();
}

void TPageControl::SetActivePageIndex(int AIndex) {
  SetActivePage(AIndex >= 0 && AIndex < PageCount() ? FPages[static_cast<size_t>(AIndex)] : nullptr);
}

// Answers false when nothing changed: null page, page already active, or refusal by OnChanging.
bool TPageControl::ChangerPage(TTabSheet* APage) {
  if (!APage || APage == FActive) return false;
  bool permis = true;
  if (OnChanging) OnChanging(this, permis);
  if (!permis) return false;
  // The focus does not stay on a page that hides.
  if (TForm* f = FormeParente(); f && f->ActiveControl() && FActive) {
    // Must run before SetActivePage, while FActive is still the page about to hide. Walking up the
    // parents catches focus on a control nested at any depth.
    for (TControl* c = f->ActiveControl(); c; c = c->Parent())
      if (c == FActive) {
        f->SetActiveControl(CanFocus() ? this : nullptr);
        break;
      }
  }
  SetActivePage(APage);
  if (OnChange) OnChange(this);
  return true;
}

void TPageControl::SelectNextPage(bool AGoForward, bool ACheckTabVisible) {
  const int n = PageCount();
  if (n == 0) return;
  int i = ActivePageIndex();
  for (int pas = 0; pas < n; ++pas) {
    // Adding n - 1 steps back without going negative: with 4 pages, from 0 backwards gives (0 + 3)
    // % 4 = 3. With no active page, the search starts at either end.
    i = i < 0 ? (AGoForward ? 0 : n - 1) : (i + (AGoForward ? 1 : n - 1)) % n;
    TTabSheet* p = FPages[static_cast<size_t>(i)];
    // Back at the active page: no other page qualifies.
    if (p == FActive) return;
    if (!ACheckTabVisible || p->TabVisible()) {
      ChangerPage(p);
      return;
    }
  }
}

void TPageControl::SetTabHeight(int AHauteur) {
  FTabHeight = std::max(0, AHauteur);
  Realign();
  Invalidate();
}

int TPageControl::HauteurOnglets() const { return FTabHeight > 0 ? FTabHeight : Mesurer(const_cast<TPageControl*>(this)->Font(), "").cy + 6; }

TRect TPageControl::RectOnglet(int AIndex) const {
  VR_ASSERT(AIndex >= 0 && AIndex < PageCount());
  int x = KDebutOnglets;
  const int h = HauteurOnglets();
  // The caption is measured at the control's density: so is the room on each side of it.
  const int marge = KMargeOnglet * PPIDe(*this) / 96;
  for (int i = 0; i < PageCount(); ++i) {
    const TTabSheet* p = FPages[static_cast<size_t>(i)];
    if (!p->TabVisible()) {
      if (i == AIndex) return {};
      continue;
    }
    const int l = Mesurer(const_cast<TPageControl*>(this)->Font(), p->Caption()).cx + 2 * marge;
    if (i == AIndex) return Rect(x, 0, x + l, h);
    x += l;
  }
  return {};
}

int TPageControl::OngletAuPoint(TPoint AP) const {
  for (int i = 0; i < PageCount(); ++i)
    if (const TRect r = RectOnglet(i); !r.IsEmpty() && r.Contains(AP)) return i;
  return -1;
}

TRect TPageControl::DisplayRect() const {
  const TRect c = ClientRect();
  // The max calls keep the rectangle from turning inside out when the control is smaller than its
  // tabs and frame.
  return Rect(c.Left + 1, c.Top + HauteurOnglets() + 1, std::max(c.Left + 1, c.Right - 1), std::max(c.Top + HauteurOnglets() + 1, c.Bottom - 1));
}

void TPageControl::AlignControls(TRect& R) {
  const TRect d = DisplayRect();
  // Hidden sheets are sized too, so each already fits when it is shown.
  for (TTabSheet* p : FPages) p->SetBounds(d.Left, d.Top, d.Width(), d.Height());
  TCustomControl::AlignControls(R);
}

void TPageControl::Paint() {
  TCanvas& c = Canvas();
  PeindreCadre(c, DisplayRect());
  for (int i = 0; i < PageCount(); ++i) {
    const TRect r = RectOnglet(i);
    if (!r.IsEmpty()) PeindreOnglet(c, i, r, FPages[static_cast<size_t>(i)] == FActive, i == FSurvol);
  }
}

void TPageControl::PeindreCadre(TCanvas& C, const TRect& D) {
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = clBtnShadow;
  // Drawn one pixel outside the page area, in the border DisplayRect leaves free, so the sheets do
  // not cover it.
  C.FrameRect(Rect(D.Left - 1, D.Top - 1, D.Right + 1, D.Bottom + 1));
}

void TPageControl::PeindreOnglet(TCanvas& C, int AIndex, const TRect& R, bool AActif, bool ASurvol) {
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = AActif ? clWindow : (ASurvol ? clBtnHighlight : clBtnFace);
  C.FillRect(R);
  C.Brush.Color = clBtnShadow;
  C.FrameRect(R);
  C.Brush.Style = TBrushStyle::bsClear;
  C.Font = Font();
  // Set after the font is copied, since the copy would overwrite the colour.
  C.Font.Color = Enabled() ? clBtnText : clGrayText;
  TRect t = R;
  C.DrawText(Pages(AIndex)->Caption(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TPageControl::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  const int i = OngletAuPoint({AX, AY});
  if (i >= 0) ChangerPage(FPages[static_cast<size_t>(i)]);
}

void TPageControl::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  const int i = OngletAuPoint({AX, AY});
  // Repaints only when the hovered tab changes, not on each move.
  if (i != FSurvol) {
    FSurvol = i;
    Invalidate();
  }
}

void TPageControl::MouseLeave() {
  if (FSurvol >= 0) {
    FSurvol = -1;
    Invalidate();
  }
  TCustomControl::MouseLeave();
}

void TPageControl::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyDown(AKey, AShift);
  if (AKey == VK_LEFT || AKey == VK_RIGHT) {
    SelectNextPage(AKey == VK_RIGHT);
    // Zeroed even when the page did not change, so the arrow counts as handled.
    AKey = 0;
  }
}

bool TPageControl::FocusDedans() const {
  const TForm* f = FormeParente();
  for (const TControl* c = f ? f->ActiveControl() : nullptr; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TPageControl::WndProc(TMessage& M) {
  // Ctrl+Tab reaches every control as a dialog key; the page control holding the focus takes it.
  if (M.Msg == CM_DIALOGKEY && static_cast<uint16_t>(M.WParam) == VK_TAB && (M.LParam & ssCtrl) && FocusDedans()) {
    // Shift reverses the direction. The key is answered as taken even if no page change follows.
    SelectNextPage(!(M.LParam & ssShift));
    M.Result = 1;
    return;
  }
  TCustomControl::WndProc(M);
}
