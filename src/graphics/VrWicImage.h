#pragma once
// Rescaling of pictures with a cubic filter, as the Windows imaging component did, with its
// error texts (callers and translations know them). Our scaler is TImage::Echelle; the only failure it can meet is running out of memory.

#include <cstdint>
#include <string>

#include "platform/canvas/Image.h"
#include "platform/rtl/Exception.h"

VR_DECLARE_EXCEPTION(EWinCodec, Exception);

inline constexpr int KInterpolationCubique = 2;
inline constexpr int32_t WINCODEC_ERR_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
inline constexpr int32_t WINCODEC_ERR_INVALIDPARAMETER = static_cast<int32_t>(0x80070057u);

// Format(VrWicImage_RS_WindowsCodecsErr, name of the code).
std::string NomErreurWinCodec(int32_t AHResult);
// True when the image was replaced by one of w x h; raises EWinCodec on failure (an empty target
// included), the image then unchanged.
bool RedimensionnerImageWIC(TImage* AImage, int ALargeur, int AHauteur, int AMode = KInterpolationCubique);
// Rescales in place when w >= 2, h >= 2 and the size changes; the image is unchanged on failure.
void RedimensionnerGraphicWIC(TImage& AImage, int ALargeur, int AHauteur);
