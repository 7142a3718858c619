#pragma once
// The program's PNG image: a picture loaded from a named PNG resource, enlarged once after loading
// at a resolution above 96 pixels per inch, able to reload copies at the current or the 96 DPI
// resolution from the resource name it remembers, and traced when drawn.

#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Interface.h"

VR_DECLARE_EXCEPTION(EResNotFound, Exception);

// An image processing applied after loading (no class of the program implements one yet).
class ITraitementImage : public virtual IInterface {
 public:
  VR_INTERFACE(ITraitementImage, "{DDCC204B-EAEB-4B31-B1EA-AE3A24EA86B2}");
  virtual void Appliquer(const TRect& ARect, TCanvas& ACanvas, int ALargeur) = 0;
  virtual std::string NomRessourceCopie() = 0;
};

class TVrPngImage {
 public:
  static constexpr const char* KNomClasse = "TVrPngImage";
  static constexpr const char* KTypeRessource = "PNG";

  TVrPngImage() = default;
  TVrPngImage(const TVrPngImage& ASource) { Assign(ASource); }
  TVrPngImage& operator=(const TVrPngImage& ASource) {
    Assign(ASource);
    return *this;
  }

  TImage& Image() { return FImage; }
  const TImage& Image() const { return FImage; }
  int Width() const { return FImage.Width(); }
  int Height() const { return FImage.Height(); }
  bool Empty() const { return FImage.Empty(); }

  const std::string& NomRessource() const { return FNomRessource; }
  void SetNomRessource(const std::string& ANom) { FNomRessource = ANom; }
  bool Upscaled() const { return FUpscaled; }
  int UpscaleCnt() const { return FUpscaleCnt; }
  const IPtr<ITraitementImage>& Traitement() const { return FTraitement; }
  void SetTraitement(IPtr<ITraitementImage> ATraitement) { FTraitement = std::move(ATraitement); }

  // Raises EResNotFound when no PNG resource has that name, EImageInvalide when it is unreadable.
  void LoadFromResourceNameNoDPI(const std::string& ANom);
  // Loaded and enlarged for the current resolution, or for APixelsParPouce.
  void LoadFromResourceName(const std::string& ANom);
  void LoadFromResourceName(const std::string& ANom, int APixelsParPouce);
  void AdapterDPI();
  void AdapterDPI(int APixelsParPouce);
  TVrPngImage CloneDPI() const;
  TVrPngImage CloneNoDPI() const;
  void ExecuterTraitement();
  void ExecuterTraitementNoDPI();
  void Assign(const TVrPngImage& ASource);
  // From a picture that is not a TVrPngImage: the four fields are cleared.
  void Assign(const TImage& ASource);
  // Draws the picture at its size, or stretched into ARect, and records it for the structure spy.
  void Draw(TCanvas& ACanvas, const TRect& ARect) const;
  // Records the picture for the structure spy: for painters that place it themselves.
  void TracerDessin() const;
  // A colour-keyed copy: the image drawn on the colour, whose pixels of that colour are then
  // transparent (an enlarged image is drawn from a fresh copy of its resource).
  TImage InitTransparentBitmap(TColor AColor) const;

 private:
  TVrPngImage Cloner(bool ADPI) const;
  TImage FImage;
  IPtr<ITraitementImage> FTraitement;
  std::string FNomRessource;
  bool FUpscaled = false;
  int FUpscaleCnt = 0;
};
