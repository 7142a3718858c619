#pragma once
// The routing of the program's resource look-ups into the translation dictionary: every
// resource-string load, the resource-module load and the reading of window layouts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/ModulesRessources.h"
#include "platform/rtl/ResourceString.h"

// Installs the dictionary as the loader of every resource string, and the dictionary check among the
// application's initialisation routines (once, however often it is called). The program entry calls
// it first.
void InstallerHooksTraduction();
std::string ChargerChaineRessourceTraduite(const TResourceString& AChaine);
// Loads and attaches the language module, then answers the resource instance of the registered
// module of that file name (0 when none: the module is its own resource instance).
HMODULE ChargerModuleRessourcesEnregistre(const std::string& ANomFichier);
// A window layout, always from the program's own module (never from a language module).
std::optional<std::vector<uint8_t>> LireFicheDepuisRessources(const std::string& ANomFiche);
// At application initialisation: raises "Installation incorrecte : impossible de charger le module
// de ressources." when there is no loaded dictionary.
void VerifierDictionnaireTraductions();
