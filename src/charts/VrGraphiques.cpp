/*
 * Adds scrolling, abscissa selection, series framing, a crosshair target and hints to a chart
 * drawn through a buffer. DessinerTampon fills the buffer and settles whether the scroll bar is
 * needed; CopierTampon copies it to the screen and lays the selection on top. Frames and target
 * are drawn straight on the screen canvas, so they are erased by copying the buffer again, and
 * FSerieEncadree and FTargetDrawn must follow what is on screen. FFirstAbs and FLastAbs count from
 * 0, but FSelAbs counts from 1, with -1 for no selection. Mouse, wheel and keys change this state,
 * and selection changes are reported through a posted message.
 */
#include "charts/VrGraphiques.h"

#include <algorithm>
#include <cmath>

#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

namespace {
// The desktop's double-click distance, and the height of a cursor (the target's text is centred on it).
constexpr int KDistanceDoubleClic = 4;
constexpr int KHauteurCurseur = 32;
constexpr uint16_t KToucheR = 'R';
constexpr uint16_t KToucheZero = '0';
constexpr uint16_t KToucheZeroPaveNumerique = 0x60;
constexpr TColor KCouleurSelection = 0x00E47501;
constexpr TColor KCouleurCible = 0x00C0C0C0;
}  // namespace

TVrGraphique::TVrGraphique(TComponent* AOwner) : TVrDrawGraphique(AOwner) {
  FScrollBar = new TVrScrollBar(this);
  FScrollBar->SetKind(TScrollBarKind::sbHorizontal);
  FScrollBar->SetVisible(false);
  FScrollBar->SetHeight(HauteurDefilement());
  FScrollBar->SetParent(this);
  FScrollBar->SetAlign(TAlign::alBottom);
  FScrollBar->SetAlignWithMargins(true);
  // Bar movements come back through BarreChangee; code that moves the bar itself uses
  // SetPositionSansEvenement to stay out of that path.
  FScrollBar->OnChange = [this](TControl*) { BarreChangee(); };
  ShowHint = true;
  TabStop = true;
}

// A horizontal scroll bar's height, and its arrows' width.
int TVrGraphique::HauteurDefilement() const { return ScaleDPI(16); }

TRect TVrGraphique::RectDefilement() const { return FScrollBar->Visible() ? FScrollBar->BoundsRect() : TRect{}; }

void TVrGraphique::CalculerZones() {
  TVrDrawGraphique::CalculerZones();
  // Taken off after the base has computed the plot. The extra pixel matches the bar's bottom
  // margin.
  if (FScrollBar->Visible()) FGraphRect.Bottom -= HauteurDefilement() + 1;
}

void TVrGraphique::AfficherDefilement(bool AVisible) {
  // Visibility is frozen while the thumb is held, so the bar can't vanish in the middle of a drag.
  if (FScrollBar->PouceTenu() || FScrollBar->Visible() == AVisible) return;
  FScrollBar->SetPositionSansEvenement(0);
  FScrollBar->SetVisible(AVisible);
}

void TVrGraphique::ConfigurerDefilement() {
  if (!FScrollBar->Visible() || FScrollBar->PouceTenu()) return;
  // Under the slots, with an arrow's width beyond them on each side, one pixel above the bottom.
  const int w = HauteurDefilement();
  if (FScrollBar->Height() != w) {
    FScrollBar->SetHeight(w);
    Realign();
  }
  // The bar overhangs the plot by one arrow width on each side: with the plot starting at 60 and w
  // = 16, the left margin is 44.
  FScrollBar->SetMargins({FGraphRect.Left - w, 0, ClientRect().Width() - FGraphRect.Right - w, 1});
  // The handler is detached while the range is set, so that an event raised by DefinirPlage can't
  // scroll and repaint the chart in the middle of the update.
  auto changement = std::move(FScrollBar->OnChange);
  FScrollBar->OnChange = nullptr;
  FScrollBar->DefinirPlage(0, std::max(0, FNbAbs - 1), FFirstAbs, std::max(1, FVisibleCount));
  FScrollBar->OnChange = std::move(changement);
}

void TVrGraphique::BarreChangee() {
  const int position = FScrollBar->Position();
  // The bar's range runs to the last abscissa, further than the view may start: with 100 abscissas
  // and 20 visible, the bar ends at 99 but the first abscissa is limited to 80.
  const int p = std::clamp(position, 0, std::max(0, FNbAbs - FVisibleCount));
  if (p == position)
    FixerPremiereAbscisse(p);
  else
    FScrollBar->SetPositionSansEvenement(p);
}

// Shows or hides the bar from the outcome of the last drawing, hiding it when the first and last
// abscissas are both in view. False means that FFirstAbs is outside the scrollable range and
// nothing was changed.
bool TVrGraphique::SynchroniserDefilement() {
  if (FScrollBar->PouceTenu()) return true;
  const int n = FFirstAbs;
  if (n < 0 || n > FNbAbs - FVisibleCount) return false;
  if (FLastAbs == FNbAbs - 1 && n == 0) {
    AfficherDefilement(false);
  } else if (!FScrollBar->Visible()) {
    AfficherDefilement(true);
    // Needed after AfficherDefilement, which puts the position back to 0.
    FScrollBar->SetPositionSansEvenement(n);
  }
  return true;
}

// Beside the scroll bar, down to the bottom: the button face, a line along its top and one at
// each of its ends.
void TVrGraphique::DessinerBandesLaterales() {
  if (!FScrollBar->Visible()) return;
  TCanvas& c = CanvasDessin();
  const TRect b = FScrollBar->BoundsRect();
  c.Brush = {clBtnFace, TBrushStyle::bsSolid};
  c.FillRect(Rect(0, b.Top, b.Left, Height()));
  c.FillRect(Rect(b.Right, b.Top, Width(), Height()));
  c.Pen = {clGrayText, TPenStyle::psSolid, 1};
  c.MoveTo(0, b.Top - 1);
  c.LineTo(Width(), b.Top - 1);
  c.MoveTo(b.Left - 1, b.Top);
  c.LineTo(b.Left - 1, Height());
  c.MoveTo(b.Right, b.Top);
  c.LineTo(b.Right, Height());
}

void TVrGraphique::DessinerTampon(int W, int H) {
  // The new buffer carries no frame, so the next hover must be able to frame the same series
  // again.
  FSerieEncadree = nullptr;
  const bool visible = FScrollBar->Visible();
  TVrDrawGraphique::DessinerTampon(W, H);
  if (DessinEnMetafile()) return;
  std::ignore = SynchroniserDefilement();
  // The bar's visibility changes the plot height in CalculerZones, so the first drawing no longer
  // fits. The buffer is cleared and drawn once more; visibility isn't examined again, which rules
  // out an endless flip between the two layouts.
  if (visible != FScrollBar->Visible()) {
    TCanvas& c = CanvasDessin();
    c.Brush = {Color(), TBrushStyle::bsSolid};
    c.FillRect(Rect(0, 0, W, H));
    c.Font = Font();
    TVrDrawGraphique::DessinerTampon(W, H);
  }
  if (!FScrollBar->PouceTenu()) FScrollBar->SetPositionSansEvenement(FFirstAbs);
  DessinerBandesLaterales();
}

void TVrGraphique::CopierTampon() {
  if (!Parent()) return;
  TVrDrawGraphique::CopierTampon();
  // Drawn over the copy and not into the buffer, so that dropping the selection takes just another
  // copy.
  DessinerSelection();
}

// The cheap way to erase overlays. It does nothing when the buffer is inactive or stale, as its
// content couldn't be shown then.
void TVrGraphique::RepeindreDepuisTampon() {
  if (TamponActif() && !Perime()) CopierTampon();
}

void TVrGraphique::DessinerSelection() {
  // FSelAbs - 1 is the zero-based index: selection 5 covers the slot from XAbscisse(4) to
  // XAbscisse(5), trimmed at the plot's right edge. The value -1 falls before the first abscissa
  // and draws nothing.
  if (!GraphDrawOptions.SelectionAbscisse || FSelAbs - 1 < FFirstAbs || FSelAbs - 1 > FLastAbs) return;
  TCanvas& c = Canvas();
  const int h = c.TextExtent("0").cy;
  const TRect r = Rect(XAbscisse(FSelAbs - 1, true), FGraphRect.Top - h + 1,
                       std::min(FGraphRect.Right, XAbscisse(FSelAbs, true)), FGraphRect.Bottom + h - 1);
  c.MelangerRect(r, KCouleurSelection, 32);
  c.Brush.Style = TBrushStyle::bsClear;
  c.Pen = {GraphColors.SelectedColor, TPenStyle::psSolid, 2};
  c.Rectangle(r);
  c.Pen.Width = 1;
}

// True means that a value lies under the point, even when no handler is set. The value isn't read
// after the event has run.
bool TVrGraphique::CliquerValeur(int AX, int AY, const TValueClickEvent& AEvenement) {
  TGraphValue* v = ValueAt(AX, AY);
  if (!v) return false;
  if (AEvenement) AEvenement(this, v->ValSerie, v, AX, AY);
  EffacerSelection();
  return true;
}

void TVrGraphique::FixerPremiereAbscisse(int N) {
  // The upper limit is one more than the bar and the wheel clamp to; the single steps in KeyDown
  // can reach it. Calls out of range are ignored.
  if (N == FFirstAbs || N < 0 || N > FNbAbs - FVisibleCount + 1) return;
  FFirstAbs = N;
  if (!TamponActif()) return;
  MarquerPerime();
  Paint();
}

// N counts from 1 and must be in view; otherwise the current selection is dropped too.
bool TVrGraphique::SelectionnerAbscisse(int N) {
  if (!GraphDrawOptions.SelectionAbscisse) return false;
  if (N - 1 >= FFirstAbs && N - 1 <= FLastAbs) {
    FSelAbs = N;
    RepeindreDepuisTampon();
    return true;
  }
  EffacerSelection();
  return false;
}

void TVrGraphique::EffacerSelection() {
  if (FSelAbs <= -1) return;
  // The copy below wipes the target along with the selection.
  FTargetDrawn = false;
  FSelAbs = -1;
  RepeindreDepuisTampon();
}

void TVrGraphique::EncadrerSerie(TSerie* ASerie) {
  // Leaving early for the series already framed avoids a repaint on each mouse move within it.
  if (!ASerie || ASerie == FSerieEncadree || !EncadrementActif) return;
  FSerieEncadree = ASerie;
  FTargetDrawn = false;
  RepeindreDepuisTampon();
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsClear;
  c.Pen = {clBlack, TPenStyle::psSolid, 2};
  for (TGraphValue* v : *ASerie)
    if (!v->ValRect.IsEmpty()) c.Rectangle(v->ValRectMin());
  c.Pen.Width = 1;
}

void TVrGraphique::DessinerCible(int AX, int AY) {
  if (!GraphDrawOptions.ShowTarget) return;
  // Both branches end in a copy of the buffer, which removes the previous target before the new
  // one is drawn.
  if (FSelAbs <= 0)
    RepeindreDepuisTampon();
  else
    EffacerSelection();
  TCanvas& c = Canvas();
  c.Pen = {KCouleurCible, TPenStyle::psDash, 1};
  c.MoveTo(FOrdAxisX, AY);
  c.LineTo(FGraphRect.Right, AY);
  c.MoveTo(AX, FGraphRect.Top);
  c.LineTo(AX, FGraphRect.Bottom);
  c.Pen.Style = TPenStyle::psSolid;
  const double a = AbscisseDeX(AX), o = OrdonneeDeY(AY);
  std::string texte = Format("%.1f / %.1f", {a, o});
  if (OnTargetTextEvent) OnTargetTextEvent(this, AX, AY, a, o, texte);
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font = Font();
  c.Font.Color = GraphColors.GraphTxtColor;
  c.TextOut(AX + 2, AY - ScaleDPI(KHauteurCurseur) / 2, texte);
  // Set last, because EffacerSelection above resets it.
  FTargetDrawn = true;
}

// Posting lets the current mouse or key handling finish before OnAbsSelectionEvent runs. WndProc
// reads FSelAbs on delivery, so the handler gets the selection as it stands then.
void TVrGraphique::PosterSelection() { Application().PostMessage(this, KMessageSelectionAbscisse); }

void TVrGraphique::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TVrDrawGraphique::MouseDown(AButton, AShift, AX, AY);
  if (AButton == TBoutonSouris::mbRight) {
    std::ignore = CliquerValeur(AX, AY, OnValueRClick);
    return;
  }
  if (AButton != TBoutonSouris::mbLeft) return;
  // MouseMove measures the drag distance from this point.
  FMouseDownPos = {AX, AY};
  FDeplaceDepuisAppui = false;
  if ((AShift & ssDouble) && OnValueDblClick) {
    std::ignore = CliquerValeur(AX, AY, OnValueDblClick);
    return;
  }
  // A click selects an abscissa only when neither value handler is set. The position is truncated
  // and made one-based: 4.7 selects 5. A click left of the ordinate axis clears the selection.
  if (!OnValueLClick && !OnValueDblClick) {
    if (!GraphDrawOptions.SelectionAbscisse) return;
    if (AX >= FOrdAxisX) {
      if (SelectionnerAbscisse(static_cast<int>(std::trunc(AbscisseDeX(AX))) + 1)) PosterSelection();
    } else {
      EffacerSelection();
    }
  } else {
    std::ignore = CliquerValeur(AX, AY, OnValueLClick);
  }
}

void TVrGraphique::MouseMove(TShiftState AShift, int AX, int AY) {
  TVrDrawGraphique::MouseMove(AShift, AX, AY);
  if (AShift & ssLeft) {
    if (FSerieEncadree) {
      FSerieEncadree = nullptr;
      RepeindreDepuisTampon();
    }
    // The target appears once either axis has moved 4 pixels: after a press at (100, 50), (103,
    // 53) shows nothing and (104, 50) shows it. Leaving the plot erases it.
    const bool loin = std::abs(AX - FMouseDownPos.X) >= KDistanceDoubleClic ||
                      std::abs(AY - FMouseDownPos.Y) >= KDistanceDoubleClic;
    if (FGraphRect.Contains({AX, AY}) && loin) {
      FDeplaceDepuisAppui = true;
      DessinerCible(AX, AY);
    } else if (FTargetDrawn) {
      FTargetDrawn = false;
      RepeindreDepuisTampon();
    }
    return;
  }
  // Values take precedence over legend entries; over neither, the frame and target are erased.
  if (TGraphValue* v = ValueAt(AX, AY)) {
    EncadrerSerie(v->ValSerie);
    return;
  }
  if (GraphDrawOptions.ShowLegend)
    for (TSerie* s : Series)
      if (s->SerieLgdRect.Contains({AX, AY})) {
        EncadrerSerie(s);
        return;
      }
  if (FSerieEncadree || FTargetDrawn) {
    FSerieEncadree = nullptr;
    FTargetDrawn = false;
    RepeindreDepuisTampon();
  }
}

void TVrGraphique::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TVrDrawGraphique::MouseUp(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  if (FTargetDrawn) {
    FTargetDrawn = false;
    RepeindreDepuisTampon();
  }
  if (CanFocus() && !Focused()) SetFocus();
}

bool TVrGraphique::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  if (AShift & ssCtrl) {
    // Only the first zoom step saves the sizes, so that Ctrl+0 returns to those from before
    // zooming. Sizes 8 and 20 are saved, then become 9 and 9, then 10 and 10.
    if (FASauvegarder) {
      FTaillesSauvees[0] = GraphBarSizes.MinSize();
      FTaillesSauvees[1] = GraphBarSizes.MaxSize();
      FASauvegarder = false;
    }
    const int n = ADelta > 0 ? GraphBarSizes.MinSize() + 1 : std::max(1, GraphBarSizes.MinSize() - 1);
    GraphBarSizes.SetMinMaxSize(n, n);
    return true;
  }
  if (FScrollBar->Visible()) FixerPremiereAbscisse(std::clamp(FFirstAbs + (ADelta > 0 ? 1 : -1), 0, FNbAbs - FVisibleCount));
  return true;
}

// Asks a dialog to hand over the arrow keys, which it would otherwise use to move the focus.
intptr_t TVrGraphique::TouchesVoulues() const { return DLGC_WANTARROWS; }

void TVrGraphique::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TVrDrawGraphique::KeyDown(AKey, AShift);
  if (GraphDrawOptions.SelectionAbscisse) {
    if (AKey == VK_LEFT && FSelAbs > 1) {
      --FSelAbs;
      // The one-based selection has passed the left edge once it equals the zero-based FFirstAbs:
      // with FFirstAbs = 10, selecting 10 means index 9, so the view moves back by one.
      if (FSelAbs <= FFirstAbs)
        FixerPremiereAbscisse(FFirstAbs - 1);
      else
        std::ignore = SelectionnerAbscisse(FSelAbs);
      PosterSelection();
    } else if (AKey == VK_RIGHT && FSelAbs < FNbAbs) {
      ++FSelAbs;
      if (FSelAbs - 1 > FLastAbs)
        FixerPremiereAbscisse(FFirstAbs + 1);
      else
        std::ignore = SelectionnerAbscisse(FSelAbs);
      PosterSelection();
    }
  }
  if (AShift & ssCtrl) {
    if (AKey == KToucheZero || AKey == KToucheZeroPaveNumerique) {
      GraphBarSizes.SetMinMaxSize(FTaillesSauvees[0], FTaillesSauvees[1]);
      // Rearms the saving, so the next zoom records the sizes afresh.
      FASauvegarder = true;
    } else if (AKey == KToucheR && GraphAxisOptions.AutoOrds()) {
      // Any style other than bsHistogram switches to bsHistogram.
      GraphDrawOptions.Set(&TGraphDrawOptions::DrawBarStyle,
                           GraphDrawOptions.DrawBarStyle == TDrawBarStyle::bsHistogram ? TDrawBarStyle::bsRepartition
                                                                                         : TDrawBarStyle::bsHistogram);
    }
  }
}

void TVrGraphique::WndProc(TMessage& AMessage) {
  // Handled before the base class and not passed on to it.
  if (AMessage.Msg == KMessageSelectionAbscisse) {
    if (OnAbsSelectionEvent) OnAbsSelectionEvent(this, FSelAbs);
    return;
  }
  TVrDrawGraphique::WndProc(AMessage);
  if (AMessage.Msg != CM_HINTSHOW) return;
  AMessage.Result = 0;
  // LParam is read as hint data only once the message is known to be CM_HINTSHOW.
  auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
  if (FTargetDrawn || !info) return;
  TGraphValue* v = ValueAt(info->CursorPos.X, info->CursorPos.Y);
  if (!v) return;
  TSerie* s = v->ValSerie;
  const std::string t1 = s ? (s->SerieHint.empty() ? s->SerieName : s->SerieHint) : std::string();
  const std::string t2 = v->ValHint.empty() ? v->ValName : v->ValHint;
  // Hints take precedence over names, and identical series and value texts are shown once: two
  // lines instead of three.
  std::string texte = t1 == t2 ? Format("%s\r\n%s", {t1, v->ValDoubleToString()})
                               : Format("%s\r\n%s\r\n%s", {t1, t2, v->ValDoubleToString()});
  bool montrer = true;
  // The handler may rewrite the text or clear montrer, in which case the hint data is left
  // untouched.
  if (OnValueHint) OnValueHint(this, s, v, montrer, texte);
  if (!montrer) return;
  if (info->HintStr) *info->HintStr = texte;
  info->HintMaxWidth = ScaleDPI(400);
  info->ReshowTimeout = 100;
  info->HideTimeout = 0x7FFFFFFF;
}
