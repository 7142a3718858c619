// Registry hive files as found on disk (written by hand, cut short, or by an older version): keys
// opened and listed, values of every kind read.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DossierTest.h"
#include "Fuzz.h"
#include "platform/registry/Registre.h"

namespace {
// The first call points the registry at two files in a temporary folder; later calls only return
// the user hive's path, which each input overwrites.
const std::string& Ruche() {
  static const std::string f = [] {
    // Static so that the folder object outlives the lambda, whose result is a path inside it.
    static const testsolvard::TDossierTemporaireTest d("fuzz-registre");
    TRegistre::DefinirFichiersRuches(d.Fichier("machine.json"), d.Fichier("utilisateur.json"));
    return d.Fichier("utilisateur.json");
  }();
  return f;
}

// Opens levels 0 to 8 below the starting key, so deeply nested input cannot recurse without end.
void Parcourir(TRegistre& ARegistre, const std::string& AChemin, int AProfondeur) {
  if (AProfondeur > 8 || !ARegistre.OuvrirCleLectureSeule(AChemin)) return;
  for (const auto& nom : ARegistre.NomsValeurs()) {
    std::string s;
    int64_t n = 0;
    std::vector<uint8_t> b;
    ARegistre.TypeValeur(nom);
    ARegistre.TryLireChaine(nom, s);
    ARegistre.TryLireEntier(nom, n);
    ARegistre.TryLireBinaire(nom, b);
    fuzz::Essayer([&] { ARegistre.LireEntier(nom); });
  }
  for (const auto& cle : ARegistre.NomsSousCles()) {
    // Each subkey gets its own object and is opened by its full path, "A" then "A\B", which leaves
    // the parent's open key alone.
    TRegistre sous(rrUtilisateur);
    Parcourir(sous, AChemin.empty() ? cle : AChemin + "\\" + cle, AProfondeur + 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  // The stream is a temporary, closed at the end of this statement, so the bytes are on file
  // before the registry reads them.
  std::ofstream(Ruche(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(ADonnees), static_cast<std::streamsize>(ATaille));
  fuzz::Essayer([&] {
    TRegistre r(rrUtilisateur);
    Parcourir(r, "", 0);
  });
  return 0;
}
