// The update check's share of the launcher's start: from connecting to the update service to its
// answer (against the stand-in service on the pipe, in this process), next to one bare remote call
// to the same service; and the start with no service listening, next to making the client alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "core/AttenteApplication.h"
#include "core/ImplInformationApplication.h"
#include "core/ServiceTremalin.h"
#include "servicemaj/ServiceMajSimule.h"
#include "services/ImplClientBasNiveauSvcMaj.h"

namespace {

// Boucle is declared before Attente, which is built on its address, so the loop outlives it at
// destruction. In the benchmarks the bench comes first, so services and clients are destroyed
// before it.
struct TBanc {
  TBanc() {
    // mkdtemp writes the chosen name over the six X's in place, so the template sits in a writable
    // string.
    std::string modele = (std::filesystem::temp_directory_path() / "banc-svcmaj-XXXXXX").string();
    Dossier = ::mkdtemp(modele.data()) ? modele : std::string("/tmp");
    ::setenv("XDG_RUNTIME_DIR", Dossier.c_str(), 1);
    // The main loop is a global pointer to a member, so the destructor resets it to null before
    // Boucle goes away.
    DefinirBoucleEvenementsPrincipale(&Boucle);
    Info = IPtr<IInformationApplication>(::Creer<TInformationApplication>(
        "SOLVARDKC", PVR_SolvardKc, GAT_Client, TypeVersion{5, 2, 0, 0}, uint8_t(1), FRANCE, SEN_Aucune));
  }
  ~TBanc() {
    DefinirBoucleEvenementsPrincipale(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(Dossier, ec);
  }
  // Each call builds a new client, not yet started, on the bench's shared Info and Attente.
  IPtr<TClientBasNiveauSvcMaj> Client() {
    TypeParamClientSvcMajV1 p;
    p.Options = {osmMajAutomatique, osmDerniereVersion};
    return IPtr<TClientBasNiveauSvcMaj>(Creer<TClientBasNiveauSvcMaj>(Info, IPtr<IAttente>(Attente.get()), nullptr, p));
  }
  std::string Dossier;
  TBoucleEvenements Boucle;
  IPtr<TAttenteApplication> Attente = CreerInterface<TAttenteApplication>(&Boucle);
  IPtr<IInformationApplication> Info;
};

// The service starts once, outside the loop. Each round creates, starts, queries and stops a
// client, so the stop is timed too.
void BM_ConnexionJusquALaReponse(benchmark::State& AEtat) {
  TBanc banc;
  TServiceMajSimule service(IPtr<IAttente>(banc.Attente.get()), {}, nullptr);
  service.Demarrer();
  for (auto _ : AEtat) {
    auto client = banc.Client();
    client->Demarrer();
    TypeVersion v;
    client->ChercherDerniereVersion(v, false);
    benchmark::DoNotOptimize(v);
    client->Arreter();
  }
}
BENCHMARK(BM_ConnexionJusquALaReponse)->Unit(benchmark::kMillisecond);

// The client connects before the loop, so a round holds the call alone; the gap to
// BM_ConnexionJusquALaReponse is what connecting costs.
void BM_UnAppelSurLaConnexionOuverte(benchmark::State& AEtat) {
  TBanc banc;
  TServiceMajSimule service(IPtr<IAttente>(banc.Attente.get()), {}, nullptr);
  service.Demarrer();
  auto client = banc.Client();
  client->Demarrer();
  for (auto _ : AEtat) {
    TypeVersion v;
    client->ChercherDerniereVersion(v, false);
    benchmark::DoNotOptimize(v);
  }
  client->Arreter();
}
BENCHMARK(BM_UnAppelSurLaConnexionOuverte)->Unit(benchmark::kMillisecond);

// No TServiceMajSimule is created here, so Demarrer finds nobody to answer it.
void BM_DemarrageSansService(benchmark::State& AEtat) {
  TBanc banc;
  for (auto _ : AEtat) {
    auto client = banc.Client();
    client->Demarrer();
    benchmark::DoNotOptimize(client->GetPretAServir());
    client->Arreter();
  }
}
BENCHMARK(BM_DemarrageSansService)->Unit(benchmark::kMillisecond);

// Same round as BM_DemarrageSansService without Demarrer and the readiness query; Arreter stays so
// that both rounds end alike.
void BM_CreationDuClientSeule(benchmark::State& AEtat) {
  TBanc banc;
  for (auto _ : AEtat) {
    auto client = banc.Client();
    benchmark::DoNotOptimize(client.get());
    client->Arreter();
  }
}
BENCHMARK(BM_CreationDuClientSeule)->Unit(benchmark::kMillisecond);

}  // namespace
