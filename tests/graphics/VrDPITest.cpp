#include "graphics/VrDPI.h"

#include <gtest/gtest.h>

namespace {

class Controle : public IControleEchelle {
 public:
  int PPI = 96;
  int PPICourant() const override { return PPI; }
};

class DPITest : public ::testing::Test {
 protected:
  void TearDown() override { DefinirDPIEcranCourant(96); }
};

TEST_F(DPITest, ScalingTruncatesTowardZero) {
  EXPECT_EQ(ScaleDPI(20), 20);
  EXPECT_EQ(TailleSelonPoliceParDefaut(37), 37);
  DefinirDPIEcranCourant(144);
  EXPECT_TRUE(EstHautDPI());
  EXPECT_EQ(ScaleDPI(15), 22);
  EXPECT_EQ(MulDiv96(15, 144), 22);
  EXPECT_EQ(MargeStandardDPI(), 30);
  EXPECT_GT(TailleSelonPoliceParDefaut(100), 100);
}

TEST_F(DPITest, ScaleRecordKeepsTheResolutionOfEachValue) {
  Controle c;
  TypeEchelleDPI e;
  InitialiserEchelleDPI(e, &c);
  FixerLargeurEchelle(e, 50);
  FixerHauteurEchelle(e, 10);
  c.PPI = 192;
  EXPECT_EQ(LargeurMiseAEchelle(e), 100);
  EXPECT_EQ(HauteurMiseAEchelle(e), 20);
  FixerLargeurEchelle(e, 50);
  EXPECT_EQ(LargeurMiseAEchelle(e), 50);
  ViderEchelleDPI(e);
  EXPECT_EQ(HauteurMiseAEchelle(e), 0);
}

}  // namespace
