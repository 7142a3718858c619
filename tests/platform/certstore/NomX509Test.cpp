/*
 * Checks the conversion of X.509 names to text and back to DER. Names are built with OpenSSL,
 * written out under combinations of form and flags, then parsed again and compared as DER, so that
 * the writer and the parser are held to the same rules for order, quoting and separators.
 */
#include "platform/certstore/NomX509.h"

#include <gtest/gtest.h>


namespace {

using namespace certstore;

// Entries are appended in the order given, each as a component of its own (position -1, set 0).
// The caller frees the result.
X509_NAME* Nom(const std::vector<std::pair<std::string, std::string>>& AEntrees) {
  X509_NAME* n = X509_NAME_new();
  for (const auto& [k, v] : AEntrees)
    X509_NAME_add_entry_by_txt(n, k.c_str(), MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(v.c_str()), -1, -1,
                               0);
  return n;
}

// The same name is written under each form. The comma in the O value is what calls for quotes;
// DrapeauNomSansGuillemets leaves them out even so.
TEST(NomX509, FormsFlagsAndQuoting) {
  X509_NAME* n = Nom({{"C", "FR"}, {"O", "Dupont, Fils & Cie"}, {"CN", "Client"}, {"emailAddress", "12@h.test"}});
  struct TCas {
    uint32_t Forme;
    const char* Attendu;
  } cas[] = {
      {FormeNomX500, "C=FR, O=\"Dupont, Fils & Cie\", CN=Client, E=12@h.test"},
      {FormeNomX500 | DrapeauNomInverse, "E=12@h.test, CN=Client, O=\"Dupont, Fils & Cie\", C=FR"},
      {FormeNomOid, "2.5.4.6=FR, 2.5.4.10=\"Dupont, Fils & Cie\", 2.5.4.3=Client, 1.2.840.113549.1.9.1=12@h.test"},
      {FormeNomSimple, "FR, \"Dupont, Fils & Cie\", Client, 12@h.test"},
      {FormeNomX500 | DrapeauNomPointVirgule | DrapeauNomSansGuillemets, "C=FR; O=Dupont, Fils & Cie; CN=Client; E=12@h.test"},
      {FormeNomX500 | DrapeauNomCrLf, "C=FR\r\nO=\"Dupont, Fils & Cie\"\r\nCN=Client\r\nE=12@h.test"},
  };
  for (const auto& c : cas) EXPECT_EQ(NomVersTexte(n, c.Forme), c.Attendu) << std::hex << c.Forme;
  X509_NAME_free(n);
}

// A quote inside a value is doubled and the whole value quoted, so dit "x" becomes "dit ""x""". An
// attribute without a short name is written as OID. and its number, and spaces at either end also
// call for quotes.
TEST(NomX509, QuotesAndUnknownAttributes) {
  X509_NAME* n = Nom({{"CN", "dit \"x\""}, {"1.2.3.4", "v"}, {"OU", " a "}});
  EXPECT_EQ(NomVersTexte(n, FormeNomX500), "CN=\"dit \"\"x\"\"\", OID.1.2.3.4=v, OU=\" a \"");
  X509_NAME_free(n);
}

TEST(NomX509, ParsedTextRoundTripsAndReverseFlagReverses) {
  X509_NAME* n = Nom({{"C", "FR"}, {"O", "Dupont, Fils"}, {"CN", "Clé"}});
  std::vector<uint8_t> der = NomVersDer(n);
  std::string texte = NomVersTexte(n, FormeNomX500);
  std::vector<uint8_t> relu;
  std::string erreur;
  // The text holds letter keys such as CN although the form passed is FormeNomOid: the parser
  // accepts them too.
  ASSERT_TRUE(TexteVersNomDer(texte, FormeNomOid, relu, erreur)) << erreur;
  EXPECT_TRUE(NomsEgaux(der, relu));
  EXPECT_EQ(NomDerVersTexte(relu, FormeNomX500), texte);

  std::string inverse = NomVersTexte(n, FormeNomX500 | DrapeauNomInverse);
  // Parsed without the flag, the reversed text gives the components in the opposite order, which
  // is a different name. With the flag, the order is turned back and the names match.
  ASSERT_TRUE(TexteVersNomDer(inverse, FormeNomOid, relu, erreur));
  EXPECT_FALSE(NomsEgaux(der, relu));
  ASSERT_TRUE(TexteVersNomDer(inverse, FormeNomOid | DrapeauNomInverse, relu, erreur));
  EXPECT_TRUE(NomsEgaux(der, relu));
  X509_NAME_free(n);
}

TEST(NomX509, MultiValuedAndKeysInAnyCase) {
  std::vector<uint8_t> der;
  std::string erreur;
  // Mixes lower-case keys, an OID with and without its prefix, and both separators. The plus sign
  // keeps CN and OU within one component, hence the single plus in the text written back.
  ASSERT_TRUE(TexteVersNomDer("cn=a + ou=b; OID.2.5.4.10=c, 2.5.4.6=FR", FormeNomOid, der, erreur));
  EXPECT_EQ(NomDerVersTexte(der, FormeNomX500), "CN=a + OU=b, O=c, C=FR");
  EXPECT_EQ(NomDerVersTexte(der, FormeNomX500 | DrapeauNomSansPlus), "CN=a OU=b, O=c, C=FR");
}

// In turn: a key without a value, an unknown key, a quote left open, a separator with nothing
// after it, and a value without a key.
TEST(NomX509, MalformedTextsAreRefused) {
  std::vector<uint8_t> der;
  std::string erreur;
  for (const char* t : {"CN", "XX=1", "CN=\"ouvert", "CN=a,", "=a"})
    EXPECT_FALSE(TexteVersNomDer(t, FormeNomOid, der, erreur)) << t;
}

}  // namespace
