#pragma once
// The source tree the test programs were built from, where their reference pictures, scripts and
// sample files are: compiled in, so that a test program finds them from any working folder.
// SOLVARD_SOURCE_DIR names another tree.

#include <cstdlib>
#include <string>

inline std::string DossierSources() {
  const char* s = std::getenv("SOLVARD_SOURCE_DIR");
  return s && *s ? std::string(s) : std::string(SOLVARD_SOURCE_DIR_DEFAUT);
}
