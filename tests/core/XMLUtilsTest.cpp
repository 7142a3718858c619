/*
 * Covers reading, building, formatting and saving XML through TXMLUtils, and parsing through
 * TNoeudXml. Readers take a node, an XPath and a default, and the tables pin down when the default
 * is returned. Writers are checked by the exact text they produce, line ends included, since the
 * declaration and the formatter both use CRLF. Formatted texts are parsed again to show that
 * values survive.
 */
#include "core/XMLUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include "VerificationsTest.h"

namespace {
TNoeudXml Doc(const char* ATexte) { return TNoeudXml::ChargerDocument(ATexte); }
}  // namespace

TEST(XMLUtils, ValeurTexteCases) {
  // An empty XPath reads the node itself. An element without text gives the default just as a
  // missing one does, but an attribute that exists and is empty gives the empty string.
  struct Cas {
    const char* Xml;
    const char* XPath;
    const char* Attendu;
  } cas[] = {
      {"<a>x</a>", "", "x"},
      {"<a></a>", "", "DEF"},
      {"<a><b/></a>", "", "DEF"},
      {"<a><b/>y</a>", "", "y"},
      {"<a v=\"\"/>", "@v", ""},
      {"<a><b>z</b></a>", "b", "z"},
      {"<a/>", "c", "DEF"},
  };
  for (const auto& c : cas) {
    auto d = Doc(c.Xml);
    EXPECT_EQ(TXMLUtils::ValeurTexte(d.ElementRacine(), c.XPath, "DEF"), c.Attendu) << c.Xml;
  }
  EXPECT_EQ(TXMLUtils::ValeurTexte(TNoeudXml(), "", "DEF"), "DEF");
}

TEST(XMLUtils, TypedReaders) {
  auto d = Doc("<a><t>TRUE</t><u>1</u><y>yes</y><z>0</z><i>12x</i><j>-42</j><k>9000000000</k></a>");
  auto r = d.ElementRacine();
  EXPECT_TRUE(TXMLUtils::ValeurBool(r, "t", false));
  EXPECT_TRUE(TXMLUtils::ValeurBool(r, "u", false));
  // A value that is present but not recognised reads as false; the default true serves only for a
  // missing node.
  EXPECT_FALSE(TXMLUtils::ValeurBool(r, "y", true));
  EXPECT_FALSE(TXMLUtils::ValeurBool(r, "z", true));
  EXPECT_TRUE(TXMLUtils::ValeurBool(r, "absent", true));
  // Trailing characters spoil the whole number: 12x gives the default 7, not 12.
  EXPECT_EQ(TXMLUtils::ValeurInt(r, "i", 7), 7);
  EXPECT_EQ(TXMLUtils::ValeurInt(r, "j", 7), -42);
  // 9000000000 is above 2147483647, the largest 32-bit integer, so the default comes back; the
  // 64-bit reader below returns it in full.
  EXPECT_EQ(TXMLUtils::ValeurInt(r, "k", 7), 7);
  EXPECT_EQ(TXMLUtils::ValeurInt64(r, "k", 7), 9000000000);
}

TEST(XMLUtils, WritersAndSetters) {
  auto d = TXMLUtils::NouveauDocumentAvecRacine("Racine");
  auto r = d.ElementRacine();
  TXMLUtils::AjouterNoeudBool(r, "b", true);
  TXMLUtils::AjouterNoeudInt(r, "i", -5);
  auto t = TXMLUtils::AjouterNoeudTexte(r, "t", "x");
  TXMLUtils::AffecterAttribut(r, "v", "1");
  EXPECT_EQ(TXMLUtils::DocumentEnChaine(d, false),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Racine v=\"1\"><b>true</b><i>-5</i><t>x</t></Racine>");
  // An empty text leaves the element in place as <t/>, whereas an empty value removes the
  // attribute, as the expected XML shows.
  TXMLUtils::AffecterTexte(t, "");
  TXMLUtils::AffecterAttribut(r, "v", "");
  auto vide = TXMLUtils::AjouterNoeudTexte(r, "e", "");
  // Clearing a node that has no text to begin with must also work.
  TXMLUtils::AffecterTexte(vide, "");
  TXMLUtils::SupprimerNoeud(TXMLUtils::SelectionnerNoeud(r, "b"));
  EXPECT_EQ(d.Xml(), "<Racine><i>-5</i><t/><e/></Racine>");
  EXPECT_TRUE(TXMLUtils::NoeudExiste(r, "i"));
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(r, "*").size(), 3u);
}

TEST(XMLUtils, DeclarationRule) {
  // Any encoding already declared is replaced, and a missing one is inserted just before the
  // closing mark, hence the two spaces in the <?xml ?> case. A text without a declaration gets a
  // full one and a CRLF.
  struct Cas {
    const char* Texte;
    const char* Attendu;
  } cas[] = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {"<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {"<?xml ?><a/>", "<?xml  encoding=\"UTF-8\"?><a/>"},
      {"<a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>"},
  };
  for (const auto& c : cas) EXPECT_EQ(TXMLUtils::AppliquerDeclarationUtf8(c.Texte), c.Attendu);
}

TEST(XMLUtils, FormattingIndentsBetweenElementsOnly) {
  EXPECT_EQ(TXMLUtils::FormaterXML("<a><b>x</b><c/></a>"), "<a>\r\n\t<b>x</b>\r\n\t<c/>\r\n</a>");
  // Significant spaces of a value survive formatting, and the result reads back the same.
  std::string f = TXMLUtils::FormaterXML("<a><b>  x  </b><c>   </c></a>");
  EXPECT_EQ(f, "<a>\r\n\t<b>  x  </b>\r\n\t<c>   </c>\r\n</a>");
  auto d = TNoeudXml::ChargerDocument(f);
  EXPECT_EQ(TXMLUtils::ValeurTexte(d.ElementRacine(), "b"), "  x  ");
  EXPECT_EQ(TXMLUtils::ValeurTexte(d.ElementRacine(), "c"), "   ");
}

TEST(XMLUtils, MarksWithAnAngleBracketOfTheirOwnAreKeptWhole) {
  // A settings file read from disk may carry such marks; saving it back must not fail.
  const std::string texte =
      "<?xml version=\"1.0\"?>\n<?yml versiA VERSION=\"2\">x</A></rootkn=\"1.0\"?>\n"
      "<root><!-- a -> b --><A VERSION=\"2\">x</A></root>";
  const std::string f = TXMLUtils::FormaterXML(texte);
  // The mark contains > and even </A>, so neither may end it or change the indentation depth; it
  // ends at ?> only.
  EXPECT_NE(f.find("<?yml versiA VERSION=\"2\">x</A></rootkn=\"1.0\"?>"), std::string::npos) << f;
  EXPECT_NE(f.find("<!-- a -> b -->"), std::string::npos) << f;
  auto d = TNoeudXml::ChargerDocument(f);
  EXPECT_EQ(TXMLUtils::ValeurTexte(d.ElementRacine(), "A"), "x");
  // The > that closes the ENTITY lies inside the brackets and must not end the DOCTYPE.
  EXPECT_EQ(TXMLUtils::FormaterXML("<!DOCTYPE r [<!ENTITY e \"v\">]><r/>"), "<!DOCTYPE r [<!ENTITY e \"v\">]>\r\n<r/>");
}

TEST(XMLUtils, FormattingErrors) {
  // Formatting reports a closing tag with nothing open, and a tag or comment still open when the
  // text runs out.
  struct Cas {
    const char* Texte;
    const char* Message;
  } cas[] = {{"</a>", "Trop de balises fermantes"}, {"<a", "Balise non fermée"}, {"<a><!-- x", "Commentaire non fermé"}};
  for (const auto& c : cas) {
    EXPECT_LEVE(Exception, c.Message, TXMLUtils::FormaterXML(c.Texte));
  }
}

TEST(XMLUtils, SavedFileHasMarkAndDeclaration) {
  // The process id in the name keeps test runs going on at the same time from sharing a file.
  auto f = std::filesystem::temp_directory_path() / ("solvard_xml_" + std::to_string(getpid()) + ".xml");
  auto d = TXMLUtils::NouveauDocumentAvecRacine("Options");
  TXMLUtils::AjouterNoeudTexte(d.ElementRacine(), "v", "é");
  TXMLUtils::SauverDocument(d, f.string());
  // Binary mode keeps the bytes as written, so the UTF-8 mark EF BB BF and the CRLFs can be
  // compared exactly.
  std::ifstream in(f, std::ios::binary);
  std::string octets((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(octets, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Options>\r\n\t<v>é</v>\r\n</Options>");
  std::filesystem::remove(f);
}

TEST(XMLUtils, XsdBoolean) {
  EXPECT_TRUE(TXMLUtils::XsdVersBooleen("1"));
  EXPECT_FALSE(TXMLUtils::XsdVersBooleen("false"));
  // Stricter than ValeurBool, which takes TRUE in capitals: here another letter case is an error.
  EXPECT_LEVE(EConvertError, "True n'est pas une valeur correcte pour un type xsd:boolean.",
              TXMLUtils::XsdVersBooleen("True"));
}

TEST(DocumentXml, ParsingIsSafe) {
  // External entities are neither loaded nor expanded; a malformed text is a clear error.
  auto d = TNoeudXml::ChargerDocument(
      "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
  // An expanded entity would bring in the content of the password file, where the root account's
  // line starts with this text.
  EXPECT_EQ(d.ElementRacine().Xml().find("root:"), std::string::npos);
  EXPECT_THROW(TNoeudXml::ChargerDocument("<a><b></a>"), EXmlErreur);
}

TEST(DocumentXml, NamespacesForXPath) {
  auto d = TNoeudXml::ChargerDocument("<e:Env xmlns:e=\"urn:env\"><e:Body>1</e:Body></e:Env>");
  // Binds the prefix soap to the URI that the document calls e; XPath compares URIs, so the
  // differing prefixes still match.
  TExtensionsMsxml::SetSelectionNamespaces(d, "xmlns:soap=\"urn:env\"");
  EXPECT_EQ(TXMLUtils::ValeurTexte(d, "/soap:Env/soap:Body"), "1");
}
