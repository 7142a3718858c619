/*
 * Checks the arithmetic that places rectangles and pictures in a zone, the rounding to odd or even
 * numbers, and the reset and comparison of shape and check box states. The placement functions are
 * called directly with numbers small enough to follow by hand. Where a picture is really drawn, a
 * recording canvas shows whether it was copied at its own size or stretched.
 */
#include "graphics/VrDrawTypes.h"

#include <gtest/gtest.h>

#include "platform/canvas/CanvasEnregistreur.h"
#include "VerificationsTest.h"

namespace {

TEST(Placement, RectangleInARectangle) {
  // Centring leaves (25 - 10) / 2 = 7 on both sides across, which makes the result 11 wide, while
  // the height stays 10. Code 1 aligns to the far edge: 25 - 10 = 15.
  EXPECT_EQ(PlacerRectDansRect(10, 10, Rect(0, 0, 25, 25), 2, 2), Rect(7, 7, 18, 17));
  EXPECT_EQ(PlacerRectDansRect(10, 5, Rect(0, 0, 25, 25), 1, 0), Rect(15, 0, 25, 5));
  // A horizontal code of 9 is none of the alignments, so the whole width is taken; the vertical
  // code 1 still puts it at the bottom, 25 - 5 = 20.
  EXPECT_EQ(PlacerRectDansRect(10, 5, Rect(0, 0, 25, 25), 9, 1), Rect(0, 20, 25, 25));
}

TEST(Placement, PictureKeepsItsProportions) {
  TRect r;
  const TImage large(200, 100), haute(100, 200), vide;
  // The tighter side sets the scale: 50 / 200 is a quarter, so 200 x 100 becomes 50 x 25.
  EXPECT_TRUE(CalculerRectImage(Rect(0, 0, 50, 50), &large, 0, 0, r));
  EXPECT_EQ(r, Rect(0, 0, 50, 25));
  EXPECT_TRUE(CalculerRectImage(Rect(0, 0, 50, 50), &haute, 0, 0, r));
  EXPECT_EQ(r, Rect(0, 0, 25, 50));
  // An empty picture answers false but still writes r: its width falls to zero at the left edge
  // and the height of the zone is kept.
  EXPECT_FALSE(CalculerRectImage(Rect(3, 4, 50, 50), &vide, 0, 0, r));
  EXPECT_EQ(r, Rect(3, 4, 3, 50));
  TCanvasEnregistreur C;
  const TImage petite(10, 10);
  // A picture smaller than the zone is not enlarged: it is drawn at its own size, (30 - 10) / 2 =
  // 10 from the corner. The larger one is scaled to 30 x 15, and its call also records the source
  // size.
  DessinerGraphicDansRect(C, Rect(0, 0, 30, 30), &petite, 2, 2);
  DessinerGraphicDansRect(C, Rect(0, 0, 30, 30), &large, 0, 0);
  EXPECT_EQ(C.AppelsDe("Draw")[0].Valeurs, (std::vector<int>{10, 10, 10, 10}));
  EXPECT_EQ(C.AppelsDe("StretchDraw")[0].Valeurs, (std::vector<int>{0, 0, 30, 15, 200, 100}));
}

TEST(Parite, OddAndEven) {
  // The flag chooses the direction, down for false and up for true; a number that already has the
  // right parity is returned as it is.
  EXPECT_EQ(RendrePair(7, false), 6);
  EXPECT_EQ(RendrePair(7, true), 8);
  EXPECT_EQ(RendreImpair(7, false), 7);
  EXPECT_EQ(RendreImpair(8, true), 9);
  // In C++ -3 % 2 is -1, so a comparison of the remainder with 1 would miss negative odd numbers.
  EXPECT_TRUE(EstImpair(-3));
}

TEST(InfosForme, ResetAndStates) {
  TShapeInfos s = TShapeInfos::CreateFull(csCircle, "A", TCtrlColors::CreateOne(clRed, clWhite), "aide", pEpais);
  EXPECT_TRUE(s.Initialized());
  // CreateOne takes the border colour first, then the background.
  EXPECT_EQ(s.Colors.FBorderColor, clRed);
  EXPECT_EQ(s.Colors.FBackgroundColor, clWhite);
  s.Reset();
  EXPECT_FALSE(s.Initialized());
  TypeEtatCaseACocher a, b;
  // Two default states must compare equal, so that one changed field is enough to tell them apart.
  EXPECT_FALSE(EtatsCaseDifferents(a, b));
  b.BordureFoncee = true;
  EXPECT_TRUE(EtatsCaseDifferents(a, b));
}

}  // namespace

#include "core/DictionnaireExtensions.h"
#include "core/OptionsLibrairies.h"
#include "core/ObjetInterfacable.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrDraw6Etats.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {

class CacheImages : public TObjetInterfacable, public IGestionCacheImages {
 public:
  CacheImages() : TObjetInterfacable(true) {}
  TVrPngImage* Image(const std::string& ANom) override {
    FImage.SetNomRessource(ANom);
    return &FImage;
  }
  std::string BaliseImg(const std::string& ANom, const TRect&, const std::string&, const std::string&) override {
    return "<img resourceid=\"" + ANom + "\"/>";
  }
  void AjouterTraitement(const std::string&, IPtr<ITraitementImage>) override {}
  std::string CleImage(const std::string& ANom) override { return "TVrPngImage-#" + ANom; }
  void PurgerImagesDaltoniennes() override {}

 private:
  TVrPngImage FImage;
};

TEST(CacheImagesTest, FunctionsReachTheRegisteredServiceOrRaise) {
  auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // Must come before the registration below, since it relies on the dictionary having no such
  // service yet.
  EXPECT_THROW(GestionCacheImages::Service(), EExtensionNonSupportee_GraveNePasIgnorer);
  d.AjouterExtension(IGestionCacheImages::IID, CreerInterface<IGestionCacheImages, CacheImages>());
  EXPECT_EQ(GestionCacheImages::Image("LOGO")->NomRessource(), "LOGO");
  EXPECT_EQ(GestionCacheImages::BaliseImg("LOGO", {}, "", ""), "<img resourceid=\"LOGO\"/>");
  // The dictionary is shared by the whole process: left in place, this service would reach later
  // tests and make the exception above fail to come on a repeated run.
  d.SupprimerExtension(IGestionCacheImages::IID);
}

// One row: a theme and a state, then the font, pen and brush colours they must give.
struct CasSixEtats {
  bool Sombre;
  EnumFBITypeImage Etat;
  TColor Police;
  TColor Stylo;
  TColor Pinceau;
};

class SixEtatsTest : public ::testing::TestWithParam<CasSixEtats> {
 protected:
  // The dark flag is global, so it is put back here, which also covers a test that stops early on
  // an ASSERT.
  void TearDown() override { OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false; }
};

// The outlined face with a caption and no colours given, state by state, in both themes.
TEST_P(SixEtatsTest, OutlinedFaceTakesTheColoursOfItsState) {
  const auto& c = GetParam();
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = c.Sombre;
  TCanvasEnregistreur C;
  Dessiner6Etats(C, Rect(0, 0, 40, 20), c.Etat, true, false);
  const auto p = C.AppelsDe("Polygon");
  // Stops here when there is no polygon, because p[0] is read below.
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(C.Font.Color, c.Police);
  EXPECT_EQ(p[0].Pen.Color, c.Stylo);
  EXPECT_EQ(p[0].Brush.Color, c.Pinceau);
}

std::string NomSixEtats(const ::testing::TestParamInfo<CasSixEtats>& AInfo) {
  // Indexed by the value of the state, so the names must stay in the order of the enumeration. The
  // theme is put in front because each state occurs twice and test names must be unique.
  static const char* const etats[] = {"Normal", "Disabled", "Click", "Down", "MouseOn", "DownMouseOn"};
  return std::string(AInfo.param.Sombre ? "Sombre" : "Clair") + etats[AInfo.param.Etat];
}

// Six states in each of the two themes. Click and Down share their colours within a theme, whereas
// DownMouseOn has its own.
INSTANTIATE_TEST_SUITE_P(
    Cas, SixEtatsTest,
    ::testing::Values(CasSixEtats{false, FBITI_Normal, 0x004B4B4B, 0x00776E6B, 0x00EDEDED},
                      CasSixEtats{false, FBITI_Disabled, 0x00C5C5C5, 0x00DCDBD9, 0x00F6F6F6},
                      CasSixEtats{false, FBITI_Click, clWhite, clBlack, 0x00C5C5C5},
                      CasSixEtats{false, FBITI_Down, clWhite, clBlack, 0x00C5C5C5},
                      CasSixEtats{false, FBITI_MouseOn, 0x004B4B4B, 0x004B4B4B, 0x00E2E2E2},
                      CasSixEtats{false, FBITI_DownMouseOn, clWhite, 0x004B4B4B, 0x00E2E2E2},
                      CasSixEtats{true, FBITI_Normal, clWhite, clWhite, 0x003C3C3C},
                      CasSixEtats{true, FBITI_Disabled, 0x00776E6B, clWhite, 0x00333333},
                      CasSixEtats{true, FBITI_Click, clWhite, 0x00F8F8F8, 0x00776E6B},
                      CasSixEtats{true, FBITI_Down, clWhite, 0x00F8F8F8, 0x00776E6B},
                      CasSixEtats{true, FBITI_MouseOn, clWhite, 0x00E2E2E2, 0x00776E6B},
                      CasSixEtats{true, FBITI_DownMouseOn, clWhite, 0x00E2E2E2, 0x004B4B4B}),
    NomSixEtats);

TEST(SixEtats, PressedFaceWithoutCaptionKeepsThePen) {
  TCanvasEnregistreur C;
  // The caller's red is set first so that an unchanged pen can be recognised in the recorded call.
  C.Pen.Color = clRed;
  Dessiner6Etats(C, Rect(0, 0, 40, 20), FBITI_Click, true, true);
  const auto p = C.AppelsDe("Polygon");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].Pen.Color, clRed);
  EXPECT_EQ(p[0].Brush.Color, CouleursNeutres[7]);
  EXPECT_EQ(p[0].Valeurs.size(), 18u);
  EXPECT_EQ(C.Font.Color, clWhite);
  C.Vider();
  // Without the outline the face is a plain filled rectangle, and the colour given replaces that
  // of the state.
  Dessiner6Etats(C, Rect(0, 0, 40, 20), FBITI_Normal, false, false, clBlack);
  EXPECT_EQ(C.AppelsDe("FillRect")[0].Brush.Color, clBlack);  // black background is a colour
}

}  // namespace
