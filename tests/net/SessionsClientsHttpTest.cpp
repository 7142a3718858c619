/*
 * Drives the HTTP client sessions end to end against small servers on the loopback interface, then
 * checks the User-Agent text on its own. The fixture gives each test a private folder, a scripted
 * password dialog and a way to build session objects on that folder, so building a second one
 * plays the part of a new program run. A test usually sets the proxy or script address first, then
 * the kind of configuration, and only then sends requests. What happened is judged from three
 * sides: the body and status received, the number of questions the dialog counted, and the number
 * of requests a server or proxy saw.
 */
#include "net/SessionsClientsHttp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/AttenteBloquante.h"
#include "core/ImplInformationApplication.h"
#include "net/UtilitairesIpHlpApi.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "net/ProxySquid.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "testhttpd/ServeurHttpTest.h"

namespace fs = std::filesystem;

namespace {

// The proxy-password dialog as the windowed application registers it: here it answers what the
// test tells it and counts the questions.
class TDialogueFactice : public TObjetInterfacable, public IDialogueAuthentificationProxy {
 public:
  TDialogueFactice() : TObjetInterfacable(true) {}
  bool Demander(const std::string& ATitre, const std::string& AExplication, std::string& AIdentifiant,
                TypeMotDePasseOffusque& AMotDePasse) override {
    // Counted before the refusal below, so a question the user declines counts as well; the limits
    // checked after a refusal depend on this.
    ++Questions;
    Titre = ATitre;
    Explication = AExplication;
    // A refusal leaves before anything is written: AIdentifiant and AMotDePasse stay as the caller
    // passed them.
    if (!Accepter) return false;
    AIdentifiant = Identifiant;
    AMotDePasse.Affecter(MotDePasse);
    return true;
  }
  int Questions = 0;
  bool Accepter = true;
  std::string Identifiant, MotDePasse, Titre, Explication;
};

// Owns the process-wide state the tests change (the registered dialog and UrlTestBuiltIn) and puts
// it back after each one, so the tests can run in any order.
class SessionsProxy : public testing::Test {
 protected:
  void SetUp() override {
    RecenserPersistanceParametresApplicatif();
    // The process number and the test name keep parallel runs apart. The final slash matters,
    // since file names are appended directly, as in FDossier + "ConfigClientsHttp.xcfg".
    FDossier = DossierTemporairePrive() + "/sessions-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    // A folder left behind under the same process number could hold stored credentials, and a test
    // expecting one question would then count none.
    fs::remove_all(FDossier);
    fs::create_directories(FDossier);
    FDialogue = IPtr<TDialogueFactice>(Creer<TDialogueFactice>());
    // The dictionary is shared by the whole process, so TearDown has to remove this entry. The
    // cast picks the dialog interface among the object's bases before the pointer is held as a
    // plain IInterface.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IIDDe<IDialogueAuthentificationProxy>(), IPtr<IInterface>(static_cast<IDialogueAuthentificationProxy*>(FDialogue.get())));
    FAncienneUrl = UrlTestBuiltIn;
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IIDDe<IDialogueAuthentificationProxy>());
    UrlTestBuiltIn = FAncienneUrl;
    fs::remove_all(FDossier);
  }
  // Every call uses the same FDossier, so a later object finds what an earlier one stored there.
  // The callback returns a default-constructed TypeInfoProxyHttp whatever the machine running the
  // tests.
  std::unique_ptr<TSessionsClientsHttp> Sessions(TEnvironnementAutoProxy AEnv = {}) {
    return std::make_unique<TSessionsClientsHttp>(FDossier, "Solvard-Test/1.0", AEnv,
                                                  [] { return TypeInfoProxyHttp{}; });
  }
  // Sends one GET to the loopback server on APort by whatever route the session's configuration
  // gives, and returns the body. Client and request are new on each call, so credentials reused
  // between two calls come from ASessions. AStatut may be null; otherwise it receives the status
  // as text, such as "407".
  std::string Get(TSessionsClientsHttp& ASessions, uint16_t APort, const std::string& AChemin, std::string* AStatut = nullptr) {
    TClientHttp client(ASessions.GetSession(), "127.0.0.1", APort);
    TRequeteHttp r(client, FAttente, "GET", AChemin, false, false, "HTTP/1.1");
    r.Executer(std::string(), {}, false);
    if (AStatut) *AStatut = r.StatutReponse();
    return r.ReponseTexte();
  }
  // A file that cannot be opened gives an empty string, not an error.
  std::string LireFichier(const std::string& AChemin) {
    std::ifstream f(AChemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::string FDossier;
  std::string FAncienneUrl;
  IPtr<TDialogueFactice> FDialogue;
  IPtr<IAttente> FAttente = CreerInterface<IAttente, TAttenteBloquante>();
};

// Echoes the requested target, so a body such as "origine /a" proves that this very request
// reached the origin.
void Origine(const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) { r.Corps = "origine " + q.Cible; }

TEST_F(SessionsProxy, ThroughSquidTheUserIsAskedOnceAndTheCredentialsAreKeptScrambled) {
  if (!testsquid::TProxySquid::Disponible()) GTEST_SKIP() << "squid is not installed (scripts/install-deps.sh)";
  testsquid::TProxySquid squid("marie", "Mot-de-passe 1");
  ASSERT_TRUE(squid.Pret()) << squid.Journal();
  testhttpd::TServeurHttpTest origine(Origine);
  FDialogue->Identifiant = "marie";
  FDialogue->MotDePasse = "Mot-de-passe 1";
  {
    auto s = Sessions();
    ASSERT_TRUE(s->SetProxyHttpTremalin(squid.Adresse()));
    ASSERT_TRUE(s->SetGenreConfigProxy(gcpConfigTremalin));
    std::string statut;
    EXPECT_EQ(Get(*s, origine.Port(), "/a", &statut), "origine /a");
    EXPECT_EQ(statut, "200");
    EXPECT_EQ(FDialogue->Questions, 1);
    EXPECT_EQ(FDialogue->Titre, "Demande d'authentification");
    EXPECT_EQ(FDialogue->Explication, "Veuillez vous authentifier auprès du serveur proxy " + squid.Adresse());
    // Second request on the same session: it must pass the proxy with the credentials already
    // given, leaving the count at 1.
    EXPECT_EQ(Get(*s, origine.Port(), "/b"), "origine /b");
    EXPECT_EQ(FDialogue->Questions, 1);
  }
  // Read after the block has destroyed the session object, so only what was really written to disk
  // is seen.
  std::string fichier = LireFichier(FDossier + "ConfigClientsHttp.xcfg");
  // Must hold for the two checks after it to mean anything: a missing or empty file contains
  // neither the password nor the name.
  EXPECT_NE(fichier.find("InfoAuthProxy Proxy=\"" + squid.Adresse() + "\""), std::string::npos) << fichier;
  EXPECT_EQ(fichier.find("Mot-de-passe"), std::string::npos);
  EXPECT_EQ(fichier.find("marie"), std::string::npos);
  // A new program run uses the stored credentials without asking.
  auto s = Sessions();
  // This object is told neither the proxy nor the kind of configuration; it has only the folder's
  // contents to start from. The count still includes the first run's question, hence 1 and not 0.
  EXPECT_EQ(Get(*s, origine.Port(), "/c"), "origine /c");
  EXPECT_EQ(FDialogue->Questions, 1);
}

TEST_F(SessionsProxy, WrongCredentialsStopAfterTheBoundedTries) {
  if (!testsquid::TProxySquid::Disponible()) GTEST_SKIP() << "squid is not installed (scripts/install-deps.sh)";
  testsquid::TProxySquid squid("marie", "juste");
  ASSERT_TRUE(squid.Pret()) << squid.Journal();
  testhttpd::TServeurHttpTest origine(Origine);
  FDialogue->Identifiant = "marie";
  FDialogue->MotDePasse = "faux";
  auto s = Sessions();
  ASSERT_TRUE(s->SetProxyHttpTremalin(squid.Adresse()));
  ASSERT_TRUE(s->SetGenreConfigProxy(gcpConfigTremalin));
  std::string statut;
  (void)Get(*s, origine.Port(), "/a", &statut);
  EXPECT_EQ(statut, "407");
  // The lower bound shows that the dialog was consulted, the upper one that repeating the same
  // wrong answer does not go on without end.
  EXPECT_GE(FDialogue->Questions, 1);
  EXPECT_LE(FDialogue->Questions, 3);
  // The 407 comes from the proxy itself: nothing was passed on to the origin.
  EXPECT_EQ(origine.NombreRequetes(), 0u);
  // Refused by the user: no question loops, the 407 stands.
  FDialogue->Accepter = false;
  // Questions accumulates over the whole test, so the second request is judged by the difference.
  int avant = FDialogue->Questions;
  (void)Get(*s, origine.Port(), "/b", &statut);
  EXPECT_EQ(statut, "407");
  EXPECT_LE(FDialogue->Questions - avant, 3);
}

// Uses the proxy built into the test server, so unlike the squid tests it needs no installed
// program and is not skipped.
TEST_F(SessionsProxy, TheTestProxyAskingDigestWorksTheSameWay) {
  testhttpd::TOptionsProxy o;
  o.Digest = true;
  o.Identifiant = "u";
  o.MotDePasse = "p";
  testhttpd::TProxyTest proxy(o);
  testhttpd::TServeurHttpTest origine(Origine);
  FDialogue->Identifiant = "u";
  FDialogue->MotDePasse = "p";
  auto s = Sessions();
  ASSERT_TRUE(s->SetProxyHttpTremalin(proxy.Adresse()));
  ASSERT_TRUE(s->SetGenreConfigProxy(gcpConfigTremalin));
  EXPECT_EQ(Get(*s, origine.Port(), "/d"), "origine /d");
  EXPECT_EQ(FDialogue->Questions, 1);
  uint32_t schema;
  TypeInfoAuthHttp stocke;
  // schema has no initial value; asserting on the lookup keeps it from being read when no entry
  // was found.
  ASSERT_TRUE(s->ThreadConfig().TryGetInfoAuthProxy(proxy.Adresse(), 0, 0, schema, stocke));
  EXPECT_EQ(schema, SchemaAuthDigest);
}

TEST_F(SessionsProxy, ConfigurationTestsAskForTheCredentialsTheProxyWantsThenSucceed) {
  if (!testsquid::TProxySquid::Disponible()) GTEST_SKIP() << "squid is not installed (scripts/install-deps.sh)";
  testsquid::TProxySquid squid("jean", "secret");
  ASSERT_TRUE(squid.Pret()) << squid.Journal();
  testhttpd::TServeurHttpTest origine([](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    if (q.Cible == "/deplace") {
      r.Statut = 302;
      r.AjouterEntete("Location", "/ailleurs");
    }
    r.Corps = "ok";
  });
  // Replaces the built-in test address with a local one, so the result does not depend on Internet
  // access.
  UrlTestBuiltIn = origine.Url("/trs.html");
  FDialogue->Identifiant = "jean";
  FDialogue->MotDePasse = "secret";
  auto s = Sessions();
  ASSERT_TRUE(s->SetTabUrlTest({origine.Url("/deplace"), "http://127.0.0.1:1/ferme"}));
  auto r = s->TesterProxy(squid.Adresse(), FAttente);
  // One result for the built-in address plus one for each of the two configured above. A single
  // question has to serve all three.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(FDialogue->Questions, 1);
  EXPECT_EQ(r[0].Etat, etcSucces) << r[0].InfoCompl;
  EXPECT_EQ(r[0].Proxy, squid.Adresse());
  // Only the built-in address is expected at a fixed place, index 0; the others are recognised by
  // their address, in whatever order they come.
  for (size_t i = 1; i < r.size(); ++i) {
    if (r[i].UrlTest == origine.Url("/deplace")) {
      EXPECT_EQ(r[i].Etat, etcErreurServeur);
      // 13 is the length of "Code HTTP 302"; whatever follows is not compared. The redirect is
      // reported and not followed, since its target would have answered "ok".
      EXPECT_EQ(r[i].InfoCompl.substr(0, 13), "Code HTTP 302");
    } else {
      // Squid answers for an origin it cannot reach.
      EXPECT_NE(r[i].Etat, etcSucces);
    }
  }
  EXPECT_TRUE(TestHttpsReussi(r) == false);
  EXPECT_LE(TLimiteRequetesTest::EnCours(), 0);
}

// A test takes its addresses from the configuration at every turn: one added while the test runs
// (from the dialog, or another copy) is tested with the others.
TEST_F(SessionsProxy, AnAddressAddedWhileATestRunsIsTestedToo) {
  // verrou guards relacher, which the server's handler and the test body both use. All three are
  // declared before origine because its handler holds references to them, and so they are
  // destroyed after it.
  std::mutex verrou;
  std::condition_variable condition;
  bool relacher = false;
  testhttpd::TServeurHttpTest origine([&](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    // Holds the first address open until the test body releases it. The 30-second limit lets the
    // handler end even if that never happens.
    if (q.Cible == "/lent") {
      std::unique_lock<std::mutex> l(verrou);
      (void)condition.wait_for(l, std::chrono::seconds(30), [&] { return relacher; });
    }
    r.Corps = "ok";
  });
  UrlTestBuiltIn = origine.Url("/lent");
  auto s = Sessions();
  // Leaves the built-in address as the only one at the start, so a second result can come only
  // from the later addition.
  ASSERT_TRUE(s->SetTabUrlTest({}));
  TypeTabResultatsTestsConfigClientsHttp resultats;
  // resultats is written by this thread and read only after join, so it needs no lock.
  std::thread test([&] { resultats = s->TesterConfig(s->Config(), CreerInterface<IAttente, TAttenteBloquante>()); });
  // Waits up to 10 seconds for the slow request to arrive; only then is the test known to be under
  // way when the address is added.
  ASSERT_TRUE(origine.AttendreRequetes(1, 10000));
  TypeConfigClientsHttp copie;
  (void)s->ThreadConfig().VerifierChangementConfig(copie, false);
  EXPECT_TRUE(s->ThreadConfig().AjouterUrlTest(origine.Url("/ajoutee"), copie));
  {
    // Set under the mutex so the change cannot fall between the handler's check of relacher and
    // its going to sleep, which would lose the notification.
    std::lock_guard<std::mutex> l(verrou);
    relacher = true;
  }
  condition.notify_all();
  test.join();
  ASSERT_EQ(resultats.size(), 2u);
  EXPECT_EQ(resultats[0].UrlTest, origine.Url("/lent"));
  EXPECT_EQ(resultats[0].Etat, etcSucces) << resultats[0].InfoCompl;
  EXPECT_EQ(resultats[1].UrlTest, origine.Url("/ajoutee"));
  EXPECT_EQ(resultats[1].Etat, etcSucces) << resultats[1].InfoCompl;
}

// A test address that cannot be reached: its detail says what the connection met (libcurl's words),
// not the Windows stage and code the failure is numbered by, which name nothing a user acts on here.
TEST_F(SessionsProxy, AFailedTestSaysWhatTheConnectionMetRatherThanAWindowsCode) {
  UrlTestBuiltIn = "http://127.0.0.1:1/ferme";
  auto s = Sessions();
  ASSERT_TRUE(s->SetTabUrlTest({}));
  const auto r = s->TesterConfig(s->Config(), CreerInterface<IAttente, TAttenteBloquante>());
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Etat, etcErreurComm);
  // rfind with position 0 can match only at the very start, so this tests a prefix without
  // searching the whole text.
  EXPECT_EQ(r[0].InfoCompl.rfind("Échec de la requête http", 0), 0u) << r[0].InfoCompl;
  EXPECT_NE(r[0].InfoCompl.find("connexion refusée ou serveur injoignable (Failed to connect to 127.0.0.1"), std::string::npos)
      << r[0].InfoCompl;
  for (const char* windows : {"API_", "0x", "WinHttp"}) EXPECT_EQ(r[0].InfoCompl.find(windows), std::string::npos) << r[0].InfoCompl;
}

TEST_F(SessionsProxy, AScriptConfigurationSendsEachRequestWhereTheScriptSays) {
  testhttpd::TOptionsProxy o;
  testhttpd::TProxyTest proxy(o);
  testhttpd::TServeurHttpTest origine(Origine);
  // The script chooses by port: with an origin on port 40000, a URL containing ":40000/" goes to
  // the proxy and any other goes direct.
  std::string script = "function FindProxyForURL(url, host) { if (url.indexOf(':" + std::to_string(origine.Port()) +
                       "/') > 0) return 'PROXY " + proxy.Adresse() + "'; return 'DIRECT'; }";
  testhttpd::TServeurHttpTest pac([script](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.Corps = script; });
  auto s = Sessions();
  ASSERT_TRUE(s->SetUrlConfigProxies(pac.Url("/proxy.pac")));
  ASSERT_TRUE(s->SetGenreConfigProxy(gcpUrlConfig));
  EXPECT_EQ(Get(*s, origine.Port(), "/via-proxy"), "origine /via-proxy");
  // The body is the same by either route; only the proxy's own count shows that the script was
  // obeyed.
  EXPECT_EQ(proxy.NombreRequetes(), 1u);
}

TEST_F(SessionsProxy, AHostileScriptEndsWithinItsLimitsAndTheRequestGoesDirect) {
  testhttpd::TOptionsProxy o;
  testhttpd::TProxyTest proxy(o);
  testhttpd::TServeurHttpTest origine(Origine);
  testhttpd::TServeurHttpTest pac([](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    r.Corps = q.Cible == "/boucle.pac" ? "function FindProxyForURL(u, h) { for (;;) {} }"
                                       : "function FindProxyForURL(u, h) { var a = []; for (;;) a.push(new Array(1e6).join('x')); }";
  });
  TEnvironnementAutoProxy env;
  env.Limites.DelaiMs = 300;
  // 4 MiB is 4,194,304 bytes. Each turn of the second script adds a string of 999,999 characters,
  // so even at one byte each the fifth goes past the limit.
  env.Limites.MemoireMax = 4u * 1024 * 1024;
  auto s = Sessions(env);
  ASSERT_TRUE(s->SetUrlConfigProxies(pac.Url("/boucle.pac")));
  ASSERT_TRUE(s->SetGenreConfigProxy(gcpUrlConfig));
  auto debut = std::chrono::steady_clock::now();
  EXPECT_EQ(Get(*s, origine.Port(), "/direct"), "origine /direct");
  // Far wider than the 300 ms given to the script, so a slow machine does not fail the test.
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(10));
  ASSERT_TRUE(s->SetUrlConfigProxies(pac.Url("/memoire.pac")));
  EXPECT_EQ(Get(*s, origine.Port(), "/direct2"), "origine /direct2");
  EXPECT_EQ(proxy.NombreRequetes(), 0u);
}

}  // namespace

namespace {

TEST(UserAgent, CarriesTheProductVersionPlatformCountryAndSystem) {
  IPtr<IInformationApplication> info(Creer<TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                    TypeVersion{2026, 1, 3}, 1, FRANCE, SEN_Aucune));
  std::string ua = ConstruireUserAgent(*info, false);
  auto os = GetInfoOS();
  std::string genre = VersChaine(GAT_Monoposte);
  // Prefix test again. The underscore appears only with a non-empty genre, and the system version
  // is left open at the end because more may follow before the bracket.
  EXPECT_EQ(ua.rfind(VersCode(PVR_SolvardKc) + (genre.empty() ? "" : "_" + genre) + "/2026.1.3 (64bit; " +
                         CodePays(FRANCE) + "; Linux " + os.Version, 0),
            0u)
      << ua;
  EXPECT_EQ(ua.back(), ')');
  // The flag decides whether the machine's full DNS name appears; when it does, it is the last
  // item before the closing bracket.
  EXPECT_EQ(ua.find(NomDnsComplet()), std::string::npos);
  EXPECT_NE(ConstruireUserAgent(*info, true).find("; " + NomDnsComplet() + ")"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SessionsProxy, OpeningTheDialogCollectsTheBrowsersSettingsAndTheDiscoveredScript) {
  std::string home = FDossier + "home";
  fs::create_directories(home + "/.config");
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // detection starts.
  std::ofstream(home + "/.config/kioslaverc") << "[Proxy Settings]\nhttpProxy=http://kde.example:3128\n";
  TEnvironnementAutoProxy env;
  env.DomainesRecherche = {"corp.example.test"};
  // Stands in for DNS: only the wpad name under the search domain resolves, to the loopback
  // address; an empty string means not found.
  env.Resolveur = [](const std::string& ANom) { return ANom == "wpad.corp.example.test" ? std::string("127.0.0.1") : std::string(); };
  auto s = Sessions(env);
  TEnvironnementNavigateurs nav;
  nav.Home = home;
  nav.Variables = {{"HOME", home}};
  // With GNOME off and no system Chromium folders, settings of the machine running the test stay
  // out of the result.
  nav.AvecGnome = false;
  nav.DossiersChromiumSysteme = {};
  // Has to come before the detection is launched, which would otherwise start without this
  // environment.
  s->DefinirEnvironnementNavigateurs(nav);
  s->LancerDetectionProxies();
  // Detection delivers its results later, so the loop looks every 10 ms and gives up after 10
  // seconds.
  auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool vu = false;
  while (!vu && std::chrono::steady_clock::now() < fin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s->ThreadConfig().SignalerEvenement();
    (void)s->VerifierChangementConfig(false);
    const auto& c = s->Config();
    vu = std::find(c.FTabProxiesConnus.begin(), c.FTabProxiesConnus.end(), "kde.example:3128") != c.FTabProxiesConnus.end() &&
         c.FUrlConfigProxies == "http://wpad.corp.example.test/wpad.dat";
  }
  EXPECT_TRUE(vu);
  // Nothing changes the kind of configuration in force.
  EXPECT_EQ(s->Config().FGenreConfigProxy, gcpConfigSysteme);
}

}  // namespace
