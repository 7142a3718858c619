#include "core/Texte.h"

#include <gtest/gtest.h>

#include "core/OptimInitRegEx.h"
#include "platform/rtl/Exception.h"

TEST(Texte, LineBreaksNormalised) {
  EXPECT_EQ(NormaliserFinsDeLigne("a\r\nb\rc\nd\n\re"), "a\r\nb\r\nc\r\nd\r\ne");
  EXPECT_EQ(NormaliserFinsDeLigne("a\r\nb\r", TypeStyleFinDeLigne::tlbsLF), "a\nb\n");
}

TEST(Texte, LinesCut) {
  struct Cas {
    const char* Texte;
    int Largeur;
    const char* Attendu;
  } cas[] = {
      {"abcdefghijklmnopqrstuvwxy", 10, "abcdefghij|klmnopqrst|uvwxy"},
      {"un deux trois", 8, "un deux |trois"},
      {"court", 10, "court"},
      {"ab|cdefgh ij", 4, "ab|cdef|gh |ij"},
      {"ééééé", 2, "éé|éé|é"},
  };
  for (const auto& c : cas) EXPECT_EQ(CouperLignes(c.Texte, c.Largeur, "|"), c.Attendu) << c.Texte;
  EXPECT_EQ(CouperLignes("abc def", 3), "abc\r\n \r\ndef");
}

TEST(Texte, WidthBelowOneIsAClearError) {
  EXPECT_THROW(CouperLignes("abc", 0), EArgumentException);
  EXPECT_THROW(CouperLignes("abc", -5, "|"), EArgumentException);
}

TEST(Texte, HtmlTagsStripped) {
  EXPECT_EQ(SupprimerBalisesHtml("<b>gras</b><i>italique</i>", true), "gras italique");
  // One left-to-right pass: a run of four blanks becomes two.
  EXPECT_EQ(SupprimerBalisesHtml("a<br><br><br>b", true), "a  b");
  EXPECT_EQ(SupprimerBalisesHtml("a < b", true), "a < b");
  EXPECT_EQ(SupprimerBalisesHtml("<p>x</p>", false), " x ");
  EXPECT_EQ(SupprimerBalisesHtml("", true), "");
}
