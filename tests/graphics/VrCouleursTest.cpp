/*
 * Checks the colour helpers: conversion between RGB and HLS, the choice of black or white text,
 * lightening and darkening, system colours under the theme, and the reading of CSS colour text.
 * Two tables drive the conversions and the CSS reading, and each row becomes a test named after
 * its own colour or text. The system colour test works on global state, the theme options and the
 * installed resolver, so it registers a guard before changing either.
 */
#include "graphics/VrCouleurs.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/OptionsLibrairies.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CouleursCss.h"
#include "VerificationsTest.h"

namespace {

// Retour is kept apart from Couleur because the HLS values are whole numbers and the round trip
// can lose a step: grey 128 becomes lightness 120 and comes back as 127.
struct CasHLS {
  TColor Couleur;
  TypeHLS HLS;
  TColor Retour;
};

class HLSTest : public ::testing::TestWithParam<CasHLS> {};

TEST_P(HLSTest, ConvertsBothWaysAsTheTableGives) {
  const auto& c = GetParam();
  EXPECT_EQ(RGBVersHLS(c.Couleur), c.HLS);
  EXPECT_EQ(HLSVersRGB(c.HLS), c.Retour);
}

// The three colours without saturation, white, black and grey, are given hue 160, so hue alone
// must not be read as blue.
INSTANTIATE_TEST_SUITE_P(
    Cas, HLSTest,
    ::testing::Values(CasHLS{RGBCouleur(255, 0, 0), {0, 120, 240}, RGBCouleur(255, 0, 0)},
                      CasHLS{RGBCouleur(0, 255, 0), {80, 120, 240}, RGBCouleur(0, 255, 0)},
                      CasHLS{RGBCouleur(0, 0, 255), {160, 120, 240}, RGBCouleur(0, 0, 255)},
                      CasHLS{clWhite, {160, 240, 0}, clWhite}, CasHLS{clBlack, {160, 0, 0}, clBlack},
                      CasHLS{RGBCouleur(128, 128, 128), {160, 120, 0}, RGBCouleur(127, 127, 127)},
                      CasHLS{RGBCouleur(255, 128, 0), {20, 120, 240}, RGBCouleur(255, 128, 0)},
                      CasHLS{RGBCouleur(20, 82, 210), {147, 108, 198}, RGBCouleur(20, 82, 209)}),
    [](const auto& AInfo) {
      // Sixteen characters hold "Bgr", up to eight hexadecimal digits and the closing zero. TColor
      // keeps red in its low byte, so pure red is named Bgr0000FF.
      char nom[16];
      std::snprintf(nom, sizeof nom, "Bgr%06X", static_cast<unsigned>(AInfo.param.Couleur));
      return std::string(nom);
    });

TEST(Contraste, BlackOrWhiteTextByContrastRatio) {
  // These two greys pin the switch point. By the usual luminance formula white text has a ratio of
  // about 4.54 on 118 and 4.48 on 119, on either side of 4.5.
  EXPECT_EQ(CouleurTexteContrastee(RGBCouleur(118, 118, 118)), clWhite);
  EXPECT_EQ(CouleurTexteContrastee(RGBCouleur(119, 119, 119)), clBlack);
  EXPECT_EQ(CouleurTexteContrastee(clBlack), clWhite);
  EXPECT_EQ(CouleurTexteContrastee(clWhite), clBlack);
  EXPECT_EQ(CouleurTexteContrastee(RGBCouleur(128, 128, 128)), clBlack);
  EXPECT_NEAR(RapportContraste(RGBCouleur(128, 128, 128), clWhite), 3.95, 0.01);
  EXPECT_DOUBLE_EQ(RapportContraste(clRed, clBlue), RapportContraste(clBlue, clRed));
  EXPECT_DOUBLE_EQ(RapportContraste(clRed, clRed), 1.0);
}

TEST(Luminosite, DarkenAndLightenSaturate) {
  EXPECT_EQ(AssombrirCouleur(RGBCouleur(200, 30, 30), 500), clBlack);
  EXPECT_EQ(EclaircirCouleur(RGBCouleur(20, 200, 30), 500), clWhite);
  // Each channel gains 50 and is held at 255: 200 gives 250, while 209 would give 259. Black, on
  // the next line, goes up by 180 instead.
  EXPECT_EQ(CouleurAttenueeGroupeBoutons(RGBCouleur(200, 205, 209)), RGBCouleur(250, 255, 255));
  EXPECT_EQ(CouleurAttenueeGroupeBoutons(clBlack), RGBCouleur(180, 180, 180));
}

TEST(CouleurSystemeTest, SystemColoursAreResolvedThroughTheTheme) {
  // Holds the steps that bring back light mode and remove the resolver, so later tests do not
  // inherit them.
  testsolvard::TGardeReglage garde([] {
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false;
    DefinirResolveurCouleurSysteme(nullptr);
  });
  InstallerCouleursSystemeTheme();
  auto& o = OptionsLibrairiesGlobales();
  o.GestionThemesVCL.ModeSombre = false;
  EXPECT_EQ(RGBVersHLS(clWindowText), RGBVersHLS(clBlack));
  EXPECT_EQ(ModulerCouleurPourcentage(false, clWindowText, 41, 83), clWindowText);  // unresolved when not applied
  o.GestionThemesVCL.ModeSombre = true;
  EXPECT_EQ(CouleurSysteme(clWindowText), clWhite);
  // In dark mode the window text resolves to white, so the text that contrasts with it is black.
  EXPECT_EQ(CouleurTexteContrastee(clWindowText), clBlack);
}

struct CasCss {
  const char* Texte;
  bool Lu;
  TColor Couleur;
};

class CssTest : public ::testing::TestWithParam<CasCss> {};

// The sound readings of colour text: short hexadecimal expanded, rgb() held at 255.
TEST_P(CssTest, ReadsColourTextSoundly) {
  const auto& c = GetParam();
  // A starting value that no successful row expects. Rows that fail to parse expect it back, which
  // proves that a failed reading leaves the output untouched.
  TColor r = 0x123456;
  EXPECT_EQ(LireCouleurCss(c.Texte, r), c.Lu) << c.Texte;
  EXPECT_EQ(r, c.Couleur) << c.Texte;
}

// Covers the limits of each notation: "#0a0" doubles its digits to give 170 for green, 300 and
// 200% are held at 255, and an unclosed bracket, a two-digit code or an unknown function is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cas, CssTest,
    ::testing::Values(CasCss{"#F00", true, clRed}, CasCss{"#ff0000", true, clRed}, CasCss{"#0a0", true, RGBCouleur(0, 170, 0)},
                      CasCss{"rgb(300,0,0)", true, clRed}, CasCss{"rgb(255, 128, 0)", true, RGBCouleur(255, 128, 0)},
                      CasCss{"rgb(100%, 0%, 200%)", true, RGBCouleur(255, 0, 255)}, CasCss{"RED", true, clRed},
                      CasCss{"black", true, clBlack}, CasCss{"hsl(120, 100%, 50%)", true, clLime},
                      CasCss{"hsl(0, 0%, 150%)", true, clWhite}, CasCss{"rgb(1,2,3", false, 0x123456},
                      CasCss{"#12", false, 0x123456}, CasCss{"xyz(1,2,3)", false, 0x123456}),
    [](const auto& AInfo) { return testsolvard::NomDeCas(AInfo.param.Texte); });

}  // namespace
