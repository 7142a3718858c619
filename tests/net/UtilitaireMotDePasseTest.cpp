/*
 * Runs the password rules over a table of texts and checks the verdict together with the report
 * that explains it: missing character classes, too short, repeated characters, forbidden word. The
 * table goes through the option-based entry point, while the last test calls the lower-level
 * checker directly, where repetitions and per-class minimum counts are given as arguments. A
 * middle test checks how an integer from the service becomes a set of option flags. The tests
 * share only the default option set.
 */
#include "net/UtilitaireMotDePasse.h"

#include <gtest/gtest.h>

namespace {

// The table uses this set for its letter, digit and mixed-case rows, and the decoding test expects
// the integer 11 to produce exactly the same set.
const TypeOptionsGenerationMotDePasse CDefaut{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                              OGMDP_AvecMelangeMinusculeMajuscule};

struct TCas {
  const char* Nom;
  int32_t Taille;
  TypeOptionsGenerationMotDePasse Options;
  std::string MotDePasse;
  std::vector<std::string> Interdites;
  // Refuses the password by itself: the row that sets it expects a false result with every report
  // left empty.
  bool Identique;
  bool Resultat;
  TypesPwdChar Manquants;
  bool TropCourt;
  bool Chaines;
};

TEST(UtilitaireMotDePasse, RulesTable) {
  const TCas cas[] = {
      {"lower case and a digit miss upper case", 12, CDefaut, "abcdefghijk1", {}, false, false, {tcMaj}, false, false},
      {"first letter upper case is accepted", 12, CDefaut, "Abcdefghijk1", {}, false, true, {}, false, false},
      {"eleven characters: too short only", 12, CDefaut, "Abcdefghij1", {}, false, false, {}, true, false},
      {"no digit", 4, {OGMDP_AvecAuMoinsUnChiffre}, "abcdef", {}, false, false, {tcNum}, false, false},
      {"accented letter is special, not a letter", 1, {OGMDP_AvecAuMoinsUneLettre}, "é", {}, false, false, {tcLet},
       false, false},
      {"accented letter satisfies special", 1, {OGMDP_AvecAuMoinsUnCaractereSpecial}, "abcé", {}, false, true, {},
       false, false},
      {"special missing", 1, {OGMDP_AvecAuMoinsUnCaractereSpecial}, "abc123", {}, false, false, {tcSpe}, false, false},
      {"no flag: any text long enough", 3, {}, "...", {}, false, true, {}, false, false},
      {"no flag: too short", 3, {}, "..", {}, false, false, {}, true, false},
      {"forbidden word in other case", 1, {}, "JDupont", {"jdupont", "jdupont"}, false, false, {}, false, true},
      {"identical password forbidden", 1, {}, "Zz9zzzzzzzzz", {}, true, false, {}, false, false},
      {"identifier flag alone asks nothing of the text", 1, {OGMDP_AvecControleIdentifiantDifferent}, "a", {}, false,
       true, {}, false, false},
      {"length counts UTF-16 units", 2, {}, "😀", {}, false, true, {}, false, false},
  };
  for (const auto& c : cas) {
    // The outputs start with wrong values on purpose, so a call that forgot to reset one of them
    // would fail the rows that expect it empty or false.
    TypesPwdChar manquants{tcSpe};
    bool tropCourt = true, repetitions = true, chaines = true;
    bool r = TUtilitaireMotDePasse::VerifContrainte(c.Taille, c.Options, c.MotDePasse, c.Interdites, true, c.Identique,
                                                    manquants, tropCourt, repetitions, chaines);
    EXPECT_EQ(r, c.Resultat) << c.Nom;
    EXPECT_EQ(manquants, c.Manquants) << c.Nom;
    EXPECT_EQ(tropCourt, c.TropCourt) << c.Nom;
    // Texts such as "..." repeat a character, yet no row expects a repetition to be reported
    // through this entry point.
    EXPECT_FALSE(repetitions) << c.Nom;
    EXPECT_EQ(chaines, c.Chaines) << c.Nom;
  }
}

TEST(UtilitaireMotDePasse, FlagsDecodedFromTheServiceInteger) {
  // 11 is 1 + 2 + 8, the three flags of CDefaut.
  auto o = TypeOptionsGenerationMotDePasse::DepuisEntier(11);
  EXPECT_EQ(o, CDefaut);
  // The low five bits of 0xE4 are 00100, which leaves the special character flag alone; the higher
  // bits, sign included, must be ignored.
  EXPECT_EQ(TypeOptionsGenerationMotDePasse::DepuisEntier(static_cast<int32_t>(0xFFFFFFE4u)),
            (TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUnCaractereSpecial}));
  // 31 sets the low five bits, so it adds 16, the one bit used by neither 11 nor 4.
  EXPECT_TRUE(TypeOptionsGenerationMotDePasse::DepuisEntier(31).Contient(OGMDP_AvecControleIdentifiantDifferent));
}

TEST(Codage, RepetitionsAndPerClassBounds) {
  TypesPwdChar manquants;
  bool tropCourt, repetitions, chaines;
  // The two letters a are not adjacent, so a repetition counts anywhere in the text.
  EXPECT_FALSE(TCustomCodage::VerifierString("abca", 0, true, {}, {}, OccurencesSansBorne, manquants, tropCourt,
                                             repetitions, chaines));
  EXPECT_TRUE(repetitions);
  EXPECT_TRUE(TCustomCodage::VerifierString("abca", 0, false, {}, {}, OccurencesSansBorne, manquants, tropCourt,
                                            repetitions, chaines));
  // A bound other than -1 asks for that many characters of the class.
  EXPECT_FALSE(TCustomCodage::VerifierString("a1b", 0, false, {tcNum}, {}, {2, -1, -1, -1, -1}, manquants, tropCourt,
                                             repetitions, chaines));
  // The class is reported missing although "a1b" holds one digit, because the bound asks for two.
  EXPECT_EQ(manquants, (TypesPwdChar{tcNum}));
  EXPECT_TRUE(TCustomCodage::VerifierString("a12", 0, false, {tcNum}, {}, {2, -1, -1, -1, -1}, manquants, tropCourt,
                                            repetitions, chaines));
}

}  // namespace
