/*
 * Checks how pictures are loaded from resources, scaled to the screen resolution, cut into one
 * image per button state, swapped for colour-blind variants and recorded by the picture trace. The
 * fixture files small generated PNGs in the resource table, and the tests then load them by name.
 * Resolution, colour-blind mode, variants, spy option and trace are shared by the whole process,
 * so TearDown puts them back after each test. The filed resources stay from one test to the next.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <deque>

#include "core/OptionsLibrairies.h"
#include "graphics/DebuggerListeImage.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDPI.h"
#include "graphics/VrGestionPngImage.h"
#include "graphics/VrRessourcesImages.h"
#include "graphics/VrWicImage.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Ressources.h"
#include "VerificationsTest.h"

namespace {

// Resources filed by the tests (their bytes must outlive the table).
void Recenser(const std::string& ANom, std::vector<uint8_t> AOctets, const char* AType = "PNG") {
  // Deques, because push_back leaves references to their elements valid. In a vector, growth would
  // move the short names held inside the string objects.
  static std::deque<std::vector<uint8_t>> octets;
  static std::deque<std::string> noms;
  // SetUp runs before each test, so a resource already filed is left as it is.
  if (TrouverRessource(ANom, AType)) return;
  octets.push_back(std::move(AOctets));
  noms.push_back(ANom);
  RecenserRessource(noms.back(), AType, octets.back());
}

// A strip of six 16 x 16 frames, each its own colour.
std::vector<uint8_t> Bande(int ATaille) {
  TImage b(6 * ATaille, ATaille);
  // Frame i has red 40 * i, so a pixel tells which frame it came from: frame 3 of a 16-pixel strip
  // covers x 48 to 63 with red 120. The last frame reaches 200, still within a byte.
  for (int i = 0; i < 6; ++i) b.RemplirRect(RectTaille(i * ATaille, 0, ATaille, ATaille), RGBCouleur(uint8_t(40 * i), 10, 10));
  return b.VersPng();
}

std::vector<uint8_t> PngPalette(int w, int h) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(w);
  img.height = png_uint_32(h);
  img.format = PNG_FORMAT_RGB_COLORMAP;
  img.colormap_entries = 2;
  const uint8_t palette[6] = {255, 0, 0, 0, 0, 255};
  // Every pixel holds index 1, the palette's second entry, which is blue.
  std::vector<uint8_t> pixels(size_t(w * h), 1);
  png_alloc_size_t taille = 0;
  // With no buffer, this call only works out the size needed; the second call writes the bytes.
  png_image_write_to_memory(&img, nullptr, &taille, 0, pixels.data(), 0, palette);
  std::vector<uint8_t> r(taille);
  png_image_write_to_memory(&img, r.data(), &taille, 0, pixels.data(), 0, palette);
  r.resize(taille);
  return r;
}

class ImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recenser("TESTBANDE", Bande(16));
    Recenser("TESTICONE", TImage(16, 16, clBlue).VersPng());
    Recenser("DaltonienTESTICONE", TImage(16, 16, clLime).VersPng());
    Recenser("TESTPALETTE", PngPalette(96, 16));
  }
  // Without this, a test that changes the resolution or turns the spy on would alter the ones
  // after it.
  void TearDown() override {
    DefinirDPIEcranCourant(96);
    DefinirModeDaltonien(false);
    DefinirVariantesDaltonien({});
    OptionsLibrairiesGlobales().EspionStructureTremalin = false;
    TDebuggerListeImage::Reset();
  }
};

TEST_F(ImagesTest, LoadAdaptsToTheResolutionOnce) {
  TVrPngImage a;
  a.LoadFromResourceName("TESTICONE");
  EXPECT_EQ(a.Width(), 16);
  EXPECT_FALSE(a.Upscaled());
  DefinirDPIEcranCourant(120);
  TVrPngImage b;
  b.LoadFromResourceName("TESTICONE");
  // 16 * 120 / 96 = 20. The image loaded before the change keeps its 16 pixels.
  EXPECT_EQ(b.Width(), 20);
  EXPECT_TRUE(b.Upscaled());
  EXPECT_EQ(b.UpscaleCnt(), 1);
  EXPECT_EQ(b.CloneNoDPI().Width(), 16);
  EXPECT_EQ(b.Image().Couleur(10, 10), clBlue);
  TVrPngImage c;
  // An image assigned directly has no resource name and is not scaled, although the resolution is
  // still 120.
  c.Assign(TImage(3, 3));
  EXPECT_TRUE(c.NomRessource().empty());
  EXPECT_FALSE(c.Upscaled());
  EXPECT_EQ(c.UpscaleCnt(), 0);
  EXPECT_THROW(c.LoadFromResourceName("ABSENTE"), EResNotFound);
}

// The colour-keyed copy shows the image where it has ink and nothing where it had none.
TEST_F(ImagesTest, TransparentBitmapKeysOutItsColour) {
  TImage source(4, 4);  // transparent
  source.RemplirRect(Rect(0, 0, 2, 4), clBlue);
  TVrPngImage i;
  i.Assign(source);
  // Magenta does not occur in the source, so the key cannot be mistaken for ink.
  const TColor cle = RGBCouleur(255, 0, 255);
  const TImage b = i.InitTransparentBitmap(cle);
  ASSERT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Couleur(0, 0), clBlue);
  EXPECT_EQ(b.Alpha(0, 0), 255);
  EXPECT_EQ(b.Alpha(3, 3), 0);
}

TEST_F(ImagesTest, CodecErrorNamesAndTinyTargets) {
  EXPECT_EQ(NomErreurWinCodec(static_cast<int32_t>(0x88982F94u)),
            "Erreur lors de l'utilisation de windowscodecs.dll (ERR WINCODEC_ERR_WIN32ERROR)");
  EXPECT_EQ(NomErreurWinCodec(0), "Erreur lors de l'utilisation de windowscodecs.dll (ERR Unknown WinCodec Error)");
  TImage i(10, 10, clRed);
  // A target 1 pixel wide leaves the image as it was without an error, whereas the width of 0
  // below raises.
  RedimensionnerGraphicWIC(i, 1, 40);
  EXPECT_EQ(i.Width(), 10);
  // An empty target is refused with the scaler's error, not answered by an empty image.
  EXPECT_LEVE(EWinCodec, ::testing::HasSubstr("WINCODEC_ERR_INVALIDPARAMETER"), RedimensionnerImageWIC(&i, 0, 5));
  // The refused call must not have touched the image.
  EXPECT_EQ(i.Width(), 10);
  EXPECT_TRUE(RedimensionnerImageWIC(&i, 20, 20));
  EXPECT_EQ(i.Width(), 20);
}

TEST_F(ImagesTest, StateImageIsCutAgainOnlyWhenTheResolutionChanges) {
  TVrPngImage bande;
  // Loaded without scaling, the strip keeps its 16-pixel frames; scaling happens when a state is
  // cut from it.
  bande.LoadFromResourceNameNoDPI("TESTBANDE");
  TGraphicsEtats etats;
  TGestionPngImage::AddOrUpdateState(etats, &bande, FBITI_Click, 6);
  ASSERT_TRUE(etats[FBITI_Click]);
  EXPECT_FALSE(etats[FBITI_Normal]);
  // Same resolution: nothing is copied again.
  etats[FBITI_Click]->Image().SetPixel(0, 0, clWhite);
  // The white pixel set just above serves as a marker: a fresh cut from the strip would have
  // erased it.
  TGestionPngImage::AddOrUpdateState(etats, &bande, FBITI_Click, 6);
  EXPECT_EQ(etats[FBITI_Click]->Image().Couleur(0, 0), clWhite);
  DefinirDPIEcranCourant(144);
  TGestionPngImage::AddOrUpdateState(etats, &bande, FBITI_Click, 6);
  // At 144 the frame is cut again and scaled: 16 * 144 / 96 = 24.
  EXPECT_EQ(etats[FBITI_Click]->Width(), 24);
  EXPECT_EQ(etats[FBITI_Click]->Height(), 24);
}

struct CasResolution {
  int PixelsParPouce;
  int Cote;
};

class BandeParResolutionTest : public ImagesTest, public ::testing::WithParamInterface<CasResolution> {};

// A strip of six 16 x 16 frames gives every state its own frame, scaled to the resolution.
TEST_P(BandeParResolutionTest, EveryStateGetsItsFrameAtTheResolution) {
  // The resolution is set before any state is cut, since the cut reads it.
  DefinirDPIEcranCourant(GetParam().PixelsParPouce);
  TVrPngImage bande;
  bande.LoadFromResourceNameNoDPI("TESTBANDE");
  TGraphicsEtats etats;
  for (int e = 0; e < KNombreEtats; ++e) {
    const auto etat = static_cast<EnumFBITypeImage>(e);
    TGestionPngImage::AddOrUpdateState(etats, &bande, etat, 6);
    ASSERT_TRUE(etats[etat]) << e;
    EXPECT_EQ(etats[etat]->Width(), GetParam().Cote) << e;
    EXPECT_EQ(etats[etat]->Height(), GetParam().Cote) << e;
    // The centre is sampled because scaling may blend colours near a frame's edges.
    const int m = GetParam().Cote / 2;
    // The state's number is also its frame's index in the strip, so state 2 must show red 80.
    EXPECT_EQ(etats[etat]->Image().Couleur(m, m), RGBCouleur(uint8_t(40 * e), 10, 10)) << e;
  }
}

// Each side is 16 * resolution / 96. The generator names the cases "96Ppp", "120Ppp" and so on;
// googletest requires these names to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cas, BandeParResolutionTest,
                         ::testing::Values(CasResolution{96, 16}, CasResolution{120, 20}, CasResolution{144, 24},
                                           CasResolution{192, 32}),
                         [](const auto& AInfo) { return std::to_string(AInfo.param.PixelsParPouce) + "Ppp"; });

TEST_F(ImagesTest, SingleFrameAndPaletteStrips) {
  TVrPngImage bande;
  bande.LoadFromResourceNameNoDPI("TESTBANDE");
  TGraphicsEtats etats;
  // With a frame count of 1 the whole strip is the state's image, hence the width of 96.
  TGestionPngImage::AddOrUpdateState(etats, &bande, FBITI_Down, 1);
  EXPECT_EQ(etats[FBITI_Down]->Width(), 96);
  TVrPngImage palette;
  palette.LoadFromResourceNameNoDPI("TESTPALETTE");
  EXPECT_EQ(palette.Image().TypeCouleurPng(), TImage::ctPalette);
  TVrPngImage cible;
  // Cutting a state out of a palette image copies nothing: the target stays empty and no error is
  // raised.
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(cible, palette, 0, 6);
  EXPECT_TRUE(cible.Empty());
}

TEST_F(ImagesTest, PlaceholderStripHasSixCrossedFrames) {
  TVrPngImage i;
  TGestionPngImage::GenericPngLoadFromRessError(&i, 16);
  EXPECT_EQ(i.Width(), 96);
  EXPECT_EQ(i.Height(), 16);
  // (5, 2) lies off both diagonals of a 16-pixel frame, so it shows the background. The next line
  // looks at the same point in frame 3, at x = 53.
  EXPECT_EQ(i.Image().Couleur(5, 2), TColor(CouleursEtatsParDefaut[0]));
  EXPECT_EQ(i.Image().Couleur(16 * 3 + 5, 2), TColor(CouleursEtatsParDefaut[3]));
  EXPECT_EQ(i.Image().Couleur(16 + 7, 7), clBlack);  // on a diagonal
  EXPECT_EQ(i.Image().TypeCouleurPng(), TImage::ctRVB);
}

// Only the PNG loader falls back to a 20 x 20 placeholder; the bitmap and JPEG loaders raise.
TEST_F(ImagesTest, MissingPngGivesARedSquare) {
  const auto i = PngDepuisRessource("INCONNUE");
  EXPECT_EQ(i->Width(), 20);
  EXPECT_EQ(i->Height(), 20);
  EXPECT_EQ(i->Image().Couleur(10, 10), clRed);
  EXPECT_THROW(BitmapDepuisRessource("INCONNUE"), EResNotFound);
  EXPECT_THROW(JPEGDepuisRessource("INCONNUE"), EResNotFound);
}

TEST_F(ImagesTest, ColourBlindVariantsByName) {
  // The icon's variant is already among the resources, but it counts only once the variants have
  // been registered from them. This also relies on TearDown having emptied the list after earlier
  // tests.
  EXPECT_FALSE(ExisteVarianteDaltonien("TVrPngImage-#TESTICONE"));
  RecenserVariantesDaltonienDepuisRessources();
  // The key is formed from the class name, "-#" and the resource name, as spelled out above.
  EXPECT_TRUE(CleVarianteDaltonien("TVrPngImage", "TESTICONE"));
  EXPECT_EQ(PngDepuisRessource("TESTICONE")->Image().Couleur(1, 1), clBlue);  // switch off
  DefinirModeDaltonien(true);
  EXPECT_EQ(PngDepuisRessource("TESTICONE")->Image().Couleur(1, 1), clLime);
  EXPECT_EQ(PngDepuisRessource("TESTBANDE")->Width(), 96);  // no variant: its own name
}

TEST_F(ImagesTest, TraceRecordsOnlyWithTheSpyOnOnceAndSorted) {
  PngDepuisRessource("TESTICONE");
  EXPECT_TRUE(TDebuggerListeImage::Traces(TDebuggerListeImage::dtPng).empty());
  // The load made before this line stays out of the trace for good.
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  PngDepuisRessource("TESTICONE");
  PngDepuisRessource("TESTBANDE");
  PngDepuisRessource("TESTICONE");
  // An empty raw text is not recorded, as the last check on dtTextBrut shows.
  TDebuggerListeImage::TraceTexteBrut("");
  PngDepuisRessource("INCONNUE");  // a placeholder is not traced
  RecenserVariantesDaltonienDepuisRessources();
  DefinirModeDaltonien(true);
  PngDepuisRessource("TESTICONE");  // traced under the requested name, not the variant's
  // TESTICONE was loaded first and several times, yet it comes once and after TESTBANDE: the trace
  // is sorted and holds no duplicates.
  EXPECT_EQ(TDebuggerListeImage::Traces(TDebuggerListeImage::dtPng), (std::vector<std::string>{"TESTBANDE", "TESTICONE"}));
  EXPECT_TRUE(TDebuggerListeImage::Traces(TDebuggerListeImage::dtTextBrut).empty());
  TDebuggerListeImage::Reset();
  EXPECT_TRUE(TDebuggerListeImage::Traces(TDebuggerListeImage::dtPng).empty());
}

}  // namespace

// Painting records the pictures painted, not only their loading: a drawn image and a drawn button
// with a picture, painted after the trace was emptied.
TEST_F(ImagesTest, PaintingRecordsThePicturesPaintedForTheSpy) {
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  // The image and its canvas are declared before the controls, which paint on them, and outlive
  // both.
  TImage fond(100, 50, clWhite);
  TCanvasImage canvas(fond);
  auto* image = TDrawControl::Creer<TDrawImage>(nullptr, &canvas, &canvas, false);
  image->FixerImage("TESTICONE");
  image->FixerBornesVisible(0, 0, 20, 20);
  auto* bouton = TDrawControl::Creer<TDrawButton>(nullptr, &canvas, &canvas, false);
  bouton->FixerImage("TESTBANDE");
  bouton->FixerBornesVisible(30, 0, 40, 20);
  // Emptied after the pictures are set, so that whatever is found later can only come from
  // painting.
  TDebuggerListeImage::Reset();
  image->Dessiner();
  bouton->Dessiner();
  EXPECT_EQ(TDebuggerListeImage::Traces(TDebuggerListeImage::dtPng), (std::vector<std::string>{"TESTBANDE", "TESTICONE"}));
  // Created with a null first argument, the controls are released here by the test itself.
  image->Liberer();
  bouton->Liberer();
}
