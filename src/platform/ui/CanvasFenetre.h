#pragma once
// The window canvas of a control: draws straight into its form's back-store at the control's place
// (hover looks, the buffer copies of double-buffered controls), outside the paint step. It is a
// stable object that forwards each call to the current back-store, so that drawn controls may keep
// a pointer to it across resizes; what it draws is presented at the next paint step.

#include "platform/canvas/Canvas.h"

class TControl;

class TCanvasFenetre : public TCanvas {
 public:
  explicit TCanvasFenetre(TControl& AControl) : FControle(AControl) {}
  TSize Taille() const override;
  void FillRect(const TRect& ARect) override { Cible().FillRect(ARect); }
  void FrameRect(const TRect& ARect) override { Cible().FrameRect(ARect); }
  void Rectangle(const TRect& ARect) override { Cible().Rectangle(ARect); }
  void RoundRect(const TRect& ARect, int AX, int AY) override { Cible().RoundRect(ARect, AX, AY); }
  void Ellipse(const TRect& ARect) override { Cible().Ellipse(ARect); }
  void Pie(const TRect& ARect, double ADebut, double ABalayage) override { Cible().Pie(ARect, ADebut, ABalayage); }
  void Polygon(std::span<const TPoint> APoints) override { Cible().Polygon(APoints); }
  void Arc(const TRect& ARect, double ADebut, double ABalayage) override { Cible().Arc(ARect, ADebut, ABalayage); }
  void Polyline(std::span<const TPoint> APoints) override { Cible().Polyline(APoints); }
  void TextOut(int AX, int AY, std::string_view ATexte) override { Cible().TextOut(AX, AY, ATexte); }
  TSize TextExtent(std::string_view ATexte) override { return Cible().TextExtent(ATexte); }
  int DrawText(std::string_view ATexte, TRect& ARect, uint32_t AFlags) override {
    return Cible().DrawText(ATexte, ARect, AFlags);
  }
  std::optional<TRect> LimitesEncre(std::string_view ATexte) override { return Cible().LimitesEncre(ATexte); }
  void MelangerRect(const TRect& ARect, TColor AColor, uint8_t AAlpha) override {
    Cible().MelangerRect(ARect, AColor, AAlpha);
  }
  void InverserRect(const TRect& ARect) override { Cible().InverserRect(ARect); }
  void Draw(int AX, int AY, const TImage& AImage, uint8_t AAlpha = 255) override { Cible().Draw(AX, AY, AImage, AAlpha); }
  void StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t AAlpha = 255) override {
    Cible().StretchDraw(ARect, AImage, AAlpha);
  }
  void RemplirChemin(const TChemin& AChemin, const TRemplissageLisse& ARemplissage) override {
    Cible().RemplirChemin(AChemin, ARemplissage);
  }
  void TracerChemin(const TChemin& AChemin, const TTraitLisse& ATrait) override { Cible().TracerChemin(AChemin, ATrait); }
  void IntersectClipRect(const TRect& ARect) override { Cible().IntersectClipRect(ARect); }
  TRect ClipRect() const override;

 private:
  // The back-store canvas of now, with this canvas's pen, brush, font and modes.
  TCanvas& Cible();
  TControl& FControle;
};
