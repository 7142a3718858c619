#pragma once
// A canvas that keeps what is drawn on it as a list of operations, to be played again later on
// another canvas, shifted vertically, keeping only the operations that fall in a band. The HTML
// viewer lays its document out once on it and then paints, at each frame, only what the visible
// band of a tall document needs: scrolling costs the visible operations, not the whole text.
// Text is measured on a real canvas with the same font, so the layout is the one the screen gives.

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Image.h"

class TCanvasDiffere : public TCanvas {
 public:
  TCanvasDiffere();
  ~TCanvasDiffere() override;

  // Forgets every operation; the size is what Taille answers (the document's extent).
  void Vider(TSize ATaille);
  size_t NombreOperations() const;
  // Plays the operations whose extent meets the rows [AHaut, ABas) of the recorded surface on
  // ACible, moved up by ADecalageY, each within the clip that was in force when it was drawn.
  void Rejouer(TCanvas& ACible, int ADecalageY, int AHaut, int ABas) const;

  TSize Taille() const override { return FTaille; }
  void FillRect(const TRect& ARect) override;
  void FrameRect(const TRect& ARect) override;
  void Rectangle(const TRect& ARect) override;
  void RoundRect(const TRect& ARect, int AX, int AY) override;
  void Ellipse(const TRect& ARect) override;
  void Pie(const TRect& ARect, double ADebut, double ABalayage) override;
  void Polygon(std::span<const TPoint> APoints) override;
  void Arc(const TRect& ARect, double ADebut, double ABalayage) override;
  void Polyline(std::span<const TPoint> APoints) override;
  void TextOut(int AX, int AY, std::string_view ATexte) override;
  TSize TextExtent(std::string_view ATexte) override;
  std::vector<int> PositionsCaracteres(std::string_view ATexte) override;
  std::optional<TRect> LimitesEncre(std::string_view ATexte) override;
  void InverserRect(const TRect& ARect) override;
  void MelangerRect(const TRect& ARect, TColor AColor, uint8_t AAlpha) override;
  void Draw(int AX, int AY, const TImage& AImage, uint8_t AAlpha = 255) override;
  void StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t AAlpha = 255) override;
  void RemplirChemin(const TChemin& AChemin, const TRemplissageLisse& ARemplissage) override;
  void TracerChemin(const TChemin& AChemin, const TTraitLisse& ATrait) override;
  void IntersectClipRect(const TRect& ARect) override;
  TRect ClipRect() const override;

 protected:
  void SauverPropre() override;
  void RestaurerPropre() override;

 private:
  enum class TGenre : uint8_t {
    FillRect, FrameRect, Rectangle, RoundRect, Ellipse, Pie, Polygon, Arc, Polyline, TextOut, Inverser, Melanger,
    Draw, StretchDraw, RemplirChemin, TracerChemin
  };
  struct TOperation;
  TOperation& Ajouter(TGenre AGenre, int AHaut, int ABas);
  TCanvas& Mesure();

  // Runs of operations summed up so that a frame skips whole runs out of its band.
  struct TTroncon {
    int Haut, Bas;
  };
  static constexpr size_t KTroncon = 128;
  void Resumer() const;

  TSize FTaille{};
  std::vector<TOperation> FOperations;
  mutable std::vector<TTroncon> FTroncons;
  mutable size_t FResumees = 0;
  // Every clip met (document coordinates, already intersected), and the one in force per saved level.
  std::vector<TRect> FClips;
  std::vector<size_t> FPileClip;
  TImage FImageMesure{1, 1};
  std::unique_ptr<TCanvasImage> FMesure;
};
