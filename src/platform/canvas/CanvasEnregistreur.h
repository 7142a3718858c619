#pragma once
// A canvas that draws nothing and records every call with its integer geometry, for tests.
// Text is measured with a fixed metric so that expected rectangles can be worked out by hand:
// every UTF-16 code unit advances LargeurCaractere() pixels (default: (|font height| + 1) / 2) and
// a line is HauteurLigne() pixels high (default: |font height| + 2); a blank has no ink.

#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"

struct TAppelCanvas {
  std::string Nom;            // "Rectangle", "TextOut", "DrawText", "Chemin", ...
  std::vector<int> Valeurs;   // the call's integer geometry, in argument order
  std::string Texte;          // the text of text calls
  TPen Pen;                   // the canvas state when the call was made
  TBrush Brush;
  TFont Font;
  bool ModeLisse = false;
  uint32_t Flags = 0;         // DrawText flags; colour of blends and paths
  int Alpha = 255;
};

class TCanvasEnregistreur : public TCanvas {
 public:
  explicit TCanvasEnregistreur(TSize ATaille = {1000, 1000});

  const std::vector<TAppelCanvas>& Appels() const { return FAppels; }
  // The calls of one name, in order.
  std::vector<TAppelCanvas> AppelsDe(std::string_view ANom) const;
  void Vider() { FAppels.clear(); }
  // One line per call: name, geometry and text ("Rectangle 0 0 10 10").
  std::string Journal() const;

  // Fixed metric; 0 derives it from the font height.
  void SetMetrique(int ALargeurCaractere, int AHauteurLigne);
  int LargeurCaractere() const;
  int HauteurLigne() const;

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
  void TextOut(int AX, int AY, std::string_view ATexte) override;
  TSize TextExtent(std::string_view ATexte) override;
  int DrawText(std::string_view ATexte, TRect& ARect, uint32_t AFlags) override;
  std::optional<TRect> LimitesEncre(std::string_view ATexte) override;
  void MelangerRect(const TRect& ARect, TColor AColor, uint8_t AAlpha) override;
  void InverserRect(const TRect& ARect) override;
  void Draw(int AX, int AY, const TImage& AImage, uint8_t AAlpha = 255) override;
  void StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t AAlpha = 255) override;
  void RemplirChemin(const TChemin& AChemin, const TRemplissageLisse& ARemplissage) override;
  void TracerChemin(const TChemin& AChemin, const TTraitLisse& ATrait) override;
  void IntersectClipRect(const TRect& ARect) override;
  TRect ClipRect() const override { return FClip; }

 protected:
  void SauverPropre() override { FPileClip.push_back(FClip); }
  void RestaurerPropre() override;

 private:
  void Noter(std::string ANom, std::vector<int> AValeurs, std::string ATexte = {}, uint32_t AFlags = 0,
             int AAlpha = 255);
  static std::vector<int> ValeursChemin(const TChemin& AChemin);

  TSize FTaille;
  TRect FClip;
  std::vector<TRect> FPileClip;
  std::vector<TAppelCanvas> FAppels;
  int FLargeurCaractere = 0;
  int FHauteurLigne = 0;
};
