#pragma once
// The drawing zone: a windowless control whose whole surface its owner paints, into a back buffer
// copied to the screen in one operation (no flicker, and an unchanged picture is not drawn again).
// The HTML viewer, the glyph image and the month calendar draw on one. It also gives the picture
// dragged with the pointer and asks its owner for hint texts.

#include <functional>
#include <memory>
#include <string>

#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Controles.h"

// What a picture is drawn for.
enum TDrawContext : uint8_t { dcSelected, dcDrag, dcPrint, dcRollOver };
using TDrawContexts = uint8_t;
constexpr TDrawContexts ContexteDe(TDrawContext A) { return static_cast<TDrawContexts>(1u << A); }

class TVrCustomDrawingZone : public TGraphicControl {
 public:
  explicit TVrCustomDrawingZone(TComponent* AOwner);
  ~TVrCustomDrawingZone() override;

  // The buffer's canvas when Buffered, else the control's own.
  TCanvas& DrawCanvas();
  int DrawWidth() const;
  int DrawHeight() const;
  // The buffer takes exactly that size (clamped to 0..65535); strips added on the right and at the
  // bottom are filled with the canvas brush, the rest keeps its picture.
  void SetDrawSize(int AW, int AH);
  bool Buffered() const { return FBuffered; }
  void SetBuffered(bool AValeur);
  // Copies the buffer onto the control now.
  void FlushBuffer();
  // Brings the picture up to date.
  virtual void Redraw();
  void Repaint() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& AMessage) override;

  // The hint at a point of the zone (starts as Hint).
  std::function<void(TControl* Sender, int X, int Y, std::string& HintStr)> OnGetHint;
  // Pointer entry and exit add and remove dcRollOver (and repaint).
  bool RollOver = false;
  TDrawContexts DrawContexts() const { return FContextes; }
  bool TamponValide() const { return FValide; }
  const TImage& Tampon() const { return FTampon; }
  // The picture dragged with the pointer: drawn once with dcDrag, then the zone draws itself again.
  TImage ImageGlisser();

 protected:
  virtual void DrawBackground();
  void MouseEnter() override;
  void MouseLeave() override;
  void Paint() override;
  TDrawContexts FContextes = 0;

 private:
  void GrowBuffer(int ADx, int ADy);
  void Redimensionner(int AW, int AH);
  TPen FPenSauve;
  TBrush FBrushSauve;
  TImage FTampon;
  std::unique_ptr<TCanvasImage> FCanvasTampon;
  bool FBuffered = true;
  bool FValide = false;
  bool FPeintUneFois = false;
};

class TVrDrawingZone;
using TVrCustomDrawEvent = std::function<void(TVrDrawingZone* ASender, TCanvas& ACnvs, TDrawContexts ADrawContexts)>;

class TVrDrawingZone : public TVrCustomDrawingZone {
 public:
  explicit TVrDrawingZone(TComponent* AOwner) : TVrCustomDrawingZone(AOwner) {}
  // The content painter, at the end of every Redraw.
  TVrCustomDrawEvent OnCustomDraw;
  void Redraw() override;
};
