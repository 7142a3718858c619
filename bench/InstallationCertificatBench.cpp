// The steps of a certificate installation, each measured alone: opening the PKCS #12 blob the
// hosting service delivers, writing the certificate and key into the personal store (files written
// atomically, each flushed to the disk), and the copy into the browser's NSS database. The last
// benchmark is the whole installation, as the certificate road runs it.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/certstore/Magasin.h"
#include "platform/certstore/MiroirNss.h"
#include "testpki/TestPki.h"

namespace {

struct TBancInstallation {
  testpki::TAutoriteTest Ca;
  testpki::TIdentiteTest Client = Ca.EmettreClient("Jean Dupont");
  std::vector<uint8_t> Pfx = Client.ExporterPkcs12("s3cret", "Solvard 4242");
  std::string Dossier;

  explicit TBancInstallation(bool AAvecNss) {
    char modele[] = "/tmp/solvard-banc-installation-XXXXXX";
    Dossier = mkdtemp(modele);
    certstore::DefinirEmplacementsMagasins(
        {Dossier + "/utilisateur", Dossier + "/machine", AAvecNss ? Dossier + "/nssdb" : std::string()});
  }
  ~TBancInstallation() {
    std::error_code e;
    std::filesystem::remove_all(Dossier, e);
  }
  certstore::PContexte Importe() const {
    auto pfx = certstore::ImporterPfx(Pfx, "s3cret", certstore::TypeGenreCles::Utilisateur, false);
    return pfx->Enumerer().at(0);
  }
};

void BM_Installation_1_OuverturePkcs12(benchmark::State& AEtat) {
  TBancInstallation banc(false);
  for (auto _ : AEtat) benchmark::DoNotOptimize(banc.Importe());
}
BENCHMARK(BM_Installation_1_OuverturePkcs12)->Unit(benchmark::kMillisecond);

void BM_Installation_2_EcritureMagasinPersonnel(benchmark::State& AEtat) {
  TBancInstallation banc(false);
  auto contexte = banc.Importe();
  auto my = certstore::OuvrirMagasinSysteme("MY", false);
  for (auto _ : AEtat) benchmark::DoNotOptimize(my->Ajouter(*contexte));
}
BENCHMARK(BM_Installation_2_EcritureMagasinPersonnel)->Unit(benchmark::kMillisecond);

void BM_Installation_3_CopieNss(benchmark::State& AEtat) {
  TBancInstallation banc(true);
  auto contexte = banc.Importe();
  certstore::PCle cle = certstore::AcquerirClePrivee(*contexte);
  for (auto _ : AEtat)
    certstore::InstallerDansNss(banc.Dossier + "/nssdb", contexte->Certificat, cle.get(), "Solvard 4242");
}
BENCHMARK(BM_Installation_3_CopieNss)->Unit(benchmark::kMillisecond);

void BM_Installation_4_Complete(benchmark::State& AEtat) {
  TBancInstallation banc(true);
  for (auto _ : AEtat) {
    auto contexte = banc.Importe();
    benchmark::DoNotOptimize(certstore::OuvrirMagasinSysteme("MY", false)->Ajouter(*contexte));
  }
}
BENCHMARK(BM_Installation_4_Complete)->Unit(benchmark::kMillisecond);

}  // namespace
