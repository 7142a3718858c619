#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/AttenteBloquante.h"
#include "net/RechercheAutresConfigClientsHttp.h"
#include "net/SessionsClientsHttp.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "testhttpd/ServeurHttpTest.h"

namespace fs = std::filesystem;

namespace {

TDonneesConclusionRecherche Donnees(std::vector<std::pair<std::string, bool>> AUrls, std::vector<std::string> AProxies,
                                    std::vector<std::vector<bool>> AAtteint) {
  TDonneesConclusionRecherche d;
  for (auto& [url, https] : AUrls) {
    d.Urls.push_back((https ? "https://" : "http://") + url + "/");
    d.UrlsHttps.push_back(https);
    d.ServeursUrls.push_back(url);
  }
  d.Proxies = std::move(AProxies);
  d.Atteint = std::move(AAtteint);
  return d;
}

TEST(ConclusionRecherche, EverythingDirectGivesTheSystemAndTheWorkingScripts) {
  auto d = Donnees({{"a.example", false}, {"b.example", true}}, {"", "p:1"}, {{true, true}, {false, false}});
  d.Scripts = {{"http://pac/ok.pac", {"", ""}}, {"http://pac/ko.pac", {}}, {"", {"p:1", ""}}};
  auto r = ConclureRecherche(d, TypeConfigClientsHttp{});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].GenreConfigProxy, gcpConfigSysteme);
  EXPECT_EQ(r[1].GenreConfigProxy, gcpUrlConfig);
  EXPECT_EQ(r[1].UrlConfigProxies, "http://pac/ok.pac");
}

TEST(ConclusionRecherche, SeparateProxiesForEachKindArePaired) {
  // HTTPS only through A, HTTP only through B.
  auto d = Donnees({{"a.example", false}, {"b.example", true}}, {"", "A:1", "B:1"},
                   {{false, false}, {false, true}, {true, false}});
  auto r = ConclureRecherche(d, TypeConfigClientsHttp{});
  // The system's setting (direct) reaches nothing here.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].GenreConfigProxy, gcpConfigTremalin);
  EXPECT_EQ(r[0].ProxyHttpTremalin, "B:1");
  EXPECT_EQ(r[0].ProxyHttpsTremalin, "A:1");
}

TEST(ConclusionRecherche, AnIntranetAddressThatOnlyAnswersDirectlyBecomesAnException) {
  TypeConfigClientsHttp systeme;
  systeme.SetProxyHttpSysteme("mort:1");
  auto d = Donnees({{"internet.example", false}, {"intranet", false}, {"s.example", true}}, {"", "P:1", "mort:1"},
                   {{false, true, false}, {true, false, true}, {false, false, false}});
  auto r = ConclureRecherche(d, systeme);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].ProxyHttpTremalin, "P:1");
  EXPECT_EQ(r[0].TabExceptionsProxiesTremalin, (std::vector<std::string>{"intranet"}));
}

class Recherche : public testing::Test {
 protected:
  void SetUp() override {
    RecenserPersistanceParametresApplicatif();
    FDossier = DossierTemporairePrive() + "/recherche-" + std::to_string(::getpid()) + "/";
    fs::remove_all(FDossier);
    fs::create_directories(FDossier);
    FAncienneUrl = UrlTestBuiltIn;
  }
  void TearDown() override {
    UrlTestBuiltIn = FAncienneUrl;
    fs::remove_all(FDossier);
  }
  std::string FDossier, FAncienneUrl;
};

TEST_F(Recherche, ProxiesAndScriptsAreTriedWithABoundedNumberOfRequests) {
  testhttpd::TServeurHttpTest origine([](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.Corps = "ok"; });
  testhttpd::TServeurHttpTest origineS([](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.Corps = "ok"; });
  testhttpd::TOptionsProxy o;
  testhttpd::TProxyTest bon(o);
  std::string scriptBon = "function FindProxyForURL(u, h) { return 'PROXY " + bon.Adresse() + "'; }";
  // Beside the good script: one whose proxy is dead, and two whose answers are no usable entry.
  testhttpd::TServeurHttpTest pac([scriptBon](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    if (q.Cible == "/bon.pac")
      r.Corps = scriptBon;
    else if (q.Cible == "/socks.pac")
      r.Corps = "function FindProxyForURL(u, h) { return 'SOCKS 127.0.0.1:1080'; }";
    else if (q.Cible == "/rien.pac")
      r.Corps = "function FindProxyForURL(u, h) { }";
    else
      r.Corps = "function FindProxyForURL(u, h) { return 'PROXY 127.0.0.1:1'; }";
  });
  UrlTestBuiltIn = origine.Url("/trs.html");
  TEnvironnementAutoProxy env;
  env.DomainesRecherche = {"nowhere.test"};
  env.Resolveur = [](const std::string&) { return std::string(); };
  TSessionsClientsHttp s(FDossier, "Solvard-Test/1.0", env, [] { return TypeInfoProxyHttp{}; });
  ASSERT_TRUE(s.SetTabUrlTest({origineS.Url("/deux")}));
  TypeConfigClientsHttp copie = s.Config();
  (void)s.ThreadConfig().AjouterUrlConfigProxiesConnue(pac.Url("/bon.pac"), copie);
  (void)s.ThreadConfig().AjouterUrlConfigProxiesConnue(pac.Url("/mort.pac"), copie);
  (void)s.ThreadConfig().AjouterUrlConfigProxiesConnue(pac.Url("/socks.pac"), copie);
  (void)s.ThreadConfig().AjouterUrlConfigProxiesConnue(pac.Url("/rien.pac"), copie);
  (void)s.ThreadConfig().AjouterProxyConnu("127.0.0.1:2", copie);
  (void)s.VerifierChangementConfig(false);
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  // The script through a test first: its sandbox, started by a worker thread, outlives it.
  auto essai = s.TesterUrlConfig(pac.Url("/bon.pac"), attente);
  ASSERT_EQ(essai.size(), 2u);
  EXPECT_EQ(essai[0].Etat, etcSucces) << essai[0].TracesAutoProxy;
  EXPECT_EQ(essai[0].Proxy, bon.Adresse());
  auto r = s.RechercherAutresConfigs(attente);
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[0].GenreConfigProxy, gcpConfigSysteme);
  bool scriptBonPropose = false, scriptMortPropose = false;
  for (const auto& p : r) {
    scriptBonPropose = scriptBonPropose || (p.GenreConfigProxy == gcpUrlConfig && p.UrlConfigProxies == pac.Url("/bon.pac"));
    scriptMortPropose = scriptMortPropose || p.UrlConfigProxies == pac.Url("/mort.pac") ||
                        p.UrlConfigProxies == pac.Url("/socks.pac") || p.UrlConfigProxies == pac.Url("/rien.pac");
    EXPECT_NE(p.GenreConfigProxy, gcpWpad);
  }
  EXPECT_TRUE(scriptBonPropose);
  EXPECT_FALSE(scriptMortPropose);
  // The proxy a script answered was learnt and tested too; every test request is accounted for.
  (void)s.VerifierChangementConfig(false);
  EXPECT_TRUE(std::find(s.Config().FTabProxiesConnus.begin(), s.Config().FTabProxiesConnus.end(), bon.Adresse()) !=
              s.Config().FTabProxiesConnus.end());
  size_t proxies = s.Config().FTabProxiesConnus.size() + 1;
  EXPECT_LE(origine.NombreRequetes() + origineS.NombreRequetes(), proxies * 2);
  EXPECT_EQ(TLimiteRequetesTest::EnCours(), 0);
}

}  // namespace
