// The program entry: one application object, chosen by the first command-line word, run once.
#include "core/LigneDeCommande.h"
#include "ServicesLanceur.h"
#include "ServicesNoyau.h"
#include "shell/CreerApplication.h"

int main(int argc, char** argv) {
  TLigneDeCommande::DefinirArguments(std::vector<std::string>(argv, argv + argc));
  InstallerServicesNoyau();
  InstallerServicesLanceur();
  return ExecuterProgramme();
}
