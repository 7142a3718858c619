/*
 * Holds pictures as rows of 32-bit words, alpha in the top byte, then red, green and blue already
 * multiplied by it, and converts them from and to file formats. DepuisFichier loads the bytes and
 * DepuisOctets picks a decoder from the signature; the decoders check the dimensions before
 * allocating our pixels. The writers work from the same words, dividing the alpha back out or, for
 * JPEG, laying the picture over white. Refusals are thrown as EImageInvalide, while libjpeg's own
 * errors are first brought back by longjmp to a function that returns false.
 */
#include "platform/canvas/Image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"
#include "platform/rtl/PetitBoutiste.h"

// In the messages about unreadable PNG, JPEG, BMP, GIF or TIFF data, the placeholder takes the
// cause: the library's own text or a short word such as "dimensions".
RESOURCESTRING(Image_RS_PngIllisible_S, "Image PNG illisible : %0:s");
RESOURCESTRING(Image_RS_JpegIllisible_S, "Image JPEG illisible : %0:s");
RESOURCESTRING(Image_RS_BmpIllisible_S, "Image BMP illisible : %0:s");
RESOURCESTRING(Image_RS_FormatInconnu, "Format d'image inconnu");
RESOURCESTRING(Image_RS_GifTiffIllisible_S, "Image GIF ou TIFF illisible : %0:s");
RESOURCESTRING(Image_RS_FichierIllisible_S, "Impossible de lire le fichier image %0:s");
RESOURCESTRING(Image_RS_EcriturePng_S, "Impossible d'écrire l'image PNG %0:s");
RESOURCESTRING(Image_RS_EcritureFormat_SS, "Impossible d'écrire l'image %0:s : %1:s");

namespace {
// Bounds of what we agree to decode: 32767 pixels a side and 2^28 pixels in all.
constexpr int64_t KCoteMax = 32767;
constexpr int64_t KPixelsMax = int64_t(1) << 28;

void VerifierTaille(int64_t w, int64_t h, const TResourceString& AMessage) {
  // The sides are tested before the product, which therefore stays small. Both limits matter:
  // 32767 x 32767 passes the first and exceeds the second. AMessage decides which format the error
  // names.
  if (w <= 0 || h <= 0 || w > KCoteMax || h > KCoteMax || w * h > KPixelsMax)
    throw EImageInvalide(FormatRes(AMessage, {std::string("dimensions")}));
}

uint32_t Premultiplier(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Adding 127 rounds to the nearest: 200 at alpha 128 is 25727 / 255 = 100. Alpha 255 leaves the
  // channel unchanged, and alpha 0 makes the whole word zero, losing the colour.
  auto m = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
  return (uint32_t(a) << 24) | (m(r) << 16) | (m(g) << 8) | m(b);
}
}  // namespace

TImage::TImage(int ALargeur, int AHauteur, TColor AFond) {
  Redimensionner(ALargeur, AHauteur);
  // With clNone the pixels stay as Redimensionner left them, fully transparent.
  if (AFond != clNone) Remplir(AFond);
}

// Discards the content rather than scaling it: all pixels become transparent black. Negative sides
// count as 0. Use Echelle to keep the picture.
void TImage::Redimensionner(int ALargeur, int AHauteur) {
  FLargeur = std::max(0, ALargeur);
  FHauteur = std::max(0, AHauteur);
  FPixels.assign(size_t(FLargeur) * size_t(FHauteur), 0u);
}

TColor TImage::Couleur(int AX, int AY) const {
  // clNone tells a point outside the image from a fully transparent one, which gives clBlack.
  if (AX < 0 || AY < 0 || AX >= FLargeur || AY >= FHauteur) return clNone;
  const uint32_t p = FPixels[size_t(AY) * FLargeur + AX];
  const uint32_t a = p >> 24;
  if (a == 0) return clBlack;
  // Divides the alpha back out, rounding to the nearest. Precision lost when storing does not
  // return: 200 at alpha 128 is stored as 100 and read back as (25500 + 64) / 128 = 199.
  auto d = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
  return RGBCouleur(d((p >> 16) & 0xFF), d((p >> 8) & 0xFF), d(p & 0xFF));
}

uint8_t TImage::Alpha(int AX, int AY) const {
  // Outside the image the answer is the same as for a transparent pixel; only Couleur tells them
  // apart.
  if (AX < 0 || AY < 0 || AX >= FLargeur || AY >= FHauteur) return 0;
  return static_cast<uint8_t>(FPixels[size_t(AY) * FLargeur + AX] >> 24);
}

// Replaces the pixel without blending. A system colour is resolved now, so a later theme change
// does not reach pixels already set.
void TImage::SetPixel(int AX, int AY, TColor AColor, uint8_t AAlpha) {
  if (AX < 0 || AY < 0 || AX >= FLargeur || AY >= FHauteur) return;
  const TColor c = CouleurSysteme(AColor);
  FPixels[size_t(AY) * FLargeur + AX] = Premultiplier(RougeDe(c), VertDe(c), BleuDe(c), AAlpha);
}

void TImage::Remplir(TColor AColor, uint8_t AAlpha) { RemplirRect(Rect(0, 0, FLargeur, FHauteur), AColor, AAlpha); }

void TImage::RemplirRect(const TRect& ARect, TColor AColor, uint8_t AAlpha) {
  // Clipping first allows any rectangle, even one partly or wholly outside; when nothing is left,
  // the loop does not run. The pixels are replaced, not blended.
  const TRect r = IntersectionRect(ARect, Rect(0, 0, FLargeur, FHauteur));
  const TColor c = CouleurSysteme(AColor);
  const uint32_t v = Premultiplier(RougeDe(c), VertDe(c), BleuDe(c), AAlpha);
  for (int y = r.Top; y < r.Bottom; ++y)
    std::fill_n(FPixels.begin() + ptrdiff_t(size_t(y) * FLargeur + r.Left), r.Width(), v);
}

void TImage::RendreTransparente(TColor ACle) {
  const TColor c = CouleurSysteme(ACle);
  // Only fully opaque pixels of exactly this colour match. Close shades and partly transparent
  // pixels stay.
  const uint32_t cle = Premultiplier(RougeDe(c), VertDe(c), BleuDe(c), 255);
  for (auto& p : FPixels)
    if (p == cle) p = 0;
}

TImage TImage::Extraire(const TRect& ARect) const {
  // The result covers only the part inside the image, so it can be smaller than asked: Rect(-5, 0,
  // 10, 10) on a 100 x 100 image gives 10 x 10 pixels, starting at column 0.
  const TRect r = IntersectionRect(ARect, Rect(0, 0, FLargeur, FHauteur));
  TImage res(r.Width(), r.Height());
  res.FTypeCouleur = FTypeCouleur;
  for (int y = 0; y < r.Height(); ++y)
    std::copy_n(FPixels.begin() + ptrdiff_t(size_t(r.Top + y) * FLargeur + r.Left), r.Width(),
                res.FPixels.begin() + ptrdiff_t(size_t(y) * res.FLargeur));
  return res;
}

namespace {
double Cubique(double x) {
  // Catmull-Rom (a = -0.5).
  x = std::fabs(x);
  // The curve is 1 at 0 and 0 at the other whole distances, so scaling to the same size keeps
  // samples unchanged. Between 1 and 2 it is negative (-0.0625 at 1.5), so sums can leave 0..255
  // and Echelle must clamp them.
  if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

// W[k] applies to source sample Debut + k. Debut may be negative and the run may pass the far
// edge, so the reader clamps the position.
struct TPoids {
  int Debut = 0;
  std::vector<double> W;
};

// Weights of each target sample along one axis; the filter widens when shrinking.
std::vector<TPoids> PoidsAxe(int ASource, int ACible) {
  std::vector<TPoids> res(static_cast<size_t>(ACible));
  const double echelle = double(ASource) / ACible;
  // Enlarging keeps the curve at its natural width. Shrinking 100 samples to 25 stretches it four
  // times, so the skipped source samples still contribute.
  const double support = std::max(1.0, echelle);
  for (int i = 0; i < ACible; ++i) {
    // Aligns sample centres rather than edges. From 4 samples to 2, target 0 is centred at 0.5,
    // halfway between sources 0 and 1, and takes in positions -3 to 4.
    const double centre = (i + 0.5) * echelle - 0.5;
    const int debut = static_cast<int>(std::floor(centre - 2 * support)) + 1;
    const int fin = static_cast<int>(std::floor(centre + 2 * support));
    TPoids& p = res[size_t(i)];
    p.Debut = debut;
    double somme = 0;
    for (int j = debut; j <= fin; ++j) {
      const double w = Cubique((j - centre) / support);
      p.W.push_back(w);
      somme += w;
    }
    // Making the weights add up to 1 keeps a flat area at its exact level.
    if (somme != 0)
      for (double& w : p.W) w /= somme;
  }
  return res;
}
}  // namespace

TImage TImage::Echelle(int ALargeur, int AHauteur) const {
  TImage res(ALargeur, AHauteur);
  res.FTypeCouleur = FTypeCouleur;
  // Must precede PoidsAxe, which divides by the target size. It also stops negative sizes, which
  // the constructor has turned into an empty image.
  if (Empty() || res.Empty()) return res;
  const auto px = PoidsAxe(FLargeur, ALargeur);
  const auto py = PoidsAxe(FHauteur, AHauteur);
  // Horizontal pass into doubles (4 channels), then vertical.
  std::vector<double> tmp(size_t(ALargeur) * FHauteur * 4);
  for (int y = 0; y < FHauteur; ++y)
    for (int x = 0; x < ALargeur; ++x) {
      double acc[4] = {0, 0, 0, 0};
      const TPoids& p = px[size_t(x)];
      for (size_t k = 0; k < p.W.size(); ++k) {
        // Positions beyond the border repeat the edge pixel.
        const int sx = std::clamp(p.Debut + int(k), 0, FLargeur - 1);
        const uint32_t v = FPixels[size_t(y) * FLargeur + sx];
        // Channel 0 is blue, then green, red and alpha. Since the colours are premultiplied,
        // transparent pixels add no colour to their neighbours.
        for (int c = 0; c < 4; ++c) acc[c] += p.W[k] * double((v >> (8 * c)) & 0xFF);
      }
      std::copy_n(acc, 4, tmp.begin() + ptrdiff_t((size_t(y) * ALargeur + x) * 4));
    }
  for (int y = 0; y < AHauteur; ++y)
    for (int x = 0; x < ALargeur; ++x) {
      double acc[4] = {0, 0, 0, 0};
      const TPoids& p = py[size_t(y)];
      for (size_t k = 0; k < p.W.size(); ++k) {
        const int sy = std::clamp(p.Debut + int(k), 0, FHauteur - 1);
        // The first pass is kept unrounded, so rounding happens once, at the end.
        const double* s = &tmp[(size_t(sy) * ALargeur + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += p.W[k] * s[c];
      }
      uint32_t canaux[4];
      for (int c = 0; c < 4; ++c) canaux[c] = static_cast<uint32_t>(std::clamp(std::lround(acc[c]), 0L, 255L));
      // Premultiplied: no colour channel above alpha.
      for (int c = 0; c < 3; ++c) canaux[c] = std::min(canaux[c], canaux[3]);
      res.FPixels[size_t(y) * ALargeur + x] = canaux[0] | (canaux[1] << 8) | (canaux[2] << 16) | (canaux[3] << 24);
    }
  return res;
}

// ---- PNG ----

TImage TImage::DepuisPng(std::span<const uint8_t> AOctets) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  // Reads only the header; img then holds libpng state to be released. The version must be set
  // beforehand, or libpng refuses the structure.
  if (!png_image_begin_read_from_memory(&img, AOctets.data(), AOctets.size()))
    throw EImageInvalide(FormatRes(Image_RS_PngIllisible_S, {std::string(img.message)}));
  // The file's own colour type must be taken before img.format is overwritten with the layout
  // wanted for output.
  int type;
  if (img.format & PNG_FORMAT_FLAG_COLORMAP)
    type = ctPalette;
  else if (img.format & PNG_FORMAT_FLAG_COLOR)
    type = (img.format & PNG_FORMAT_FLAG_ALPHA) ? ctRVBA : ctRVB;
  else
    type = (img.format & PNG_FORMAT_FLAG_ALPHA) ? ctGrisAlpha : ctGris;
  try {
    VerifierTaille(img.width, img.height, Image_RS_PngIllisible_S);
  } catch (...) {
    // Until png_image_finish_read has run, releasing the libpng state is up to us.
    png_image_free(&img);
    throw;
  }
  // Asks libpng to convert whatever the file holds to 8-bit blue, green, red, alpha, with colours
  // not multiplied by alpha. PNG_IMAGE_SIZE below depends on this value.
  img.format = PNG_FORMAT_BGRA;
  TImage res(int(img.width), int(img.height));
  res.FTypeCouleur = type;
  std::vector<uint8_t> brut(PNG_IMAGE_SIZE(img));
  // Releases the libpng state itself, on failure too, so no png_image_free follows.
  if (!png_image_finish_read(&img, nullptr, brut.data(), 0, nullptr))
    throw EImageInvalide(FormatRes(Image_RS_PngIllisible_S, {std::string(img.message)}));
  for (size_t i = 0; i < res.FPixels.size(); ++i)
    res.FPixels[i] = Premultiplier(brut[i * 4 + 2], brut[i * 4 + 1], brut[i * 4], brut[i * 4 + 3]);
  return res;
}

std::vector<uint8_t> TImage::VersPng() const {
  std::vector<uint8_t> brut(FPixels.size() * 4);
  for (size_t i = 0; i < FPixels.size(); ++i) {
    const uint32_t p = FPixels[i];
    const uint32_t a = p >> 24;
    // PNG stores colours not multiplied by alpha, so the division is undone as in Couleur. Alpha 0
    // gives 0 and avoids dividing by zero.
    auto d = [a](uint32_t c) { return static_cast<uint8_t>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
    brut[i * 4] = d(p & 0xFF);
    brut[i * 4 + 1] = d((p >> 8) & 0xFF);
    brut[i * 4 + 2] = d((p >> 16) & 0xFF);
    brut[i * 4 + 3] = static_cast<uint8_t>(a);
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(FLargeur);
  img.height = png_uint_32(FHauteur);
  // The format has an alpha channel whatever FTypeCouleur says.
  img.format = PNG_FORMAT_BGRA;
  png_alloc_size_t taille = 0;
  // With a null buffer, this call only computes the size needed; the second call writes the data.
  if (!png_image_write_to_memory(&img, nullptr, &taille, 0, brut.data(), 0, nullptr))
    throw EImageInvalide(FormatRes(Image_RS_EcriturePng_S, {std::string(img.message)}));
  std::vector<uint8_t> res(taille);
  if (!png_image_write_to_memory(&img, res.data(), &taille, 0, brut.data(), 0, nullptr))
    throw EImageInvalide(FormatRes(Image_RS_EcriturePng_S, {std::string(img.message)}));
  // The second call sets taille to the bytes really written, so any excess is cut off.
  res.resize(taille);
  return res;
}

void TImage::EnregistrerPng(const std::string& AChemin) const {
  // Encoding comes before opening, so an image that cannot be encoded leaves an existing file
  // untouched.
  const auto octets = VersPng();
  std::ofstream f(AChemin, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(octets.data()), std::streamsize(octets.size()));
  // Also catches a failed opening, since writing to a failed stream leaves it failed.
  if (!f) throw EImageInvalide(FormatRes(Image_RS_EcriturePng_S, {AChemin}));
}

// AType must not be null and must be exactly "jpeg", "bmp" or "tiff"; it also goes to gdk-pixbuf
// as the name of the format.
std::vector<uint8_t> TImage::VersFormat(const char* AType) const {
  const std::string_view type(AType);
  const bool jpeg = type == "jpeg";
  if (!jpeg && type != "bmp" && type != "tiff") throw EImageInvalide(FormatRes(Image_RS_EcritureFormat_SS, {std::string(type), "format"}));
  if (FLargeur <= 0 || FHauteur <= 0) throw EImageInvalide(FormatRes(Image_RS_EcritureFormat_SS, {std::string(type), "dimensions"}));
  // JPEG has no transparency: what is transparent is written over white.
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, !jpeg, 8, FLargeur, FHauteur);
  if (!pb) throw EImageInvalide(FormatRes(Image_RS_EcritureFormat_SS, {std::string(type), "dimensions"}));
  // Rows may be padded, so they must be stepped by the row stride and not by width times channels.
  const int canaux = gdk_pixbuf_get_n_channels(pb), pas = gdk_pixbuf_get_rowstride(pb);
  guchar* cible = gdk_pixbuf_get_pixels(pb);
  for (int y = 0; y < FHauteur; ++y)
    for (int x = 0; x < FLargeur; ++x) {
      const uint32_t p = FPixels[static_cast<size_t>(y) * FLargeur + x];
      const uint32_t a = p >> 24;
      guchar* d = cible + static_cast<size_t>(y) * pas + static_cast<size_t>(x) * canaux;
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;  // red, green, blue, premultiplied
        // Over white, a premultiplied channel only needs the white showing through: 100 at alpha
        // 128 gives 100 + 127 = 227. It cannot pass 255 as long as no channel exceeds its alpha.
        // The other formats get the colour divided back out.
        d[c] = static_cast<guchar>(jpeg ? v + (255 - a) : a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
      }
      if (!jpeg) d[3] = static_cast<guchar>(a);
    }
  gchar* tampon = nullptr;
  gsize taille = 0;
  GError* erreur = nullptr;
  const bool ok = jpeg ? gdk_pixbuf_save_to_buffer(pb, &tampon, &taille, AType, &erreur, "quality", "90", nullptr)
                       : gdk_pixbuf_save_to_buffer(pb, &tampon, &taille, AType, &erreur, nullptr);
  g_object_unref(pb);
  // The pixbuf is already released at this point, so throwing does not leak it. The message is
  // copied before its GError is freed.
  if (!ok) {
    const std::string message = erreur ? erreur->message : "?";
    if (erreur) g_error_free(erreur);
    throw EImageInvalide(FormatRes(Image_RS_EcritureFormat_SS, {std::string(type), message}));
  }
  // The buffer belongs to GLib and must go back through g_free, hence the copy.
  std::vector<uint8_t> res(reinterpret_cast<const uint8_t*>(tampon), reinterpret_cast<const uint8_t*>(tampon) + taille);
  g_free(tampon);
  return res;
}

// ---- JPEG ----

namespace {
// Mgr must stay the first member: libjpeg knows only its address, and SortieErreurJpeg casts that
// back to the whole structure.
struct TErreurJpeg {
  jpeg_error_mgr Mgr;
  std::jmp_buf Saut;
  char Message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never return. The text is formatted first, while cinfo is still
// intact, then control jumps to the setjmp in DecoderJpeg.
void SortieErreurJpeg(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<TErreurJpeg*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->Message);
  std::longjmp(e->Saut, 1);
}

// Data that ends early (the stream, or the scan at a marker) is an unreadable image: left to the
// library, a few bytes that announce a large picture would be filled out with grey lines, at the
// cost of decoding the whole picture.
void MessageJpeg(j_common_ptr cinfo, int ANiveau) {
  const int code = cinfo->err->msg_code;
  // A negative level is a warning. Other warnings and trace messages are dropped silently, and
  // decoding goes on.
  if (ANiveau < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) SortieErreurJpeg(cinfo);
}

// Decodes into ARGB rows; returns false with the library's message on failure. Kept free of
// objects with destructors, since libjpeg reports errors with longjmp.
bool DecoderJpeg(const uint8_t* AData, size_t ATaille, std::vector<uint32_t>* APixels, int* AW, int* AH,
                 char* AMessage) {
  jpeg_decompress_struct cinfo;
  TErreurJpeg err;
  cinfo.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = SortieErreurJpeg;
  err.Mgr.emit_message = MessageJpeg;
  err.Message[0] = 0;
  // Must be set before the first library call that can fail. It gives 0 when first passed and 1
  // when SortieErreurJpeg jumps back; all decoding errors end here. AMessage must have room for
  // JMSG_LENGTH_MAX characters.
  if (setjmp(err.Saut)) {
    jpeg_destroy_decompress(&cinfo);
    std::strncpy(AMessage, err.Message, JMSG_LENGTH_MAX);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // The bytes are not copied, so AData must stay valid until decoding ends.
  jpeg_mem_src(&cinfo, AData, static_cast<unsigned long>(ATaille));
  jpeg_read_header(&cinfo, TRUE);
  // Has to come after the header is read, which sets a default, and before decompression starts,
  // which fixes the output size and layout.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int64_t w = cinfo.output_width, h = cinfo.output_height;
  // Even a blank picture takes at least a bit per 8 x 8 block: far fewer bytes announce a picture
  // whose data is missing, refused before its pixels are allocated.
  constexpr int64_t KPixelsParOctetMax = 16384;
  // With 1,000 bytes, at most 16,384,000 pixels are accepted: 4000 x 4000 passes and 5000 x 5000
  // is refused.
  if (w <= 0 || h <= 0 || w > KCoteMax || h > KCoteMax || w * h > KPixelsMax ||
      w * h > int64_t(ATaille) * KPixelsParOctetMax) {
    jpeg_destroy_decompress(&cinfo);
    std::strncpy(AMessage, "dimensions", JMSG_LENGTH_MAX);
    return false;
  }
  *AW = int(w);
  *AH = int(h);
  APixels->assign(size_t(w * h), 0);
  // The row comes from libjpeg's own pool and goes with cinfo, so a longjmp does not leak it.
  JSAMPLE* ligne = static_cast<JSAMPLE*>((*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                                   JPOOL_IMAGE, size_t(w) * 3));
  while (cinfo.output_scanline < cinfo.output_height) {
    // Read before jpeg_read_scanlines, which advances output_scanline.
    const size_t y = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &ligne, 1);
    for (int64_t x = 0; x < w; ++x)
      (*APixels)[y * size_t(w) + size_t(x)] =
          0xFF000000u | (uint32_t(ligne[x * 3]) << 16) | (uint32_t(ligne[x * 3 + 1]) << 8) | ligne[x * 3 + 2];
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}
}  // namespace

TImage TImage::DepuisJpeg(std::span<const uint8_t> AOctets) {
  TImage res;
  char message[JMSG_LENGTH_MAX] = {0};
  int w = 0, h = 0;
  // The decoder fills FPixels directly; the dimensions are set only after it succeeds. Its pixels
  // are opaque, so they need no premultiplying.
  if (!DecoderJpeg(AOctets.data(), AOctets.size(), &res.FPixels, &w, &h, message))
    throw EImageInvalide(FormatRes(Image_RS_JpegIllisible_S, {std::string(message)}));
  res.FLargeur = w;
  res.FHauteur = h;
  res.FTypeCouleur = ctRVB;
  return res;
}

// ---- BMP ----

namespace {
// Little-endian reads over bytes it does not own. Each accessor checks its range first, so a short
// file throws instead of being read past its end.
class TLecteur {
 public:
  explicit TLecteur(std::span<const uint8_t> AOctets) : F(AOctets) {}
  uint32_t U32(size_t APos) const { return Verifier(APos, 4), LirePetitBoutiste<uint32_t>(F.data() + APos); }
  uint16_t U16(size_t APos) const { return Verifier(APos, 2), LirePetitBoutiste<uint16_t>(F.data() + APos); }
  uint8_t U8(size_t APos) const { return Verifier(APos, 1), F[APos]; }
  void Verifier(size_t APos, size_t ATaille) const {
    // Subtracting from the size, once APos is known to be within it, avoids the overflow that APos
    // + ATaille could have.
    if (APos > F.size() || ATaille > F.size() - APos)
      throw EImageInvalide(FormatRes(Image_RS_BmpIllisible_S, {std::string("tronquée")}));
  }

 private:
  std::span<const uint8_t> F;
};

// Position and width of a channel mask, to scale its value to 0..255.
struct TMasque {
  uint32_t M = 0;
  int Decalage = 0;
  int Bits = 0;
  // The mask 0x03E0 gives a shift of 5 and a width of 5. A zero mask must leave early, as the
  // search for its lowest set bit would not end.
  explicit TMasque(uint32_t AM) : M(AM) {
    if (!M) return;
    while (!((M >> Decalage) & 1)) ++Decalage;
    while (Decalage + Bits < 32 && ((M >> (Decalage + Bits)) & 1)) ++Bits;
  }
  uint8_t Valeur(uint32_t v) const {
    // An absent mask reads as full, which makes pixels opaque when there is no alpha mask.
    if (!M) return 255;
    const uint32_t brut = (v & M) >> Decalage;
    const uint32_t max = Bits >= 32 ? 0xFFFFFFFFu : ((1u << Bits) - 1);
    // Scales to 0..255 with rounding: in a 5-bit channel, 31 gives 255 and 16 gives (4080 + 15) /
    // 31 = 132. The 64-bit product is needed for wide masks.
    return static_cast<uint8_t>((uint64_t(brut) * 255 + max / 2) / max);
  }
};
}  // namespace

TImage TImage::DepuisBmp(std::span<const uint8_t> AOctets) {
  const TLecteur l(AOctets);
  auto erreur = [](const char* m) { return EImageInvalide(FormatRes(Image_RS_BmpIllisible_S, {std::string(m)})); };
  if (l.U8(0) != 'B' || l.U8(1) != 'M') throw erreur("signature");
  const uint32_t offsetPixels = l.U32(10);
  const uint32_t tailleEntete = l.U32(14);
  int64_t w, h;
  int bpp;
  uint32_t compression = 0, nbCouleurs = 0;
  size_t tailleEntreePalette = 4;
  // The 12-byte header has 16-bit dimensions, three-byte palette entries and no compression field.
  if (tailleEntete == 12) {
    w = l.U16(18);
    h = static_cast<int16_t>(l.U16(20));
    bpp = l.U16(24);
    tailleEntreePalette = 3;
  } else if (tailleEntete >= 40) {
    w = static_cast<int32_t>(l.U32(18));
    h = static_cast<int32_t>(l.U32(22));
    bpp = l.U16(28);
    compression = l.U32(30);
    nbCouleurs = l.U32(46);
  } else {
    throw erreur("en-tête");
  }
  // A positive height means that the bottom row is stored first; a negative one, that the top row
  // is. The sign is noted before being removed, in 64 bits, where -2^31 can be negated.
  const bool basEnHaut = h > 0;
  h = h < 0 ? -h : h;
  VerifierTaille(w, h, Image_RS_BmpIllisible_S);
  uint32_t mr = 0x00FF0000, mg = 0x0000FF00, mb = 0x000000FF, ma = 0;
  // Without masks in the file, 16-bit pixels have five bits per channel, with the top bit unused.
  if (bpp == 16) mr = 0x7C00, mg = 0x03E0, mb = 0x001F;
  if (compression == 3 || compression == 6) {
    if (bpp != 16 && bpp != 32) throw erreur("masques");
    // The masks follow a 40-byte header, or sit inside a larger one.
    const size_t pos = 14 + 40;
    mr = l.U32(pos), mg = l.U32(pos + 4), mb = l.U32(pos + 8);
    if (compression == 6 || tailleEntete >= 56) ma = l.U32(pos + 12);
  } else if (compression != 0) {
    throw erreur("compression");
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) throw erreur("profondeur");
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // A count of 0 means the full palette, 256 entries at 8 bits. A larger count than the depth
    // can index is cut down.
    const uint32_t n = nbCouleurs ? std::min<uint32_t>(nbCouleurs, 1u << bpp) : (1u << bpp);
    const size_t pos = 14 + tailleEntete + ((compression == 3 && tailleEntete == 40) ? 12 : 0);
    for (uint32_t i = 0; i < n; ++i) {
      const size_t p = pos + i * tailleEntreePalette;
      palette.push_back(0xFF000000u | (uint32_t(l.U8(p + 2)) << 16) | (uint32_t(l.U8(p + 1)) << 8) | l.U8(p));
    }
  }
  // Rows are padded to 4 bytes: 5 pixels at 24 bits take 15 bytes and are stored in 16.
  const size_t ligne = ((size_t(w) * size_t(bpp) + 31) / 32) * 4;
  // Checks the whole pixel area before the image is allocated.
  l.Verifier(offsetPixels, ligne * size_t(h));
  const TMasque MR(mr), MG(mg), MB(mb), MA(ma);
  TImage res{int(w), int(h)};
  res.FTypeCouleur = (ma != 0) ? ctRVBA : ctRVB;
  bool alphaNul = true;
  for (int64_t y = 0; y < h; ++y) {
    const size_t src = offsetPixels + size_t(basEnHaut ? h - 1 - y : y) * ligne;
    for (int64_t x = 0; x < w; ++x) {
      uint32_t v;
      if (bpp <= 8) {
        const size_t bit = size_t(x) * size_t(bpp);
        const uint8_t octet = l.U8(src + bit / 8);
        // The leftmost pixel is in the highest bits. At 4 bits, pixel 3 starts at bit 12, so it is
        // the low half of the row's second byte.
        const uint32_t idx = (octet >> (8 - bpp - (bit % 8))) & ((1u << bpp) - 1);
        // An index beyond a shortened palette gives opaque black.
        v = idx < palette.size() ? palette[idx] : 0xFF000000u;
      } else {
        uint32_t brut;
        if (bpp == 16)
          brut = l.U16(src + size_t(x) * 2);
        else if (bpp == 24)
          brut = uint32_t(l.U8(src + size_t(x) * 3)) | uint32_t(l.U8(src + size_t(x) * 3 + 1)) << 8 |
                 uint32_t(l.U8(src + size_t(x) * 3 + 2)) << 16;
        else
          brut = l.U32(src + size_t(x) * 4);
        const uint8_t a = MA.Valeur(brut);
        if (ma && a) alphaNul = false;
        v = (uint32_t(a) << 24) | (uint32_t(MR.Valeur(brut)) << 16) | (uint32_t(MG.Valeur(brut)) << 8) | MB.Valeur(brut);
      }
      res.FPixels[size_t(y) * size_t(w) + size_t(x)] =
          Premultiplier(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24));
    }
  }
  // An alpha mask that is zero everywhere is an unused channel: the image is opaque.
  if (ma && alphaNul) {
    for (auto& p : res.FPixels) p |= 0xFF000000u;
    res.FTypeCouleur = ctRVB;
  }
  return res;
}

namespace {

// GIF and TIFF pictures of a page stay far below the other formats' bound: the toolkit's buffer
// and ours both hold the pixels.
constexpr int64_t KPixelsMaxGifTiff = int64_t(1) << 24;

// Both sides must pass this before they are multiplied, which keeps the product within 64 bits.
bool CoteGifTiffAdmis(int64_t AValeur) { return AValeur > 0 && AValeur <= KCoteMax; }

// The size a GIF's header announces (its logical screen), read before any decoder runs.
bool TailleGif(std::span<const uint8_t> AOctets, int64_t& ALargeur, int64_t& AHauteur) {
  if (AOctets.size() < 10) return false;
  // The two 16-bit sides follow the six signature bytes, low byte first: 0x40 0x01 is 320.
  ALargeur = AOctets[6] | (AOctets[7] << 8);
  AHauteur = AOctets[8] | (AOctets[9] << 8);
  return true;
}

// The size the first directory of a TIFF announces (ImageWidth and ImageLength), read before any
// decoder runs; false when the directory or either tag is missing or out of the bytes.
bool TailleTiff(std::span<const uint8_t> AOctets, int64_t& ALargeur, int64_t& AHauteur) {
  if (AOctets.size() < 8) return false;
  // 'I' means low byte first. Anything else is read as high byte first, so the caller must have
  // checked the signature.
  const bool petit = AOctets[0] == 'I';
  // Does not check its range, so callers must do that first. The bytes 01 00 read as 1 in one
  // order and 256 in the other.
  auto lire = [&](size_t APosition, int ATaille) -> uint32_t {
    uint32_t v = 0;
    for (int i = 0; i < ATaille; ++i)
      v |= uint32_t(AOctets[APosition + static_cast<size_t>(petit ? i : ATaille - 1 - i)]) << (8 * i);
    return v;
  };
  const size_t repertoire = lire(4, 4);
  // The length test above keeps this subtraction from wrapping below zero.
  if (repertoire > AOctets.size() - 2) return false;
  const size_t nombre = lire(repertoire, 2);
  // -1 marks a tag not yet met. A stored 0 passes this function and is refused by
  // CoteGifTiffAdmis.
  ALargeur = AHauteur = -1;
  for (size_t i = 0; i < nombre; ++i) {
    // Entries of 12 bytes follow the two-byte count: tag, type, number of values, then the value
    // at offset 8.
    const size_t e = repertoire + 2 + i * 12;
    if (e + 12 > AOctets.size()) return false;
    const uint32_t etiquette = lire(e, 2), genre = lire(e + 2, 2);
    if (etiquette != 256 && etiquette != 257) continue;
    if (genre != 3 && genre != 4) return false;
    // A 16-bit value occupies the first two bytes of its four-byte field in either byte order, so
    // reading four would be wrong for big-endian files.
    const int64_t valeur = genre == 3 ? lire(e + 8, 2) : lire(e + 8, 4);
    (etiquette == 256 ? ALargeur : AHauteur) = valeur;
  }
  return ALargeur >= 0 && AHauteur >= 0;
}

}  // namespace

TImage TImage::DepuisGifOuTiff(std::span<const uint8_t> AOctets) {
  // gdk-pixbuf decodes them (the first frame of an animation), with the decoder of the format the
  // signature names and never another; the size the header announces is checked before any
  // decoder runs, and again as soon as the decoder reads it.
  const bool gif = AOctets.size() >= 6 && (std::memcmp(AOctets.data(), "GIF87a", 6) == 0 || std::memcmp(AOctets.data(), "GIF89a", 6) == 0);
  const bool tiff = AOctets.size() >= 4 && (std::memcmp(AOctets.data(), "II*\0", 4) == 0 || std::memcmp(AOctets.data(), "MM\0*", 4) == 0);
  int64_t largeur = 0, hauteur = 0;
  // When neither signature matches, taille is false and the sizes stay 0; the error then says
  // "format" rather than "dimensions".
  const bool taille = gif ? TailleGif(AOctets, largeur, hauteur) : tiff && TailleTiff(AOctets, largeur, hauteur);
  if (!taille || !CoteGifTiffAdmis(largeur) || !CoteGifTiffAdmis(hauteur) || largeur * hauteur > KPixelsMaxGifTiff)
    throw EImageInvalide(FormatRes(Image_RS_GifTiffIllisible_S, {std::string(gif || tiff ? "dimensions" : "format")}));
  GdkPixbufLoader* chargeur = gdk_pixbuf_loader_new_with_type(gif ? "gif" : "tiff", nullptr);
  if (!chargeur) throw EImageInvalide(FormatRes(Image_RS_GifTiffIllisible_S, {std::string(gif ? "gif" : "tiff")}));
  bool refusee = false;
  // The handler runs while the loader is being fed and writes to refusee through its pointer, so
  // that variable must outlive the loader.
  g_signal_connect(chargeur, "size-prepared",
                   G_CALLBACK(+[](GdkPixbufLoader* L, gint W, gint H, gpointer P) {
                     if (W <= 0 || H <= 0 || W > KCoteMax || H > KCoteMax || int64_t(W) * H > KPixelsMaxGifTiff) {
                       *static_cast<bool*>(P) = true;
                       // The handler cannot stop the load by a return value, so it reduces the
                       // output to one pixel; refusee makes the result be dropped afterwards.
                       gdk_pixbuf_loader_set_size(L, 1, 1);
                     }
                   }),
                   &refusee);
  GError* erreur = nullptr;
  const bool ecrit = gdk_pixbuf_loader_write(chargeur, AOctets.data(), AOctets.size(), &erreur);
  GError* erreurFin = nullptr;
  // A loader must be closed even after a failed write. The closing error is asked for only when
  // writing succeeded, so the first cause is the one reported.
  const bool ferme = gdk_pixbuf_loader_close(chargeur, ecrit ? &erreurFin : nullptr);
  std::string message = erreur ? erreur->message : erreurFin ? erreurFin->message : "";
  if (erreur) g_error_free(erreur);
  if (erreurFin) g_error_free(erreurFin);
  // The pixbuf belongs to the loader, so the loader must be kept until the pixels have been
  // copied.
  GdkPixbuf* pb = ecrit && ferme && !refusee ? gdk_pixbuf_loader_get_pixbuf(chargeur) : nullptr;
  if (refusee) message = "dimensions";
  if (!pb || gdk_pixbuf_get_colorspace(pb) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pb) != 8) {
    g_object_unref(chargeur);
    throw EImageInvalide(FormatRes(Image_RS_GifTiffIllisible_S, {message.empty() ? std::string("?") : message}));
  }
  const int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
  const int canaux = gdk_pixbuf_get_n_channels(pb), pas = gdk_pixbuf_get_rowstride(pb);
  const bool alpha = gdk_pixbuf_get_has_alpha(pb);
  const guchar* source = gdk_pixbuf_read_pixels(pb);
  TImage res;
  try {
    VerifierTaille(w, h, Image_RS_GifTiffIllisible_S);
    res = TImage(w, h);
  } catch (...) {
    // Both the size check and the allocation can throw, and the loader would otherwise leak.
    g_object_unref(chargeur);
    throw;
  }
  res.FTypeCouleur = alpha ? ctRVBA : ctRVB;
  for (int y = 0; y < h; ++y) {
    const guchar* ligne = source + static_cast<size_t>(y) * pas;
    uint32_t* cible = res.Pixels() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const guchar* p = ligne + static_cast<size_t>(x) * canaux;
      // gdk-pixbuf keeps colours apart from alpha, so they are multiplied here. Without an alpha
      // channel, p[3] would belong to the next pixel or lie past the row.
      cible[x] = Premultiplier(p[0], p[1], p[2], alpha ? p[3] : 255);
    }
  }
  g_object_unref(chargeur);
  return res;
}

// Decides by the first bytes alone. They only select the decoder, which can still refuse: "GIF8"
// followed by an unknown version is sent to DepuisGifOuTiff and rejected there.
TImage TImage::DepuisOctets(std::span<const uint8_t> AOctets) {
  static constexpr uint8_t SigPng[] = {0x89, 'P', 'N', 'G'};
  if (AOctets.size() >= 4 && std::equal(SigPng, SigPng + 4, AOctets.begin())) return DepuisPng(AOctets);
  if (AOctets.size() >= 3 && AOctets[0] == 0xFF && AOctets[1] == 0xD8 && AOctets[2] == 0xFF) return DepuisJpeg(AOctets);
  if (AOctets.size() >= 2 && AOctets[0] == 'B' && AOctets[1] == 'M') return DepuisBmp(AOctets);
  static constexpr uint8_t SigGif[] = {'G', 'I', 'F', '8'}, SigTiffI[] = {'I', 'I', 42, 0}, SigTiffM[] = {'M', 'M', 0, 42};
  if (AOctets.size() >= 4 && (std::equal(SigGif, SigGif + 4, AOctets.begin()) || std::equal(SigTiffI, SigTiffI + 4, AOctets.begin()) ||
                              std::equal(SigTiffM, SigTiffM + 4, AOctets.begin())))
    return DepuisGifOuTiff(AOctets);
  throw EImageInvalide(LoadResString(Image_RS_FormatInconnu));
}

TImage TImage::DepuisFichier(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  if (!f) throw EImageInvalide(FormatRes(Image_RS_FichierIllisible_S, {AChemin}));
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives no bytes and ends as an unknown format.
  std::vector<uint8_t> octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return DepuisOctets(octets);
}
