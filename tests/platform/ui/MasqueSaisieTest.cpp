// Edit masks: reading the mask, what each position takes, the shown text and the value.

#include <gtest/gtest.h>

#include "platform/rtl/Utf16.h"
#include "platform/ui/MaskEdit.h"

namespace {
// One row of the round trip: the text goes in, then what is shown, what is read back and where the
// first gap lies are each compared.
struct CasMasque {
  const char* Nom;
  const char* Masque;
  const char* Texte;       // given to the edit (SetText)
  const char* Affiche;     // what the edit shows then
  const char* Valeur;      // Text read back
  int PremiereErreur;      // -1: complete
};

class MasqueTest : public ::testing::TestWithParam<CasMasque> {};

TEST_P(MasqueTest, ShowsAndGivesBackTheText) {
  const CasMasque c = GetParam();
  const TMasqueSaisie m = TMasqueSaisie::Analyser(c.Masque);
  // Both later checks read the shown text, not the raw input, so blanks and literals already stand
  // in their places.
  const std::u16string a = m.DepuisTexte(VersUtf16(c.Texte));
  EXPECT_EQ(DepuisUtf16(a), c.Affiche);
  EXPECT_EQ(DepuisUtf16(m.VersTexte(a)), c.Valeur);
  EXPECT_EQ(m.PremiereErreur(a), c.PremiereErreur);
}

// The second mask field decides on literals: with 1 "12/05/2024" keeps its slashes, with 0 the
// telephone gives ten bare digits. An unfilled place shows the third field's character but reads
// back as a space. In "(555) ___-____" the first required gap is index 6, after the bracket and
// the space.
INSTANTIATE_TEST_SUITE_P(
    Masques, MasqueTest,
    ::testing::Values(
        CasMasque{"DateComplete", "!99/99/0000;1;_", "12/05/2024", "12/05/2024", "12/05/2024", -1},
        CasMasque{"DateAnneeManquante", "!99/99/0000;1;_", "12/05/", "12/05/____", "12/05/    ", 6},
        CasMasque{"TelephoneSansLitteraux", "(999) 000-0000;0;_", "5551234567", "(555) 123-4567", "5551234567", -1},
        CasMasque{"TelephoneCourt", "(999) 000-0000;0;_", "555", "(555) ___-____", "555       ", 6},
        CasMasque{"MajusculesForcees", ">LL<ll;1;*", "abCD", "ABcd", "ABcd", -1},
        CasMasque{"LettreRefusee", "LL;1;_", "a1", "a_", "a ", 1},
        CasMasque{"LitteralEchappe", "\\L0;1;_", "L5", "L5", "L5", -1},
        CasMasque{"EspaceSouligne", "00_00;1;-", "12 34", "12 34", "12 34", -1},
        CasMasque{"SigneOuChiffre", "#99;1;_", "-42", "-42", "-42", -1},
        CasMasque{"Accents", "LLLL;1;_", "éèàü", "éèàü", "éèàü", -1},
        CasMasque{"BlancParDefaut", "00", "", "__", "  ", 0}),
    [](const auto& I) { return std::string(I.param.Nom); });

// The mask is a std::string here because one row builds its 5000 characters at run time.
struct CasMasqueInvalide {
  const char* Nom;
  std::string Masque;
};

class MasqueInvalideTest : public ::testing::TestWithParam<CasMasqueInvalide> {};

TEST_P(MasqueInvalideTest, IsRefusedClearly) {
  EXPECT_THROW(TMasqueSaisie::Analyser(GetParam().Masque), EMasqueInvalide);
}

// Three refusals: a backslash with nothing left to escape, a UTF-8 lead byte without its
// continuation, and a mask of 5000 places.
INSTANTIATE_TEST_SUITE_P(Masques, MasqueInvalideTest,
                         ::testing::Values(CasMasqueInvalide{"BackslashFinal", "00\\"},
                                           CasMasqueInvalide{"Utf8Incorrect", "00\xC3"},
                                           CasMasqueInvalide{"TropLong", std::string(5000, '0')}),
                         [](const auto& I) { return std::string(I.param.Nom); });

TEST(Masque, EditablePositionsSkipLiterals) {
  const TMasqueSaisie m = TMasqueSaisie::Analyser("(999) 000;0;_");
  // Indexes in "(999) 000": 0 is the bracket, 1 to 3 digits, 4 and 5 literals, 6 to 8 digits.
  EXPECT_EQ(m.EditableSuivante(0), 1);
  EXPECT_EQ(m.EditableSuivante(4), 6);
  // The search back excludes its start: 6 takes a digit itself, yet the answer is 3.
  EXPECT_EQ(m.EditablePrecedente(6), 3);
  // 9 is just past the last place, so nothing editable remains.
  EXPECT_EQ(m.EditableSuivante(9), -1);
  EXPECT_FALSE(m.Accepter(1, u'a'));
  EXPECT_EQ(m.Accepter(1, u'7'), u'7');
  EXPECT_FALSE(m.Accepter(0, u'('));  // a literal takes nothing
}
}  // namespace
