/*
 * Checks the UTF-8 string helpers by fixed input and expected result: case-blind and exact tests,
 * copies and positions, in-place edits, splitting and joining, folding, file-name cleaning, then
 * the texts of system errors. Positions start at 1 and count characters rather than bytes, and 0
 * means not found. The tests call free functions and share no state, so they can run in any order.
 */
#include "core/Chaine.h"

#include <gtest/gtest.h>

#include "core/ExceptionSysteme.h"
#include "platform/rtl/Exception.h"
#include "VerificationsTest.h"

TEST(Chaine, TestsSansCasse) {
  EXPECT_TRUE(ContientTexte("Le Château", "CHÂT"));
  EXPECT_FALSE(ContientTexte("Le Château", "chat"));
  EXPECT_TRUE(CommenceParLocale("éTé", "Été indien"));
  EXPECT_FALSE(CommenceParLocale("Etes", "Été"));
  EXPECT_FALSE(CommenceParLocale("ete", "Été"));  // accents count, case does not
  EXPECT_TRUE(FinitParTexte("", "abc"));
  EXPECT_TRUE(FinitParTexte(".XML", "fichier.xml"));
  EXPECT_FALSE(FinitParTexte("long.xml", "a.xml"));
  // The end of S would begin on the second half of a surrogate pair.
  EXPECT_FALSE(FinitParTexte("xy", "\xF0\x9F\x98\x80y"));
  EXPECT_TRUE(FinitParTexte("\xF0\x9F\x98\x80Y", "a\xF0\x9F\x98\x80y"));
}

TEST(Chaine, TestsSensiblesALaCasse) {
  EXPECT_TRUE(Contient("abcdef", "cd"));
  EXPECT_FALSE(Contient("abcdef", "CD"));
  EXPECT_TRUE(CommencePar("", "abc"));
  EXPECT_TRUE(CommencePar("ab", "abc"));
  EXPECT_FALSE(CommencePar("abcd", "abc"));
  // An empty suffix is refused here, while FinitParTexte above accepts it.
  EXPECT_FALSE(FinitPar("", "abc"));
  EXPECT_TRUE(FinitPar("bc", "abc"));
  EXPECT_FALSE(FinitPar("abcd", "abc"));
  EXPECT_EQ(SiChaine(true, "a", "b"), "a");
}

TEST(Chaine, PositionsEtCopies) {
  EXPECT_EQ(Gauche("été", 2), "ét");
  EXPECT_EQ(SousChaine("abcdef", 2, 3), "bcd");
  EXPECT_EQ(PositionDepuis("b", "abcabc", 1), 2);
  // The start position is included: from 3 the search begins on "c", so the "b" at 2 is passed
  // over and the one at 5 is found.
  EXPECT_EQ(PositionDepuis("b", "abcabc", 3), 5);
  EXPECT_EQ(PositionDepuis("x", "abcabc", 1), 0);
  EXPECT_EQ(PositionDepuis("c", "éabc", 1), 4);
  EXPECT_EQ(DernierePosition("ab", "abcabc"), 4);
  // A limit of 3 excludes the match at 4 and leaves the one at 1; a limit past the end, such as
  // 99, acts as none.
  EXPECT_EQ(DernierePosition("ab", "abcabc", 3), 1);
  EXPECT_EQ(DernierePosition("ab", "abcabc", 99), 4);
  EXPECT_EQ(DernierePosition("abcd", "abc"), 0);
  // The result says present or absent and is not a position: "é" is third in "thé", yet the answer
  // is 1.
  EXPECT_EQ(ContientCaractere(U'é', "thé"), 1);
  EXPECT_EQ(ContientCaractere(U'x', "thé"), 0);
}

TEST(Chaine, ModificationsEnPlace) {
  std::string s = "a-b_c-é";
  // The second argument is a set of characters, so the two-byte "é" goes as a whole.
  SupprimerCaracteres(s, "-é");
  EXPECT_EQ(s, "ab_c");
  std::string t = "clé=valeur=x";
  // The separator leaves the source along with the text before it. With no separator the whole
  // text is taken and the source ends up empty.
  EXPECT_EQ(ExtraireJusquA(t, U'='), "clé");
  EXPECT_EQ(t, "valeur=x");
  std::string u = "sans";
  EXPECT_EQ(ExtraireJusquA(u, U'='), "sans");
  EXPECT_EQ(u, "");
  EXPECT_EQ(ExtraireJusquA(u, U'='), "");
  std::string l;
  AjouterLigne(l, "un");
  AjouterLigne(l, "deux");
  EXPECT_EQ(l, "un\r\ndeux");
  AjouterAvecSeparateur(l, "trois", "; ");
  EXPECT_EQ(l, "un\r\ndeux; trois");
}

TEST(Chaine, DecouperChaine) {
  using V = std::vector<std::string>;
  EXPECT_EQ(DecouperChaine("a,b,c", ",", 0), V{});
  EXPECT_EQ(DecouperChaine("a,b,c", ","), (V{"a", "b", "c"}));
  EXPECT_EQ(DecouperChaine("a,b,c", ",", 2), (V{"a", "b,c"}));
  EXPECT_EQ(DecouperChaine("abc", ","), V{"abc"});
  // An empty text gives one empty element here, but none with DecouperChaineEchappee.
  EXPECT_EQ(DecouperChaine("", ","), V{""});
  EXPECT_EQ(DecouperChaine("a,", ","), (V{"a", ""}));
  EXPECT_EQ(DecouperChaine(" a :: b ", "::", -1, true), (V{"a", "b"}));
}

TEST(Chaine, JoindreEtDecouperAvecEchappement) {
  const std::vector<std::string> items = {"a,b", "c\\d"};
  const std::string joint = JoindreChaines(items, U',', U'\\');
  // A separator closes every element, the last included, so a list holding one empty text (",")
  // differs from an empty list ("").
  EXPECT_EQ(joint, "a\\,b,c\\\\d,");
  EXPECT_EQ(DecouperChaineEchappee(joint, U',', U'\\'), items);
  EXPECT_EQ(DecouperChaineEchappee("x,", U',', U'\\'), std::vector<std::string>{"x"});
  EXPECT_EQ(DecouperChaineEchappee(",", U',', U'\\'), std::vector<std::string>{""});
  EXPECT_EQ(DecouperChaineEchappee("", U',', U'\\'), std::vector<std::string>{});
  EXPECT_EQ(JoindreChaines({}, U',', U'\\'), "");
  EXPECT_EQ(JoindreChaines({"", "x"}, 0, U',', U'\\'), ",");
  for (const char* mauvais : {"x", "x,y", "x,\\"}) {
    // The last element lacks its closing separator in the first two texts, and the third ends on
    // an escape with nothing after it.
    EXPECT_LEVE(Exception, "Chaîne de caractères tronquée", DecouperChaineEchappee(mauvais, U',', U'\\'));
  }
}

TEST(Chaine, Repli) {
  EXPECT_EQ(SupprimerDiacritiques("Élève à côté"), "Eleve a cote");
  EXPECT_EQ(SupprimerDiacritiques(""), "");
  EXPECT_EQ(DevelopperLigatures("Œuvre cœur ﬁn Straße"), "OEuvre coeur fin Strasse");
  EXPECT_EQ(ReplierChaine("e\xCC\x81", MAP_PRECOMPOSED), "é");
  EXPECT_EQ(ReplierChaine("é", MAP_COMPOSITE), "e\xCC\x81");
  EXPECT_EQ(ReplierChaine("٣٤", MAP_FOLDDIGITS), "34");
  EXPECT_THROW(ReplierChaine("x", MAP_PRECOMPOSED | MAP_COMPOSITE), Exception);
}

TEST(Chaine, NettoyerNomFichier) {
  // The ligature and accents are folded, spaces become underscores, the apostrophe stays and the
  // other signs are dropped.
  EXPECT_EQ(NettoyerNomFichier("Cœur d'été: a/b\\c?*<>|~\",x"), "Coeur_d'ete_abcx");
  EXPECT_EQ(NettoyerNomFichier("日本"), NettoyerNomFichier("日本"));
  for (char c : NettoyerNomFichier("Ωmega ☃ 日本")) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(ExceptionSysteme, MessageGenerique) {
  const std::string m = MessageErreurSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, 5, "ReadFile");
  EXPECT_EQ(m, "Erreur interne (ReadFile, 0x00000005) : " + TexteErreurSysteme(5));
  EXPECT_FALSE(TexteErreurSysteme(5).empty());
  EXPECT_NE(TexteErreurSysteme(5).back(), '.');
  EXPECT_EQ(TexteErreurSysteme(99999), "");
}
