#pragma once
// The version of a program file and of the running program. The running program's version is a
// constant fixed at build time (SOLVARD_VERSION_PROGRAMME); the build also embeds it in the
// executable as an ELF note (".note.solvard.version", owner "Solvard", type 1, a count then the
// numbers), which is how the version of another executable file is read.

#include <cstdint>
#include <string>

#include "core/Version.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(InfosVersionExecutable_RS_LectureImpossible_SSD,
               "Impossible de lire les informations de version du fichier %s\r\n%s (%d)");

struct TypeInfosVersionFichier {
  TypeVersion VersionFichier;  // as embedded, trailing zeros kept
  uint8_t Plateforme = 0;      // index in NomsPlateformesExecutables
};

// Platform names by platform code: 0 "32bit", 1 "64bit", 2 "64bit".
inline constexpr const char* NomsPlateformesExecutables[3] = {"32bit", "64bit", "64bit"};

// True with the embedded version information; false when the file carries none (not an ELF file,
// or no version note). A file that cannot be read raises
// "Impossible de lire les informations de version du fichier %s ...".
bool LireInfosVersionFichier(const std::string& AFichier, TypeInfosVersionFichier& AInfos);
// The file's version without trailing zeros; the empty version when the file carries none.
TypeVersion VersionFichier(const std::string& AFichier);
// The version of the module (the executable or a shared library) that holds the given address; the
// null address stands for the main executable. The empty version when the module carries none.
TypeVersion VersionModule(const void* AAdresseDansModule);
// The running program's version (the build-time constant), trailing zeros removed.
TypeVersion VersionExecutable();
// The running program's platform indicators: 2 (a 64-bit platform other than Windows) here.
uint8_t IndicateurExecutableA();
uint8_t IndicateurExecutableB();
