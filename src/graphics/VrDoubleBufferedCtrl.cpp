/*
 * Paints a host and its light child controls into the image FTampon, then copies that to the
 * window. Invalidate marks the buffer stale; the next Paint rebuilds it through PlacerControles,
 * where DessinerTampon draws the content and the visible children follow, and CopierTampon shows
 * the result. Until a WM_PAINT activates the buffer, Invalidate and Repaint do nothing. Resizing
 * goes through a timer instead of rebuilding at each step. The hot look of a hovered child is
 * drawn over the copy, so copying the buffer again erases it.
 */
#include "graphics/VrDoubleBufferedCtrl.h"

#include <algorithm>

#include "core/RestrictionsApiWindows.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {
constexpr intptr_t KTimerRedimension = 1;
constexpr uint32_t KDelaiRedimension = 100;
}  // namespace

TVrDoubleBufferedCtrl::TVrDoubleBufferedCtrl(TComponent* AOwner) : TCustomControl(AOwner) {
  InitialiserPoliceParDefaut(&Font());
  // Needed before the text measurement below, since CanvasDessin dereferences this canvas when no
  // external one is set.
  RecreerCanvasTampon();
  SetBounds(Left(), Top(), 200, 200);
  FTamponActif = false;
  FPremierDessinFait = false;
  MarquerPerime();
  // A first value for use before any rebuild; PlacerControles measures again with the font then in
  // force.
  FTailleZero = CanvasDessin().TextExtent("0");
  FTimer = std::make_unique<TTimer>();
  FTimer->SetInterval(KDelaiRedimension);
  // The tick is sent as a WM_TIMER message, so WndProc handles it along with the other messages.
  FTimer->OnTimer = [this] { Perform(WM_TIMER, KTimerRedimension); };
}

TVrDoubleBufferedCtrl::~TVrDoubleBufferedCtrl() {
  FGraphics.reset();
  FControleSurvole = nullptr;
  // Children handed to AjouterControle are released here, so the caller must not release them as
  // well. The hover pointer is cleared first because it refers to one of them.
  for (TDrawControl* c : FControles) c->Liberer();
  FControles.clear();
}

void TVrDoubleBufferedCtrl::RecreerCanvasTampon() {
  FCanvasTampon = std::make_unique<TCanvasImage>(FTampon);
  // The children hold pointers to the drawing canvas, and the one just replaced is destroyed;
  // without this loop they would draw on a dead canvas.
  for (TDrawControl* c : FControles) c->FixerCanvas(&CanvasDessin(), &CanvasFenetre());
}

TCanvas& TVrDoubleBufferedCtrl::CanvasDessin() { return FCanvasExterne ? *FCanvasExterne : *FCanvasTampon; }

void TVrDoubleBufferedCtrl::FixerCanvasExterne(TCanvas* ACanvas, bool AMetafile) {
  FCanvasExterne = ACanvas;
  // The metafile flag holds only along with a canvas: passing null turns both off.
  FMetafile = ACanvas && AMetafile;
}

void TVrDoubleBufferedCtrl::AjouterControle(TDrawControl* AControle) {
  AControle->FixerCanvas(&CanvasDessin(), &CanvasFenetre());
  // The order of addition is also the hit-test order: where children overlap, ControleAuPoint
  // returns the one added first.
  FControles.push_back(AControle);
}

void TVrDoubleBufferedCtrl::FixerDessinSimple(bool B) {
  FDessinSimple = B;
  MarquerPerime();
  Invalidate();
}

bool TVrDoubleBufferedCtrl::LissageActif() {
  // FGraphics is filled only while PlacerControles runs, so a drawing operation called outside a
  // rebuild takes the plain canvas path.
  return !RestrictionsApiWindows().SansGDIPlus && !DessinSansLissage() && FGraphics.has_value();
}

void TVrDoubleBufferedCtrl::PreparerCanvasDessin() {
  FRectTampon = Rect(0, 0, Width(), Height());
  CanvasDessin().Font = Font();
}

void TVrDoubleBufferedCtrl::Redessiner() {
  NotifierRedessin(false);
  // Marked directly because Invalidate returns early before the first paint and during an update,
  // and the mark would be lost.
  MarquerPerime();
  Invalidate();
}

void TVrDoubleBufferedCtrl::EndUpdate() {
  // A surplus call is ignored, so the count cannot become negative and upset the next update
  // block.
  if (FCompteurMiseAJour <= 0) return;
  // Only the outermost end repaints. The count must reach zero first, since Repaint does nothing
  // during an update.
  if (--FCompteurMiseAJour == 0) {
    if (OnEndUpdate) OnEndUpdate();
    Repaint();
  }
}

void TVrDoubleBufferedCtrl::CopierTampon() {
  if (!Parent()) return;
  TCanvas& c = Canvas();
  TSauvegardeCanvas s(c);
  // The buffer is at least 1 x 1 even when the host has no area; clipping to the logical rectangle
  // keeps that spare pixel out. The guard above restores the window's clip on return.
  c.IntersectClipRect(FRectTampon);
  c.Draw(0, 0, FTampon);
}

void TVrDoubleBufferedCtrl::Invalidate() {
  // Before the first paint and inside update blocks nothing is invalidated.
  if (!FTamponActif || EnMiseAJour()) return;
  // WndProc answers this message by setting FPerime, which is what makes the next Paint rebuild.
  Perform(CM_INVALIDATE);
  TCustomControl::Invalidate();
}

void TVrDoubleBufferedCtrl::Repaint() {
  if (!FTamponActif || EnMiseAJour()) return;
  // Set before the visibility test: a hidden host keeps the mark and rebuilds when it is next
  // painted.
  MarquerPerime();
  if (Parent() && Showing()) {
    Paint();
    TCustomControl::Update();
  }
}

int TVrDoubleBufferedCtrl::EchelleDPI(int V) {
  // A metafile follows the resolution of its own canvas, which may differ from the screen's.
  if (DessinEnMetafile()) return MulDiv96(V, FCanvasExterne->Font.PixelsPerInch);
  return ScaleDPI(V);
}

TDrawControl* TVrDoubleBufferedCtrl::ControleAuPoint(int X, int Y, bool AInclureInactifs) {
  for (TDrawControl* c : FControles) {
    // Fresh copies for each child, so a HitTest that alters its coordinates cannot disturb the
    // next one.
    int x = X, y = Y;
    if (c->Visible() && (c->Enabled() || AInclureInactifs) && c->HitTest(x, y)) return c;
  }
  return nullptr;
}

void TVrDoubleBufferedCtrl::PlacerControles(int W, int H) {
  const TPoint origine = (DessinSansLissage() || !Parent()) ? TPoint{0, 0} : ClientOrigin();
  for (TDrawControl* c : FControles) {
    c->FixerOrigine(origine);
    // Every child starts hidden. One that is not made visible again during this rebuild is neither
    // drawn below nor found by the mouse.
    c->FixerVisible(false);
  }
  W = std::clamp(W, 0, 65535);
  H = std::clamp(H, 0, 65535);
  if (!DessinEnMetafile()) {
    const int l = std::max(W, 1), h = std::max(H, 1);
    // The image is allocated again only when its size changes. FCanvasTampon is bound to the old
    // image, so it must be remade straight after.
    if (FTampon.Width() != l || FTampon.Height() != h) {
      FTampon = TImage(l, h);
      RecreerCanvasTampon();
    }
  }
  FRectTampon = Rect(0, 0, W, H);
  // Cleared before drawing, so that an invalidation raised while drawing survives and causes
  // another rebuild.
  FPerime = false;
  TCanvas& d = CanvasDessin();
  // Only the part of the host that its parents show is drawn: a paint costs what is visible.
  FRectVisibleTampon = DessinEnMetafile() ? FRectTampon : IntersectionRect(FRectTampon, ZoneVisible());
  TSauvegardeCanvas sauvegarde(d);
  if (!DessinEnMetafile()) d.IntersectClipRect(FRectVisibleTampon);
  d.Font = Font();
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Color = Color();
  d.FillRect(FRectTampon);
  FTailleZero = d.TextExtent("0");
  // Opened after the background fill; from here until the reset, LissageActif can answer true and
  // the drawing operations turn smooth.
  if (!RestrictionsApiWindows().SansGDIPlus) FGraphics.emplace(d);
  try {
    DessinerTampon(W, H);
    // Runs between the main drawing and the children, so what the handler draws lies beneath them.
    if (OnRecreateBuffer) OnRecreateBuffer(this);
    if (!DessinSansLissage())
      for (TDrawControl* c : FControles)
        if (c->Visible()) c->DessinerEtat(false, FTailleZero);  // nothing is drawn outside the clip
  } catch (...) {
    // Without this reset, an exception would leave FGraphics tied to the canvas after the rebuild,
    // and later operations would still try to draw through it.
    FGraphics.reset();
    throw;
  }
  FGraphics.reset();
}

TRect TVrDoubleBufferedCtrl::ZoneVisible() const {
  TRect r = ClientRect();
  TPoint decalage{0, 0};
  // Each ancestor's client area is brought into the host's coordinates by the summed offsets. A
  // host 200 wide at Left 10 in a parent 100 wide sees that parent as -10..90 and keeps 0..90.
  for (const TControl* c = this; c->Parent(); c = c->Parent()) {
    decalage.X += c->Left();
    decalage.Y += c->Top();
    TRect parent = c->Parent()->ClientRect();
    parent.Offset(-decalage.X, -decalage.Y);
    r = IntersectionRect(r, parent);
  }
  return r;
}

void TVrDoubleBufferedCtrl::Paint() {
  // A part shown now that the last rebuild left out (the host moved in its parent) needs a rebuild;
  // a change of size waits for the resize timer.
  if (!FPerime && Width() == FRectTampon.Width() && Height() == FRectTampon.Height()) {
    const TRect visible = IntersectionRect(Rect(0, 0, Width(), Height()), ZoneVisible());
    // An empty visible part asks for no rebuild, since there would be nothing to show.
    if (!visible.IsEmpty() && IntersectionRect(visible, FRectVisibleTampon) != visible) FPerime = true;
  }
  if (FPerime) PlacerControles(Width(), Height());
  CopierTampon();
}

void TVrDoubleBufferedCtrl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_ERASEBKGND:
      if (FTamponActif && FTampon.Width() > 0 && FTampon.Height() > 0) {
        // A nonzero result tells Windows that the background is dealt with, which avoids a flash
        // of background colour before the copy.
        M.Result = 1;  // the buffer covers everything: Paint copies it
        return;
      }
      break;
    case WM_PAINT: {
      // Activated before the inherited handling, so that this same paint can already use the
      // buffer. A pending resize timer postpones it.
      if (!FTimer->GetEnabled() && !FTamponActif) ActiverTampon();
      TCustomControl::WndProc(M);
      // Happens once in the control's life, after the inherited painting has run.
      if (!FPremierDessinFait) {
        if (OnEndUpdate) OnEndUpdate();
        FPremierDessinFait = true;
        NotifierRedessin(true);
      }
      M.Result = 0;
      return;
    }
    case WM_TIMER:
      if (M.WParam == KTimerRedimension) {
        // Stopped at once so that each resize leads to a single rebuild; timers with another
        // identifier go on to the inherited handling.
        FTimer->SetEnabled(false);
        Redessiner();
        return;
      }
      break;
    default:
      break;
  }
  // The inherited handling comes first, so the cases below act on its outcome, such as the new
  // size or the hint text it prepared.
  TCustomControl::WndProc(M);
  switch (M.Msg) {
    case WM_SIZE:
      if (FTamponActif) {
        // Switching off and on restarts the delay: during a drag the rebuild waits until 100 ms
        // pass without a change of size.
        FTimer->SetEnabled(false);
        FTimer->SetEnabled(true);
      }
      break;
    case CM_VISIBLECHANGED:
      if (M.WParam) FTimer->SetEnabled(false);
      break;
    case CM_HINTSHOW:
      // Without children, the inherited hint stays. With children, the text is emptied first, so a
      // point outside them shows none.
      if (!FControles.empty()) {
        auto* info = reinterpret_cast<THintInfo*>(M.LParam);
        TDrawControl* c = ControleAuPoint(info->CursorPos.X, info->CursorPos.Y, false);
        info->HintStr->clear();
        info->ReshowTimeout = 200;
        if (c) *info->HintStr = c->HintAuPoint(info->CursorPos.X, info->CursorPos.Y);
      }
      break;
    case CM_INVALIDATE:
      FPerime = true;
      break;
    default:
      break;
  }
}

void TVrDoubleBufferedCtrl::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  const TPoint o = ClientOrigin();
  // The host may have moved on the screen since the last rebuild, so the origins are refreshed
  // before a child handles the press.
  for (TDrawControl* c : FControles) c->FixerOrigine(o);
  if (AButton == TBoutonSouris::mbLeft)
    if (TDrawControl* c = ControleAuPoint(AX, AY, false)) {
      c->MouseDown(AShift, AX, AY);
      RafraichirSurvol();
    }
}

void TVrDoubleBufferedCtrl::RafraichirSurvol() {
  // A press or a click repaints the control in the buffer: the window gets the buffer again, and
  // the hot look back while the mouse stays over the control.
  CopierTampon();
  if (FControleSurvole && FControleSurvole->Visible()) FControleSurvole->DessinerEtat(true, FTailleZero);
}

void TVrDoubleBufferedCtrl::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  TDrawControl* c = ControleAuPoint(AX, AY, false);
  // Redrawing happens only when the pointer changes child; moves inside the same one are just
  // passed on.
  if (c != FControleSurvole) {
    CopierTampon();  // wipes the previous hot look
    if (c) {
      c->MouseMove(AShift, AX, AY);
      c->DessinerEtat(true, FTailleZero);
    }
    FControleSurvole = c;
  } else if (c) {
    c->MouseMove(AShift, AX, AY);
  }
}

void TVrDoubleBufferedCtrl::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
  if (AButton == TBoutonSouris::mbLeft)
    if (TDrawControl* c = ControleAuPoint(AX, AY, false)) {
      c->Click();
      RafraichirSurvol();
    }
}

void TVrDoubleBufferedCtrl::MouseLeave() {
  TCustomControl::MouseLeave();
  if (FControleSurvole) {
    CopierTampon();
    FControleSurvole->DessinerEtat(false, FTailleZero);
    // Forgotten so that coming back to the same child counts as an entry and draws its hot look
    // again.
    FControleSurvole = nullptr;
    CopierTampon();
  }
}

// ---- drawing operations ----

bool TVrDoubleBufferedCtrl::PreparerTrait() {
  // False sends the caller to the smooth version; true means that the plain canvas is ready.
  if (LissageActif()) return false;
  TCanvas& c = CanvasDessin();
  // Classic GDI pens draw dashes only at a width of one pixel, so the width gives way to keep the
  // pattern.
  if (c.Pen.Style != TPenStyle::psSolid && c.Pen.Width > 1) c.Pen.Width = 1;
  return true;
}

bool TVrDoubleBufferedCtrl::PreparerRemplissage(bool AHachure) {
  if (LissageActif()) return false;
  // The hatch stays on the canvas brush until the calling shape sets it back to solid.
  if (AHachure) CanvasDessin().Brush.Style = TBrushStyle::bsFDiagonal;
  return true;
}

void TVrDoubleBufferedCtrl::MoveTo(int X, int Y) {
  if (PreparerTrait()) CanvasDessin().MoveTo(X, Y);
  // Recorded in both modes because the smooth line call needs its start point passed explicitly.
  FPositionPlume = {X, Y};
}

void TVrDoubleBufferedCtrl::LineTo(int X, int Y) {
  if (PreparerTrait()) {
    CanvasDessin().LineTo(X, Y);
  } else {
    LigneGDIPlus(*FGraphics, CanvasDessin(), FPositionPlume, {X, Y});
  }
  FPositionPlume = {X, Y};
}

namespace {
constexpr int KHachureDiagonale = 1;  // forward diagonal among the smooth hatch styles
}

void TVrDoubleBufferedCtrl::Ellipse(const TRect& R, bool AHachure, TColor ACouleurHachure) {
  TCanvas& c = CanvasDessin();
  if (PreparerRemplissage(AHachure)) {
    c.Ellipse(R);
    c.Brush.Style = TBrushStyle::bsSolid;
    return;
  }
  // Smooth drawing separates fill and outline, so a clear brush or a clear pen skips its own half.
  if (c.Brush.Style != TBrushStyle::bsClear)
    EllipsePleineGDIPlus(*FGraphics, c, R, 255, AHachure ? KHachureDiagonale : TRemplissageLisse::KSolide);
  if (c.Pen.Style != TPenStyle::psClear) EllipseGDIPlus(*FGraphics, c, R);
  (void)ACouleurHachure;
}

void TVrDoubleBufferedCtrl::Pie(const TRect& R, TPoint, TPoint, double AAngle1, double AAngle2, bool AHachure,
                                TColor) {
  TCanvas& c = CanvasDessin();
  if (PreparerRemplissage(AHachure)) {
    c.Pie(R, AAngle1, AAngle2);
    c.Brush.Style = TBrushStyle::bsSolid;
    return;
  }
  if (c.Brush.Style != TBrushStyle::bsClear)
    SecteurPleinGDIPlus(*FGraphics, c, R, AAngle1, AAngle2, 255, AHachure ? KHachureDiagonale : TRemplissageLisse::KSolide);
  if (c.Pen.Style != TPenStyle::psClear) SecteurGDIPlus(*FGraphics, c, R, AAngle1, AAngle2);
}

void TVrDoubleBufferedCtrl::Polygon(std::span<const TPoint> APoints, bool AHachure, TColor) {
  TCanvas& c = CanvasDessin();
  // Leaves the pen at the first vertex for a following LineTo; front() is undefined on an empty
  // span, hence the test.
  if (!APoints.empty()) FPositionPlume = APoints.front();
  if (PreparerRemplissage(AHachure)) {
    c.Polygon(APoints);
    c.Brush.Style = TBrushStyle::bsSolid;
    return;
  }
  if (c.Brush.Style != TBrushStyle::bsClear)
    PolygoneGDIPlus(*FGraphics, c, APoints, 255, AHachure ? KHachureDiagonale : TRemplissageLisse::KSolide);
  if (c.Pen.Style != TPenStyle::psClear) PolylineGDIPlus(*FGraphics, c, APoints);
}

void TVrDoubleBufferedCtrl::Arc(const TRect& R, TPoint, TPoint, double AAngle1, double AAngle2) {
  if (PreparerTrait())
    CanvasDessin().Arc(R, AAngle1, AAngle2);
  else
    ArcGDIPlus(*FGraphics, CanvasDessin(), R, AAngle1, AAngle2);
}

void TVrDoubleBufferedCtrl::Rectangle(const TRect& R, TColor ACouleurPlume) {
  TCanvas& c = CanvasDessin();
  // Copies are taken before the changes below so that the caller's pen colour and brush can be put
  // back. The frame goes straight to the canvas even during a smooth rebuild, and the clear brush
  // leaves its interior untouched.
  const TPen plume = c.Pen;
  const TBrush pinceau = c.Brush;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Pen.Color = ACouleurPlume;
  c.Rectangle(R);
  c.Pen.Color = plume.Color;
  c.Brush = pinceau;
}
