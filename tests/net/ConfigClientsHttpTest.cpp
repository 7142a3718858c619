#include "net/ConfigClientsHttp.h"

#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "platform/http/MoteurHttp.h"

#include "core/XMLUtils.h"
#include "net/Type_ProxiesHttp.h"

namespace {

TEST(ProxiesHttp, TextForms) {
  auto l = ProxiesDepuisTexte("http=a:1; https=b:2;;");
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], TypeProxyHttp::Create("http", "a:1"));
  EXPECT_EQ(l[1], TypeProxyHttp::Create("https", "b:2"));
  EXPECT_EQ(ProxiesVersTexte(l), "http=a:1;https=b:2");
  auto bare = ProxiesDepuisTexte("p:3128");
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_TRUE(bare[0].Protocole.empty());
  EXPECT_EQ(AdresseProxyPourProtocole(l, "HTTPS"), "b:2");
  EXPECT_EQ(AdresseProxyPourProtocole(bare, "https"), "p:3128");
  EXPECT_EQ(ProxiesDepuisAdresses("p:1", "p:1").size(), 1u);
  EXPECT_EQ(ConstruireInfoProxyHttp("p:1", "p:1", {"<local>", "a.b"}).ServeurProxy, "p:1");
  EXPECT_EQ(ConstruireInfoProxyHttp("p:1", "q:2", {"<local>", "a.b"}).PasDeProxyPour, "<local>;a.b");
  EXPECT_EQ(ConstruireInfoProxyHttp("", "", {}).GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
}

// The configuration's decision and the session's own (what a request falls back on) apply one
// bypass rule: the same exceptions give the same answer on both paths.
struct TCasException {
  const char* Nom;
  const char* Serveur;
  std::vector<std::string> Exceptions;
  bool Direct;
};

class ExceptionsProxy : public ::testing::TestWithParam<TCasException> {};

TEST_P(ExceptionsProxy, TheConfigurationAndTheSessionGiveTheSameAnswer) {
  const TCasException& c = GetParam();
  const std::string parConfig = ProxyEffectifPourServeur(c.Serveur, false, "p.example:3128", "", c.Exceptions);
  const TypeInfoProxyHttp info = ConstruireInfoProxyHttp("p.example:3128", "", c.Exceptions);
  http::TConfigProxy session;
  session.Genre = info.GenreConfig;
  session.Serveurs = info.ServeurProxy;
  session.Exceptions = info.PasDeProxyPour;
  const std::string parSession = http::ProxyPour(session, c.Serveur, false);
  EXPECT_EQ(parConfig, c.Direct ? "" : "p.example:3128");
  EXPECT_EQ(parSession, parConfig);

  TypeConfigClientsHttp config;
  config.SetGenreConfigProxy(gcpConfigTremalin);
  config.SetProxyHttpTremalin("p.example:3128");
  config.SetTabExceptionsProxiesTremalin(c.Exceptions);
  std::string script;
  const std::optional<TChoixProxy> choix = config.ChoixProxySansScript(c.Serveur, false, script);
  ASSERT_TRUE(choix.has_value());
  EXPECT_EQ(*choix, c.Direct ? TChoixProxy::Direct() : TChoixProxy::Par("p.example:3128"));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ExceptionsProxy,
    ::testing::Values(TCasException{"LocalTakesANameWithoutADot", "intranet", {"<local>"}, true},
                      TCasException{"LocalLeavesADottedName", "a.example", {"<local>"}, false},
                      TCasException{"AWildcardCoversASubdomain", "www.example", {"*.example"}, true},
                      TCasException{"AWildcardIsNotTheBareDomain", "example", {"*.example"}, false},
                      TCasException{"AQuestionMarkIsOneCharacter", "srv1.lan", {"srv?.lan"}, true},
                      TCasException{"AWholeNameWithoutRegardToCase", "WWW.example", {"www.example"}, true},
                      TCasException{"AnotherName", "www.example.org", {"www.example"}, false},
                      TCasException{"NoException", "x", {}, false}),
    testsolvard::NomDuCas());

TEST(ConfigClientsHttp, NoProxyForTheProtocolIsDirect) {
  EXPECT_EQ(ProxyEffectifPourServeur("x", true, "p:1", "", {}), "");
}

TEST(ConfigClientsHttp, SettersTrimCountRevisionsAndKeepKnownLists) {
  TypeConfigClientsHttp c;
  c.SetProxyHttpTremalin("  proxy.example:8080 ");
  EXPECT_EQ(c.FProxyHttpTremalin, "proxy.example:8080");
  EXPECT_EQ(c.FTabProxiesConnus, (std::vector<std::string>{"proxy.example:8080"}));
  int32_t r = c.FRevision;
  c.SetProxyHttpTremalin("proxy.example:8080");
  EXPECT_EQ(c.FRevision, r);
  c.SetTabProxiesConnus({"b", " a ", "B", "", "c"});
  EXPECT_EQ(c.FTabProxiesConnus, (std::vector<std::string>{"a", "b", "c"}));
  c.SetProxyHttpSysteme("sys:1");
  EXPECT_FALSE(c.ProxyConnuModifiable("SYS:1"));
  c.SupprimerProxyConnu("sys:1");
  EXPECT_TRUE(std::find(c.FTabProxiesConnus.begin(), c.FTabProxiesConnus.end(), "sys:1") != c.FTabProxiesConnus.end());
}

TEST(ConfigClientsHttp, ScriptAnswersAreCheckedBeforeBecomingKnown) {
  TypeConfigClientsHttp c;
  c.AjouterProxiesReponseScript(" PROXY  first.example:8080 ; PROXY bad host:1; PROXY x:99999; DIRECT");
  EXPECT_EQ(c.FTabProxiesConnus, (std::vector<std::string>{"first.example:8080"}));
  std::string beaucoup;
  for (int i = 0; i < 200; ++i) beaucoup += "PROXY p" + std::to_string(i) + ".example:80;";
  for (int i = 0; i < 30; ++i) c.AjouterProxiesReponseScript(beaucoup.substr(static_cast<size_t>(i) * 100));
  EXPECT_LE(c.FTabProxiesConnus.size(), NombreMaxProxiesConnusDepuisScript);
}

TEST(ConfigClientsHttp, EffectiveProxyByKind) {
  TypeConfigClientsHttp c;
  std::string script;
  c.SetGenreConfigProxy(gcpUrlConfig);
  EXPECT_EQ(c.ChoixProxySansScript("a", false, script), TChoixProxy::Direct()) << "no script address: direct";
  c.SetUrlConfigProxies("http://wpad/wpad.dat");
  EXPECT_EQ(c.ChoixProxySansScript("a", false, script), std::nullopt);
  EXPECT_EQ(script, "http://wpad/wpad.dat");
  c.SetGenreConfigProxy(gcpWpad);
  EXPECT_EQ(c.ChoixProxySansScript("a", false, script), std::nullopt);
  EXPECT_TRUE(script.empty());
}

TypeInfoAuthHttp Auth(uint32_t ASchema, const std::string& AId, const std::string& AMdp) {
  TypeInfoAuthHttp a;
  a.Schema = ASchema;
  a.Identifiant = TypeLoginOffusque(AId);
  a.MotDePasse = TypeMotDePasseOffusque(AMdp);
  return a;
}

TEST(ConfigClientsHttp, CredentialsAreOfferedOnceAndInAnOfferedScheme) {
  TypeConfigClientsHttp c;
  c.SetInfoAuthProxy("p:1", Auth(SchemaAuthBasic, "jean", "secret"));
  uint32_t schema;
  TypeInfoAuthHttp tenu;
  // Only NTLM offered, no first scheme: the stored Basic.
  EXPECT_TRUE(c.TryGetInfoAuthProxy("p:1", 2, 0, schema, tenu));
  EXPECT_EQ(schema, SchemaAuthBasic);
  EXPECT_EQ(tenu.Identifiant.EnClair(), "jean");
  // The same credentials again: refused, so the user is asked instead.
  EXPECT_FALSE(c.TryGetInfoAuthProxy("p:1", SchemaAuthBasic, SchemaAuthBasic, schema, tenu));
  EXPECT_FALSE(c.TryGetInfoAuthProxy("other:1", SchemaAuthBasic, SchemaAuthBasic, schema, tenu));
  auto d = c.Dupliquer();
  EXPECT_EQ(d.FRevision, c.FRevision);
  EXPECT_TRUE(d.FTabInfoAuth.empty());
}

TEST(ConfigClientsHttp, XmlRoundTripKeepsCredentialsScrambled) {
  TypeConfigClientsHttp c;
  c.SetGenreConfigProxy(gcpConfigTremalin);
  c.SetProxyHttpTremalin("h:1");
  c.SetProxyHttpsTremalin("s:2");
  c.SetTabExceptionsProxiesTremalin({"<local>", "intranet"});
  c.SetUrlConfigProxies("http://pac/proxy.pac");
  c.AjouterUrlTest("https://test.example/");
  c.SetAnciennesVersionsTLS(true);
  c.SetInfoAuthProxy("h:1", Auth(SchemaAuthDigest, "marie", "motdepasse"));
  auto doc = TXMLUtils::NouveauDocumentAvecRacine("ROOT");
  c.EcrireXml(doc.ElementRacine());
  std::string xml = doc.Xml();
  EXPECT_EQ(xml.find("motdepasse"), std::string::npos);
  EXPECT_EQ(xml.find("marie"), std::string::npos);
  TypeConfigClientsHttp l;
  l.LireXml(TNoeudXml::ChargerDocument(xml).ElementRacine());
  EXPECT_EQ(l.FGenreConfigProxy, gcpConfigTremalin);
  EXPECT_EQ(l.FProxyHttpsTremalin, "s:2");
  EXPECT_EQ(l.FTabExceptionsProxiesTremalin, c.FTabExceptionsProxiesTremalin);
  EXPECT_EQ(l.FTabProxiesConnus, c.FTabProxiesConnus);
  EXPECT_EQ(l.FTabUrlTest, c.FTabUrlTest);
  EXPECT_TRUE(l.FAnciennesVersionsTLS);
  ASSERT_EQ(l.FTabInfoAuth.size(), 1u);
  EXPECT_EQ(l.FTabInfoAuth[0].MotDePasse.EnClair(), "motdepasse");
  EXPECT_EQ(l.FTabInfoAuth[0].Schema, SchemaAuthDigest);
}

TEST(ConfigClientsHttp, AFileWithoutVersion1OrTlsElementChangesNothing) {
  TypeConfigClientsHttp c;
  c.SetAnciennesVersionsTLS(true);
  c.LireXml(TNoeudXml::ChargerDocument("<ROOT/>").ElementRacine());
  EXPECT_TRUE(c.FAnciennesVersionsTLS);
  EXPECT_EQ(c.FRevision, 1);
  c.LireXml(TNoeudXml::ChargerDocument("<ROOT><Version1><GenreConfigProxy>gcpAutre</GenreConfigProxy></Version1></ROOT>")
                .ElementRacine());
  EXPECT_TRUE(c.FAnciennesVersionsTLS);
  EXPECT_EQ(c.FGenreConfigProxy, gcpConfigSysteme);
}

}  // namespace
