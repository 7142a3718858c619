#include "shell/ServiceTremalinGestionThreadSecondaire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <filesystem>
#include <unistd.h>

#include "VerificationsTest.h"
#include "core/ImplInformationApplication.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "net/ProxySquid.h"
#include "net/SessionsClientsHttp.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Exception.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "testhttpd/ServeurHttpTest.h"

namespace {

class TServiceEssai : public TServiceRequeteHttpThreadSecondaire {
 public:
  bool Fini = false;
  std::string Corps, Erreur, Entete;

 protected:
  void SurResultat(const std::vector<uint8_t>& AReponse, const std::string&,
                   const std::vector<std::pair<std::string, std::string>>& AEntetesLus, std::exception_ptr AErreur) override {
    Fini = true;
    Corps.assign(AReponse.begin(), AReponse.end());
    if (!AEntetesLus.empty()) Entete = AEntetesLus[0].second;
    try {
      if (AErreur) std::rethrow_exception(AErreur);
    } catch (const std::exception& e) {
      Erreur = e.what();
    }
  }
};

class ServiceThreadSecondaire : public ::testing::Test {
 protected:
  ServiceThreadSecondaire()
      : Serveur([this](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
          for (const auto& [n, v] : q.Entetes)
            if (n == "Authorization") Autorisation = v;
          if (q.Cible == "/vide") {
            r.Statut = 204;
            r.Raison = "No Content";
          } else if (q.Cible == "/absent") {
            r.Statut = 404;
            r.Raison = "Not Found";
          } else {
            r.Corps = "bonjour";
            r.Entetes.emplace_back("X-Essai", "oui");
          }
        }),
        Session(TypeInfoCreationSessionClientsHttp{"essai", {}, false, false, false}) {}

  IPtr<TServiceEssai> Lancer(const std::string& AUrl) {
    IPtr<TServiceEssai> s(Creer<TServiceEssai>());
    s->DemarrerTraitement(std::make_unique<TThreadRequeteHttp>(Session, AUrl, "GET", "", std::vector<uint8_t>{},
                                                               std::vector<std::string>{"X-Essai"}));
    AttendreResultat(*s);
    EXPECT_FALSE(s->EstActif());
    return s;
  }
  // Runs the service's idle step until it delivered its result (real time: the worker is a thread).
  static void AttendreResultat(TServiceEssai& AService) {
    AService.Inscrire();
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!AService.Fini && std::chrono::steady_clock::now() < fin) {
      EXPECT_TRUE(AService.Executer());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(AService.Fini);
  }

  std::string Autorisation;
  testhttpd::TServeurHttpTest Serveur;
  TSessionClientsHttp Session;
};

TEST_F(ServiceThreadSecondaire, TheAnswerReachesTheMainThreadWithTheHeadersAsked) {
  auto s = Lancer(Serveur.Url("/ok"));
  EXPECT_EQ(s->Corps, "bonjour");
  EXPECT_EQ(s->Entete, "oui");
  EXPECT_EQ(s->Erreur, "");
  EXPECT_EQ(Autorisation, "");
}

TEST_F(ServiceThreadSecondaire, StatusesOutside2xxAreFailuresWithTheirText) {
  EXPECT_EQ(Lancer(Serveur.Url("/vide"))->Erreur, "");
  EXPECT_EQ(Lancer(Serveur.Url("/absent"))->Erreur, "Not Found");
}

TEST_F(ServiceThreadSecondaire, AUserInTheAddressSendsBasicAuthorization) {
  const std::string url = Serveur.Url("/ok");
  Lancer("http://moi:secret@" + url.substr(std::string("http://").size()));
  EXPECT_EQ(Autorisation, "Basic bW9pOnNlY3JldA==");
}

TEST_F(ServiceThreadSecondaire, ATransportErrorIsTheWorkersException) {
  auto s = Lancer("http://127.0.0.1:1/");
  EXPECT_TRUE(s->Fini);
  EXPECT_NE(s->Erreur, "");
}

// A caller's session whose hooks note the thread they run on.
class TSessionEspion : public TSessionClientsHttp {
 public:
  TSessionEspion() : TSessionClientsHttp(TypeInfoCreationSessionClientsHttp{"espion", {}, false, false, false}) {}
  void DebutRequete() override { Noter("DebutRequete"); }
  void FinRequete() override { Noter("FinRequete"); }
  TChoixProxy ChoisirProxy(const std::string&, uint16_t, bool, const IPtr<IAttente>&) override {
    Noter("ChoisirProxy");
    return TChoixProxy::Direct();
  }
  bool TryGetInfoAuthProxy(const std::string&, uint32_t, uint32_t, uint32_t, TypeInfoAuthHttp&) override {
    Noter("TryGetInfoAuthProxy");
    return false;
  }
  std::vector<std::string> Ailleurs() {
    std::lock_guard<std::mutex> g(FVerrou);
    return FAilleurs;
  }
  int Appels() {
    std::lock_guard<std::mutex> g(FVerrou);
    return FAppels;
  }

 private:
  void Noter(const char* AHook) {
    std::lock_guard<std::mutex> g(FVerrou);
    ++FAppels;
    if (std::this_thread::get_id() != FPrincipal) FAilleurs.emplace_back(AHook);
  }
  std::mutex FVerrou;
  const std::thread::id FPrincipal = std::this_thread::get_id();
  std::vector<std::string> FAilleurs;
  int FAppels = 0;
};

TEST_F(ServiceThreadSecondaire, TheWorkerSendsOnADuplicateAndTheCallersHooksStayOnItsThread) {
  TSessionEspion espion;
  IPtr<TServiceEssai> s(Creer<TServiceEssai>());
  s->DemarrerTraitement(std::make_unique<TThreadRequeteHttp>(espion, Serveur.Url("/ok"), "POST", "", std::vector<uint8_t>{'x'},
                                                             std::vector<std::string>{"X-Essai"}));
  s->Inscrire();
  EXPECT_EQ(espion.Appels(), 1);  // the proxy decision, asked on this thread at construction
  // The settings change on this thread while the worker sends: the caller's session is reconfigured
  // again and again, the duplicate is not.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; !s->Fini && std::chrono::steady_clock::now() < fin; ++i) {
    espion.Reconfigurer(TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NAMED_PROXY, "127.0.0.1:" + std::to_string(1 + i % 2), ""},
                        i % 2 == 0);
    EXPECT_TRUE(s->Executer());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(s->Corps, "bonjour");
  EXPECT_EQ(s->Erreur, "");
  EXPECT_TRUE(espion.Ailleurs().empty()) << espion.Ailleurs().front();
  EXPECT_EQ(espion.Appels(), 1);
}

// Counts the proxy-password questions: a worker's request never asks them.
class TDialogueCompte : public TObjetInterfacable, public IDialogueAuthentificationProxy {
 public:
  TDialogueCompte() : TObjetInterfacable(true) {}
  bool Demander(const std::string&, const std::string&, std::string& AIdentifiant, TypeMotDePasseOffusque& AMotDePasse) override {
    ++Questions;
    AIdentifiant = "marie";
    AMotDePasse.Affecter("Mot-de-passe 1");
    return true;
  }
  std::atomic<int> Questions{0};
};

// The application's sessions, as the program makes them, in a folder of the test's own; requests
// are given to the worker as the program's services give them: with the sessions themselves.
class SessionsThreadSecondaire : public ServiceThreadSecondaire {
 protected:
  SessionsThreadSecondaire() {
    RecenserPersistanceParametresApplicatif();
    Dossier = DossierTemporairePrive() + "/sessions-secondaire-" + std::to_string(::getpid()) + "-" +
              testsolvard::NomDuTestEnChemin() + "/";
    std::filesystem::remove_all(Dossier);
    std::filesystem::create_directories(Dossier);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IIDDe<IDialogueAuthentificationProxy>(), IPtr<IInterface>(static_cast<IDialogueAuthentificationProxy*>(Dialogue.get())));
  }
  ~SessionsThreadSecondaire() override {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IIDDe<IDialogueAuthentificationProxy>());
    std::error_code ec;
    std::filesystem::remove_all(Dossier, ec);
  }
  IPtr<TSessionsClientsHttpAppGraphique> Sessions(TEnvironnementAutoProxy AEnv = {}) {
    IPtr<IInformationApplication> info(Creer<TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                      TypeVersion{2026, 1, 3}, 1, FRANCE, SEN_Aucune));
    return IPtr<TSessionsClientsHttpAppGraphique>(Creer<TSessionsClientsHttpAppGraphique>(*info, Dossier, false, std::move(AEnv)));
  }
  // AAvantDemarrage runs once the request is made on this thread, before its worker starts.
  IPtr<TServiceEssai> Envoyer(const IPtr<ISessionsClientsHttp>& ASessions, const std::string& AUrl,
                              const std::function<void()>& AAvantDemarrage = nullptr) {
    IPtr<TServiceEssai> s(Creer<TServiceEssai>());
    auto requete = std::make_unique<TThreadRequeteHttp>(ASessions, AUrl, "GET", "", std::vector<uint8_t>{}, std::vector<std::string>{});
    if (AAvantDemarrage) AAvantDemarrage();
    s->DemarrerTraitement(std::move(requete));
    AttendreResultat(*s);
    return s;
  }
  std::string Dossier;
  IPtr<TDialogueCompte> Dialogue{Creer<TDialogueCompte>()};
};

// Behind a proxy that asks for credentials, with the user's credentials stored for it.
struct TCasProxyAuthentifiant {
  const char* Nom;
  // Otherwise the program's own proxy, chosen by the user.
  bool NommeParUnScriptDecouvert;
  // The worker's failure ("" when the request passed).
  const char* Erreur;
};

class ProxyAuthentifiantThreadSecondaire : public SessionsThreadSecondaire,
                                           public ::testing::WithParamInterface<TCasProxyAuthentifiant> {};

// The worker's request (an error report, a token refresh) passes the user's proxy like the main
// thread's, with the stored credentials and without asking anybody; a proxy that a script found by
// discovery names never receives them: the network, not the user, chose it.
TEST_P(ProxyAuthentifiantThreadSecondaire, TheWorkerGivesTheStoredCredentialsOnlyToAProxyTheUserChose) {
  if (!testsquid::TProxySquid::Disponible()) GTEST_SKIP() << "squid is not installed (scripts/install-deps.sh)";
  const TCasProxyAuthentifiant& cas = GetParam();
  testsquid::TProxySquid squid("marie", "Mot-de-passe 1");
  ASSERT_TRUE(squid.Pret()) << squid.Journal();
  TEnvironnementAutoProxy env;
  if (cas.NommeParUnScriptDecouvert) {
    env.WpadDhcp = [] { return std::string("http://wpad.exemple.test/wpad.dat"); };
    const std::string script = "function FindProxyForURL(url, host) { return 'PROXY " + squid.Adresse() + "'; }";
    env.Telecharger = [script](const std::string&) { return script; };
  }
  auto sessions = Sessions(env);
  if (cas.NommeParUnScriptDecouvert) {
    ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpWpad));
  } else {
    ASSERT_TRUE(sessions->SetProxyHttpTremalin(squid.Adresse()));
    ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigTremalin));
  }
  TypeInfoAuthHttp info;
  info.Schema = SchemaAuthBasic;
  info.Identifiant.Affecter("marie");
  info.MotDePasse.Affecter("Mot-de-passe 1");
  sessions->ThreadConfig().SetInfoAuthProxy(squid.Adresse(), info);
  auto s = Envoyer(IPtr<ISessionsClientsHttp>(sessions), Serveur.Url("/ok"));
  EXPECT_EQ(s->Erreur, cas.Erreur);
  EXPECT_EQ(Dialogue->Questions, 0);
  if (*cas.Erreur != '\0') return;
  EXPECT_EQ(s->Corps, "bonjour");
  std::string acces;
  for (int i = 0; i < 100 && acces.find("/ok") == std::string::npos; ++i) {
    acces = squid.Acces();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(acces.find(" marie "), std::string::npos) << acces;  // relayed for the user, not refused
}

INSTANTIATE_TEST_SUITE_P(Cas, ProxyAuthentifiantThreadSecondaire,
                         ::testing::Values(TCasProxyAuthentifiant{"ProxyDuProgramme", false, ""},
                                           TCasProxyAuthentifiant{"ProxyDUnScriptDecouvert", true,
                                                                  "Proxy Authentication Required"}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// A request made with the application's sessions carries their configuration: the one in force
// when its worker starts, changed on the main thread after the request was made.
TEST_F(SessionsThreadSecondaire, AWorkerRequestSendsWithTheConfigurationInForceWhenItStarts) {
  auto sessions = Sessions();
  ASSERT_TRUE(sessions->SetProxyHttpTremalin("127.0.0.1:1"));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigTremalin));
  auto s = Envoyer(IPtr<ISessionsClientsHttp>(sessions), Serveur.Url("/ok"),
                   [&] { ASSERT_TRUE(sessions->SetProxyHttpTremalin("")); });
  EXPECT_EQ(s->Erreur, "") << "the request went through the proxy given up before it started";
  EXPECT_EQ(s->Corps, "bonjour");
  s = Envoyer(IPtr<ISessionsClientsHttp>(sessions), Serveur.Url("/ok"),
              [&] { ASSERT_TRUE(sessions->SetProxyHttpTremalin("127.0.0.1:1")); });
  EXPECT_NE(s->Erreur, "") << "the request went out directly, not through the proxy now in force";
}

// With a proxy script, the script is fetched and run on the configuration thread, for the worker
// that waits for it: the caller's thread, which owns the window, never waits for it.
TEST_F(SessionsThreadSecondaire, TheProxyScriptOfAWorkerRequestRunsOffTheCallersThread) {
  const std::thread::id principal = std::this_thread::get_id();
  std::mutex verrou;
  std::vector<std::thread::id> telechargements;
  TEnvironnementAutoProxy env;
  env.Telecharger = [&](const std::string&) {
    std::lock_guard<std::mutex> g(verrou);
    telechargements.push_back(std::this_thread::get_id());
    return std::string("function FindProxyForURL(url, host) { return 'DIRECT'; }");
  };
  auto sessions = Sessions(env);
  ASSERT_TRUE(sessions->SetUrlConfigProxies("http://pac.exemple.test/proxy.pac"));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpUrlConfig));
  auto s = Envoyer(IPtr<ISessionsClientsHttp>(sessions), Serveur.Url("/ok"), [&] {
    std::lock_guard<std::mutex> g(verrou);
    EXPECT_TRUE(telechargements.empty()) << "the script was fetched on the caller's thread";
  });
  EXPECT_EQ(s->Erreur, "");
  EXPECT_EQ(s->Corps, "bonjour");
  std::lock_guard<std::mutex> g(verrou);
  ASSERT_EQ(telechargements.size(), 1u);
  EXPECT_NE(telechargements[0], principal);
}

}  // namespace
