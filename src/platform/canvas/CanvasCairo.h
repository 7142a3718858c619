#pragma once
// The canvas on cairo and pango: image surfaces (TCanvasImage, drawing straight into a TImage) and
// any other cairo surface the caller owns (windows, PDF pages). Text uses the program's own font
// set-up (Polices.h); private-use characters never fall back to another face than the one asked.
// Faces and laid-out texts outlive the canvas in the thread's text cache (CacheTexte.h).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class TCacheTexte;

class TCanvasCairo : public TCanvas {
 public:
  // Draws on the given context, whose surface measures ATaille pixels; with APossede the canvas
  // destroys the context at its end.
  TCanvasCairo(cairo_t* ACairo, TSize ATaille, bool APossede = false);
  ~TCanvasCairo() override;
  TCanvasCairo(const TCanvasCairo&) = delete;
  TCanvasCairo& operator=(const TCanvasCairo&) = delete;

  cairo_t* Cairo() const { return FCr; }

  TSize Taille() const override { return FTaille; }
  void FillRect(const TRect& ARect) override;
  void FrameRect(const TRect& ARect) override;
  void Rectangle(const TRect& ARect) override;
  void RoundRect(const TRect& ARect, int ALargeurCoin, int AHauteurCoin) override;
  void Ellipse(const TRect& ARect) override;
  void Pie(const TRect& ARect, double ADebut, double ABalayage) override;
  void Polygon(std::span<const TPoint> APoints) override;
  void Arc(const TRect& ARect, double ADebut, double ABalayage) override;
  void Polyline(std::span<const TPoint> APoints) override;
  void Traits(std::span<const TTrait> ATraits) override;
  void TextOut(int AX, int AY, std::string_view ATexte) override;
  void TextesOut(std::span<const TMorceauTexte> AMorceaux) override;
  TSize TextExtent(std::string_view ATexte) override;
  std::vector<int> PositionsCaracteres(std::string_view ATexte) override;
  std::optional<TRect> LimitesEncre(std::string_view ATexte) override;
  void MelangerRect(const TRect& ARect, TColor AColor, uint8_t AAlpha) override;
  void InverserRect(const TRect& ARect) override;
  void Draw(int AX, int AY, const TImage& AImage, uint8_t AAlpha = 255) override;
  void StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t AAlpha = 255) override;
  void RemplirChemin(const TChemin& AChemin, const TRemplissageLisse& ARemplissage) override;
  void TracerChemin(const TChemin& AChemin, const TTraitLisse& ATrait) override;
  void IntersectClipRect(const TRect& ARect) override;
  TRect ClipRect() const override { return FClip; }
  // Narrows the clip to ARect until RendreClip gives the clip back, and nothing else: the pen, the
  // brush, the font and the modes stay as the drawing in between leaves them.
  void RestreindreClip(const TRect& ARect) {
    SauverPropre();
    IntersectClipRect(ARect);
  }
  void RendreClip() { RestaurerPropre(); }

 protected:
  void SauverPropre() override;
  void RestaurerPropre() override;

 private:
  void PreparerMode();
  double Decalage() const;
  void CheminForme(const TRect& ARect, int AForme, double ADebut = 0, double ABalayage = 0, int ACoinX = 0,
                   int ACoinY = 0);
  void RemplirEtTracer(bool ARemplir, bool ATracer);
  void SourcePinceau();
  void SourceStylo();
  bool StyloVisible() const;
  bool PinceauVisible() const;
  void AppliquerChemin(const TChemin& AChemin);

  cairo_t* FCr;
  bool FPossede;
  TSize FTaille;
  TRect FClip;
  bool FClipApplique = false;  // cairo's clip is FClip (not only the surface's bounds)
  std::vector<std::pair<TRect, bool>> FPileClip;
  std::shared_ptr<TCacheTexte> FTexte;
};

// A canvas drawing into an image (its pixels are the surface's pixels).
class TCanvasImage : public TCanvasCairo {
 public:
  // The image must keep its size while the canvas lives.
  explicit TCanvasImage(TImage& AImage);
  TImage& Image() { return FImage; }
  // Makes every drawing so far visible in the image's pixels.
  void Terminer();

 private:
  friend class TCanvasZoneImage;
  static cairo_t* Creer(TImage& AImage);
  TImage& FImage;
};

// A canvas on a part of an image: its origin is AZone's top-left corner, its size AZone's size, and
// it draws only inside AClip (image coordinates) and AZone. The window layer paints each control
// through one, in the control's own coordinates.
class TCanvasZoneImage : public TCanvasCairo {
 public:
  TCanvasZoneImage(TImage& AImage, const TRect& AZone, const TRect& AClip);

 private:
  static cairo_t* Creer(TImage& AImage, const TRect& AZone);
};

// A canvas drawing pages of a PDF document (printing); sizes in pixels at 96 per inch. The file is
// complete when the canvas ends.
class TCanvasPdf : public TCanvasCairo {
 public:
  TCanvasPdf(const std::string& AChemin, TSize ATaillePage);
  // Ends the current page and starts the next one.
  void NouvellePage();

 private:
  static cairo_t* Creer(const std::string& AChemin, TSize ATaillePage);
};
