#include "shell/CreerApplication.h"

#include <cstdio>

#include "core/LigneDeCommande.h"
#include "shell/ApplicationConfigAdminWindows.h"
#include "shell/ApplicationInstallation.h"
#include "shell/InformationApplicationLanceur.h"
#include "shell/LanceurSolvard.h"

namespace {

// Closing the sibling copies needs the process list of a later release; until then it says so.
class TApplicationModeAbsent : public TApplicationTremalin {
 public:
  TApplicationModeAbsent(const IPtr<IInformationApplication>& AInfo, std::string AMode)
      : TApplicationTremalin(AInfo, nullptr), FMode(std::move(AMode)) {}

 protected:
  void Executer() override {
    std::fprintf(stderr, "solvard: le mode %s n'est pas disponible dans cette version\n", FMode.c_str());
    CodeSortieProcessus() = 1;
  }
  void TraiterErreurInitialisation(const std::string&, const std::string& AMessage) override { Erreur(AMessage); }
  void TraiterErreurExecution(const std::string&, const std::string& AMessage) override { Erreur(AMessage); }
  void TraiterErreurFinalisation(const std::string&, const std::string& AMessage) override { Erreur(AMessage); }

 private:
  static void Erreur(const std::string& AMessage) {
    std::fprintf(stderr, "solvard: %s\n", AMessage.c_str());
    CodeSortieProcessus() = 1;
  }
  std::string FMode;
};

}  // namespace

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
    case TModeProgramme::FermetureApplicationsSoeurs: return std::make_unique<TApplicationModeAbsent>(nullptr, mot);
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
