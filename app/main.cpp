// The program entry: one application object, chosen by the first command-line word, run once.
#include "core/LigneDeCommande.h"
#include "ServicesLanceur.h"
#include "shell/CreerApplication.h"

int main(int argc, char** argv) {
  TLigneDeCommande::DefinirArguments(std::vector<std::string>(argv, argv + argc));
  InstallerServicesLanceur();
  return ExecuterProgramme();
}
