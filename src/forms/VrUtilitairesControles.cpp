/*
 * Helpers for windows and controls: focus, modal ownership, scrolling into view, sizing and
 * stacking of aligned children, and caption painting. They are independent functions that keep no
 * state of their own; the string comparer lives in the list type. Sizing and stacking both prefer
 * IClientRectAtypique's rectangle where a container offers it, because it comes from the bounds
 * and holds before the window is shown.
 */
#include "forms/VrUtilitairesControles.h"

#include "core/GenericsListe.h"

#include <algorithm>

#include "forms/VrSkinForm.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ws/SystemeFenetres.h"

// Null or a control being destroyed answers false. The focus is read again after SetFocus, so the
// answer is what happened rather than what was asked.
bool FocusSiPossible(TWinControl* C) {
  if (!C || C->Destroying()) return false;
  if (!C->Focused() && C->Showing() && C->Enabled() && C->CanFocus()) C->SetFocus();
  return C->Focused();
}

namespace {
// A form with the IVrForm interface answers for itself; Modal() serves for the others.
bool CompteCommeModale(TForm* F) {
  if (auto* v = dynamic_cast<IVrForm*>(F)) return v->EstModale();
  return F->Modal();
}
}  // namespace

TForm* FichePremierPlan(const TForm* AExclue) {
  TApplication& a = Application();
  TForm* principale = a.MainForm();
  if (principale && principale->FenetreCreee()) {
    // Up the desktop's stacking order from the main form's window (from the bottom when it is not
    // shown): the top-most modal form.
    TSystemeFenetres* systeme = TSystemeFenetres::Courant();
    const std::vector<uint32_t> pile = systeme ? systeme->OrdreEmpilement() : std::vector<uint32_t>{};
    auto it = std::find(pile.begin(), pile.end(), principale->Fenetre().Id());
    // A main form absent from the stack starts the search at the bottom, otherwise just above it.
    // Without a window system the stack is empty and the main form is returned.
    it = it == pile.end() ? pile.begin() : it + 1;
    // Later matches replace earlier ones, so the highest wins: above the main form, modal A then
    // modal B gives B, or A when B is excluded.
    TForm* dessus = nullptr;
    for (; it != pile.end(); ++it)
      for (TForm* f : a.Formes())
        if (f->FenetreCreee() && f->Fenetre().Id() == *it && f != AExclue && f->Visible() && CompteCommeModale(f)) dessus = f;
    return dessus ? dessus : principale;
  }
  TForm* active = a.ActiveForm();
  if (active && active != AExclue && active->Visible() && active->Modal()) return active;
  if (principale && principale->Visible()) return principale;
  return nullptr;
}

void RendreVisibleDansParents(TControl* AControl) {
  // The control the next scrolling parent must show. After a scroll it becomes that scrolling
  // parent, so an outer box brings the inner box into view; plain parents leave it unchanged. The
  // climb stops at the first hidden parent.
  TControl* precedent = AControl;
  for (TWinControl* p = AControl ? AControl->Parent() : nullptr; p && p->Visible(); p = p->Parent()) {
    if (auto* d = dynamic_cast<IControleDefilant*>(p)) {
      d->Defilement().ScrollInView(precedent);
      precedent = p;
    }
  }
}

TSize TailleSelonEnfantsAlignes(TWinControl* W, bool ARecursif) {
  if (!W) return {};
  // T, B, L and R add up the thickness on each side; W1 is the width wanted by top and bottom
  // children, H1 the height wanted by left and right ones, Wc and Hc the size of the
  // client-aligned part. E holds the far edges of unaligned children.
  int T = 0, B = 0, L = 0, R = 0, W1 = 0, H1 = 0, Wc = 0, Hc = 0;
  bool gaucheDroite = false, hautBas = false;
  TRect E{};
  bool etendue = false;
  for (int i = 0; i < W->ControlCount(); ++i) {
    TControl* c = W->Controls(i);
    if (!c->Visible()) continue;
    // The container's own scroll bars are not content.
    if (auto* d = dynamic_cast<IControleDefilant*>(W); d && d->Defilement().EstBarre(c)) continue;
    int w = c->Width(), h = c->Height();
    auto* wc = dynamic_cast<TWinControl*>(c);
    if (ARecursif && wc && wc->ControlCount() > 0) {
      const TSize s = TailleSelonEnfantsAlignes(wc, true);
      // What the child adds around its client area (its frame, caption line, padding).
      int bordW = 0, bordH = 0;
      if (auto* t = dynamic_cast<IClientRectAtypique*>(wc)) {
        const TRect cr = t->ClientRectTypique();
        bordW = wc->Width() - cr.Width();
        bordH = wc->Height() - cr.Height();
      }
      // The child counts for at least its present size. A child 200 wide with a client of 190 adds
      // 10, so contents needing 250 make it 260.
      w = std::max(w, s.cx + bordW);
      h = std::max(h, s.cy + bordH);
    }
    switch (c->Align()) {
      case TAlign::alTop:
      case TAlign::alBottom:
        (c->Align() == TAlign::alTop ? T : B) += c->Height();
        W1 = ARecursif ? std::max(W1, w) : w;
        hautBas = true;
        break;
      case TAlign::alLeft:
      case TAlign::alRight:
        (c->Align() == TAlign::alLeft ? L : R) += c->Width();
        H1 = ARecursif ? std::max(H1, h) : h;
        gaucheDroite = true;
        break;
      case TAlign::alClient:
        Wc = ARecursif ? std::max(Wc, w) : c->Width();
        Hc = ARecursif ? std::max(Hc, h) : c->Height();
        break;
      default:
        E.Right = std::max(E.Right, c->Left() + c->Width());
        E.Bottom = std::max(E.Bottom, c->Top() + c->Height());
        etendue = true;
        break;
    }
  }
  TSize s;
  s.cx = std::max(W1, L + Wc + R);
  // With bands and side columns together, the columns stand between the bands: top 30, bottom 20,
  // column 100 and client 80 give 150. Without a column the same figures give 30 + 80 + 20 = 130.
  s.cy = (gaucheDroite && hautBas) ? T + std::max(H1, Hc) + B : std::max(H1, T + Hc + B);
  if (etendue) {
    // Unaligned edges are measured from the client origin: a right edge at 210 with an origin at
    // 10 needs 200.
    TPoint origine{0, 0};
    if (auto* t = dynamic_cast<IClientRectAtypique*>(W)) origine = {t->ClientRectTypique().Left, t->ClientRectTypique().Top};
    s.cx = std::max({s.cx, W1, E.Right - origine.X});
    s.cy = std::max({s.cy, H1, E.Bottom - origine.Y});
  }
  return s;
}

int AjusterTailleAuContenu(const std::vector<TControl*>& AControls) {
  std::vector<TControl*> l;
  // Null and parentless entries are dropped; a mix of parents or alignments is refused before
  // anything has moved.
  for (TControl* c : AControls)
    if (c && c->Parent()) l.push_back(c);
  if (l.empty()) return 0;
  TWinControl* parent = l.front()->Parent();
  const TAlign a = l.front()->Align();
  if (a != TAlign::alTop && a != TAlign::alBottom && a != TAlign::alLeft && a != TAlign::alRight) return 0;
  for (TControl* c : l)
    if (c->Parent() != parent || c->Align() != a) return 0;
  TRect client = parent->ClientRect();
  if (auto* t = dynamic_cast<IClientRectAtypique*>(parent)) client = t->ClientRectTypique();
  // Top and left stack from the near edge with a growing position, bottom and right from the far
  // edge with a shrinking one.
  int position = a == TAlign::alTop ? client.Top : a == TAlign::alBottom ? client.Bottom : a == TAlign::alLeft ? client.Left : client.Right;
  // The lowest tab order among the visible windowed controls is the base: orders 7, 3, 5 become 3,
  // 4, 5 in the given order.
  int ordre = -1;
  for (TControl* c : l)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && c->Visible()) ordre = ordre < 0 ? w->TabOrder() : std::min(ordre, w->TabOrder());
  // The alignment places same-side controls in list order: the list takes the given order.
  for (TControl* c : l) {
    // A hidden control takes neither room nor a tab order.
    if (!c->Visible()) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->SetTabOrder(ordre++);
    // A control aligned with its margins takes them around it.
    const TMargins m = c->AlignWithMargins() ? c->Margins() : TMargins{0, 0, 0, 0};
    // Two top controls 20 high with margins of 3, starting at 0, land at 3 and 29, and the
    // position ends at 52.
    switch (a) {
      case TAlign::alTop: c->SetTop(position + m.Top); position += m.Top + c->Height() + m.Bottom; break;
      case TAlign::alBottom: c->SetTop(position - m.Bottom - c->Height()); position -= m.Bottom + c->Height() + m.Top; break;
      case TAlign::alLeft: c->SetLeft(position + m.Left); position += m.Left + c->Width() + m.Right; break;
      default: c->SetLeft(position - m.Right - c->Width()); position -= m.Right + c->Width() + m.Left; break;
    }
    c->BringToFront();
  }
  // Realigned once, after all positions and the sibling order are settled.
  parent->Realign();
  return position;
}

void DessinerFondControle(TCanvas& C, TColor AColor, const TRect& AR, const std::string& ACaption, TAlignment AHAlign,
                          TVerticalAlignment AVAlign, TypePCaptionFormat AFormat, TRect& ATexte) {
  // Cleared first, so an empty caption also reports an empty rectangle.
  ATexte = {};
  if (ACaption.empty()) return;
  // With pcfCustomized neither branch applies and the caller's font stays.
  if (AFormat == pcfDefault)
    InitialiserPoliceParDefaut(&C.Font);
  else if (AFormat == pcfMainInformation)
    InitialiserPolice(&C.Font, fsBold, 8, CouleurTexteParDefaut(true));
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = AColor;
  C.FillRect(AR);
  const int marge = ScaleDPI(2);
  // The right edge never passes the left one: a band 3 wide with margins of 2 gives an inner width
  // of 0, not -1.
  const TRect dedans = Rect(AR.Left + marge, AR.Top, std::max(AR.Left + marge, AR.Right - marge), AR.Bottom);
  const TypeAlignementTexte at = AHAlign == taCenter ? atCentre : AHAlign == taRightJustify ? atDroite : atGauche;
  const TRect mesure = CalculerRectTexte(C, 0, 0, dedans.Width(), ACaption, at, C.Font.Style, 0);
  // Text larger than the band is held to the inner size, so the placement below stays inside.
  const int w = std::min(mesure.Width(), dedans.Width()), h = std::min(mesure.Height(), dedans.Height());
  const int x = AHAlign == taLeftJustify ? dedans.Left : AHAlign == taRightJustify ? dedans.Right - w : dedans.Left + (dedans.Width() - w) / 2;
  const int y = AVAlign == taAlignTop ? dedans.Top : AVAlign == taAlignBottom ? dedans.Bottom - h : dedans.Top + (dedans.Height() - h) / 2;
  ATexte = RectTaille(x, y, w, h);
  // A clear brush keeps the text from painting over the band's fill.
  C.Brush.Style = TBrushStyle::bsClear;
  DessinerTexteAligneRect(C, ATexte, ACaption, at, C.Font.Style, 0);
}

void AppliquerRectangleFenetreDebug(TRect& R, TForm* AForm) {
  if (!AForm || (R.Width() == 0 && R.Height() == 0)) return;
  if (auto* w = dynamic_cast<IWindowForm*>(AForm)) {
    // This kind of form takes only the size as bounds; the position goes through its offset.
    AForm->SetBounds(0, 0, R.Width(), R.Height());
    w->SetDecalage({R.Left, R.Top});
    return;
  }
  // Other forms keep their place and take 800 by 600, scaled to their resolution: 1600 by 1200 at
  // 192 dpi.
  AForm->SetBounds(AForm->Left(), AForm->Top(), MulDiv96(800, AForm->PixelsPerInch), MulDiv96(600, AForm->PixelsPerInch));
}

// The program's sorted string lists and the toolkit share one comparer: the lists' own.
const TComparateur<std::string>& ComparateurChaines() { return TypeListe<std::string>::Comparateur(); }

void DefinirComparateurChaines(TComparateur<std::string> AComparateur) {
  // Stored in the list type, where ComparateurChaines() reads it, so both use the same order.
  TypeListe<std::string>::SetComparateur(std::move(AComparateur));
}

TRect ZoneTravailDuControle(const TControl& AControl) {
  const TSystemeFenetres* s = TSystemeFenetres::Courant();
  if (!s) return {};
  const TPoint o = AControl.ClientToScreen({0, 0});
  // At least one pixel each way, so a control without a size still gives a rectangle to locate.
  return s->ZoneTravailPres(RectTaille(o.X, o.Y, std::max(1, AControl.Width()), std::max(1, AControl.Height())));
}
