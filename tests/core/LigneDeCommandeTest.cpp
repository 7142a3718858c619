/*
 * Pins down how command-line switches are recognised, how their values are taken and how one text
 * is cut into parameters. The recorded arguments are process-wide: the Arguments helper replaces
 * them with a program path followed by the test's list, and TearDown leaves a bare program name
 * for whatever runs next.
 */
#include "core/LigneDeCommande.h"

#include <gtest/gtest.h>

namespace {

class LigneDeCommande : public ::testing::Test {
 protected:
  void TearDown() override { TLigneDeCommande::DefinirArguments({"programme"}); }
  static void Arguments(std::vector<std::string> a) {
    // The path takes index 0, so the first argument of a test is parameter 1.
    a.insert(a.begin(), "/opt/solvard/solvard");
    TLigneDeCommande::DefinirArguments(std::move(a));
  }
};

TEST_F(LigneDeCommande, DoubleDashEndsWhatIsSeen) {
  Arguments({"-lang", "FR", "-admin", "--", "-x"});
  // The count leaves out the program path, the double dash and what follows it: of five arguments
  // given, three remain.
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 3);
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent("x"));
  EXPECT_EQ(TLigneDeCommande::ParamStr(0), "/opt/solvard/solvard");
  EXPECT_EQ(TLigneDeCommande::ParamStr(3), "-admin");
  EXPECT_EQ(TLigneDeCommande::ParamStr(4), "");
  std::string v = "avant";
  EXPECT_TRUE(TLigneDeCommande::ValeurParam("lang", v));
  EXPECT_EQ(v, "FR");
  // -admin is the last one seen, so it has a value, the empty one, and v is overwritten.
  EXPECT_TRUE(TLigneDeCommande::ValeurParam("admin", v));
  EXPECT_EQ(v, "");
}

TEST_F(LigneDeCommande, TableOfSwitches) {
  // AValeur is what ValeurParam returns, Valeur what it leaves in v; "inchangé" means v was not
  // touched.
  struct Cas {
    std::vector<std::string> Arguments;
    std::string Nom;
    bool Present;
    bool AValeur;
    std::string Valeur;
  };
  // A switch followed by another option returns false yet still puts that option into v, as "-lang
  // -admin" shows. Names are case-sensitive, one leading dash or slash counts, and the first of
  // two equal switches wins.
  const Cas cas[] = {
      {{"/admin"}, "admin", true, true, ""},
      {{"--admin"}, "admin", false, false, "inchangé"},
      {{"-Admin"}, "admin", false, false, "inchangé"},
      {{"-lang", "-admin"}, "lang", true, false, "-admin"},
      {{"-lang", "/x"}, "lang", true, false, "/x"},
      {{"-env", "staging", "-env", "development"}, "env", true, true, "staging"},
      {{"-instance", "2"}, "instance", true, true, "2"},
      {{"instance", "2"}, "instance", false, false, "inchangé"},
      {{"--", "-instance", "2"}, "instance", false, false, "inchangé"},
      {{"-lang=FR"}, "lang", false, false, "inchangé"},
      {{}, "lang", false, false, "inchangé"},
  };
  for (const auto& c : cas) {
    Arguments(c.Arguments);
    EXPECT_EQ(TLigneDeCommande::ParametrePresent(c.Nom), c.Present) << c.Nom;
    std::string v = "inchangé";
    EXPECT_EQ(TLigneDeCommande::ValeurParam(c.Nom, v), c.AValeur) << c.Nom;
    EXPECT_EQ(v, c.Valeur) << c.Nom;
  }
}

TEST_F(LigneDeCommande, ReadsTheProcessArgumentsByDefault) {
  // The test program itself: its path is the first argument.
  TLigneDeCommande::DefinirArguments({});
  EXPECT_TRUE(TLigneDeCommande::ParametreEstUneOption("-a"));
  EXPECT_TRUE(TLigneDeCommande::ParametreEstUneOption("/a"));
  EXPECT_FALSE(TLigneDeCommande::ParametreEstUneOption("a"));
  EXPECT_FALSE(TLigneDeCommande::ParametreEstUneOption(""));
}

TEST(DecouperParametres, BlanksSeparateAndQuotesGroup) {
  // Quoted text joins what touches it, so d"e f"g is one parameter, and "" yields an empty one.
  // Shell characters stay ordinary text.
  EXPECT_EQ(DecouperParametres(R"(a  "b c" d"e f"g "" $HOME;rm)"),
            (std::vector<std::string>{"a", "b c", "de fg", "", "$HOME;rm"}));
  EXPECT_TRUE(DecouperParametres("   ").empty());
}

}  // namespace
