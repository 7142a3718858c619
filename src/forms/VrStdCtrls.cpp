/*
 * A scroll bar, an edit-like panel and the auto-sizing of a push button are built here on toolkit
 * base classes. The bar's Scroll opens a session on a step or drag and ends it on another code or
 * a timer, then passes the step to the base and to OnScroll. The panel paints its own frame and
 * fill, so it erases no background. The button measures its caption once per set of inputs; that
 * cached result drives both its own sizing and the minimum forced on bounds set from outside, and
 * a new size then pushes its group neighbours along.
 */
#include "forms/VrStdCtrls.h"

#include <algorithm>
#include <vector>

#include "forms/Theme.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"


// The colours are read from the current theme on each call and Couleurs() calls this every time,
// so no copy here can go stale when the theme changes.
TCouleursBarre CouleursBarreTheme() {
  const TTheme& t = ThemeCourant();
  TCouleursBarre k;
  k.Fond = t.Couleur("ascenseur", "normal", "fond");
  k.Fleche = t.Couleur("ascenseur", "normal", "fleche");
  k.FlecheSurvol = t.Couleur("ascenseur", "survol", "fleche");
  k.Pouce = t.Couleur("ascenseur", "normal", "curseur");
  k.PouceSurvol = t.Couleur("ascenseur", "survol", "curseur");
  k.PouceEnfonce = t.Couleur("ascenseur", "enfonce", "curseur");
  // The disabled state has one colour, taken from the arrow entry.
  k.Desactive = t.Couleur("ascenseur", "desactive", "fleche");
  return k;
}

// ---- scroll bar ----

TVrScrollBar::TVrScrollBar(TComponent* AOwner) : TScrollBar(AOwner) { PreparerControleSaisie(this, 0); }

// The timer's callback captures this, so the timer goes before the rest of the bar is torn down.
TVrScrollBar::~TVrScrollBar() { FMinuterie.reset(); }

void TVrScrollBar::DebutDefilement() {
  // Set before the event, so a handler that asks EnSession() gets true.
  FSession = true;
  if (OnBeginScroll) OnBeginScroll(this);
}

void TVrScrollBar::FinDefilement() {
  // Cleared before OnEndScroll, so the handler sees the session closed; the timer is stopped too,
  // or a pending tick would outlive the session.
  FSession = false;
  if (FMinuterie) FMinuterie->SetEnabled(false);
  if (OnEndScroll) OnEndScroll(this);
}

void TVrScrollBar::RelancerMinuterie() {
  if (!FMinuterie) {
    FMinuterie = std::make_unique<TTimer>();
    FMinuterie->SetInterval(KDelaiSession);
    FMinuterie->OnTimer = [this] {
      if (FSession) FinDefilement();
      // One shot: the timer also stops when the session was already closed by another code.
      if (FMinuterie) FMinuterie->SetEnabled(false);
    };
  }
  // Off then on makes the delay start again: with steps at 0 and 200 ms, the tick is due at 450
  // ms, not at 250.
  FMinuterie->SetEnabled(false);
  FMinuterie->SetEnabled(true);
}

void TVrScrollBar::Scroll(TScrollCode ACode, int& APosition) {
  switch (ACode) {
    case TScrollCode::scLineUp:
    case TScrollCode::scLineDown:
    case TScrollCode::scPageUp:
    case TScrollCode::scPageDown:
      // The first step opens the session; each further one keeps it open 250 ms more.
      if (!FSession)
        DebutDefilement();
      else
        RelancerMinuterie();
      break;
    case TScrollCode::scTrack:
      // Only the first track code after a different one opens a session. FDernierCode is empty
      // before the first call, which compares as different from scTrack.
      if (FDernierCode != TScrollCode::scTrack && !FSession) DebutDefilement();
      break;
    default:
      if (FSession) FinDefilement();
      break;
  }
  // Kept for the next call, where it tells the start of a drag from its continuation.
  FDernierCode = ACode;
  // The window the bar belongs to hears it through the class library's event.
  TScrollBar::Scroll(ACode, APosition);
  // APosition is passed by reference through the base first, so OnScroll gets the position as the
  // base left it.
  if (OnScroll) OnScroll(this, ACode, APosition);
}

void TVrScrollBar::Change() {
  // True by default: without an OnBeforeChange handler the change goes through.
  bool permis = true;
  if (OnBeforeChange) OnBeforeChange(this, permis);
  if (permis) TScrollBar::Change();
}

void TVrScrollBar::SetPositionSansEvenement(int APosition) {
  // The guard takes both handlers away and its destructor puts them back, even if SetPosition
  // throws. A handler assigned in the meantime would be overwritten on the way out.
  struct TDetache {
    TVrScrollBar& B;
    TEvenementControle Change;
    TScrollEvent Defile;
    explicit TDetache(TVrScrollBar& A) : B(A), Change(std::move(A.OnChange)), Defile(std::move(A.OnScroll)) {
      // A moved-from handler is in an unspecified state, so it is emptied explicitly.
      B.OnChange = nullptr;
      B.OnScroll = nullptr;
    }
    ~TDetache() {
      B.OnChange = std::move(Change);
      B.OnScroll = std::move(Defile);
    }
  } detache(*this);
  SetPosition(APosition);
}

void TVrScrollBar::DefinirPlage(int AMin, int AMax, int APosition, int APage) {
  // Compared before SetParams, after which the old range is gone.
  const bool plageChangee = AMin != Min() || AMax != Max();
  // A page larger than the new maximum is dropped before the range changes. With a page of 50,
  // AMax 30 and APage 40, it goes to 0 here and stays 0, since 40 does not fit in 30 either.
  if (AMax < PageSize()) SetPageSize(0);
  SetParams(APosition, AMin, AMax);
  if (AMax >= APage) SetPageSize(APage);
  if (plageChangee) Invalidate();
}

// ---- panel edit ----

TVrPanelEdit::TVrPanelEdit(TComponent* AOwner) : TCustomPanel(AOwner) {
  PreparerControleSaisie(this, 0);
  Alignment = DT_LEFT;
  SetColor(clWhite);
  InitialiserPoliceControle(&Font(), clWindowText);
  SetBounds(0, 0, 185, 20);
}

void TVrPanelEdit::SetBounds(int ALeft, int ATop, int AWidth, int) {
  // The height asked for is ignored: 20 at 96 dpi, 40 at 192 dpi.
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, MulDiv96(20, PPIDe(*this)));
}

void TVrPanelEdit::SetEnabled(bool AEnabled) {
  // Read before the base call changes it; the fill and text colours depend on it.
  const bool change = AEnabled != Enabled();
  TCustomPanel::SetEnabled(AEnabled);
  if (change) Invalidate();
}

void TVrPanelEdit::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(!Enabled());
  // One pixel is left on each side for the frame drawn last.
  c.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
  if (!Caption().empty()) {
    c.Font = Font();
    c.Font.Color = Enabled() ? Font().Color : CouleurTexteParDefaut(false);
    c.Brush.Style = TBrushStyle::bsClear;
    TRect t = Rect(r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1);
    c.DrawText(Caption(), t, Alignment | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
  }
  // Drawing the caption leaves the brush clear, and the frame needs a solid one.
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurBordureSaisie();
  c.FrameRect(r);
}

TRect TVrPanelEdit::RectTexte() {
  // A one-pixel scratch image gives a canvas to measure with, so the control need not be painting.
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = Font();
  const int h = c.TextHeight("0");
  // Centred like the painted caption: a height of 20 and a line of 14 give top 3 and bottom 17.
  const int haut = (Height() - h) / 2;
  return Rect(3, haut, Width() - 3, haut + h);
}

// ---- button sizing and groups ----

void TVrButton::SetAutoSize(bool AValeur) {
  // Turning it off leaves the present size as it is.
  FAutoSize = AValeur;
  if (AValeur) AjusterTaille();
}

TSize TVrButton::TailleLibelle() {
  const int ppi = PPIDe(*this);
  // The width counts only for a wrapped caption; 0 otherwise keeps the cached measure good when an
  // unwrapped button is resized.
  const int largeur = WordWrap ? Width() : 0;
  const TFont police = PoliceDeMesure(Font());
  if (FMesure.Libelle != Caption() || FMesure.Police != police || FMesure.PPI != ppi || FMesure.Coupure != WordWrap ||
      FMesure.Largeur != largeur) {
    TImage i(1, 1);
    TCanvasImage c(i);
    c.Font = Font();
    // Wrapping happens in the width left after 15 scaled pixels on each side, and never in less
    // than one pixel.
    TRect mesure = Rect(0, 0, std::max(1, Width() - MulDiv96(2 * 15, ppi)), Height());
    c.DrawText(Caption(), mesure, DT_CALCRECT | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0));
    // A glyph drawn before the caption widens it by its square and the gap after it.
    const int glyphe = LargeurGlyphe(c.TextExtent(Caption()).cy);
    // The first size is the comfortable one, the second the least that shows the caption. At 96
    // dpi a caption of 50 by 14 without a glyph gives 80 by 22, and 62 by 18.
    FMesure = {Caption(), police, ppi, largeur, WordWrap,
               {std::max(mesure.Width() + glyphe + MulDiv96(2 * 15, ppi), MulDiv96(69, ppi)),
                std::max(mesure.Height() + MulDiv96(8, ppi), MulDiv96(22, ppi))},
               {mesure.Width() + glyphe + MulDiv96(2 * 6, ppi), mesure.Height() + MulDiv96(2 * 2, ppi)}};
  }
  return FMesure.Taille;
}

void TVrButton::AjusterTaille() {
  if (!FAutoSize) return;
  FPoliceDimensionnee = PoliceDeMesure(Font());
  const TSize t = TailleLibelle();
  const int l = t.cx, h = t.cy;
  // In a right-aligned group the right edge stays put: left 100 and width 80 growing to 100 gives
  // left 80.
  const int gauche = FGroupeAlignement == taRightJustify ? Left() + Width() - l : Left();
  // While this is up, SetBounds takes the bounds as given instead of widening them.
  FDimensionnement = true;
  TButton::SetBounds(gauche, Top(), l, h);
  FDimensionnement = false;
  RepartirGroupe();
}

void TVrButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FAutoSize && !FDimensionnement && Align() == TAlign::alNone && !Caption().empty()) {
    // What the window asks stands unless the caption itself would be cut (a small "..." button
    // keeps its size).
    (void)TailleLibelle();
    const TSize t = FMesure.Minimum;
    if (AWidth < t.cx) {
      // A button anchored to the right keeps its right edge; any other keeps its left edge.
      if ((Anchors() & akRight) && !(Anchors() & akLeft)) ALeft -= t.cx - AWidth;
      // With a minimum of 62, a button at left 100 and width 40 spans 78 to 140 when anchored to
      // the right only, and 100 to 162 otherwise.
      AWidth = t.cx;
    }
    AHeight = std::max(AHeight, t.cy);
  }
  TButton::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TVrButton::ScaleBy(int AM, int AD) {
  TButton::ScaleBy(AM, AD);
  // The scaled bounds stay what the window made them, widened if the caption needs more at the
  // new resolution: a window at 192 dpi is its 96 dpi picture twice over.
  if (FAutoSize) SetBounds(Left(), Top(), Width(), Height());
}

namespace {
// Siblings sharing the button's index, itself included, from left to right; the stable sort keeps
// the parent's order for equal left edges. Without a parent or with index -1 the list is empty.
std::vector<TVrButton*> Groupe(TVrButton* AButton) {
  std::vector<TVrButton*> l;
  if (!AButton->Parent() || AButton->GroupeAlignementIndex() == -1) return l;
  for (int i = 0; i < AButton->Parent()->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TVrButton*>(AButton->Parent()->Controls(i)); b && b->GroupeAlignementIndex() == AButton->GroupeAlignementIndex())
      l.push_back(b);
  std::stable_sort(l.begin(), l.end(), [](TVrButton* a, TVrButton* b) { return a->Left() < b->Left(); });
  return l;
}
}  // namespace

void TVrButton::RepartirGroupe() {
  const std::vector<TVrButton*> l = Groupe(this);
  if (l.size() < 2) return;
  const int ecart = MulDiv96(6, PPIDe(*this));
  const auto ici = static_cast<int>(std::find(l.begin(), l.end(), this) - l.begin());
  const int n = static_cast<int>(l.size());
  // Each button is placed from a neighbour already in place, so the walk starts at the fixed end.
  // Only this button and those beyond it move. Left-aligned at 96 dpi, a button at 0 with width 80
  // puts the next at 86.
  if (FGroupeAlignement == taRightJustify) {
    for (int i = n - 2; i >= 0; --i)
      if (i <= ici) l[i]->SetLeft(l[i + 1]->Left() - ecart - l[i]->Width());
  } else {
    for (int i = 1; i < n; ++i)
      if (i >= ici) l[i]->SetLeft(l[i - 1]->Left() + l[i - 1]->Width() + ecart);
  }
}

void TVrButton::SetGroupeAlignement(TAlignment AValeur) {
  FGroupeAlignement = AValeur;
  // The whole group shares one alignment, so any member that resizes spreads it the same way.
  // Nothing moves until the next RepartirGroupe.
  for (TVrButton* b : Groupe(this)) b->FGroupeAlignement = AValeur;
}

void TVrButton::SetGroupeAlignementIndex(int AValeur) {
  FGroupeAlignementIndex = AValeur;
  if (AValeur != -1) RepartirGroupe();
}
