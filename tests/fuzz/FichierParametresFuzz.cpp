// A settings file as found on disk: it loads, or it is kept aside as corrupt; nothing else.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "DossierTest.h"
#include "shell/PersistanceParametresApplicatif.h"

// Stores each input under one fixed path in a directory kept for the whole process, opens it as
// settings, then checks that the object's corrupt flag agrees with the set-aside file on disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const testsolvard::TDossierTemporaireTest temporaire("fuzz-xcfg");
  const std::string& dossier = temporaire.Chemin();
  const std::string chemin = dossier + "/f.xcfg";
  // A copy left by an earlier input would make a loadable file look corrupt below.
  std::filesystem::remove(dossier + "/f.corrompu.xcfg");
  // The temporary stream closes at the semicolon, so the bytes are written out before the path is
  // used.
  std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(donnees), static_cast<std::streamsize>(taille));
  {
    IPtr<TPersistanceParametresApplicatif> p(Creer<TPersistanceParametresApplicatif>(chemin, "1"));
    bool corrompu = std::filesystem::exists(dossier + "/f.corrompu.xcfg");
    if (p->GetCorrompu() != corrompu) __builtin_trap();
    // Required even when the input was corrupt.
    if (!p->GetNodeRoot()) __builtin_trap();
    if (!corrompu && !p->EcrireFichier()) __builtin_trap();
  }
  return 0;
}
