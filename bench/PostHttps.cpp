// Loopback HTTPS POST of a 2 KB body: the program's HTTP client against the curl command line
// doing the same requests over one kept-alive connection. Reported per request and as a ratio
// (our time / curl's time; below 1 means faster than curl).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "core/AttenteBloquante.h"
#include "core/ClientHttp.h"
#include "platform/certstore/Magasin.h"
#include "testhttpd/ServeurHttpTest.h"
#include "testpki/TestPki.h"

extern char** environ;

namespace {

// Enough requests per run that curl's start and handshake, taken out by difference, leave little
// noise in its per-request time: a one-request run of curl takes 13 to 21 ms on a quiet machine,
// which over 200 requests moved curl's per-request time by up to a fifth from round to round.
constexpr int RequetesParTour = 1000;

struct TBanc {
  testpki::TAutoriteTest Ca;
  std::string Dossier;
  std::string FichierCa, FichierCorps;
  std::string Corps = std::string(2048, 'x');
  std::unique_ptr<testhttpd::TServeurHttpTest> Serveur;

  TBanc() {
    char modele[] = "/tmp/solvard-banc-XXXXXX";
    Dossier = mkdtemp(modele);
    certstore::DefinirEmplacementsMagasins({Dossier + "/utilisateur", Dossier + "/machine", ""});
    X509_up_ref(Ca.Certificat());
    certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(Ca.Certificat()));
    FichierCa = testpki::EcrireFichier(Dossier, "ca.pem", Ca.CertificatPem());
    FichierCorps = testpki::EcrireFichier(Dossier, "corps.bin", Corps);
    testhttpd::TOptionsServeur o;
    o.Tls = Ca.EmettreServeur();
    Serveur = std::make_unique<testhttpd::TServeurHttpTest>(
        [](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) { r.Corps = std::to_string(q.Corps.size()); }, o);
  }
  ~TBanc() {
    Serveur.reset();
    std::error_code e;
    std::filesystem::remove_all(Dossier, e);
  }
};

// Runs curl once for ARequetes POSTs to the same URL (one connection, kept alive); false when
// curl is missing or failed.
bool LancerCurl(const TBanc& B, int ARequetes) {
  std::vector<std::string> args = {"curl", "-s", "--fail", "--cacert", B.FichierCa, "--data-binary", "@" + B.FichierCorps,
                                   "-H", "Content-Type: application/octet-stream"};
  for (int i = 0; i < ARequetes; ++i) {
    args.push_back("-o");
    args.push_back("/dev/null");
    args.push_back(B.Serveur->Url("/post"));
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int statut = 0;
  waitpid(pid, &statut, 0);
  return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

double Mediane(std::vector<double> AValeurs) {
  if (AValeurs.empty()) return 0;
  std::sort(AValeurs.begin(), AValeurs.end());
  const size_t n = AValeurs.size();
  return n % 2 ? AValeurs[n / 2] : (AValeurs[n / 2 - 1] + AValeurs[n / 2]) / 2;
}

void BM_PostHttps2Ko_ClientSolvardContreCurl(benchmark::State& AEtat) {
  TBanc banc;
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = "Solvard-Banc";
  TSessionClientsHttp session(info);
  TClientHttp client(session, "127.0.0.1", banc.Serveur->Port());
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  std::vector<uint8_t> corps(banc.Corps.begin(), banc.Corps.end());
  auto requete = [&] {
    TRequeteHttp r(client, attente, "POST", "/post", true, false, "HTTP/1.1");
    r.Executer(corps, "Content-Type: application/octet-stream\r\n");
    if (r.StatutReponse() != "200") AEtat.SkipWithError("the server did not answer 200");
  };
  requete();  // connection and TLS handshake outside the measure, as for curl's first request below
  if (!LancerCurl(banc, 1)) {
    AEtat.SkipWithError("curl command line not available");
    return;
  }
  // Per round, both per-request times; the medians over the rounds resist the other processes of
  // the machine better than sums do.
  std::vector<double> solvard, curl, ratios;
  for (auto _ : AEtat) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < RequetesParTour; ++i) requete();
    auto t1 = std::chrono::steady_clock::now();
    // curl pays its start and one handshake per run: measure it with 1 and with N+1 requests and
    // keep the difference, the cost of N requests on a kept-alive connection.
    LancerCurl(banc, 1);
    auto t2 = std::chrono::steady_clock::now();
    LancerCurl(banc, RequetesParTour + 1);
    auto t3 = std::chrono::steady_clock::now();
    solvard.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / RequetesParTour);
    curl.push_back(std::chrono::duration<double, std::micro>((t3 - t2) - (t2 - t1)).count() / RequetesParTour);
    ratios.push_back(curl.back() > 0 ? solvard.back() / curl.back() : 0);
  }
  AEtat.counters["solvard_us_par_requete"] = Mediane(solvard);
  AEtat.counters["curl_us_par_requete"] = Mediane(curl);
  AEtat.counters["ratio_solvard_sur_curl"] = Mediane(ratios);
}
BENCHMARK(BM_PostHttps2Ko_ClientSolvardContreCurl)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
