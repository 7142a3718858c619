#pragma once
// Modules as the resource look-ups see them: the program's own module (its embedded resources) and
// language resource modules loaded as data files. A language module file holds, per language, the
// RCDATA resource "CHAINES", and its version:
//
//   SOLVARD-MODULE-LANGUE 1\n
//   VERSION 1.0.0.0\n
//   RESSOURCE <type> <name> <language> <byte count>\n
//   <the bytes>\n
//   ... (one RESSOURCE block per resource)
//
// Each module registered with the process has a resource instance: the module searched for its
// translatable resources (the attached language module, or the module itself).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using HMODULE = uintptr_t;
inline constexpr HMODULE HInstanceProgramme = 1;

struct TRessourceLangue {
  std::string Type;
  std::string Nom;
  uint16_t Langue = 0;
  std::vector<uint8_t> Octets;
};

// Loads a module file as data; 0 when it cannot be read or is not a language module. Every call
// gives a new reference, released by LibererModule.
HMODULE ChargerModuleDonnees(const std::string& AFichier);
// The same from the file's bytes.
HMODULE ChargerModuleDonneesOctets(const std::string& AOctets);
void LibererModule(HMODULE AModule);
// The languages of a module's resources of that type and name, in file order; false when it has none.
bool LanguesRessource(HMODULE AModule, std::string_view AType, std::string_view ANom, std::vector<uint16_t>& ALangues);
std::optional<std::vector<uint8_t>> LireRessource(HMODULE AModule, std::string_view AType, std::string_view ANom,
                                                  uint16_t ALangue);
// The version text of a module file ("1.0.0.0"), empty when it has none.
std::string VersionModule(HMODULE AModule);

// The file format, for the build and the tests.
std::vector<uint8_t> ComposerModuleLangue(const std::string& AVersion, const std::vector<TRessourceLangue>& ARessources);

struct TModuleRecense {
  HMODULE Instance;
  HMODULE InstanceRessources;  // 0 while unset
  std::string NomFichier;
};
// The modules of the process, the program first.
std::vector<TModuleRecense> ModulesRecenses();
void DefinirInstanceRessources(HMODULE AInstance, HMODULE AInstanceRessources);
