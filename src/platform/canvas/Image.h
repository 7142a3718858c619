#pragma once
// A bitmap in memory: 32-bit pixels, alpha premultiplied, in the byte layout cairo draws from
// (one uint32 per pixel, 0xAARRGGBB). Read from PNG (libpng), JPEG (libjpeg) and BMP (our reader),
// written as PNG, rescaled with a cubic filter. The PNG colour type read is remembered, because
// the image code treats truecolour strips differently from palette or grey ones.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas/Couleur.h"
#include "platform/canvas/Geometrie.h"
#include "platform/rtl/Exception.h"

VR_DECLARE_EXCEPTION(EImageInvalide, Exception);

class TImage {
 public:
  // PNG colour types (the file's own; images not read from PNG count as truecolour with alpha).
  enum : int { ctGris = 0, ctRVB = 2, ctPalette = 3, ctGrisAlpha = 4, ctRVBA = 6 };

  TImage() = default;
  TImage(int ALargeur, int AHauteur, TColor AFond = clNone);

  int Width() const { return FLargeur; }
  int Height() const { return FHauteur; }
  bool Empty() const { return FLargeur <= 0 || FHauteur <= 0; }
  int TypeCouleurPng() const { return FTypeCouleur; }
  void SetTypeCouleurPng(int AType) { FTypeCouleur = AType; }
  bool AvecAlpha() const { return FTypeCouleur == ctGrisAlpha || FTypeCouleur == ctRVBA; }

  uint32_t* Pixels() { return FPixels.data(); }
  const uint32_t* Pixels() const { return FPixels.data(); }
  int Stride() const { return FLargeur * 4; }

  // Straight (not premultiplied) colour and alpha of one pixel.
  TColor Couleur(int AX, int AY) const;
  uint8_t Alpha(int AX, int AY) const;
  void SetPixel(int AX, int AY, TColor AColor, uint8_t AAlpha = 255);
  void Remplir(TColor AColor, uint8_t AAlpha = 255);
  void RemplirRect(const TRect& ARect, TColor AColor, uint8_t AAlpha = 255);
  // A colour-keyed picture: every opaque pixel of exactly that colour becomes transparent.
  void RendreTransparente(TColor ACle);

  // Size change without scaling: the content is lost.
  void Redimensionner(int ALargeur, int AHauteur);
  // The part ARect of the image (clipped to the image) as a new image.
  TImage Extraire(const TRect& ARect) const;
  // A copy scaled to the given size with a cubic filter (Catmull-Rom), edges clamped.
  TImage Echelle(int ALargeur, int AHauteur) const;

  // Readers raise EImageInvalide on unreadable data.
  static TImage DepuisPng(std::span<const uint8_t> AOctets);
  static TImage DepuisJpeg(std::span<const uint8_t> AOctets);
  static TImage DepuisBmp(std::span<const uint8_t> AOctets);
  // GIF (its first frame) and TIFF, through gdk-pixbuf.
  static TImage DepuisGifOuTiff(std::span<const uint8_t> AOctets);
  // By the data's signature.
  static TImage DepuisOctets(std::span<const uint8_t> AOctets);
  static TImage DepuisFichier(const std::string& AChemin);

  std::vector<uint8_t> VersPng() const;
  // The picture written as JPEG ("jpeg", opaque on white), BMP ("bmp") or TIFF ("tiff"), through
  // gdk-pixbuf; EImageInvalide for another type or when the writer fails.
  std::vector<uint8_t> VersFormat(const char* AType) const;
  void EnregistrerPng(const std::string& AChemin) const;

 private:
  int FLargeur = 0;
  int FHauteur = 0;
  int FTypeCouleur = ctRVBA;
  std::vector<uint32_t> FPixels;
};
