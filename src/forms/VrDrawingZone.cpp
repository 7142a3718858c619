/*
 * Draws a zone either directly on the control's canvas or into a picture, FTampon, that Paint
 * copies to the screen; DrawCanvas, DrawWidth and DrawHeight hide which one is in use. FValide
 * tells whether the picture is up to date: changes of size, font, colour or visibility clear it,
 * and Redraw sets it. The picture's canvas is created on first use and has to be ended with
 * Terminer before the picture is read.
 */
#include "forms/VrDrawingZone.h"

#include <algorithm>

#include "graphics/VrJeuxCouleurs.h"

namespace {
constexpr int KTailleMax = 65535;
constexpr int KReaffichageIndice = 300;  // ms
constexpr int KDureeIndice = 5000;
}  // namespace

TVrCustomDrawingZone::TVrCustomDrawingZone(TComponent* AOwner) : TGraphicControl(AOwner) {
  InitialiserPoliceParDefaut(&Font());
  SetColor(CouleurFondForme());
  TGraphicControl::SetBounds(0, 0, 65, 17);
}

// The canvas draws on FTampon, so it goes first, before the members are destroyed.
TVrCustomDrawingZone::~TVrCustomDrawingZone() { FCanvasTampon.reset(); }

// Do not keep the reference across a change of size: Redimensionner destroys the buffer's canvas,
// and the next call here creates another.
TCanvas& TVrCustomDrawingZone::DrawCanvas() {
  if (!FBuffered) return Canvas();
  if (!FCanvasTampon) {
    FCanvasTampon = std::make_unique<TCanvasImage>(FTampon);
    FCanvasTampon->Font = Font();
  }
  return *FCanvasTampon;
}

int TVrCustomDrawingZone::DrawWidth() const { return FBuffered ? FTampon.Width() : Width(); }
int TVrCustomDrawingZone::DrawHeight() const { return FBuffered ? FTampon.Height() : Height(); }

void TVrCustomDrawingZone::SetBuffered(bool AValeur) {
  if (AValeur == FBuffered) return;
  FBuffered = AValeur;
  FValide = false;
  // Before the first Paint there is nothing on screen to refresh, so clearing FValide is enough.
  if (FPeintUneFois) Repaint();
}

void TVrCustomDrawingZone::Redimensionner(int AW, int AH) {
  if (AW == FTampon.Width() && AH == FTampon.Height()) return;
  // The canvas's brush, pen and font outlive the picture they draw on.
  TBrush brush;
  TPen pen;
  TFont font = Font();
  const bool avecCanvas = FCanvasTampon != nullptr;
  if (avecCanvas) {
    FCanvasTampon->Terminer();
    brush = FCanvasTampon->Brush;
    pen = FCanvasTampon->Pen;
    font = FCanvasTampon->Font;
  }
  // Has to go before FTampon is replaced below, since it is bound to that picture. The old content
  // is copied at the top left: a smaller size crops it, a larger one leaves the rest at clNone.
  FCanvasTampon.reset();
  TImage nouveau(AW, AH, clNone);
  if (!FTampon.Empty() && AW > 0 && AH > 0) {
    TCanvasImage c(nouveau);
    c.Draw(0, 0, FTampon);
    c.Terminer();
  }
  FTampon = std::move(nouveau);
  if (avecCanvas) {
    TCanvas& c = DrawCanvas();
    c.Brush = brush;
    c.Pen = pen;
    c.Font = font;
  }
}

// Fills only the added bands, in the brush's colour. From 100 by 50 with 20 and 10 more, these are
// columns 100 to 119 over the full height and rows 50 to 59 over the full width. A negative amount
// shrinks that direction.
void TVrCustomDrawingZone::GrowBuffer(int ADx, int ADy) {
  if (ADx <= 0 && ADy <= 0) return;
  TCanvas& avant = DrawCanvas();
  FBrushSauve = avant.Brush;
  FPenSauve = avant.Pen;
  const int w0 = FTampon.Width(), h0 = FTampon.Height();
  try {
    Redimensionner(std::max(0, w0 + ADx), std::max(0, h0 + ADy));
    // Fetched again because the resize has destroyed the canvas that avant refers to.
    TCanvas& c = DrawCanvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    if (ADx > 0) c.FillRect(Rect(w0, 0, FTampon.Width(), FTampon.Height()));
    if (ADy > 0) c.FillRect(Rect(0, h0, FTampon.Width(), FTampon.Height()));
  } catch (...) {
    DrawCanvas().Brush = FBrushSauve;
    DrawCanvas().Pen = FPenSauve;
    throw;
  }
  DrawCanvas().Brush = FBrushSauve;
  DrawCanvas().Pen = FPenSauve;
}

void TVrCustomDrawingZone::SetDrawSize(int AW, int AH) {
  AW = std::clamp(AW, 0, KTailleMax);
  AH = std::clamp(AH, 0, KTailleMax);
  if (FBuffered) {
    if (AW > FTampon.Width() || AH > FTampon.Height())
      GrowBuffer(AW - FTampon.Width(), AH - FTampon.Height());
    // A direction that shrinks while the other grows ends at its size too.
    Redimensionner(AW, AH);
  } else if (Align() != TAlign::alClient) {
    // Without a buffer the drawing size is the control's own size; a client-aligned control is
    // left alone, as its parent decides its size.
    TGraphicControl::SetBounds(Left(), Top(), AW, AH);
  }
}

void TVrCustomDrawingZone::DrawBackground() {
  TCanvas& c = DrawCanvas();
  c.Font = Font();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Color();
  c.FillRect(c.ClipRect());
}

void TVrCustomDrawingZone::Redraw() {
  FValide = true;
  DrawBackground();
  // DrawBackground has left the brush solid in the zone's colour, and the resize carries it over,
  // so the bands added here match the background.
  SetDrawSize(Width(), Height());
}

void TVrDrawingZone::Redraw() {
  TVrCustomDrawingZone::Redraw();
  // Taken after the inherited Redraw, which may have replaced the canvas; the fill then covers the
  // buffer at its final size before the owner draws.
  TCanvas& c = DrawCanvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Font = Font();
  c.Brush.Color = Color();
  c.FillRect(c.ClipRect());
  if (OnCustomDraw) OnCustomDraw(this, c, FContextes);
}

void TVrCustomDrawingZone::FlushBuffer() {
  if (!FBuffered || !Parent() || !FormeParente()) return;
  if (FCanvasTampon) FCanvasTampon->Terminer();
  Canvas().Draw(0, 0, FTampon);
}

void TVrCustomDrawingZone::Paint() {
  FPeintUneFois = true;
  if (FBuffered) {
    if (!FValide) Redraw();
    if (FCanvasTampon) FCanvasTampon->Terminer();
    Canvas().Draw(0, 0, FTampon);
  } else {
    Redraw();
  }
}

void TVrCustomDrawingZone::Repaint() {
  // Redraw leaves FValide set, so the Paint that follows only copies the picture when the zone is
  // buffered.
  if (!Destroying() && Visible()) Redraw();
  TGraphicControl::Repaint();
}

void TVrCustomDrawingZone::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Without a buffer both sizes are the same by definition, so only a buffered zone whose picture
  // no longer fits goes further.
  if (Width() == DrawWidth() && Height() == DrawHeight()) return;
  FValide = false;
  if (Parent() && FPeintUneFois && Showing()) Repaint();
}

void TVrCustomDrawingZone::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_VISIBLECHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      FValide = false;
      break;
    case CM_HINTSHOW: {
      M.Result = 0;
      auto* info = reinterpret_cast<THintInfo*>(M.LParam);
      // The hint message ends here and never reaches the base class. The handler may replace the
      // text; if it ends up empty, the delays stay as they came.
      if (!info || !info->HintStr) return;
      std::string texte = Hint;
      if (OnGetHint) {
        OnGetHint(this, info->CursorPos.X, info->CursorPos.Y, texte);
        info->HintColor = clWhite;
      }
      *info->HintStr = texte;
      if (!texte.empty()) {
        info->ReshowTimeout = KReaffichageIndice;
        info->HideTimeout = KDureeIndice;
      }
      return;
    }
    default:
      break;
  }
  TGraphicControl::WndProc(M);
}

void TVrCustomDrawingZone::MouseEnter() {
  TGraphicControl::MouseEnter();
  if (!RollOver) return;
  FContextes |= ContexteDe(dcRollOver);
  Repaint();
}

void TVrCustomDrawingZone::MouseLeave() {
  TGraphicControl::MouseLeave();
  if (!RollOver) return;
  // The complement is computed as an integer, hence the cast back to the set's type.
  FContextes &= static_cast<TDrawContexts>(~ContexteDe(dcRollOver));
  Repaint();
}

TImage TVrCustomDrawingZone::ImageGlisser() {
  TImage image;
  // The flag is set only while the image is drawn, so OnCustomDraw can give it another look. It is
  // cleared on failure too, or later drawings would still count as dragged; the second Redraw
  // restores the normal picture.
  FContextes |= ContexteDe(dcDrag);
  try {
    Redraw();
    if (FCanvasTampon) FCanvasTampon->Terminer();
    image = FBuffered ? FTampon : TImage(DrawWidth(), DrawHeight());
  } catch (...) {
    FContextes &= static_cast<TDrawContexts>(~ContexteDe(dcDrag));
    throw;
  }
  FContextes &= static_cast<TDrawContexts>(~ContexteDe(dcDrag));
  Redraw();
  return image;
}
