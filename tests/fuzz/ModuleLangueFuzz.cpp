// Translation modules as downloaded or installed: the module file, its string elements and the
// string table ("DRC") it may carry, read into a dictionary.
#include "Fuzz.h"
#include "core/Traduction.h"
#include "platform/rtl/ModulesRessources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string octets = fuzz::Texte(ADonnees, ATaille);
  HMODULE module = ChargerModuleDonneesOctets(octets);
  if (module) {
    fuzz::Essayer([&] {
      TSourcesTraductions s;
      s.ModuleRessources = module;
      s.Modules = {module};
      TDictionnaireTraductions d(s);
      d.Traduction("Essai_RS_Un");
      d.LanguesEvaluees();
    });
    LibererModule(module);
  }
  // The text alone as a string table and as string elements, in a module made for it.
  for (const char* nom : {"DRC", "CHAINES"}) {
    const std::string type = nom;
    TRessourceLangue r{"RCDATA", type, static_cast<uint16_t>(type == "DRC" ? 0 : 9), fuzz::Octets(ADonnees, ATaille)};
    std::vector<TRessourceLangue> ressources{r};
    if (type == "DRC") ressources.push_back({"RCDATA", "CHAINES", 9, {}});
    auto fichier = ComposerModuleLangue("1.0.0.0", ressources);
    HMODULE m = ChargerModuleDonneesOctets(std::string(fichier.begin(), fichier.end()));
    if (!m) continue;
    fuzz::Essayer([&] {
      TSourcesTraductions s;
      s.ModuleRessources = m;
      s.Modules = {m};
      TDictionnaireTraductions d(s);
      d.Traduction("Essai_RS_Un");
    });
    LibererModule(m);
  }
  return 0;
}
