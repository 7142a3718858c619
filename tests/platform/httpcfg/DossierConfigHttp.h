#pragma once
// A private folder of the test's own, emptied, whose "serveurhttp.json" is the HTTP server's
// configuration file while the object lives; then the default file comes back and the folder goes.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/fs/DossiersSysteme.h"
#include "platform/httpcfg/ConfigServeurHttp.h"

namespace testsolvard {

class TDossierConfigHttp {
 public:
  // ASuffixe tells apart the folders of one test program.
  explicit TDossierConfigHttp(const std::string& ASuffixe = {})
      : FDossier(DossierTemporairePrive() + "/httpcfg-" + std::to_string(::getpid()) + ASuffixe) {
    std::filesystem::remove_all(FDossier);
    std::filesystem::create_directories(FDossier);
    httpcfg::DefinirFichier(Fichier());
  }
  ~TDossierConfigHttp() {
    httpcfg::DefinirFichier({});
    std::error_code e;
    std::filesystem::remove_all(FDossier, e);
  }
  TDossierConfigHttp(const TDossierConfigHttp&) = delete;
  TDossierConfigHttp& operator=(const TDossierConfigHttp&) = delete;
  const std::string& Dossier() const { return FDossier; }
  std::string Fichier() const { return FDossier + "/serveurhttp.json"; }

 private:
  std::string FDossier;
};

}  // namespace testsolvard
