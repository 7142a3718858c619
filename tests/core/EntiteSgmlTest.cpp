/*
 * Exercises entity tables and the text functions built on them. A table finds an entity by name or
 * by character, including numeric forms that were never added, and the decoders and encoders use
 * such a table to turn references into UTF-8 and back. Lookups and decoding share the same limits
 * on code points.
 */
#include "core/EntiteSgml.h"

#include <gtest/gtest.h>

#include "core/FragmentSgml.h"
#include "VerificationsTest.h"

TEST(EntiteSgml, EntityValues) {
  TEntitesXml t;
  auto e = t.ChercherEntiteParNom("apos");
  EXPECT_EQ(e->Caractere(), 39u);
  EXPECT_EQ(e->Texte(), "'");
  EXPECT_EQ(e->Reference(), "&apos;");
  EXPECT_EQ(e->ReferenceNumerique(), "&#39;");
  // No name is registered for this character, so its reference falls back to the decimal form,
  // 0x1F600 being 128512.
  auto n = t.ChercherEntiteParCaractere(0x1F600);
  EXPECT_EQ(n->Texte(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(n->Reference(), "&#128512;");
}

TEST(EntiteSgml, NumericNamesDecimalAndHex) {
  TEntitesXml t;
  for (const char* nom : {"#233", "#xE9", "#0xe9", "#$E9"}) {
    IPtr<IEntiteSgml> e;
    ASSERT_TRUE(t.TryChercherEntiteParNom(nom, e)) << nom;
    EXPECT_EQ(e->Texte(), "é");
  }
  IPtr<IEntiteSgml> e;
  // Without a hexadecimal prefix the digits must be decimal, so E9 is not a number here.
  EXPECT_FALSE(t.TryChercherEntiteParNom("#E9", e));
  EXPECT_FALSE(t.TryChercherEntiteParNom("Quot", e));
  EXPECT_LEVE(Exception, "L'entité 'nbsp' est inconnue", t.ChercherEntiteParNom("nbsp"));
}

TEST(EntiteSgml, DuplicatesAndNonUnicodeCodePointsRefused) {
  TEntitesSgml t;
  // The name is new but character 34 is taken; the next line is the reverse, a free character with
  // a name in use.
  EXPECT_THROW(t.AjouterEntite(34, "guillemet"), EListError);
  EXPECT_THROW(t.AjouterEntite(1, "amp"), EListError);
  EXPECT_THROW(t.ChercherEntiteParNom("#1114112"), EConvertError);  // U+110000
  EXPECT_THROW(t.ChercherEntiteParNom("#xD800"), EConvertError);
  EXPECT_THROW(RemplacerEntites("a&#x110000;b", TEntitesXml::Instance()), EConvertError);
}

TEST(FragmentSgml, EscapeAndSimpleDecodeBothWays) {
  EXPECT_EQ(EchapperEntitesXml("a<b>&\"c'", false), "a&lt;b&gt;&amp;\"c'");
  EXPECT_EQ(EchapperEntitesXml("\"", true), "&quot;");
  // Decoding is a single pass: the ampersand produced from the first reference must not combine
  // with the following "lt;" into a new one.
  EXPECT_EQ(DecoderEntitesXmlSimples("&amp;lt;&lt;&quot;", true), "&lt;<\"");
  EXPECT_EQ(DecoderEntitesXmlSimples("&quot;&apos;", false), "&quot;&apos;");
}

TEST(FragmentSgml, GeneralDecoder) {
  const auto& t = TEntitesXml::Instance();
  EXPECT_EQ(RemplacerEntites("&amp;lt;", t), "&lt;");
  EXPECT_EQ(RemplacerEntites("&#38;lt;&#x26;gt;", t), "&lt;&gt;");
  EXPECT_EQ(RemplacerEntites("&lt;&#233;&#xE9;&apos;", t), "<éé'");
  // With the last argument true, the markup reference stays escaped while the accented letter is
  // still decoded.
  EXPECT_EQ(RemplacerEntites("&lt;&#233;", t, true), "&lt;é");
  EXPECT_LEVE(Exception, "Une entité n'est pas terminée dans la chaîne \"a &amp b\".", RemplacerEntites("a &amp b", t));
}

TEST(FragmentSgml, UnrepresentableCharactersBecomeReferences) {
  TEntitesXml t;
  t.AjouterEntite(0x20AC, "euro");
  // ISO 8859-1 has é but no euro sign, so only the latter needs a reference, named if the table
  // knows it and numeric otherwise.
  TEncodage latin1 = TEncodage::PageDeCode(28591);
  EXPECT_EQ(EncoderEntitesNonRepresentables("é€€", latin1, t), "é&euro;&euro;");
  EXPECT_EQ(EncoderEntitesNonRepresentables("é€", latin1, TEntitesXml::Instance()), "é&#8364;");
  EXPECT_EQ(EncoderEntitesNonRepresentables("abc", TEncodage::ASCII(), t), "abc");
}
