#pragma once
// A custom control that paints its content into a back buffer and copies the buffer to its window,
// so that a repaint never flickers. Subclasses paint in DessinerTampon through the host's drawing
// operations (plain or anti-aliased). The host also keeps an owned list of drawn controls that it
// places, paints into the buffer, highlights under the mouse (the hot look is drawn on the window
// and wiped by copying the buffer again, never written into the buffer) and to which it forwards
// presses, clicks and hints.

#include <memory>
#include <optional>
#include <vector>

#include "graphics/VrDrawControls.h"
#include "graphics/VrGdiPlus.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Controles.h"
#include "platform/ws/Timer.h"

class TVrDoubleBufferedCtrl : public TCustomControl {
 public:
  explicit TVrDoubleBufferedCtrl(TComponent* AOwner);
  ~TVrDoubleBufferedCtrl() override;

  void WndProc(TMessage& AMessage) override;
  void Invalidate() override;
  void Repaint() override;

  virtual bool Reserve() { return false; }
  virtual void FixerDessinSimple(bool B);
  virtual bool LissageActif();
  virtual void PreparerCanvasDessin();
  virtual void DessinerTampon(int W, int H) = 0;
  virtual void ActiverTampon() { FTamponActif = true; }
  virtual void MarquerPerime() { FPerime = true; }
  virtual void Redessiner();
  virtual void NotifierRedessin(bool APremier) {}
  virtual void BeginUpdate() { ++FCompteurMiseAJour; }
  virtual void EndUpdate();
  virtual void CopierTampon();

  TCanvas& CanvasDessin();
  // Drawing goes to ACanvas instead of the buffer while set; AMetafile: an export (no buffer
  // resize, no hosted controls, the export's resolution).
  void FixerCanvasExterne(TCanvas* ACanvas, bool AMetafile = false);
  bool DessinEnMetafile() const { return FCanvasExterne && FMetafile; }
  bool DessinSansLissage() const { return DessinEnMetafile() || FDessinSimple; }
  bool DessinTamponne() const { return DessinEnMetafile() || FTamponActif; }
  void ActiverTamponSiBesoin() {
    if (!DessinTamponne()) ActiverTampon();
  }
  bool EnMiseAJour() const { return FCompteurMiseAJour > 0; }
  int EchelleDPI(int V);
  TDrawControl* ControleAuPoint(int X, int Y, bool AInclureInactifs);
  // The buffer rebuild (run by Paint when stale). Only the part its parents show is drawn.
  void PlacerControles(int W, int H);
  // The part of the client area inside every parent.
  TRect ZoneVisible() const;

  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Ellipse(const TRect& R, bool AHachure, TColor ACouleurHachure);
  void Pie(const TRect& R, TPoint P1, TPoint P2, double AAngle1, double AAngle2, bool AHachure, TColor ACouleurHachure);
  void Polygon(std::span<const TPoint> APoints, bool AHachure, TColor ACouleurHachure);
  void Arc(const TRect& R, TPoint P1, TPoint P2, double AAngle1, double AAngle2);
  void Rectangle(const TRect& R, TColor ACouleurPlume);
  bool PreparerTrait();
  bool PreparerRemplissage(bool AHachure);

  // The hosted controls (owned, in hit-test order). Controls are created with the host's two
  // canvases: CanvasDessin for the normal look, CanvasFenetre for the hot look.
  void AjouterControle(TDrawControl* AControle);
  const std::vector<TDrawControl*>& Controles() const { return FControles; }
  TDrawControl* ControleSurvole() const { return FControleSurvole; }

  const TImage& Tampon() const { return FTampon; }
  const TRect& RectTampon() const { return FRectTampon; }
  bool Perime() const { return FPerime; }
  bool TamponActif() const { return FTamponActif; }
  bool PremierDessinFait() const { return FPremierDessinFait; }

  std::function<void()> OnEndUpdate;
  TEvenementControle OnRecreateBuffer;

 protected:
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseLeave() override;

 private:
  void RecreerCanvasTampon();
  void RafraichirSurvol();
  TImage FTampon{1, 1};
  std::unique_ptr<TCanvasImage> FCanvasTampon;
  bool FDessinSimple = false;
  std::unique_ptr<TTimer> FTimer;
  bool FPerime = true;
  bool FTamponActif = false;
  bool FPremierDessinFait = false;
  int FCompteurMiseAJour = 0;
  TCanvas* FCanvasExterne = nullptr;
  bool FMetafile = false;
  std::optional<TGraphicsGDIPlus> FGraphics;
  std::vector<TDrawControl*> FControles;
  TDrawControl* FControleSurvole = nullptr;
  TRect FRectTampon;
  TRect FRectVisibleTampon;
  TPoint FPositionPlume;
  TSize FTailleZero;
};
