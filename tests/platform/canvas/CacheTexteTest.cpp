#include "platform/canvas/CacheTexte.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "VerificationsTest.h"
#include "platform/canvas/CanvasCairo.h"

#include <cairo.h>

namespace {

// One text in one face: the same words come back in several faces, so that a layout kept for one
// face would show in another.
struct TCelluleTexte {
  const char* Nom;
  int Hauteur;
  TFontStyles Style;
  const char* Texte;
};

constexpr TCelluleTexte KCellules[] = {
    {"Arial", -11, 0, "Dupont"},         {"Arial", -11, fsBold, "Dupont"},   {"Arial", -16, 0, "Dupont"},
    {"Arial", -11, fsUnderline, "Dupont"}, {"Arial", -11, fsStrikeOut, "Dupont"}, {"Tahoma", -11, 0, "Dupont"},
    {"Arial", 14, fsItalic, "Dupont"},   {"Arial", -11, 0, "1 234,50 €"},    {"Arial", -11, fsBold, "1 234,50 €"},
    {"Courier New", -12, 0, "Wg fi"},    {"Arial", -11, 0, "Wg fi"},         {"Arial", -11, fsBold, "Montpellier"},
};

// What a paint leaves: its pixels and the measurements taken on the way.
struct TPeinture {
  std::vector<uint32_t> Pixels;
  std::vector<TSize> Tailles;
  std::vector<std::vector<int>> Positions;
  std::vector<std::optional<TRect>> Encres;
  bool operator==(const TPeinture&) const = default;
};

// Each cell measured, drawn with its background and drawn again (a hit right after the layout is made).
TPeinture Peindre() {
  TImage image(260, 24 * std::size(KCellules), clWhite);
  TPeinture p;
  {
    TCanvasImage c(image);
    c.Brush.Color = clLime;
    int y = 0;
    for (const auto& cel : KCellules) {
      c.Font.Name = cel.Nom;
      c.Font.Height = cel.Hauteur;
      c.Font.Style = cel.Style;
      c.Font.Color = clBlack;
      p.Tailles.push_back(c.TextExtent(cel.Texte));
      p.Positions.push_back(c.PositionsCaracteres(cel.Texte));
      p.Encres.push_back(c.LimitesEncre(cel.Texte));
      c.Brush.Style = TBrushStyle::bsSolid;
      c.TextOut(2, y, cel.Texte);
      c.Brush.Style = TBrushStyle::bsClear;
      c.TextOut(130, y, cel.Texte);
      y += 24;
    }
    c.Terminer();
  }
  p.Pixels.assign(image.Pixels(), image.Pixels() + image.Width() * image.Height());
  return p;
}

struct TCasLimites {
  const char* Nom;
  TLimitesCacheTexte Limites;
  friend void PrintTo(const TCasLimites& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }
};

class CacheTexteLimites : public ::testing::TestWithParam<TCasLimites> {};

TEST_P(CacheTexteLimites, KeptLayoutsDrawAndMeasureAsFreshOnes) {
  const TLimitesCacheTexte avant = LimitesCacheTexte();
  testsolvard::TGardeReglage garde([avant] { ReglerCacheTexte(avant); });
  ReglerCacheTexte({0, 0});
  const TPeinture sansCache = Peindre();
  EXPECT_EQ(StatistiquesCacheTexte().Dispositions, 0u);

  const TLimitesCacheTexte limites = GetParam().Limites;
  ReglerCacheTexte(limites);
  const size_t trouvees = StatistiquesCacheTexte().Trouvees;
  EXPECT_TRUE(Peindre() == sansCache);
  EXPECT_TRUE(Peindre() == sansCache);  // the second paint from what the first kept
  const TStatistiquesCacheTexte s = StatistiquesCacheTexte();
  EXPECT_GT(s.Trouvees, trouvees);
  EXPECT_LE(s.Dispositions, limites.Dispositions);
  EXPECT_LE(s.Octets, limites.Octets);
}

INSTANTIATE_TEST_SUITE_P(
    CacheTexte, CacheTexteLimites,
    ::testing::Values(TCasLimites{"Ordinaires", {}}, TCasLimites{"TroisDispositions", {3, 1 << 20}},
                      TCasLimites{"SoixanteOctets", {100, 60}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST(CacheTexte, ATextInAnotherFaceIsLaidOutInThatFace) {
  auto dessiner = [](int AHauteur, TFontStyles AStyle) {
    TImage image(120, 30, clWhite);
    TCanvasImage c(image);
    c.Font.Height = AHauteur;
    c.Font.Style = AStyle;
    c.Font.Color = clBlack;
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(0, 0, "Montpellier");
    c.Terminer();
    return std::pair{c.TextExtent("Montpellier").cx, std::vector<uint32_t>(image.Pixels(), image.Pixels() + 120 * 30)};
  };
  const auto [largeurNormale, normale] = dessiner(-11, 0);
  const auto [largeurGrasse, grasse] = dessiner(-11, fsBold);
  const auto [largeurGrande, grande] = dessiner(-18, 0);
  EXPECT_GT(largeurGrasse, largeurNormale);
  EXPECT_GT(largeurGrande, largeurGrasse);
  EXPECT_NE(grasse, normale);
  EXPECT_NE(grande, normale);
  EXPECT_EQ(dessiner(-11, 0).second, normale);
}

// A canvas on a scaled context (a zoomed preview): its text is laid out for that scale.
TEST(CacheTexte, EachScaleHasItsOwnLayouts) {
  auto dessiner = [](double AEchelle) {
    TImage image(300, 60, clWhite);
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Pixels()),
                                                             CAIRO_FORMAT_ARGB32, 300, 60, image.Stride());
    cairo_t* cr = cairo_create(s);
    cairo_surface_destroy(s);
    cairo_scale(cr, AEchelle, AEchelle);
    {
      TCanvasCairo c(cr, {300, 60}, true);
      c.Font.Color = clBlack;
      c.Brush.Style = TBrushStyle::bsClear;
      c.TextOut(1, 1, "Illustrations mêlées");
    }
    return std::vector<uint32_t>(image.Pixels(), image.Pixels() + 300 * 60);
  };
  // The reference from a thread of its own: nothing laid out before at any scale.
  std::vector<uint32_t> reference;
  std::thread([&] { reference = dessiner(1.5); }).join();
  (void)dessiner(1);
  EXPECT_EQ(dessiner(1.5), reference);
}

}  // namespace
