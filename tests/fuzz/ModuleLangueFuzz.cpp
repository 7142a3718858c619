// Translation modules as downloaded or installed: the module file, its string elements and the
// string table ("DRC") it may carry, read into a dictionary.
#include "Fuzz.h"
#include "core/Traduction.h"
#include "platform/rtl/ModulesRessources.h"

namespace {
// Reads a loaded module into a dictionary, then lets it go.
void LireEtLiberer(HMODULE AModule) {
  if (!AModule) return;
  fuzz::Essayer([&] {
    TSourcesTraductions s;
    s.ModuleRessources = AModule;
    s.Modules = {AModule};
    TDictionnaireTraductions d(s);
    d.Traduction("Essai_RS_Un");
    d.LanguesEvaluees();
  });
  LibererModule(AModule);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  LireEtLiberer(ChargerModuleDonneesOctets(fuzz::Texte(ADonnees, ATaille)));
  // The bytes alone as a string table, then as string elements, in a module made for them.
  const auto octets = fuzz::Octets(ADonnees, ATaille);
  for (const auto& ressources : {std::vector<TRessourceLangue>{{"RCDATA", "DRC", 0, octets}, {"RCDATA", "CHAINES", 9, {}}},
                                 std::vector<TRessourceLangue>{{"RCDATA", "CHAINES", 9, octets}}}) {
    const auto fichier = ComposerModuleLangue("1.0.0.0", ressources);
    LireEtLiberer(ChargerModuleDonneesOctets(std::string(fichier.begin(), fichier.end())));
  }
  return 0;
}
