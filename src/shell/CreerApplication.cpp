/*
 * Turns the command line into one application object, runs it and gives the process exit code. The
 * first word selects the mode, the mode selects the class, and the run owns the object until it
 * destroys it. The exit code is a process-wide value, cleared before the run and read after the
 * destruction.
 */
#include "shell/CreerApplication.h"

#include <cstdio>

#include "core/LigneDeCommande.h"
#include "platform/rtl/Exception.h"
#include "shell/ApplicationConfigAdminWindows.h"
#include "shell/ApplicationFermetureApplicationSoeurs.h"
#include "shell/ApplicationInstallation.h"
#include "shell/InformationApplicationLanceur.h"
#include "shell/LanceurSolvard.h"

TModeProgramme ModeDepuisPremierMot(const std::string& AMot) {
  // The installation's own test comes first, so a word it claims never reaches the comparisons
  // below. These are exact and case-sensitive; an empty or unknown word gives the launcher.
  if (TApplicationInstallation::GereCePremierParametre(AMot)) return TModeProgramme::Installation;
  if (AMot == "CONFIG_ADMIN_WINDOWS") return TModeProgramme::AdministrationWindows;
  if (AMot == "FERMETUREAPPSOEURS") return TModeProgramme::FermetureApplicationsSoeurs;
  return TModeProgramme::Lanceur;
}

std::unique_ptr<TApplicationTremalin> CreerApplication() {
  IPtr<IInformationApplication> info =
      CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, true, FRANCE);
  const std::string mot = TLigneDeCommande::ParamStr(1);
  switch (ModeDepuisPremierMot(mot)) {
    case TModeProgramme::Installation: return std::make_unique<TApplicationInstallationSolvard>(info);
    case TModeProgramme::AdministrationWindows:
      return std::make_unique<TApplicationConfigAdminWindows>(info, TLigneDeCommande::ParamStr(2));
    case TModeProgramme::FermetureApplicationsSoeurs: return std::make_unique<TApplicationFermetureApplicationSoeurs>();
    case TModeProgramme::Lanceur: break;
  }
  return std::make_unique<TApplicationLanceurSolvardSuperieur>(info, nullptr, false, "Kc_IconeHebergement",
                                                               "Kc_AproposHebergement");
}

int ExecuterApplication(std::unique_ptr<TApplicationTremalin> AApplication) {
  // Cleared before the run, so that the value returned at the end is one set by this run or 0.
  CodeSortieProcessus() = 0;
  try {
    AApplication->Execute();
  } catch (const std::exception& e) {
    // Raised by a step's own error hook: the object is destroyed first, then the failure is told.
    AApplication.reset();
    std::fprintf(stderr, "solvard: %s: %s\n", NomClasseException(e), e.what());
    return CodeSortieExceptionNonTraitee;
  } catch (...) {
    AApplication.reset();
    std::fprintf(stderr, "solvard: exception\n");
    return CodeSortieExceptionNonTraitee;
  }
  // Destroyed before the code is read, so an exit code set by a destructor still counts.
  AApplication.reset();
  return CodeSortieProcessus();
}

int ExecuterProgramme() { return ExecuterApplication(CreerApplication()); }
