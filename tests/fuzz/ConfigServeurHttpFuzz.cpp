// The HTTP server configuration file as found on disk (written by hand, cut short, of another
// shape): every call answers one of its codes, never raises, and leaves the file's lock free.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <filesystem>
#include <fstream>

#include "DossierTest.h"
#include "Fuzz.h"
#include "platform/httpcfg/ConfigServeurHttp.h"

namespace {

const std::string& Fichier() {
  static const std::string f = [] {
    static const testsolvard::TDossierTemporaireTest d("fuzz-httpcfg");
    httpcfg::DefinirFichier(d.Fichier("serveurhttp.json"));
    return httpcfg::Fichier();
  }();
  return f;
}

void Verifier(uint32_t ACode) {
  switch (ACode) {
    case httpcfg::Succes:
    case httpcfg::Introuvable:
    case httpcfg::AccesRefuse:
    case httpcfg::DonneesInvalides:
    case httpcfg::ParametreIncorrect:
    case httpcfg::ExisteDeja:
    case httpcfg::PlusDElements:
      return;
    default:
      std::fprintf(stderr, "unexpected code %u\n", ACode);
      __builtin_trap();
  }
}

// The lock file is left by no descriptor of this process: each call closes the one it opened.
// (Whether another process holds the lock says nothing of the code under test: only a descriptor
// of ours that still names the file is a leak.)
void VerifierVerrouLibre() {
  std::error_code ec;
  const std::filesystem::path verrou = std::filesystem::weakly_canonical(Fichier() + ".lock", ec);
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code lien;
    if (std::filesystem::read_symlink(fd.path(), lien) == verrou) {
      std::fprintf(stderr, "the lock file is still open (descriptor %s)\n", fd.path().filename().c_str());
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  std::ofstream(Fichier(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(ADonnees), static_cast<std::streamsize>(ATaille));
  std::string cle, parametre;
  Verifier(httpcfg::Initialiser());
  for (uint32_t id : {httpcfg::ConfigSsl, httpcfg::ConfigUrlAcl, httpcfg::ConfigSslSni}) {
    for (uint32_t jeton = 0; jeton < 4; ++jeton) Verifier(httpcfg::ElementConfiguration(id, jeton, cle, parametre));
    Verifier(httpcfg::ChercherConfiguration(id, "0.0.0.0:443", parametre));
    Verifier(httpcfg::SupprimerConfiguration(id, "0.0.0.0:443"));
    VerifierVerrouLibre();
    Verifier(httpcfg::DefinirConfiguration(id, "0.0.0.0:443", "{}"));
    VerifierVerrouLibre();
  }
  return 0;
}
