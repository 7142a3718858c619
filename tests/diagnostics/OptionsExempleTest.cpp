/*
 * Walks the sample options by index after a reset to their defaults, and files each text under its
 * dotted path so that the checks do not depend on the listing order.
 */
#include "diagnostics/OptionsExemple.h"

#include <gtest/gtest.h>

#include <map>

#include "core/ParametresRegionaux.h"
#include "VerificationsTest.h"

TEST(OptionsExemple, EveryKindListedWithItsText) {
  testsolvard::TGardeReglage garde([] { DefinirLocaleRegionale(""); });
  DefinirLocaleRegionale("fr-FR");
  TypeTestOptionsParametrables r = OptionsExempleParDefaut();
  TOptionsWrapperTest w(r);
  w.Reinitialiser();
  ASSERT_EQ(w.NbOptions(), 11);  // the two groups are not options
  std::map<std::string, std::string> textes;
  for (int i = 0; i < w.NbOptions(); ++i) {
    std::string p;
    TypeValeurProp v;
    w.TrouverOption(i, p, v);
    textes[p] = w.GetTexteValeurOption(i);
    EXPECT_TRUE(w.EstValeurParDefaut(i)) << p;
  }
  EXPECT_EQ(textes["MesOptions.MesSemaines"], "[1..52]");
  EXPECT_EQ(textes["MesOptions.MonEnum"], "Deux");
  EXPECT_EQ(textes["TesOptions.TonSetOfType"], "[Un, Quatre]");
  // Neighbouring values are folded into ranges: 1, 2, 3, 8 and 9 give two of them.
  EXPECT_EQ(textes["TesOptions.TonSetOfNonType"], "[1..3,8..9]");
  EXPECT_EQ(textes["NotreBool"], "FALSE");
  EXPECT_EQ(textes["MesOptions.UnInt64"], "99999999999");
}
