/*
 * Sends resource-string loads to the translation dictionary and finds resource modules and window
 * layouts. InstallerHooksTraduction must run before any string that needs translating is loaded.
 */
#include "core/HooksTraduction.h"

#include "core/ChangementDeLangue.h"
#include "core/Traduction.h"
#include <mutex>

#include "platform/rtl/Exception.h"
#include "platform/rtl/InitialisationApplication.h"

void InstallerHooksTraduction() {
  DefinirChargeurChaineRessource(&ChargerChaineRessourceTraduite);
  static std::once_flag verification;
  std::call_once(verification, [] { AjouterRoutineInitialisation(&VerifierDictionnaireTraductions); });
}

std::string ChargerChaineRessourceTraduite(const TResourceString& AChaine) { return TraduireChaineRessource(AChaine); }

HMODULE ChargerModuleRessourcesEnregistre(const std::string& ANomFichier) {
  // Must come before the search, which reads the instances of the modules registered by then.
  ObjetChangementDeLangue().ChargerModuleDeRessources();
  for (const auto& m : ModulesRecenses())
    if (m.NomFichier == ANomFichier) return m.InstanceRessources;
  return 0;
}

std::optional<std::vector<uint8_t>> LireFicheDepuisRessources(const std::string& ANomFiche) {
  return LireRessource(HInstanceProgramme, "RCDATA", ANomFiche, 0);
}

void VerifierDictionnaireTraductions() {
  auto d = TSingletonDictionnaireTraductions::GetDictionnaire();
  // A dictionary that exists but has loaded nothing is refused just like a missing one.
  if (!d || !d->EstCharge()) throw Exception(LoadResString(Traduction_RS_InstallationIncorrecte));
}
