#pragma once
// The thin writer of the program's events into the system event log, under the program's own
// source ("<program name> <year>"): one journal file for the source, and the systemd journal.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/eventlog/JournalEvenementsSysteme.h"

class TEventLogger {
 public:
  // The source: the file name of AApplication without folder and last extension, a blank, ASuffixe.
  // AFichier empty: the source's file in the system journals' folder.
  TEventLogger(const std::string& AApplication, const std::string& ASuffixe, std::string AFichier = {});
  ~TEventLogger();
  TEventLogger(const TEventLogger&) = delete;
  TEventLogger& operator=(const TEventLogger&) = delete;

  // A failure loses the event, tells it once on the standard error, keeps its text and never stops
  // the program; the next event tries again.
  void LogMessage(const std::string& AMessage, uint32_t AType, uint32_t AIdentifiant, uint16_t ACategorie);
  void EcrireMessageErreur(const std::string& AMessage, uint32_t AIdentifiant, uint16_t ACategorie) {
    LogMessage(AMessage, 1, AIdentifiant, ACategorie);
  }
  void EcrireMessageAvertissement(const std::string& AMessage, uint32_t AIdentifiant, uint16_t ACategorie) {
    LogMessage(AMessage, 2, AIdentifiant, ACategorie);
  }
  void EcrireMessageInformation(const std::string& AMessage, uint32_t AIdentifiant, uint16_t ACategorie) {
    LogMessage(AMessage, 4, AIdentifiant, ACategorie);
  }
  void EcrireMessageSuccesSecurite(const std::string& AMessage, uint32_t AIdentifiant, uint16_t ACategorie) {
    LogMessage(AMessage, 8, AIdentifiant, ACategorie);
  }
  void EcrireMessageEchecSecurite(const std::string& AMessage, uint32_t AIdentifiant, uint16_t ACategorie) {
    LogMessage(AMessage, 16, AIdentifiant, ACategorie);
  }

  const std::string& NomSource() const { return FNomSource; }
  std::string Fichier() const;
  // The text of the last failure; empty after a success.
  const std::string& DerniereErreur() const { return FDerniereErreur; }

 private:
  std::string FNomSource;
  std::string FFichier;
  std::unique_ptr<TJournalEvenementsSysteme> FHandleMessage;
  std::string FDerniereErreur;
  bool FErreurSignalee = false;
};
