#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "net/TraitementAutoProxy.h"
#include "net/UtilitairesIpHlpApi.h"
#include "testhttpd/ServeurHttpTest.h"
#include "platform/fs/DossiersSysteme.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace fs = std::filesystem;

namespace {

constexpr const char* ScriptWpad = R"JS(
function FindProxyForURL(url, host) {
  if (dnsDomainIs(host, ".corp.example.test")) return "DIRECT";
  return "PROXY  proxy.corp.example.test:3128 ; PROXY bad host:1; DIRECT";
}
)JS";

TResolveurNoms StubDns() {
  return [](const std::string& ANom) -> std::string {
    if (ANom == "wpad.corp.example.test") return "127.0.0.1";
    return {};
  };
}

TEST(Wpad, CandidatesDevolveDownToTwoLabels) {
  EXPECT_EQ(CandidatsWpad({"a.corp.example.test", "example.test", "local"}),
            (std::vector<std::string>{"wpad.a.corp.example.test", "wpad.corp.example.test", "wpad.example.test"}));
}

TEST(Wpad, ALocalDnsAnswerLeadsToAScriptServedOnLoopback) {
  testhttpd::TServeurHttpTest srv([](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    if (q.Cible != "/wpad.dat") {
      r.Statut = 404;
      return;
    }
    r.AjouterEntete("Content-Type", "application/x-ns-proxy-autoconfig");
    r.Corps = ScriptWpad;
  });
  TEnvironnementAutoProxy env;
  env.Resolveur = StubDns();
  env.DomainesRecherche = DomainesRechercheDepuisTexte("nameserver 10.0.0.1\nsearch a.corp.example.test\n");
  env.PortWpad = srv.Port();
  TEvaluateurAutoProxy e(env);
  std::string url = e.DecouvrirWpad();
  EXPECT_EQ(url, "http://wpad.corp.example.test:" + std::to_string(srv.Port()) + "/wpad.dat");

  auto r = e.Evaluer({}, "https://www.example.com/page");
  EXPECT_TRUE(r.Succes) << r.Traces;
  EXPECT_EQ(r.PremierProxy, "proxy.corp.example.test:3128");
  EXPECT_EQ(r.Proxies, "proxy.corp.example.test:3128");
  EXPECT_NE(r.Traces.find("Appel au service AutoProxy en mode automatique\r\n"), std::string::npos);
  EXPECT_NE(r.Traces.find("Serveurs proxy obtenus : proxy.corp.example.test:3128\r\n"), std::string::npos);
  EXPECT_NE(r.Traces.find("Réponse du script ignorée : PROXY bad host:1"), std::string::npos);

  auto d = e.Evaluer(url, "http://intranet.corp.example.test/");
  EXPECT_TRUE(d.Succes);
  EXPECT_TRUE(d.PremierProxy.empty());
  EXPECT_NE(d.Traces.find("Serveurs proxy obtenus : \r\n"), std::string::npos);
  // The script was downloaded once, without credentials, with the name it was found under.
  auto q = srv.Requetes();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FALSE(q[0].AEntete("Authorization"));
  EXPECT_FALSE(q[0].AEntete("Proxy-Authorization"));
  EXPECT_EQ(q[0].Entete("Host"), "wpad.corp.example.test:" + std::to_string(srv.Port()));
}

TEST(Wpad, NothingFoundIsAFailureWithATrace) {
  TEnvironnementAutoProxy env;
  env.Resolveur = StubDns();
  env.DomainesRecherche = {"other.test"};
  TEvaluateurAutoProxy e(env);
  auto r = e.Evaluer({}, "http://x.example/");
  EXPECT_FALSE(r.Succes);
  EXPECT_NE(r.Traces.find("WPAD"), std::string::npos);
}

TEST(AutoProxy, AnUnreachableOrHostileScriptFailsWithATrace) {
  TEnvironnementAutoProxy env;
  env.Limites.DelaiMs = 300;
  env.Telecharger = [](const std::string& AUrl) -> std::string {
    if (AUrl == "http://pac/boucle.pac") return "function FindProxyForURL(u, h) { for (;;) {} }";
    throw Exception("connexion refusée");
  };
  TEvaluateurAutoProxy e(env);
  auto r = e.Evaluer("http://pac/absent.pac", "http://x/");
  EXPECT_FALSE(r.Succes);
  EXPECT_NE(r.Traces.find("connexion refusée"), std::string::npos);
  auto b = e.Evaluer("http://pac/boucle.pac", "http://x/");
  EXPECT_FALSE(b.Succes);
  EXPECT_NE(b.Traces.find("300 ms"), std::string::npos) << b.Traces;
}

struct TCasReponseInutilisable {
  const char* Nom;
  const char* Retour;  // what FindProxyForURL returns
  const char* Trace;   // part of the trace's last line
};

void PrintTo(const TCasReponseInutilisable& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class AutoProxyReponseInutilisable : public testing::TestWithParam<TCasReponseInutilisable> {};

// A failed evaluation: no success, no proxy, and the trace says why; never a direct connection.
TEST_P(AutoProxyReponseInutilisable, IsAFailedEvaluation) {
  TEnvironnementAutoProxy env;
  const std::string script = std::string("function FindProxyForURL(u, h) { ") + GetParam().Retour + " }";
  env.Telecharger = [script](const std::string&) { return script; };
  TEvaluateurAutoProxy e(env);
  auto r = e.Evaluer("http://pac/p.pac", "http://x.example/");
  EXPECT_FALSE(r.Succes) << r.Traces;
  EXPECT_EQ(r.PremierProxy, "");
  EXPECT_EQ(r.Traces.find("Serveurs proxy obtenus"), std::string::npos) << r.Traces;
  EXPECT_NE(r.Traces.find(GetParam().Trace), std::string::npos) << r.Traces;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, AutoProxyReponseInutilisable,
    testing::Values(
        TCasReponseInutilisable{"SocksOnly", "return 'SOCKS socks.example:1080';",
                                "Le script n'a répondu aucun proxy HTTP utilisable ni DIRECT : SOCKS socks.example:1080"},
        TCasReponseInutilisable{"SeveralSocks", "return 'SOCKS5 a.example:1080; SOCKS4 b.example:1080';",
                                "aucun proxy HTTP utilisable ni DIRECT"},
        TCasReponseInutilisable{"NoEntryWords", "return 'bonjour tout le monde';", "aucun proxy HTTP utilisable ni DIRECT"},
        TCasReponseInutilisable{"ProxyWithoutAddress", "return 'PROXY';", "aucun proxy HTTP utilisable ni DIRECT"},
        TCasReponseInutilisable{"NothingReturned", "", "n'a pas répondu par un texte (undefined)"},
        TCasReponseInutilisable{"Null", "return null;", "n'a pas répondu par un texte (null)"},
        TCasReponseInutilisable{"Number", "return 3128;", "n'a pas répondu par un texte (number)"},
        TCasReponseInutilisable{"Boolean", "return true;", "n'a pas répondu par un texte (boolean)"},
        TCasReponseInutilisable{"Object", "return {};", "n'a pas répondu par un texte (object)"}),
    testsolvard::NomDuCas());

TEST(AutoProxy, SocksFollowedByDirectIsTheScriptsOwnDirectConnection) {
  TEnvironnementAutoProxy env;
  env.Telecharger = [](const std::string&) {
    return std::string("function FindProxyForURL(u, h) { return 'SOCKS s.example:1080; DIRECT'; }");
  };
  TEvaluateurAutoProxy e(env);
  auto r = e.Evaluer("http://pac/p.pac", "http://x/");
  EXPECT_TRUE(r.Succes) << r.Traces;
  EXPECT_EQ(r.PremierProxy, "");
}

TEST(AutoProxy, AScriptAnswerWithAProxyListTrimsTheFirst) {
  TEnvironnementAutoProxy env;
  env.Telecharger = [](const std::string&) {
    return std::string("function FindProxyForURL(u, h) { return ' PROXY a.example:1 ;  PROXY b.example:2'; }");
  };
  TEvaluateurAutoProxy e(env);
  auto r = e.Evaluer("http://pac/p.pac", "http://x/");
  EXPECT_TRUE(r.Succes);
  EXPECT_EQ(r.PremierProxy, "a.example:1");
  EXPECT_EQ(r.Proxies, "a.example:1;b.example:2");
}

TEST(ParametresReseau, OsReleaseAndResolverFiles) {
  auto i = InfoOSDepuis("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\nVERSION_ID=\"12\"\n", "6.1.0-18-amd64",
                        "x86_64");
  EXPECT_EQ(i.Version, "6.1.0");
  EXPECT_EQ(i.ServicePack, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(i.ProductType, "debian 12");
  EXPECT_EQ(i.ProcesseurArchitecture, "x86_64");
  EXPECT_EQ(DomainesRechercheDepuisTexte("# x\ndomain Corp.Example.\nsearch a.example corp.example # c\nsearch\n"),
            (std::vector<std::string>{"corp.example", "a.example"}));
  EXPECT_FALSE(GetInfoOS().ProcesseurArchitecture.empty());
  EXPECT_FALSE(NomDnsComplet().empty());
}

}  // namespace

namespace {

TEST(TracesAutoProxy, LeaveOutCredentialsHeadersAndStoredPasswords) {
  EXPECT_EQ(TracesSansIdentifiants("Appel http://jean:secret@pac.example/p.pac\r\nproxy https://a@b:1/ x://@\r\n"),
            "Appel http://pac.example/p.pac\r\nproxy https://b:1/ x://\r\n");
  EXPECT_EQ(TracesSansIdentifiants("Proxy-Authorization: Basic amVhbjpzZWNyZXQ=\r\nauthorization:Bearer x\nHost: h\r\n"),
            "Proxy-Authorization: ********\r\nauthorization: ********\nHost: h\r\n");
  EXPECT_EQ(TracesSansIdentifiants("mot s3cr3t puis s3cr3ts3cr3t\r\n", {"s3cr3t", ""}), "mot ******** puis ****************\r\n");
}

TEST(TracesAutoProxy, AreReplacedWholeInThePrivateFolderWithAByteOrderMark) {
  // A runtime folder of the test's own: the file's name is fixed.
  const std::string racine = fs::temp_directory_path().string() + "/traces-autoproxy-" + std::to_string(::getpid());
  fs::remove_all(racine);
  fs::create_directories(racine);
  fs::permissions(racine, fs::perms::owner_all);
  testsolvard::TGardeEnvironnement runtime("XDG_RUNTIME_DIR", racine.c_str());
  const std::string chemin = DossierTemporairePrive() + "/TracesAutoProxy.log";
  // A link planted at the name is replaced, never followed.
  const std::string cible = racine + "/cible";
  { std::ofstream(cible) << "intacte"; }
  ASSERT_EQ(::symlink(cible.c_str(), chemin.c_str()), 0);
  EXPECT_EQ(EcrireFichierTracesAutoProxy("ligne http://u:p@h/x\r\n"), chemin);
  EXPECT_EQ(EcrireFichierTracesAutoProxy("deux http://h/ motdepasse\r\n", {"motdepasse"}), chemin);
  struct stat st;
  ASSERT_EQ(::lstat(chemin.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream f(chemin, std::ios::binary);
  std::string contenu((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(contenu, "\xEF\xBB\xBF" "deux http://h/ ********\r\n");
  std::ifstream c(cible);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(c)), {}), "intacte");
  EXPECT_EQ(fs::directory_iterator(DossierTemporairePrive())->path().filename(), "TracesAutoProxy.log");
  fs::remove_all(racine);
}

}  // namespace
