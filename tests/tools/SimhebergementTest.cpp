// The simulated hosting service as a program: it says where it listens and answers there.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <curl/curl.h>

extern char** environ;

namespace {

// The program with its standard output on a pipe.
class TProgramme {
 public:
  explicit TProgramme(std::vector<std::string> AArguments) {
    AArguments.insert(AArguments.begin(), SIMHEBERGEMENT_PROGRAMME);
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& a : AArguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(tube[1]);
    FSortie = tube[0];
  }
  ~TProgramme() {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
    if (FSortie >= 0) close(FSortie);
  }
  // The "name: value" lines it printed, until ANombre are read or the output ends (at most 20 s).
  std::map<std::string, std::string> Lignes(size_t ANombre) {
    std::string texte;
    std::map<std::string, std::string> r;
    while (r.size() < ANombre) {
      pollfd p{FSortie, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) break;
      char tampon[512];
      ssize_t n = read(FSortie, tampon, sizeof tampon);
      if (n <= 0) break;
      texte.append(tampon, static_cast<size_t>(n));
      r.clear();
      // Whole lines only: a read may end inside one.
      std::istringstream lignes(texte.substr(0, texte.rfind('\n') + 1));
      std::string ligne;
      while (std::getline(lignes, ligne))
        if (size_t p2 = ligne.find(": "); p2 != std::string::npos) r[ligne.substr(0, p2)] = ligne.substr(p2 + 2);
    }
    return r;
  }
  // Asks it to stop and returns its exit status (-1 when it did not end normally).
  int Arreter(int ASignal = SIGTERM) {
    if (ASignal) kill(FPid, ASignal);
    return Attendre();
  }
  int Attendre() {
    int statut = 0;
    if (waitpid(FPid, &statut, 0) != FPid) return -1;
    FPid = -1;
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  }

 private:
  pid_t FPid = -1;
  int FSortie = -1;
};

size_t Ajouter(char* p, size_t t, size_t n, void* s) {
  static_cast<std::string*>(s)->append(p, t * n);
  return t * n;
}

// A SOAP 1.2 call through curl, trusting the given authority file only.
CURLcode Appeler(const std::string& AUrl, const std::string& AAutorite, const std::string& AOperation,
                 const std::string& AParametres, std::string& ACorps) {
  const std::string enveloppe =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
      "<soap:Body><" + AOperation + " xmlns=\"urn:essai\">" + AParametres + "</" + AOperation +
      "></soap:Body></soap:Envelope>";
  const std::string type = "Content-Type: application/soap+xml; charset=utf-8;action=\"urn:isapiheb-PortInstallationHebergement#" +
                           AOperation + "\"";
  CURL* c = curl_easy_init();
  curl_slist* entetes = curl_slist_append(nullptr, type.c_str());
  curl_easy_setopt(c, CURLOPT_URL, AUrl.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, entetes);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, enveloppe.c_str());
  curl_easy_setopt(c, CURLOPT_CAINFO, AAutorite.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Ajouter);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &ACorps);
  CURLcode r = curl_easy_perform(c);
  curl_slist_free_all(entetes);
  curl_easy_cleanup(c);
  return r;
}

class SimhebergementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char modele[] = "/tmp/simhebergement-essai-XXXXXX";
    FDossier = mkdtemp(modele);
  }
  void TearDown() override { std::filesystem::remove_all(FDossier); }
  std::string FDossier;
};

TEST_F(SimhebergementTest, PrintsWhereItListensAndAnswersThere) {
  const std::string autorite = FDossier + "/autorite.pem";
  TProgramme p({"--port-installation", "0", "--port-console", "0", "--polls-nil", "0", "--fichier-autorite", autorite});
  auto lignes = p.Lignes(5);
  ASSERT_EQ(lignes.size(), 5u);  // the demonstration accounts' lines come first
  EXPECT_EQ(lignes["compte"].rfind("administrateur 5151, identifiant \"martin\", mot de passe provisoire", 0), 0u) << lignes["compte"];
  const std::string installation = lignes["installation"], console = lignes["console"];
  EXPECT_EQ(installation.rfind("https://localhost:", 0), 0u) << installation;
  EXPECT_NE(installation.find("/SWInstallationHebergement.svc"), std::string::npos) << installation;
  EXPECT_EQ(console.rfind("https://127.0.0.1:", 0), 0u) << console;
  EXPECT_NE(console.find("/SWUrlSolvard.svc"), std::string::npos) << console;
  // The console address it gives: its own demonstration page, on the console port.
  const std::string port = console.substr(std::string("https://127.0.0.1").size(), console.find('/', 8) - std::string("https://127.0.0.1").size());
  EXPECT_EQ(lignes["page console"], "https://localhost" + port + "/console/connexion");
  EXPECT_EQ(lignes["autorite"], autorite);
  std::ifstream pem(autorite);
  std::string premiere;
  std::getline(pem, premiere);
  EXPECT_EQ(premiere, "-----BEGIN CERTIFICATE-----");

  // The installation port answers over TLS from that authority; the console port wants a client
  // certificate of it.
  std::string corps;
  ASSERT_EQ(Appeler(installation, autorite, "GetOptionSaisieMotDePasse",
                    "<ANumeroHebergement>4242</ANumeroHebergement><APaysDistribution>FR</APaysDistribution><ALangue>fr-FR</ALangue>",
                    corps),
            CURLE_OK);
  EXPECT_NE(corps.find("<TailleMinMotDePasse>12</TailleMinMotDePasse>"), std::string::npos) << corps;
  // A number it does not know is refused as the service does.
  std::string inconnu;
  ASSERT_EQ(Appeler(installation, autorite, "GetOptionSaisieMotDePasse",
                    "<ANumeroHebergement>12</ANumeroHebergement><APaysDistribution>FR</APaysDistribution><ALangue>fr-FR</ALangue>",
                    inconnu),
            CURLE_OK);
  EXPECT_NE(inconnu.find("Hébergement inconnu"), std::string::npos) << inconnu;
  std::string refus;
  EXPECT_NE(Appeler(console, autorite, "DemanderUrlSolvard", "", refus), CURLE_OK);

  EXPECT_EQ(p.Arreter(), 0);
}

TEST_F(SimhebergementTest, UnknownArgumentsGiveTheUsage) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--inconnu"}, {"--port-installation", "70000"}, {"--polls-nil"}}) {
    TProgramme p(arguments);
    EXPECT_EQ(p.Attendre(), 2);
  }
}

}  // namespace
