#pragma once
// An opener of the test's own in place of the desktop's (xdg-open): it notes what the program asks
// it to open, so that no test starts the machine's real opener.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "VerificationsTest.h"
#include "platform/process/Processus.h"

namespace testsolvard {

// For the traces a gesture writes and opens: a private runtime folder of the test's own under
// ADossier (the trace file has a fixed name there), and an opener that notes what it is asked to
// open, both put back at the end.
class TOuvreurEnregistreur {
 public:
  explicit TOuvreurEnregistreur(const std::string& ADossier)
      : FRuntime(DossierPrive(ADossier + "runtime")),
        FGardeRuntime("XDG_RUNTIME_DIR", FRuntime.c_str()),
        FOuverts(ADossier + "ouverts.txt"),
        FGardeOuvreur([ancien = ProgrammeOuverture()] { DefinirProgrammeOuverture(ancien); }) {
    const std::string ouvreur = ADossier + "ouvreur.sh";
    {
      std::ofstream o(ouvreur);
      o << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << FOuverts << "'\n";
    }
    std::filesystem::permissions(ouvreur, std::filesystem::perms::owner_all);
    DefinirProgrammeOuverture(ouvreur);
  }
  // What the opener was asked to open, each followed by "|".
  std::string Ouverts() const {
    std::ifstream o(FOuverts);
    return std::string((std::istreambuf_iterator<char>(o)), {});
  }

 private:
  static std::string DossierPrive(const std::string& ADossierPrive) {
    std::filesystem::create_directories(ADossierPrive);
    std::filesystem::permissions(ADossierPrive, std::filesystem::perms::owner_all);
    return ADossierPrive;
  }
  std::string FRuntime;
  TGardeEnvironnement FGardeRuntime;
  std::string FOuverts;
  TGardeReglage FGardeOuvreur;
};

}  // namespace testsolvard
