#pragma once
// Temporary folders of the test and fuzz programs, inside the user's private temporary folder.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/fs/DossiersSysteme.h"

namespace testsolvard {

// A fresh folder (unique name, 0700) removed with all it holds when the object goes, also when an
// assertion failed on the way. Only the process that made it removes it: a forked child that ends
// through exit leaves it to its parent.
class TDossierTemporaireTest {
 public:
  explicit TDossierTemporaireTest(std::string_view APrefixe) : FPid(::getpid()) {
    std::string modele = DossierTemporairePrive() + "/" + std::string(APrefixe) + "-XXXXXX";
    if (!::mkdtemp(modele.data())) throw std::runtime_error("mkdtemp " + modele);
    FChemin = modele;
  }
  ~TDossierTemporaireTest() {
    if (::getpid() != FPid) return;
    std::error_code ignore;
    std::filesystem::remove_all(FChemin, ignore);
  }
  TDossierTemporaireTest(const TDossierTemporaireTest&) = delete;
  TDossierTemporaireTest& operator=(const TDossierTemporaireTest&) = delete;
  const std::string& Chemin() const { return FChemin; }
  std::string Fichier(std::string_view ANom) const { return FChemin + "/" + std::string(ANom); }

 private:
  pid_t FPid;
  std::string FChemin;
};

}  // namespace testsolvard
