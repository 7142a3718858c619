/*
 * Checks reading, writing, scaling and cropping of images in memory. Small builders make BMP, JPEG
 * and TIFF bytes, a constant holds a GIF, and the tests decode them and compare pixels, sizes and
 * alpha. DepuisOctets is given bytes of several formats and has to tell them apart by their
 * signature, while DepuisBmp, DepuisPng and DepuisJpeg are told the format. Damaged or oversized
 * input must end in EImageInvalide, whichever way it comes in.
 */
#include "platform/canvas/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// Lays out a 14-byte file header, a 40-byte information header, the palette and the rows. The rows
// are copied as given, so the caller pads each to a multiple of four bytes and puts them in stored
// order. With ABasEnHaut false the height is written negative, which is how BMP marks rows stored
// from the top.
std::vector<uint8_t> Bmp(int w, int h, int bpp, const std::vector<uint8_t>& APalette, const std::vector<uint8_t>& ALignes,
                         bool ABasEnHaut = true) {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  const uint32_t offset = 14 + 40 + uint32_t(APalette.size());
  b.push_back('B'); b.push_back('M'); u32(offset + uint32_t(ALignes.size())); u32(0); u32(offset);
  u32(40); u32(uint32_t(w)); u32(uint32_t(ABasEnHaut ? h : -h)); u16(1); u16(uint16_t(bpp)); u32(0); u32(0);
  u32(2835); u32(2835); u32(uint32_t(APalette.size() / 4)); u32(0);
  b.insert(b.end(), APalette.begin(), APalette.end());
  b.insert(b.end(), ALignes.begin(), ALignes.end());
  return b;
}

TEST(Image, PngRoundTripKeepsColourAndAlpha) {
  TImage img(3, 2, clWhite);
  img.SetPixel(0, 0, clRed);
  img.SetPixel(1, 0, clBlue, 128);
  img.SetPixel(2, 1, clBlack, 0);
  const TImage lu = TImage::DepuisPng(img.VersPng());
  EXPECT_EQ(lu.Width(), 3);
  EXPECT_EQ(lu.Height(), 2);
  EXPECT_EQ(lu.TypeCouleurPng(), TImage::ctRVBA);
  EXPECT_EQ(lu.Couleur(0, 0), clRed);
  EXPECT_EQ(lu.Couleur(1, 0), clBlue);
  EXPECT_EQ(lu.Alpha(1, 0), 128);
  // Only the alpha of the fully transparent pixel is checked, not its colour.
  EXPECT_EQ(lu.Alpha(2, 1), 0);
}

TEST(Image, Bmp24BottomUpWithRowPadding) {
  // 2 x 2, rows padded to 8 bytes; bottom row first: blue, green / red, white.
  const std::vector<uint8_t> lignes = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
  const TImage img = TImage::DepuisBmp(Bmp(2, 2, 24, {}, lignes));
  EXPECT_EQ(img.Couleur(0, 0), clRed);
  EXPECT_EQ(img.Couleur(1, 0), clWhite);
  EXPECT_EQ(img.Couleur(0, 1), clBlue);
  EXPECT_EQ(img.Couleur(1, 1), clLime);
}

TEST(Image, Bmp8WithPaletteTopDown) {
  const std::vector<uint8_t> palette = {0, 0, 0, 0, 0, 0, 255, 0};  // black, red (B G R x)
  // One byte a pixel, an index into the palette, then two bytes of padding to reach four.
  const std::vector<uint8_t> lignes = {1, 0, 0, 0};
  const TImage img = TImage::DepuisBmp(Bmp(2, 1, 8, palette, lignes, false));
  EXPECT_EQ(img.Couleur(0, 0), clRed);
  EXPECT_EQ(img.Couleur(1, 0), clBlack);
}

// Compresses a picture of one flat colour in memory with libjpeg. The standard error handler ends
// the process on a fatal error, so there is no failure result to test for.
std::vector<uint8_t> Jpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* sortie = nullptr;
  unsigned long taille = 0;
  // Given a null buffer, the library allocates one and enlarges it as needed. The address and size
  // are final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &sortie, &taille);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
  // defaults would overwrite it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> ligne;
  for (int x = 0; x < w; ++x) ligne.insert(ligne.end(), {r, g, b});
  // The library advances next_scanline with each row written, so the same row goes out h times.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW p = ligne.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> res(sortie, sortie + taille);
  jpeg_destroy_compress(&cinfo);
  // Destroying the compressor doesn't release the output buffer; it belongs to the caller and is
  // freed once copied.
  std::free(sortie);
  return res;
}

TEST(Image, JpegIsReadOpaqueWithItsColours) {
  const TImage img = TImage::DepuisOctets(Jpeg(16, 8, 200, 40, 20));
  EXPECT_EQ(img.Width(), 16);
  EXPECT_EQ(img.Height(), 8);
  EXPECT_EQ(img.Alpha(3, 3), 255);
  const TColor c = img.Couleur(3, 3);
  // JPEG is lossy, so even a flat colour may come back a few steps off.
  EXPECT_NEAR(RougeDe(c), 200, 4);
  EXPECT_NEAR(VertDe(c), 40, 4);
  EXPECT_NEAR(BleuDe(c), 20, 4);
}

TEST(Image, AJpegCutShortIsUnreadable) {
  // Its header announces the whole picture; the data for it is missing.
  auto jpeg = Jpeg(64, 64, 10, 20, 30);
  jpeg.resize(jpeg.size() / 2);
  EXPECT_THROW(TImage::DepuisJpeg(jpeg), EImageInvalide);
}

TEST(Image, BadDataRaisesAClearError) {
  const std::vector<uint8_t> tronque = {'B', 'M', 1, 2, 3};
  EXPECT_THROW(TImage::DepuisBmp(tronque), EImageInvalide);
  auto grand = Bmp(2, 2, 24, {}, std::vector<uint8_t>(16, 0));
  // The width is a little-endian field at offset 18. Only sixteen bytes of pixels follow, and a
  // row size computed from this width would overflow 32 bits.
  grand[18] = 0xFF; grand[19] = 0xFF; grand[20] = 0xFF; grand[21] = 0x7F;  // width 2^31-1
  EXPECT_THROW(TImage::DepuisBmp(grand), EImageInvalide);
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0, 0};
  EXPECT_THROW(TImage::DepuisPng(png), EImageInvalide);
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0};
  EXPECT_THROW(TImage::DepuisOctets(jpeg), EImageInvalide);
  const std::vector<uint8_t> inconnu = {1, 2, 3};
  EXPECT_THROW(TImage::DepuisOctets(inconnu), EImageInvalide);
}

namespace {
// Two pixels, red then blue, in a GIF with a two-colour table.
const std::vector<uint8_t> KGif2x1 = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x01, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00,
                                      0x00, 0x00, 0x00, 0xff, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
                                      0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x0a, 0x00, 0x3b};

// An uncompressed RGB TIFF, little-endian, of the given pixels (one strip).
std::vector<uint8_t> Tiff(int AW, int AH, const std::vector<uint8_t>& ARvb) {
  std::vector<uint8_t> t = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto mot = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) t.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // The header, the entry count, nine entries and the closing offset take 8 + 2 + 108 + 4 = 122
  // bytes. The three 16-bit depths stand there, and the pixels follow at 128. Adding an entry
  // changes both this sum and the count below.
  const uint32_t bits = 8 + 2 + 9 * 12 + 4, donnees = bits + 6;
  mot(9, 2);
  // Little-endian order puts a 16-bit value in the first bytes of the four-byte field, so one
  // write serves both types used here. TIFF wants the entries in ascending tag order.
  auto entree = [&](uint16_t ATag, uint16_t AType, uint32_t ANombre, uint32_t AValeur) {
    mot(ATag, 2);
    mot(AType, 2);
    mot(ANombre, 4);
    mot(AValeur, 4);
  };
  entree(256, 3, 1, static_cast<uint32_t>(AW));
  entree(257, 3, 1, static_cast<uint32_t>(AH));
  // Three 16-bit depths don't fit in the four-byte field, so it holds their offset instead.
  entree(258, 3, 3, bits);
  entree(259, 3, 1, 1);
  entree(262, 3, 1, 2);
  entree(273, 4, 1, donnees);
  entree(277, 3, 1, 3);
  entree(278, 3, 1, static_cast<uint32_t>(AH));
  entree(279, 4, 1, static_cast<uint32_t>(ARvb.size()));
  // A zero offset says that no other directory follows. The depths and then the pixels must come
  // next, in that order, to match the offsets above.
  mot(0, 4);
  for (int i = 0; i < 3; ++i) mot(8, 2);
  t.insert(t.end(), ARvb.begin(), ARvb.end());
  return t;
}
}  // namespace

TEST(Image, GifAndTiffAreReadByTheirSignature) {
  const TImage gif = TImage::DepuisOctets(KGif2x1);
  ASSERT_EQ(gif.Width(), 2);
  ASSERT_EQ(gif.Height(), 1);
  EXPECT_EQ(gif.Couleur(0, 0), RGBCouleur(255, 0, 0));
  EXPECT_EQ(gif.Couleur(1, 0), RGBCouleur(0, 0, 255));
  const TImage tiff = TImage::DepuisOctets(Tiff(2, 1, {0, 255, 0, 10, 20, 30}));
  ASSERT_EQ(tiff.Width(), 2);
  EXPECT_EQ(tiff.Couleur(0, 0), RGBCouleur(0, 255, 0));
  EXPECT_EQ(tiff.Couleur(1, 0), RGBCouleur(10, 20, 30));
  EXPECT_EQ(tiff.Alpha(1, 0), 255);
}

TEST(Image, UnreadableOrHugeGifAndTiffRaiseAClearError) {
  // Twelve bytes keep the signature but stop one short of the end of the 13-byte GIF header.
  std::vector<uint8_t> coupe(KGif2x1.begin(), KGif2x1.begin() + 12);
  EXPECT_THROW(TImage::DepuisOctets(coupe), EImageInvalide);
  // A TIFF that announces 60000 × 60000 pixels is refused before they are made.
  EXPECT_THROW(TImage::DepuisOctets(Tiff(60000, 60000, {1, 2, 3})), EImageInvalide);
  const std::vector<uint8_t> signatureSeule = {'M', 'M', 0, 42};
  EXPECT_THROW(TImage::DepuisOctets(signatureSeule), EImageInvalide);
}

TEST(Image, CubicRescaleKeepsFlatColoursAndSizes) {
  TImage img(16, 16, RGBCouleur(10, 200, 30));
  const TImage g = img.Echelle(24, 24);
  EXPECT_EQ(g.Width(), 24);
  EXPECT_EQ(g.Height(), 24);
  // On a flat picture the weights must add up to one everywhere, or the colour would shift. The
  // corners are where the filter reaches past the edge.
  EXPECT_EQ(g.Couleur(0, 0), RGBCouleur(10, 200, 30));
  EXPECT_EQ(g.Couleur(23, 23), RGBCouleur(10, 200, 30));
  const TImage p = img.Echelle(5, 3);
  EXPECT_EQ(p.Couleur(4, 2), RGBCouleur(10, 200, 30));
}

TEST(Image, ExtractClipsToTheImage) {
  TImage img(10, 4, clWhite);
  img.RemplirRect(Rect(5, 0, 10, 4), clRed);
  const TImage e = img.Extraire(Rect(5, 0, 20, 4));
  // Fifteen columns are asked for from x = 5, but the image ends at 10, so five remain.
  EXPECT_EQ(e.Width(), 5);
  EXPECT_EQ(e.Couleur(0, 0), clRed);
}

}  // namespace
