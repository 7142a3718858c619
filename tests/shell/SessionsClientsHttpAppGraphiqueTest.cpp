#include "shell/SessionsClientsHttpAppGraphique.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "VerificationsTest.h"
#include "core/AttenteBloquante.h"
#include "core/ImplInformationApplication.h"
#include "core/ServiceTremalin.h"
#include "ipc/BoucleTest.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ws/BoucleEvenements.h"
#include "shell/ApplicationTremalinVcl.h"
#include "shell/FicheConfigClientsHttp.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "net/ProxySquid.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "testhttpd/ServeurHttpTest.h"

namespace fs = std::filesystem;

namespace {

class TDialogueAuthCompte : public TObjetInterfacable, public IDialogueAuthentificationProxy {
 public:
  TDialogueAuthCompte() : TObjetInterfacable(true) {}
  bool Demander(const std::string&, const std::string&, std::string& AIdentifiant, TypeMotDePasseOffusque& AMotDePasse) override {
    ++Questions;
    AIdentifiant = "marie";
    AMotDePasse.Affecter("Mot-de-passe 1");
    return true;
  }
  int Questions = 0;
};

class TSessionsPrincipales : public TObjetInterfacable, public ISessionsClientsHttp {
 public:
  explicit TSessionsPrincipales(const std::string& ADossier, TEnvironnementAutoProxy AEnvironnement = {})
      : TObjetInterfacable(true), FSessions(ADossier, "Solvard-Test/1.0", std::move(AEnvironnement), [] { return TypeInfoProxyHttp{}; }) {}
  TSessionsClientsHttp& Sessions() override { return FSessions; }
  TSessionClientsHttp& SessionHttp() override { return FSessions.GetSession(); }

 private:
  TSessionsClientsHttp FSessions;
};

std::string Get(TSessionClientsHttp& ASession, uint16_t APort, const std::string& AChemin, std::string& AStatut) {
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  TClientHttp client(ASession, "127.0.0.1", APort);
  TRequeteHttp r(client, attente, "GET", AChemin, false, false, "HTTP/1.1");
  r.Executer(std::string(), {}, false);
  AStatut = r.StatutReponse();
  return r.ReponseTexte();
}

// A private folder, the test's dialog for proxy credentials and a Squid that asks for "marie"'s;
// skipped, saying why, where squid is not installed.
class SessionsSecondaires : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsquid::TProxySquid::Disponible()) GTEST_SKIP() << "squid is not installed (scripts/install-deps.sh)";
    RecenserPersistanceParametresApplicatif();
    Dossier = DossierTemporairePrive() + "/sessions-secondaires-" + std::to_string(::getpid()) + "-" +
              testsolvard::NomDuTestEnChemin() + "/";
    fs::remove_all(Dossier);
    fs::create_directories(Dossier);
    Dialogue = IPtr<TDialogueAuthCompte>(Creer<TDialogueAuthCompte>());
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IIDDe<IDialogueAuthentificationProxy>(), IPtr<IInterface>(static_cast<IDialogueAuthentificationProxy*>(Dialogue.get())));
    Squid.emplace("marie", "Mot-de-passe 1");
    ASSERT_TRUE(Squid->Pret()) << Squid->Journal();
  }
  void TearDown() override {
    if (Dialogue) TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IIDDe<IDialogueAuthentificationProxy>());
    if (!Dossier.empty()) fs::remove_all(Dossier);
  }
  std::string Dossier;
  IPtr<TDialogueAuthCompte> Dialogue;
  std::optional<testsquid::TProxySquid> Squid;
};

// A secondary set made for another thread follows the configuration the main thread changes after
// its creation, and its requests get the credentials stored for the proxy without asking again.
TEST_F(SessionsSecondaires, AnotherThreadsRequestsFollowTheMainConfigurationAndItsStoredCredentials) {
  const std::string& dossier = Dossier;
  TDialogueAuthCompte* dialogue = Dialogue.get();
  testsquid::TProxySquid& squid = *Squid;
  std::mutex verrou;
  std::vector<std::string> via;
  testhttpd::TServeurHttpTest origine([&](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    std::lock_guard<std::mutex> l(verrou);
    via.push_back(q.Entete("Via"));
    r.Corps = "origine " + q.Cible;
  });
  {
    IPtr<ISessionsClientsHttp> principales(Creer<TSessionsPrincipales>(dossier));
    IPtr<ISessionsClientsHttp> secondaires = principales->CreerSessionsSecondaires();
    ASSERT_TRUE(secondaires);
    EXPECT_NE(&secondaires->Sessions(), &principales->Sessions());
    EXPECT_EQ(&secondaires->Sessions().ThreadConfig(), &principales->Sessions().ThreadConfig());
    ASSERT_TRUE(principales->Sessions().SetProxyHttpTremalin(squid.Adresse()));
    ASSERT_TRUE(principales->Sessions().SetGenreConfigProxy(gcpConfigTremalin));
    std::string statut;
    EXPECT_EQ(Get(principales->SessionHttp(), origine.Port(), "/principal", statut), "origine /principal");
    EXPECT_EQ(statut, "200");
    ASSERT_EQ(dialogue->Questions, 1);
    std::string corps, statutAilleurs;
    std::thread([&] { corps = Get(secondaires->SessionHttp(), origine.Port(), "/ailleurs", statutAilleurs); }).join();
    EXPECT_EQ(corps, "origine /ailleurs");
    EXPECT_EQ(statutAilleurs, "200");
    EXPECT_EQ(dialogue->Questions, 1) << "the stored credentials are used, nobody is asked";
    // The secondary set ends before the main one, which owns the configuration thread.
    secondaires = nullptr;
  }
  std::lock_guard<std::mutex> l(verrou);
  ASSERT_EQ(via.size(), 2u);
  for (const auto& v : via) EXPECT_NE(v.find("squid"), std::string::npos) << v;
}

// A proxy that a script found by discovery names: on the main thread it gets the credentials the
// user stored for its address, as any proxy does; another thread's set, which asks nobody, keeps
// them from it (the network, not the user, chose it) and ends with the 407.
TEST_F(SessionsSecondaires, AProxyNamedByADiscoveredScriptGetsStoredCredentialsOnlyWhereTheUserCanBeAsked) {
  const std::string& dossier = Dossier;
  TDialogueAuthCompte* dialogue = Dialogue.get();
  testsquid::TProxySquid& squid = *Squid;
  testhttpd::TServeurHttpTest origine([&](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) { r.Corps = "origine " + q.Cible; });
  TEnvironnementAutoProxy env;
  env.WpadDhcp = [] { return std::string("http://wpad.exemple.test/wpad.dat"); };
  const std::string script = "function FindProxyForURL(url, host) { return 'PROXY " + squid.Adresse() + "'; }";
  env.Telecharger = [script](const std::string&) { return script; };
  {
    IPtr<ISessionsClientsHttp> principales(Creer<TSessionsPrincipales>(dossier, env));
    ASSERT_TRUE(principales->Sessions().SetGenreConfigProxy(gcpWpad));
    TypeInfoAuthHttp stocke;
    stocke.Schema = SchemaAuthBasic;
    stocke.Identifiant.Affecter("marie");
    stocke.MotDePasse.Affecter("Mot-de-passe 1");
    principales->Sessions().ThreadConfig().SetInfoAuthProxy(squid.Adresse(), stocke);
    std::string statut;
    EXPECT_EQ(Get(principales->SessionHttp(), origine.Port(), "/principal", statut), "origine /principal");
    EXPECT_EQ(statut, "200");
    EXPECT_EQ(dialogue->Questions, 0) << "the user was asked although credentials are stored for that proxy";
    EXPECT_EQ(Get(principales->SessionHttp(), origine.Port(), "/encore", statut), "origine /encore");
    EXPECT_EQ(dialogue->Questions, 0);
    IPtr<ISessionsClientsHttp> secondaires = principales->CreerSessionsSecondaires();
    std::string statutAilleurs;
    std::thread([&] { (void)Get(secondaires->SessionHttp(), origine.Port(), "/ailleurs", statutAilleurs); }).join();
    EXPECT_EQ(statutAilleurs, "407");
    EXPECT_EQ(dialogue->Questions, 0) << "another thread's request asked the user";
    secondaires = nullptr;
  }
}

// The windowed application with one window, running ALaBoucle once its loop turns.
class TApplicationAvecBoucle : public TApplicationTremalinVcl {
 public:
  TApplicationAvecBoucle() : TApplicationTremalinVcl(nullptr, nullptr) {}
  std::function<void()> ALaBoucle;

 protected:
  void CreerFichePrincipale() override {
    CreerFiche<TForm>()->SetCaption("Principale");
    if (ALaBoucle) BoucleEvenementsPrincipale().Poster(ALaBoucle);
  }
  void ApresBouclePrincipale() override {}
 public:
  IPtr<IAttente> Attente() { return GetExtension<IAttente>(true); }

 protected:
  std::string CheminProgrammeIdentite() override { return "/opt/Tremalin/Solvard/solvard"; }
};

class TAbonneAppel : public TObjetInterfacable, public IAbonneChangementConfigClientsHttp {
 public:
  explicit TAbonneAppel(std::function<void()> AAppel) : TObjetInterfacable(true), FAppel(std::move(AAppel)) {}
  void SurChangementConfig() override { FAppel(); }

 private:
  std::function<void()> FAppel;
};

// What reaches the HTTP configuration dialog while it is open and the program waits for input: the
// configuration thread wakes the main thread when it has saved a change or reloaded another copy's
// file, and nobody has to move the mouse.
struct TCasDialogueOuvert {
  const char* Nom;
  bool ScriptSurLeReseau;  // the discovery finds one, once the dialog waits
  // On another thread, once the dialog waits (ADossier: the settings' folder).
  std::function<void(const std::string& ADossier)> Agir;
  std::function<bool(const TypeConfigClientsHttp&)> Vu;
  std::function<std::string(TFicheConfigClientsHttp&)> Champ;
  std::string Attendu;
};

void PrintTo(const TCasDialogueOuvert& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class DialogueConfigHttpOuvert : public testing::TestWithParam<TCasDialogueOuvert> {};

TEST_P(DialogueConfigHttpOuvert, WhatHappensWhileTheDialogWaitsForInputIsShownWithoutAnyInput) {
  const TCasDialogueOuvert& cas = GetParam();
  TServicesApplicationTestApi::Reinitialiser();
  TEcranVirtuel E;
  // Time stands still: the loop sleeps until something wakes it, and no timer does.
  E.Horloge.SetAvanceAutomatique(false);
  RecenserPersistanceParametresApplicatif();
  const std::string dossier = DossierTemporairePrive() + "/dialogue-ouvert-" + std::to_string(::getpid()) + "-" +
                              testsolvard::NomDuTestEnChemin() + "/";
  fs::remove_all(dossier);
  fs::create_directories(dossier + "home");
  // The discovery answers only once the dialog is up and the loop sleeps.
  std::mutex verrou;
  std::condition_variable condition;
  bool repondre = false, vu = false;
  TEnvironnementAutoProxy env;
  env.DomainesRecherche = {"corp.example.test"};
  env.Resolveur = [&](const std::string& ANom) {
    std::unique_lock<std::mutex> l(verrou);
    (void)condition.wait_for(l, std::chrono::seconds(30), [&] { return repondre; });
    return cas.ScriptSurLeReseau && ANom == "wpad.corp.example.test" ? std::string("127.0.0.1") : std::string();
  };
  TEnvironnementNavigateurs nav;
  nav.Home = dossier + "home";
  nav.Variables = {{"HOME", nav.Home}};
  nav.AvecGnome = false;
  nav.DossiersChromiumSysteme = {};
  std::string affiche;
  TApplicationAvecBoucle app;
  app.ALaBoucle = [&] {
    IPtr<IInformationApplication> info(Creer<TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                      TypeVersion{2026, 1, 3}, 1, FRANCE, SEN_Aucune));
    IPtr<TSessionsClientsHttpAppGraphique> sessions(Creer<TSessionsClientsHttpAppGraphique>(*info, dossier, false, env));
    sessions->DefinirEnvironnementNavigateurs(nav);
    (void)sessions->SetGenreConfigProxy(gcpUrlConfig);
    IPtr<IAbonneChangementConfigClientsHttp> abonne(Creer<TAbonneAppel>([&] {
      if (!cas.Vu(sessions->Config())) return;
      {
        std::lock_guard<std::mutex> l(verrou);
        vu = true;
      }
      condition.notify_all();
      // What the dialog shows once it too was told.
      BoucleEvenementsPrincipale().Poster([&] {
        if (auto* f = dynamic_cast<TFicheConfigClientsHttp*>(Application().ActiveForm())) {
          affiche = cas.Champ(*f);
          f->SetModalResult(mrOk);
        }
      });
    }));
    sessions->Abonner(abonne);
    std::thread aide([&] {
      // The dialog is up, its idle pass done, and the loop sleeps.
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!BoucleEvenementsPrincipale().AuRepos() && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      {
        std::lock_guard<std::mutex> l(verrou);
        repondre = true;
      }
      condition.notify_all();
      if (cas.Agir) cas.Agir(dossier);
      std::unique_lock<std::mutex> l(verrou);
      // Without the wake-up the loop would sleep on: the dialog is closed so that the test ends.
      if (!condition.wait_for(l, std::chrono::seconds(30), [&] { return vu; }))
        BoucleEvenementsPrincipale().Poster([] {
          if (auto* f = dynamic_cast<TFicheConfigClientsHttp*>(Application().ActiveForm())) f->SetModalResult(mrCancel);
        });
    });
    sessions->AfficherConfigClientsHttp(nullptr, app.Attente(), false);
    aide.join();
    sessions->Desabonner(abonne);
    Application().Terminate();
  };
  app.Execute();
  EXPECT_TRUE(vu);
  EXPECT_EQ(affiche, cas.Attendu);
  TServicesApplicationTestApi::Reinitialiser();
  fs::remove_all(dossier);
}

// Another copy of the program writes the settings file (once this one has written it).
void EcrireCommeUneAutreCopie(const std::string& ADossier) {
  const std::string chemin = ADossier + TThreadConfigClientsHttp::NomFichier;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(chemin) && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto autre = IPtr<TPersistanceParametresApplicatif>(::Creer<TPersistanceParametresApplicatif>(chemin, "1"));
  TypeConfigClientsHttp c;
  c.LireXml(autre->GetNodeRoot());
  c.SetProxyHttpTremalin("ailleurs.exemple.fr:3128");
  c.EcrireXml(autre->GetNodeRoot());
  EXPECT_TRUE(autre->EcrireFichier());
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DialogueConfigHttpOuvert,
    testing::Values(
        TCasDialogueOuvert{"ScriptDecouvert", true, nullptr,
                           [](const TypeConfigClientsHttp& C) { return !C.FUrlConfigProxies.empty(); },
                           [](TFicheConfigClientsHttp& F) { return F.edUrlConfigProxies->Text(); },
                           "http://wpad.corp.example.test/wpad.dat"},
        TCasDialogueOuvert{"FichierDUneAutreCopie", false, EcrireCommeUneAutreCopie,
                           [](const TypeConfigClientsHttp& C) { return C.FProxyHttpTremalin == "ailleurs.exemple.fr:3128"; },
                           [](TFicheConfigClientsHttp& F) { return F.edProxyHttpTremalin->Text(); },
                           "ailleurs.exemple.fr:3128"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace
