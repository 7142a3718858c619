/*
 * Writes messages to the system event journal under a source name built from the application's
 * file name and a suffix. The journal object is made on the first message, and an Exception raised
 * by a write is kept in FDerniereErreur.
 */
#include "services/EventLogger.h"

#include <cstdio>

TEventLogger::TEventLogger(const std::string& AApplication, const std::string& ASuffixe, std::string AFichier)
    : FFichier(std::move(AFichier)) {
  // Without a slash, npos + 1 wraps to 0 and the whole name is kept. "/opt/maj.exe" with suffix
  // "Journal" gives "maj Journal".
  std::string nom = AApplication.substr(AApplication.find_last_of('/') + 1);
  size_t point = nom.find_last_of('.');
  if (point != std::string::npos) nom.erase(point);
  FNomSource = nom + " " + ASuffixe;
}

TEventLogger::~TEventLogger() = default;

std::string TEventLogger::Fichier() const { return FFichier.empty() ? FichierJournalSource(FNomSource) : FFichier; }

void TEventLogger::LogMessage(const std::string& AMessage, uint32_t AType, uint32_t AIdentifiant, uint16_t ACategorie) {
  if (!FHandleMessage) FHandleMessage = std::make_unique<TJournalEvenementsSysteme>(FNomSource, FFichier);
  try {
    FHandleMessage->Ecrire(static_cast<TypeEvenementSysteme>(AType), AIdentifiant, ACategorie, AMessage);
    FDerniereErreur.clear();
    FErreurSignalee = false;
  } catch (const Exception& e) {
    FDerniereErreur = e.Message();
    // Prints only the first of a run of failures; a successful write clears the flag.
    if (!FErreurSignalee) std::fprintf(stderr, "%s\n", FDerniereErreur.c_str());
    FErreurSignalee = true;
  }
}
