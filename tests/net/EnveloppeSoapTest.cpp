/*
 * Checks both directions of a SOAP 1.2 exchange on text alone, with no network.
 * ConstruireEnveloppeSoap12 is compared with an exact string, while LireReponseSoap12 is fed
 * envelopes made by Reponse and gives a result whose fields are read through typed accessors.
 * Malformed input and faults must come out as exceptions, and the last test tells a titled fault
 * from a plain one.
 */
#include "net/EnveloppeSoap.h"

#include <gtest/gtest.h>
#include "VerificationsTest.h"

namespace {

// AContenuBody goes in without escaping, so callers pass well-formed markup. The prefixes s and i
// are bound here, and the fragments below rely on them.
std::string Reponse(const std::string& AContenuBody) {
  return std::string("<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"") + EspaceNomsSoap12 +
         "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>" + AContenuBody + "</s:Body></s:Envelope>";
}

TEST(EnveloppeSoap, RequestHasTheOperationAndItsParametersInOrderEscaped) {
  // An empty value still gives an opening and a closing tag. In the password, <, & and > become
  // entities while the double quote stays as it is.
  std::string xml = ConstruireEnveloppeSoap12("http://h/frahtm/LanceurSolvard.html", "CreerCertificat",
                                              {{"ANumeroHebergement", "12"}, {"AAdresseEmail", ""}, {"AMotDePasse", "a<&>\"b"}});
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap:Body><CreerCertificat xmlns=\"http://h/frahtm/LanceurSolvard.html\"><ANumeroHebergement>12</ANumeroHebergement>"
            "<AAdresseEmail></AAdresseEmail><AMotDePasse>a&lt;&amp;&gt;\"b</AMotDePasse></CreerCertificat></soap:Body></soap:Envelope>");
  // It parses back to the same values.
  TNoeudXml doc = TNoeudXml::ChargerDocument(xml);
  // The parameters inherit the operation's default namespace, which an XPath name without a prefix
  // would not match, hence p.
  doc.SetSelectionNamespaces("xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:p=\"http://h/frahtm/LanceurSolvard.html\"");
  EXPECT_EQ(doc.SelectionnerNoeud("//p:AMotDePasse/text()").Valeur(), "a<&>\"b");
}

TEST(EnveloppeSoap, ReadsTextRecordsAndNil) {
  auto texte = LireReponseSoap12(Reponse("<R xmlns=\"urn:x\"><return>id-1</return></R>"));
  EXPECT_FALSE(texte.EstNil());
  EXPECT_EQ(texte.Texte(), "id-1");

  EXPECT_TRUE(LireReponseSoap12(Reponse("<R xmlns=\"urn:x\"><return i:nil=\"true\"/></R>")).EstNil());
  // A response with no return element at all reads as nil too.
  EXPECT_TRUE(LireReponseSoap12(Reponse("<R xmlns=\"urn:x\"/>")).EstNil());

  auto rec = LireReponseSoap12(Reponse("<R xmlns=\"urn:x\"><return><Certificat>AAEC/w==</Certificat><MotDePasse>p</MotDePasse>"
                                       "<Force>true</Force><Taille> 12 </Taille><Vide i:nil=\"1\"/></return></R>"));
  // AAEC decodes to 0, 1, 2 and /w== to the single byte 255.
  EXPECT_EQ(rec.ChampOctets("Certificat"), (std::vector<uint8_t>{0, 1, 2, 255}));
  EXPECT_EQ(rec.ChampTexte("MotDePasse"), "p");
  EXPECT_TRUE(rec.ChampBooleen("Force"));
  // Spaces around an integer are accepted; a trailing letter, as in 12a, raises.
  EXPECT_EQ(rec.ChampEntier("Taille"), 12);
  EXPECT_FALSE(rec.Champ("Vide").has_value());
  EXPECT_FALSE(rec.Champ("Absent").has_value());
}

TEST(EnveloppeSoap, MalformedValuesAndBodiesRaise) {
  auto rec = LireReponseSoap12(Reponse("<R><return><B>oui</B><N>12a</N><O>@@@@</O></return></R>"));
  // Reading the envelope has already succeeded: a bad value raises only when its typed accessor is
  // called.
  EXPECT_THROW(rec.ChampBooleen("B"), Exception);
  EXPECT_THROW(rec.ChampEntier("N"), Exception);
  EXPECT_THROW(rec.ChampOctets("O"), Exception);
  EXPECT_THROW(LireReponseSoap12("<html>erreur</html>"), Exception);
  EXPECT_THROW(LireReponseSoap12("pas du xml"), Exception);
}

TEST(EnveloppeSoap, FaultWithTitleAndPlainFault) {
  std::string faute = Reponse(
      "<s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text xml:lang=\"fr\">Numéro inconnu</s:Text>"
      "</s:Reason><s:Detail><REAvecTitre xmlns=\"urn:x\"><Titre>Hébergement</Titre></REAvecTitre></s:Detail></s:Fault>");
  EXPECT_TRUE(testsolvard::LeveEt<REAvecTitre>([&] { LireReponseSoap12(faute); }, [&](const REAvecTitre& e) {
    EXPECT_EQ(e.Message(), "Numéro inconnu");
    EXPECT_EQ(e.Titre, "Hébergement");
    EXPECT_EQ(e.FaultCode, "s:Receiver");
  }));
  EXPECT_TRUE(ContientFauteSoap(faute, true));
  EXPECT_FALSE(ContientFauteSoap(faute, false));
  // Text that is not well-formed must give false here, not an exception.
  EXPECT_FALSE(ContientFauteSoap("<html><body>500</body>", true));

  std::string simple = Reponse("<s:Fault><s:Code><s:Value>s:Sender</s:Value></s:Code><s:Reason><s:Text>Non</s:Text></s:Reason></s:Fault>");
  EXPECT_TRUE(testsolvard::LeveEt<ERemotableException>([&] { LireReponseSoap12(simple); }, [&](const ERemotableException& e) {
    // Without a Detail element the fault must not be raised as the titled type.
    EXPECT_EQ(dynamic_cast<const REAvecTitre*>(&e), nullptr);
    EXPECT_EQ(e.Message(), "Non");
  }));
}

}  // namespace
