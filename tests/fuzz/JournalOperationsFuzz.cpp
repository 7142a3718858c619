// The operations journal as a copy of the program finds it at start (a file anyone may have edited),
// then one event whose message and categories come from the same input, its extracts and its
// rotation with the smallest limits.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DossierTest.h"
#include "Fuzz.h"
#include "services/ImplAdminServeur_JournalEvenement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string texte = fuzz::Texte(ADonnees, ATaille);
  static const testsolvard::TDossierTemporaireTest temporaire("fuzz-journal-operations");
  const std::filesystem::path dossier = temporaire.Chemin();
  std::error_code ec;
  std::filesystem::remove_all(dossier, ec);
  std::filesystem::create_directories(dossier / "JournalOperations", ec);
  const size_t coupe = texte.find('\n');
  const std::string fichier = texte.substr(0, coupe);
  const std::string message = coupe == std::string::npos ? std::string() : texte.substr(coupe + 1);
  std::ofstream(dossier / "JournalOperations/JournalOperations.xml", std::ios::binary) << fichier;
  fuzz::Essayer([&] {
    for (int32_t limite : {2, 1, 0}) {
      IPtr<TAdminServeurJournalEvenement> j(Creer<TAdminServeurJournalEvenement>(
          dossier.string(), "", "JournalOperations", "JournalOperations_%d.xml", "JournalOperations.xml", 1, limite, 512000));
      j->AjouterEvenement({"HIST", message}, 0, message);
      j->AjouterEvenement({"HIST"}, 0, message);
      for (int32_t i = 0; i < 3; ++i) {
        (void)j->GetJournal({}, i);
        (void)j->GetJournal({message}, i);
      }
    }
  });
  std::filesystem::remove_all(dossier, ec);
  return 0;
}
