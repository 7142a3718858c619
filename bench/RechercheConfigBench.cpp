// A search of working configurations over ten candidate proxies, one of them dead, against a
// loopback origin: how long it takes, and whether it ends within the processing deadline.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/AttenteBloquante.h"
#include "net/SessionsClientsHttp.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "testhttpd/ServeurHttpTest.h"

namespace {

// The origin and the proxies are started once and serve every iteration, while the session is
// rebuilt each time; only the search itself is timed.
void RechercheDixCandidats(benchmark::State& AEtat) {
  RecenserPersistanceParametresApplicatif();
  // The process id keeps two runs at the same time from sharing, and deleting, each other's
  // folder.
  std::string dossier = DossierTemporairePrive() + "/bench-recherche-" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(dossier);
  testhttpd::TServeurHttpTest origine([](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.Corps = "ok"; });
  std::vector<std::unique_ptr<testhttpd::TProxyTest>> proxies;
  // Nine live proxies; the tenth candidate, on port 1 of the loopback, is added in the loop.
  for (int i = 0; i < 9; ++i) proxies.push_back(std::make_unique<testhttpd::TProxyTest>(testhttpd::TOptionsProxy{}));
  UrlTestBuiltIn = origine.Url("/trs.html");
  TEnvironnementAutoProxy env;
  env.DomainesRecherche = {"nowhere.test"};
  env.Resolveur = [](const std::string&) { return std::string(); };
  double pire = 0;
  for (auto _ : AEtat) {
    // Must come before the session is built on this folder, so that no iteration starts from a
    // configuration file left by the one before.
    std::filesystem::remove(dossier + "ConfigClientsHttp.xcfg");
    TSessionsClientsHttp s(dossier, "Solvard-Bench/1.0", env, [] { return TypeInfoProxyHttp{}; });
    (void)s.SetTabUrlTest({});
    TypeConfigClientsHttp copie = s.Config();
    for (auto& p : proxies) (void)s.ThreadConfig().AjouterProxyConnu(p->Adresse(), copie);
    (void)s.ThreadConfig().AjouterProxyConnu("127.0.0.1:1", copie);
    (void)s.VerifierChangementConfig(false);
    IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
    auto debut = std::chrono::steady_clock::now();
    auto propositions = s.RechercherAutresConfigs(attente);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
    // The slowest search is kept, not the mean: four searches at 100 ms and one at 900 give 900,
    // so a single overrun still shows.
    pire = std::max(pire, ms);
    benchmark::DoNotOptimize(propositions);
    // Manual time is in seconds: 250 ms is passed as 0.25.
    AEtat.SetIterationTime(ms / 1000.0);
  }
  AEtat.counters["pire_ms"] = pire;
  AEtat.counters["delai_ms"] = static_cast<double>(TTraitementConfigClientsHttp::DelaiMaxMs);
  // Strict comparison: a worst search exactly equal to the deadline gives 0.
  AEtat.counters["dans_le_delai"] = pire < static_cast<double>(TTraitementConfigClientsHttp::DelaiMaxMs) ? 1 : 0;
  std::filesystem::remove_all(dossier);
}
BENCHMARK(RechercheDixCandidats)->Name("Recherche/DixCandidatsDontUnMort")->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
