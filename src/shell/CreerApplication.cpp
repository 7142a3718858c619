#include "shell/CreerApplication.h"

#include "core/LigneDeCommande.h"
#include "shell/ApplicationConfigAdminWindows.h"
#include "shell/ApplicationFermetureApplicationSoeurs.h"
#include "shell/ApplicationInstallation.h"
#include "shell/InformationApplicationLanceur.h"
#include "shell/LanceurSolvard.h"

TModeProgramme ModeDepuisPremierMot(const std::string& AMot) {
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

int ExecuterProgramme() {
  CodeSortieProcessus() = 0;
  {
    auto application = CreerApplication();
    application->Execute();
  }
  return CodeSortieProcessus();
}
