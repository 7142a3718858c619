// Image files: our BMP reader, PNG and JPEG through their libraries, GIF and TIFF through
// gdk-pixbuf, chosen by signature or forced.
#include <span>

#include "Fuzz.h"
#include "platform/canvas/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::span<const uint8_t> octets(ADonnees, ATaille);
  fuzz::Essayer([&] { TImage::DepuisBmp(octets); });
  fuzz::Essayer([&] { TImage::DepuisOctets(octets); });
  fuzz::Essayer([&] { TImage::DepuisPng(octets); });
  fuzz::Essayer([&] { TImage::DepuisJpeg(octets); });
  fuzz::Essayer([&] { TImage::DepuisGifOuTiff(octets); });
  return 0;
}
