#include "shell/SessionsClientsHttpAppGraphique.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "VerificationsTest.h"
#include "core/AttenteBloquante.h"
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
  explicit TSessionsPrincipales(const std::string& ADossier)
      : TObjetInterfacable(true), FSessions(ADossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{}, [] { return TypeInfoProxyHttp{}; }) {}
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

// A secondary set made for another thread follows the configuration the main thread changes after
// its creation, and its requests get the credentials stored for the proxy without asking again.
TEST(SessionsSecondaires, AnotherThreadsRequestsFollowTheMainConfigurationAndItsStoredCredentials) {
  if (!testsquid::TProxySquid::Disponible()) GTEST_SKIP() << "squid is not installed (scripts/install-deps.sh)";
  RecenserPersistanceParametresApplicatif();
  const std::string dossier = DossierTemporairePrive() + "/sessions-secondaires-" + std::to_string(::getpid()) + "-" +
                              testsolvard::NomDuTestEnChemin() + "/";
  fs::remove_all(dossier);
  fs::create_directories(dossier);
  IPtr<TDialogueAuthCompte> dialogue(Creer<TDialogueAuthCompte>());
  auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  d.AjouterExtension(IIDDe<IDialogueAuthentificationProxy>(),
                     IPtr<IInterface>(static_cast<IDialogueAuthentificationProxy*>(dialogue.get())));
  testsquid::TProxySquid squid("marie", "Mot-de-passe 1");
  ASSERT_TRUE(squid.Pret()) << squid.Journal();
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
  d.SupprimerExtension(IIDDe<IDialogueAuthentificationProxy>());
  fs::remove_all(dossier);
}

}  // namespace
