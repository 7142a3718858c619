/*
 * Loads a named PNG resource, scales it for a screen resolution and draws it. The remembered
 * resource name links the steps: clones do not copy pixels but load the resource again under that
 * name, scale it if asked, then run the optional processing. Loading alone never runs that
 * processing; only cloning does so here, and callers may run it themselves.
 */
#include "graphics/VrPNGImage.h"

#include "graphics/DebuggerListeImage.h"
#include "graphics/VrDPI.h"
#include "graphics/VrWicImage.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Ressources.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrPNGImage_RS_RessourceIntrouvable_S, "Ressource %s introuvable");

void TVrPngImage::LoadFromResourceNameNoDPI(const std::string& ANom) {
  // Stored before the lookup, so after EResNotFound the object holds the new name with its
  // previous picture.
  FNomRessource = ANom;
  const auto r = TrouverRessource(ANom, KTypeRessource);
  if (!r) throw EResNotFound(Format(LoadResString(VrPNGImage_RS_RessourceIntrouvable_S), {ANom}));
  FImage = TImage::DepuisPng(r->Octets);
}

void TVrPngImage::LoadFromResourceName(const std::string& ANom) { LoadFromResourceName(ANom, DPIEcranCourant()); }

void TVrPngImage::LoadFromResourceName(const std::string& ANom, int APixelsParPouce) {
  LoadFromResourceNameNoDPI(ANom);
  AdapterDPI(APixelsParPouce);
}

void TVrPngImage::AdapterDPI() { AdapterDPI(DPIEcranCourant()); }

void TVrPngImage::AdapterDPI(int APixelsParPouce) {
  // Counts every call, including those at 96 DPI or below that leave the picture as it is.
  ++FUpscaleCnt;
  if (APixelsParPouce > KDPIReference) {
    FUpscaled = true;
    // Scales from the current size, not the resource's: 16 pixels at 144 DPI become 24, and a
    // second call would give 36.
    RedimensionnerGraphicWIC(FImage, MulDiv96(FImage.Width(), APixelsParPouce), MulDiv96(FImage.Height(), APixelsParPouce));
  }
}

TVrPngImage TVrPngImage::Cloner(bool ADPI) const {
  TVrPngImage r;
  r.FTraitement = FTraitement;
  // The processing, when there is one, chooses the resource to reload; its answer replaces the
  // remembered name.
  const std::string nom = FTraitement ? FTraitement->NomRessourceCopie() : FNomRessource;
  if (ADPI)
    r.LoadFromResourceName(nom);
  else
    r.LoadFromResourceNameNoDPI(nom);
  if (ADPI)
    r.ExecuterTraitement();
  else
    r.ExecuterTraitementNoDPI();
  return r;
}

TVrPngImage TVrPngImage::CloneDPI() const { return Cloner(true); }
TVrPngImage TVrPngImage::CloneNoDPI() const { return Cloner(false); }

void TVrPngImage::ExecuterTraitement() {
  if (!FTraitement || FImage.Empty()) return;
  TCanvasImage c(FImage);
  FTraitement->Appliquer(Rect(0, 0, FImage.Width(), FImage.Height()), c, FImage.Width());
}

void TVrPngImage::ExecuterTraitementNoDPI() {
  if (!FTraitement || FImage.Empty()) return;
  TCanvasImage c(FImage);
  // Text drawn by the processing must be measured at 96 DPI here, to match the picture that was
  // not enlarged.
  c.Font.PixelsPerInch = KDPIReference;
  FTraitement->Appliquer(Rect(0, 0, FImage.Width(), FImage.Height()), c, FImage.Width());
}

// Takes the pixels as they are, already scaled, without reloading; the copy constructor and
// operator= both come through here.
void TVrPngImage::Assign(const TVrPngImage& ASource) {
  if (this == &ASource) return;
  FTraitement = ASource.FTraitement;
  FNomRessource = ASource.FNomRessource;
  FUpscaled = ASource.FUpscaled;
  FUpscaleCnt = ASource.FUpscaleCnt;
  FImage = ASource.FImage;
}

void TVrPngImage::Assign(const TImage& ASource) {
  FTraitement.reset();
  FNomRessource.clear();
  FUpscaled = false;
  FUpscaleCnt = 0;
  FImage = ASource;
}

void TVrPngImage::Draw(TCanvas& ACanvas, const TRect& ARect) const {
  if (ARect.Width() == FImage.Width() && ARect.Height() == FImage.Height())
    ACanvas.Draw(ARect.Left, ARect.Top, FImage);
  else
    ACanvas.StretchDraw(ARect, FImage);
  TracerDessin();
}

void TVrPngImage::TracerDessin() const { TDebuggerListeImage::TraceImgRessource(FNomRessource); }

TImage TVrPngImage::InitTransparentBitmap(TColor AColor) const {
  TImage b(FImage.Width(), FImage.Height(), AColor);
  TCanvasImage c(b);
  if (FUpscaled) {
    const TVrPngImage copie = CloneDPI();
    c.Draw(0, 0, copie.FImage);
  } else {
    c.Draw(0, 0, FImage);
  }
  // Drawing must be finished before the pixels of b are compared with the key colour.
  c.Terminer();
  b.RendreTransparente(AColor);
  return b;
}
