/*
 * Resizes images in memory and reports failures with the names of the Windows imaging codes. The
 * inner function does the scaling and raises EWinCodec; the outer one filters out sizes not worth
 * scaling and works on a copy, replacing the caller's image only on success. The scaling itself is
 * done by TImage, and the codes serve only to word the errors.
 */
#include "graphics/VrWicImage.h"

#include <new>

#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrWicImage_RS_WindowsCodecsErr, "Erreur lors de l'utilisation de windowscodecs.dll (ERR %s)");

// Turns a result code into the localized message, which carries the symbolic name and not the
// number. For example -2147024882 is 0x8007000E once unsigned, so the text contains
// WINCODEC_ERR_OUTOFMEMORY.
std::string NomErreurWinCodec(int32_t AHResult) {
  struct TNom {
    uint32_t Code;
    const char* Nom;
  };
  static constexpr TNom Noms[] = {
      {0x898, "FACILITY_WINCODEC_ERR"}, {0x2000, "WINCODEC_ERR_BASE"},
      {0x80004005, "WINCODEC_ERR_GENERIC_ERROR"}, {0x80070057, "WINCODEC_ERR_INVALIDPARAMETER"},
      {0x8007000E, "WINCODEC_ERR_OUTOFMEMORY"}, {0x80004001, "WINCODEC_ERR_NOTIMPLEMENTED"},
      {0x80004004, "WINCODEC_ERR_ABORTED"}, {0x80070005, "WINCODEC_ERR_ACCESSDENIED"},
      {0x80070216, "WINCODEC_ERR_VALUEOVERFLOW"}, {0x88982F04, "WINCODEC_ERR_WRONGSTATE"},
      {0x88982F05, "WINCODEC_ERR_VALUEOUTOFRANGE"}, {0x88982F07, "WINCODEC_ERR_UNKNOWNIMAGEFORMAT"},
      {0x88982F0B, "WINCODEC_ERR_UNSUPPORTEDVERSION"}, {0x88982F0C, "WINCODEC_ERR_NOTINITIALIZED"},
      {0x88982F0D, "WINCODEC_ERR_ALREADYLOCKED"}, {0x88982F40, "WINCODEC_ERR_PROPERTYNOTFOUND"},
      {0x88982F41, "WINCODEC_ERR_PROPERTYNOTSUPPORTED"}, {0x88982F42, "WINCODEC_ERR_PROPERTYSIZE"},
      {0x88982F43, "WINCODEC_ERR_CODECPRESENT"}, {0x88982F44, "WINCODEC_ERR_CODECNOTHUMBNAIL"},
      {0x88982F45, "WINCODEC_ERR_PALETTEUNAVAILABLE"}, {0x88982F46, "WINCODEC_ERR_CODECTOOMANYSCANLINES"},
      {0x88982F48, "WINCODEC_ERR_INTERNALERROR"}, {0x88982F49, "WINCODEC_ERR_SOURCERECTDOESNOTMATCHDIMENSIONS"},
      {0x88982F50, "WINCODEC_ERR_COMPONENTNOTFOUND"}, {0x88982F51, "WINCODEC_ERR_IMAGESIZEOUTOFRANGE"},
      {0x88982F52, "WINCODEC_ERR_TOOMUCHMETADATA"}, {0x88982F60, "WINCODEC_ERR_BADIMAGE"},
      {0x88982F61, "WINCODEC_ERR_BADHEADER"}, {0x88982F62, "WINCODEC_ERR_FRAMEMISSING"},
      {0x88982F63, "WINCODEC_ERR_BADMETADATAHEADER"}, {0x88982F70, "WINCODEC_ERR_BADSTREAMDATA"},
      {0x88982F71, "WINCODEC_ERR_STREAMWRITE"}, {0x88982F72, "WINCODEC_ERR_STREAMREAD"},
      {0x88982F73, "WINCODEC_ERR_STREAMNOTAVAILABLE"}, {0x88982F80, "WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT"},
      {0x88982F81, "WINCODEC_ERR_UNSUPPORTEDOPERATION"}, {0x88982F8A, "WINCODEC_ERR_INVALIDREGISTRATION"},
      {0x88982F8B, "WINCODEC_ERR_COMPONENTINITIALIZEFAILURE"}, {0x88982F8C, "WINCODEC_ERR_INSUFFICIENTBUFFER"},
      {0x88982F8D, "WINCODEC_ERR_DUPLICATEMETADATAPRESENT"}, {0x88982F8E, "WINCODEC_ERR_PROPERTYUNEXPECTEDTYPE"},
      {0x88982F8F, "WINCODEC_ERR_UNEXPECTEDSIZE"}, {0x88982F90, "WINCODEC_ERR_INVALIDQUERYREQUEST"},
      {0x88982F91, "WINCODEC_ERR_UNEXPECTEDMETADATATYPE"}, {0x88982F92, "WINCODEC_ERR_REQUESTONLYVALIDATMETADATAROOT"},
      {0x88982F93, "WINCODEC_ERR_INVALIDQUERYCHARACTER"}, {0x88982F94, "WINCODEC_ERR_WIN32ERROR"},
      {0x88982F95, "WINCODEC_ERR_INVALIDPROGRESSIVELEVEL"}};
  // Kept when no row matches, so an unlisted code still gives a complete message.
  const char* nom = "Unknown WinCodec Error";
  for (const auto& n : Noms)
    if (n.Code == static_cast<uint32_t>(AHResult)) nom = n.Nom;
  return Format(LoadResString(VrWicImage_RS_WindowsCodecsErr), {std::string(nom)});
}

// Returns true only if the image was replaced; a null or empty image, or one already at the target
// size, gives false. The unnamed last parameter, where callers pass the interpolation, has no
// effect here.
bool RedimensionnerImageWIC(TImage* AImage, int ALargeur, int AHauteur, int) {
  // Comes before the target check, so an empty source returns false even with an invalid target
  // size.
  if (!AImage || AImage->Width() == 0 || AImage->Height() == 0) return false;
  if (AImage->Width() == ALargeur && AImage->Height() == AHauteur) return false;
  // The scaler refuses an empty target, as the imaging component does; the image is kept.
  if (ALargeur <= 0 || AHauteur <= 0) throw EWinCodec(NomErreurWinCodec(WINCODEC_ERR_INVALIDPARAMETER));
  try {
    // The result is built apart and moved in afterwards, so running out of memory leaves *AImage
    // as it was.
    TImage r = AImage->Echelle(ALargeur, AHauteur);
    *AImage = std::move(r);
  } catch (const std::bad_alloc&) {
    // Callers then have a single exception type to handle for both a refused size and a lack of
    // memory; other exceptions pass through unchanged.
    throw EWinCodec(NomErreurWinCodec(WINCODEC_ERR_OUTOFMEMORY));
  }
  return true;
}

void RedimensionnerGraphicWIC(TImage& AImage, int ALargeur, int AHauteur) {
  // A target side of 0, 1 or less is ignored without an error, so the invalid-size exception of
  // RedimensionnerImageWIC cannot arise from here: 1 x 24 leaves the image alone, 2 x 24 scales
  // it.
  if (ALargeur < 2 || AHauteur < 2 || AImage.Empty()) return;
  // Avoids copying the whole image when there is nothing to scale.
  if (AImage.Width() == ALargeur && AImage.Height() == AHauteur) return;
  // Scaling the copy keeps AImage intact if an exception is raised; the move below happens only
  // after success.
  TImage copie = AImage;
  RedimensionnerImageWIC(&copie, ALargeur, AHauteur, KInterpolationCubique);
  AImage = std::move(copie);
}
