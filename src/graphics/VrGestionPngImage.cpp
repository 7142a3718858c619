/*
 * Turns a strip into one cached image per state at the current DPI: the update step has the copy
 * step cut the state's frame, then resizes it, while the error helper paints a substitute strip in
 * a colour type that the copy step accepts.
 */
#include "graphics/VrGestionPngImage.h"

#include "graphics/VrDPI.h"
#include "graphics/VrWicImage.h"

void TGestionPngImage::AddOrUpdateState(TGraphicsEtats& AImages, const TVrPngImage* ABande, EnumFBITypeImage AEtat,
                                        int ANombreImages) {
  if (!ABande || ABande->Width() <= 0) return;
  auto& entree = AImages[AEtat];
  if (!entree) entree = std::make_unique<TVrPngImage>();
  const int hauteurCible = ScaleDPI(ABande->Height());
  // Height alone decides freshness: a resolution change causes a new cut, another strip of equal
  // height does not.
  if (entree->Height() == hauteurCible) return;  // up to date for this resolution
  CopierGraphicEtatDepuisGraphicComplet(*entree, *ABande, AEtat, ANombreImages);
  // The width comes from the frame just cut, still unscaled: at 150 % a 16 by 16 frame becomes 24
  // by 24.
  RedimensionnerGraphicWIC(entree->Image(), ScaleDPI(entree->Width()), hauteurCible);
}

void TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(TVrPngImage& ACible, const TVrPngImage& ABande,
                                                             int APosition, int ANombreImages) {
  const int type = ABande.Image().TypeCouleurPng();
  if (type != TImage::ctRVB && type != TImage::ctRVBA) return;
  if (ANombreImages <= 1) {
    ACible.Assign(ABande);
    return;
  }
  // Integer division leaves spare columns on the right unused: 100 pixels over 6 frames give 16
  // each and 4 left over.
  const int w = ABande.Width() / ANombreImages;
  if (w == 0) return;
  const int x0 = APosition * w;
  TImage cadre = ABande.Image().Extraire(Rect(x0, 0, x0 + w, ABande.Height()));
  ACible.Assign(cadre);
  if (ABande.Image().AvecAlpha()) ACible.SetNomRessource(ABande.NomRessource());
}

void TGestionPngImage::GenericPngLoadFromRessError(TVrPngImage* AImage, int ATaille) {
  if (!AImage) return;
  TImage bande(KNombreEtats * ATaille, ATaille, clRed);
  bande.SetTypeCouleurPng(TImage::ctRVB);
  for (int i = 0; i < KNombreEtats; ++i) {
    const TRect r = Rect(i * ATaille, 0, i * ATaille + ATaille, ATaille);
    bande.RemplirRect(r, CouleursEtatsParDefaut[size_t(i)]);
    DessinerCroixCadre(bande, r);
  }
  AImage->Assign(bande);
}
